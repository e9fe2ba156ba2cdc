/*
 * Runs the brush dialog on a working copy. LoadBrush fills the working copy and the controls,
 * Execute shows the dialog, and StoreBrush writes the result to the caller's brush, so the three
 * are called in that order. Handlers for user input change the working copy, then call
 * UpdatePreview, which draws the sample stroke, and Redraw, which draws the pressure curve and the
 * percent labels. Both draw into images that paintEvent only copies to the screen. The two sliders
 * are not widgets: plain widgets stand in for them, and eventFilter passes on their mouse and
 * paint events.
 */
#include "app/panels/brushes/TFormBrushDesign.h"
#include "app/files/DialogFolder.h"
#include "app/shell/CommandRoad.h"
#include "dialogs/DialogControls.h"

#include "app/panels/brushes/BrushScriptTest.h"
#include "app/shell/NamedWidget.h"
#include "brush/DrawBrushPreview.h"
#include "dialogs/CUnitSizeEdit.h"
#include "image/CTextRender.h"
#include "image/LineWalk.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform_qt/QtTextOutput.h"
#include "script/CLuaScriptHost.h"
#include "util/AppMessageBox.h"
#include "util/FileSystem.h"
#include "util/NRECT.h"
#include "util/NumberText.h"
#include "util/PathText.h"
#include "util/SmallMath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

#include <algorithm>
#include <array>
#include <cmath>

