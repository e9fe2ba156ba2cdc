/*
 * Blurs a thumbnail of the active layer around a centre that the user places with the mouse, and
 * builds the matching run for the layer itself. Prepare fills the centre and the thumbnail, and
 * DrawPreview needs both. Slider changes and left-button presses or drags then redraw from that
 * same thumbnail without reading the layer's pixels again here. The centre is shared by the mouse
 * handling, the preview and the run.
 */
#include "app/filters/TFormFilterRadial.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include "app/document/TMDIChild.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "filters/RadialBlur.h"
#include "image/CImageTile.h"

namespace kiln {

TFormFilterRadial::TFormFilterRadial(TMainForm& mainForm)
    : TFormFilter(mainForm, "FormFilterRadial", QStringLiteral("径向模糊"), 402, 164)
{
    PaintBox = new CFilterPaintBox(this, "PaintBox", 8, 8);
    PaintBox->installEventFilter(this);
    LabelStrength = new QLabel(QStringLiteral("强度"), this);
    LabelStrength->setObjectName(QStringLiteral("LabelStrength"));
    LabelStrength->setGeometry(168, 16, 48, 13);
    TrackBarStrength = new QSlider(Qt::Horizontal, this);
    TrackBarStrength->setObjectName(QStringLiteral("TrackBarStrength"));
    TrackBarStrength->setGeometry(168, 34, 180, 24);
    TrackBarStrength->setRange(1, 256);
    TrackBarStrength->setTickInterval(10);
    TrackBarStrength->setTickPosition(QSlider::TicksBelow);
    TrackBarStrength->setValue(25);
    LabelStrengthValue = new QLabel(QStringLiteral("25"), this);
    LabelStrengthValue->setObjectName(QStringLiteral("LabelStrengthValue"));
    LabelStrengthValue->setGeometry(354, 38, 40, 13);
    AddButtons(238, 130);
    connect(TrackBarStrength, &QSlider::valueChanged, this, [this](int value) {
        DrawPreview();
        LabelStrengthValue->setText(QString::number(value));
    });
}

TFormFilterRadial::~TFormFilterRadial() = default;

// Only 32-bit and 8-bit kernels are supplied. The strength is a length and shrinks with the
// preview: 100 at a scale of 0.5 blurs with 50.
TFilterRun TFormFilterRadial::Run(double scale) const
{
    TFilterRun run;
    run.caption = "Filter (RadialBlur)";
    const double strength = TrackBarStrength->value() * scale;
    // A local copy, because naming m_centre inside the lambdas would capture the dialog's pointer.
    // This way the run keeps the strength and centre of the moment it was built, whatever the
    // controls do later.
    const IPOINT c = m_centre;
    run.run32 = [=](TFilterScope& scope, CImageTile32& pixels) { RadialBlur32(scope, pixels, strength, c.x, c.y); };
    run.run8 = [=](TFilterScope& scope, CImageTile8& pixels) { RadialBlur8(scope, pixels, strength, c.x, c.y); };
    return run;
}

void TFormFilterRadial::Prepare(TMDIChild&)
{
    PrepareThumbnail();
}

void TFormFilterRadial::PrepareThumbnail()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    const CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
    // A layer implies a window and an engine, so the engine can be dereferenced below. Without
    // one, the old centre and thumbnail stay.
    if (!layer)
        return;
    m_centre = CRadialBlurThumbnail::DefaultCentre(*window->engine);
    m_thumbnail.Prepare(*layer);
}

void TFormFilterRadial::FormShow()
{
    DrawPreview();
}

void TFormFilterRadial::DrawPreview()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    const CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    PaintBox->Clear();
    // Passed on unscaled, unlike in Run: the thumbnail object gets the full strength and the real
    // centre and fits them to its own size.
    const double strength = TrackBarStrength->value();
    const IPOINT offset = m_thumbnail.Offset();
    // Layers of other kinds get no picture, only the marker on the cleared box.
    if (layer->kind == TLayerKind::Bits32) {
        CImageTile32 blurred;
        m_thumbnail.Blurred(strength, m_centre, blurred);
        PaintBox->Composite(blurred, offset.x, offset.y);
    } else if (layer->kind == TLayerKind::Bits8) {
        CImageTile8 blurred;
        m_thumbnail.Blurred(strength, m_centre, blurred);
        PaintBox->Composite(blurred, offset.x, offset.y);
    }
    // Drawn last, or the composited picture would cover it. MarkerAt turns the centre into a place
    // in the box, the reverse of CentreAt in the event filter.
    CRadialBlurThumbnail::DrawMarker(PaintBox->image, m_thumbnail.MarkerAt(m_centre));
    PaintBox->update();
}

bool TFormFilterRadial::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Releases go to the base class, as the last press or move has already set the centre and
    // redrawn.
    if (watched != PaintBox || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove))
        return TFormFilter::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // For a press, buttons() already includes the button that went down, so one test serves clicks
    // and drags. Moves without the left button are consumed but change nothing.
    if (mouse->buttons() & Qt::LeftButton) {
        const QPoint at = mouse->position().toPoint();
        m_centre = m_thumbnail.CentreAt(at.x(), at.y());
        DrawPreview();
    }
    return true;
}

} // namespace kiln
