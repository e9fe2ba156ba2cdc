/*
 * Shows the active page's range marks as a small preview and turns presses on it into new marks.
 * BuildPreview scales the marks and sets the scales, DrawPreview centres the result and sets the
 * offsets, and PreviewToCanvas needs both to map a pointer position back to the page. Each press
 * therefore ends in a rebuild followed by a redraw. The marks themselves live in the document, not
 * here, so the window looks up the active page anew for each action.
 */
#include "app/document/TFormSelectRange.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/CommandRoad.h"
#include "commands/EditSelectRange.h"
#include "dialogs/TFloatingPanel.h"
#include "engine/CMangaEngine.h"
#include "image/BltOp.h"
#include "image/CImageTile.h"
#include "image/TBltInfo32.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/Progress.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

// The width is the box plus a margin of 8 on both sides: 8 + 240 + 8 = 256. The extra height holds
// the buttons and the status bar.
constexpr int kClientWidth = 256;
constexpr int kClientHeight = 306;
constexpr int kBoxLeft = 8;
constexpr int kBoxTop = 8;
constexpr int kBoxSize = 240;
// The screen cursors of the range: plain, adding, removing.
constexpr int kCursorRange = 21;
constexpr int kCursorRangePlus = 22;
constexpr int kCursorRangeMinus = 23;

} // namespace

TFormSelectRange::TFormSelectRange(TMainForm& main_)
    : QWidget(&main_, kToolWindowFlags)
    , main(main_)
{
    setObjectName(QStringLiteral("FormSelectRange"));
    setWindowTitle(QStringLiteral("色彩范围"));
    setFixedSize(kClientWidth, kClientHeight);
    // Moves over the preview without a button tell the colour there.
    setMouseTracking(true);
    // This and the other child widgets are created with the window as parent, so Qt deletes them
    // with it and the raw pointers need no cleanup.
    PaintBox = new CBitmapWindow(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(kBoxLeft, kBoxTop, kBoxSize, kBoxSize);
    // Presses and moves over the preview are the window's own.
    PaintBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    BitBtnOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setGeometry(44, 256, 75, 25);
    BitBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    BitBtnCancel->setGeometry(137, 256, 75, 25);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setGeometry(0, kClientHeight - 19, kClientWidth, 19);
    StatusBar->setSizeGripEnabled(false);
    canvas.Resize(kBoxSize, kBoxSize);
    const int all = CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp;
    hookOk.Hook(this, BitBtnOk, all);
    hookCancel.Hook(this, BitBtnCancel, all);
    connect(BitBtnOk, &QPushButton::clicked, this, CommandRoad(this, &TFormSelectRange::BitBtnOkClick));
    connect(BitBtnCancel, &QPushButton::clicked, this, CommandRoad(this, &TFormSelectRange::BitBtnCancelClick));
    // Code elsewhere can ask for fresh marks through this signal without knowing the window.
    // Passing this as the context ends the connection when the window is destroyed.
    connect(&main.services.requests, &PanelRequests::colourRangePreview, this, [this] {
        BuildPreview();
        DrawPreview();
    });
}

TFormSelectRange::~TFormSelectRange() = default;

void TFormSelectRange::BuildPreview()
{
    const TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    const CMangaEngine& document = *window->engine;
    const CImageTile8& marks = document.rangeMask;
    // An empty page counts as 1 x 1, which keeps the divisions for the scales below defined.
    const int32_t width = std::max(document.width, 1), height = std::max(document.height, 1);
    NRECT fit;
    // A 960 x 1920 page fits the 240 x 240 canvas as 120 x 240, which makes both scales 0.125.
    FitRectKeepAspect(canvas.width, canvas.height, width, height, fit);
    // A long thin page would fit as a line of no height: keep a pixel, and
    // the scales with it, so that mapping back never divides by zero.
    fit.width = std::clamp(fit.width, 1, canvas.width);
    // For a 24000 x 10 page the fitted height would be 0.1 of a pixel; it becomes 1, so scaleY is
    // 0.1 while scaleX is 0.01. The two scales can thus differ and are kept apart.
    fit.height = std::clamp(fit.height, 1, canvas.height);
    preview.Resize(fit.width, fit.height);
    scaleX = static_cast<double>(fit.width) / width;
    scaleY = static_cast<double>(fit.height) / height;
    // Marks never made since the page changed size belong to no pixel of it.
    if (marks.Width() == document.width && marks.Height() == document.height)
        preview.ScaleRectFromTiles(marks, 0, 0, preview.width, preview.height, 0, nullptr);
    else
        preview.Fill(0);
}

void TFormSelectRange::DrawPreview()
{
    canvas.FillChecker(0xFFFFFFFF, 0xFFE0E0E0, 8);
    // A preview 120 wide in the 240 canvas starts at 120 - 60 = 60. PreviewToCanvas subtracts
    // these offsets, so they must match what was last drawn.
    offsetX = canvas.width / 2 - preview.width / 2;
    offsetY = canvas.height / 2 - preview.height / 2;
    canvas.FillRect(offsetX, offsetY, preview.width, preview.height, 0xFF000000);
    // The 8-bit preview serves as coverage for the white paint colour, so partly marked pixels
    // come out grey over the black just filled in.
    const TBltInfo32 marks { .op = BltOp::Normal, .opacity = 255, .paintColor = 0xFFFFFFFF };
    canvas.BltImage8(&marks, offsetX, offsetY, preview);
    CImage32 red(preview.width, preview.height);
    red.Fill(0xFFFF0000);
    const TBltInfo32 tint { .op = BltOp::MultiplyWhiteKey, .opacity = 32 };
    canvas.Blt(&tint, offsetX, offsetY, red);
    canvas.DrawToWindowAt(*PaintBox, 0, 0);
}

void TFormSelectRange::PreviewToCanvas(int32_t clientX, int32_t clientY, int32_t& x, int32_t& y) const
{
    // Undoes the box position, the centring and the scale in turn. For a 960 x 1920 page shown at
    // 120 x 240, client point (128, 128) gives (128 - 8 - 60) * 8 = 480 and (128 - 8 - 0) * 8 =
    // 960, the middle of the page.
    x = static_cast<int32_t>((clientX - kBoxLeft - offsetX) * (1.0 / scaleX));
    y = static_cast<int32_t>((clientY - kBoxTop - offsetY) * (1.0 / scaleY));
}

void TFormSelectRange::MarkAt(int32_t x, int32_t y)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    {
        // The inner block ends the wait cursor and the progress bracket before the preview is
        // rebuilt and drawn.
        const WaitCursorScope wait;
        const ProgressBracket progress(true);
        EditMarkColorRange(window->input, x, y, GetProgressCallback());
    }
    BuildPreview();
    DrawPreview();
}