namespace kiln {

namespace {

constexpr int32_t kMaxSize = 500;
// The middle of the spin box's range of 0 to 10000, so that a step either way from rest is always
// possible and can be told apart.
constexpr int32_t kUpDownRest = 5000;
constexpr int32_t kProgramIndex = 7;
const NRECT kPressBox { 216, 64, 80, 80 };
const NRECT kPreviewBox { 8, 152, 390, 160 };
constexpr int32_t kSliderWidth = 100;
constexpr int32_t kSliderHeight = 17;

// Brush type codes in the order of the combo's rows. This table, kTypeNames and kProgramIndex must
// stay in step: row 7 is code 14, the type that runs a script.
constexpr std::array<uint8_t, 8> kTypeCodes { 0, 1, 8, 9, 4, 13, 5, 14 };

const char* const kTypeNames[] = { "钢笔", "橡皮擦", "水彩", "喷枪", "描边笔", "圆笔", "模糊", "程序" };
const char* const kSizeItems[] = { "3", "5", "10", "20", "35", "50", "75", "100", "200", "300", "400", "500" };

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The last name of a brush's file, as the script host reads it: stored
// files of old brush sets may hold Windows paths.
std::string ScriptName(const std::string& file)
{
    // Both separators count, so "C:\old\ink.bs" and "sets/ink.bs" both give "ink.bs". A bare name
    // comes back unchanged.
    const size_t cut = file.find_last_of("/\\");
    return cut == std::string::npos ? file : file.substr(cut + 1);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int32_t x, int32_t y)
{
    auto* label = Named(new QLabel(QString::fromUtf8(text), parent), name);
    label->move(x, y);
    return label;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* text, int32_t x, int32_t y)
{
    auto* box = Named(new QCheckBox(QString::fromUtf8(text), parent), name);
    box->move(x, y);
    return box;
}

// The one value added here is the value at index 0 that the rest of the class reads and sets.
void SetupSlider(CMultiTrackBar& slider)
{
    slider.SetBounds(0, 0, kSliderWidth, kSliderHeight);
    slider.SetRange(0, 100);
    slider.AddValue(100);
}

} // namespace

// Builds the controls at fixed pixel positions and connects them last. The signals chosen for the
// combos, check boxes and name field are those Qt sends for user action only, so LoadBrush can set
// these controls without running the handlers.
TFormBrushDesign::TFormBrushDesign(QWidget* parent, std::string scriptFolder)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_scriptFolder(std::move(scriptFolder))
{
    setObjectName(QStringLiteral("FormBrushDesign"));
    setWindowTitle(QString::fromUtf8("定制画笔"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    setFixedSize(408, 374);
    setModal(true);

    MakeLabel(this, "LabelName", "名称", 8, 16);
    EditName = Named(new QLineEdit(this), "EditName");
    EditName->setGeometry(64, 13, 233, 20);
    MakeLabel(this, "LabelStyle", "样式", 8, 44);
    ComboBoxType = Named(new QComboBox(this), "ComboBoxType");
    ComboBoxType->setGeometry(64, 39, 133, 20);
    for (const char* name : kTypeNames)
        ComboBoxType->addItem(QString::fromUtf8(name));
    MakeLabel(this, "LabelSize", "直径", 8, 72);
    ComboBoxWidth = Named(new QComboBox(this), "ComboBoxWidth");
    ComboBoxWidth->setGeometry(64, 68, 57, 20);
    // The combo must be editable from here on: the completer belongs to its line edit, and the
    // connection to lineEdit() below needs one to exist.
    SetNumberEditable(ComboBoxWidth);
    // Qt's default completer would fill in a list entry while the user types, turning a typed "1"
    // into "10" and applying that size.
    ComboBoxWidth->setCompleter(nullptr);
    // Without this, pressing Enter would add the typed size to the list.
    ComboBoxWidth->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxWidth->setAttribute(Qt::WA_InputMethodEnabled, false);
    for (const char* item : kSizeItems)
        ComboBoxWidth->addItem(QString::fromUtf8(item));
    UpDownSize = Named(new QSpinBox(this), "UpDownSize");
    UpDownSize->setGeometry(123, 68, 17, 20);
    UpDownSize->setRange(0, 10000);
    UpDownSize->setValue(kUpDownRest);
    UpDownSize->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    MakeLabel(this, "LabelPixle", "pixel", 146, 72);
    MakeLabel(this, "LabelMin", "最小直径", 8, 98);
    PaintBoxMin = Named(new QWidget(this), "PaintBoxMin");
    PaintBoxMin->setGeometry(64, 96, kSliderWidth, kSliderHeight);
    LabelMinValue = MakeLabel(this, "LabelMinValue", "---%", 170, 100);
    MakeLabel(this, "LabelAlpha", "不透明度", 8, 124);
    PaintBoxAlpha = Named(new QWidget(this), "PaintBoxAlpha");
    PaintBoxAlpha->setGeometry(64, 120, kSliderWidth, kSliderHeight);
    LabelAlphaValue = MakeLabel(this, "LabelAlphaValue", "---%", 170, 124);
    // Room for "100%" once the first redraw fills them.
    LabelMinValue->setMinimumWidth(40);
    LabelAlphaValue->setMinimumWidth(40);
    MakeLabel(this, "LabelPressure", "笔压调整", 216, 44);
    CheckBoxPressSize = MakeCheck(this, "CheckBoxPressSize", "直径压感", 312, 71);
    CheckBoxPressTrans = MakeCheck(this, "CheckBoxPressTrans", "透明度压感", 312, 91);
    CheckBoxSoft = MakeCheck(this, "CheckBoxSoft", "柔化边缘", 312, 124);
    BitBtnOk = Named(new QPushButton(QString::fromUtf8("确定"), this), "BitBtnOk");
    BitBtnOk->setGeometry(312, 11, 89, 25);
    BitBtnOk->setDefault(true);
    BitBtnCancel = Named(new QPushButton(QString::fromUtf8("取消"), this), "BitBtnCancel");
    BitBtnCancel->setGeometry(312, 39, 89, 25);
    auto* panel = Named(new QWidget(this), "Panel");
    panel->setGeometry(0, 374 - 20 - 37, 408, 37);
    Button = Named(new QPushButton(QString::fromUtf8("安装脚本"), panel), "Button");
    Button->setGeometry(8, 6, 89, 25);
    LabelScript = MakeLabel(panel, "LabelScript", "", 107, 12);
    LabelScript->setMinimumWidth(290);
    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setGeometry(0, 374 - 20, 408, 20);
    StatusBar->setSizeGripEnabled(false);

    SetupSlider(sliderMin);
    SetupSlider(sliderAlpha);
    curveImage.Resize(kPressBox.width, kPressBox.height);
    previewImage.Resize(kPreviewBox.width, kPreviewBox.height);
    // From here on eventFilter sees the events of both boxes before they do, so the sliders are
    // set up first.
    PaintBoxMin->installEventFilter(this);
    PaintBoxAlpha->installEventFilter(this);

    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComboBoxType, &QComboBox::activated, this, &TFormBrushDesign::ComboBoxTypeSelect);
    connect(ComboBoxWidth, &QComboBox::textActivated, this, &TFormBrushDesign::ApplyWidthText);
    connect(ComboBoxWidth->lineEdit(), &QLineEdit::textEdited, this, &TFormBrushDesign::ApplyWidthText);
    // The spin box serves only as a pair of arrows. A change to 5001 means up and one to 4999
    // means down; the value then goes back to 5000 and UpDownSizeClick works out the real size
    // from the combo's text.
    connect(UpDownSize, &QSpinBox::valueChanged, this, [this](int value) {
        if (value == kUpDownRest)
            return;
        // The arrows' direction is all that counts; the position rests.
        const QSignalBlocker block(UpDownSize);
        UpDownSize->setValue(kUpDownRest);
        UpDownSizeClick(value > kUpDownRest);
    });
    for (QCheckBox* box : { CheckBoxPressSize, CheckBoxPressTrans, CheckBoxSoft })
        connect(box, &QCheckBox::clicked, this, CommandRoad(this, &TFormBrushDesign::CheckBoxClick));
    connect(EditName, &QLineEdit::textEdited, this, &TFormBrushDesign::EditNameKeyUp);
    connect(Button, &QPushButton::clicked, this, CommandRoad(this, &TFormBrushDesign::ButtonClick));
}

TFormBrushDesign::~TFormBrushDesign() = default;

// The position in kTypeCodes is the combo row: code 13 gives 5 and code 14 gives 7. A code not in
// the table, such as 2, gives row 0.
int32_t TFormBrushDesign::TypeIndexOf(uint8_t code)
{
    const auto found = std::find(kTypeCodes.begin(), kTypeCodes.end(), code);
    return found == kTypeCodes.end() ? 0 : static_cast<int32_t>(found - kTypeCodes.begin());
}

// The band is chosen by the size before the step. 9.5 goes up to 10, 12.5 up to 13, 35 up to 36
// and 205 up to 210, while 100 goes down to 95. The result can fall to 0 or pass kMaxSize, so
// UpDownSizeClick clamps it.
double TFormBrushDesign::StepSize(double v, bool up)
{
    const int32_t s = up ? 1 : -1;
    // Finer steps for small brushes, coarser ones for big brushes, each
    // landing on its own grid.
    if (v < 10)
        return v + 0.5 * s;
    if (v < 30)
        return std::trunc(v + s);
    const int32_t grid = v < 100 ? 2 : v < 200 ? 5 : 10;
    // Integer division drops the remainder, which puts the result on the grid: 35 + 2 = 37, 37 / 2
    // = 18, 18 * 2 = 36.
    return static_cast<double>(static_cast<int64_t>(std::trunc(v + grid * s)) / grid * grid);
}

bool TFormBrushDesign::RunsChosenScript() const
{
    // Without the empty test, a brush with no file would match an empty chosen path and count as
    // running a chosen script.
    return !m_chosenScript.empty() && brush.file == m_chosenScript;
}

// Must come before the LoadBrush it is meant for. LoadBrush takes the path only if the brush's
// file is exactly the same string, and forgets the offer either way.
void TFormBrushDesign::OfferScript(const std::string& path)
{
    m_offeredScript = path;
}

// Fills the working copy and the controls but draws nothing; showEvent makes the first pictures.
// Since setting the controls runs none of the handlers, whatever a handler would enable or disable
// is done here by hand.
void TFormBrushDesign::LoadBrush(const CBrushInfo& source)
{
    brush = source;
    // A path in a brush's file is not enough to have a script copied in: it must equal the offered
    // one. This also drops a script chosen for the brush loaded before.
    m_chosenScript = !m_offeredScript.empty() && source.file == m_offeredScript ? m_offeredScript : std::string();
    // An offer holds for one load, so it can't reach a later brush that happens to name the same
    // path.
    m_offeredScript.clear();
    CheckBoxPressSize->setChecked(source.pressWidth);
    CheckBoxPressTrans->setChecked(source.pressTrans);
    CheckBoxSoft->setChecked(source.softEdge);
    CheckBoxSoft->setEnabled(source.HasSoftEdge());
    LabelScript->setText(QString::fromUtf8("未加载脚本"));
    const int32_t index = TypeIndexOf(source.type);
    if (index == kProgramIndex && !source.file.empty()) {
        const std::string name = ScriptName(source.file);
        LabelScript->setText(Utf8(name));
        // For a script that was not offered, only the last part of the stored name is used, so the
        // path looked up is always the script folder plus a bare file name.
        const std::string path = RunsChosenScript() ? m_chosenScript : m_scriptFolder + name;
        if (!DoesFileExist(path)) {
            LabelScript->setText(Utf8("文件不存在 [" + source.file + "]"));
            // With the file cleared, the working copy no longer names the missing script, and
            // ApplyType will store an empty name unless the user installs another one. The label
            // still shows the name as stored.
            brush.file.clear();
            m_chosenScript.clear();
        }
    }
    ComboBoxType->setCurrentIndex(index);
    EditName->setText(Utf8(source.name));
    // The sliders work in percent while the brush holds fractions, so a floor of 0.2 becomes a
    // lower limit of 20.
    sliderMin.SetLowerLimit(source.MinRFloor() * 100);
    // Rounding matters because 0.29 * 100 comes out just below 29 in a double, and Redraw cuts off
    // the fraction when it writes the label, which would show 28%.
    sliderMin.SetValue(0, RoundHalfAway(source.minR * 100));
    sliderAlpha.SetValue(0, RoundHalfAway(source.alpha * 100));
    ComboBoxWidth->setEditText(Utf8(DoubleToTrimmedString(source.size, 1)));
    // A name is all OK needs; a failed script test before must not keep it
    // off for the next brush.
    BitBtnOk->setEnabled(!source.name.empty());
    UpdateScriptControls();
}

bool TFormBrushDesign::Execute()
{
    return exec() == QDialog::Accepted;
}

// Takes the type from the combo, not from the working copy. A combo without a selection reports
// -1, which the clamp turns into row 0.
void TFormBrushDesign::ApplyType(CBrushInfo& target) const
{
    const int32_t index = std::clamp(ComboBoxType->currentIndex(), 0, kProgramIndex);
    target.SetType(kTypeCodes[static_cast<size_t>(index)]);
    if (index == kProgramIndex)
        target.file = ScriptName(brush.file);
}

// Call only after Execute returned true, as this may copy a script to disk. Most values are read
// from the controls; the script name, the curve's control value and the property come from the
// working copy. The type is set first, because MinRadius and the choice to keep a file are asked
// of the target with its new type.
void TFormBrushDesign::StoreBrush(CBrushInfo& target) const
{
    ApplyType(target);
    if (target.type == kTypeCodes[kProgramIndex]) {
        // Only now, after OK: a cancelled dialog leaves the folder as it was.
        if (RunsChosenScript())
            CopyScriptInto(m_chosenScript, m_scriptFolder);
    } else {
        // Other types run no script, so a name left from an earlier type is dropped.
        target.file.clear();
    }
    target.pressWidth = CheckBoxPressSize->isChecked();
    target.pressTrans = CheckBoxPressTrans->isChecked();
    // While the box is disabled its tick says nothing about this type, and the target keeps the
    // value it had.
    if (CheckBoxSoft->isEnabled())
        target.softEdge = CheckBoxSoft->isChecked();
    target.name = EditName->text().toStdString();
    target.minR = sliderMin.GetValue(0) * 0.01;
    target.alpha = sliderAlpha.GetValue(0) * 0.01;
    target.control = brush.control;
    target.property = brush.property;
    // Text that can't be read as a size leaves the target's size as it was. Anything else is held
    // between the type's smallest radius and 500, so a typed 999 is stored as 500.
    if (const std::optional<double> size = ParseSizeText(ComboBoxWidth->currentText().toStdString())) {
        target.size = std::clamp(*size, target.MinRadius(), static_cast<double>(kMaxSize));
        target.R = target.size;
    }
}

void TFormBrushDesign::UpdateScriptControls()
{
    const bool program = ComboBoxType->currentIndex() == kProgramIndex;
    Button->setEnabled(program);
    LabelScript->setEnabled(program);
}

// The working copy's type is set first, since the slider's floor and the soft-edge box both depend
// on what the brush reports for its new type.
void TFormBrushDesign::ComboBoxTypeSelect()
{
    const int32_t index = std::clamp(ComboBoxType->currentIndex(), 0, kProgramIndex);
    brush.SetType(kTypeCodes[static_cast<size_t>(index)]);
    sliderMin.SetLowerLimit(brush.MinRFloor() * 100);
    UpdateScriptControls();
    CheckBoxSoft->setEnabled(brush.HasSoftEdge());
    UpdatePreview();
    Redraw();
}

// Runs on each keystroke, so the text is never rewritten here: a clamped number put back into the
// field would get in the way of typing. An unreadable text, such as a field emptied halfway
// through, keeps the last good size.
void TFormBrushDesign::ApplyWidthText()
{
    if (const std::optional<double> size = ParseSizeText(ComboBoxWidth->currentText().toStdString())) {
        brush.size = std::clamp(*size, brush.MinRadius(), static_cast<double>(kMaxSize));
        brush.R = brush.size;
    }
    UpdatePreview();
    Redraw();
}

// Steps from the text shown, not from brush.size, and writes the clamped result back. At 500, a
// step up computes 510 and stays at 500. The working copy's MinRadius is the lower bound, so it
// follows the type now chosen.
void TFormBrushDesign::UpDownSizeClick(bool up)
{
    if (const std::optional<double> v = ParseSizeText(ComboBoxWidth->currentText().toStdString())) {
        const double size = std::clamp(StepSize(*v, up), brush.MinRadius(), static_cast<double>(kMaxSize));
        brush.size = size;
        brush.R = size;
        ComboBoxWidth->setEditText(Utf8(DoubleToTrimmedString(size, 1)));
    }
    UpdatePreview();
    Redraw();
}

void TFormBrushDesign::CheckBoxClick()
{
    brush.pressWidth = CheckBoxPressSize->isChecked();
    brush.pressTrans = CheckBoxPressTrans->isChecked();
    brush.softEdge = CheckBoxSoft->isChecked();
    UpdatePreview();
    Redraw();
}

// Runs for typed changes only. LoadBrush and InstallScript set the name from code and handle the
// OK button themselves.
void TFormBrushDesign::EditNameKeyUp()
{
    BitBtnOk->setEnabled(!EditName->text().isEmpty());
}

void TFormBrushDesign::ButtonClick()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8("画笔脚本 (*.bs)"));
    dialog.setDirectory(StartDialogFolder(dialog.nameFilters()));
    if (!ExecFileDialog(dialog))
        return;
    InstallScript(dialog.selectedFiles().front().toStdString());
}

