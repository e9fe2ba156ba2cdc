/*
 * Lets the user set a star's diameter, inner ratio and point count, and draws the result into an
 * off-screen image that the paint box copies to the screen. Input signals lead to DrawPreview,
 * which renders at once and then asks for a repaint; the paint itself renders again, so a colour
 * changed in between is picked up. GetValues is the one reader of the controls, for the preview as
 * well as for the caller after OK.
 */
#include "app/panels/objects/TFormObjectAddPolygon.h"

#include "dialogs/DialogControls.h"
#include "geometry/CShape.h"
#include "image/TPolyFillOption.h"
#include "platform_qt/CImageView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace kiln {

namespace {

constexpr int kPreviewSize = 100;
// The preview's star: centred in the box, its points 5 pixels from the
// edge, whatever diameter was entered.
constexpr double kPreviewCentre = 50.0;
constexpr double kPreviewRadius = 45.0;

// The paint box: redraws the dialog's preview on every paint.
class TPaintBox : public QWidget {
public:
    // The callback is kept for the widget's life and runs inside paintEvent, so whatever it
    // captures must live as long as the widget.
    TPaintBox(QWidget* parent, std::function<void(QPainter&)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter&)> m_paint;
};

} // namespace

TFormObjectAddPolygon::TFormObjectAddPolygon(QWidget* parent, std::function<TPreviewFill()> previewFill)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_previewFill(std::move(previewFill))
    , m_preview(std::make_unique<CImageView>(kPreviewSize, kPreviewSize))
{
    setObjectName(QStringLiteral("FormObjectAddPolygon"));
    setWindowTitle(QString::fromUtf8("多边形"));
    setFixedSize(297, 196);
    PageControl = Place<QTabWidget>(this, "PageControl", 8, 8, 281, 145);
    TabSheetGear = new QWidget;
    TabSheetGear->setObjectName(QStringLiteral("TabSheetGear"));
    PageControl->addTab(TabSheetGear, QString::fromUtf8("齿轮"));

    PaintBox = new TPaintBox(TabSheetGear, [this](QPainter& painter) {
        PaintBoxPaint();
        m_preview->DrawToDC(painter, 0, 0);
    });
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(8, 8, kPreviewSize, kPreviewSize);

    PlaceCaption(TabSheetGear, "直径", 120, 12)->setObjectName(QStringLiteral("Label1"));
    EditR = Place<QLineEdit>(TabSheetGear, "EditR", 152, 8, 57, 21);
    ComboBox = PlaceUnitCombo(TabSheetGear, "ComboBox", 212, 8, false);
    PlaceCaption(TabSheetGear, "圆角", 120, 40)->setObjectName(QStringLiteral("Label2"));
    TrackBar = Place<QSlider>(TabSheetGear, "TrackBar", 152, 36, 89, 21);
    TrackBar->setOrientation(Qt::Horizontal);
    TrackBar->setRange(1, 100);
    TrackBar->setValue(50);
    TrackBar->setTickInterval(10);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    // The slider's signal is not connected yet, so this first text has to agree with the value 50
    // set above.
    LabelPer = PlaceCaption(TabSheetGear, "50%", 244, 40);
    LabelPer->setObjectName(QStringLiteral("LabelPer"));
    PlaceCaption(TabSheetGear, "角数", 120, 72)->setObjectName(QStringLiteral("Label5"));
    UpDown = Place<QSpinBox>(TabSheetGear, "UpDown", 152, 68, 57, 21);
    UpDown->setRange(3, 200);
    UpDown->setValue(5);
    // QSpinBox creates its line edit itself; it is looked up here to get a name and to have its
    // typing observed.
    EditNum = UpDown->findChild<QLineEdit*>();
    EditNum->setObjectName(QStringLiteral("EditNum"));

    BitBtn1 = PlaceOkButton(this, "BitBtn1", 112, 162, 85, 25);
    BitBtn2 = PlaceCancelButton(this, "BitBtn2", 204, 162, 85, 25);

    // FormCreate.
    diameterEdit.Attach(EditR, ComboBox, nullptr, nullptr);
    // Only the width side is bound, so the diameter starts at 100 pixels and there is no height to
    // set.
    diameterEdit.SetWidth(SizeUnitPixel, 100, resolution);

    connect(EditR, &QLineEdit::textEdited, this, [this] {
        diameterEdit.ReadWidth(resolution);
        DrawPreview();
    });
    // No redraw here, because the unit does not enter the preview, whose star has a fixed radius.
    connect(ComboBox, &QComboBox::activated, this, [this] { diameterEdit.WidthUnitChanged(resolution); });
    connect(TrackBar, &QSlider::valueChanged, this, [this](int position) {
        DrawPreview();
        LabelPer->setText(QString::number(position) + QLatin1Char('%'));
        // The label was sized for its earlier text; without this "100%" would be cut off after
        // "50%".
        LabelPer->adjustSize();
    });
    // Typing and the arrows alike.
    connect(EditNum, &QLineEdit::textEdited, this, &TFormObjectAddPolygon::DrawPreview);
    // valueChanged alone is not enough: a typed "2" lies outside 3..200 and changes no value, yet
    // the preview has to lose its star.
    connect(UpDown, &QSpinBox::valueChanged, this, &TFormObjectAddPolygon::DrawPreview);
}

// Defined here because the header only forward-declares CImageView, and unique_ptr needs the
// complete type to delete it.
TFormObjectAddPolygon::~TFormObjectAddPolygon() = default;

bool TFormObjectAddPolygon::GetValues(double& radius, double& ratio, int32_t& count) const
{
    // While the text is empty or out of range, value() would still give the last valid count, so
    // the text is checked first. On false the outputs stay untouched.
    if (!UpDown->hasAcceptableInput())
        return false;
    // The edit holds a diameter: 100 pixels give radius 50, and slider position 50 gives ratio
    // 0.5.
    radius = diameterEdit.width * 0.5;
    ratio = TrackBar->value() * 0.01;
    count = UpDown->value();
    return true;
}

void TFormObjectAddPolygon::PaintBoxPaint()
{
    CImageView& image = *m_preview;
    // The background goes in first, so an unacceptable count leaves the bare checker instead of an
    // outdated star.
    image.FillPanelChecker();
    double radius = 0.0;
    double ratio = 0.0;
    int32_t count = 0;
    if (!GetValues(radius, ratio, count))
        return;
    CShape star;
    star.SetRegularPolygon(kPreviewCentre, kPreviewCentre, kPreviewRadius, ratio, count);
    // The callback may be empty; the defaults of TPreviewFill then apply.
    const TPreviewFill fill = m_previewFill ? m_previewFill() : TPreviewFill {};
    TPolyFillOption option;
    option.antialias = fill.antialias ? 1 : 0;
    option.supersample = fill.antialias ? 1 : 0;
    image.FillPolygon(star.points, fill.colour, 255, option);
}

void TFormObjectAddPolygon::DrawPreview()
{
    // Rendered now and not only in the paint event, which update() merely schedules, so Preview()
    // is current as soon as this returns.
    PaintBoxPaint();
    PaintBox->update();
}

} // namespace kiln
