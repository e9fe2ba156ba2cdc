// The scene editor's option pages: one page per object kind, filled from
// the current object and written back into it as the user types.
#include "app/scene3d/TFormObject3D.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/NamedWidget.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiln {

namespace {

// One preset of the plane page: its combo text, both sides in centimetres and how many parts the
// long and the short side are cut into.
struct TPlaneTemplate {
    const char* item;
    double x;
    double z;
    int32_t divLong;
    int32_t divShort;
};

// The combo is filled in this order and PlaneTemplateSelect uses the combo index to look up the
// row, so rows may move but nothing else may be inserted into the combo. The counts give even
// cells: 364 / 4 and 273 / 3 are both 91 cm, 1600 / 16 is 100 cm.
constexpr TPlaneTemplate kPlaneTemplates[] = {
    { "四曡半", 273, 273, 3, 3 },
    { "六曡", 364, 273, 4, 3 },
    { "八曡", 364, 364, 4, 4 },
    { "4x4m", 400, 400, 4, 4 },
    { "16x16m", 1600, 1600, 16, 16 },
};

constexpr int kSizeDecimals = 2;
// Model sizes pass through the edit text on their way back into the object, so this also sets how
// finely a size derived from the aspect ratio is kept.
constexpr int kModelDecimals = 1;

// Takes 64 bits so that a sum or a long typed number can be limited before it is narrowed. The
// result is at least 1, which the cell size divisions in UpdateOptionPanel rely on.
int32_t ClampDivision(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 1, TFormObject3D::kMaxDivisions));
}

QString SizeText(double value, int decimals)
{
    return QString::fromStdString(DoubleToTrimmedString(value, decimals));
}

std::optional<double> EditNumber(const QLineEdit* edit)
{
    return ParseEditNumber(edit->text().toStdString());
}

// Reads the text instead of value(), so an emptied box counts as no number and the caller can
// stop, leaving the user free to type a new count.
std::optional<int32_t> EditInteger(const QSpinBox* edit)
{
    const std::string text = edit->text().toStdString();
    if (text.empty())
        return std::nullopt;
    return StringToInt(text);
}

// The page is the Qt parent and deletes the label with itself, so callers keep the pointer only
// for captions they change later.
QLabel* Caption(QWidget* page, const char* text, int x, int y, int w = 60)
{
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setGeometry(x, y, w, 16);
    return label;
}

QLineEdit* SizeEdit(QWidget* page, const char* name, int x, int y, const char* text = "100")
{
    auto* edit = Named(new QLineEdit(QString::fromLatin1(text), page), name);
    edit->setGeometry(x, y, 44, 20);
    return edit;
}

CDivisionSpin* CountEdit(QWidget* page, const char* name, int x, int y)
{
    auto* edit = Named(new CDivisionSpin(page), name);
    edit->setGeometry(x, y, 56, 20);
    return edit;
}

QSlider* Slider(QWidget* page, const char* name, int min, int max, int tick, int value, int x, int y)
{
    auto* slider = Named(new QSlider(Qt::Horizontal, page), name);
    // The range has to come before the value, because a slider bounds setValue by the range it has
    // at that moment.
    slider->setRange(min, max);
    slider->setTickInterval(tick);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(value);
    slider->setGeometry(x, y, 112, 24);
    return slider;
}

} // namespace

CDivisionSpin::CDivisionSpin(QWidget* parent)
    : QSpinBox(parent)
{
    setRange(1, TFormObject3D::kMaxDivisions);
    setValue(1);
    setKeyboardTracking(true);
}

// Displays a count without emitting valueChanged, for use both when a page is filled and when an
// arrow step changes the number.
void CDivisionSpin::Show(int32_t value)
{
    const QSignalBlocker block(this);
    setValue(value);
    // setValue leaves the text alone when the value was already set, but
    // other digits may have been typed since.
    lineEdit()->setText(QString::number(value));
}

// Replaces the built-in stepping: the box does not change its own value but passes a direction to
// onStep. Larger steps, such as the ten of Page Up, become a single one, and without a handler
// nothing happens.
void CDivisionSpin::stepBy(int steps)
{
    if (onStep && steps != 0)
        onStep(steps > 0 ? 1 : -1);
}

QValidator::State CDivisionSpin::validate(QString& input, int& /*pos*/) const
{
    // Any digits: the editor takes a count above 1024 as 1024.
    for (const QChar c : input)
        if (!c.isDigit())
            return QValidator::Invalid;
    // Empty text gets here too, since the loop has nothing to refuse, so the box can be cleared
    // while typing. A minus sign or a letter is rejected above.
    return QValidator::Acceptable;
}

