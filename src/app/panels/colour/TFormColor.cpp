/*
 * Draws the colour picker, the two-colour box and the read-outs, and turns mouse input into the
 * tool state's foreground colour. A press or drag goes through FormMouseMove to the picker,
 * ApplyPickedColor writes the result to the tool state, and the release announces it to the other
 * panels. Colour notices from elsewhere take the opposite way and move the picker; shownFore and
 * announcing keep the two directions apart. FormCreate sizes the buffers and places the picker, so
 * it has to run before the first paint or press.
 */
#include "app/panels/colour/TFormColor.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/PanelInput.h"
#include "platform/Cursor.h"
#include "platform_qt/MenuBarColor.h"
#include "toolstate/CMangaControl.h"
#include "util/CConfigFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <algorithm>

namespace kiln {

namespace {

constexpr int32_t kSquareSide = 128;
// The hue strip's left edge, from the square's.
constexpr int32_t kHueOffset = 132;
// Where the navigator sits until it is placed: its width and its gap to
// the main window's right edge.
constexpr int32_t kNaviWidth = 230;
constexpr int32_t kNaviGap = 2;

// The hue marker, a left-pointing triangle whose point marks the row;
// K is the key colour the blit leaves out.
constexpr const char* kMarkerRows[] = { "KKKBB", "KKBWB", "KBWWB", "BWWWB", "KBWWB", "KKBWB", "KKKBB" };

// Each label reaches to the picker square's left edge, no further.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, TFormColor::PaintBox.left() - x, 14);
    return label;
}

// The widest "#RRGGBB" the face can show.
int HexTextWidth(const QFont& face)
{
    // The digits of a proportional face can differ in width, so six times the widest one bounds
    // whatever code is shown.
    const QFontMetrics metrics(face);
    int widest = 0;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    return metrics.horizontalAdvance(QLatin1Char('#')) + 6 * widest;
}

int Channel(uint32_t colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFFu);
}

} // namespace

void DrawHueMarker(CImage32& marker)
{
    marker.Resize(5, 7);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            const char c = kMarkerRows[y][x];
            marker.SetPixel(x, y, c == 'B' ? 0xFF000000u : c == 'W' ? 0xFFFFFFFFu : 0xFF0000FFu);
        }
}

TFormColor::TFormColor(TMainForm& main_)
    : TFloatingPanel(&main_, "ColorWindow")
    , main(main_)
    , control(*main_.services.control)
    , requests(main_.services.requests)
{
    setObjectName(QStringLiteral("FormColor"));
    setWindowTitle(QStringLiteral("颜色"));
    setFixedSize(206, 136);
    // The Song face's Latin letters are half width; a wider stand-in gets
    // smaller until the widest read-out fits beside the square.
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    // The code may take 52 - 4 = 48 pixels. Seven characters of 6 pixels need 42 and pass at size
    // 12; at size 8 the loop ends even if the text is still too wide.
    while (face.pixelSize() > 8 && HexTextWidth(face) > PaintBox.left() - 4)
        face.setPixelSize(face.pixelSize() - 1);
    setFont(face);
    LabelR = MakeLabel(this, "LabelR", "R : 255", 6, 52);
    LabelG = MakeLabel(this, "LabelG", "G : 255", 6, 68);
    LabelB = MakeLabel(this, "LabelB", "B : 255", 6, 84);
    LabelDensity = MakeLabel(this, "LabelDensity", "[ 100 % ]", 4, 102);
    LabelRGB = MakeLabel(this, "LabelRGB", "#FFFFFF", 2, 120);
    // QLabel has no click signal, so eventFilter watches this label for the button release that
    // opens the menu.
    LabelRGB->installEventFilter(this);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    CopyItem = PopupMenu->addAction(QStringLiteral("&Copy"));
    CopyItem->setObjectName(QStringLiteral("CopyItem"));
    connect(CopyItem, &QAction::triggered, this, CommandRoad(this, &TFormColor::CopyItemClick));
    // A colour set elsewhere moves the picker to it; a new background only
    // redraws the boxes.
    connect(&main_.services.notices, &DocumentNotifier::colourChanged, this, [this] {
        if (announcing)
            return;
        if (control.GetForeColor() == shownFore)
            Redraw();
        else
            ShowForeground();
    });
}

