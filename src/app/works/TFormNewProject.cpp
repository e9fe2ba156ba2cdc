/*
 * Carries a work's settings between the dialog's controls and a CMangaViewProject. Values go in
 * through SetDefaults or ShowSettings and come out through ReadSettings. Edits to the number boxes
 * run UpdateOkButton, which lets SettingsAcceptable decide whether OK can be pressed. ReadSettings
 * itself range-checks the page count alone, so the other limits rest on that OK check. Both sides
 * parse with IntOf, NumberOf and paper->Dpi(), which keeps them agreed on which texts are numbers.
 */
#include "app/works/TFormNewProject.h"

#include "app/works/WorkPaperGroup.h"
#include "dialogs/CUnitSizeEdit.h"
#include "dialogs/DialogControls.h"
#include "dialogs/GetPaperSizeCm.h"
#include "works/CMangaViewProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace kiln {

namespace {

// Shared by ReadSettings and SettingsAcceptable, so the count OK allows is the count that gets
// applied.
constexpr int32_t kMaxNewPages = 999;

void AddItems(QComboBox* box, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
}

// The order matters: adding items to an empty combo box selects the first one, so the starting
// text has to be set last. The page count box would otherwise open with "15" instead of "8", which
// is not in its list.
QComboBox* PlaceNumberCombo(
    QWidget* parent, const char* name, int y, std::initializer_list<const char*> items, const char* text)
{
    auto* box = Place<QComboBox>(parent, name, 80, y, 100, 22);
    SetNumberEditable(box);
    box->setInsertPolicy(QComboBox::NoInsert);
    AddItems(box, items);
    box->setEditText(QString::fromLatin1(text));
    return box;
}

// Page count and start page go through the same parser as the resolution; no value means the text
// is not a number.
std::optional<int32_t> IntOf(const QComboBox* box)
{
    return ParseDpiText(box->currentText().toStdString());
}

std::optional<double> NumberOf(const QLineEdit* edit)
{
    return ParseSizeText(edit->text().toStdString());
}

} // namespace

TFormNewProject::TFormNewProject(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewProject"));
    setWindowTitle(QString::fromUtf8("作品xxxx"));
    setFixedSize(417, 215);

    GroupBoxProject = Place<QGroupBox>(this, "GroupBoxProject", 8, 4, 192, 170);
    GroupBoxProject->setTitle(QString::fromUtf8("作品设置"));
    QWidget* g = GroupBoxProject;
    LabelPageNum = Place<QLabel>(g, "LabelPageNum", 8, 24, 68, 16);
    LabelPageNum->setText(QString::fromUtf8("页数"));
    ComboBoxPageNum = PlaceNumberCombo(g, "ComboBoxPageNum", 20, { "15", "19", "31" }, "8");
    LabelPageBegin = Place<QLabel>(g, "LabelPageBegin", 8, 50, 68, 16);
    LabelPageBegin->setText(QString::fromUtf8("起始页面"));
    ComboBoxPageBegin = PlaceNumberCombo(g, "ComboBoxPageBegin", 46, { "1", "2", "3", "4", "5" }, "1");
    ComboBoxFeed = Place<QComboBox>(g, "ComboBoxFeed", 8, 76, 172, 22);
    // The item index is stored as work.dir, so these two must keep their order: 0 is right
    // binding, 1 is left.
    AddItems(ComboBoxFeed, { "右装订 (日本漫画)", "左装订 (中国漫画)" });
    ComboBoxFeed->setCurrentIndex(0);
    CheckBoxNombre = Place<QCheckBox>(g, "CheckBoxNombre", 8, 106, 172, 18);
    CheckBoxNombre->setText(QString::fromUtf8("输出页码"));

    paper = new TWorkPaperGroup(this, 204, 4, 2);

    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 240, 180, 80, 24);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 328, 180, 80, 24);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 196, 417, 19);
    StatusBar->setSizeGripEnabled(false);
    // The bar would start at y 196, while the buttons reach down to 204.
    StatusBar->hide();

    // Connected after every control exists, because UpdateOkButton reads all of these boxes and
    // writes BitBtnOk. Both signals also fire when code changes the text, so filling the dialog
    // refreshes OK too.
    for (QComboBox* box : { ComboBoxPageNum, ComboBoxPageBegin, paper->ComboBoxDpi })
        connect(box, &QComboBox::editTextChanged, this, &TFormNewProject::UpdateOkButton);
    for (QLineEdit* edit : { paper->EditWidth, paper->EditHeight })
        connect(edit, &QLineEdit::textChanged, this, &TFormNewProject::UpdateOkButton);
}

