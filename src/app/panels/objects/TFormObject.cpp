/*
 * Runs the floating panel that lists the active layer's objects, with its menus, scroll bar and
 * status line. It is built in two steps: the constructor makes widgets, menu commands and
 * connections, and FormCreate then makes the list that FormResize and Repaint need. Document
 * notices lead to FormResize, which lays the list out and ends in Repaint, and the mode reported
 * by that painting sets the title and the two menus. Menu items work through two maps keyed by
 * item name, one for commands and one for what was last offered. Adding text shows a temporary
 * object during the dialog before the real one is made.
 */
#include "app/panels/objects/TFormObject.h"
#include "app/files/DialogFolder.h"
#include "app/shell/CommandRoad.h"

#include "app/document/TMDIChild.h"
#include "app/files/TFormOpenPreview.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/ObjectAddCommands.h"
#include "app/panels/objects/TFormObjectText.h"
#include "app/panels/objects/VectorFileCommands.h"
#include "app/shell/NamedWidget.h"
#include "app/shell/PanelEditShow.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "lists/CMangaViewObject.h"
#include "lists/PanelScrollBar.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/QtTextOutput.h"
#include "toolstate/CMangaControl.h"
#include "util/CConfigFile.h"
#include "util/MessageCatalogue.h"
#include "vector/CTextBalloon.h"
#include "vector/VectorText.h"
#include "view/CMangaViewBCB.h"
#include "view/qt/QtViewScrollBar.h"
#include "view/qt/QtViewWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>