// Turns text into a count within the limits: "0" becomes 1 and "5000" becomes 1024. Empty text has
// no number to read and becomes 1.
void CDivisionSpin::fixup(QString& input) const
{
    bool ok = false;
    const qlonglong value = input.toLongLong(&ok);
    input = QString::number(ok ? ClampDivision(value) : 1);
}

// Creates all controls with their starting values first and connects the handlers last, so that no
// Apply method runs while some of the controls it reads do not exist yet.
void TFormObject3D::BuildPages()
{
    PageControl = Named(new QStackedWidget(Client), "PageControl");
    // The client area is a bitmap: the pages paint their own ground.
    PageControl->setAutoFillBackground(true);
    auto page = [this](const char* name) {
        auto* sheet = Named(new QWidget(PageControl), name);
        PageControl->addWidget(sheet);
        return sheet;
    };
    TabSheetBox = page("TabSheetBox");
    TabSheetPlane = page("TabSheetPlane");
    TabSheetCamera = page("TabSheetCamera");
    TabSheetRoof = page("TabSheetRoof");
    TabSheetStairway = page("TabSheetStairway");
    TabSheetObj = page("TabSheetObj");

    // Box.
    Caption(TabSheetBox, "XYZ", 8, 10, 30);
    EditBoxX = SizeEdit(TabSheetBox, "EditBoxX", 36, 8);
    EditBoxY = SizeEdit(TabSheetBox, "EditBoxY", 82, 8);
    EditBoxZ = SizeEdit(TabSheetBox, "EditBoxZ", 128, 8);
    Caption(TabSheetBox, "cm", 174, 10, 20);
    LabelBoxLong = Named(Caption(TabSheetBox, "分割长边", 8, 40), "LabelBoxLong");
    EditBoxDivLong = CountEdit(TabSheetBox, "EditBoxDivLong", 72, 38);
    Caption(TabSheetBox, "分割短边", 8, 66);
    EditBoxDivShort = CountEdit(TabSheetBox, "EditBoxDivShort", 72, 64);

    // Plane.
    Caption(TabSheetPlane, "XZ", 8, 10, 30);
    EditPlaneX = SizeEdit(TabSheetPlane, "EditPlaneX", 36, 8);
    EditPlaneZ = SizeEdit(TabSheetPlane, "EditPlaneZ", 82, 8);
    Caption(TabSheetPlane, "cm", 128, 10, 20);
    LabelPlaneLong = Named(Caption(TabSheetPlane, "分割长边", 8, 40), "LabelPlaneLong");
    EditPlaneDivLong = CountEdit(TabSheetPlane, "EditPlaneDivLong", 72, 38);
    LabelPlaneLongValue = Named(Caption(TabSheetPlane, "100 cm", 134, 40), "LabelPlaneLongValue");
    Caption(TabSheetPlane, "分割短边", 8, 66);
    EditPlaneDivShort = CountEdit(TabSheetPlane, "EditPlaneDivShort", 72, 64);
    LabelPlaneShortValue = Named(Caption(TabSheetPlane, "100 cm", 134, 66), "LabelPlaneShortValue");
    Caption(TabSheetPlane, "预设", 8, 96, 40);
    ComboBoxPlaneTemplate = Named(new QComboBox(TabSheetPlane), "ComboBoxPlaneTemplate");
    ComboBoxPlaneTemplate->setGeometry(72, 92, 112, 22);
    for (const TPlaneTemplate& plane : kPlaneTemplates)
        ComboBoxPlaneTemplate->addItem(QString::fromUtf8(plane.item));
    // Adding the first item to an empty combo selects it, so the selection is cleared again.
    // Otherwise the page would claim a preset that nobody chose.
    ComboBoxPlaneTemplate->setCurrentIndex(-1);

    // Camera.
    Caption(TabSheetCamera, "视角", 8, 12, 36);
    TrackBarCameraAngle = Slider(TabSheetCamera, "TrackBarCameraAngle", 30, 130, 10, 90, 40, 8);
    LabelCameraAngleValue = Named(Caption(TabSheetCamera, "90 deg", 154, 12, 42), "LabelCameraAngleValue");
    Caption(TabSheetCamera, "旋转", 8, 44, 36);
    // The slider works in whole degrees. The camera stores radians, and ApplyCameraPanel and
    // UpdateOptionPanel convert between the two.
    TrackBarCameraRot = Slider(TabSheetCamera, "TrackBarCameraRot", -180, 180, 30, 0, 40, 40);
    LabelCameraRotValue = Named(Caption(TabSheetCamera, "0 deg", 154, 44, 42), "LabelCameraRotValue");
    CheckBoxDefaultCamera
        = Named(new QCheckBox(QString::fromUtf8("标准相机"), TabSheetCamera), "CheckBoxDefaultCamera");
    CheckBoxDefaultCamera->setGeometry(8, 76, 100, 18);
    ButtonCameraUpdate = Named(new QPushButton(QString::fromUtf8("刷新"), TabSheetCamera), "ButtonCameraUpdate");
    ButtonCameraUpdate->setGeometry(112, 72, 72, 24);
    // In a dialog an auto-default button can be pressed by Enter from another field, which here
    // would overwrite the stored camera.
    ButtonCameraUpdate->setAutoDefault(false);

    // Roof.
    Caption(TabSheetRoof, "XYZ", 8, 10, 30);
    EditRoofX = SizeEdit(TabSheetRoof, "EditRoofX", 36, 8);
    EditRoofY = SizeEdit(TabSheetRoof, "EditRoofY", 82, 8);
    EditRoofZ = SizeEdit(TabSheetRoof, "EditRoofZ", 128, 8);
    Caption(TabSheetRoof, "cm", 174, 10, 20);
    LabelRoofLong = Named(Caption(TabSheetRoof, "分割长边", 8, 40), "LabelRoofLong");
    EditRoofDivLong = CountEdit(TabSheetRoof, "EditRoofDivLong", 72, 38);
    Caption(TabSheetRoof, "分割短边", 8, 66);
    EditRoofDivShort = CountEdit(TabSheetRoof, "EditRoofDivShort", 72, 64);
    Caption(TabSheetRoof, "中心", 8, 96, 36);
    // One slider step is 0.01 of the roof's m value, so the starting position 50 matches the
    // caption 0.5.
    TrackBarRoofCenter = Slider(TabSheetRoof, "TrackBarRoofCenter", 0, 100, 50, 50, 40, 92);
    LabelRoofCenterValue = Named(Caption(TabSheetRoof, "0.5", 154, 96, 40), "LabelRoofCenterValue");

    // Stairway.
    Caption(TabSheetStairway, "XYZ", 8, 10, 30);
    EditStairwayX = SizeEdit(TabSheetStairway, "EditStairwayX", 36, 8);
    EditStairwayY = SizeEdit(TabSheetStairway, "EditStairwayY", 82, 8);
    EditStairwayZ = SizeEdit(TabSheetStairway, "EditStairwayZ", 128, 8);
    Caption(TabSheetStairway, "cm", 174, 10, 20);
    LabelStairwayLong = Named(Caption(TabSheetStairway, "分割长边", 8, 40), "LabelStairwayLong");
    EditStairwayDivLong = CountEdit(TabSheetStairway, "EditStairwayDivLong", 72, 38);
    Caption(TabSheetStairway, "分割短边", 8, 66);
    EditStairwayDivShort = CountEdit(TabSheetStairway, "EditStairwayDivShort", 72, 64);
    Caption(TabSheetStairway, "阶级数", 8, 96);
    EditStairwayStep = CountEdit(TabSheetStairway, "EditStairwayStep", 72, 94);

    // Imported model.
    Caption(TabSheetObj, "XYZ", 8, 10, 30);
    EditObjX = SizeEdit(TabSheetObj, "EditObjX", 36, 8, "1");
    EditObjY = SizeEdit(TabSheetObj, "EditObjY", 82, 8, "1");
    EditObjZ = SizeEdit(TabSheetObj, "EditObjZ", 128, 8, "1");
    Caption(TabSheetObj, "cm", 174, 10, 20);
    CheckBoxObjAspect = Named(new QCheckBox(QString::fromUtf8("固定比例"), TabSheetObj), "CheckBoxObjAspect");
    CheckBoxObjAspect->setGeometry(8, 40, 120, 18);
    CheckBoxObjAspect->setChecked(true);

    // Size edits apply at each key release but the decimal point's, which
    // would only cut a "12." back to 12.
    for (QLineEdit* edit : { EditBoxX, EditBoxY, EditBoxZ, EditPlaneX, EditPlaneZ, EditRoofX, EditRoofY, EditRoofZ,
             EditStairwayX, EditStairwayY, EditStairwayZ, EditObjX, EditObjY, EditObjZ })
        edit->installEventFilter(this);
    // Gives each count box two routes to the same apply: typed keys arrive through the event
    // filter, arrow steps through onStep. The handler keeps its own copy of apply, because it runs
    // long after this method has returned.
    auto counts = [this](std::initializer_list<CDivisionSpin*> edits, const std::function<void()>& apply) {
        for (CDivisionSpin* edit : edits) {
            edit->installEventFilter(this);
            edit->onStep = [this, edit, apply](int step) {
                StepDivisionEdit(edit, step);
                apply();
            };
        }
    };
    counts({ EditBoxDivLong, EditBoxDivShort }, [this] { ApplyBoxPanel(); });
    counts({ EditPlaneDivLong, EditPlaneDivShort }, [this] { ApplyPlanePanel(); });
    counts({ EditRoofDivLong, EditRoofDivShort }, [this] { ApplyRoofPanel(true); });
    counts({ EditStairwayDivLong, EditStairwayDivShort, EditStairwayStep }, [this] { ApplyStairwayPanel(); });
    // Passing false skips the refill, since moving the slider changes none of the size or count
    // texts.
    connect(TrackBarRoofCenter, &QSlider::valueChanged, this, [this] { ApplyRoofPanel(false); });
    // activated reports only a choice made by the user, so clearing the selection from code cannot
    // load a preset.
    connect(ComboBoxPlaneTemplate, &QComboBox::activated, this, &TFormObject3D::PlaneTemplateSelect);
    // valueChanged also fires when code moves the slider, and UpdateOptionPanel depends on that to
    // bring the working camera to the selected object. The button comes second because it compares
    // the scene as ApplyCameraPanel left it.
    for (QSlider* slider : { TrackBarCameraAngle, TrackBarCameraRot })
        connect(slider, &QSlider::valueChanged, this, [this] {
            ApplyCameraPanel();
            UpdateCameraButton();
        });
    // clicked, unlike toggled, stays silent when UpdateOptionPanel ticks the box from code.
    connect(CheckBoxDefaultCamera, &QCheckBox::clicked, this,
        CommandRoad(this, &TFormObject3D::CheckBoxDefaultCameraClick));
    connect(
        ButtonCameraUpdate, &QPushButton::clicked, this, CommandRoad(this, &TFormObject3D::ButtonCameraUpdateClick));
}

