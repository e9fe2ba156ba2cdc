/*
 * Shows and edits the snap mode and guide held in the shared CMangaAlign record, with clickable
 * icon cells composed in off-screen bitmaps. A press in a cell goes through eventFilter to a
 * handler that writes the record, ends any placing and calls ApplySnapMode. ApplySnapMode is the
 * meeting point: it works out whether a guide is in force, has the active page lay itself out,
 * then renews the button, status text and cells. Code that changes the record elsewhere reaches it
 * through the document notices. FormCreate must load the icons before the cells can be drawn.
 */
#include "app/panels/tools/TFormAlign.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/IconPicture.h"
#include "app/shell/PanelInput.h"
#include "engine/CMangaAlign.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"
#include "util/MessageCatalogue.h"
#include "view/CMangaViewBCB.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>

namespace kiln {

namespace {

constexpr int kMsgBrush = 45;
constexpr int kMsgShape = 53;
// Messages 159 to 164 name snap modes 1 to 6, 165 to 167 guide modes 1 to 3.
constexpr int kMsgFirstSnapMode = 159;
constexpr int kMsgFirstGuide = 165;
constexpr int kStatusHeight = 19;

// Indexed by snap mode, with 0 as off, so the order must match the modes; kShapeIconNames is
// indexed by guide mode in the same way.
constexpr const char* kBrushIconNames[7] = { "ImageAlignBrushOff", "ImageAlignBrushPara", "ImageAlignBrushXY",
    "ImageAlignBrush3D", "ImageAlignBrushConcent", "ImageAlignBrushCircle", "ImageAlignBrushCurve" };
constexpr const char* kShapeIconNames[4]
    = { "ImageAlignShapeOff", "ImageAlignShapeGrid", "ImageAlignShapeCm", "ImageAlignShapeMm" };

// The name of mode in the status text: "off", or its message.
std::string ModeText(int mode, int count, int firstMessage)
{
    // Mode 0 and values outside the table read as "off", so no unrelated message is fetched. Snap
    // mode 3 gives 159 + 3 - 1 = message 161, and guide mode 2 gives 165 + 2 - 1 = 166.
    if (mode <= 0 || mode >= count)
        return "off";
    return GetMessageText(firstMessage + mode - 1);
}

// True for the modes whose guide ResetGuide can restart. The range test relies on the constants
// from kSnap3D to kSnapCurve staying consecutive, so a mode inserted between them would count as
// having a guide too.
bool HasGuideToPlace(int8_t snapMode)
{
    return snapMode == kSnapParallel || (snapMode >= kSnap3D && snapMode <= kSnapCurve);
}

// The Qt parent owns the box and deletes it, which is why the panel keeps plain pointers. The same
// holds for MakeLabelIcon.
CBitmapWindow* MakePaintBox(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* box = new CBitmapWindow(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y, w, TFormAlign::kCell);
    return box;
}

QLabel* MakeLabelIcon(QWidget* parent, const char* name, const char* icon, int x, int y)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(QPixmap(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(icon))));
    label->setGeometry(x, y, TFormAlign::kCell, TFormAlign::kCell);
    return label;
}

// Every cell but the current mode's is dimmed: lightened, then darkened a
// little, so it reads as a greyed-out button.
void DimCell(CImage32& buffer, int32_t x)
{
    buffer.BlendFillRect(x, 0, TFormAlign::kCell, TFormAlign::kCell, 0xFFFFFFFFu, 64);
    buffer.BlendFillRect(x, 0, TFormAlign::kCell, TFormAlign::kCell, 0xFF000000u, 64);
}

// The icons of modes first .. first + count - 1 side by side, every cell
// but the current mode's dimmed.
void ComposeRow(CImage32& buffer, const CImage32* icons, int first, int count, int current)
{
    // With first 1, count 6 and current 3, the icon at i = 2 (x = 36) stays bright and the other
    // five are dimmed. When current is 0 all six are dimmed, and the separate off cell, composed
    // with first 0 and count 1, is the bright one.
    buffer.Fill(0xFFFFFFFFu);
    for (int i = 0; i < count; ++i) {
        const int32_t x = i * TFormAlign::kCell;
        buffer.CopyAt(x, 0, icons[first + i]);
        if (first + i != current)
            DimCell(buffer, x);
    }
}

void Show(CBitmapWindow* box, const CImage32& buffer)
{
    box->Blit(buffer, 0, 0, 0, 0, buffer.width, buffer.height);
}

} // namespace

