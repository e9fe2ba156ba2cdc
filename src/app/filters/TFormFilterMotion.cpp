/*
 * Sets a blur's strength and direction and shows it in two places: a small box in the dialog,
 * drawn here, and the document's view, through Run. The slider, the dial and the box's pan all end
 * in DrawPreview, which shows the bare layer during a mouse drag on the dial or box and the
 * blurred one afterwards. The event filter takes the mouse for both boxes, whose shared state is
 * the angle, the pan and the last pointer position.
 */
#include "app/filters/TFormFilterMotion.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <cmath>

#include "app/document/TMDIChild.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "commands/FilterPreviewFocus.h"
#include "commands/MotionBlurPreview.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "filters/MotionBlur.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"
#include "platform_qt/CBitmapWindow.h"

namespace kiln {

namespace {
constexpr int kDialSide = 64;
constexpr int kDefaultStrength = 4;
} // namespace

TFormFilterMotion::TFormFilterMotion(TMainForm& mainForm)
    : TFormFilter(mainForm, "FormFilterMotion", QStringLiteral("动感模糊"), 431, 174)
    , m_dial(kDialSide, kDialSide)
{
    PaintBox = new CFilterPaintBox(this, "PaintBox", 8, 8);
    PaintBox->setCursor(Qt::PointingHandCursor);
    PaintBox->installEventFilter(this);
    LabelDir = new QLabel(QStringLiteral("方向"), this);
    LabelDir->setObjectName(QStringLiteral("LabelDir"));
    LabelDir->setGeometry(168, 8, 48, 13);
    PaintBoxDir = new CBitmapWindow(this);
    PaintBoxDir->setObjectName(QStringLiteral("PaintBoxDir"));
    PaintBoxDir->setGeometry(168, 24, kDialSide, kDialSide);
    PaintBoxDir->installEventFilter(this);
    LabelStrength = new QLabel(QStringLiteral("强度"), this);
    LabelStrength->setObjectName(QStringLiteral("LabelStrength"));
    LabelStrength->setGeometry(168, 98, 48, 13);
    TrackBarStrength = new QSlider(Qt::Horizontal, this);
    TrackBarStrength->setObjectName(QStringLiteral("TrackBarStrength"));
    TrackBarStrength->setGeometry(212, 94, 170, 24);
    TrackBarStrength->setRange(1, 128);
    TrackBarStrength->setTickInterval(16);
    TrackBarStrength->setTickPosition(QSlider::TicksBelow);
    TrackBarStrength->setValue(kDefaultStrength);
    LabelStrengthValue = new QLabel(QStringLiteral("4"), this);
    LabelStrengthValue->setObjectName(QStringLiteral("LabelStrengthValue"));
    LabelStrengthValue->setGeometry(388, 98, 36, 13);
    AddPreviewBox(240, 24);
    // Off when the dialog is built, so at first only the small box shows the blur; FormShow leaves
    // the view alone until the box is checked.
    CheckBoxPreview->setChecked(false);
    AddButtons(268, 140);
    // Connected after the default is set, so construction draws nothing.
    connect(TrackBarStrength, &QSlider::valueChanged, this, [this] {
        ParameterChanged();
        DrawPreview(true);
    });
}

TFormFilterMotion::~TFormFilterMotion() = default;

double TFormFilterMotion::GetStrength() const
{
    return TrackBarStrength->value();
}

// Looked up at each call and not kept, as the active document or layer may change. Null when there
// is no window or engine.
const CMangaLayer* TFormFilterMotion::ActiveLayer() const
{
    TMDIChild* window = ActiveDocumentWindow(main);
    return window && window->engine ? window->engine->GetActiveLayer() : nullptr;
}

TFilterRun TFormFilterMotion::Run(double scale) const
{
    TFilterRun run;
    run.caption = "Filter (MotionBlur)";
    // Strength is a length in pixels and shrinks with the preview: 40 at scale 0.25 blurs over 10.
    // The angle does not depend on scale. Both are copied into locals so the lambdas hold values
    // and do not reach back into the dialog.
    const double strength = GetStrength() * scale, angle = m_angle;
    run.run32 = [=](TFilterScope& scope, CImageTile32& pixels) { MotionBlur32(scope, pixels, strength, angle); };
    run.run8 = [=](TFilterScope& scope, CImageTile8& pixels) { MotionBlur8(scope, pixels, strength, angle); };
    return run;
}

void TFormFilterMotion::Prepare(TMDIChild&)
{
    CentrePreview();
}

void TFormFilterMotion::CentrePreview()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    // Keeps the old pan when no document is open, because of the return above.
    m_pan = PanToCentre(PaintBox->image.width, PaintBox->image.height, PaintBoxFocus(*window->engine));
}

