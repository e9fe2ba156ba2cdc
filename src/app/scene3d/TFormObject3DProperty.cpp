#include "app/scene3d/TFormObject3DProperty.h"

#include "app/mainwindow/TMainForm.h"
#include "app/panels/colour/TFormColor.h"
#include "app/scene3d/TFormObject3D.h"
#include "dialogs/DialogControls.h"
#include "platform_qt/CBitmapWindow.h"
#include "scene3d/CObject3D.h"
#include "util/NumberText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace kiln {

namespace {

constexpr int32_t kSwatchSide = 32;
constexpr int32_t kSquareSide = 128;
constexpr int32_t kHueWidth = 20;
constexpr uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr uint32_t kCheckerDark = 0xFFE0E0E0u;
constexpr int kPositionDecimals = 1;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y, int w = 50)
{
    QLabel* label = Place<QLabel>(parent, name, x, y, w, 14);
    label->setText(QString::fromUtf8(text));
    return label;
}

} // namespace

TFormObject3DProperty::TFormObject3DProperty(TMainForm& main)
    : QDialog(&main, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormObject3DProperty"));
    setWindowTitle(QString::fromUtf8("物体属性"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    setFixedSize(245, 242);

    LabelName = MakeLabel(this, "LabelName", "名称", 12, 12);
    EditName = Place<QLineEdit>(this, "EditName", 64, 8, 153, 21);
    LabelPos = MakeLabel(this, "LabelPos", "位置/XYZ", 12, 44);
    EditBoxX = Place<QLineEdit>(this, "EditBoxX", 64, 40, 49, 21);
    EditBoxY = Place<QLineEdit>(this, "EditBoxY", 116, 40, 49, 21);
    EditBoxZ = Place<QLineEdit>(this, "EditBoxZ", 168, 40, 49, 21);
    for (QLineEdit* edit : { EditBoxX, EditBoxY, EditBoxZ })
        edit->setText(QStringLiteral("100"));
    LabelCmBox = MakeLabel(this, "LabelCmBox", "cm", 220, 44, 20);
    LabelColor = MakeLabel(this, "LabelColor", "颜色", 12, 76);
    PaintBox = Place<CBitmapWindow>(this, "PaintBox", 12, 96, kSwatchSide, kSwatchSide);
    LabelR = MakeLabel(this, "LabelR", "R : 255", 14, 136);
    LabelG = MakeLabel(this, "LabelG", "G : 255", 14, 152);
    LabelB = MakeLabel(this, "LabelB", "B : 255", 14, 168);
    // The picker's places: their presses reach the dialog.
    PaintBoxGrad = Place<CBitmapWindow>(this, "PaintBoxGrad", 64, 76, kSquareSide, kSquareSide);
    PaintBoxHue = Place<CBitmapWindow>(this, "PaintBoxHue", 196, 76, kHueWidth + 1, kSquareSide);
    for (CBitmapWindow* area : { PaintBox, PaintBoxGrad, PaintBoxHue })
        area->setAttribute(Qt::WA_TransparentForMouseEvents);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 28, 211, 93, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 123, 211, 93, 25);
    // The name is typed, not a tab stop; OK waits for one.
    EditName->setFocusPolicy(Qt::ClickFocus);
    EditName->installEventFilter(this);

    // FormCreate.
    colour = 0xFF000000u;
    swatch.Resize(kSwatchSide, kSwatchSide);
    picker.Create(kSquareSide, kHueWidth, NRECT(PaintBoxGrad->x(), PaintBoxGrad->y(), kSquareSide, kSquareSide),
        NRECT(PaintBoxHue->x(), PaintBoxHue->y(), kHueWidth, kSquareSide));
    DrawHueMarker(picker.marker);
    picker.Update(false);
}

TFormObject3DProperty::~TFormObject3DProperty() = default;

TFormObject3D* TFormObject3DProperty::Editor() const
{
    return qobject_cast<TFormObject3D*>(m_main.FindForm("FormObject3D"));
}

void TFormObject3DProperty::ShowObject(const CObject3D& object)
{
    EditName->setText(QString::fromStdString(object.name));
    LabelColor->setEnabled(object.kind != Object3DCamera);
    colour = object.color;
    picker.SetColor(colour);
    const double position[3] = { object.px, object.py, object.pz };
    QLineEdit* edits[3] = { EditBoxX, EditBoxY, EditBoxZ };
    const bool movable = object.kind != Object3DCamera && !object.IsStage();
    for (int i = 0; i < 3; ++i) {
        edits[i]->setText(QString::fromStdString(DoubleToTrimmedString(position[i], kPositionDecimals)));
        edits[i]->setEnabled(movable);
    }
}

void TFormObject3DProperty::ApplyPickedColour()
{
    TFormObject3D* editor = Editor();
    CObject3D* current = editor ? editor->objects.GetCurrent() : nullptr;
    if (LabelColor->isEnabled() && current) {
        colour = picker.GetColor() | 0xFF000000u;
        current->color = colour;
    }
    Redraw();
}

void TFormObject3DProperty::Redraw()
{
    const bool coloured = LabelColor->isEnabled();
    if (coloured) {
        swatch.Fill(colour);
        swatch.DrawRectOutline(0, 0, swatch.width, swatch.height, 0xFFFF0000u, 255);
        swatch.DrawRectOutline(1, 1, swatch.width - 2, swatch.height - 2, 0xFFFF0000u, 255);
        LabelR->setText(QStringLiteral("R : %1").arg(colour >> 16 & 0xFF));
        LabelG->setText(QStringLiteral("G : %1").arg(colour >> 8 & 0xFF));
        LabelB->setText(QStringLiteral("B : %1").arg(colour & 0xFF));
        picker.Update(false);
    } else {
        swatch.FillChecker(kCheckerLight, kCheckerDark, 8);
        picker.squareDisplay.FillChecker(kCheckerLight, kCheckerDark, 8);
        picker.hueDisplay.FillChecker(kCheckerLight, kCheckerDark, 8);
        LabelR->setText(QStringLiteral("R : ---"));
        LabelG->setText(QStringLiteral("G : ---"));
        LabelB->setText(QStringLiteral("B : ---"));
    }
    for (QLabel* label : { LabelR, LabelG, LabelB })
        label->setEnabled(coloured);
    swatch.DrawToWindow(*PaintBox);
    PaintBoxGrad->Blit(picker.squareDisplay, 0, 0, 0, 0, picker.squareDisplay.width, picker.squareDisplay.height);
    PaintBoxHue->Blit(picker.hueDisplay, 0, 0, 0, 0, picker.hueDisplay.width, picker.hueDisplay.height);
}

void TFormObject3DProperty::FormMouseDown(int32_t x, int32_t y)
{
    picker.MouseDown(x, y);
    ApplyPickedColour();
    Redraw();
}

void TFormObject3DProperty::FormMouseMove(int32_t x, int32_t y)
{
    picker.MouseMove(x, y);
    if (picker.squareDrag || picker.hueDrag)
        ApplyPickedColour();
    Redraw();
}

void TFormObject3DProperty::FormMouseUp()
{
    picker.MouseUp();
    ApplyPickedColour();
    Redraw();
    if (TFormObject3D* editor = Editor())
        editor->Redraw();
}

void TFormObject3DProperty::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditName->setFocus();
    EditName->selectAll();
    Redraw();
}

void TFormObject3DProperty::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FormMouseDown(event->pos().x(), event->pos().y());
}

void TFormObject3DProperty::mouseMoveEvent(QMouseEvent* event)
{
    FormMouseMove(event->pos().x(), event->pos().y());
}

void TFormObject3DProperty::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FormMouseUp();
}

bool TFormObject3DProperty::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditName && event->type() == QEvent::KeyRelease)
        BitBtnOk->setEnabled(!EditName->text().isEmpty());
    return QDialog::eventFilter(watched, event);
}

} // namespace kiln