TFormAlign::TFormAlign(TMainForm& main_)
    : TFloatingPanel(&main_, "AlignWindow")
    , main(main_)
    , align(*main_.services.align)
{
    setObjectName(QStringLiteral("FormAlign"));
    setWindowTitle(QStringLiteral("对齐设置"));
    // No close button: the panel is hidden only with the others.
    setWindowFlags(kToolWindowFlags | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The size must be fixed before the status bar is placed, because its geometry is taken from
    // height() and width(): 75 - 19 puts it at y = 56.
    setFixedSize(206, 75);
    ImageBrush = MakeLabelIcon(this, "ImageBrush", "ImageAlignLabelBrush", 6, 8);
    ImageShape = MakeLabelIcon(this, "ImageShape", "ImageAlignLabelShape", 6, 32);
    PaintBoxBrushOff = MakePaintBox(this, "PaintBoxBrushOff", 40, 8, kCell);
    PaintBoxBrush = MakePaintBox(this, "PaintBoxBrush", 64, 8, 6 * kCell);
    PaintBoxShapeOff = MakePaintBox(this, "PaintBoxShapeOff", 40, 32, kCell);
    PaintBoxShape = MakePaintBox(this, "PaintBoxShape", 64, 32, 3 * kCell);
    for (CBitmapWindow* box : { PaintBoxBrushOff, PaintBoxBrush, PaintBoxShapeOff, PaintBoxShape })
        box->installEventFilter(this);
    SpeedButtonBrush = new QToolButton(this);
    SpeedButtonBrush->setObjectName(QStringLiteral("SpeedButtonBrush"));
    SpeedButtonBrush->setGeometry(178, 6, 23, 22);
    SpeedButtonBrush->setIcon(QIcon(QStringLiteral(":/icons/ImageAlignCentre.png")));
    SpeedButtonBrush->setToolTip(QStringLiteral("设置对齐的中心和角度"));
    SpeedButtonBrush->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButtonBrush, &QToolButton::clicked, this, CommandRoad(this, &TFormAlign::ResetGuide));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
    statusLabel = new QLabel(StatusBar);
    StatusBar->addWidget(statusLabel, 1);
    // The snap and guide modes are options of the drawing tools.
    DocumentNotifier& notices = main_.services.notices;
    connect(&notices, &DocumentNotifier::toolOptionsChanged, this, &TFormAlign::ApplySnapMode);
    connect(&notices, &DocumentNotifier::activeDocumentChanged, this, &TFormAlign::ApplySnapMode);
}

void TFormAlign::FormCreate(const CConfigFile& config)
{
    // Keys go to the page as shortcuts, never into a composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    if (!LoadPlacement(config))
        ResetPosition();
    // This call sets the button and status text, but its DrawModeButtons returns early because the
    // bitmaps have no size yet. That is why the cells are drawn explicitly once CaptureIcons has
    // run.
    ApplySnapMode();
    CaptureIcons();
    DrawModeButtons();
}

void TFormAlign::CaptureIcons()
{
    for (size_t i = 0; i < brushIcons.size(); ++i)
        brushIcons[i] = LoadIconPicture(kBrushIconNames[i]);
    for (size_t i = 0; i < shapeIcons.size(); ++i)
        shapeIcons[i] = LoadIconPicture(kShapeIconNames[i]);
    // The curve ruler's handles, in the order of its bar's buttons.
    const char* const handles[4] = { "ImageCurveClose", "ImageCurveUpdown", "ImageCurveMirror", "ImageCurveRotate" };
    for (size_t i = 0; i < align.icons.size(); ++i)
        align.icons[i] = LoadIconPicture(handles[i]);
    // The bitmaps get their size only after every icon is loaded: a non-zero brushBuffer width is
    // what DrawModeButtons takes as leave to draw.
    brushOffBuffer.Resize(kCell, kCell);
    brushBuffer.Resize(6 * kCell, kCell);
    shapeOffBuffer.Resize(kCell, kCell);
    shapeBuffer.Resize(3 * kCell, kCell);
}

void TFormAlign::ResetPosition()
{
    if (const QWidget* navi = main.FindForm("FormNavi")) {
        // y() + height() is the first row below the navigator's frame, whereas QRect::bottom()
        // would give the row before it. Without a navigator the panel is shown where it already
        // is.
        const QRect frame = navi->frameGeometry();
        MoveFrame(QPoint(frame.x(), frame.y() + frame.height()));
    }
    ShowAndRemember();
}

void TFormAlign::ApplySnapMode()
{
    // The result, inForce, only decides whether the restart button can be pressed: it needs a mode
    // with a guide, an open page with an engine, and no placing in progress.
    const int8_t mode = align.GetSnapMode();
    bool inForce = HasGuideToPlace(mode);
    if (!inForce)
        align.placing = false;
    // While the guide is still being placed there is nothing to restart, so the button stays off,
    // but the page is laid out again all the same.
    if (TMDIChild* window = ActiveDocumentWindow(main); window && window->engine) {
        if (align.placing)
            inForce = false;
        // The page draws the guides as it lays itself out.
        window->FormResize();
    } else {
        inForce = false;
    }
    // A curve ruler needs two points before strokes can follow it.
    if (mode == kSnapCurve && align.curvePoints.size() < 2) {
        // This overrides the handlers, which clear placing just before they call here: choosing
        // the curve mode with fewer than two points goes straight back to placing.
        align.placing = true;
        inForce = false;
    }
    SpeedButtonBrush->setEnabled(inForce);
    const std::string text = GetMessageText(kMsgBrush) + ": " + ModeText(mode, 7, kMsgFirstSnapMode) + " / "
        + GetMessageText(kMsgShape) + ": " + ModeText(align.GetGuide(), 4, kMsgFirstGuide);
    statusLabel->setText(QString::fromStdString(text));
    DrawModeButtons();
}

