// The document window's construction, wiring, page and closing.
#include "app/document/TMDIChild.h"
#include "app/shell/CommandRoad.h"

#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/StatusPanels.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/shell/WindowCalls.h"
#include "engine/CMangaEngine.h"
#include "platform/Monitors.h"
#include "platform/ProgressWindow.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "view/qt/QtViewScrollBar.h"
#include "view/qt/QtViewWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace kiln {

namespace {

constexpr int kMsgSaveBeforeClose = 84;
constexpr int kStatusWidths[5] = { 80, 110, 110, 60, 50 };
constexpr int kCascadeStep = 25;
// The largest side of a new window when no monitor is known.
constexpr int32_t kUnknownDesktopSide = 4096;

// The stored start size is the user's file: a side beyond the desktop would
// only make view buffers no screen can show, so the window keeps to it.
int32_t BoundedSide(int32_t side, int32_t desktopSide)
{
    return std::clamp(side, 1, desktopSide > 0 ? desktopSide : kUnknownDesktopSide);
}

// The width and height that the monitors span together.
void DesktopExtent(int32_t& width, int32_t& height)
{
    const std::vector<TMonitorRect> monitors = EnumerateMonitors();
    if (monitors.empty()) {
        width = height = 0;
        return;
    }
    int32_t left = monitors[0].left, top = monitors[0].top, right = monitors[0].right, bottom = monitors[0].bottom;
    for (const TMonitorRect& m : monitors) {
        left = std::min(left, m.left);
        top = std::min(top, m.top);
        right = std::max(right, m.right);
        bottom = std::max(bottom, m.bottom);
    }
    width = right - left;
    height = bottom - top;
}

// The main window's tablet and settings folder, when there is one.
TDocumentContext::TOptions ContextOptions(const TMainForm* main)
{
    TDocumentContext::TOptions options;
    if (main) {
        options.tablet = main->tablet.get();
        options.settingsFolder = main->settingsFolder;
    }
    return options;
}

} // namespace

TMDIChild::TMDIChild(TAppServices& services, TMainForm* mainForm, QWidget* parent)
    : QMdiSubWindow(parent)
    , context(services, ContextOptions(mainForm))
    , notices(services.notices)
    , main(mainForm)
    , requests(services.requests)
{
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    // The window counts among the main window's children before it places
    // itself.
    if (main && main->MDIArea)
        main->MDIArea->addSubWindow(this);
    FormCreate();
}

TMDIChild::~TMDIChild()
{
    // The canvas outlives this part of the window by a little; it must not
    // hand its last events to a half-destroyed filter.
    Canvas->removeEventFilter(this);
    FormDestroy();
}

