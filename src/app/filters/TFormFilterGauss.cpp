/*
 * Turns one slider position into a blur radius and runs a Gaussian blur with it. GetRadius is the
 * single place for that conversion, shared by the label and the filter. A slider move goes to
 * ParameterChanged, while FormShow asks for the first preview directly.
 */
#include "app/filters/TFormFilterGauss.h"

#include <QLabel>
#include <QLocale>
#include <QSlider>

namespace kiln {

namespace {
constexpr int kDefaultPosition = 2;
} // namespace

TFormFilterGauss::TFormFilterGauss(TMainForm& mainForm)
    : TFormFilter(mainForm, "FormFilterGauss", QStringLiteral("高斯模糊"), 330, 112)
{
    LabelStrength = new QLabel(QStringLiteral("强度"), this);
    LabelStrength->setObjectName(QStringLiteral("LabelStrength"));
    LabelStrength->setGeometry(8, 12, 40, 13);
    TrackBarValue = new QSlider(Qt::Horizontal, this);
    TrackBarValue->setObjectName(QStringLiteral("TrackBarValue"));
    TrackBarValue->setGeometry(48, 8, 220, 25);
    TrackBarValue->setRange(0, 100);
    TrackBarValue->setTickInterval(10);
    TrackBarValue->setTickPosition(QSlider::TicksBelow);
    // Set before the connection below, so building the form does not call TrackBarValueChange.
    TrackBarValue->setValue(kDefaultPosition);
    LabelPixel = new QLabel(QStringLiteral("2"), this);
    LabelPixel->setObjectName(QStringLiteral("LabelPixel"));
    LabelPixel->setGeometry(276, 12, 48, 13);
    AddPreviewBox(8, 48);
    AddButtons(168, 78);
    connect(TrackBarValue, &QSlider::valueChanged, this, [this] { TrackBarValueChange(); });
}

double TFormFilterGauss::GetRadius() const
{
    // The added 1 keeps the radius above zero: position 0 gives 0.2, and 100 gives 20.2.
    return (TrackBarValue->value() + 1) * 0.2;
}

void TFormFilterGauss::TrackBarValueChange()
{
    ParameterChanged();
}

TGaussianBlurParams TFormFilterGauss::Params() const
{
    return { GetRadius() };
}

TFilterRun TFormFilterGauss::Run(double scale) const
{
    TGaussianBlurParams params = Params();
    // The radius is a length in pixels, so it shrinks with the image: 0.6 at scale 0.5 becomes
    // 0.3.
    params.radius *= scale;
    return GaussianBlurRun(params);
}

void TFormFilterGauss::FormShow()
{
    TrackBarValue->setValue(kDefaultPosition);
    // Must have the same shape as PreviewValues: one entry, the slider position just set.
    PreviewShown({ kDefaultPosition });
    UpdatePreview();
}

CFilterSettle::Values TFormFilterGauss::PreviewValues() const
{
    return { TrackBarValue->value() };
}

void TFormFilterGauss::TickLabel()
{
    LabelPixel->setText(QLocale().toString(GetRadius(), 'f', 2));
}

} // namespace kiln