void TFormAlign::DrawModeButtons()
{
    if (brushBuffer.width == 0)
        return; // before the icons are captured
    const int snap = align.GetSnapMode();
    const int guide = align.GetGuide();
    ComposeRow(brushOffBuffer, brushIcons.data(), 0, 1, snap);
    ComposeRow(brushBuffer, brushIcons.data(), 1, 6, snap);
    ComposeRow(shapeOffBuffer, shapeIcons.data(), 0, 1, guide);
    ComposeRow(shapeBuffer, shapeIcons.data(), 1, 3, guide);
    Show(PaintBoxBrushOff, brushOffBuffer);
    Show(PaintBoxBrush, brushBuffer);
    Show(PaintBoxShapeOff, shapeOffBuffer);
    Show(PaintBoxShape, shapeBuffer);
}

void TFormAlign::ResetGuide()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    switch (align.GetSnapMode()) {
    case kSnapParallel: {
        // The view's centre can fall between document pixels; truncation passes whole coordinates,
        // so 120.8 becomes 120.
        const DPoint centre = window->view.GetCenterDocPoint();
        align.RestartParallel(static_cast<int32_t>(std::trunc(centre.x)), static_cast<int32_t>(std::trunc(centre.y)));
        window->RedrawDocument();
        ApplySnapMode();
        break;
    }
    case kSnap3D:
    case kSnapRadial:
    case kSnapCircles:
    case kSnapCurve:
        // After the restart the curve's point list is emptied by swapping with a temporary, which
        // takes the old storage with it. ApplySnapMode must follow, since for the curve mode it
        // sees the empty list and turns placing on.
        align.RestartPointGuide();
        // A long ruler's points are not kept for the next one.
        PointList().swap(align.curvePoints);
        ApplySnapMode();
        break;
    default:
        break;
    }
    // Reached in every mode once a page is found, even when there was no guide to restart, so the
    // keys go back to the main window after the button press.
    main.activateWindow();
}

void TFormAlign::PaintBoxBrushOffMouseDown()
{
    align.SetSnapMode(kSnapNone);
    // Placing is cleared before ApplySnapMode, which reads it; left set, it would keep the button
    // disabled for the next guide.
    align.placing = false;
    ApplySnapMode();
}

void TFormAlign::PaintBoxBrushMouseDown(int32_t x)
{
    // Cells are 18 pixels wide and start at mode 1, as mode 0 has its own box: x = 40 gives cell 2
    // and mode 3. An x of 108 or more changes no mode but still ends the placing.
    const int32_t cell = x / kCell;
    if (cell >= 0 && cell < 6)
        align.SetSnapMode(static_cast<int8_t>(cell + 1));
    align.placing = false;
    ApplySnapMode();
}

void TFormAlign::PaintBoxShapeOffMouseDown()
{
    align.SetGuide(kGuideNone);
    align.placing = false;
    ApplySnapMode();
}

void TFormAlign::PaintBoxShapeMouseDown(int32_t x)
{
    // The same mapping for three cells: x = 20 gives cell 1 and guide 2. The snap mode is left
    // alone, though the placing flag it shares with the guide is cleared.
    const int32_t cell = x / kCell;
    if (cell >= 0 && cell < 3)
        align.SetGuide(static_cast<int8_t>(cell + 1));
    align.placing = false;
    ApplySnapMode();
}

QString TFormAlign::StatusText() const
{
    return statusLabel->text();
}

bool TFormAlign::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return TFloatingPanel::eventFilter(watched, event);
    // The cast holds because the type was checked above. The button is not examined, so a press of
    // any mouse button picks a cell.
    const int32_t x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
    if (watched == PaintBoxBrushOff)
        PaintBoxBrushOffMouseDown();
    else if (watched == PaintBoxBrush)
        PaintBoxBrushMouseDown(x);
    else if (watched == PaintBoxShapeOff)
        PaintBoxShapeOffMouseDown();
    else if (watched == PaintBoxShape)
        PaintBoxShapeMouseDown(x);
    else
        return TFloatingPanel::eventFilter(watched, event);
    return true;
}

void TFormAlign::showEvent(QShowEvent* event)
{
    TFloatingPanel::showEvent(event);
    DrawModeButtons();
}

void TFormAlign::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps a Qt window open, so a close request from the system or
    // keyboard cannot dismiss the panel either.
    event->ignore();
}

void TFormAlign::keyPressEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, true);
}

void TFormAlign::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, false);
}

} // namespace kiln