void TFormSelectRange::UpdateCursor()
{
    // Works from the last stored pointer position, because key events call this too and carry
    // none. The initial -1, -1 lies outside the box, so the cursor stays plain until the pointer
    // has moved over the window.
    const QRect box(kBoxLeft, kBoxTop, kBoxSize, kBoxSize);
    if (!box.contains(lastX, lastY)) {
        unsetCursor();
        return;
    }
    int index = kCursorRange;
    // Ctrl is tested first, so with both keys held the removing cursor shows.
    if (IsKeyDown(VK_CONTROL))
        index = kCursorRangeMinus;
    else if (IsKeyDown(VK_SHIFT))
        index = kCursorRangePlus;
    setCursor(main.ScreenCursor(index));
}

void TFormSelectRange::FormMouseDown(int32_t x, int32_t y)
{
    int32_t canvasX = 0, canvasY = 0;
    PreviewToCanvas(x, y, canvasX, canvasY);
    MarkAt(canvasX, canvasY);
}

void TFormSelectRange::FormMouseMove(int32_t x, int32_t y)
{
    // Stored before UpdateCursor, which reads these fields instead of taking the point as
    // arguments.
    lastX = x;
    lastY = y;
    UpdateCursor();
    const TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    int32_t canvasX = 0, canvasY = 0;
    PreviewToCanvas(x, y, canvasX, canvasY);
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF336699 shows as 51, 102,
    // 153.
    const uint32_t c = window->engine->PickLayerColor(canvasX, canvasY);
    const QString text = QStringLiteral("RGB ( %1, %2, %3 )").arg((c >> 16) & 255).arg((c >> 8) & 255).arg(c & 255);
    // Skipping an unchanged text spares the status bar an update on every move across an evenly
    // coloured area.
    if (StatusBar->currentMessage() != text)
        StatusBar->showMessage(text);
}

void TFormSelectRange::BitBtnOkClick()
{
    // Without an active window OK does nothing and this window stays open.
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    const WaitCursorScope wait;
    EditSelectRange(window->input);
    window->FormResize();
    close();
}

void TFormSelectRange::BitBtnCancelClick()
{
    close();
}

void TFormSelectRange::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Draws the preview as BuildPreview last left it; showing the window does not rescale the
    // marks.
    DrawPreview();
}

void TFormSelectRange::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FormMouseDown(at.x(), at.y());
}

void TFormSelectRange::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FormMouseMove(at.x(), at.y());
}

void TFormSelectRange::keyPressEvent(QKeyEvent*)
{
    // The event goes unread because UpdateCursor asks for the current state of Shift and Ctrl
    // itself. The release handler does the same, so the cursor changes back without a pointer
    // move.
    UpdateCursor();
}

void TFormSelectRange::keyReleaseEvent(QKeyEvent*)
{
    UpdateCursor();
}

} // namespace kiln
