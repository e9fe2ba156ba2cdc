#include "app/mainwindow/TFormTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiln {

TFormTab::TFormTab(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTab"));
    setWindowTitle(QStringLiteral("自定义隐藏面板"));
    setFixedSize(352, 183);
    GroupBox = new QGroupBox(QStringLiteral("隐藏面板"), this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    const struct {
        QCheckBox*& box;
        const char* name;
        const char* caption;
    } boxes[] = {
        { CheckBoxNavi, "CheckBoxNavi", "导航器" },
        { CheckBoxLayer, "CheckBoxLayer", "图层" },
        { CheckBoxObject, "CheckBoxObject", "物体/图层信息" },
        { CheckBoxBrush, "CheckBoxBrush", "画笔" },
        { CheckBoxBrushControl, "CheckBoxBrushControl", "画笔控制" },
        { CheckBoxColor, "CheckBoxColor", "颜色" },
        { CheckBoxPalette, "CheckBoxPalette", "色板库" },
        { CheckBoxToolbar, "CheckBoxToolbar", "工具" },
        { CheckBoxControl, "CheckBoxControl", "工具选项" },
        { CheckBoxAlign, "CheckBoxAlign", "对齐" },
    };
    auto* grid = new QGridLayout(GroupBox);
    int i = 0;
    for (const auto& b : boxes) {
        b.box = new QCheckBox(QString::fromUtf8(b.caption), GroupBox);
        b.box->setObjectName(QLatin1String(b.name));
        // The first five fill the left column from the top, the rest the right.
        grid->addWidget(b.box, i % 5, i / 5);
        ++i;
    }
    BitBtnOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox, 1);
    layout->addLayout(buttons);
}

std::array<QCheckBox*, 10> TFormTab::Boxes() const
{
    return { CheckBoxNavi, CheckBoxLayer, CheckBoxObject, CheckBoxBrush, CheckBoxBrushControl, CheckBoxColor,
        CheckBoxPalette, CheckBoxToolbar, CheckBoxControl, CheckBoxAlign };
}

bool TFormTab::Edit(std::array<bool, 10>& flags)
{
    const auto boxes = Boxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(flags[i]);
    if (exec() != QDialog::Accepted)
        return false;
    for (size_t i = 0; i < boxes.size(); ++i)
        flags[i] = boxes[i]->isChecked();
    return true;
}

void TFormTab::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

} // namespace kiln
