/*
 * Edits two overlay settings, each an opacity on a slider from 0 to 255 and a colour in a swatch.
 * Sliders and swatches are not widgets: they are painted onto one bitmap surface behind the
 * labels, and the dialog's own mouse events drive them. Each event goes to both sliders and ends
 * in Redraw, which repaints the surface and the two numbers; a press inside a swatch also opens
 * the colour dialog. The results stay in bars, emphasisColor and quickMaskColor.
 */
#include "dialogs/TFormSelectMode.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

#include "dialogs/ChooseColorDialog.h"
#include "dialogs/DialogControls.h"
#include "dialogs/MultiTrackBarThumb.h"
#include "platform_qt/CBitmapWindow.h"

namespace kiln {

namespace {

constexpr int kClientWidth = 287;
constexpr int kClientHeight = 238;
constexpr int kSwatchSize = 17;
// Where the thumb picture's top stands in the slider.
constexpr int32_t kThumbOffset = 2;

// 0xAARRGGBB and the colour dialog's red-in-the-low-byte value, both ways.
uint32_t SwapRedBlue(uint32_t c)
{
    // The top byte is dropped: 0xFF112233 becomes 0x00332211. Going back to 0xAARRGGBB, the caller
    // has to put the alpha in again.
    return ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}

// The label's text, written only when it changes.
void SetText(QLabel* label, const QString& text)
{
    if (label->text() != text) {
        label->setText(text);
        // The label stands outside any layout, so it must be resized by hand when the text grows,
        // as from "9" to "255".
        label->adjustSize();
    }
}

// A hidden, disabled widget that serves as a named rectangle: its geometry says where to paint and
// where a press counts. Being hidden, it takes no mouse events away from the dialog.
QWidget* PlaceBox(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* box = Place<QWidget>(parent, name, x, y, w, h);
    box->setVisible(false);
    box->setEnabled(false);
    return box;
}

} // namespace

TFormSelectMode::TFormSelectMode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormSelectMode"));
    setWindowTitle(QStringLiteral("选区颜色设置"));
    setFixedSize(kClientWidth, kClientHeight);
    // First, so that every label and button stands on it.
    Surface = Place<CBitmapWindow>(this, "Surface", 0, 0, kClientWidth, kClientHeight);
    // Lets presses through to the dialog, whose handlers do the work. The surface starts at (0,
    // 0), so dialog and surface coordinates are the same.
    Surface->setAttribute(Qt::WA_TransparentForMouseEvents);

    LabelEmphasis = PlaceCaption(this, "突出非选区", 8, 12);
    LabelEmphasis->setObjectName(QStringLiteral("LabelEmphasis"));
    LabelTrans = PlaceCaption(this, "不透明度", 24, 40);
    LabelTrans->setObjectName(QStringLiteral("LabelTrans"));
    PaintBoxAlpha = PlaceBox(this, "PaintBoxAlpha", 89, 36, 145, 21);
    LabelAlpha = PlaceCaption(this, "", 242, 40);
    LabelAlpha->setObjectName(QStringLiteral("LabelAlpha"));
    LabelColor = PlaceCaption(this, "颜色", 24, 72);
    LabelColor->setObjectName(QStringLiteral("LabelColor"));
    PaintBox = PlaceBox(this, "PaintBox", 89, 70, kSwatchSize, kSwatchSize);

    LabelQuickMask = PlaceCaption(this, "快速蒙版 (选取笔)", 8, 104);
    LabelQuickMask->setObjectName(QStringLiteral("LabelQuickMask"));
    LabelQuickTrans = PlaceCaption(this, "不透明度", 24, 132);
    LabelQuickTrans->setObjectName(QStringLiteral("LabelQuickTrans"));
    PaintBoxAlpha2 = PlaceBox(this, "PaintBoxAlpha2", 89, 128, 145, 21);
    LabelAlpha2 = PlaceCaption(this, "", 242, 132);
    LabelAlpha2->setObjectName(QStringLiteral("LabelAlpha2"));
    LabelQuickColor = PlaceCaption(this, "颜色", 24, 164);
    LabelQuickColor->setObjectName(QStringLiteral("LabelQuickColor"));
    PaintBox2 = PlaceBox(this, "PaintBox2", 89, 162, kSwatchSize, kSwatchSize);

    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 56, 192, 83, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 148, 192, 83, 25);
    StatusBar1 = Place<QStatusBar>(this, "StatusBar1", 0, kClientHeight - 19, kClientWidth, 19);
    StatusBar1->setSizeGripEnabled(false);

    const CImage32 thumb = MultiTrackBarThumb();
    // Index 0 is the emphasis setting and index 1 the quick mask, here and in Redraw; bars and
    // swatches follow the same order.
    const QWidget* places[] = { PaintBoxAlpha, PaintBoxAlpha2 };
    for (size_t i = 0; i < bars.size(); ++i) {
        const QRect r = places[i]->geometry();
        bars[i].SetBounds(r.x(), r.y(), r.width(), r.height());
        bars[i].SetRange(0.0, 255.0);
        // Adds the one thumb of this slider, starting fully opaque; it is read back as value 0.
        bars[i].AddValue(255.0);
        bars[i].AddThumbImage(thumb, kThumbOffset);
        swatches[i].Resize(kSwatchSize, kSwatchSize);
    }
    Redraw();
}

