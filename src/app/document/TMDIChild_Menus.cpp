// The document window's context menus: the snap menu of the brush tool,
// the guide menu of the fill-shape and selection tools, the panel-division
// menu of the others, when each opens and what its items do.
#include "app/document/TMDIChild.h"
#include "app/shell/CommandRoad.h"

#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/IFrameDivisionDialog.h"
#include "app/panels/tools/TFormAlign.h"
#include "commands/EditDivideFrame.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "shortcuts/ShortcutKeyList.h"
#include "toolstate/TMangaToolMode.h"
#include "util/MessageCatalogue.h"

#include <QAction>
#include <QMenu>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace kiln {

namespace {

// A middle click opens a menu only when less than 300 ms have passed since the press and neither
// axis has moved by more than 9, so a longer or wider gesture opens none.
constexpr uint32_t kMiddleClickMs = 300;
constexpr int32_t kMiddleClickSlack = 9;
// The catalogue texts of the rebuilt captions and the shortcut actions
// whose keys follow them.
constexpr int kMsgSnapItems = 216;
// Item i of the snap menu takes text 216 + i, which leaves room for seven items before this text.
constexpr int kMsgSnapWay = 223;
constexpr int kMsgGuideItems = 224;
// Item i of the snap menu and item i of the guide menu both show the key of action 44 + i.
constexpr int8_t kActionFirstSnap = 44;
constexpr int8_t kActionSnapWay = 32;

// Cuts toward zero, so 12.9 gives 12 and -0.5 gives 0. The value must fit an int32_t, or the cast
// is undefined.
int32_t TruncToInt(double v)
{
    return static_cast<int32_t>(std::trunc(v));
}

QString Caption(int message, int8_t action)
{
    return QString::fromStdString(GetMessageText(message) + ShortcutKeyText(action));
}

// The menu owns the item it creates, so callers keep the pointer but never delete it.
QAction* AddItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

// The checkable items of a table of the snap record's values; each hands
// its value to click.
template <size_t N>
void AddValueItems(QMenu* menu, const std::array<TAlignMenuItem, N>& table, std::array<QAction*, N>& items,
    QObject* owner, const std::function<void(int8_t)>& click)
{
    for (size_t i = 0; i < N; ++i) {
        items[i] = AddItem(menu, table[i].name, table[i].caption);
        // Qt flips a checkable item by itself on a click. ContextMenuFor sets the marks again from
        // the snap record before a menu opens, so nothing here keeps them exclusive.
        items[i]->setCheckable(true);
        const int8_t value = table[i].value;
        QObject::connect(items[i], &QAction::triggered, owner, CommandRoad([click, value] { click(value); }));
    }
}

// The three division items every menu ends with.
void AddDivisionItems(QMenu* menu, const char* suffix, QAction** items)
{
    // The suffix tells the menus' items apart by object name: "2" gives RowDivItem2. The items
    // pointer must have room for three entries.
    const std::string s = suffix;
    items[0] = AddItem(menu, ("RowDivItem" + s).c_str(), "横向分割画格(&R)");
    items[1] = AddItem(menu, ("ColumnDivItem" + s).c_str(), "纵向分割画格(&C)");
    items[2] = AddItem(menu, ("KomaDivItem" + s).c_str(), "分割画格(&D)...");
}

// A whole number as the text gives it; false for anything else.
bool ReadInteger(const std::string& text, int32_t& value)
{
    // The whole text must be consumed: "12" gives 12, while "1.5", " 12" and an empty text are
    // refused. On "1.5" the value has already become 1, so a caller must reset it after a false
    // answer.
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty();
}

} // namespace

