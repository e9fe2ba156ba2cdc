/*
 * Collects the options for saving a page as PSD and keeps one of them, the combine box, in the
 * settings. FormCreate restores that box, and UpdateControls then fits the depth list and the
 * halftone box to the active page. UpdateControls also runs on each click of the combine box,
 * while SaveSettings writes the box back to the config.
 */
#include "dialogs/TFormPSDOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "util/CConfigFile.h"

namespace kiln {

namespace {

constexpr const char* kSection = "PSDOptionWindow";
constexpr const char* kCombineKey = "LayerCombine";

QCheckBox* Box(QWidget* parent, const char* name, int y, int w, const char* caption, bool checked)
{
    auto* box = Place<QCheckBox>(parent, name, 8, y, w, 17);
    box->setText(QString::fromUtf8(caption));
    box->setChecked(checked);
    return box;
}

} // namespace

TFormPSDOption::TFormPSDOption(QWidget* parent, std::function<const CMangaEngine*()> activeDocument)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_activeDocument(std::move(activeDocument))
{
    setObjectName(QStringLiteral("FormPSDOption"));
    setWindowTitle(QStringLiteral("PSD 保存选项"));
    setFixedSize(216, 180);
    CheckBoxCompress = Box(this, "CheckBoxCompress", 12, 189, "压缩 (PackBits)", true);
    CheckBoxCombine = Box(this, "CheckBoxCombine", 36, 189, "拼合图像后保存", true);
    LabelDepth = Place<QLabel>(this, "LabelDepth", 8, 72, 36, 13);
    LabelDepth->setText(QStringLiteral("色深"));
    ComboBoxBpp = Place<QComboBox>(this, "ComboBoxBpp", 72, 68, 133, 21);
    ComboBoxBpp->addItem(QStringLiteral("32bpp (彩色)"));
    ComboBoxBpp->addItem(QStringLiteral("8bpp (灰度)"));
    ComboBoxBpp->setEditable(false);
    CheckBoxColor = Box(this, "CheckBoxColor", 96, 197, "强制使用黑白图层颜色", false);
    CheckBoxHalftone = Box(this, "CheckBoxHalftone", 120, 197, "忽略半调网屏信息", false);
    BitBtnOk = Place<QPushButton>(this, "BitBtnOk", 16, 147, 93, 25);
    BitBtnOk->setText(QStringLiteral("OK"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = Place<QPushButton>(this, "BitBtnCancel", 114, 147, 93, 25);
    BitBtnCancel->setText(QStringLiteral("Cancel"));
    // The layer-colour box comes first in the tab order.
    setTabOrder(CheckBoxColor, CheckBoxCompress);
    // Each call places its second control after its first, so the calls have to follow the chain
    // from front to back.
    setTabOrder(CheckBoxCompress, CheckBoxCombine);
    setTabOrder(CheckBoxCombine, ComboBoxBpp);
    setTabOrder(ComboBoxBpp, CheckBoxHalftone);
    setTabOrder(CheckBoxHalftone, BitBtnOk);
    setTabOrder(BitBtnOk, BitBtnCancel);
    connect(CheckBoxCombine, &QCheckBox::clicked, this, [this] { CheckBoxCombineClick(); });
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPSDOption::FormCreate(const CConfigFile& config)
{
    ComboBoxBpp->setCurrentIndex(0);
    bool combine = true;
    // Without a stored value the box keeps the tick from the constructor. setChecked raises no
    // clicked signal, so the depth list does not follow until UpdateControls runs.
    if (config.GetBool(kSection, kCombineKey, combine))
        CheckBoxCombine->setChecked(combine);
}

void TFormPSDOption::CheckBoxCombineClick()
{
    UpdateControls();
}

void TFormPSDOption::UpdateControls()
{
    const CMangaEngine* doc = m_activeDocument ? m_activeDocument() : nullptr;
    // With no page to ask, the controls keep their present state.
    if (!doc)
        return;
    const bool combine = CheckBoxCombine->isChecked();
    LabelDepth->setEnabled(combine);
    ComboBoxBpp->setEnabled(combine);
    // Turning combine on selects the page's own export depth again, replacing an earlier choice in
    // the list: a depth of 8 picks item 1, grey, and other depths pick item 0, colour. With
    // combine off the list is greyed but keeps its selection.
    if (combine)
        ComboBoxBpp->setCurrentIndex(doc->GetExportDepth() == 8 ? 1 : 0);
    // Depends on the page alone, whether or not the layers are combined.
    CheckBoxHalftone->setEnabled(doc->HasHalftoneLayer());
}

void TFormPSDOption::SaveSettings(CConfigFile& config) const
{
    // The other options are not stored; compression, for one, starts ticked whenever the dialog is
    // constructed.
    config.SetBool(kSection, kCombineKey, CheckBoxCombine->isChecked());
}

void TFormPSDOption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the focus on OK although the tab order starts at the layer-colour box, so Enter accepts
    // at once.
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

} // namespace kiln