TFormSelectMode::~TFormSelectMode() = default;

void TFormSelectMode::Redraw()
{
    for (CMultiTrackBar& bar : bars)
        bar.PaintToWindow(*Surface);
    const uint32_t colours[] = { emphasisColor, quickMaskColor };
    const QWidget* places[] = { PaintBox, PaintBox2 };
    for (size_t i = 0; i < swatches.size(); ++i) {
        swatches[i].Fill(colours[i]);
        swatches[i].DrawToWindowAt(*Surface, places[i]->x(), places[i]->y());
    }
    // The cast cuts the fraction off, so a slider at 127.9 shows 127.
    SetText(LabelAlpha, QString::number(static_cast<int>(bars[0].GetValue(0))));
    SetText(LabelAlpha2, QString::number(static_cast<int>(bars[1].GetValue(0))));
}

void TFormSelectMode::FormMouseDown(int32_t x, int32_t y)
{
    // Both sliders get the press with its position, with no hit test here.
    for (CMultiTrackBar& bar : bars)
        bar.MouseDown(x, y);
    Redraw();
}

void TFormSelectMode::FormMouseMove(int32_t x, int32_t y)
{
    for (CMultiTrackBar& bar : bars)
        bar.MouseMove(x, y);
    Redraw();
}

void TFormSelectMode::FormMouseUp()
{
    for (CMultiTrackBar& bar : bars)
        bar.MouseUp();
    Redraw();
}

void TFormSelectMode::PickColor(uint32_t& colour)
{
    // The colour dialog works on a copy in its own byte order: opaque red 0xFFFF0000 goes in as
    // 0x000000FF and comes back as 0xFFFF0000. The alpha is set to full on return, even when the
    // value has not changed, so a picked colour is opaque; the strength is a matter for the
    // slider.
    uint32_t value = SwapRedBlue(colour);
    ChooseColorDialog(this, value);
    colour = SwapRedBlue(value) | 0xff000000u;
    Redraw();
}

void TFormSelectMode::PaintBoxMouseDown()
{
    PickColor(emphasisColor);
}

void TFormSelectMode::PaintBox2MouseDown()
{
    PickColor(quickMaskColor);
}

void TFormSelectMode::showEvent(QShowEvent* event)
{
    // The dialog's own colour where nothing else is drawn.
    CImage32 ground(Surface->width(), Surface->height());
    // rgb() is combined with full alpha so that the ground covers whatever the surface held
    // before.
    ground.Fill(palette().color(QPalette::Window).rgb() | 0xff000000u);
    // The ground has to go down before Redraw, since it fills the whole surface and would wipe out
    // sliders and swatches drawn earlier. Doing it on each show also picks up a changed palette.
    Surface->Blit(ground, 0, 0, 0, 0, ground.width, ground.height);
    Redraw();
    QDialog::showEvent(event);
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

void TFormSelectMode::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The sliders see the press before a swatch is tested, so their state is settled when the
    // colour dialog opens.
    FormMouseDown(at.x(), at.y());
    // The swatches sit apart from the sliders, so one press is one or the
    // other.
    if (PaintBox->geometry().contains(at))
        PaintBoxMouseDown();
    else if (PaintBox2->geometry().contains(at))
        PaintBox2MouseDown();
}

void TFormSelectMode::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The constructor does not switch mouse tracking on for the dialog, and without it Qt sends
    // moves only while a button is held.
    FormMouseMove(at.x(), at.y());
}

void TFormSelectMode::mouseReleaseEvent(QMouseEvent*)
{
    // The release goes to both sliders wherever the pointer is, so a drag also ends when it has
    // left the slider.
    FormMouseUp();
}

} // namespace kiln