namespace kiln {

namespace {

// Only the size and place the constructor gives; FormCreate replaces them with the stored
// placement or with ResetPosition's.
constexpr int kClientWidth = 204;
constexpr int kClientHeight = 330;
constexpr int kResourceLeft = 825;
constexpr int kResourceTop = 120;
constexpr int kResetWidth = 212;
constexpr int kResetHeight = 225;
// PlaceControls and ListSize both subtract this width and the status height, so the painted list
// and the widgets agree only while both use the same constants.
constexpr int kScrollBarWidth = 17;
constexpr int kStatusHeight = 19;
// Names the configuration section for the base class and for the Width and Height keys, so a
// change here loses sizes already stored.
const char* const kSection = "ObjectWindow";

// The menu tree: each item under its parent (a submenu when a later row
// names it as parent), "-" a separator.
struct TMenuRow {
    // The key in m_items and m_commands and also the object name, so it has to be unique in the
    // table and match the string given to SetItemCommand or Offer exactly.
    const char* name;
    // Must be one of the two top menus or a submenu from an earlier row: BuildMenus makes the tree
    // in one pass and looks the parent up with at(), which throws for an unknown name.
    const char* parent;
    const char* caption;
    const char* hint;
};

// clang-format off
constexpr TMenuRow kMenuRows[] = {
    {"ObjectAddItem", "ObjectItem", "添加(&A)", ""},
    {"ObjectAddRectItem", "ObjectAddItem", "矩形(&R)...", "添加矩形物体"},
    {"ObjectAddEllipseItem", "ObjectAddItem", "椭圆(&E)...", "添加椭圆物体"},
    {"ObjectAddPolygonItem", "ObjectAddItem", "多边形(&P)...", "添加多边形物体"},
    {"ObjectAddFrameItem", "ObjectAddItem", "画格(&F)...", ""},
    {"ObjectAddRectFrameItem", "ObjectAddItem", "矩形画格(&K)...", ""},
    {"N3", "ObjectAddItem", "-", ""},
    {"ObjectAddNameItem", "ObjectAddItem", "文字(&T)", "添加故事板物体"},
    {"ObjectAddImageItem", "ObjectAddItem", "图像(&I)", "添加图像物体"},
    {"N6", "ObjectAddItem", "-", ""},
    {"ObjectAddComicItem", "ObjectAddItem", "漫画辅助线(&C)...", ""},
    {"ObjectAdd3DItem", "ObjectAddItem", "3D 透视(&D)...", ""},
    {"ObjectCopyItem", "ObjectItem", "复制(&C)", ""},
    {"N5", "ObjectItem", "-", ""},
    {"ObjectTransformItem", "ObjectItem", "移动/变形(&M)", ""},
    {"ObjectMoveItem", "ObjectTransformItem", "移动(&M)...", ""},
    {"ObjectCenterItem", "ObjectTransformItem", "居中(&C)", ""},
    {"ObjectMirrorItem", "ObjectTransformItem", "水平翻转(&X)", ""},
    {"ObjectUpsideItem", "ObjectTransformItem", "垂直翻转(&Y)", ""},
    {"N4", "ObjectTransformItem", "-", ""},
    {"ObjectZoomItem", "ObjectTransformItem", "缩放(&S)...", ""},
    {"ObjectZoomFixedItem", "ObjectTransformItem", "缩放 / 固定位置 (&F)...", ""},
    {"ObjectConvertItem", "ObjectItem", "转换(&T)", ""},
    {"ObjectConvertLineItem", "ObjectConvertItem", "转换为线(&L)", ""},
    {"ObjectConvertStrokeItem", "ObjectConvertItem", "转换为笔画(&S)", ""},
    {"N8", "ObjectConvertItem", "-", ""},
    {"ObjectConvertPolygonItem", "ObjectConvertItem", "转换为多边形(&P)", ""},
    {"ObjectConvertFrameItem", "ObjectConvertItem", "转换为画格(&F)", ""},
    {"ObjectConvertFrameRectItem", "ObjectConvertItem", "转换为矩形画格(&K)", ""},
    {"N9", "ObjectConvertItem", "-", ""},
    {"ObjectConvertImageItem", "ObjectConvertItem", "将图像拷贝到剪贴板(&I)", ""},
    {"N7", "ObjectItem", "-", ""},
    {"ObjectImportItem", "ObjectItem", "导入(&I)", ""},
    {"ObjectImportFileItem", "ObjectImportItem", "置入文件(&F)...", ""},
    {"ObjectImportTwainItem", "ObjectImportItem", "从 TWAIN32 设备(&T)...", ""},
    {"ObjectExportItem", "ObjectItem", "导出(&E)...", ""},
    {"N2", "ObjectItem", "-", ""},
    {"ObjectPropertyItem", "ObjectItem", "属性(&P)...", "设置物体的属性"},
    {"N1", "ObjectItem", "-", ""},
    {"ObjectDeleteItem", "ObjectItem", "删除(&D)", "删除物体"},
    {"SelectAllItem", "SelectItem", "选择全部物体(&A)", ""},
    {"SelectInverseItem", "SelectItem", "反向选择(&I)", ""},
};
// clang-format on

bool IsSubmenu(const char* name)
{
    // A row is a submenu when some row names it as parent. ObjectAddItem is one because
    // ObjectAddRectItem lies under it; ObjectCopyItem is parent to nothing and so is a plain item.
    // The string_view makes this a comparison of text, not of pointers.
    for (const TMenuRow& row : kMenuRows)
        if (std::string_view(row.parent) == name)
            return true;
    return false;
}

// The twelve-pixel kind pictures of the list, by slot, as rows of letters:
// B black, G grey, W white on a white ground.
constexpr const char* kIconRows[11][12] = {
    { "BBBBBBBBBBBB", "B....BB....B", ".....BB.....", ".....BB.....", ".....BB.....", ".....BB.....", ".....BB.....",
        ".....BB.....", ".....BB.....", ".....BB.....", "....BBBB....", "............" },
    { "............", "BBBBBBBBBBBB", "BGGGGGGGGGGB", "BGGGGGGGGGGB", "BGGGGGGGGGGB", "BGGGGGGGGGGB", "BGGGGGGGGGGB",
        "BGGGGGGGGGGB", "BGGGGGGGGGGB", "BGGGGGGGGGGB", "BBBBBBBBBBBB", "............" },
    { ".....B......", "....BGB.....", "...BGGGB....", "..BGGGGGB...", ".BGGGGGGGB..", "BGGGGGGGGGB.", ".BGGGGGGGGGB",
        "..BGGGGGGGB.", "...BGGGGGB..", "....BBBBB...", "............", "............" },
    { "....BBBB....", "..BBGGGGBB..", ".BGGGGGGGGB.", ".BGGGGGGGGB.", "BGGGGGGGGGGB", "BGGGGGGGGGGB", "BGGGGGGGGGGB",
        "BGGGGGGGGGGB", ".BGGGGGGGGB.", ".BGGGGGGGGB.", "..BBGGGGBB..", "....BBBB...." },
    { "BBBBBBBBBBBB", "B..........B", "B.BB.......B", "B.BB.......B", "B.......B..B", "B......BBB.B", "B.....BBBBBB",
        "B..B.BBBBBBB", "B.BBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB" },
    { "..........BB", ".........BB.", "........BB..", ".......BB...", "......BB....", ".....BB.....", "....BB......",
        "...BB.......", "..BB........", ".BB.........", "BB..........", "B..........." },
    { "BBBBBBBB....", "B......BB...", "B.......BB..", "B........BB.", "B.........BB", "B..........B", "B..........B",
        "B..........B", "B..........B", "B..........B", "B..........B", "BBBBBBBBBBBB" },
    { "B...........", "B...........", ".B..........", ".B......BBBB", "..B....B....", "..B...B.....", "...B.B......",
        "...BB.......", "....B.......", "............", "............", "............" },
    { "BBBBBBBBBBBB", "B..........B", "B.GGGGGGGG.B", "B.G......G.B", "B.G......G.B", "B.G......G.B", "B.G......G.B",
        "B.G......G.B", "B.G......G.B", "B.GGGGGGGG.B", "B..........B", "BBBBBBBBBBBB" },
    { "....BBBBBBBB", "...B.....BB.", "..B.....B.B.", ".BBBBBBBB..B", ".B......B..B", ".B......B..B", ".B......B..B",
        ".B......B.B.", ".B......BB..", ".BBBBBBBB...", "............", "............" },
    { "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BB........BB", "BB........BB", "BB........BB", "BB........BB", "BB........BB",
        "BB........BB", "BB........BB", "BB........BB", "BBBBBBBBBBBB", "BBBBBBBBBBBB" },
};

} // namespace

// Leaves objectList null, so a layout or repaint that comes before FormCreate returns at once. The
// menus come first because PlaceControls takes the menu bar's height and SetItemCommand looks for
// the finished items.
TFormObject::TFormObject(TMainForm& main)
    : TFloatingPanel(&main, kSection)
    , m_main(main)
    , m_textOutput(std::make_unique<QtTextOutput>())
{
    setObjectName(QStringLiteral("FormObject"));
    setWindowTitle(QString::fromUtf8("信息"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    BuildMenus();

    m_client = Named(new CBitmapWindow(this), "ClientArea");
    // Moves have to arrive with no button held, or the row under the pointer could not be
    // followed; the filter below lets the panel see the client's events first.
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    // Built on the client widget by reference. As a member it is destroyed before QWidget deletes
    // its children, so it goes before the widget it works on.
    m_window = std::make_unique<QtViewWindow>(*m_client);

    ScrollBarY = Named(new QScrollBar(Qt::Vertical, this), "ScrollBarY");
    ScrollBarY->setFocusPolicy(Qt::NoFocus);
    m_bar = std::make_unique<QtViewScrollBar>(ScrollBarY);
    m_bar->SetPage(0);
    m_bar->SetEnabled(false);
    // Repaints for every change of the value, whether by the user or by a layout; storing the
    // position is left to the separate connection below.
    connect(ScrollBarY, &QScrollBar::valueChanged, this, &TFormObject::Repaint);
    // Only the user's scrolling is the layer's to keep; a layout that moves
    // the bar for another layer is not.
    connect(ScrollBarY, &QScrollBar::actionTriggered, this,
        [this](int) { ScrollBarYScroll(ScrollBarY->sliderPosition()); });

    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusHeight);

    PopupMenu = Named(new QMenu(this), "PopupMenu");
    // Captions fall by ten from 80: index 0 gives "80L" with the object name "L80LItem", index 3
    // gives "50L" with "L50LItem".
    for (size_t i = 0; i < rulingItems.size(); ++i) {
        const std::string caption = std::to_string(80 - 10 * static_cast<int>(i)) + "L";
        rulingItems[i] = Named(PopupMenu->addAction(QString::fromStdString(caption)), ("L" + caption + "Item").c_str());
        rulingItems[i]->setCheckable(true);
    }

    resize(kClientWidth, MainMenu->sizeHint().height() + kClientHeight);
    move(kResourceLeft, kResourceTop);
    PlaceControls();

    // Each call also enables its item if the menu rules have not ruled on it yet, so until the
    // Object menu first opens these items are all on.
    SetItemCommand("ObjectAddNameItem", [this] { ObjectAddNameItemClick(); });
    SetItemCommand("ObjectAddRectItem", [this] { ObjectAddRectItemClick(m_main); });
    SetItemCommand("ObjectAddEllipseItem", [this] { ObjectAddEllipseItemClick(m_main); });
    SetItemCommand("ObjectAddPolygonItem", [this] { ObjectAddPolygonItemClick(m_main); });
    SetItemCommand("ObjectAddFrameItem", [this] { ObjectAddFrameItemClick(m_main); });
    SetItemCommand("ObjectAddRectFrameItem", [this] { ObjectAddRectFrameItemClick(m_main); });
    SetItemCommand("ObjectExportItem", [this] { ExportVectorFile(); });
    SetItemCommand("ObjectImportFileItem", [this] { ObjectImportFileItemClick(); });
    SetItemCommand("ObjectAddImageItem", [this] { ObjectAddImageItemClick(); });
    SetItemCommand("ObjectCopyItem", [this] { ObjectCopyItemClick(); });
    SetItemCommand("ObjectDeleteItem", [this] { ObjectDeleteItemClick(); });
    SetItemCommand("ObjectPropertyItem", [this] { ObjectPropertyItemClick(); });
    SetItemCommand("ObjectImportTwainItem", [this] { ObjectImportTwainItemClick(); });
    ConnectTransformItems();
    ConnectConvertItems();

    // The panel lists the objects of the active layer, or the histograms of
    // a raster one: another layer, stack or canvas lays it out again.
    DocumentNotifier& notices = main.services.notices;
    const auto relayout = OnActivePage(main, [this] { FormResize(); });
    connect(&notices, &DocumentNotifier::layerObjectsChanged, this, relayout);
    connect(&notices, &DocumentNotifier::layersChanged, this, relayout);
    connect(&notices, &DocumentNotifier::activeLayerChanged, this, relayout);
    connect(&notices, &DocumentNotifier::canvasSizeChanged, this, relayout);
    // Connected directly, not through relayout, because the status text must go too: it was a
    // message received for the document active before.
    connect(&notices, &DocumentNotifier::activeDocumentChanged, this, [this] {
        FormResize();
        StatusBar->clearMessage();
    });
    PanelRequests& requests = main.services.requests;
    connect(&requests, &PanelRequests::histogramUpdated, this, &TFormObject::Repaint);
    connect(&requests, &PanelRequests::histogramStatus, this,
        [this](const QString& text) { StatusBar->showMessage(text); });
    connect(&requests, &PanelRequests::pointerLeaveCheck, this, &TFormObject::TrackCursorLeave);
    // The row under the pointer shows what a click with the held keys does.
    connect(&requests, &PanelRequests::modifierKeysChanged, this, [this] {
        if (IsCursorInList())
            Repaint();
    });
}

// Defaulted here, where the includes make the types behind the unique_ptr members complete, as
// their deletion requires.
TFormObject::~TFormObject() = default;

// Walks kMenuRows once, making a submenu, a separator or a plain item from each row. Everything
// but a separator is entered in m_items, where Action finds it.
void TFormObject::BuildMenus()
{
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    ObjectItem = Named(MainMenu->addMenu(QString::fromUtf8("物体(&O)")), "ObjectItem");
    SelectItem = Named(MainMenu->addMenu(QString::fromUtf8("选择(&S)")), "SelectItem");
    // Seeded with the two top menus, the only parents that have no row of their own; each submenu
    // is added as its row is reached.
    std::map<std::string, QMenu*> menus { { "ObjectItem", ObjectItem }, { "SelectItem", SelectItem } };
    for (const TMenuRow& row : kMenuRows) {
        QMenu* parent = menus.at(row.parent);
        if (std::string_view(row.caption) == "-") {
            parent->addSeparator()->setObjectName(QString::fromLatin1(row.name));
            // A separator gets an object name but no entry in m_items, so Action returns null for
            // it.
            continue;
        }
        QAction* item = nullptr;
        if (IsSubmenu(row.name)) {
            QMenu* submenu = Named(parent->addMenu(QString::fromUtf8(row.caption)), row.name);
            menus[row.name] = submenu;
            // The action that stands for the submenu in its parent is what gets stored, so Offer
            // can switch a submenu on and off just like an item.
            item = submenu->menuAction();
        } else {
            item = parent->addAction(QString::fromUtf8(row.caption));
            // Off until SetItemCommand gives it something to do, so an item without a command
            // cannot be chosen.
            item->setEnabled(false);
            // The command is looked up at the moment of the click, not bound here, so one set
            // later or replaced takes effect without connecting again. The name is copied into the
            // closure as a string.
            connect(item, &QAction::triggered, this, CommandRoad([this, name = std::string(row.name)] {
                const auto command = m_commands.find(name);
                if (command != m_commands.end())
                    command->second();
            }));
        }
        item->setObjectName(QString::fromLatin1(row.name));
        item->setStatusTip(QString::fromUtf8(row.hint));
        m_items[row.name] = item;
    }
    // Qt sends aboutToShow before the menu appears, so the items are already switched when the
    // user sees them.
    connect(ObjectItem, &QMenu::aboutToShow, this, &TFormObject::ObjectItemClick);
    // Each family of commands sets its items' commands where it lives
    // (SetItemCommand); the enabling rules run as the menu opens.
}

// Turns the letter table into pixels, one 12 by 12 image per slot. The table has 11 pictures, so
// m_icons may not hold more than that.
void TFormObject::MakeIcons()
{
    for (size_t slot = 0; slot < m_icons.size(); ++slot) {
        CImageView& icon = m_icons[slot];
        icon.Resize(12, 12);
        // The white ground covers every letter other than B and G, so the loop has only those two
        // to draw.
        icon.Fill(0xFFFFFFFFu);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                const char c = kIconRows[slot][y][x];
                if (c == 'B')
                    icon.SetPixel(x, y, 0xFF000000u);
                else if (c == 'G')
                    icon.SetPixel(x, y, 0xFFA0A0A0u);
            }
    }
}

// Second step of the set-up. The list and its scroll bar link are made before the panel is sized
// or shown, since both of those lead back into FormResize and Repaint.
void TFormObject::FormCreate(const CConfigFile& config)
{
    // Keys go to the page as shortcuts, never into a composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    objectList = std::make_unique<CMangaViewObject>();
    objectList->captions = &m_main.services.panelText;
    objectList->SetScrollBar(m_bar.get());
    if (LoadPlacement(config)) {
        // Start from the present size, which stays in force wherever GetInt writes nothing.
        int32_t w = width(), h = height();
        config.GetInt(kSection, "Width", w);
        config.GetInt(kSection, "Height", h);
        resize(w, h);
    } else {
        ResetPosition();
    }
    MakeIcons();
    // Runs after MakeIcons so the pictures are drawn when handed over. The list is given addresses
    // inside m_icons, which must therefore have at least kIconSlots entries.
    for (int i = 0; i < CMangaViewObject::kIconSlots; ++i)
        objectList->SetIcon(&m_icons[static_cast<size_t>(i)], i);
    // Placing the panel may already have laid the list out before the icons were set; this pass
    // paints with them.
    FormResize();
}

// Puts the panel at the bottom left of the layer panel, or at the main window's left edge when
// there is no layer panel, and shows it.
void TFormObject::ResetPosition()
{
    // Comes first because the frame width used for the left edge must be the new one. With the
    // layer panel at x 800 and a frame 220 wide, left becomes 580.
    resize(kResetWidth, kResetHeight);
    const QWidget* layerPanel = m_main.FindForm("FormLayer");
    // Frame beside frame: this one ends where the layer panel's begins.
    const int left = layerPanel ? layerPanel->x() - frameGeometry().width() : m_main.x();
    const int statusHeight = m_main.StatusBar ? m_main.StatusBar->height() : 0;
    // With the main window at y 0, 1000 high and a status bar of 19, the top is 1000 - 225 - 19 -
    // 4 = 752 before ClampBelowMenu has its say.
    MoveFrame(QPoint(left, m_main.ClampBelowMenu(m_main.y() + m_main.height() - kResetHeight - statusHeight - 4)));
    ShowAndRemember();
}

void TFormObject::SaveSettings(CConfigFile& config) const
{
    // The base class writes its own part into the same section; the two sizes added here are the
    // keys FormCreate reads back.
    TFloatingPanel::SaveSettings(config);
    config.SetInt(kSection, "Width", width());
    config.SetInt(kSection, "Height", height());
}

// Divides the panel by hand, without a Qt layout. At 204 by 350 with a menu 20 high, the client is
// 187 by 311 at y 20, the bar stands at x 187 and the status line starts at y 331, right where the
// client ends.
void TFormObject::PlaceControls()
{
    const int top = MainMenu->sizeHint().height();
    MainMenu->setGeometry(0, 0, width(), top);
    const int h = height() - top;
    m_client->setGeometry(0, top, width() - kScrollBarWidth, h - kStatusHeight);
    ScrollBarY->setGeometry(width() - kScrollBarWidth, top, kScrollBarWidth, h - kStatusHeight);
    StatusBar->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
}

// The area given to objectList: as high as the client widget but one pixel narrower, so a panel
// 204 wide gives 186. It is worked out from the panel's size, not read from the client.
QSize TFormObject::ListSize() const
{
    const int top = MainMenu->sizeHint().height();
    return QSize(width() - kScrollBarWidth - 1, height() - top - kStatusHeight);
}

void TFormObject::resizeEvent(QResizeEvent* event)
{
    TFloatingPanel::resizeEvent(event);
    // The children are moved before FormResize so the list is painted into a client that already
    // has its new size.
    PlaceControls();
    FormResize();
}

void TFormObject::showEvent(QShowEvent* event)
{
    TFloatingPanel::showEvent(event);
    // Repaint does nothing while the panel is hidden, so whatever changed in that time is only
    // caught up with here.
    FormResize();
}

// Lays the list out for the active document's view and paints it. This is the way in for changes
// of content or size; Repaint alone is enough when only the look of the rows changes.
void TFormObject::FormResize()
{
    // Qt events and notices can come before FormCreate has made the list.
    if (!objectList)
        return;
    ClampScrollPosition(*m_bar);
    const QSize area = ListSize();
    objectList->Resize(m_window.get(), ActiveDocumentView(m_main), area.width(), area.height());
    Repaint();
}

void TFormObject::Repaint()
{
    if (!objectList || isHidden())
        return;
    // Paint takes this by reference and reports what it showed; -1 stands if it sets nothing.
    // Message 74 is the title for -1, 75 for 0 and 76 for other values, and the menus are on only
    // for 1.
    int32_t mode = -1;
    objectList->Paint(m_window.get(), ActiveDocumentView(m_main), mode);
    setWindowTitle(QString::fromStdString(GetMessageText(mode == -1 ? 74 : mode == 0 ? 75 : 76)));
    ObjectItem->setEnabled(mode == 1);
    SelectItem->setEnabled(mode == 1);
    ObjectItem->menuAction()->setEnabled(mode == 1);
    SelectItem->menuAction()->setEnabled(mode == 1);
}

// Keeps the scroll position in the active layer, so each layer has its own. The caller passes
// sliderPosition because Qt emits actionTriggered before the bar's value has been updated, and
// value() would still be the old one.
void TFormObject::ScrollBarYScroll(int32_t position)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
    if (layer)
        layer->objectScroll = position;
}