// Nothing is copied here. The script is tested and drawn from its own path, and StoreBrush copies
// it after OK. A failed test or a refused replacement returns before the working copy is touched,
// so the earlier script stays in use.
void TFormBrushDesign::InstallScript(const std::string& path)
{
    const bool works = TestBrushScript(path);
    BitBtnOk->setEnabled(works);
    if (!works) {
        AppMessageBox(this, "该脚本不能正常运作\n\n" + path, kIconWarning, kButtonsOk);
        return;
    }
    const std::string name = PathFileName(path);
    // Only a yes or no about the file of the same name in the folder; the existing file stays in
    // place until StoreBrush runs.
    if (DoesFileExist(m_scriptFolder + name)
        && AppMessageBox(this, "要替换吗？\n\n" + name, kIconInformation, kButtonsOkCancel) != kResultOk)
        return;
    LabelScript->setText(Utf8(name));
    // brush.file and m_chosenScript must hold the same full path. RunsChosenScript compares them,
    // and UpdatePreview and StoreBrush rely on its answer to find the script.
    brush.file = path;
    m_chosenScript = path;
    LoadScriptDefaults(brush, path);
    EditName->setText(Utf8(PathStem(path)));
    UpdatePreview();
    Redraw();
}

// Only presses inside the curve box count: x from 216 to 295 and y from 64 to 143. The left button
// starts a drag and applies the point at once; any other button sets the control value back to 1,
// the value at the middle of the box.
void TFormBrushDesign::FormMouseDown(bool left, int32_t x, int32_t y)
{
    // Cleared before the bounds test, so a press outside the box can't leave an old drag running.
    curveDragging = false;
    const int32_t dx = x - kPressBox.x;
    const int32_t dy = y - kPressBox.y;
    if (dx < 0 || dx >= kPressBox.width || dy < 0 || dy >= kPressBox.height)
        return;
    if (left) {
        curveDragging = true;
        FormMouseMove(true, x, y);
        return;
    }
    brush.control = 1.0;
    UpdatePreview();
    Redraw();
}

