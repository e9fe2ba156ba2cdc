/*
 * Asks how many pages to insert or delete. TPageCountDialog carries the spin box and buttons, and
 * its two subclasses supply names, captions and sizes. The delete dialog also lists the pages
 * concerned, reading them from the work through UpdateTarget whenever the count changes.
 */
#include "app/works/TFormProjectPages.h"

#include "dialogs/DialogControls.h"
#include "works/CMangaViewProject.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace kiln {

namespace {
constexpr int kMaxCount = 999;
} // namespace

TPageCountDialog::TPageCountDialog(QWidget* parent, const char* name, const char* caption, int width, int height)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(caption));
    setFixedSize(width, height);
    EditNum = Place<QSpinBox>(this, "EditNum", 8, 8, 80, 22);
    EditNum->setRange(1, kMaxCount);
    EditNum->setValue(1);
    Label1 = PlaceCaption(this, "页面", 96, 12);
    // Both buttons hang from the lower right corner, so each subclass just gives its size: at
    // width 209 OK starts at 37 and Cancel at 121, ending 8 pixels before the edge.
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", width - 172, height - 32, 80, 24);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", width - 88, height - 32, 80, 24);
}

int32_t TPageCountDialog::Count() const
{
    return EditNum->value();
}

void TPageCountDialog::SetCount(int32_t count)
{
    EditNum->setValue(count);
}

void TPageCountDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditNum->setFocus();
    // The number is selected so that the first digit typed replaces it.
    EditNum->selectAll();
}

TFormProjectInsert::TFormProjectInsert(QWidget* parent)
    : TPageCountDialog(parent, "FormProjectInsert", "插入空页面", 209, 73)
{
}

TFormProjectDelete::TFormProjectDelete(QWidget* parent)
    : TPageCountDialog(parent, "FormProjectDelete", "删除页面", 202, 205)
{
    LabelTarget = Place<QLabel>(this, "LabelTarget", 8, 36, 186, 16);
    ListBox = Place<QListWidget>(this, "ListBox", 8, 56, 186, 112);
    // The list is for reading, not for choosing. Setting the count to the value it already has
    // emits no valueChanged, so after a change of work UpdateTarget has to be called directly.
    ListBox->setEnabled(false);
    // Each typed digit and each spin step tells the new range.
    connect(EditNum, &QSpinBox::valueChanged, this, &TFormProjectDelete::UpdateTarget);
}

void TFormProjectDelete::UpdateTarget()
{
    ListBox->clear();
    if (!m_work)
        return;
    // Page numbers are the index plus begin, while GetPage takes the bare index. With selected 4,
    // begin 3 and a count of 2 the label reads 7p ～ 8p and the list asks for pages 4 and 5.
    const int64_t s = m_work->selected;
    const int64_t n = Count();
    const int64_t b = m_work->begin;
    const QString first = QString::number(s + b);
    LabelTarget->setText(n == 1
            ? QString::fromUtf8("删除对象 (%1p)").arg(first)
            : QString::fromUtf8("删除对象 (%1p ～ %2p)").arg(first, QString::number(s + n - 1 + b)));
    for (int64_t k = 0; k < n; ++k) {
        const CMangaPage* page = m_work->GetPage(static_cast<int32_t>(s + k));
        if (page)
            ListBox->addItem(page->HasFile() ? QString::fromStdString(page->filename) : QString::fromUtf8("未创建"));
    }
}

} // namespace kiln
