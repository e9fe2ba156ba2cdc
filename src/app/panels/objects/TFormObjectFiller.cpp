/*
 * Shows the fill layers of the current vector object in a small floating window and turns clicks
 * there into document commands. The current object is looked up anew for each paint, pointer event
 * and command, so nothing here holds on to one between events. The list object does the layout,
 * painting and hit testing; this window feeds it the view, the filler and the pointer position.
 * Deleting, moving and editing a fill go through commands on the document, not through direct
 * writes to the filler. The list exists only after FormCreate, and handlers that may run earlier
 * check for it.
 */
#include "app/panels/objects/TFormObjectFiller.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/NamedWidget.h"
#include "app/shell/PanelEditShow.h"
#include "app/shell/PanelInput.h"
#include "commands/objects/FillLayerEdits.h"
#include "dialogs/TFormFillerProperty.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "image/CFiller.h"
#include "lists/CMangaViewFiller.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"
#include "view/qt/QtViewScrollBar.h"
#include "view/qt/QtViewWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

namespace kiln {

namespace {

const char* const kSection = "ObjectFillerWindow";
// PlaceControls and FormResize both subtract these two, so the widgets' real size and the size the
// list lays out for change together.
constexpr int kScrollBarWidth = 17;
constexpr int kStatusHeight = 19;

} // namespace

TFormObjectFiller::TFormObjectFiller(TMainForm& main)
    : TFloatingPanel(&main, kSection)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormObjectFiller"));
    setWindowTitle(QString::fromUtf8("填充物体设置"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);

    MainMenu = Named(new QMenuBar(this), "MainMenu");
    FillItem = Named(MainMenu->addMenu(QString::fromUtf8("填充(&F)")), "FillItem");
    FillDeleteItem = Named(FillItem->addAction(QString::fromUtf8("删除(&D)")), "FillDeleteItem");
    connect(FillItem, &QMenu::aboutToShow, this, &TFormObjectFiller::FillItemClick);
    connect(FillDeleteItem, &QAction::triggered, this, CommandRoad(this, &TFormObjectFiller::FillDeleteItemClick));

    m_client = Named(new CBitmapWindow(this), "ClientArea");
    // Without tracking, Qt reports moves only while a button is held, and the list would not learn
    // where a hovering pointer is.
    m_client->setMouseTracking(true);
    // The mouse events of the client area arrive in this window's eventFilter, in the client
    // area's own coordinates.
    m_client->installEventFilter(this);
    m_window = std::make_unique<QtViewWindow>(*m_client);

    ScrollBarY = Named(new QScrollBar(Qt::Vertical, this), "ScrollBarY");
    ScrollBarY->setFocusPolicy(Qt::NoFocus);
    m_bar = std::make_unique<QtViewScrollBar>(ScrollBarY);
    m_bar->SetPage(0);
    m_bar->SetEnabled(false);
    // The signal can come before the list is made; Redraw checks for that.
    connect(ScrollBarY, &QScrollBar::valueChanged, this, &TFormObjectFiller::Redraw);

    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusHeight);

    TimerVisible = Named(new QTimer(this), "TimerVisible");
    TimerVisible->setInterval(kVisibleMs);
    connect(TimerVisible, &QTimer::timeout, this, &TFormObjectFiller::TimerVisibleTimer);

    resize(kClientWidth, MenuHeight() + kClientHeight);
    // A resize before the first show delivers its resize event only when the window appears, so
    // the children are placed by hand here.
    PlaceControls();

    // The fills of the current object of the active layer.
    connect(&main.services.notices, &DocumentNotifier::layerObjectsChanged, this,
        OnActivePage(main, [this] { FormResize(); }));
}

TFormObjectFiller::~TFormObjectFiller() = default;

// Taken from the size hint, not the current height, so it can be used before the menu bar has been
// laid out, as the constructor does.
int TFormObjectFiller::MenuHeight() const
{
    return MainMenu->sizeHint().height();
}

void TFormObjectFiller::FormCreate(const CConfigFile& config)
{
    // Keys go to the page as shortcuts, never into a composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The list keeps working with this scroll bar, so m_bar has to exist first; the constructor
    // made it.
    fillerList = std::make_unique<CMangaViewFiller>(m_bar.get());
    fillerList->captions = &m_main.services.panelText;
    if (LoadPlacement(config)) {
        int32_t w = width();
        // Stored heights leave out the menu bar. With a menu of 22, a window 372 high is saved as
        // 350 and becomes 372 again here, and a menu of another height still leaves the list its
        // room.
        int32_t h = height() - MenuHeight();
        config.GetInt(kSection, "ClientWidth", w);
        config.GetInt(kSection, "ClientHeight", h);
        resize(w, MenuHeight() + h);
    } else {
        ResetPosition();
    }
    // From here on the timer shows and hides the window; FormCreate itself never calls show.
    TimerVisible->start();
    FormResize();
}