// Turns the horizontal position into the control value; the height plays no part. With a box 80
// wide, the left half runs from 0 up to 1 and the right half from 1 up to nearly 4: dx 20 gives
// 0.5, dx 40 gives 1 and dx 60 gives 2.5. Only the curve is redrawn during a drag; the sample
// stroke waits for FormMouseUp.
void TFormBrushDesign::FormMouseMove(bool leftHeld, int32_t x, int32_t /*y*/)
{
    const int32_t dx = x - kPressBox.x;
    if (!curveDragging || !leftHeld || dx < 0 || dx >= kPressBox.width)
        return;
    const int32_t half = kPressBox.width / 2;
    if (dx < half) {
        brush.control = static_cast<double>(dx) / half;
        // Keeps 0 out of the pressure curve: the leftmost pixel gives 0.01 instead.
        if (brush.control == 0)
            brush.control = 0.01;
    } else {
        brush.control = static_cast<double>(dx - half) / half * 3 + 1;
    }
    Redraw();
}

void TFormBrushDesign::FormMouseUp()
{
    // A release that ends no drag would otherwise redraw the stroke for nothing, as the dialog
    // gets releases from clicks outside the curve box too.
    if (curveDragging) {
        UpdatePreview();
        Redraw();
    }
    curveDragging = false;
}

