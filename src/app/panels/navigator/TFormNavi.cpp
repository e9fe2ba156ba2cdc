/*
 * Shows a small picture of the active page with buttons for zoom, rotation, flip, undo and redo,
 * and lets the pointer steer the page's view from that picture. Document notices either rebuild
 * the picture through FormResize or just repaint it and refresh the buttons. Mouse events on
 * PaintBox pass through eventFilter to the CMangaNaviView, which acts on the active window's
 * input, while keys and the wheel are forwarded to the main window. The active window is looked up
 * again for each action, so no page pointer is kept between events. The status bar shows the next
 * undo and redo steps, or the frame time during a drag.
 */
#include "app/panels/navigator/TFormNavi.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/PanelInput.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "input/CMangaEvent.h"
#include "lists/CMangaNaviView.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"
#include "util/TextConversion.h"
#include "view/CMangaViewBCB.h"
#include "view/qt/QtViewWindow.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <numeric>

namespace kiln {

namespace {

// Size used when no saved placement is loaded and whenever the position is reset.
constexpr int kDefaultWidth = 230;
constexpr int kDefaultHeight = 200;
// The gap between the navigator's first place and the main window's right
// edge.
constexpr int kRightGap = 2;
constexpr int kStatusHeight = 19;

// "<< " or ">> " before the step's caption; empty without a step or caption.
// A stroke's caption holds its layer's name, which may be of any length.
QString StepText(const char* arrows, const TUndoData* step)
{
    // PeekUndo and PeekRedo results come here unchecked, so a null step is handled here. A step
    // captioned "Layer Property" gives "<< Layer Property" on the undo side.
    if (!step || step->caption.empty())
        return QString();
    return QString::fromLatin1(arrows) + QString::fromStdString(BoundedText(step->caption));
}

} // namespace

// Builds the child widgets first and connects the notices last, since the slots use the tool bar,
// the status labels and the view.
TFormNavi::TFormNavi(TMainForm& main_)
    : TFloatingPanel(&main_, "NaviWindow")
    , main(main_)
    , requests(main_.services.requests)
    , view(std::make_unique<CMangaNaviView>(main_.services.viewImages))
{
    setObjectName(QStringLiteral("FormNavi"));
    setWindowTitle(QStringLiteral("导航器"));
    setCursor(Qt::PointingHandCursor);
    // Created before the tool bar, so the bar stacks above it. The two overlap: FormResize starts
    // both at the top edge.
    PaintBox = new CBitmapWindow(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->installEventFilter(this);
    // Holds a reference to PaintBox. As a member it is destroyed before the base class deletes the
    // child widgets, so the reference does not outlive its target.
    viewWindow = std::make_unique<QtViewWindow>(*PaintBox);
    CreateToolBar();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusHeight);
    for (size_t i = 0; i < statusPanels.size(); ++i) {
        statusPanels[i] = new QLabel(StatusBar);
        // The index serves as the stretch factor: label 0 gets 0 and keeps the fixed width set in
        // FormResize, label 1 gets 1 and takes the remaining room.
        StatusBar->addWidget(statusPanels[i], int(i));
    }
    // The navigator shows the page's picture with the part the window shows
    // outlined: the picture is made anew when what the page shows changed,
    // the outline drawn again when the view moved.
    DocumentNotifier& notices = main_.services.notices;
    const auto relayout = OnActivePage(main_, [this] { FormResize(); });
    connect(&notices, &DocumentNotifier::layersChanged, this, relayout);
    connect(&notices, &DocumentNotifier::layerPixelsChanged, this, relayout);
    connect(&notices, &DocumentNotifier::canvasSizeChanged, this, relayout);
    connect(&notices, &DocumentNotifier::viewChanged, this, OnActivePage(main_, [this] {
        DrawView();
        UpdateButtons();
    }));
    connect(&notices, &DocumentNotifier::historyChanged, this, OnActivePage(main_, [this] { UpdateButtons(); }));
    // This one also has to work when no page is left: the tool bar is then hidden, the labels are
    // emptied and the view is given a null page.
    connect(&notices, &DocumentNotifier::activeDocumentChanged, this, [this] {
        UpdateToolBar();
        FormResize();
    });
    connect(&requests, &PanelRequests::showFrameTime, this, &TFormNavi::ShowFrameTime);
    connect(&requests, &PanelRequests::clearFrameTime, this, &TFormNavi::ClearStatus);
    connect(&requests, &PanelRequests::rebuildThumbnail, this, &TFormNavi::RebuildThumbnail);
}

// Defined here because the unique_ptr members need the complete types of the view and its window
// to delete them.
TFormNavi::~TFormNavi() = default;

QToolButton* TFormNavi::AddButton(const char* name, const char* icon, const char* hint, void (TFormNavi::*press)())
{
    auto* button = new QToolButton(ToolBar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(icon))));
    button->setToolTip(QString::fromUtf8(hint));
    // A click must not take the keyboard focus, or keys would stop reaching the panel's own key
    // handlers.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kToolBarHeight, kToolBarHeight);
    // The buttons act as the button goes down, not when it comes up.
    connect(button, &QToolButton::pressed, this, press);
    ToolBar->addWidget(button);
    return button;
}