void TMDIChild::CreateControls()
{
    Form = new QWidget;
    Form->setObjectName("Form");
    auto* grid = new QGridLayout(Form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    Canvas = new CBitmapWindow;
    Canvas->setObjectName("Canvas");
    Canvas->setMouseTracking(true);
    Canvas->setFocusPolicy(Qt::StrongFocus);
    Canvas->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Canvas->installEventFilter(this);

    ScrollBarX = new QScrollBar(Qt::Horizontal);
    ScrollBarX->setObjectName("ScrollBarX");
    ScrollBarX->setFixedHeight(18);
    ScrollBarY = new QScrollBar(Qt::Vertical);
    ScrollBarY->setObjectName("ScrollBarY");
    ScrollBarY->setFixedWidth(19);
    for (QScrollBar* bar : { ScrollBarX, ScrollBarY }) {
        bar->setEnabled(false);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setPageStep(0);
    }
    // Only the user's scrolling moves the view: the bars also move when the
    // view sets them. The value has not reached the bar when the action is
    // reported, so the view reads it once it has.
    connect(ScrollBarX, &QAbstractSlider::actionTriggered, this,
        [this] { QMetaObject::invokeMethod(this, &TMDIChild::ScrollBarXScroll, Qt::QueuedConnection); });
    connect(ScrollBarY, &QAbstractSlider::actionTriggered, this,
        [this] { QMetaObject::invokeMethod(this, &TMDIChild::ScrollBarYScroll, Qt::QueuedConnection); });

    PanelTransform = new QWidget;
    PanelTransform->setObjectName("PanelTransform");
    PanelTransform->setFixedHeight(36);
    auto* row = new QHBoxLayout(PanelTransform);
    LabelTransform = new QLabel(QStringLiteral("旋转/缩放/移动选区"));
    SpeedButtonLeft = new QToolButton;
    SpeedButtonLeft->setObjectName("SpeedButtonLeft");
    SpeedButtonRight = new QToolButton;
    SpeedButtonRight->setObjectName("SpeedButtonRight");
    CheckBoxFilter = new QCheckBox(QStringLiteral("滤镜"));
    CheckBoxFilter->setObjectName("CheckBoxFilter");
    CheckBoxFilter->setChecked(true);
    BitBtnOk = new QPushButton(QStringLiteral("应用"));
    BitBtnOk->setObjectName("BitBtnOk");
    BitBtnCancel = new QPushButton(tr("Cancel"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    row->addWidget(LabelTransform);
    row->addWidget(SpeedButtonLeft);
    row->addWidget(SpeedButtonRight);
    row->addWidget(CheckBoxFilter);
    row->addStretch(1);
    row->addWidget(BitBtnOk);
    row->addWidget(BitBtnCancel);
    PanelTransform->hide();
    SpeedButtonLeft->setArrowType(Qt::LeftArrow);
    SpeedButtonRight->setArrowType(Qt::RightArrow);
    connect(SpeedButtonLeft, &QToolButton::clicked, this, CommandRoad([this] { RotateTransformStep(false); }));
    connect(SpeedButtonRight, &QToolButton::clicked, this, CommandRoad([this] { RotateTransformStep(true); }));
    connect(BitBtnOk, &QPushButton::clicked, this, CommandRoad(this, &TMDIChild::ApplyTransform));
    connect(BitBtnCancel, &QPushButton::clicked, this, CommandRoad(this, &TMDIChild::CancelTransform));

    StatusBar = new QStatusBar;
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    AddStatusPanels(StatusBar, kStatusWidths, statusPanels);

    grid->addWidget(Canvas, 0, 0);
    grid->addWidget(ScrollBarY, 0, 1);
    grid->addWidget(ScrollBarX, 1, 0);
    grid->addWidget(PanelTransform, 2, 0, 1, 2);
    grid->addWidget(StatusBar, 3, 0, 1, 2);
    // The canvas takes whatever the bars and panels leave.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    setWidget(Form);

    PopupMenu = new QMenu(this);
    PopUndoItem = PopupMenu->addAction(QStringLiteral("还原(&Z)"));
    PopRedoItem = PopupMenu->addAction(QStringLiteral("重做(&Y)"));
    PopupMenu->addSeparator();
    PopScriptItem = PopupMenu->addAction(QStringLiteral("在此运行脚本(&S)..."));
    CreateContextMenus();
}

void TMDIChild::FormCreate()
{
    // Keys are commands here, never text.
    Canvas->setAttribute(Qt::WA_InputMethodEnabled, false);
    hook.Hook(this, CheckBoxFilter, CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp);
    pointerInside = false;
    viewWindow = std::make_unique<QtViewWindow>(*Canvas);
    AttachEngine(context.NewEngine());
    barX = std::make_unique<QtViewScrollBar>(ScrollBarX);
    barY = std::make_unique<QtViewScrollBar>(ScrollBarY);
    view.SetScrollBars(barX.get(), barY.get());
    input.window = viewWindow.get();
    if (main) {
        const int n = main->MDIArea ? static_cast<int>(main->MDIArea->subWindowList().size()) : 1;
        const int shift = kCascadeStep * (std::max(n, 1) - 1);
        move(main->settings.child.left + shift, main->settings.child.top + shift);
        int32_t desktopWidth = 0, desktopHeight = 0;
        DesktopExtent(desktopWidth, desktopHeight);
        resize(BoundedSide(main->settings.child.width, desktopWidth),
            BoundedSide(main->settings.child.height, desktopHeight));
    }
    FormResize();
}

void TMDIChild::AttachEngine(std::unique_ptr<CMangaEngine> doc)
{
    context.AttachEngine(std::move(doc));
}

bool TMDIChild::IsBusyOrPreviewing() const
{
    return (engine && engine->busy) || view.filterPreview;
}

bool TMDIChild::FormCloseQuery()
{
    // A window outside a main window's area (or a main window that has no
    // current child) closes as it is.
    if (main && main->MDIArea && !main->MDIArea->currentSubWindow())
        return true;
    if (IsTransformOpen())
        CancelTransform();
    const ProgressWindow* progress = GetProgressWindow();
    if (IsBusyOrPreviewing() || (progress && progress->IsProgressVisible()))
        return false;
    // Changed means away from the last save's place in the history, not a
    // net step count: after save, undo and a new edit the count is back at
    // 0 while the page differs from its file.
    if (!engine || undo.IsClean())
        return true;
    const std::string path = engine->GetFilePath();
    switch (
        AppMessageBox(this, GetMessageText(kMsgSaveBeforeClose) + "\n\n" + path, kIconQuestion, kButtonsYesNoCancel)) {
    case kResultNo:
        return true;
    case kResultYes: {
        WindowCalls& calls = *context.services.windowCalls;
        if (path == "Untitled")
            return calls.SaveDocumentAsInOwnFolder(*this);
        return calls.SaveDocumentInPlace(*this, path, !IsOpenWorkPage());
    }
    default:
        return false;
    }
}

void TMDIChild::FormClose()
{
    if (main && engine && main->settings.sideFiles.fileLock)
        context.services.windowCalls->UnlockDocument(*this, engine->GetFilePath());
}

void TMDIChild::FormDestroy()
{
    input.window = nullptr;
    context.AttachEngine(nullptr);
}

void TMDIChild::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    QMdiSubWindow::closeEvent(event);
}

bool TMDIChild::IsOpenWorkPage() const
{
    if (!engine || engine->GetFilePath() == "Untitled" || !main)
        return false;
    const auto* layers = qobject_cast<const TFormLayer*>(main->FindForm("FormLayer"));
    return layers && layers->IsOpenWorkPage(engine->GetFilePath());
}

bool TMDIChild::CanUndoNow() const
{
    return undo.CanUndo() && !input.buttonHeld && input.clickPoints.empty();
}

bool TMDIChild::CanRedoNow() const
{
    return undo.CanRedo() && !input.buttonHeld && input.clickPoints.empty();
}

void TMDIChild::Refresh(const TChange& change)
{
    if (main)
        Announce(*main, change, this);
}

} // namespace kiln
