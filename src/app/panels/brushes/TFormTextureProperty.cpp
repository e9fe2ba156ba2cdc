/*
 * Turns slider, spin box and picture box input into the density, hue, angle, magnification and
 * position of a paste, and has the brush window render the result. Density and angle each live in
 * a slider and a spin box: the slider holds the value that is read, and SetSpin brings the box in
 * line without setting off its handler. The sliders are drawn and hit-tested by the dialog, so
 * their mouse events run through SliderEvent to SliderChanged, while drags in the picture box
 * arrive through eventFilter. Steps during a drag render fast, and the release renders in full.
 */
#include "app/panels/brushes/TFormTextureProperty.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <cmath>
#include <numbers>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/shell/CommandRoad.h"
#include "dialogs/DialogControls.h"
#include "patterns/TiledPattern.h"
#include "platform/Cursor.h"
#include "util/MessageCatalogue.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CMangaViewBCB.h"

namespace kiln {

namespace {

constexpr int32_t kPictureX = 4, kPictureY = 4;
constexpr int32_t kSliderX = 360, kSliderHeight = 21;
constexpr int32_t kDensityY = 20, kHueY = 48, kAngleY = 104;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The degree sign of the catalogue.
constexpr int kDegreeMessage = 72;

enum SliderPhase { kDown, kMove, kUp };

QSpinBox* PlaceUpDown(QWidget* parent, const char* name, const char* editName, int x, int y, int lo, int hi,
    int position, QLineEdit*& edit)
{
    auto* box = Place<QSpinBox>(parent, name, x, y, 56, 21);
    box->setRange(lo, hi);
    box->setValue(position);
    edit = box->findChild<QLineEdit*>();
    edit->setObjectName(QString::fromLatin1(editName));
    return box;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const char* text, int x, int y)
{
    QLabel* label = PlaceCaption(parent, text, x, y);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

int32_t Trunc(double v)
{
    return ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord);
}

} // namespace

TFormTextureProperty::TFormTextureProperty(TMainForm& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormTextureProperty"));
    setWindowTitle(QStringLiteral("图案粘贴"));
    setFixedSize(562, 280);

    PaintBox = Place<QWidget>(this, "PaintBox", kPictureX, kPictureY, kPictureWidth, kPictureHeight);
    PaintBox->installEventFilter(this);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 261, 562, 19);
    StatusBar->setSizeGripEnabled(false);
    GroupBox = Place<QGroupBox>(this, "GroupBox", 312, 2, 244, 178);
    GroupBox->setTitle(QStringLiteral("设置"));
    // The sliders are no widgets but areas of the dialog inside this box, so the box lets presses
    // through to the dialog's mouse handlers.
    GroupBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    GroupBox->lower();