// The press is followed by a move to the same point, so a plain click already sets the value and
// updates the label. If the press started no drag, the move does nothing.
void TFormBrushDesign::SliderMouseDown(CMultiTrackBar& slider, int32_t x, int32_t y)
{
    slider.MouseDown(x, y);
    SliderMouseMove(slider, x, y);
}

void TFormBrushDesign::SliderMouseMove(CMultiTrackBar& slider, int32_t x, int32_t y)
{
    if (!slider.IsDragging())
        return;
    slider.MouseMove(x, y);
    Redraw();
}

// The working copy takes the slider's value only now, 65 becoming 0.65. During the drag only the
// slider and its label change, which saves drawing the sample stroke on every move. The slider's
// address decides the field: sliderMin sets minR, the other one alpha.
void TFormBrushDesign::SliderMouseUp(CMultiTrackBar& slider)
{
    slider.MouseUp();
    (&slider == &sliderMin ? brush.minR : brush.alpha) = slider.GetValue(0) * 0.01;
    UpdatePreview();
    Redraw();
}

void TFormBrushDesign::UpdatePreview()
{
    // Shows the wait cursor until this method returns, since the stroke may run a script.
    const WaitCursorScope wait;
    previewImage.Fill(0xFFFFFFFFu);
    {
        // A script chosen elsewhere draws from where it lies until it is
        // copied in.
        CLuaScriptHost host = RunsChosenScript() ? ScriptHostBeside(m_chosenScript) : CLuaScriptHost(m_scriptFolder);
        // The seed stays the same from one showing of the dialog to the next, so each redraw while
        // it is open starts from the same number.
        DrawBrushPreview(&brush, previewImage, previewSeed, false, host);
    }
    // Drawn after the stroke, which would otherwise cover the frame.
    previewImage.DrawBorder(0xFF000000u, 128);
}