// Without an object panel there is nothing to line up with, and the window stays where it is.
void TFormObjectFiller::ResetPosition()
{
    const QWidget* objectPanel = m_main.FindForm("FormObject");
    if (!objectPanel)
        return;
    resize(objectPanel->width(), MenuHeight() + kResetClientHeight);
    // The outer height counts the caption once the window has a frame.
    const int outer = frameGeometry().height();
    // The new size must be set before the outer height is read. With the object panel at y 400 and
    // an outer height of 170, the frame goes to y 230 and ends where the panel begins.
    MoveFrame(QPoint(objectPanel->x(), objectPanel->y() - outer));
}

void TFormObjectFiller::SaveSettings(CConfigFile& config) const
{
    TFloatingPanel::SaveSettings(config);
    config.SetInt(kSection, "ClientWidth", width());
    config.SetInt(kSection, "ClientHeight", height() - MenuHeight());
}

// The result points into the object itself and is good only as long as that object lives, so fetch
// it again after anything that can run other code.
CFiller* TFormObjectFiller::ActiveObjectFiller() const
{
    CMangaVector* object = ActiveVectorObject(m_main);
    return object ? &object->filler : nullptr;
}

// Splits the window into menu, list with scroll bar, and status bar. At the first size of 211 by
// 344 below the menu, the list area gets 194 by 325.
void TFormObjectFiller::PlaceControls()
{
    const int top = MenuHeight();
    MainMenu->setGeometry(0, 0, width(), top);
    const int h = height() - top - kStatusHeight;
    m_client->setGeometry(0, top, width() - kScrollBarWidth, h);
    ScrollBarY->setGeometry(width() - kScrollBarWidth, top, kScrollBarWidth, h);
    StatusBar->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
}

void TFormObjectFiller::resizeEvent(QResizeEvent* event)
{
    TFloatingPanel::resizeEvent(event);
    PlaceControls();
    FormResize();
}

void TFormObjectFiller::showEvent(QShowEvent* event)
{
    TFloatingPanel::showEvent(event);
    FormResize();
}

// Calls QWidget directly and passes over TFloatingPanel's handler, which keeps the remembered
// visibility out of it. If ShouldBeVisible still holds, the next timer tick shows the window
// again.
void TFormObjectFiller::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}

// Without a current object the list keeps its last layout, but the repaint still runs, with a null
// filler, so that the old rows do not stay on screen.
void TFormObjectFiller::FormResize()
{
    if (!fillerList)
        return;
    if (ActiveVectorObject(m_main)) {
        // One pixel narrower than the client area: a window 211 wide gives the list 193.
        const int w = width() - kScrollBarWidth - 1;
        const int h = height() - MenuHeight() - kStatusHeight;
        fillerList->SetSize(m_window.get(), ActiveObjectFiller(), w, h);
    }
    Redraw();
}

void TFormObjectFiller::Redraw()
{
    if (fillerList)
        fillerList->Paint(m_window.get(), ActiveObjectFiller());
}

bool TFormObjectFiller::ShouldBeVisible() const
{
    const CMangaVector* object = ActiveVectorObject(m_main);
    const QWidget* objectPanel = m_main.FindForm("FormObject");
    // The object is tested first because the later terms read through it; the panel is tested for
    // null before its visibility.
    return object && object->prop.AcceptsFiller() && object->filler.layers.GetCount() > 0 && objectPanel
        && objectPanel->isVisible();
}

void TFormObjectFiller::TimerVisibleTimer()
{
    const bool visible = ShouldBeVisible();
    // Acts only on a change, so an unchanged state costs no show or hide event five times a
    // second.
    if (visible != isVisible())
        setVisible(visible);
}

void TFormObjectFiller::FillItemClick()
{
    const CFiller* filler = ActiveObjectFiller();
    FillDeleteItem->setEnabled(filler && filler->layers.GetCount() > 0);
}

void TFormObjectFiller::FillDeleteItemClick()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    CMangaVector* object = ActiveVectorObject(m_main);
    if (!window || !window->engine || !object)
        return;
    ShowObjectEdit(m_main, *window, DeleteFillLayer(window->input));
}

