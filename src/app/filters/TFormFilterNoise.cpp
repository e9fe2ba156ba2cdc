/*
 * Shows part of the active layer with noise in a small box while the user sets strength and mode,
 * and packs the same values into the filter's run. Prepare sets the seed, the mode box and the
 * pan, which the first drawing from FormShow relies on. Slider, combo box and mouse events then
 * all lead to DrawPreview, which picks a noise kernel by the layer's kind. The pan is shared
 * state: Prepare centres it, a drag shifts it and each drawing reads it.
 */
#include "app/filters/TFormFilterNoise.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include "app/document/TMDIChild.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "commands/FilterPreviewFocus.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "filters/Noise.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "platform/Clock.h"

namespace kiln {

namespace {

constexpr int kDefaultStrength = 32;

// The layer's pixels in the paint box with the layer's origin at pan:
// with noise, the box-sized window of them with noise added by the
// kernel of the depth.
template <class Tiles, class Noise>
void ShowPixels(CFilterPaintBox& box, const Tiles& pixels, IPOINT pan, bool noisy, Noise noise)
{
    // The plain path draws straight from the layer's own tiles, with no copy and no kernel, which
    // keeps a drag light.
    if (!noisy) {
        box.Composite(pixels, pan.x, pan.y);
        return;
    }
    // The noise goes into a copy the size of the box, so the layer is not changed and the work
    // depends on the box's size, not the layer's.
    Tiles window;
    window.Resize(box.image.width, box.image.height);
    window.PlaceAt(pan.x, pan.y, pixels);
    TFilterScope scope;
    // The scope is in the copy's own coordinates. PlaceAt has already applied the pan, so the area
    // starts at 0, 0 and the copy is composited at 0, 0; using pan again would shift the picture
    // twice.
    scope.area = NRECT(0, 0, box.image.width, box.image.height);
    noise(scope, window);
    box.Composite(window, 0, 0);
}

} // namespace

TFormFilterNoise::TFormFilterNoise(TMainForm& mainForm)
    : TFormFilter(mainForm, "FormFilterNoise", QStringLiteral("杂色"), 432, 166)
{
    PaintBox = new CFilterPaintBox(this, "PaintBox", 8, 8);
    PaintBox->setCursor(Qt::PointingHandCursor);
    PaintBox->installEventFilter(this);
    LabelStrength = new QLabel(QStringLiteral("强度"), this);
    LabelStrength->setObjectName(QStringLiteral("LabelStrength"));
    LabelStrength->setGeometry(168, 16, 40, 13);
    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setGeometry(208, 12, 176, 24);
    TrackBar->setRange(1, 512);
    TrackBar->setTickInterval(16);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setValue(kDefaultStrength);
    LabelValue = new QLabel(QStringLiteral("32"), this);
    LabelValue->setObjectName(QStringLiteral("LabelValue"));
    LabelValue->setGeometry(390, 16, 36, 13);
    ComboBox = new QComboBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setGeometry(208, 52, 97, 21);
    ComboBox->addItem(QStringLiteral("RGB"));
    ComboBox->addItem(QStringLiteral("灰度"));
    ComboBox->setCurrentIndex(0);
    AddButtons(268, 132);
    // Connected after the starting values are set, so building the form does not trigger a
    // drawing.
    connect(TrackBar, &QSlider::valueChanged, this, [this] {
        LabelValue->setText(QString::number(TrackBar->value()));
        DrawPreview(true);
    });
    connect(ComboBox, &QComboBox::currentIndexChanged, this, [this] { DrawPreview(true); });
}

TFormFilterNoise::~TFormFilterNoise() = default;

const CMangaLayer* TFormFilterNoise::ActiveLayer() const
{
    TMDIChild* window = ActiveDocumentWindow(main);
    return window && window->engine ? window->engine->GetActiveLayer() : nullptr;
}

TFilterRun TFormFilterNoise::Run(double) const
{
    // Strength is a value change, not a length: no preview scale applies.
    return NoiseRun(TrackBar->value(), ComboBox->currentIndex());
}

void TFormFilterNoise::Prepare(TMDIChild& window)
{
    // Seeded once per opening and not in DrawPreview: a new seed for each redraw would change the
    // noise pattern at every slider step, and OK would give another pattern than the one shown.
    SetNoiseSeed(GetTickMs());
    const CMangaLayer* layer = window.engine ? window.engine->GetActiveLayer() : nullptr;
    // Only the 32-bit kernel takes the mode, so the choice is greyed out for other kinds of layer.
    // Its index is left alone and is there again for the next 32-bit layer.
    ComboBox->setEnabled(layer && layer->kind == TLayerKind::Bits32);
    if (window.engine)
        m_pan = PanToCentre(PaintBox->image.width, PaintBox->image.height, PaintBoxFocus(*window.engine));
}

void TFormFilterNoise::FormShow()
{
    DrawPreview(true);
}

// Redraws the whole box from the current controls and pan. With no active layer it returns before
// clearing, so the box keeps its last picture.
void TFormFilterNoise::DrawPreview(bool noise)
{
    const CMangaLayer* layer = ActiveLayer();
    if (!layer)
        return;
    // The layer may not cover the whole box at this pan, so the old picture has to go first.
    PaintBox->Clear();
    const double strength = TrackBar->value();
    const int mode = ComboBox->currentIndex();
    switch (layer->kind) {
    case TLayerKind::Bits32:
        ShowPixels(*PaintBox, layer->pixels32, m_pan, noise,
            [&](TFilterScope& scope, CImageTile32& pixels) { AddNoise32(scope, pixels, strength, mode); });
        break;
    case TLayerKind::Bits8:
        ShowPixels(*PaintBox, layer->pixels8, m_pan, noise,
            [&](TFilterScope& scope, CImageTile8& pixels) { AddNoise8(scope, pixels, strength); });
        break;
    case TLayerKind::Bits1:
        ShowPixels(*PaintBox, layer->pixels1, m_pan, noise,
            [&](TFilterScope& scope, CImageTile1& pixels) { AddNoise1(scope, pixels, strength); });
        break;
    // A vector layer has no pixels to show here; the box gets only its frame.
    case TLayerKind::Vector:
        break;
    }
    PaintBox->Frame();
    PaintBox->update();
}

// Takes press, move and release on the paint box for panning and consumes them; other events go on
// to the base class. The release draws once more with noise, since the drag drew without it.
bool TFormFilterNoise::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != PaintBox
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return TFormFilter::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonRelease) {
        DrawPreview(true);
    } else {
        if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) != 0) {
            // The pan moves by the mouse's step since the last event. From pan 10, 10, a move from
            // 40, 50 to 46, 47 gives 16, 7, so the layer follows the pointer.
            m_pan.x += at.x() - m_last.x;
            m_pan.y += at.y() - m_last.y;
            DrawPreview(false);
        }
        // Noted on press too, so the first move of a drag is measured from where the button went
        // down and the picture does not jump.
        m_last = { at.x(), at.y() };
    }
    return true;
}

} // namespace kiln