// Null without a document, an engine or an active layer, and also when that layer is not a vector
// one. The list belongs to the layer, so the pointer must not be kept beyond the layer's life.
class_array2<CMangaVector, 1024>* TFormObject::GetVectorList() const
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return nullptr;
    CMangaLayer* layer = window->engine->GetActiveLayer();
    return layer && layer->IsVector() ? &layer->vectors : nullptr;
}

// Null for separators and for names that are not in the table; a submenu's name gives the action
// that opens it.
QAction* TFormObject::Action(const std::string& name) const
{
    const auto item = m_items.find(name);
    return item == m_items.end() ? nullptr : item->second;
}

namespace {

// The panel's file dialog for .rvl files, with the preview when opening;
// empty when it was cancelled.
std::string AskVectorFile(QWidget* owner, QFileDialog::AcceptMode mode, const char* filter)
{
    const std::unique_ptr<QFileDialog> dialog = mode == QFileDialog::AcceptOpen
        ? std::make_unique<TFormOpenPreviewGFX>(owner)
        : std::make_unique<QFileDialog>(owner);
    dialog->setObjectName(QStringLiteral("VectorFileDialog"));
    // Qt asks for this option to be set before the dialog's other properties.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // Saving must accept a name that does not exist yet, while opening needs a file that is there.
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(QString::fromUtf8(filter));
    // Completes a name typed without an extension: "page" becomes "page.rvl".
    dialog->setDefaultSuffix(QStringLiteral("rvl"));
    // Has to follow setNameFilter, as the starting folder is chosen from the dialog's filters.
    dialog->setDirectory(StartDialogFolder(dialog->nameFilters()));
    if (!ExecFileDialog(*dialog))
        return {};
    return dialog->selectedFiles().constFirst().toStdString();
}

} // namespace

