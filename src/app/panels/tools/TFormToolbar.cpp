/*
 * Shows the tool buttons in a floating panel and makes the chosen one the program's current tool.
 * Mouse events on the grid and the status bar arrive through eventFilter, ButtonAt turns the
 * position into a button index, and SelectTool does the switching. Tool changes made elsewhere
 * come in as notices and pass through SelectTool as well, so the side effects are the same. The
 * buttons are composed in backBuffer and then copied to the grid window. FormCreate has to run
 * before anything can be drawn, as it makes that buffer and loads the icons.
 */
#include "app/panels/tools/TFormToolbar.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/IconPicture.h"
#include "app/shell/PanelInput.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "image/TBltInfo32.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/ImageAdapter.h"
#include "platform_qt/MenuBarColor.h"
#include "shortcuts/ShortcutKeyList.h"
#include "toolstate/CMangaControl.h"
#include "util/CConfigFile.h"
#include "util/MessageCatalogue.h"

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace kiln {

namespace {

const char* const kSection = "ToolWindow";
constexpr uint32_t kFrameColour = 0xFF316AC5;
// Where the colour panel starts until it is in the program: its first
// place at the main window's right edge, below the menu.
constexpr int kColourPanelWidth = 212;

} // namespace

TFormToolbar::TFormToolbar(TMainForm& main)
    : TFloatingPanel(&main, kSection)
    , m_main(main)
    , m_services(main.services)
{
    setObjectName(QStringLiteral("FormToolbar"));
    setWindowTitle(QString::fromUtf8("工具"));
    m_grid = new CBitmapWindow(this);
    m_grid->setObjectName(QStringLiteral("ButtonGrid"));
    m_grid->setMouseTracking(true);
    m_grid->installEventFilter(this);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusHeight);
    StatusBar->setMouseTracking(true);
    StatusBar->installEventFilter(this);

    // A tool chosen elsewhere (a key, the pen's eraser) becomes the
    // selected button with all that choosing it here does.
    DocumentNotifier& notices = m_services.notices;
    // SelectTool itself announces a tool change. The flag keeps that notice from starting another
    // selection, which would announce again without end.
    connect(&notices, &DocumentNotifier::toolChanged, this, [this] {
        if (!selecting)
            RefreshTool();
    });
    connect(&notices, &DocumentNotifier::toolOptionsChanged, this, &TFormToolbar::Redraw);
    connect(&notices, &DocumentNotifier::activeDocumentChanged, this, &TFormToolbar::Redraw);
    // On each tick the pointer's position is compared with the panel, to notice when it has left.
    if (main.TimerTablet)
        connect(main.TimerTablet, &QTimer::timeout, this, &TFormToolbar::CheckMouseLeave);
}

// Destroying backBuffer needs the complete CImageView type, which is included here.
TFormToolbar::~TFormToolbar() = default;

void TFormToolbar::FormCreate()
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    backBuffer = std::make_unique<CImageView>();
    buttonCount = 0;
    columns = 2;
    hoverButton = -1;
    mouseInside = false;
    // Images are stored in table order, so one index serves for a button, its picture and its
    // entry in kToolButtons.
    for (const TToolButton& button : kToolButtons)
        AddButtonImage(LoadIconPicture(button.icon));

    if (!LoadPlacement(m_main.config))
        ResetPosition();
    // Runs after the placement is loaded, so the grid decides the size whatever size was stored.
    // It needs buttonCount and columns, which are set above.
    FitToGrid();
}

void TFormToolbar::ResizeClient(int32_t w, int32_t h)
{
    resize(w, h);
    // Qt puts off the resize event of a hidden window, so the children are placed at once here.
    PlaceFrame();
}

QSize TFormToolbar::GridClientSize() const
{
    // Rounds up, so that a last row that is not full still gets its space: 25 buttons in 2 columns
    // take 12 + 1 = 13 rows.
    const int32_t rows = buttonCount / columns + (buttonCount % columns != 0 ? 1 : 0);
    // The extra 2 is a margin of one pixel on each side, the same one that Redraw and ButtonAt
    // count with.
    return { columns * kButtonSize + 2, kStatusHeight + rows * kButtonSize + 2 };
}

void TFormToolbar::FitToGrid()
{
    const QSize client = GridClientSize();
    ResizeClient(client.width(), client.height());
    if (backBuffer)
        backBuffer->Resize(width(), height());
}

void TFormToolbar::ResetPosition()
{
    // The size the grid takes at every start: a reset that gave another
    // would have the window grow at the next start, over the panel beside
    // it, and the second column of buttons short of its last pixels.
    const QSize client = GridClientSize();
    ResizeClient(client.width(), client.height());
    // Without the colour panel, beside where its first place would be.
    QPoint colourPanel(m_main.x() + m_main.width() - kColourPanelWidth, m_main.ClampBelowMenu(m_main.y()));
    if (const QWidget* colour = m_main.FindForm("FormColor"))
        colourPanel = colour->pos();
    // The frame's width is used so that the window border is counted too, leaving a gap of 2
    // pixels to the colour panel.
    MoveFrame(QPoint(colourPanel.x() - frameGeometry().width() - 2, colourPanel.y()));
    ShowAndRemember();
}