// Draws the curve image, refreshes the percent labels and asks for a repaint. It leaves the sample
// stroke alone, so handlers that change the stroke call UpdatePreview first.
void TFormBrushDesign::Redraw()
{
    const int32_t w = curveImage.width;
    const int32_t h = curveImage.height;
    curveImage.Fill(0xFFFFFFFFu);
    curveImage.DrawBorder(0xFF000000u, 128);
    curveImage.DrawLine(w / 2, 0, w / 2, h, 0xFF0000FFu, 64);
    curveImage.DrawLine(0, h / 2, w, h / 2, 0xFF0000FFu, 64);
    // Image rows count downwards, so the curve starts at the bottom left. The width also serves as
    // the height here, which holds because kPressBox is square.
    double y = w;
    for (int32_t x = 0; x <= w; x += 4) {
        const double x1 = x + 4;
        // Pressure runs from left to right as a fraction of the width. At x1 = 40 of 80 the
        // pressure is 0.5; if the curve also returns 0.5, y1 is 40, right where the two guide
        // lines cross.
        const double y1 = w - w * brush.PressureCurve(x1 / w);
        DrawAntialiasedLine(curveImage, static_cast<int32_t>(std::trunc(x + 0.5)),
            static_cast<int32_t>(std::trunc(y + 0.5)), static_cast<int32_t>(std::trunc(x1 + 0.5)),
            static_cast<int32_t>(std::trunc(y1 + 0.5)), 0xFF000000u, 255);
        y = y1;
    }
    QtTextOutput output;
    CTextRender text;
    NRECT rect;
    text.DrawString(output, curveImage, DoubleToTrimmedString(brush.control, 2), 3, 3, rect, true);
    // Read from the sliders, not the brush, because during a drag the brush still holds the old
    // value.
    LabelMinValue->setText(QString::number(static_cast<int32_t>(sliderMin.GetValue(0))) + QStringLiteral("%"));
    LabelAlphaValue->setText(QString::number(static_cast<int32_t>(sliderAlpha.GetValue(0))) + QStringLiteral("%"));
    update();
    PaintBoxMin->update();
    PaintBoxAlpha->update();
}