// False when the dialog was cancelled and also when WriteVectorFile gives false, so the result
// alone does not tell the two apart.
bool TFormObject::ExportVectorFile()
{
    const std::string path = AskVectorFile(this, QFileDialog::AcceptSave, "RVL 文件 (*.rvl)");
    return !path.empty() && WriteVectorFile(m_main, path);
}

void TFormObject::ObjectImportFileItemClick()
{
    const std::string path = AskVectorFile(this, QFileDialog::AcceptOpen, "RVL (*.rvl)");
    if (!path.empty())
        ImportVectorFile(m_main, path);
}

void TFormObject::SetItemCommand(const char* item, std::function<void()> command)
{
    // A second call for the same item replaces its command; the click handler finds the new one by
    // name.
    m_commands[item] = std::move(command);
    // An item the menu's rules never touch is on once it can act; the
    // others keep to what the menu offered last.
    QAction* action = Action(item);
    if (action && !IsSubmenu(item)) {
        const auto offered = m_offered.find(item);
        // An item with no entry in m_offered is enabled at once, while one last offered as false
        // stays off even though it now has a command.
        action->setEnabled(offered == m_offered.end() || offered->second);
    }
}

// Gives what the menu rules last said, whether or not the item has a command. A name they never
// touched is false here, although SetItemCommand would enable it.
bool TFormObject::IsOffered(const std::string& item) const
{
    const auto offered = m_offered.find(item);
    return offered != m_offered.end() && offered->second;
}