    LabelDensity = PlaceLabel(this, "LabelDensity", "浓度", 320, kDensityY + 4);
    UpDownFillAlpha = PlaceUpDown(this, "UpDownFillAlpha", "EditFillAlpha", 464, kDensityY, 1, 100, 100, EditFillAlpha);
    PlaceLabel(this, "Label2", "%", 524, kDensityY + 4);
    LabelHue = PlaceLabel(this, "LabelHue", "色相", 320, kHueY + 4);
    LabelColor = PlaceLabel(this, "LabelColor", "0", 464, kHueY + 4);
    LabelZoom = PlaceLabel(this, "LabelZoom", "粘贴倍率", 320, 80);
    UpDownZoom = PlaceUpDown(this, "UpDownZoom", "EditZoom", 380, 76, 1, 1024, 1, EditZoom);
    PlaceLabel(this, "LabelBai", "倍", 440, 80);
    LabelAngle = PlaceLabel(this, "LabelAngle", "角度", 320, kAngleY + 4);
    UpDownDeg = PlaceUpDown(this, "UpDownDeg", "EditDeg", 360, 130, -180, 180, 0, EditDeg);
    UpDownDeg->setSingleStep(45);
    LabelDeg = PlaceLabel(this, "LabelDeg", "度", 420, 134);
    CheckBox45 = Place<QCheckBox>(this, "CheckBox45", 320, 156, 220, 17);
    CheckBox45->setText(QStringLiteral("按 45 度增量旋转"));
    CheckBox45->setChecked(true);
    LabelX = PlaceLabel(this, "LabelX", "X : xxxx", 316, 188);
    LabelY = PlaceLabel(this, "LabelY", "Y : yyyy", 420, 188);
    CheckBoxSelect = Place<QCheckBox>(this, "CheckBoxSelect", 316, 208, 240, 17);
    CheckBoxSelect->setText(QStringLiteral("应用到选区进行预览"));
    CheckBoxSelect->setChecked(true);
    ButtonReset = Place<QPushButton>(this, "ButtonReset", 312, 232, 75, 25);
    ButtonReset->setText(QStringLiteral("复位"));
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 396, 232, 75, 25);
    BitBtnOk->setText(QStringLiteral("粘贴"));
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 478, 232, 75, 25);

    // Connected after the starting values are set, so building the dialog runs none of these
    // handlers; they use slider thumbs that are added only further down.
    connect(UpDownFillAlpha, &QSpinBox::valueChanged, this, [this] { UpDownFillAlphaClick(); });
    connect(UpDownZoom, &QSpinBox::valueChanged, this, [this] { UpDownZoomClick(); });
    connect(UpDownDeg, &QSpinBox::valueChanged, this, [this] { UpDownDegClick(); });
    connect(CheckBox45, &QCheckBox::toggled, this, [this] { CheckBox45Click(); });
    connect(CheckBoxSelect, &QCheckBox::toggled, this, [this] { CheckBoxSelectClick(); });
    connect(ButtonReset, &QPushButton::clicked, this, CommandRoad([this] { ButtonResetClick(); }));

    // FormCreate: a black and white checker of two squares until a pattern
    // is prepared.
    image32.Resize(32, 32);
    image32.Fill(kBlack);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            image32.SetPixel(x, y, kWhite);
            image32.SetPixel(x + 16, y + 16, kWhite);
        }
    image8.Resize(32, 32);
    image8.Fill(0);
    image1.Resize(32, 32);
    image1.Fill(0);
    // BuildTiledPattern refills these same tile members, so the addresses given here stay right
    // from one pattern to the next.
    mipmap32.SetBase(&tiles32);
    mipmap8.SetBase(&tiles8);
    mipmap1.SetBase(&tiles1);
    picture.Resize(kPictureWidth, kPictureHeight);
    screen.Resize(kPictureWidth, kPictureHeight);
    densitySlider.SetBounds(kSliderX, kDensityY, 100, kSliderHeight);
    densitySlider.SetRange(0, 100);
    // Adds the thumb that index 0 names in the handlers.
    densitySlider.AddValue(100);
    hueSlider.SetBounds(kSliderX, kHueY, 100, kSliderHeight);
    hueSlider.SetRange(0, 360);
    hueSlider.AddValue(0);
    angleSlider.SetBounds(kSliderX, kAngleY, 180, kSliderHeight);
    angleSlider.SetRange(-180, 180);
    angleSlider.AddValue(0);
}

TFormTextureProperty::~TFormTextureProperty() = default;

