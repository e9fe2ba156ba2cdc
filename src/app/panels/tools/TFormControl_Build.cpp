/*
 * Creates the widgets of the tool option form: a header with the tool's icon and name, and below
 * it one panel for each group of tools. BuildPanels makes the header and then runs four builders,
 * which place their widgets through the small helpers at the top, at fixed pixel positions and
 * each with an object name. Those names are a working link, since OptionControl finds a widget by
 * the name given in the options' table. The last builder ends by setting ranges through that
 * lookup, so the other panels have to exist by then. Signals are connected elsewhere, in
 * ConnectHandlers.
 */
#include "app/panels/tools/TFormControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "app/panels/tools/TControlOptions.h"
#include "dialogs/DialogControls.h"
#include "platform_qt/CBitmapWindow.h"

namespace kiln {

namespace {

// The positions in the builders are counted against this width: a list at 48 that is 129 wide ends
// at 177 and leaves a margin of 8.
constexpr int kPanelWidth = 185;

// An up-down with its edit. Any whole number may be typed, so that the
// panel's key handler can take "150" and hold it to the range, as the
// up-down does with a stored value.
class TUpDownSpin : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // QSpinBox calls a number beyond its range Invalid, which refuses the key: with a range of 1
    // to 100 the last 0 of "150" would not get in. Here such a number becomes Intermediate, so the
    // text stands until the key handler reads it.
    QValidator::State validate(QString& text, int& pos) const override
    {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state != QValidator::Invalid)
            return state;
        bool number = false;
        text.toInt(&number);
        // toInt also fails on a number too large for an int, so letters and overlong digits are
        // still refused.
        return number ? QValidator::Intermediate : QValidator::Invalid;
    }
};

// The panels share one place under the header, so two shown at once would cover each other. Each
// starts hidden and disabled, and stays hidden when the form is shown, because Qt does not show a
// child that was hidden explicitly.
QWidget* MakePanel(QWidget* form, const char* name, int height)
{
    auto* panel = Place<QWidget>(form, name, 0, TFormControl::kHeaderHeight, kPanelWidth, height);
    panel->setVisible(false);
    panel->setEnabled(false);
    return panel;
}