void TFormColor::FormCreate(const CConfigFile& config)
{
    // Keys go to the page as shortcuts, never into a composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    squareBuffer.Resize(kSquareSide, kSquareSide);
    hueBuffer.Resize(ImageHue.width(), ImageHue.height());
    boxBuffer.Resize(PaintBoxC.width(), PaintBoxC.height());
    squareLeft = PaintBox.left();
    squareTop = PaintBox.top();
    // Both rectangles are in panel coordinates, so the mouse handlers pass positions on unshifted.
    // The strip starts at 52 + 132 = 184, the left edge of ImageHue.
    picker.Create(kSquareSide, ImageHue.width(), NRECT(squareLeft, squareTop, kSquareSide, kSquareSide),
        NRECT(squareLeft + kHueOffset, squareTop, ImageHue.width(), ImageHue.height()));
    // The computed hue strip serves as the strip's picture; the marker is
    // the panel's own.
    DrawHueMarker(picker.marker);
    picker.Update(false);
    ResetColors();
    if (!LoadPlacement(config))
        ResetPosition();
}

// Puts the panel directly left of the navigator, or of the place the navigator would take. With
// the main window at x 100 and 1200 wide, that place starts at 100 + 1200 - 230 - 2 = 1068.
void TFormColor::ResetPosition()
{
    int32_t left = 0;
    int32_t top = 0;
    if (const QWidget* navi = main.FindForm("FormNavi")) {
        left = navi->x();
        top = navi->y();
    } else {
        // Where the navigator places itself: the main window's top right.
        left = main.x() + main.width() - kNaviWidth - kNaviGap;
        top = main.ClampBelowMenu(main.y());
    }
    MoveFrame(QPoint(left - frameGeometry().width(), top));
    ShowAndRemember();
}

void TFormColor::ComposeBuffers()
{
    const uint32_t bg = GetMenuBarPixelColor();
    squareBuffer.Fill(bg);
    squareBuffer.CopyAt(0, 0, picker.squareDisplay);
    hueBuffer.CopyAt(0, 0, picker.hueDisplay);
    boxBuffer.Fill(bg);
    // The background box comes first, because the foreground box drawn after it covers the 20 x 20
    // pixels they share. It ends at 10 + 30 = 40, the side of PaintBoxC.
    boxBuffer.BlendFillRect(10, 10, 30, 30, control.GetBackColor(), 255);
    boxBuffer.DrawRectOutline(10, 10, 30, 30, 0xFF000000u, 128);
    boxBuffer.FillRect(0, 0, 30, 30, control.GetForeColor());
    boxBuffer.DrawRectOutline(0, 0, 30, 30, 0xFFFF0000u, 255);
    boxBuffer.DrawRectOutline(1, 1, 28, 28, 0xFFFF0000u, 255);
}

// The labels are child widgets that paintEvent does not touch, so their texts are set here. The
// painting follows later, when Qt delivers the event that update() asks for.
void TFormColor::Redraw()
{
    ComposeBuffers();
    update();
    UpdateReadouts();
}

void TFormColor::paintEvent(QPaintEvent*)
{
    ComposeBuffers();
    QPainter painter(this);
    squareBuffer.DrawToDC(painter, squareLeft, squareTop);
    hueBuffer.DrawToDC(painter, squareLeft + kHueOffset, squareTop);
    boxBuffer.DrawToDC(painter, PaintBoxC.left(), PaintBoxC.top());
}