// Sends a key release to the page that owns the edit. Returns true for any edit listed here, even
// when a decimal point was released and nothing was applied, and false for other objects. Text set
// from code causes no key release, so a refill cannot come back through here.
bool TFormObject3D::PageKeyReleased(QObject* watched, const QKeyEvent& key)
{
    // A comma counts as a decimal point as well, whichever of the two the keyboard offers.
    const bool decimalPoint = key.key() == Qt::Key_Period || key.key() == Qt::Key_Comma;
    if (watched == EditBoxX || watched == EditBoxY || watched == EditBoxZ) {
        if (!decimalPoint)
            ApplyBoxPanel();
    } else if (watched == EditBoxDivLong || watched == EditBoxDivShort) {
        // Counts hold digits only, so the decimal point needs no exception in the count branches.
        ApplyBoxPanel();
    } else if (watched == EditPlaneX || watched == EditPlaneZ) {
        if (!decimalPoint)
            ApplyPlanePanel();
    } else if (watched == EditPlaneDivLong || watched == EditPlaneDivShort) {
        ApplyPlanePanel();
    } else if (watched == EditRoofX || watched == EditRoofY || watched == EditRoofZ) {
        if (!decimalPoint)
            ApplyRoofPanel(true);
    } else if (watched == EditRoofDivLong || watched == EditRoofDivShort) {
        ApplyRoofPanel(true);
    } else if (watched == EditStairwayX || watched == EditStairwayY || watched == EditStairwayZ) {
        if (!decimalPoint)
            ApplyStairwayPanel();
    } else if (watched == EditStairwayDivLong || watched == EditStairwayDivShort || watched == EditStairwayStep) {
        ApplyStairwayPanel();
    } else if (watched == EditObjX || watched == EditObjY || watched == EditObjZ) {
        if (!decimalPoint)
            ModelSizeTyped(watched == EditObjX ? 0 : watched == EditObjY ? 1 : 2);
    } else {
        return false;
    }
    return true;
}