void TFormTextureProperty::SetSpin(QSpinBox* box, int value)
{
    // Blocked, because valueChanged would run the click handler, which writes the whole number
    // back to the slider and renders again: a slider at 37.6 would drop to 37.
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

void TFormTextureProperty::ResetValues()
{
    // Only values change here; the repaint and the preview are left to the caller, unlike in
    // ButtonResetClick.
    densitySlider.SetValue(0, 100);
    SetSpin(UpDownFillAlpha, 100);
    hueSlider.SetValue(0, 0);
    SetSpin(UpDownZoom, 1);
}

int32_t TFormTextureProperty::GetDensityAlpha() const
{
    // 75 % is 191.25 and gives 191; the clamp keeps the result within a byte.
    const double alpha = RoundHalfAway(densitySlider.GetValue(0) * 255 * 0.01);
    return ClampedTrunc<int32_t>(alpha, 0, 255);
}

void TFormTextureProperty::ShowPosition()
{
    // The position runs against the drag: from 0, 10 pixels to the right at angle 0 and zoom 1
    // leave positionX at -10, shown as 10.
    LabelX->setText(QStringLiteral("X : ") + QString::number(Trunc(-positionX)));
    LabelY->setText(QStringLiteral("Y : ") + QString::number(Trunc(-positionY)));
    LabelColor->setText(QString::number(Trunc(hueSlider.GetValue(0))));
    LabelDeg->setText(QString::fromStdString(GetMessageText(kDegreeMessage)));
}

void TFormTextureProperty::UpdatePreview(bool fast)
{
    if (!ActiveDocumentWindow(m_main))
        return;
    if (auto* brush = qobject_cast<TFormBrush*>(m_main.FindForm("FormBrush")))
        brush->RenderPastePreview(fast);
}

void TFormTextureProperty::BuildTiledPattern(int32_t patternKind)
{
    // The argument decides, not the member kind; a value other than 1 or 8 is taken as 32. The
    // kiln:: prefix reaches the free function that this method's name hides.
    if (patternKind == 1)
        kiln::BuildTiledPattern(tiles1, image1);
    else if (patternKind == 8)
        kiln::BuildTiledPattern(tiles8, image8);
    else
        kiln::BuildTiledPattern(tiles32, image32);
}

void TFormTextureProperty::PaintPreviewBox()
{
    // The border goes on the copy, so picture itself stays unframed for the next call.
    screen.CopyAt(0, 0, picture);
    screen.DrawBorder(kBlack, 196);
    update();
}

void TFormTextureProperty::PaintBoxMouseDown(int32_t x, int32_t y)
{
    lastX = x;
    lastY = y;
    dragging = true;
}

void TFormTextureProperty::PaintBoxMouseMove(int32_t x, int32_t y)
{
    if (!dragging)
        return;
    const double dx = x - lastX, dy = y - lastY;
    // The screen step is turned back by the paste angle and divided by the view's zoom to get
    // pattern pixels. At 90 degrees and zoom 2, a step of 10 to the right gives rx 0 and ry -10,
    // then -5, so positionY grows by 5 and positionX stays.
    const double a = -angleSlider.GetValue(0) * std::numbers::pi / 180;
    double rx = dx * std::cos(a) - dy * std::sin(a);
    double ry = dx * std::sin(a) + dy * std::cos(a);
    if (const TMDIChild* window = ActiveDocumentWindow(m_main)) {
        const double zoom = window->view.Info().Zoom();
        // Guards the division; without a document window or with zoom 0 the step counts one to
        // one.
        if (zoom > 0) {
            rx /= zoom;
            ry /= zoom;
        }
    }
    positionX -= rx;
    positionY -= ry;
    // Each move is measured from the one before; without this the whole distance would be added
    // again on each move.
    lastX = x;
    lastY = y;
    UpdatePreview(true);
    ShowPosition();
}

void TFormTextureProperty::PaintBoxMouseUp()
{
    const WaitCursorScope wait;
    dragging = false;
    UpdatePreview(false);
    ShowPosition();
}

void TFormTextureProperty::UpDownFillAlphaClick()
{
    const WaitCursorScope wait;
    densitySlider.SetValue(0, UpDownFillAlpha->value());
    update();
    UpdatePreview(false);
}

void TFormTextureProperty::UpDownDegClick()
{
    const WaitCursorScope wait;
    angleSlider.SetValue(0, UpDownDeg->value());
    update();
    UpdatePreview(false);
}

void TFormTextureProperty::UpDownZoomClick()
{
    UpdatePreview(false);
}

void TFormTextureProperty::CheckBox45Click()
{
    // Only the step changes; the angle keeps its value, so with the box checked 30 steps up to 75.
    UpDownDeg->setSingleStep(CheckBox45->isChecked() ? 45 : 1);
}

void TFormTextureProperty::CheckBoxSelectClick()
{
    UpdatePreview(true);
}

void TFormTextureProperty::ButtonResetClick()
{
    densitySlider.SetValue(0, 100);
    // SetSpin keeps the handlers quiet, so the whole reset renders once, at the end, instead of
    // once more for each spin box that changes.
    SetSpin(UpDownFillAlpha, 100);
    hueSlider.SetValue(0, 0);
    SetSpin(UpDownZoom, 1);
    positionX = positionY = 0;
    angleSlider.SetValue(0, 0);
    SetSpin(UpDownDeg, 0);
    update();
    UpdatePreview(false);
    ShowPosition();
}

void TFormTextureProperty::SliderChanged(CMultiTrackBar& slider, int phase)
{
    update();
    // Press and move render fast, the release in full. The density spin box is written on release
    // only; the angle's follows moves and the release, but not the press.
    const bool fast = phase != kUp;
    if (&slider == &hueSlider) {
        // The hue moves only colour patterns.
        if (kind == 32)
            UpdatePreview(fast);
        ShowPosition();
        return;
    }
    UpdatePreview(fast);
    if (&slider == &densitySlider) {
        if (phase == kUp)
            SetSpin(UpDownFillAlpha, Trunc(slider.GetValue(0)));
        return;
    }
    ShowPosition();
    if (phase != kDown)
        SetSpin(UpDownDeg, Trunc(slider.GetValue(0)));
}

void TFormTextureProperty::SliderEvent(CMultiTrackBar& slider, int phase, int32_t x, int32_t y)
{
    switch (phase) {
    case kDown:
        slider.MouseDown(x, y);
        // Each slider is offered the press, and only one that took it is dragging now.
        if (slider.IsDragging())
            SliderChanged(slider, phase);
        break;
    case kMove:
        if (!slider.IsDragging())
            return;
        slider.MouseMove(x, y);
        SliderChanged(slider, phase);
        break;
    case kUp: {
        // Tested before MouseUp and before the wait cursor, so sliders without a drag do nothing
        // on a release.
        if (!slider.IsDragging())
            return;
        const WaitCursorScope wait;
        slider.MouseUp();
        SliderChanged(slider, phase);
        break;
    }
    }
}

void TFormTextureProperty::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PaintBox->setCursor(ActiveDocumentWindow(m_main) ? Qt::SizeAllCursor : Qt::ForbiddenCursor);
    PaintPreviewBox();
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

void TFormTextureProperty::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    screen.DrawToDC(painter, kPictureX, kPictureY);
    for (CMultiTrackBar* slider : { &densitySlider, &hueSlider, &angleSlider }) {
        // The slider draws itself afresh on every paint, so the handlers only change its value and
        // call update.
        slider->Paint();
        slider->Canvas().DrawToDC(painter, slider->Bounds().x, slider->Bounds().y);
    }
}