// Builds the three menus once and connects their items. It has to run before ContextMenuFor, which
// uses the items without checking them for null.
void TMDIChild::CreateContextMenus()
{
    PopupMenuBrush = new QMenu(this);
    PopupMenuBrush->setObjectName("PopupMenuBrush");
    AddValueItems(
        PopupMenuBrush, CMangaAlign::kSnapModeMenu, snapItems, this, [this](int8_t mode) { SnapModeItemClick(mode); });
    PopupMenuBrush->addSeparator();
    ItemSnapCenter = AddItem(PopupMenuBrush, "ItemSnapCenter", "定位为对齐的中心(&C)");
    ItemSnapWay = AddItem(PopupMenuBrush, "ItemSnapWay", "指定对齐方向(&W)");
    PopupMenuBrush->addSeparator();
    ItemCurveSnapCenter = AddItem(PopupMenuBrush, "ItemCurveSnapCenter", "定位为曲线尺的旋转中心(&R)");
    ItemCurveSnapCenterEnd = AddItem(PopupMenuBrush, "ItemCurveSnapCenterEnd", "取消曲线尺的旋转中心(&X)");
    ItemCurveSnapFixed = AddItem(PopupMenuBrush, "ItemCurveSnapFixed", "固定曲线尺的长度(&F)");
    ItemCurveSnapFixed->setCheckable(true);
    PopupMenuBrush->addSeparator();
    // The division items of all menus share one array in runs of three: 0 to 2 for the shape menu,
    // 3 to 5 here, 6 to 8 for the division menu.
    AddDivisionItems(PopupMenuBrush, "2", &divisionItems[3]);

    PopupMenuShape = new QMenu(this);
    PopupMenuShape->setObjectName("PopupMenuShape");
    AddValueItems(PopupMenuShape, CMangaAlign::kGuideMenu, guideItems, this, [this](int8_t guide) {
        context.services.align->SetGuide(guide);
        Announce(context.services, ChangeOf(&TChange::toolOptions), this);
    });
    PopupMenuShape->addSeparator();
    AddDivisionItems(PopupMenuShape, "", &divisionItems[0]);

    PopupMenuDiv = new QMenu(this);
    PopupMenuDiv->setObjectName("PopupMenuDiv");
    AddDivisionItems(PopupMenuDiv, "3", &divisionItems[6]);

    snapItems[0]->setChecked(true);
    guideItems[0]->setChecked(true);
    // The handlers below keep this reference, so the snap record must outlive the items.
    CMangaAlign& align = *context.services.align;
    connect(ItemSnapCenter, &QAction::triggered, this, CommandRoad([this, &align] {
        // The centre is where the button went down, since the pointer has moved onto the menu by
        // the time an item is chosen.
        align.centerX = TruncToInt(input.pressDoc.x);
        align.centerY = TruncToInt(input.pressDoc.y);
        RedrawDocument();
    }));
    connect(ItemSnapWay, &QAction::triggered, this, CommandRoad(this, &TMDIChild::StartParallelGuideAtPress));
    connect(ItemCurveSnapCenter, &QAction::triggered, this, CommandRoad([this, &align] {
        align.fixedCenter = true;
        align.fixedRotationCenter = input.pressDoc;
        RedrawDocument();
    }));
    connect(ItemCurveSnapCenterEnd, &QAction::triggered, this, CommandRoad([this, &align] {
        align.fixedCenter = false;
        RedrawDocument();
    }));
    // Only the record is flipped here; the item's mark is taken from it at the next opening.
    connect(ItemCurveSnapFixed, &QAction::triggered, this,
        CommandRoad([&align] { align.fixedLength = !align.fixedLength; }));
    // Each step covers one menu's run. With i = 3, items 3 and 4 divide at once, with true and
    // false for horizontal, and item 5 asks the dialog first.
    for (size_t i = 0; i < divisionItems.size(); i += 3) {
        connect(divisionItems[i], &QAction::triggered, this, CommandRoad([this] { DivideFrameAtPress(true); }));
        connect(divisionItems[i + 1], &QAction::triggered, this, CommandRoad([this] { DivideFrameAtPress(false); }));
        connect(divisionItems[i + 2], &QAction::triggered, this, CommandRoad(this, &TMDIChild::DivideFrameWithDialog));
    }
}

// The mode is set before the redraw so that the canvas is drawn with it. Parallel mode then
// refreshes just the snap panel's buttons, while the other modes announce changed tool options.
void TMDIChild::SnapModeItemClick(int8_t mode)
{
    context.services.align->SetSnapMode(mode);
    RedrawDocument();
    if (mode == kSnapParallel) {
        DrawAlignModeButtons();
        return;
    }
    Announce(context.services, ChangeOf(&TChange::toolOptions), this);
}

// Does nothing without a main window or when the form found is not a TFormAlign, as the cast then
// gives null.
void TMDIChild::DrawAlignModeButtons()
{
    if (auto* snapPanel = main ? qobject_cast<TFormAlign*>(main->FindForm("FormAlign")) : nullptr)
        snapPanel->DrawModeButtons();
}