// Gives null when nothing is selected or the selection is of another kind. This keeps the Apply
// methods from writing one page's texts into an object that belongs to another page.
CObject3D* TFormObject3D::CurrentOfKind(TObject3DKind kind) const
{
    CObject3D* current = objects.GetCurrent();
    return current && current->kind == kind ? current : nullptr;
}

// Only touches the widgets. When the sides are equal there is no longer one to divide, so the long
// count is greyed out. Callers set that count to 1 beforehand so that the object agrees with the
// page.
void TFormObject3D::FillDivisions(
    const CObject3D& object, QLabel* longLabel, CDivisionSpin* longEdit, CDivisionSpin* shortEdit, bool equalSides)
{
    longEdit->Show(object.GetDivLong());
    shortEdit->Show(object.GetDivShort());
    longLabel->setEnabled(!equalSides);
    longEdit->setEnabled(!equalSides);
}

// Loads the current object into its page and brings that page to the front; with no current object
// the pages stay as they are. While filling is set, the box, plane, roof, stairway and model Apply
// methods return at once, so half-filled controls are not read back. It also changes the object:
// equal sides force its long count to 1.
void TFormObject3D::UpdateOptionPanel()
{
    CObject3D* current = objects.GetCurrent();
    if (!current)
        return;
    const WaitCursorScope wait;
    filling = true;
    auto setText = [](QLineEdit* edit, double value, int decimals) {
        const QSignalBlocker block(edit);
        edit->setText(SizeText(value, decimals));
    };
    switch (current->kind) {
    case Object3DCamera: {
        PageControl->setCurrentWidget(TabSheetCamera);
        {
            const QSignalBlocker block(CheckBoxDefaultCamera);
            CheckBoxDefaultCamera->setChecked(current->camera.defaultCamera);
        }
        // The mark can only be set here, not removed: it moves to another camera when that one is
        // ticked. With a single camera, or on the default one, the box is therefore disabled.
        CheckBoxDefaultCamera->setEnabled(objects.CountKind(Object3DCamera) > 1 && !current->camera.defaultCamera);
        const int angle = static_cast<int>(std::trunc(current->camera.angle));
        // Rounded because the trip through radians may turn 30 degrees into 29.999..., which
        // truncation would show as 29.
        const int roll = static_cast<int>(std::round(current->camera.rz * 180.0 / std::numbers::pi));
        // The camera sliders set the working camera even while filled.
        filling = false;
        // Each slider that moves runs ApplyCameraPanel, which copies both sliders into the scene.
        // One that already shows the right whole number is left alone, so an angle of 72.8 with
        // the slider at 72 triggers no update.
        if (TrackBarCameraAngle->value() != angle)
            TrackBarCameraAngle->setValue(angle);
        if (TrackBarCameraRot->value() != roll)
            TrackBarCameraRot->setValue(roll);
        // Needed even after the sliders, because neither of them may have moved and their handler
        // would then not have run.
        UpdateCameraButton();
        break;
    }
    case Object3DBox: {
        const TBoxSize& s = current->boxSize;
        setText(EditBoxX, s.x, kSizeDecimals);
        setText(EditBoxY, s.y, kSizeDecimals);
        setText(EditBoxZ, s.z, kSizeDecimals);
        // The comparison is exact: 100, 100, 100 counts as a cube, while 100, 100, 100.01 keeps
        // its long count and an enabled edit. The roof and stairway pages apply the same rule.
        const bool cube = s.x == s.y && s.y == s.z;
        if (cube)
            current->SetDivLong(1);
        FillDivisions(*current, LabelBoxLong, EditBoxDivLong, EditBoxDivShort, cube);
        PageControl->setCurrentWidget(TabSheetBox);
        break;
    }
    case Object3DPlane: {
        const TPlaneSize& s = current->planeSize;
        {
            // Every refill clears the preset, also the one that follows choosing it, because the
            // sizes can be edited away from it afterwards.
            const QSignalBlocker block(ComboBoxPlaneTemplate);
            ComboBoxPlaneTemplate->setCurrentIndex(-1);
        }
        setText(EditPlaneX, s.x, kSizeDecimals);
        setText(EditPlaneZ, s.z, kSizeDecimals);
        const bool square = s.x == s.z;
        if (square)
            current->SetDivLong(1);
        FillDivisions(*current, LabelPlaneLong, EditPlaneDivLong, EditPlaneDivShort, square);
        // The labels show the size of one cell along each side. A plane of 273 by 364 with counts
        // 4 and 3 gives 364 / 4 = 91 cm and 273 / 3 = 91 cm, whichever of x and z is the longer. A
        // square leaves the long label empty.
        const double longer = std::max(s.x, s.z);
        const double shorter = std::min(s.x, s.z);
        LabelPlaneLongValue->setText(
            square ? QString() : SizeText(longer / current->GetDivLong(), kSizeDecimals) + QStringLiteral(" cm"));
        LabelPlaneShortValue->setText(
            SizeText(shorter / current->GetDivShort(), kSizeDecimals) + QStringLiteral(" cm"));
        PageControl->setCurrentWidget(TabSheetPlane);
        break;
    }
    case Object3DRoof: {
        const TRoofSize& s = current->roofSize;
        PageControl->setCurrentWidget(TabSheetRoof);
        setText(EditRoofX, s.x, kSizeDecimals);
        setText(EditRoofY, s.y, kSizeDecimals);
        setText(EditRoofZ, s.z, kSizeDecimals);
        {
            const QSignalBlocker block(TrackBarRoofCenter);
            // The clamp keeps the cast to int within range for extreme values; the slider then
            // limits the result to 0 to 100. An m of 0.5 becomes position 50.
            TrackBarRoofCenter->setValue(static_cast<int>(std::trunc(std::clamp(s.m * 100.0, -1e9, 1e9))));
        }
        const bool cube = s.x == s.y && s.y == s.z;
        if (cube)
            current->SetDivLong(1);
        FillDivisions(*current, LabelRoofLong, EditRoofDivLong, EditRoofDivShort, cube);
        break;
    }
    case Object3DStairway: {
        const TStairwaySize& s = current->stairwaySize;
        PageControl->setCurrentWidget(TabSheetStairway);
        setText(EditStairwayX, s.x, kSizeDecimals);
        setText(EditStairwayY, s.y, kSizeDecimals);
        setText(EditStairwayZ, s.z, kSizeDecimals);
        const bool cube = s.x == s.y && s.y == s.z;
        if (cube)
            current->SetDivLong(1);
        FillDivisions(*current, LabelStairwayLong, EditStairwayDivLong, EditStairwayDivShort, cube);
        // Limits only the displayed number; s.n keeps its value until ApplyStairwayPanel reads the
        // box back.
        EditStairwayStep->Show(ClampDivision(s.n));
        break;
    }
    case Object3DModel:
        PageControl->setCurrentWidget(TabSheetObj);
        setText(EditObjX, current->modelInfo.x, kModelDecimals);
        setText(EditObjY, current->modelInfo.y, kModelDecimals);
        setText(EditObjZ, current->modelInfo.z, kModelDecimals);
        break;
    default:
        break;
    }
    filling = false;
}