// The single place where the rules' answer is stored and turned into the enabled state.
void TFormObject::Offer(const std::string& name, bool offered)
{
    // Stored even if the item has no command yet, so that a later SetItemCommand can enable it by
    // the same answer.
    m_offered[name] = offered;
    QAction* item = Action(name);
    if (!item)
        return;
    // A submenu opens whenever it is offered; an item needs its command.
    const bool submenu = IsSubmenu(name.c_str());
    item->setEnabled(offered && (submenu || m_commands.count(name) != 0));
}

// Works out afresh which Object items suit the active layer, its lock and its selection, passing
// each answer to Offer.
void TFormObject::ObjectItemClick()
{
    // Everything listed is switched off first, so the early return below leaves it off and the
    // rules further down need only name what is allowed. The six move, mirror and zoom items are
    // not in this list; their submenu is, which closes the way to them.
    for (const char* name : { "ObjectAddItem", "ObjectCopyItem", "ObjectPropertyItem", "ObjectDeleteItem",
             "ObjectImportItem", "ObjectExportItem", "ObjectTransformItem", "ObjectConvertItem",
             "ObjectConvertLineItem", "ObjectConvertStrokeItem", "ObjectConvertPolygonItem", "ObjectConvertFrameItem",
             "ObjectConvertFrameRectItem", "ObjectConvertImageItem" })
        Offer(name, false);
    TMDIChild* window = ActiveDocumentWindow(m_main);
    const CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
    if (!layer || !layer->IsVector())
        return;
    const auto& list = layer->vectors;
    const bool unlocked = !layer->prop.locked;
    const bool has = list.objects.GetCount() > 0;
    const int32_t selected = list.CountSelected();
    const bool one = selected == 1;
    Offer("ObjectAddItem", unlocked);
    // Copying needs exactly one selected object, while deleting asks only for an unlocked layer
    // that has objects.
    Offer("ObjectCopyItem", has && unlocked && one);
    Offer("ObjectDeleteItem", has && unlocked);
    Offer("ObjectImportItem", unlocked);
    Offer("ObjectExportItem", has);
    Offer("ObjectTransformItem", has && unlocked);
    bool property = has && unlocked;
    // The current object, not a search of the selection, decides which conversions are offered;
    // the switch is entered only when a single object is selected.
    if (const CMangaVector* current = list.objects.Get(list.objects.GetCurrentIndex())) {
        if (one) {
            Offer("ObjectConvertItem", true);
            switch (current->prop.kind) {
            case TMangaVectorKind::Line:
                Offer("ObjectConvertStrokeItem", true);
                break;
            case TMangaVectorKind::Stroke:
                Offer("ObjectConvertLineItem", true);
                break;
            case TMangaVectorKind::Poly:
            case TMangaVectorKind::FRect:
                Offer("ObjectConvertFrameItem", true);
                break;
            case TMangaVectorKind::Frame: {
                Offer("ObjectConvertPolygonItem", true);
                double x = 0, y = 0, w = 0, h = 0;
                // A frame may become a rectangular one only if its four points already form an
                // upright rectangle. Only the yes or no matters; the measures are thrown away.
                Offer("ObjectConvertFrameRectItem", GetQuadRect(current->points, x, y, w, h));
                break;
            }
            case TMangaVectorKind::Image:
            case TMangaVectorKind::Text:
                Offer("ObjectConvertImageItem", true);
                break;
            default:
                break;
            }
        }
        // Set for the current object whatever the number selected, so these follow the object's
        // kind and not the selection.
        const bool movable = current->IsNotComicGuide();
        for (const char* name : { "ObjectMoveItem", "ObjectCenterItem", "ObjectMirrorItem", "ObjectUpsideItem",
                 "ObjectZoomItem", "ObjectZoomFixedItem" })
            Offer(name, movable);
    }
    if (property && !one) {
        // Properties of anything but a single object are offered only for two or more objects that
        // are all text. Three texts pass, two texts and a rectangle do not, and an empty selection
        // fails at once.
        bool allText = selected >= 2;
        for (int32_t i = 0; i < list.objects.GetCount() && allText; ++i)
            if (list.IsSelected(i) && list.objects.Get(i)->prop.kind != TMangaVectorKind::Text)
                allText = false;
        property = allText;
    }
    Offer("ObjectPropertyItem", property);
}

