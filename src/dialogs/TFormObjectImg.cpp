/*
 * Edits the properties of an image object in a modal dialog and shows the result on the page while
 * it is open. Execute loads the controls from the object, keeps a copy of its properties, runs the
 * dialog and then either stores the controls or puts the copy back. In between, mouse events on
 * the dialog go to the opacity slider and Redraw prepares the picture that paintEvent copies out.
 * A release writes into the active object of the page, so the object given to Execute has to be
 * that one for Cancel to undo it.
 */
#include "dialogs/TFormObjectImg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "image/TBltInfo32.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"

namespace kiln {

namespace {

constexpr int32_t kPreviewX = 4;
constexpr int32_t kPreviewY = 4;
// The hidden paint box "PaintBoxAlpha" the slider lies on.
constexpr int32_t kAlphaX = 216, kAlphaY = 36, kAlphaWidth = 145, kAlphaHeight = 21;

// The range has to be set before the position, because a QSpinBox clamps values to its current
// range: with the default 0 to 99, the zoom's starting 100 would become 99.
QSpinBox* PlaceUpDown(QWidget* parent, const char* name, int x, int y, int w, int lo, int hi, int position)
{
    auto* box = Place<QSpinBox>(parent, name, x, y, w, 21);
    box->setRange(lo, hi);
    box->setValue(position);
    return box;
}

} // namespace

TFormObjectImg::TFormObjectImg(
    QWidget* parent, std::function<CMangaEngine*()> activeDocument, std::function<void()> objectChanged)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_activeDocument(std::move(activeDocument))
    , m_objectChanged(std::move(objectChanged))
{
    setObjectName(QStringLiteral("FormObjectImg"));
    setWindowTitle(QStringLiteral("图像物体属性"));
    setFixedSize(415, 207);
    PlaceCaption(this, "名称", 164, 12);
    EditName = Place<QLineEdit>(this, "EditName", 216, 8, 190, 21);
    PlaceCaption(this, "不透明度", 164, 40);
    LabelAlpha = Place<QLabel>(this, "LabelAlpha", 366, 40, 40, 13);
    PlaceCaption(this, "分辨率", 164, 68);
    ComboBoxDpi = Place<QComboBox>(this, "ComboBoxDpi", 216, 64, 73, 21);
    SetNumberEditable(ComboBoxDpi);
    for (const char* item : { "75", "150", "300", "600" })
        ComboBoxDpi->addItem(QString::fromLatin1(item));
    ComboBoxDpi->setEditText(QStringLiteral("150"));
    PlaceCaption(this, "DPI", 296, 68);
    PlaceCaption(this, "放大率", 164, 96);
    UpDownZoom = PlaceUpDown(this, "UpDownZoom", 216, 92, 73, 1, 10000, 100);
    UpDownZoom->setSingleStep(10);
    // The line edit is the one QSpinBox makes for itself, so the spin box owns it.
    EditZoom = UpDownZoom->findChild<QLineEdit*>();
    EditZoom->setObjectName(QStringLiteral("EditZoom"));
    PlaceCaption(this, "%", 296, 96);
    PlaceCaption(this, "重复", 164, 124);
    PlaceCaption(this, "X", 216, 124);
    UpDownRepeatX = PlaceUpDown(this, "UpDownRepeatX", 228, 120, 61, 1, 1024, 1);
    PlaceCaption(this, "Y", 296, 124);
    UpDownRepeatY = PlaceUpDown(this, "UpDownRepeatY", 308, 120, 61, 1, 1024, 1);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 216, 156, 89, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 312, 156, 89, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 188, 415, 19);
    StatusBar->setSizeGripEnabled(false);

    // FormCreate.
    m_canvas.Resize(kPreviewWidth, kPreviewHeight);
    alphaSlider.SetBounds(kAlphaX, kAlphaY, kAlphaWidth, kAlphaHeight);
    alphaSlider.SetRange(0, 255);
    // Adds the single thumb. SetProps, GetProps and Redraw reach it as index 0, so it must exist
    // before they run.
    alphaSlider.AddValue(0);
}

