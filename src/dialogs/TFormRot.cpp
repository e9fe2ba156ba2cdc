/*
 * Lets the user choose a rotation by typing degrees or by dragging in a preview. Both ways end in
 * the one field angle, in radians: ReadAngle sets it from the text and the clockwise box, while
 * PaintBoxMouseMove changes it and writes the degrees back to the text. DrawPreview then turns the
 * stored thumbnail by it. Execute resets the angle, runs the dialog and returns the angle with the
 * quality choice after OK.
 */
#include "dialogs/TFormRot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/DialogControls.h"
#include "dialogs/TImageBox.h"
#include "image/BlitRotated32.h"
#include "util/NumberText.h"
#include "util/SmallMath.h"

#include <numbers>

namespace kiln {

namespace {

constexpr uint32_t kCheckerLight = 0xFFF0F0F0;
constexpr uint32_t kCheckerDark = 0xFFE0E0E0;
constexpr int32_t kCheckerPeriod = 16;

} // namespace

TFormRot::TFormRot(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormRot"));
    setWindowTitle(QStringLiteral("任意角度旋转"));
    setFixedSize(314, 382);
    LabelRot = Place<QLabel>(this, "LabelRot", 8, 12, 28, 13);
    LabelRot->setText(QStringLiteral("角度"));
    EditDeg = Place<QLineEdit>(this, "EditDeg", 40, 8, 65, 21);
    EditDeg->setText(QStringLiteral("0"));
    EditDeg->setAttribute(Qt::WA_InputMethodEnabled, false);
    LabelDeg = Place<QLabel>(this, "LabelDeg", 110, 12, 16, 13);
    LabelDeg->setText(QStringLiteral("度"));
    CheckBoxClock = Place<QCheckBox>(this, "CheckBoxClock", 136, 10, 70, 17);
    CheckBoxClock->setText(QStringLiteral("顺时针"));
    CheckBoxClock->setChecked(true);
    CheckBoxAA = Place<QCheckBox>(this, "CheckBoxAA", 210, 10, 100, 17);
    CheckBoxAA->setText(QStringLiteral("高品质处理"));
    CheckBoxAA->setChecked(true);
    PaintBox = new TImageBox(this, canvas);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(8, 44, 300, 300);
    PaintBox->setCursor(Qt::PointingHandCursor);
    BitBtn1 = PlaceOkButton(this, "BitBtn1", 128, 350, 87, 25);
    BitBtn2 = PlaceCancelButton(this, "BitBtn2", 220, 350, 87, 25);

    // FormCreate.
    angle = 0.0;
    canvas.Resize(PaintBox->width(), PaintBox->height());

    PaintBox->onMove
        = [this](int x, int y, Qt::MouseButtons held) { PaintBoxMouseMove(x, y, held.testFlag(Qt::LeftButton)); };
    // A press sets the starting point of a drag, so the first move is measured from there and not
    // from an older position.
    PaintBox->onPress = [this](int x, int y, Qt::MouseButtons) {
        lastX = x;
        lastY = y;
    };
    connect(EditDeg, &QLineEdit::textEdited, this, [this] { EditDegKeyUp(); });
    connect(CheckBoxClock, &QCheckBox::clicked, this, [this] { CheckBoxClockClick(); });
    connect(CheckBoxAA, &QCheckBox::clicked, this, [this] { DrawPreview(); });
}

void TFormRot::GetPreviewArea(int32_t& width, int32_t& height) const
{
    // The canvas has the size of the preview box from the constructor on, so a caller can ask
    // before Execute and make its thumbnail fit.
    width = canvas.width;
    height = canvas.height;
}

bool TFormRot::Execute(const CImage32& preview, TRotateRequest& request)
{
    thumbnail.Copy(preview);
    // setText does not send textEdited, so the angle has to be reset separately.
    EditDeg->setText(QStringLiteral("0"));
    angle = 0.0;
    DrawPreview();
    if (exec() != QDialog::Accepted)
        return false;
    request.angle = angle;
    request.highQuality = CheckBoxAA->isChecked();
    return true;
}

void TFormRot::ReadAngle()
{
    // The current angle goes in as the value to fall back on.
    angle = RotateDialogAngle(EditDeg->text().toStdString(), CheckBoxClock->isChecked(), angle);
}

void TFormRot::DrawPreview()
{
    canvas.FillChecker(kCheckerLight, kCheckerDark, kCheckerPeriod);
    // A picture that is not turned is copied pixel for pixel: smoothing
    // would only blur it.
    const bool smooth = CheckBoxAA->isChecked() && angle != 0.0;
    // The last two arguments are the thumbnail's centre, the point it turns about.
    DrawRotatedAbout(canvas, thumbnail, angle, 1.0, smooth, 1.0, 1.0, thumbnail.width / 2, thumbnail.height / 2);
    PaintBox->update();
}

void TFormRot::EditDegKeyUp()
{
    ReadAngle();
    DrawPreview();
}

void TFormRot::CheckBoxClockClick()
{
    // The text stays and its meaning flips: "30" is -30 degrees while the box is ticked and +30
    // when it is not.
    ReadAngle();
    DrawPreview();
}

void TFormRot::PaintBoxMouseMove(int x, int y, bool leftHeld)
{
    if (leftHeld) {
        const int32_t cx = PaintBox->width() / 2, cy = PaintBox->height() / 2;
        // Directions from the box's centre, with y growing downwards. A drag from (100, 0) to (0,
        // 100) relative to the centre gives p = 0 and q = pi / 2, so the angle falls by pi / 2,
        // and the text reads 90.0 with the clockwise box ticked.
        const double p = SafeAtan2(lastY - cy, lastX - cx);
        const double q = SafeAtan2(y - cy, x - cx);
        angle -= q - p;
        const double degrees = angle * 180.0 / std::numbers::pi;
        // The text is rounded to one decimal, but angle keeps its full value: setText does not
        // lead back into ReadAngle, so small steps of a drag are not lost.
        EditDeg->setText(
            QString::fromStdString(DoubleToFixedString(CheckBoxClock->isChecked() ? -degrees : degrees, 1)));
        DrawPreview();
    }
    // Kept for moves without the button too, so the next step is measured from the latest
    // position.
    lastX = x;
    lastY = y;
}

void TFormRot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditDeg->setFocus();
    EditDeg->selectAll();
}

} // namespace kiln