void TFormTextureProperty::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The slider rows 20 to 40, 48 to 68 and 104 to 124 do not overlap, so a press falls on one at
    // most.
    for (CMultiTrackBar* slider : { &densitySlider, &hueSlider, &angleSlider })
        SliderEvent(*slider, kDown, p.x(), p.y());
}

void TFormTextureProperty::mouseMoveEvent(QMouseEvent* event)
{
    // Qt sends moves to the widget that took the press, so a drag goes on when the pointer leaves
    // the slider.
    const QPoint p = event->position().toPoint();
    for (CMultiTrackBar* slider : { &densitySlider, &hueSlider, &angleSlider })
        SliderEvent(*slider, kMove, p.x(), p.y());
}

void TFormTextureProperty::mouseReleaseEvent(QMouseEvent*)
{
    for (CMultiTrackBar* slider : { &densitySlider, &hueSlider, &angleSlider })
        SliderEvent(*slider, kUp, 0, 0);
}

bool TFormTextureProperty::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != PaintBox)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        PaintBoxMouseDown(p.x(), p.y());
        // Consumed, so the press does not go on to the dialog's own mousePressEvent, where the
        // sliders are tried.
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        PaintBoxMouseMove(p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // After a double click the second release finds no drag, as Qt sends the second press as a
        // double-click event.
        if (dragging)
            PaintBoxMouseUp();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace kiln