void TFormNavi::CreateToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(kToolBarHeight);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setContentsMargins(0, 0, 0, 0);
    ToolBar->layout()->setSpacing(0);
    ToolButtonZoomIn
        = AddButton("ToolButtonZoomIn", "ImageNaviZoomIn", "放大视图", &TFormNavi::ToolButtonZoomInMouseDown);
    ToolButtonZoomOut
        = AddButton("ToolButtonZoomOut", "ImageNaviZoomOut", "缩小视图", &TFormNavi::ToolButtonZoomOutMouseDown);
    ToolButtonZoomDefault = AddButton(
        "ToolButtonZoomDefault", "ImageNaviZoom100", "100% 显示", &TFormNavi::ToolButtonZoomDefaultMouseDown);
    ToolBar->addSeparator();
    ToolButtonLeft = AddButton("ToolButtonLeft", "ImageNaviRotLeft", "向左旋转", &TFormNavi::ToolButtonLeftMouseDown);
    ToolButtonRight
        = AddButton("ToolButtonRight", "ImageNaviRotRight", "向右旋转", &TFormNavi::ToolButtonRightMouseDown);
    ToolButtonFlip = AddButton("ToolButtonFlip", "ImageNaviFlip", "水平翻转", &TFormNavi::ToolButtonFlipMouseDown);
    ToolButtonDefault
        = AddButton("ToolButtonDefault", "ImageNaviReset", "复位旋转/翻转", &TFormNavi::ToolButtonDefaultMouseDown);
    ToolBar->addSeparator();
    ToolButtonUndo = AddButton("ToolButtonUndo", "ImageNaviUndo", "还原", &TFormNavi::ToolButtonUndoMouseDown);
    ToolButtonRedo = AddButton("ToolButtonRedo", "ImageNaviRedo", "重做", &TFormNavi::ToolButtonRedoMouseDown);
    // Stays hidden until UpdateToolBar finds an active page.
    ToolBar->hide();
}

// Sets up what depends on the configuration, with the top margin set before the first layout in
// FormResize.
void TFormNavi::FormCreate(const CConfigFile& config)
{
    frameTimes.fill(0);
    framePosition = 0;
    // Keys go to the page as shortcuts, never into a composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Keeps the picture clear of the tool bar, which covers the top of PaintBox.
    view->SetTopMargin(kToolBarHeight);
    if (LoadPlacement(config)) {
        // The current size goes in as the starting value for both reads.
        int32_t w = width();
        int32_t h = height();
        config.GetInt(section, "Width", w);
        config.GetInt(section, "Height", h);
        resize(w, h);
    } else {
        ResetPosition();
    }
    // Called outright because Qt holds back the resize event of a hidden widget until it is shown.
    FormResize();
}

void TFormNavi::ResetPosition()
{
    resize(kDefaultWidth, kDefaultHeight);
    // With the main window at x 100 and 1200 wide, the panel goes to 100 + 1200 - 230 - 2 = 1068.
    // The height is held below the menu.
    MoveFrame(QPoint(main.x() + main.width() - kDefaultWidth - kRightGap, main.ClampBelowMenu(main.y())));
    ShowAndRemember();
}

// Adds the size to what the base class saves, under the same keys that FormCreate reads.
void TFormNavi::SaveSettings(CConfigFile& config) const
{
    TFloatingPanel::SaveSettings(config);
    config.SetInt(section, "Width", width());
    config.SetInt(section, "Height", height());
}

bool TFormNavi::IsHighQuality() const
{
    return main.settings.naviHQ;
}

// A window without an engine counts as no window, so callers use the engine without testing it
// again.
TMDIChild* TFormNavi::ActiveWindow() const
{
    TMDIChild* window = ActiveDocumentWindow(main);
    return window && window->engine ? window : nullptr;
}

// DrawView skips a hidden panel, so what changed in the meantime is painted here.
void TFormNavi::showEvent(QShowEvent* event)
{
    TFloatingPanel::showEvent(event);
    DrawView();
}