void TFormObject::ObjectPropertyItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window)
        return;
    const auto* list = GetVectorList();
    // -1 stands for no object, either because the layer is not a vector one or because its list is
    // empty.
    const int32_t index = list && list->objects.GetCount() > 0 ? list->objects.GetCurrentIndex() : -1;
    ShowObjectProperty(index);
}

// Reports the upright rectangle four corners form, with its position at the smallest x and y and a
// size that is not negative. The outputs are left untouched when it returns false. Coordinates are
// compared exactly, so a corner off by the smallest fraction is refused.
bool TFormObject::GetQuadRect(
    const std::vector<CVector2<double>>& p, double& x, double& y, double& width, double& height)
{
    if (p.size() != 4)
        return false;
    bool found = false;
    double rx = 0, ry = 0, rw = 0, rh = 0;
    // First edge horizontal: (10,10), (30,10), (30,50), (10,50) gives x 10, y 10, width 20 and
    // height 40.
    if (p[0].y == p[1].y && p[2].y == p[3].y && p[1].x == p[2].x && p[0].x == p[3].x) {
        rx = p[0].x;
        ry = p[0].y;
        rw = p[1].x - p[0].x;
        rh = p[3].y - p[0].y;
        found = true;
    }
    // First edge vertical: (30,50), (30,10), (10,10), (10,50) gives x 30, y 50, width -20 and
    // height -40, which the steps below turn into 10, 10, 20 and 40. Both tests hold only if all
    // four points coincide, and then they agree.
    if (p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y) {
        rx = p[0].x;
        ry = p[0].y;
        rw = p[3].x - p[0].x;
        rh = p[1].y - p[0].y;
        found = true;
    }
    if (!found)
        return false;
    // Corners may start anywhere and run either way round, so a negative size means the start was
    // on the far side; the origin moves by it and the sign is dropped.
    if (rw < 0) {
        rx += rw;
        rw = -rw;
    }
    if (rh < 0) {
        ry += rh;
        rh = -rh;
    }
    x = rx;
    y = ry;
    width = rw;
    height = rh;
    return true;
}