QString TFormColor::ColorToHexText(uint32_t colour)
{
    // The mask drops the top byte, which would otherwise add two digits: 0xFF00A0FF gives 00A0FF.
    // The padding keeps the leading zeros.
    return QStringLiteral("%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

void TFormColor::UpdateReadouts()
{
    const uint32_t fore = control.GetForeColor();
    const int r = Channel(fore, 16), g = Channel(fore, 8), b = Channel(fore, 0);
    LabelR->setText(QStringLiteral("R : %1").arg(r));
    LabelG->setText(QStringLiteral("G : %1").arg(g));
    LabelB->setText(QStringLiteral("B : %1").arg(b));
    // Black is 100 % and white 0 %, rounded down: grey 128 gives (255 - 128) * 100 / 255 = 49. A
    // colour that is not grey has no density, so the label is emptied.
    if (r == g && g == b)
        LabelDensity->setText(QStringLiteral("[ %1 % ]").arg((255 - (r + g + b) / 3) * 100 / 255));
    else
        LabelDensity->clear();
    LabelRGB->setText(QLatin1Char('#') + ColorToHexText(fore));
}

// Sends no notice itself: a drag changes the tool state as it moves, and mouseReleaseEvent
// announces the outcome.
void TFormColor::ApplyPickedColor()
{
    control.SetForeColor(picker.GetColor());
}

// Without an active document window there is no stroke, and the colours may change.
bool TFormColor::IsStroking() const
{
    const TMDIChild* window = ActiveDocumentWindow(main);
    return window && window->input.StrokeStarted();
}

void TFormColor::SwapColors()
{
    if (IsStroking())
        return;
    control.SwapColors();
    SyncToForeground();
}

void TFormColor::ResetColors()
{
    if (IsStroking())
        return;
    control.ResetColors();
    picker.Reset();
    UpdateReadouts();
}

void TFormColor::ShowForeground()
{
    // Five squares are rendered and searched.
    const WaitCursorScope wait;
    // The notice handler compares the foreground with this value, which spares the search when the
    // colour is still the same.
    shownFore = control.GetForeColor();
    picker.SetColor(shownFore);
    Redraw();
}

void TFormColor::SyncToForeground()
{
    ShowForeground();
    AnnounceColour();
}

void TFormColor::AnnounceColour()
{
    // A drag changes the foreground without passing through ShowForeground, so the value is
    // brought up to date here, before the notice goes out. The guard puts announcing back even if
    // Announce throws.
    shownFore = control.GetForeColor();
    const QScopedValueRollback<bool> guard(announcing, true);
    Announce(main, ChangeOf(&TChange::colour));
}

void TFormColor::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (PaintBoxC.contains(p)) {
        SwapColors();
        return;
    }
    picker.MouseDown(p.x(), p.y());
    // The press is handled as a move too, so a click without movement already picks a colour.
    // MouseDown comes first because FormMouseMove reads the drag flags.
    FormMouseMove(p.x(), p.y(), event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

void TFormColor::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FormMouseMove(p.x(), p.y(), event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

void TFormColor::FormMouseMove(int32_t x, int32_t y, bool buttonHeld)
{
    // Every button picks the foreground; the background is never picked.
    if (buttonHeld)
        picker.MouseMove(x, y);
    if (picker.squareDrag || picker.hueDrag)
        ApplyPickedColor();
    Redraw();
}

void TFormColor::mouseReleaseEvent(QMouseEvent*)
{
    picker.MouseUp();
    Redraw();
    AnnounceColour();
}

// Copies the bare six digits; the # in the label is added by UpdateReadouts and is not part of the
// copied text.
void TFormColor::CopyItemClick()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(ColorToHexText(control.GetForeColor()));
}

bool TFormColor::eventFilter(QObject* watched, QEvent* event)
{
    // popup() returns at once, unlike exec(), so the release still goes on to the base class while
    // the menu is open.
    if (watched == LabelRGB && event->type() == QEvent::MouseButtonRelease)
        PopupMenu->popup(QCursor::pos());
    return TFloatingPanel::eventFilter(watched, event);
}

void TFormColor::keyPressEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, true);
}

void TFormColor::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, false);
}

void TFormColor::wheelEvent(QWheelEvent* event)
{
    ForwardPanelWheel(main, event);
}

} // namespace kiln