void TFormObjectFiller::FormDblClick()
{
    if (!fillerList)
        return;
    // A negative row means that no fill was hit.
    const int32_t row = fillerList->DoubleClick(m_window.get(), ActiveObjectFiller());
    auto* dialog = qobject_cast<TFormFillerProperty*>(m_main.FindForm("FormFillerProperty"));
    const CFiller* filler = ActiveObjectFiller();
    if (row < 0 || !dialog || !filler || !filler->layers.InRange(row))
        return;
    // A reference, not a copy: its address is what identifies this fill again once the dialog has
    // closed.
    const CFillerInfo& shown = *filler->layers.Get(row);
    if (shown.type == CFillerInfo::kTypeGradient)
        dialog->LoadGradient(shown.gradient);
    // The two colours and the preview are set for a fill of another type too, so the dialog does
    // not show those of the fill opened before.
    dialog->firstColor = shown.gradient.c0;
    dialog->secondColor = shown.gradient.c1;
    dialog->UpdatePreview();
    if (dialog->exec() != QDialog::Accepted)
        return;
    // Looked up again: the dialog's time is the program's too.
    TMDIChild* window = ActiveDocumentWindow(m_main);
    CMangaVector* object = ActiveVectorObject(m_main);
    // Compares addresses, not contents. If the row now holds a different entry, the accepted
    // settings are dropped instead of landing on another fill.
    if (!window || !window->engine || !object || object->filler.layers.Get(row) != &shown)
        return;
    // The dialog writes its fields into the gradient the command hands to the lambda; this handler
    // leaves the filler alone.
    ShowObjectEdit(m_main, *window,
        EditFillGradient(window->input, row, [dialog](TFillerGradient& gradient) { dialog->StoreGradient(gradient); }));
}

bool TFormObjectFiller::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_client
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick))
        return TFloatingPanel::eventFilter(watched, event);
    // Only now is it known to be a mouse event.
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const QPoint p = mouse->pos();
    switch (type) {
    case QEvent::MouseButtonPress:
        // A pen or a finger presses without moving there first.
        if (p != m_lastMove)
            FormMouseMove(p.x(), p.y());
        FormMouseDown(p.x(), p.y(), mouse->button() == Qt::LeftButton);
        return true;
    case QEvent::MouseMove:
        FormMouseMove(p.x(), p.y());
        return true;
    case QEvent::MouseButtonRelease:
        FormMouseUp();
        return true;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click: the double-click handler,
        // then the press, which the list then ignores.
        FormDblClick();
        FormMouseDown(p.x(), p.y(), mouse->button() == Qt::LeftButton);
        return true;
    default:
        return TFloatingPanel::eventFilter(watched, event);
    }
}

void TFormObjectFiller::FormMouseDown(int32_t x, int32_t y, bool left)
{
    if (!fillerList)
        return;
    const RefreshFlags flags = fillerList->MouseDown(
        m_window.get(), ActiveDocumentView(m_main), ActiveObjectFiller(), x, y, left, ActiveDocumentUndo(m_main));
    // The fills are the current object's, of no layer the panels name.
    Announce(m_main, ListPressChange(flags, -1));
}

void TFormObjectFiller::FormMouseMove(int32_t x, int32_t y)
{
    // Stored even before the list exists, since a press compares itself with it. After a move to
    // (40, 12), a press at (40, 12) goes straight through, while one at (90, 12) is preceded by a
    // move to that place.
    m_lastMove = QPoint(x, y);
    if (!fillerList)
        return;
    // A move only shows where the pointer is: the list's flags are empty.
    fillerList->MouseMove(m_window.get(), ActiveObjectFiller(), x, y);
}

void TFormObjectFiller::FormMouseUp()
{
    if (!fillerList)
        return;
    // A drag onto another row moves the fill through its command.
    PanelListDrop drop(m_main, MoveFillLayer);
    // The drop object outlives this call on purpose: the list reports the move into it, and Finish
    // acts on it once the list has returned.
    fillerList->MouseUp(m_window.get(), ActiveDocumentView(m_main), ActiveObjectFiller(), drop.Drop());
    drop.Finish();
}

void TFormObjectFiller::keyPressEvent(QKeyEvent* event)
{
    // True stands for a press, false for a release. The base handler is not called, so the panel
    // keeps no key for itself.
    ForwardPanelKey(m_main, event, true);
}

void TFormObjectFiller::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, false);
}

void TFormObjectFiller::wheelEvent(QWheelEvent* event)
{
    // The wheel zooms the page, never the list.
    ForwardPanelWheel(m_main, event);
}

} // namespace kiln
