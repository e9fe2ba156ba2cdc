#pragma once
#include <cstdint>

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kiln {

class CMangaViewProject;

// The count of pages a work tab command acts on, from the selected page:
// a spin box of 1 to 999 with the caption "页面", OK and Cancel. The
// command sets the count to 1 before each showing and reads it after OK.
class TPageCountDialog : public QDialog {
    Q_OBJECT
public:
    TPageCountDialog(QWidget* parent, const char* name, const char* caption, int width, int height);

    int32_t Count() const;
    void SetCount(int32_t count);

    QSpinBox* EditNum = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// "插入空页面": how many blank pages go before the selected page.
class TFormProjectInsert : public TPageCountDialog {
    Q_OBJECT
public:
    explicit TFormProjectInsert(QWidget* parent = nullptr);
};

// "删除页面": how many pages go from the selected page on, with the page
// numbers and the document names of the pages that would go.
class TFormProjectDelete : public TPageCountDialog {
    Q_OBJECT
public:
    explicit TFormProjectDelete(QWidget* parent = nullptr);

    // The work the list describes; set by the command before showing.
    void SetWork(const CMangaViewProject* work) { m_work = work; }
    // The label names the range selected .. selected + count - 1 as page
    // numbers; the list holds each of those pages that exists: its file
    // name, or "未创建" without a document.
    void UpdateTarget();

    QLabel* LabelTarget = nullptr;
    QListWidget* ListBox = nullptr;

private:
    const CMangaViewProject* m_work = nullptr;
};

} // namespace kiln