void TFormToolbar::PlaceFrame()
{
    StatusBar->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
    // A window lower than the status bar would otherwise give the grid a negative height.
    m_grid->setGeometry(0, 0, width(), std::max(height() - kStatusHeight, 0));
}

void TFormToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceFrame();
    // A window manager may give the panel another size than it asked for:
    // the buttons are drawn over the whole new face, not the old one only.
    if (backBuffer)
        backBuffer->Resize(width(), height());
    Redraw();
}

void TFormToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Redraw();
}

// Switches to the button's tool and brings the dependent state along before telling the others. A
// temporary choice does all of this but leaves userToolMode and the shortcut in the status bar
// alone. An index without a button is ignored.
void TFormToolbar::SelectTool(int32_t index, bool temporary)
{
    if (index < 0 || index >= buttonCount || index >= kToolButtonCount)
        return;
    CMangaSystem& system = *m_services.system;
    TMangaToolMode& tool = m_services.toolMode;
    const bool penBefore = system.quickMask;
    // Cleared first and set again for the two selection pens, so every other tool ends the mask
    // mode.
    system.quickMask = false;
    tool.SelectToolButton(index);
    if (tool.IsSelectPen() || tool.IsSelectEraser()) {
        system.quickMask = true;
        system.quickMaskMode = tool.IsSelectEraser() ? 1 : 0;
    }
    // Going from the selection pen to its eraser leaves quickMask on, and the document is then not
    // redrawn.
    if (system.quickMask != penBefore) {
        if (TMDIChild* window = ActiveDocumentWindow(m_main)) {
            if (!system.quickMask && window->engine) {
                // The ants were held back while the pen drew into the mask.
                const WaitCursorScope wait;
                if (CMangaSelect* selection = window->engine->GetActiveSelection())
                    BuildSelectionOutline(selection->ants, selection->mask);
            }
            window->RedrawDocument();
        }
    }

    // Made before the announcement, so that a listener that draws the tool's icon finds the new
    // one.
    MakeToolIcon(index);
    // The brush control panel loads the stroke's brush too; taken here, a
    // stroke draws with the tool's brush whichever panels are built.
    m_services.control->LoadStrokeBrush(tool);
    {
        // The guard puts the flag back when the block ends, even through an exception; a flag left
        // set would make the toolbar ignore later tool changes.
        const QScopedValueRollback<bool> guard(selecting, true);
        Announce(m_services, ChangeOf(&TChange::tool));
    }
    Redraw();

    if (!temporary) {
        // Remembers the last lasting choice, which a temporary tool does not overwrite.
        userToolMode.Assign(tool);
        // The tool buttons are the shortcut table's first actions.
        const QString key = QString::fromStdString(ShortcutKeyText(static_cast<int8_t>(index)));
        if (StatusBar->currentMessage() != key)
            StatusBar->showMessage(key);
    }
}

void TFormToolbar::RefreshTool()
{
    SelectTool(CurrentToolIndex(), false);
}

// Applies the current tool again as a temporary choice, so userToolMode keeps what it had.
void TFormToolbar::ReselectTool()
{
    SelectTool(CurrentToolIndex(), true);
}

int32_t TFormToolbar::CurrentToolIndex() const
{
    // FindToolButton gives a negative index when no button fits the mode; the first button then
    // stands in. ToolName returns an empty text in that case.
    return std::max(FindToolButton(m_services.toolMode), 0);
}

void TFormToolbar::Redraw()
{
    if (!backBuffer || !backBuffer->Data())
        return;
    backBuffer->Fill(GetMenuBarPixelColor());
    const int32_t current = CurrentToolIndex();
    for (int32_t i = 0; i < buttonCount; ++i) {
        // Buttons fill row by row: with 2 columns, index 5 lies in column 1 of row 2.
        const int32_t x = (i % columns) * kButtonSize + 1;
        const int32_t y = (i / columns) * kButtonSize + 1;
        TBltInfo32 info;
        info.op = BltOp::Normal;
        // The button under the pointer is drawn half transparent, unless it is the selected one,
        // which has its frame instead.
        info.opacity = i == hoverButton && i != current ? 128 : 255;
        backBuffer->Blt(&info, x, y, buttonImages[static_cast<size_t>(i)]);
        if (i == current)
            DrawSelectionFrame(x, y);
    }
    backBuffer->DrawToWindowAt(*m_grid, 0, 0);
}

// Draws a rounded frame with offsets from 0 to 23, which fits a button of 24 pixels. The sides
// stop two pixels short of each corner; three half-mixed pixels there soften the turn, and the
// outermost one stays untouched.
void TFormToolbar::DrawSelectionFrame(int32_t x, int32_t y)
{
    CImage32& b = *backBuffer;
    b.DrawLine(x + 2, y, x + 21, y, kFrameColour, 255);
    b.DrawLine(x + 2, y + 23, x + 21, y + 23, kFrameColour, 255);
    b.DrawLine(x, y + 2, x, y + 21, kFrameColour, 255);
    b.DrawLine(x + 23, y + 2, x + 23, y + 21, kFrameColour, 255);
    const int32_t corners[12][2] = { { 1, 0 }, { 0, 1 }, { 1, 1 }, { 22, 0 }, { 23, 1 }, { 22, 1 }, { 1, 23 },
        { 0, 22 }, { 1, 22 }, { 22, 23 }, { 23, 22 }, { 22, 22 } };
    for (const auto& c : corners)
        b.MixPixel(x + c[0], y + c[1], kFrameColour, 128);
}