// Stores the long count as soon as it is read, so it stays changed even if the short box turns out
// empty. A false result tells the caller to skip the refill, which would otherwise put a number
// back into the box the user has just cleared.
bool TFormObject3D::ReadDivisions(CObject3D& object, CDivisionSpin* longEdit, CDivisionSpin* shortEdit)
{
    const std::optional<int32_t> divLong = EditInteger(longEdit);
    if (!divLong)
        return false;
    object.SetDivLong(ClampDivision(*divLong));
    const std::optional<int32_t> divShort = EditInteger(shortEdit);
    if (!divShort)
        return false;
    object.SetDivShort(ClampDivision(*divShort));
    return true;
}

namespace {

// Reads the edits in order into the fields, each at once; false at the
// first text that is not a number.
bool ReadSizes(std::initializer_list<std::pair<const QLineEdit*, double*>> fields)
{
    for (const auto& [edit, field] : fields) {
        const std::optional<double> value = EditNumber(edit);
        if (!value)
            return false;
        *field = *value;
    }
    return true;
}

} // namespace

// Copies the page into the box. Text that is not a number ends it quietly before the refill, so an
// entry that is still being typed is not overwritten.
void TFormObject3D::ApplyBoxPanel()
{
    CObject3D* box = CurrentOfKind(Object3DBox);
    if (!box || filling)
        return;
    TBoxSize& s = box->boxSize;
    if (!ReadSizes({ { EditBoxX, &s.x }, { EditBoxY, &s.y }, { EditBoxZ, &s.z } }))
        return;
    // Runs before the counts are read, so a new size is rebuilt even while a count box is empty.
    // The plane, roof and stairway pages keep the same order.
    box->Rebuild();
    if (!ReadDivisions(*box, EditBoxDivLong, EditBoxDivShort))
        return;
    // The refill shows what was really stored: a typed count of 5000 turns into 1024, and sides
    // that have just become equal reset and disable the long count.
    UpdateOptionPanel();
    Redraw();
}