// Runs each time the dialog is shown, after LoadBrush has filled it, and makes the first pictures
// for that brush.
void TFormBrushDesign::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    {
        const QSignalBlocker block(UpDownSize);
        UpDownSize->setValue(kUpDownRest);
    }
    // Taken once per showing, so the sample stroke gets a new seed whenever the dialog opens.
    previewSeed = static_cast<int32_t>(GetTickMs());
    UpdatePreview();
    Redraw();
    EditName->setFocus();
    // With the whole name selected, typing replaces it at once.
    EditName->selectAll();
}

void TFormBrushDesign::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    curveImage.DrawToDC(painter, kPressBox.x, kPressBox.y);
    previewImage.DrawToDC(painter, kPreviewBox.x, kPreviewBox.y);
}

void TFormBrushDesign::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FormMouseDown(event->button() == Qt::LeftButton, p.x(), p.y());
}

void TFormBrushDesign::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A move event carries no button of its own in button(), so the held buttons are asked for
    // through buttons().
    FormMouseMove((event->buttons() & Qt::LeftButton) != 0, p.x(), p.y());
}

void TFormBrushDesign::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    FormMouseUp();
}

// Returning true ends the handling here, so a press on a slider never reaches the dialog's own
// mouse handlers and can't be taken for one in the curve box. Objects other than the two boxes go
// to QDialog.
bool TFormBrushDesign::eventFilter(QObject* watched, QEvent* event)
{
    CMultiTrackBar* slider = watched == PaintBoxMin ? &sliderMin : watched == PaintBoxAlpha ? &sliderAlpha : nullptr;
    if (!slider)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (event->type() == QEvent::MouseButtonPress)
            SliderMouseDown(*slider, p.x(), p.y());
        else
            SliderMouseMove(*slider, p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        SliderMouseUp(*slider);
        return true;
    case QEvent::Paint: {
        // The slider first draws itself into its own canvas, which is then copied to the box.
        // Painting on the watched widget is allowed here because Qt is just delivering that
        // widget's paint event.
        slider->Paint();
        QPainter painter(static_cast<QWidget*>(watched));
        slider->Canvas().DrawToDC(painter, 0, 0);
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace kiln