void TFormObjectImg::SetProps(const CMangaVector& object)
{
    loading = true;
    const TMangaVectorProp& prop = object.prop;
    EditName->setText(QString::fromStdString(prop.name));
    alphaSlider.SetValue(0, prop.alpha);
    ComboBoxDpi->setEditText(QString::fromStdString(IntToString(prop.dpi)));
    // One figure stands for both axes: it is read from zoomX, and GetProps writes it to zoomX and
    // zoomY. Whole percents only, so a zoom of 0.125 gives 12.5, shows as 13 and is written back
    // as 0.13.
    UpDownZoom->setValue(static_cast<int>(std::lround(std::clamp(prop.zoomX * 100.0, 1.0, 10000.0))));
    UpDownRepeatX->setValue(prop.repeatX);
    UpDownRepeatY->setValue(prop.repeatY);
    loading = false;
}

// Leaves the name alone; Execute stores that on OK, so a mouse release during the dialog does not
// rename the object.
void TFormObjectImg::GetProps(TMangaVectorProp& record) const
{
    record.alpha = OpacityOfSlider(alphaSlider.GetValue(0));
    record.zoomX = record.zoomY = UpDownZoom->value() * 0.01;
    record.repeatX = UpDownRepeatX->value();
    record.repeatY = UpDownRepeatY->value();
    // The object's size is divided by its resolution.
    const std::optional<int32_t> dpi = StringToInt(ComboBoxDpi->currentText().toStdString());
    if (dpi && *dpi >= 1)
        record.dpi = *dpi;
}

void TFormObjectImg::Redraw()
{
    if (!m_activeDocument || !m_activeDocument())
        return;
    alphaSlider.Paint();
    m_canvas.FillChecker(0xFFFFFFFFu, 0xFFE0E0E0u, 8);
    // Halves are whole numbers, so an odd size sits off centre by one pixel: a picture 101 wide in
    // the 150 canvas starts at 75 - 50 = 25 and leaves 24 on the right.
    imageX = m_canvas.width / 2 - objectImage.width / 2;
    imageY = m_canvas.height / 2 - objectImage.height / 2;
    if (objectImage.width > 0 && objectImage.height > 0) {
        TBltInfo32 info;
        info.op = BltOp::Normal;
        m_canvas.Blt(&info, imageX, imageY, objectImage);
        m_canvas.DrawRectOutline(imageX, imageY, objectImage.width, objectImage.height, 0xFF000000u, 128);
    }
    const QString text = QString::fromStdString(OpacityPercentText(OpacityOfSlider(alphaSlider.GetValue(0))));
    if (LabelAlpha->text() != text)
        LabelAlpha->setText(text);
    update();
}

bool TFormObjectImg::Execute(CMangaVector& object)
{
    SetProps(object);
    // The copy must be taken before exec, since releases during the dialog already change
    // object.prop.
    savedProps = object.prop;
    if (exec() != QDialog::Accepted) {
        object.prop = savedProps;
        return false;
    }
    object.prop.name = EditName->text().toStdString();
    GetProps(object.prop);
    return true;
}

CMangaVector* TFormObjectImg::ActiveObject() const
{
    CMangaEngine* document = m_activeDocument ? m_activeDocument() : nullptr;
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer || !layer->IsVector())
        return nullptr;
    return layer->vectors.objects.Get(layer->vectors.objects.GetCurrentIndex());
}

void TFormObjectImg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Redraw();
}

// Only copies the finished canvases; Redraw has to run first for a change to show. The slider is
// drawn at the same dialog coordinates as its bounds, so mouse positions need no conversion.
void TFormObjectImg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_canvas.DrawToDC(painter, kPreviewX, kPreviewY);
    alphaSlider.Canvas().DrawToDC(painter, kAlphaX, kAlphaY);
}

void TFormObjectImg::mousePressEvent(QMouseEvent* event)
{
    alphaSlider.MouseDown(event->position().toPoint().x(), event->position().toPoint().y());
    Redraw();
}

// Without mouse tracking, Qt sends moves to the dialog only while a button is held, so this runs
// during a drag.
void TFormObjectImg::mouseMoveEvent(QMouseEvent* event)
{
    alphaSlider.MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    Redraw();
}

void TFormObjectImg::mouseReleaseEvent(QMouseEvent*)
{
    alphaSlider.MouseUp();
    Redraw();
    // Every control is stored here, so a zoom or resolution typed earlier reaches the page
    // together with the opacity.
    if (CMangaVector* object = ActiveObject()) {
        GetProps(object->prop);
        if (m_objectChanged)
            m_objectChanged();
    }
}

} // namespace kiln