// Works like ApplyBoxPanel with two sides. Its refill also recomputes the cell size labels and
// drops the chosen preset, so neither goes stale after an edit.
void TFormObject3D::ApplyPlanePanel()
{
    CObject3D* plane = CurrentOfKind(Object3DPlane);
    if (!plane || filling)
        return;
    TPlaneSize& s = plane->planeSize;
    if (!ReadSizes({ { EditPlaneX, &s.x }, { EditPlaneZ, &s.z } }))
        return;
    plane->Rebuild();
    if (!ReadDivisions(*plane, EditPlaneDivLong, EditPlaneDivShort))
        return;
    UpdateOptionPanel();
    Redraw();
}

// Called with refill true after typing or stepping and false from the centre slider. Either way
// all the edits are read again, so a size that is not a number also stops a slider move from being
// applied.
void TFormObject3D::ApplyRoofPanel(bool refill)
{
    CObject3D* roof = CurrentOfKind(Object3DRoof);
    if (!roof || filling)
        return;
    TRoofSize& s = roof->roofSize;
    if (!ReadSizes({ { EditRoofX, &s.x }, { EditRoofY, &s.y }, { EditRoofZ, &s.z } }))
        return;
    // Slider position 25 becomes 0.25. Like the sizes, it is stored before Rebuild runs.
    s.m = TrackBarRoofCenter->value() * 0.01;
    roof->Rebuild();
    if (!ReadDivisions(*roof, EditRoofDivLong, EditRoofDivShort))
        return;
    LabelRoofCenterValue->setText(SizeText(s.m, kSizeDecimals));
    if (refill)
        UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::ApplyStairwayPanel()
{
    CObject3D* stairway = CurrentOfKind(Object3DStairway);
    if (!stairway || filling)
        return;
    TStairwaySize& s = stairway->stairwaySize;
    if (!ReadSizes({ { EditStairwayX, &s.x }, { EditStairwayY, &s.y }, { EditStairwayZ, &s.z } }))
        return;
    // Unlike the division counts, the number of steps is read before Rebuild, so clearing this box
    // holds back the rebuild as well.
    const std::optional<int32_t> steps = EditInteger(EditStairwayStep);
    if (!steps)
        return;
    s.n = ClampDivision(*steps);
    stairway->Rebuild();
    if (!ReadDivisions(*stairway, EditStairwayDivLong, EditStairwayDivShort))
        return;
    UpdateOptionPanel();
    Redraw();
}

// Reads into locals first, so one bad text leaves the model entirely unchanged, whereas the other
// pages store each size as it is read.
void TFormObject3D::ApplyModelPanel()
{
    CObject3D* model = CurrentOfKind(Object3DModel);
    if (!model || filling)
        return;
    double x = 0.0, y = 0.0, z = 0.0;
    if (!ReadSizes({ { EditObjX, &x }, { EditObjY, &y }, { EditObjZ, &z } }))
        return;
    model->SetModelSize(x, y, z);
    UpdateOptionPanel();
    Redraw();
}

// Steps from the text as typed and leaves the object to the caller, which applies the page
// afterwards. At the limits the count stays put: 1 minus 1 is still 1. An empty box is not
// stepped.
void TFormObject3D::StepDivisionEdit(CDivisionSpin* edit, int step)
{
    const std::optional<int32_t> value = EditInteger(edit);
    if (value)
        edit->Show(ClampDivision(int64_t { *value } + step));
}

// Turns the current object into the preset's plane. The index is checked because it selects a
// table row. The kind is not checked: the combo sits on the page that is shown for planes.
void TFormObject3D::PlaneTemplateSelect(int index)
{
    CObject3D* current = objects.GetCurrent();
    if (!current || index < 0 || index >= static_cast<int>(std::size(kPlaneTemplates)))
        return;
    const TPlaneTemplate& plane = kPlaneTemplates[index];
    // The counts of 1 are placeholders that the next two calls replace. For the second row the
    // result is 364 by 273 with 4 and 3 parts. On a square row the refill then sets the long count
    // back to 1.
    current->MakePlane(plane.x, plane.z, 1, 1);
    current->SetDivLong(plane.divLong);
    current->SetDivShort(plane.divShort);
    UpdateOptionPanel();
    Redraw();
}

namespace {

// The size along the other axis in proportion to the model's extents; an
// axis along which the model is flat gives nothing to follow (its scale is
// 1 whatever is typed), so the other size stays.
double Proportional(double typed, double typedExtent, double otherExtent, double unchanged)
{
    // With extents 2 and 4, typing 50 along the first gives 50 * 4 / 2 = 100 along the second. The
    // test against zero also keeps the division valid.
    return typedExtent != 0.0 ? typed * otherExtent / typedExtent : unchanged;
}

} // namespace

// Works from the model's own extents and not from its present sizes, so rounding does not build up
// over repeated typing and sizes set while the ratio was unlocked return to proportion. Extents 2,
// 4 and 1 with x = 50 give y = 100 and z = 25.
void TFormObject3D::SizesFromX(const CObject3D& model, double x, double& y, double& z)
{
    const TModelInfo& m = model.modelInfo;
    y = Proportional(x, m.maxX - m.minX, m.maxY - m.minY, m.y);
    z = Proportional(x, m.maxX - m.minX, m.maxZ - m.minZ, m.z);
}

void TFormObject3D::SizesFromY(const CObject3D& model, double y, double& x, double& z)
{
    const TModelInfo& m = model.modelInfo;
    x = Proportional(y, m.maxY - m.minY, m.maxX - m.minX, m.x);
    z = Proportional(y, m.maxY - m.minY, m.maxZ - m.minZ, m.z);
}

void TFormObject3D::SizesFromZ(const CObject3D& model, double z, double& x, double& y)
{
    const TModelInfo& m = model.modelInfo;
    x = Proportional(z, m.maxZ - m.minZ, m.maxX - m.minX, m.x);
    y = Proportional(z, m.maxZ - m.minZ, m.maxY - m.minY, m.y);
}

// Handles a key released in one model size edit; axis is 0, 1 or 2 for X, Y or Z. With the ratio
// locked, the other two sizes are worked out and written into their edits first, because
// ApplyModelPanel then reads all three texts again. With it unlocked, the typed texts go straight
// to ApplyModelPanel.
void TFormObject3D::ModelSizeTyped(int axis)
{
    CObject3D* model = CurrentOfKind(Object3DModel);
    if (!model || filling)
        return;
    if (CheckBoxObjAspect->isChecked()) {
        QLineEdit* edits[3] = { EditObjX, EditObjY, EditObjZ };
        const TModelInfo& m = model->modelInfo;
        const double kept[3] = { m.x, m.y, m.z };
        // If the text is not a number, the present size stands in for it and the other sizes are
        // derived from that. ApplyModelPanel then stops at the bad text, which stays in the edit
        // for the user to finish.
        const double typed = EditNumber(edits[axis]).value_or(kept[axis]);
        double x = m.x, y = m.y, z = m.z;
        if (axis == 0) {
            x = typed;
            SizesFromX(*model, x, y, z);
        } else if (axis == 1) {
            y = typed;
            SizesFromY(*model, y, x, z);
        } else {
            z = typed;
            SizesFromZ(*model, z, x, y);
        }
        model->SetModelSize(x, y, z);
        const double sizes[3] = { x, y, z };
        for (int i = 0; i < 3; ++i)
            if (i != axis) {
                const QSignalBlocker block(edits[i]);
                edits[i]->setText(SizeText(sizes[i], kModelDecimals));
            }
    }
    ApplyModelPanel();
}

// Moves the scene's working camera to the sliders. The object's stored view stays as it is until
// ButtonCameraUpdateClick; only its default mark is written here. Unlike the other Apply methods
// it does not test filling, since UpdateOptionPanel uses it to load a selected camera.
void TFormObject3D::ApplyCameraPanel()
{
    CObject3D* camera = CurrentOfKind(Object3DCamera);
    if (!camera)
        return;
    scene.angle = TrackBarCameraAngle->value();
    scene.rz = TrackBarCameraRot->value() * std::numbers::pi / 180.0;
    LabelCameraAngleValue->setText(QStringLiteral("%1 deg").arg(TrackBarCameraAngle->value()));
    LabelCameraRotValue->setText(QStringLiteral("%1 deg").arg(TrackBarCameraRot->value()));
    camera->camera.defaultCamera = CheckBoxDefaultCamera->isChecked();
    if (camera->camera.defaultCamera)
        objects.SetDefaultCamera(objects.GetCurrentIndex());
    Redraw();
}

// The mark has to be stored before the refill, which reads it to decide whether the check box
// stays enabled.
void TFormObject3D::CheckBoxDefaultCameraClick()
{
    ApplyCameraPanel();
    UpdateOptionPanel();
}

void TFormObject3D::ButtonCameraUpdateClick()
{
    CObject3D* camera = CurrentOfKind(Object3DCamera);
    if (!camera)
        return;
    // The assignment below replaces the whole camera record, including the default mark, so the
    // mark is saved and put back. Storing a new view must not change which camera is the default.
    const bool mark = camera->camera.defaultCamera;
    camera->camera = scene.Camera();
    camera->camera.defaultCamera = mark;
    UpdateOptionPanel();
    Redraw();
}

// Storing the view makes sense only while the scene differs from the selected camera. For objects
// of other kinds the button keeps its state, as its page is not the one filled for them.
void TFormObject3D::UpdateCameraButton()
{
    if (const CObject3D* camera = CurrentOfKind(Object3DCamera))
        ButtonCameraUpdate->setEnabled(!scene.IsCamera(*camera));
}

} // namespace kiln