// Moves the face to the front and keeps the order of the others. From A, B, C, D, pushing C gives
// C, A, B, D; a new face shifts all ten and drops the last. The face must not refer to an entry of
// the array itself, as the shift overwrites entries before it is stored.
void TFormObject::PushRecentFont(std::array<std::string, 10>& fonts, const std::string& face)
{
    int32_t found = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(fonts.size()); ++i)
        if (fonts[static_cast<size_t>(i)] == face)
            found = i;
    if (found == 0)
        return;
    // The shift ends where the face was found, so entries behind that place do not move.
    const int32_t last = found == -1 ? static_cast<int32_t>(fonts.size()) - 1 : found;
    for (int32_t i = last; i > 0; --i)
        fonts[static_cast<size_t>(i)] = fonts[static_cast<size_t>(i - 1)];
    fonts[0] = face;
}

void TFormObject::PushRecentFont(const std::string& face)
{
    PushRecentFont(m_main.recentFonts, face);
}

void TFormObject::RefreshAfterVectorEdit(TMDIChild& window, CMangaLayer& layer)
{
    // The cache is rendered before the redraw, which would otherwise show the layer as it was
    // before the edit.
    layer.RenderVectorCache();
    if (window.engine)
        window.engine->SetAllDirty();
    window.view.UpdateLayout(true, false, -1);
    window.RedrawDocument();
    // Objects drawn anew change the page's picture.
    const int index = window.engine ? window.engine->GetActiveLayerIndex() : -1;
    TChange change = TChange::Objects(index);
    if (window.engine)
        change.AddPixels(index, NRECT());
    Announce(m_main, change, &window);
}