// Answers the menu for a click, or null for none, and on the way brings that menu's captions,
// marks and enabled states up to date. The menus are therefore only right when opened through
// here.
QMenu* TMDIChild::ContextMenuFor(uint8_t button, int32_t x, int32_t y)
{
    // The right button allows no movement at all: one pixel away from the press point and no menu
    // opens.
    const bool right = button == 1 && x == input.PressPoint().x && y == input.PressPoint().y;
    // For a press at (100, 50), a call after 299 ms at (109, 41) still counts; one after 300 ms or
    // at x = 110 does not.
    const bool middle = button == 2 && GetTickMs() - pressTime < kMiddleClickMs
        && std::abs(pressX - x) <= kMiddleClickSlack && std::abs(pressY - y) <= kMiddleClickSlack;
    if ((!right && !middle) || !input.IsKeyboardIdle())
        return nullptr;

    // Only whether a frame was found matters here, not its index. The point tested is the one the
    // division commands later use, so an enabled item has a frame to divide.
    int32_t frame = -1;
    const bool onFrame
        = EditFindFrameAt(input, TruncToInt(input.cursorSnapDoc.x), TruncToInt(input.cursorSnapDoc.y), frame);
    for (QAction* item : divisionItems)
        item->setEnabled(onFrame);

    const TMangaToolMode& tool = context.services.toolMode;
    const CMangaAlign& align = *context.services.align;
    if (tool.kind == TMangaToolMode::kBrush) {
        const int8_t mode = align.GetSnapMode();
        // The mark compares the mode with the item's place, while a click passes on the table's
        // value. The table must therefore hold value i at place i, or the wrong item would be
        // marked.
        for (size_t i = 0; i < snapItems.size(); ++i) {
            snapItems[i]->setText(Caption(kMsgSnapItems + int(i), int8_t(kActionFirstSnap + int(i))));
            snapItems[i]->setChecked(mode == int8_t(i));
        }
        ItemSnapWay->setText(Caption(kMsgSnapWay, kActionSnapWay));
        ItemSnapCenter->setEnabled(mode == kSnapRadial || mode == kSnapCircles);
        ItemSnapWay->setEnabled(mode == kSnapParallel);
        ItemCurveSnapCenter->setEnabled(mode == kSnapCurve);
        ItemCurveSnapFixed->setEnabled(mode == kSnapCurve);
        // A rotation centre can only be released while one is fixed.
        ItemCurveSnapCenterEnd->setEnabled(mode == kSnapCurve && align.fixedCenter);
        ItemCurveSnapFixed->setChecked(align.fixedLength);
        // No menu opens while the curve ruler is still being placed.
        return mode == kSnapCurve && align.placing ? nullptr : PopupMenuBrush;
    }
    if (tool.kind == TMangaToolMode::kFill || tool.kind == TMangaToolMode::kSelect) {
        const int8_t guide = align.GetGuide();
        for (size_t i = 0; i < guideItems.size(); ++i) {
            guideItems[i]->setText(Caption(kMsgGuideItems + int(i), int8_t(kActionFirstSnap + int(i))));
            guideItems[i]->setChecked(guide == int8_t(i));
        }
        // These four tools get no menu, although the guide items have been refreshed by then.
        const bool clickShape
            = tool.IsSelectPolygon() || tool.IsFillPolygon() || tool.IsFillLine() || tool.IsFillFrame();
        return clickShape ? nullptr : PopupMenuShape;
    }
    // The view tool has no menu; the remaining tools offer just the division items.
    return tool.kind == TMangaToolMode::kView ? nullptr : PopupMenuDiv;
}

// popup returns at once and the chosen item fires later from the event loop, which is why the
// handlers read positions kept in input rather than receive them.
void TMDIChild::ShowContextMenu(uint8_t button, int32_t x, int32_t y, const QPoint& screen)
{
    if (QMenu* menu = ContextMenuFor(button, x, y))
        menu->popup(screen);
}

void TMDIChild::StartParallelGuide(int32_t x, int32_t y)
{
    context.services.align->RestartParallel(x, y);
    DrawAlignModeButtons();
    RedrawDocument();
}

void TMDIChild::StartParallelGuideAtPress()
{
    StartParallelGuide(TruncToInt(input.pressDoc.x), TruncToInt(input.pressDoc.y));
}

// Clearing placing also ends a curve placement under way, so that it no longer holds back the
// brush menu.
void TMDIChild::SnapOff()
{
    CMangaAlign& align = *context.services.align;
    align.SetSnapMode(kSnapNone);
    DrawAlignModeButtons();
    align.placing = false;
    RedrawDocument();
}

// Works from the snapped cursor position that ContextMenuFor tested, not from pressDoc as the snap
// items do.
void TMDIChild::DivideFrameAtPress(bool horizontal)
{
    const WaitCursorScope wait;
    LayOutAfterDivision(
        EditDivideFrame(input, TruncToInt(input.cursorSnapDoc.x), TruncToInt(input.cursorSnapDoc.y), horizontal));
}

void TMDIChild::DivideFrameWithDialog()
{
    // A missing dialog or a declined question leaves the document alone. The wait cursor starts
    // only after the answer, so it does not show over the dialog.
    auto* dialog = main ? dynamic_cast<IFrameDivisionDialog*>(main->FindForm("FormKomaDiv")) : nullptr;
    TFrameDivisionAnswer answer;
    if (!dialog || !dialog->Ask(answer))
        return;
    const WaitCursorScope wait;
    // A margin that is no whole number stops the reading: it and the ones
    // after it stay 0.
    int32_t marginX = 0, marginY = 0;
    // "5x" and "3" give margins 0 and 0, while "5" and "3x" give 5 and 0. The resets are needed
    // because ReadInteger has stored the leading digits by the time it refuses.
    if (!ReadInteger(answer.marginX, marginX))
        marginX = 0;
    else if (!ReadInteger(answer.marginY, marginY))
        marginY = 0;
    LayOutAfterDivision(EditDivideFrameGrid(input, TruncToInt(input.cursorSnapDoc.x), TruncToInt(input.cursorSnapDoc.y),
        answer.rows, answer.columns, marginX, marginY, answer.unit));
}

void TMDIChild::LayOutAfterDivision(const TChange& change)
{
    // Laid out whether or not the division took place.
    Announce(context.services, LaidOut(change), this);
}

} // namespace kiln