void TFormNavi::resizeEvent(QResizeEvent* event)
{
    TFloatingPanel::resizeEvent(event);
    FormResize();
}

// Lays out the children, has the view fit its picture to the new size, then paints. It also serves
// as the general refresh when the page's content changes, even if the panel's size did not.
void TFormNavi::FormResize()
{
    const int w = width();
    const int h = height() - kStatusHeight;
    PaintBox->setGeometry(0, 0, w, std::max(h, 0));
    ToolBar->setGeometry(0, 0, w, kToolBarHeight);
    StatusBar->setGeometry(0, h, w, kStatusHeight);
    TMDIChild* window = ActiveWindow();
    view->Resize(window ? &window->view : nullptr, w, h, IsHighQuality());
    DrawView();
    UpdateButtons();
    // Half the width goes to the undo step: 115 pixels in a panel 230 wide.
    statusPanels[0]->setFixedWidth(w / 2);
}

void TFormNavi::DrawView()
{
    if (!isVisible())
        return;
    TMDIChild* window = ActiveWindow();
    view->Paint(viewWindow.get(), window ? &window->view : nullptr);
}

// Renders the page's reduced image and the thumbnail made from it, but just when something is
// marked dirty. If the document or the engine is busy it leaves dirtyRect alone, so a later
// request still finds the work to do.
void TFormNavi::RebuildThumbnail()
{
    TMDIChild* window = ActiveWindow();
    if (!window)
        return;
    CMangaEngine& document = *window->engine;
    if (document.busy || IsEngineBusy(document.system) || document.dirtyRect.IsNull())
        return;
    // A vector layer is drawn from its caches, so those of the active layer are brought up to date
    // before the page is rendered.
    if (CMangaLayer* layer = document.GetActiveLayer(); layer && layer->IsVector()) {
        const WaitCursorScope wait;
        layer->RenderVectorCache();
        layer->UpdateAllCaches();
    }
    // The order matters: the thumbnail is stretched from the reduced image rendered here, and the
    // dirty mark is cleared once both are done.
    window->view.RenderDocument(document.reducedImage, document.reducedScale);
    document.previewImage.StretchThumbnail(document.reducedImage, IsHighQuality());
    document.dirtyRect.Clear();
    DrawView();
}

void TFormNavi::UpdateToolBar()
{
    ToolBar->setVisible(ActiveWindow() != nullptr);
    UpdateButtons();
}

// Matches the buttons and step labels to the active page. Without a page it clears the labels and
// leaves the buttons as they are, since UpdateToolBar hides the whole bar in that case.
void TFormNavi::UpdateButtons()
{
    TMDIChild* window = ActiveWindow();
    if (!window) {
        statusPanels[0]->clear();
        statusPanels[1]->clear();
        return;
    }
    const CMangaViewInfo& info = window->view.Info();
    // Greyed at exactly 100%, where pressing it would change nothing.
    ToolButtonZoomDefault->setEnabled(info.Zoom() != 1.0);
    ToolButtonDefault->setEnabled(info.IsTransformed() || info.IsMirrored());
    ToolButtonUndo->setEnabled(window->CanUndoNow());
    ToolButtonRedo->setEnabled(window->CanRedoNow());
    statusPanels[0]->setText(StepText("<< ", window->undo.PeekUndo()));
    statusPanels[1]->setText(StepText(">> ", window->undo.PeekRedo()));
}

// Keeps the latest times in a ring and shows their average. Eight frames of 20 ms add up to 160,
// which gives 20 ms and 1000 / 20 = 50 fps.
void TFormNavi::ShowFrameTime(uint32_t ms)
{
    if (!ActiveWindow())
        return;
    framePosition = (framePosition + 1) % int32_t(frameTimes.size());
    frameTimes[size_t(framePosition)] = static_cast<int32_t>(ms);
    // In 64 bits: eight slow frames may pass the int32 range together.
    const int64_t average
        = std::accumulate(frameTimes.begin(), frameTimes.end(), int64_t(0)) / int64_t(frameTimes.size());
    // Guards the division below. Whole-number division makes the average 0 when the sum is less
    // than the number of slots.
    if (average == 0)
        return;
    // A temporary message covers the undo and redo labels until ClearStatus removes it.
    StatusBar->showMessage(QStringLiteral("%1 [ms] / %2 [fps] ").arg(average).arg(1000 / average));
}

void TFormNavi::ClearStatus()
{
    StatusBar->clearMessage();
}

