#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kiln {

class CMangaPage;

// A spin box of whole millimetres (-1000 to 1000, showing 0) at (x, y), its
// text part named editName and handed back in edit.
QSpinBox* PlaceMillimetreSpin(QWidget* parent, const char* name, int x, int y, QLineEdit*& edit, const char* editName);

// "调整页码位置 (修正页面)": one page's number moved by whole millimetres on
// top of the work's shift. Every change is written into the target page at
// once and the open page's number redrawn (refreshPage); the command keeps
// a copy of the page to put back on Cancel. Made once at start-up.
class TFormNombreAdjust : public QDialog {
    Q_OBJECT
public:
    explicit TFormNombreAdjust(QWidget* parent);

    // The page Apply writes into; null for none. It stays set after the
    // dialog closes.
    void SetTarget(CMangaPage* page) { m_target = page; }
    // The two offsets written into the target, then refreshPage.
    void Apply();

    // Redraws the number of the open page after each Apply; may be empty.
    std::function<void()> refreshPage;

    QSpinBox* UpDownInside = nullptr;
    QLineEdit* EditInsideMm = nullptr; // the text part of UpDownInside
    QLabel* LabelInside = nullptr;
    QSpinBox* UpDownUpper = nullptr;
    QLineEdit* EditUpperMm = nullptr; // the text part of UpDownUpper
    QLabel* LabelUpper = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMangaPage* m_target = nullptr;
};

} // namespace kiln
