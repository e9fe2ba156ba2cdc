/*
 * Edits a comic guide's name, its four frame sizes in centimetres, and its cut size and spread
 * offset, which the spin boxes show in millimetres. GuideEditDialog adapts the form to
 * IObjectEditDialog: Load fills the controls and keeps a copy of the properties, Run shows the
 * form, and Store or Restore writes the controls or the copy back, so Load has to come first.
 * Templates are only a way to fill the controls; which one was picked is not stored in the guide.
 * UpdateState ties the offset controls to the spread check box.
 */
#include "app/panels/objects/TFormObjectComic.h"

#include "app/panels/objects/ObjectEditDialog.h"
#include "app/shell/NamedWidget.h"
#include "dialogs/DialogControls.h"
#include "engine/CMangaVector.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <cmath>
#include <optional>

namespace kiln {

namespace {

// The page templates: name, inner width and height, outer width and
// height in centimetres (one page of a spread), spread.
struct TGuideTemplate {
    // The sizes are kept as text because they go into the edits as they stand and are parsed only
    // when the guide is stored.
    const char* name;
    const char* innerWidth;
    const char* innerHeight;
    const char* outerWidth;
    const char* outerHeight;
    bool spread;
};

// The combo box lists these in the same order, and its item index is used directly as the index
// here.
constexpr TGuideTemplate kTemplates[] = {
    { "投稿用", "18.0", "27.0", "22.0", "31.0", false },
    { "同人志用", "15.0", "22.0", "18.2", "25.7", false },
    { "投稿用 (跨页)", "18.0", "27.0", "22.0", "31.0", true },
    { "同人志用 (跨页)", "15.0", "22.0", "18.2", "25.7", true },
};

// Centimetres and tenths of a centimetre (the spins' millimetres).
constexpr double kMmToCm = 0.1;
constexpr double kCmToMm = 10.0;

QLabel* PlaceLabel(QWidget* parent, const char* name, const char* text, int x, int y)
{
    QLabel* label = PlaceCaption(parent, text, x, y);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QSpinBox* PlaceSpin(QWidget* parent, const char* name, int x, int y, int lowest, int highest, int value,
    QLineEdit*& edit, const char* editName)
{
    auto* spin = Place<QSpinBox>(parent, name, x, y, 65, 21);
    // The range goes in before the value, since QSpinBox holds setValue to the range in force,
    // 0..99 by default.
    spin->setRange(lowest, highest);
    spin->setValue(value);
    // The spin box owns this line edit; the caller's pointer is filled so that the text part can
    // be named and enabled with the rest.
    edit = spin->findChild<QLineEdit*>();
    edit->setObjectName(QString::fromLatin1(editName));
    return spin;
}

// A size as typed. The empty text, "nan" and the infinities are no sizes:
// a guide cannot be drawn or laid out with one, and the page file would
// carry it on.
std::optional<double> ReadSize(const QLineEdit* edit)
{
    const std::string text = edit->text().toStdString();
    if (text.empty())
        return std::nullopt;
    // The finite check is separate from the parse because "nan" and "inf" can be read as valid
    // doubles.
    const std::optional<double> value = StringToDouble(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Centimetres as whole millimetres, halves away from zero. A page file may
// hold any number here, so the conversion is bounded before the spin box
// holds it to its range.
int MillimetresOf(double cm)
{
    // 0.25 cm is 2.5 mm and gives 3, and -0.25 cm gives -3. The bound comes before the conversion
    // to int, which would be undefined for a double that int cannot hold.
    return ClampedTrunc<int>(RoundHalfAway(cm * kCmToMm), -kMaxPixelCoord, kMaxPixelCoord);
}

} // namespace

// The property command's editor: the controls and the kept copy from the
// guide, and the name and sizes back into it on OK.
class TFormObjectComic::GuideEditDialog final : public IObjectEditDialog {
public:
    // Runs while the form is still being constructed, before any control exists, so it may only
    // keep the reference.
    explicit GuideEditDialog(TFormObjectComic& form)
        : m_form(form)
    {
    }
    void Load(CMangaVector& object) override
    {
        m_form.SetValues(object);
        // The whole property set is copied, not just the guide's fields, because Restore assigns
        // all of it back.
        m_form.props = object.prop;
        m_form.SetGuideName(object.prop.name);
    }
    bool Run() override { return m_form.Execute(); }
    // The dialog changes nothing before OK; the copy goes back all the same.
    void Restore(CMangaVector& object) override { object.prop = m_form.props; }
    void Store(CMangaVector& object) override
    {
        // The name is stored before the sizes and does not depend on them: it is kept even when
        // GetValues stops at an unreadable size.
        object.prop.name = m_form.GuideName();
        m_form.GetValues(object.prop);
    }

private:
    TFormObjectComic& m_form;
};

TFormObjectComic::TFormObjectComic(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_editDialog(std::make_unique<GuideEditDialog>(*this))
{
    setObjectName(QStringLiteral("FormObjectComic"));
    setWindowTitle(QString::fromUtf8("漫画辅助线属性"));
    setFixedSize(255, 321);

    LabelName = PlaceLabel(this, "LabelName", "名称", 8, 12);
    EditName = Place<QLineEdit>(this, "EditName", 72, 8, 175, 21);
    EditName->setText(QStringLiteral("Custom"));
    Label5 = PlaceLabel(this, "Label5", "自动设置", 8, 38);
    ComboBoxTemplate = Place<QComboBox>(this, "ComboBoxTemplate", 72, 34, 175, 21);
    for (const TGuideTemplate& t : kTemplates)
        ComboBoxTemplate->addItem(QString::fromUtf8(t.name));
    // Adding the first item to an empty combo box selects it, so the selection is cleared to show
    // that no template applies.
    ComboBoxTemplate->setCurrentIndex(-1);

    LabelInner = PlaceLabel(this, "LabelInner", "内框", 8, 64);
    Label1 = PlaceLabel(this, "Label1", "宽度", 24, 86);
    EditInnerWidth = Place<QLineEdit>(this, "EditInnerWidth", 72, 82, 65, 21);
    Label3 = PlaceLabel(this, "Label3", "cm", 144, 86);
    Label2 = PlaceLabel(this, "Label2", "高度", 24, 110);
    EditInnerHeight = Place<QLineEdit>(this, "EditInnerHeight", 72, 106, 65, 21);
    Label4 = PlaceLabel(this, "Label4", "cm", 144, 110);
    LabelOuter = PlaceLabel(this, "LabelOuter", "外框", 8, 134);
    LabelOuterWidth = PlaceLabel(this, "LabelOuterWidth", "宽度", 24, 156);
    EditOuterWidth = Place<QLineEdit>(this, "EditOuterWidth", 72, 152, 65, 21);
    Label7 = PlaceLabel(this, "Label7", "cm", 144, 156);
    LabelOuterHeight = PlaceLabel(this, "LabelOuterHeight", "高度", 24, 180);
    EditOuterHeight = Place<QLineEdit>(this, "EditOuterHeight", 72, 176, 65, 21);
    Label8 = PlaceLabel(this, "Label8", "cm", 144, 180);
    EditInnerWidth->setText(QStringLiteral("10"));
    EditInnerHeight->setText(QStringLiteral("10"));
    EditOuterWidth->setText(QStringLiteral("12"));
    EditOuterHeight->setText(QStringLiteral("12"));

    Label6 = PlaceLabel(this, "Label6", "出血", 8, 208);
    UpDownCut = PlaceSpin(this, "UpDownCut", 72, 204, 1, 100, 3, EditCut, "EditCut");
    Label9 = PlaceLabel(this, "Label9", "mm", 144, 208);
    CheckBoxOpen = Place<QCheckBox>(this, "CheckBoxOpen", 8, 230, 97, 17);
    CheckBoxOpen->setText(QString::fromUtf8("跨页"));
    LabelOpenOffset = PlaceLabel(this, "LabelOpenOffset", "跨页偏移", 24, 254);
    UpDownOpen = PlaceSpin(this, "UpDownOpen", 88, 250, -100, 100, 0, EditOpen, "EditOpen");
    LabelOpenMm = PlaceLabel(this, "LabelOpenMm", "mm", 160, 254);

    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 80, 276, 80, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 167, 276, 80, 25);
    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setGeometry(0, 302, 255, 19);
    StatusBar->setSizeGripEnabled(false);

    // activated comes from the user's choice only, so clearing the index from code does not fill
    // in a template.
    connect(ComboBoxTemplate, &QComboBox::activated, this, &TFormObjectComic::ComboBoxTemplateSelect);
    connect(CheckBoxOpen, &QCheckBox::toggled, this, &TFormObjectComic::UpdateState);
    // Only the four sizes are watched; typing in the name or changing a spin box leaves the
    // template selected.
    for (QLineEdit* size : { EditInnerWidth, EditInnerHeight, EditOuterWidth, EditOuterHeight })
        size->installEventFilter(this);
    // The check box starts unchecked and has emitted nothing, so the offset controls are disabled
    // here.
    UpdateState();
}

TFormObjectComic::~TFormObjectComic() = default;

// Listens to key releases and not to text changes, because a template's own setText calls would
// otherwise clear the selection that caused them. The event is passed on, so the edits work as
// usual.
bool TFormObjectComic::eventFilter(QObject* watched, QEvent* event)
{
    // A key let go in a size: the sizes are no template's any more.
    if (event->type() == QEvent::KeyRelease)
        ComboBoxTemplate->setCurrentIndex(-1);
    return QDialog::eventFilter(watched, event);
}

// Fills the controls from one template: index 1 gives 15.0 by 22.0 inside 18.2 by 25.7 and no
// spread. The name is overwritten too, while the cut size and the spread offset keep what they
// had.
void TFormObjectComic::ComboBoxTemplateSelect(int index)
{
    // The index may be -1 when nothing is selected, which must not reach the array.
    if (index < 0 || index >= static_cast<int>(std::size(kTemplates)))
        return;
    const TGuideTemplate& t = kTemplates[index];
    EditName->setText(QString::fromUtf8(t.name));
    EditInnerWidth->setText(QString::fromLatin1(t.innerWidth));
    EditInnerHeight->setText(QString::fromLatin1(t.innerHeight));
    EditOuterWidth->setText(QString::fromLatin1(t.outerWidth));
    EditOuterHeight->setText(QString::fromLatin1(t.outerHeight));
    CheckBoxOpen->setChecked(t.spread);
    // setChecked emits toggled only when the state changes; this call covers the case where it was
    // already right.
    UpdateState();
}

void TFormObjectComic::SetValues(const CMangaVector& object)
{
    const TComicGuideProp& guide = object.prop.comicGuide;
    // The guide does not record a template, so none is shown, even if the sizes happen to match
    // one.
    ComboBoxTemplate->setCurrentIndex(-1);
    // Two decimals are shown, and this text is what GetValues later parses, so finer digits do not
    // survive an OK.
    const auto show
        = [](QLineEdit* edit, double cm) { edit->setText(QString::fromStdString(DoubleToFixedString(cm, 2))); };
    show(EditInnerWidth, guide.innerWidth);
    show(EditInnerHeight, guide.innerHeight);
    show(EditOuterWidth, guide.outerWidth);
    show(EditOuterHeight, guide.outerHeight);
    CheckBoxOpen->setChecked(guide.open);
    // The spin box then holds the result to 1..100: a cut size of 0 cm shows as 1 mm, and 25 cm as
    // 100 mm.
    UpDownCut->setValue(MillimetresOf(guide.cutSize));
    UpDownOpen->setValue(MillimetresOf(guide.openOffset));
    UpdateState();
}

// Reads the controls into the guide, sizes first, in the order of the table below. The first size
// that ReadSize refuses ends the read, so that field and everything after it, spread, cut size and
// offset included, keep the values they had in target.
void TFormObjectComic::GetValues(TMangaVectorProp& target) const
{
    TComicGuideProp& guide = target.comicGuide;
    const struct {
        const QLineEdit* edit;
        // A pointer to member pairs each edit with its field, so one loop can read and store all
        // four.
        double TComicGuideProp::*field;
    } sizes[] = {
        { EditInnerWidth, &TComicGuideProp::innerWidth },
        { EditInnerHeight, &TComicGuideProp::innerHeight },
        { EditOuterWidth, &TComicGuideProp::outerWidth },
        { EditOuterHeight, &TComicGuideProp::outerHeight },
    };
    for (const auto& size : sizes) {
        const std::optional<double> value = ReadSize(size.edit);
        if (!value)
            return;
        guide.*size.field = *value;
    }
    guide.open = CheckBoxOpen->isChecked();
    // 3 mm becomes 3 * 0.1, which is not exactly 0.3 in binary; MillimetresOf rounds, so it comes
    // back as 3.
    guide.cutSize = UpDownCut->value() * kMmToCm;
    // Stored whether or not the spread is checked: a disabled spin box keeps its value, and the
    // offset is there again when the spread is switched on.
    guide.openOffset = UpDownOpen->value() * kMmToCm;
}

// Changes only what is enabled and no values, so it can be called as often as needed.
void TFormObjectComic::UpdateState()
{
    const bool spread = CheckBoxOpen->isChecked();
    for (QWidget* control : { static_cast<QWidget*>(LabelOpenOffset), static_cast<QWidget*>(EditOpen),
             static_cast<QWidget*>(UpDownOpen), static_cast<QWidget*>(LabelOpenMm) })
        control->setEnabled(spread);
}

void TFormObjectComic::SetGuideName(const std::string& name)
{
    // Qt treats the std::string as UTF-8 here and in GuideName, so Chinese names survive the round
    // trip.
    EditName->setText(QString::fromStdString(name));
}

std::string TFormObjectComic::GuideName() const
{
    return EditName->text().toStdString();
}

// Blocks in a modal loop until the dialog closes; closing it in any way other than accepting
// counts as Cancel.
bool TFormObjectComic::Execute()
{
    return exec() == QDialog::Accepted;
}

// The editor belongs to the form and refers back to it, so the reference must not be used after
// the form is gone.
IObjectEditDialog& TFormObjectComic::EditDialog()
{
    return *m_editDialog;
}

} // namespace kiln