void TFormObject::ShowVectorEdit(TMDIChild& window, const TChange& change)
{
    ShowObjectEdit(m_main, window, change);
}

// Adds text at the middle of what the view shows, brought onto the page when the view has been
// scrolled beyond it.
void TFormObject::ObjectAddNameItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    const DPoint centre = window->view.GetCenterDocPoint();
    // Truncates towards zero, then limits to the page with both ends allowed. On a page 600 wide,
    // -12.7 becomes -12 and then 0, and 612.9 becomes 612 and then 600.
    const int32_t x = std::clamp(static_cast<int32_t>(std::trunc(centre.x)), 0, window->engine->width);
    const int32_t y = std::clamp(static_cast<int32_t>(std::trunc(centre.y)), 0, window->engine->height);
    AddTextObject(x, y);
}

// Puts a temporary text object into the layer for the dialog to preview, removes it when the
// dialog closes and, on OK, makes the lasting object through an edit of its own. The layer and its
// list are held by reference across the dialog, so they must outlive it.
void TFormObject::AddTextObject(int32_t x, int32_t y)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    // Null if the form is missing or of another class, and then nothing is added.
    auto* dialog = qobject_cast<TFormObjectText*>(m_main.FindForm("FormObjectText"));
    if (!window || !window->engine || !dialog)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer* layer = document.GetActiveLayer();
    if (!layer || !layer->IsVector())
        return;
    auto& list = layer->vectors;
    int32_t pos = 0;
    {
        // The block ends before exec, so the wait cursor covers only the preparation and not the
        // time the user spends in the dialog.
        const WaitCursorScope wait;
        dialog->Memo->show();
        dialog->setWindowTitle(QString::fromStdString(GetMessageText(199)));
        dialog->Memo->clear();
        dialog->LoadFonts();
        dialog->UpdateColumnFromFont();
        dialog->textColour = m_main.services.control->GetForeColor();
        dialog->edgeColour = m_main.services.control->GetBackColor();
        dialog->SpeedButton->setEnabled(dialog->HasRecentFonts());
        // Read before the temporary object is inserted, while the index still refers to the user's
        // own choice.
        const int32_t prev = list.objects.GetCount() > 0 ? list.objects.GetCurrentIndex() : -1;
        pos = layer->GetVectorInsertPos();
        CMangaVector* temporary = document.AddVectorObject(layer, pos);
        if (!temporary)
            return;
        temporary->InitText(GetMessageText(9));
        temporary->owner = &document;
        auto balloon = std::make_shared<CTextBalloon>();
        // The balloon's only line is the name InitText has just left in the object, so it must
        // follow that call.
        balloon->AddLine(temporary->prop.name);
        temporary->balloon = std::move(balloon);
        RenderText(*temporary, *m_textOutput);
        temporary->SetPosition(x, y);
        // The dialog gets its own copy to work on, besides the pointer to the object in the layer
        // that shows the preview.
        dialog->workingCopy->CopyFrom(*temporary, &document);
        dialog->previewObject = temporary;
        // The restoring step after the dialog reads this member, as prev ends with the block.
        m_previous = prev;
    }
    const bool ok = dialog->exec() == QDialog::Accepted;
    // The dialog object is reused, so it must let go of the temporary object before that is taken
    // out of the list.
    dialog->previewObject = nullptr;
    // The stand-in goes in both outcomes; the layer's selection is back as
    // it was before.
    list.flags.RemoveAt(pos);
    // Flags and objects share their indexes, so both lose the same entry; dropping only one would
    // shift every later flag onto a neighbouring object.
    list.objects.RemoveAt(pos);
    list.UpdateCurrent();
    // -1 means the list was empty before, so there is nothing to make active again.
    if (m_previous != -1)
        list.SetActive(m_previous);
    // A cancel has to redraw as well: the temporary object was part of the layer while the dialog
    // was up and may still be in its picture.
    if (!ok) {
        RefreshAfterVectorEdit(*window, *layer);
        return;
    }
    // Only the first line goes to InitText: "Hello" followed by "world" on the next line gives
    // "Hello". ApplyToObject then brings in what the dialog holds.
    const QString first = dialog->Memo->toPlainText().section(QLatin1Char('\n'), 0, 0);
    const TChange change = AddVectorObject(
        window->input, -1, "Vector (Add Text)", [&](CMangaEngine& page, CMangaLayer&, CMangaVector& object) {
            // Follows the temporary object's order: set up, render, then position, so the new text
            // lands at the same x and y as the preview.
            object.InitText(first.toStdString());
            object.owner = &page;
            dialog->ApplyToObject(object, true);
            RenderText(object, *m_textOutput);
            object.SetPosition(x, y);
        });
    // With no change there is nothing to show, and the font does not enter the recent list either.
    if (change.Empty())
        return;
    ShowVectorEdit(*window, change);
    PushRecentFont(dialog->ComboBoxFont->currentText().toStdString());
}

} // namespace kiln
