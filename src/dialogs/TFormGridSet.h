#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace kiln {

struct TMangaGrid;

// "网格设置": the canvas grid's spacing in pixels or in centimetres (the
// page shown when OK is pressed chooses the unit) and the interval of the
// emphasised lines at high zoom. Made once at start-up; the grid command
// fills it from the engine settings and stores what it reads after OK.
class TFormGridSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormGridSet(QWidget* parent);

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetPixel = nullptr;
    QWidget* TabSheetCm = nullptr;
    QLineEdit* EditWidthPixel = nullptr;
    QLineEdit* EditHeightPixel = nullptr;
    QPushButton* ButtonResetPixel = nullptr;
    QLineEdit* EditWidthCm = nullptr;
    QLineEdit* EditHeightCm = nullptr;
    QPushButton* ButtonResetCm = nullptr;
    QLineEdit* EditZoom = nullptr; // the text part of UpDownZoom
    QSpinBox* UpDownZoom = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    void ButtonResetPixelClick();
    void ButtonResetCmClick();

    // Every control from the grid: both spacings, the page of its unit, the
    // interval.
    void Fill(const TMangaGrid& grid);
    // What OK leaves in the grid: the shown page's pair when both of its
    // texts are numbers (clamped, and its unit made current), otherwise
    // nothing of it; the interval always.
    void Store(TMangaGrid& grid) const;

protected:
    // The width edit of the shown page takes the focus, its text selected.
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