void TFormNewProject::SetDefaults()
{
    std::string w, h;
    GetPaperSizeCm(0, w, h);
    paper->ComboBoxX->setCurrentIndex(SizeUnitCm);
    paper->ComboBoxY->setCurrentIndex(SizeUnitCm);
    paper->ApplyPresetSize(w, h);
    paper->EditWidth->setText(QString::fromStdString(w));
    paper->EditHeight->setText(QString::fromStdString(h));
    paper->ComboBoxType->setCurrentIndex(0);
}

void TFormNewProject::ShowSettings(const CMangaViewProject& work)
{
    ComboBoxFeed->setCurrentIndex(work.dir);
    CheckBoxNombre->setChecked(work.nombre);
    paper->ShowWork(work);
}

void TFormNewProject::SetPageCountEnabled(bool enabled)
{
    LabelPageNum->setEnabled(enabled);
    ComboBoxPageNum->setEnabled(enabled);
    // Locking the box lifts the page count rule and unlocking restores it, so OK is worked out
    // again.
    UpdateOkButton();
}

void TFormNewProject::ReadSettings(CMangaViewProject& work, bool withPageCount) const
{
    // The lambda is called on the spot so that return leaves only this step. A bad page count also
    // skips the start page, but binding and page numbers below are still written.
    [&] {
        if (withPageCount) {
            const std::optional<int32_t> count = IntOf(ComboBoxPageNum);
            // A count the work cannot hold never reaches the page list.
            if (!count || *count < 1 || *count > kMaxNewPages)
                return;
            work.ResetPages(*count);
        }
        if (const std::optional<int32_t> begin = IntOf(ComboBoxPageBegin))
            work.SetBegin(*begin);
    }();
    work.dir = ComboBoxFeed->currentIndex();
    work.nombre = CheckBoxNombre->isChecked();
    [&] {
        const std::optional<double> w = NumberOf(paper->EditWidth);
        if (!w)
            return;
        // Written before the height is looked at: with a readable width and an unreadable height,
        // the work takes the new width and keeps its old height and dpi.
        work.width = *w;
        const std::optional<double> h = NumberOf(paper->EditHeight);
        if (!h)
            return;
        work.height = *h;
        if (const std::optional<int32_t> dpi = paper->Dpi())
            work.dpi = *dpi;
    }();
    work.unitx = paper->ComboBoxX->currentIndex();
    work.unity = paper->ComboBoxY->currentIndex();
    work.type = paper->ComboBoxType->currentIndex();
    work.layerKind = paper->ComboBoxLayer->currentIndex();
}

bool TFormNewProject::SettingsAcceptable() const
{
    // A locked count is only shown, so it cannot hold back OK. When it is asked for, an unreadable
    // text is refused here, unlike in the checks below.
    if (ComboBoxPageNum->isEnabled()) {
        const std::optional<int32_t> count = IntOf(ComboBoxPageNum);
        if (!count || *count < 1 || *count > kMaxNewPages)
            return false;
    }
    // The range is symmetric and includes both ends, so zero and negative start pages pass within
    // it.
    if (const std::optional<int32_t> begin = IntOf(ComboBoxPageBegin);
        begin && (*begin < -kMaxWorkBegin || *begin > kMaxWorkBegin))
        return false;
    for (const QLineEdit* edit : { paper->EditWidth, paper->EditHeight })
        if (const std::optional<double> value = NumberOf(edit); value && *value <= 0.0)
            return false;
    if (const std::optional<int32_t> dpi = paper->Dpi(); dpi && (*dpi <= 0 || *dpi > kMaxWorkDpi))
        return false;
    return true;
}

void TFormNewProject::UpdateOkButton()
{
    BitBtnOk->setEnabled(SettingsAcceptable());
}

} // namespace kiln