QString TFormToolbar::ToolName() const
{
    const int32_t index = FindToolButton(m_services.toolMode);
    if (index < 0)
        return QString();
    return QString::fromStdString(GetMessageText(kToolButtons[static_cast<size_t>(index)].message));
}

void TFormToolbar::MakeToolIcon(int32_t index)
{
    if (index < 0 || index >= buttonCount)
        return;
    toolIcon.Resize(kButtonSize, kButtonSize);
    // The button pictures carry transparency, so the icon gets an opaque white ground first.
    toolIcon.Fill(0xFFFFFFFF);
    TBltInfo32 info;
    info.op = BltOp::Normal;
    toolIcon.Blt(&info, 0, 0, buttonImages[static_cast<size_t>(index)]);
    toolIcon.DrawRectOutline(0, 0, kButtonSize, kButtonSize, 0xFF000000, 64);
}

// Reverses the layout of Redraw: the margin of one pixel is taken off before dividing. It gives -1
// for the margin, for the empty place in a row that is not full, and for points below the last
// row, such as those on the status bar.
int32_t TFormToolbar::ButtonAt(int32_t x, int32_t y) const
{
    if (x < 1 || x > 2 * kButtonSize || y < 1)
        return -1;
    const int32_t column = (x - 1) / kButtonSize;
    const int32_t row = (y - 1) / kButtonSize;
    if (column >= columns)
        return -1;
    const int32_t index = row * columns + column;
    return index < buttonCount ? index : -1;
}

void TFormToolbar::CheckMouseLeave()
{
    const QPoint at = mapFromGlobal(QCursor::pos());
    const bool inside = rect().contains(at);
    // Redraws on the one tick where the pointer has gone from inside to outside, not on each tick
    // that finds it outside.
    if (mouseInside && !inside) {
        hoverButton = -1;
        Redraw();
    }
    mouseInside = inside;
}

// Turns the loaded picture into a grey image with transparency: the second byte becomes the grey
// and the third the alpha, so 0x00FF8000 becomes 0xFF808080. It works in place and must run once
// per icon, since a second pass would take the grey for the alpha.
void TFormToolbar::EncodeButtonIcon(CImage32& icon)
{
    uint32_t* pixels = icon.Data();
    const size_t count = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t grey = (pixels[i] >> 8) & 0xFF;
        const uint32_t cover = (pixels[i] >> 16) & 0xFF;
        pixels[i] = cover << 24 | grey << 16 | grey << 8 | grey;
    }
}

void TFormToolbar::AddButtonImage(const CImage32& picture)
{
    if (buttonCount >= kIconSlots)
        return;
    CImage32& icon = buttonImages[static_cast<size_t>(buttonCount)];
    icon.Resize(kButtonSize, kButtonSize);
    // Parts that a smaller picture does not cover stay 0, which the encoding keeps fully
    // transparent.
    icon.Fill(0);
    icon.BltRect(nullptr, 0, 0, picture, 0, 0, kButtonSize, kButtonSize);
    EncodeButtonIcon(icon);
    ++buttonCount;
}

// A pending transform has to be settled before anything else, whichever button was pressed; if
// that is not confirmed, the tool stays as it is.
void TFormToolbar::FormMouseDown(bool left, int32_t x, int32_t y)
{
    if (!m_main.ConfirmPendingTransform() || !left)
        return;
    if (const int32_t index = ButtonAt(x, y); index != -1)
        SelectTool(index, false);
}

void TFormToolbar::FormMouseMove(int32_t x, int32_t y)
{
    hoverButton = ButtonAt(x, y);
    Redraw();
}

bool TFormToolbar::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Both watched widgets report in their own coordinates, while ButtonAt counts from the
        // panel's corner. A move over the status bar thus finds no button and clears the
        // highlight.
        const QPoint at = widget->mapTo(this, mouse->position().toPoint());
        if (event->type() == QEvent::MouseMove)
            FormMouseMove(at.x(), at.y());
        else
            FormMouseDown(mouse->button() == Qt::LeftButton, at.x(), at.y());
        // The grid's events end here; those of the status bar are passed on to it as well.
        return widget == m_grid;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormToolbar::keyPressEvent(QKeyEvent* event)
{
    // Keys pressed while the panel has the focus are handed on, with true for a press and false
    // for a release.
    ForwardPanelKey(m_main, event, true);
}

void TFormToolbar::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, false);
}

void TFormToolbar::wheelEvent(QWheelEvent* event)
{
    // The wheel zooms the page, never the panel.
    ForwardPanelWheel(m_main, event);
}

} // namespace kiln