QLabel* Caption(QWidget* panel, const char* name, const char* text, int x, int y)
{
    QLabel* label = PlaceCaption(panel, text, x, y);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The default width suits two columns: a box at 8 ends at 92, short of the second column at 96.
// Boxes with a row to themselves pass 160 instead.
QCheckBox* Check(QWidget* panel, const char* name, const char* text, int x, int y, int w = 84)
{
    auto* box = Place<QCheckBox>(panel, name, x, y, w, 17);
    box->setText(QString::fromUtf8(text));
    return box;
}

// The order of the items matters beyond their looks, since other methods read the chosen index as
// a mode number. A new item belongs at the end unless those readers change with it.
QComboBox* Combo(QWidget* panel, const char* name, std::initializer_list<const char*> items, int x, int y, int w)
{
    auto* combo = Place<QComboBox>(panel, name, x, y, w, 21);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

// The up-down named name, its edit editName.
QSpinBox* UpDown(QWidget* panel, const char* name, const char* editName, int x, int y, int w = 57)
{
    auto* spin = new TUpDownSpin(panel);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setGeometry(x, y, w, 21);
    // A null editName is for the 18 pixel up-downs, which show little more than arrows. Their
    // number stands in the list or edit to their left.
    if (editName) {
        // QSpinBox makes its line edit in its own constructor, so this search finds it and the
        // result needs no test.
        auto* edit = spin->findChild<QLineEdit*>();
        edit->setObjectName(QString::fromLatin1(editName));
        // Digits only: no input method between the keys and the edit.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    return spin;
}

// The editable rate list with its up-down beside it.
QComboBox* RateCombo(QWidget* panel, const char* name, int x, int y)
{
    auto* combo = Combo(panel, name, { "100", "80", "60", "40", "20" }, x, y, 50);
    SetNumberEditable(combo);
    // Without this, confirming a typed rate with Enter would add it to the list as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditText(QStringLiteral("100"));
    return combo;
}

} // namespace

// BuildOtherPanels has to come last: its closing loop looks up option widgets by name across the
// other builders' panels and would pass over those not made yet.
void TFormControl::BuildPanels()
{
    PaintBoxTool = Place<CBitmapWindow>(this, "PaintBoxTool", 4, 4, 24, 24);
    LabelTool = Caption(this, "LabelTool", "", 36, 8);
    BuildBrushPanels();
    BuildShapePanels();
    BuildSelectPanels();
    BuildOtherPanels();
}

void TFormControl::BuildBrushPanels()
{
    PanelBrush = MakePanel(this, "PanelBrush", 109);
    Caption(PanelBrush, "LabelLatency", "延迟修正", 8, 8);
    ComboBoxBrushBuffer = Place<QComboBox>(PanelBrush, "ComboBoxBrushBuffer", 80, 4, 57, 21);
    // The entries run from 0 to 20 in order, so an entry's index equals the number it shows.
    for (int i = 0; i <= 20; ++i)
        ComboBoxBrushBuffer->addItem(QString::number(i));
    LabelRedraw = Caption(PanelBrush, "LabelRedraw", "绘画修正", 8, 32);
    LabelRedraw->setToolTip(QStringLiteral("(C)"));
    TrackBarBrushRedraw = Place<QSlider>(PanelBrush, "TrackBarBrushRedraw", 72, 28, 61, 21);
    // A QSlider is vertical unless told otherwise.
    TrackBarBrushRedraw->setOrientation(Qt::Horizontal);
    TrackBarBrushRedraw->setToolTip(QStringLiteral("(C)"));
    // Starts empty; UpdateRedrawLabel is connected to the slider beside it.
    LabelRedrawValue = Caption(PanelBrush, "LabelRedrawValue", "", 136, 32);
    CheckBoxBrushBezier = Check(PanelBrush, "CheckBoxBrushBezier", "曲线插值", 8, 56);
    CheckBoxBrushPress = Check(PanelBrush, "CheckBoxBrushPress", "应用笔压", 96, 56);
    CheckBoxBrushAA = Check(PanelBrush, "CheckBoxBrushAA", "消除锯齿", 8, 80);
    CheckBoxBrushAA->setToolTip(QStringLiteral("应用消除锯齿"));
    CheckBoxBrushDither = Check(PanelBrush, "CheckBoxBrushDither", "溶解", 96, 80);

    PanelDot = MakePanel(this, "PanelDot", 37);
    // The width of 50 ends the box at 58, before the caption at 64; the default of 57 would run
    // one pixel into it.
    UpDownDot = UpDown(PanelDot, "UpDownDot", "EditDot", 8, 8, 50);
    Caption(PanelDot, "Label1", "pixel", 64, 12);

    PanelStamp = MakePanel(this, "PanelStamp", 117);
    Caption(PanelStamp, "LabelStampMode", "模式", 8, 8);
    // Index 1, the second entry, is the pattern stamp: ComboBoxStampModeSelect tests for that
    // number.
    ComboBoxStampMode = Combo(PanelStamp, "ComboBoxStampMode", { "仿制图章", "图案图章" }, 48, 4, 129);
    Caption(PanelStamp, "LabelStampType", "类型", 8, 32);
    ComboBoxStampType = Combo(PanelStamp, "ComboBoxStampType", { "精确", "柔和", "溶解" }, 48, 28, 129);
    // DrawPreviews fills both pictures. ConnectHandlers puts an event filter on the first of them
    // and not on the second.
    PaintBoxStamp = Place<CBitmapWindow>(PanelStamp, "PaintBoxStamp", 24, 60, 50, 50);
    PaintBoxStamp2 = Place<CBitmapWindow>(PanelStamp, "PaintBoxStamp2", 104, 60, 50, 50);

    PanelErase = MakePanel(this, "PanelErase", 93);
    CheckBoxErasePressureSize = Check(PanelErase, "CheckBoxErasePressureSize", "直径压感", 8, 8, 160);
    CheckBoxErasePressureTrans = Check(PanelErase, "CheckBoxErasePressureTrans", "透明度压感", 8, 28, 160);
    CheckBoxEraseFade = Check(PanelErase, "CheckBoxEraseFade", "柔化边缘", 8, 48, 160);
    CheckBoxEraseDither = Check(PanelErase, "CheckBoxEraseDither", "溶解", 8, 68, 160);
}

void TFormControl::BuildShapePanels()
{
    PanelFill = MakePanel(this, "PanelFill", 129);
    Caption(PanelFill, "LabelFillAlpha", "浓度", 8, 8);
    PaintBoxFillAlpha = Place<CBitmapWindow>(PanelFill, "PaintBoxFillAlpha", 40, 6, 73, 18);
    UpDownFillAlpha = UpDown(PanelFill, "UpDownFillAlpha", "EditFillAlpha", 116, 4, 48);
    // This is the up-down's own edit, which the up-down owns. It is kept at hand because the key
    // handler reads the typed text before the up-down has taken it as its value.
    EditFillAlpha = UpDownFillAlpha->findChild<QLineEdit*>();
    Caption(PanelFill, "Label2", "%", 168, 8);
    CheckBoxFillAA = Check(PanelFill, "CheckBoxFillAA", "消除锯齿", 8, 30);
    CheckBoxFillCenter = Check(PanelFill, "CheckBoxFillCenter", "中心", 96, 30);
    CheckBoxFillOddEven = Check(PanelFill, "CheckBoxFillOddEven", "奇偶规则", 8, 50);
    CheckBoxFillAspect = Check(PanelFill, "CheckBoxFillAspect", "约束长宽比", 96, 50);
    CheckBoxFillRound = Check(PanelFill, "CheckBoxFillRound", "圆角", 8, 72, 56);
    LabelFillRoundRate = Caption(PanelFill, "LabelFillRoundRate", "曲率", 66, 74);
    // The list ends at 96 + 50 = 146, just where the up-down starts, so the two look like one
    // control. BindRate later makes them act like one.
    ComboBoxFillRound = RateCombo(PanelFill, "ComboBoxFillRound", 96, 70);
    UpDownFillRound = UpDown(PanelFill, "UpDownFillRound", nullptr, 146, 70, 18);
    LabelFillRoundRatePercent = Caption(PanelFill, "LabelFillRoundRatePercent", "%", 168, 74);
    LabelFillWidth = Caption(PanelFill, "LabelFillWidth", "线宽", 8, 100);
    EditFillWidth = Place<QLineEdit>(PanelFill, "EditFillWidth", 40, 96, 50, 21);
    EditFillWidth->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Only its buttons count: each press steps the edit's pixels by one.
    UpDownFillWidth = UpDown(PanelFill, "UpDownFillWidth", nullptr, 90, 96, 18);
    // The up-down rests at 0, so a press gives 1 or -1 and the sign tells the direction. The
    // handler then puts it back to 0, ready for the next press.
    UpDownFillWidth->setRange(-1, 1);
    ComboBoxFillWidth = Place<QComboBox>(PanelFill, "ComboBoxFillWidth", 112, 96, 65, 21);
    // The pixel unit has to stay at index 0, which the width handlers compare with before they
    // allow stepping by one.
    for (const char* unit : { "pixel", "cm", "inch" })
        ComboBoxFillWidth->addItem(QString::fromLatin1(unit));

    PanelBucket = MakePanel(this, "PanelBucket", 89);
    Caption(PanelBucket, "LabelRefBucket", "样本", 8, 8);
    ComboBoxBucketType = Combo(PanelBucket, "ComboBoxBucketType", { "全体图像", "当前图层" }, 48, 4, 129);
    Caption(PanelBucket, "LabelThreBucket", "阈值", 8, 32);
    UpDownBucketThre = UpDown(PanelBucket, "UpDownBucketThre", "EditBucketThre", 48, 28);
    CheckBoxBucketAA = Check(PanelBucket, "CheckBoxBucketAA", "消除锯齿", 110, 30, 72);
    Caption(PanelBucket, "LabelBucketExtend", "扩展", 8, 56);
    UpDownBucketExtend = UpDown(PanelBucket, "UpDownBucketExtend", "EditBucketExtend", 48, 52);
    Caption(PanelBucket, "Label3", "px", 108, 56);
    CheckBoxBucketProtect = Check(PanelBucket, "CheckBoxBucketProtect", "锁定", 128, 54, 52);
    CheckBoxBucketProtect->setToolTip(QStringLiteral("锁定黑色像素"));

    PanelGrad = MakePanel(this, "PanelGrad", 85);
    Caption(PanelGrad, "LabelGradType", "形状", 8, 8);
    // DrawPreviews copies the indexes of these three lists straight into the gradient's grad, wrap
    // and fill, so their entries must keep the order of those values.
    ComboBoxGradType = Combo(PanelGrad, "ComboBoxGradType", { "线性", "径向", "径向2" }, 40, 4, 81);
    Caption(PanelGrad, "LabelGradWrap", "重复", 8, 32);
    ComboBoxGradWrap = Combo(PanelGrad, "ComboBoxGradWrap", { "固定", "折返", "对称" }, 40, 28, 81);
    Caption(PanelGrad, "LabelGradFill", "填充", 8, 56);
    ComboBoxGradFill = Combo(PanelGrad, "ComboBoxGradFill", { "前景～背景", "仅前景色" }, 40, 52, 81);
    PaintBoxGrad = Place<CBitmapWindow>(PanelGrad, "PaintBoxGrad", 132, 8, 45, 45);
}

void TFormControl::BuildSelectPanels()
{
    PanelSelect = MakePanel(this, "PanelSelect", 81);
    CheckBoxSelectAA = Check(PanelSelect, "CheckBoxSelectAA", "消除锯齿", 8, 8);
    CheckBoxSelectCenter = Check(PanelSelect, "CheckBoxSelectCenter", "中心", 96, 8);
    CheckBoxSelectOddEven = Check(PanelSelect, "CheckBoxSelectOddEven", "奇偶规则", 8, 28);
    CheckBoxSelectAspect = Check(PanelSelect, "CheckBoxSelectAspect", "约束长宽比", 96, 28);
    CheckBoxSelectRound = Check(PanelSelect, "CheckBoxSelectRound", "圆角", 8, 52, 56);
    Caption(PanelSelect, "LabelSelectRoundRate", "曲率", 66, 54);
    ComboBoxSelectRound = RateCombo(PanelSelect, "ComboBoxSelectRound", 96, 50);
    // Joined to the list on its left as in the fill panel: 96 + 50 = 146.
    UpDownSelectRound = UpDown(PanelSelect, "UpDownSelectRound", nullptr, 146, 50, 18);
    Caption(PanelSelect, "Label4", "%", 168, 54);

    PanelWand = MakePanel(this, "PanelWand", 111);
    Caption(PanelWand, "LabelRefWand", "样本", 8, 8);
    // Choosing an entry here runs UpdateToolPanel, which the same list in the bucket panel is not
    // connected to.
    ComboBoxWandType = Combo(PanelWand, "ComboBoxWandType", { "全体图像", "当前图层" }, 48, 4, 129);
    Caption(PanelWand, "LabelThreWand", "阈值", 8, 32);
    UpDownWandThre = UpDown(PanelWand, "UpDownWandThre", "EditWandThre", 48, 28);
    CheckBoxWandAA = Check(PanelWand, "CheckBoxWandAA", "消除锯齿", 110, 30, 72);
    Caption(PanelWand, "LabelWandExtend", "扩展", 8, 56);
    UpDownWandExtend = UpDown(PanelWand, "UpDownWandExtend", "EditWandExtend", 48, 52);
    Caption(PanelWand, "Label6", "px", 108, 56);
    CheckBoxWandRef = Check(PanelWand, "CheckBoxWandRef", "对选区取样", 8, 84, 160);

    PanelRange = MakePanel(this, "PanelRange", 37);
    Caption(PanelRange, "LabelColorRange", "色域", 8, 12);
    UpDownRange = UpDown(PanelRange, "UpDownRange", "EditRange", 48, 8);

    PanelSelectPen = MakePanel(this, "PanelSelectPen", 33);
    CheckBoxSelectPenAA = Check(PanelSelectPen, "CheckBoxSelectPenAA", "消除锯齿", 8, 8);
}

void TFormControl::BuildOtherPanels()
{
    PanelPath = MakePanel(this, "PanelPath", 90);
    // Each row pairs the address of a member pointer with the object name, the text and the
    // tooltip. The loop creates the button and stores it through that address; an empty tooltip
    // shows nothing.
    const std::pair<QRadioButton**, std::array<const char*, 3>> radios[] = {
        { &RadioButtonVertex, { "RadioButtonVertex", "控制顶点", "" } },
        { &RadioButtonAdd, { "RadioButtonAdd", "(+) 添加顶点", "+Shift" } },
        { &RadioButtonDelete, { "RadioButtonDelete", "(-) 删除顶点", "+Control" } },
        { &RadioButtonPick, { "RadioButtonPick", "线变形", "" } },
    };
    int y = 8;
    for (const auto& [button, texts] : radios) {
        *button = Place<QRadioButton>(PanelPath, texts[0], 8, y, 160, 17);
        (*button)->setText(QString::fromUtf8(texts[1]));
        (*button)->setToolTip(QString::fromUtf8(texts[2]));
        // The rows fall at 8, 28, 48 and 68, and the last button ends at 85, inside the panel's
        // height of 90.
        y += 20;
    }
    // Radio buttons with the same parent exclude each other, so from here on one of the four is
    // checked. Checking it in code sends no clicked signal and so sets no sub-mode.
    RadioButtonVertex->setChecked(true);

    PanelSpoit = MakePanel(this, "PanelSpoit", 59);
    CheckBoxSpoitIgnore = Check(PanelSpoit, "CheckBoxSpoitIgnore", "忽略图层颜色", 8, 8, 160);
    CheckBoxSpoitDraft = Check(PanelSpoit, "CheckBoxSpoitDraft", "忽略草稿图层", 8, 32, 160);

    PanelNone = MakePanel(this, "PanelNone", 33);
    LabelNoToolOption = Caption(PanelNone, "LabelNoToolOption", "此工具无选项", 8, 10);

    // The ranges and first values of the options' table.
    for (const TControlOption& option : ControlOptions()) {
        // qobject_cast gives null for a null pointer as well as for another type, so options held
        // by check boxes or lists, and names that match no widget, simply fall through.
        if (auto* spin = qobject_cast<QSpinBox*>(OptionControl(option)))
            spin->setRange(option.low, option.high);
        else if (auto* track = qobject_cast<QSlider*>(OptionControl(option)))
            track->setRange(option.low, option.high);
    }
    // The range has to come before the value: a new QSpinBox goes from 0 to 99 and would hold 100
    // down to 99. The lower end of 1 keeps a fill from being set to no opacity at all.
    UpDownFillAlpha->setRange(1, 100);
    UpDownFillAlpha->setValue(100);
    // The arrows move a rate by 5, while a typed rate may lie between the steps.
    UpDownFillRound->setSingleStep(5);
    UpDownSelectRound->setSingleStep(5);
}

// A new panel needs both an entry here and a larger array size. With the size raised alone, the
// array would end in a null pointer that callers would meet in their loops.
std::array<QWidget*, 14> TFormControl::Panels() const
{
    return { PanelBrush, PanelFill, PanelGrad, PanelSelect, PanelWand, PanelBucket, PanelStamp, PanelNone, PanelDot,
        PanelPath, PanelErase, PanelRange, PanelSpoit, PanelSelectPen };
}

// Searches the whole tree below the form, so the panel a widget sits in does not matter. The
// table's name must equal the object name exactly; without a match the result is null, which
// callers have to test.
QWidget* TFormControl::OptionControl(const TControlOption& option) const
{
    return findChild<QWidget*>(QString::fromLatin1(option.control));
}

} // namespace kiln