// An index out of range gives an empty string.
QString TFormNavi::StatusPanelText(int panel) const
{
    return panel >= 0 && panel < int(statusPanels.size()) ? statusPanels[size_t(panel)]->text() : QString();
}

QString TFormNavi::SimpleText() const
{
    return StatusBar->currentMessage();
}

// Returning true keeps the handled mouse events from PaintBox itself; its other events pass on to
// it untouched.
bool TFormNavi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != PaintBox)
        return TFloatingPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        FormMouseDown(mouse->button(), mouse->position().toPoint().x(), mouse->position().toPoint().y());
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        FormMouseMove(mouse->buttons(), mouse->position().toPoint().x(), mouse->position().toPoint().y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        FormMouseUp();
        return true;
    // Qt sends this in place of the second press, so FormMouseDown does not run for it, but the
    // release that follows still reaches FormMouseUp.
    case QEvent::MouseButtonDblClick:
        FormDblClick();
        return true;
    default:
        return false;
    }
}

// The button fixes the drag mode for the moves and the release that follow: right is 1, middle is
// 2, any other is 0. The view is told of the press even without a page, with a null input.
void TFormNavi::FormMouseDown(Qt::MouseButton button, int32_t x, int32_t y)
{
    dragMode = button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : 0;
    TMDIChild* window = ActiveWindow();
    view->MouseDown(viewWindow.get(), window ? &window->input : nullptr, x, y, dragMode);
}

void TFormNavi::FormMouseMove(Qt::MouseButtons held, int32_t x, int32_t y)
{
    TMDIChild* window = ActiveWindow();
    const uint32_t start = GetTickMs();
    // The time taken by this call is what ShowFrameTime reports for a left drag, so nothing else
    // belongs between the two clock readings.
    view->MouseMove(viewWindow.get(), window ? &window->input : nullptr, x, y, dragMode);
    if (!window)
        return;
    if (held & Qt::LeftButton)
        ShowFrameTime(GetTickMs() - start);
    if (held & Qt::RightButton)
        window->UpdateStatusBar();
}

// Ends the drag in the view first, then announces the view change, drops the frame time so the
// step labels show again, and refreshes the buttons for the new zoom.
void TFormNavi::FormMouseUp()
{
    TMDIChild* window = ActiveWindow();
    view->MouseUp(window ? &window->input : nullptr);
    const WaitCursorScope wait;
    // A zoom changes how big the brush looks on the page.
    if (dragMode == 1 && window)
        Announce(main, ChangeOf(&TChange::view), window);
    ClearStatus();
    UpdateButtons();
}

// Does the same as the reset button.
void TFormNavi::FormDblClick()
{
    main.ChangeViewOrientation(2);
}

void TFormNavi::ToolButtonZoomInMouseDown()
{
    if (TMDIChild* window = ActiveWindow())
        window->ZoomInStep();
    UpdateButtons();
}

void TFormNavi::ToolButtonZoomOutMouseDown()
{
    if (TMDIChild* window = ActiveWindow())
        window->ZoomOutStep();
    UpdateButtons();
}

void TFormNavi::ToolButtonZoomDefaultMouseDown()
{
    if (TMDIChild* window = ActiveWindow())
        window->ZoomTo(1.0);
    UpdateButtons();
}

// Turns the view by 90 degrees, with 0 for left and 1 for right. The page's own pixels are not
// edited, and the returned change is announced so that other views follow.
void TFormNavi::RotateView(uint8_t direction)
{
    if (TMDIChild* window = ActiveWindow())
        Announce(main, window->input.RotateViewStep(direction, 90), window);
    UpdateButtons();
}

void TFormNavi::ToolButtonLeftMouseDown()
{
    RotateView(0);
}

void TFormNavi::ToolButtonRightMouseDown()
{
    RotateView(1);
}

void TFormNavi::ToolButtonFlipMouseDown()
{
    main.ChangeViewOrientation(0);
}

void TFormNavi::ToolButtonDefaultMouseDown()
{
    main.ChangeViewOrientation(2);
}

// The argument selects the direction: 0 undoes, and 1 in the handler below redoes.
void TFormNavi::ToolButtonUndoMouseDown()
{
    main.EditUndoRedo(0);
}

void TFormNavi::ToolButtonRedoMouseDown()
{
    main.EditUndoRedo(1);
}

// Keys pressed while the navigator has the focus go to the main window, with true marking a press
// and false a release.
void TFormNavi::keyPressEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, true);
}

void TFormNavi::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, false);
}

void TFormNavi::wheelEvent(QWheelEvent* event)
{
    ForwardPanelWheel(main, event);
}

} // namespace kiln