// Each opening starts again from angle zero and the default strength. PreviewShown must follow the
// reset, so that it is given the new values and not those of the last opening.
void TFormFilterMotion::FormShow()
{
    m_angle = 0.0;
    {
        // The reset is no change of the user's: no settle time, no redraw yet.
        const QSignalBlocker quiet(TrackBarStrength);
        TrackBarStrength->setValue(kDefaultStrength);
    }
    PreviewShown(PreviewValues());
    if (CheckBoxPreview->isChecked())
        UpdatePreview();
    DrawPreview(true);
}

CFilterSettle::Values TFormFilterMotion::PreviewValues() const
{
    // The angle in millionths of a radian: any move of the dial differs.
    return { TrackBarStrength->value(), static_cast<int32_t>(std::lround(m_angle * 1e6)) };
}

void TFormFilterMotion::TickLabel()
{
    LabelStrengthValue->setText(QString::number(TrackBarStrength->value()));
}

// With blur false it copies the layer as it is, quick enough to follow the pointer. Layers of
// other depths than 32 and 8 bits leave the box cleared and framed. Without a layer it returns
// before touching either box.
void TFormFilterMotion::DrawPreview(bool blur)
{
    const CMangaLayer* layer = ActiveLayer();
    if (!layer)
        return;
    PaintBox->Clear();
    const int32_t w = PaintBox->image.width, h = PaintBox->image.height;
    if (layer->kind == TLayerKind::Bits32) {
        if (blur) {
            CImageTile32 blurred;
            // Blurs only the part the box shows. The pan is already used up in cutting that
            // window, so the result goes to 0, 0, while the unblurred layer below is placed by the
            // pan itself. The strength is unscaled, as the box shows layer pixels one to one.
            MotionBlurWindow(layer->pixels32, m_pan, w, h, GetStrength(), m_angle, blurred);
            PaintBox->Composite(blurred, 0, 0);
        } else {
            PaintBox->Composite(layer->pixels32, m_pan.x, m_pan.y);
        }
    } else if (layer->kind == TLayerKind::Bits8) {
        if (blur) {
            CImageTile8 blurred;
            MotionBlurWindow(layer->pixels8, m_pan, w, h, GetStrength(), m_angle, blurred);
            PaintBox->Composite(blurred, 0, 0);
        } else {
            PaintBox->Composite(layer->pixels8, m_pan.x, m_pan.y);
        }
    }
    PaintBox->Frame();
    PaintBox->update();
    // Drawn along with the picture, so the dial follows the angle however it was changed.
    DrawDial();
}

void TFormFilterMotion::DrawDial()
{
    DrawDirectionDial(m_dial, m_angle);
    PaintBoxDir->Blit(m_dial, 0, 0, 0, 0, m_dial.width, m_dial.height);
}

void TFormFilterMotion::SetAngleAt(int32_t x, int32_t y)
{
    ParameterChanged();
    // Measured against the dial's actual size, so the pointer's angle is taken around its centre.
    m_angle = DialAngle(x, y, PaintBoxDir->width(), PaintBoxDir->height());
    DrawPreview(false);
}

// Handles press, move and release on the two boxes and swallows them by returning true; all else
// goes to the base class.
bool TFormFilterMotion::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return TFormFilter::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    // Tells whether the button is still held, which makes a move a drag. On the release of the
    // left button it is already false, so releases are recognised by their type.
    const bool left = (mouse->buttons() & Qt::LeftButton) != 0;
    if (watched == PaintBoxDir) {
        // Letting go replaces the bare picture of the drag with the blurred one.
        if (type == QEvent::MouseButtonRelease)
            DrawPreview(true);
        else if (left)
            SetAngleAt(at.x(), at.y());
        return true;
    }
    if (watched == PaintBox) {
        if (type == QEvent::MouseButtonRelease) {
            DrawPreview(true);
        } else if (type == QEvent::MouseMove) {
            if (left) {
                // Moves by the step since the last event: from 20, 30 to 26, 27 the pan changes by
                // +6 and -3.
                m_pan.x += at.x() - m_last.x;
                m_pan.y += at.y() - m_last.y;
                DrawPreview(false);
            }
            // Kept up to date on every move, so each step is counted once; leaving it at the press
            // point would add the whole distance again each time.
            m_last = { at.x(), at.y() };
        } else {
            m_last = { at.x(), at.y() };
        }
        return true;
    }
    return TFormFilter::eventFilter(watched, event);
}

} // namespace kiln
