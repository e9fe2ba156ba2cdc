#pragma once
#include <QDialog>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace kiln {

// The distance in pixels that the selection and layer-area commands ask
// for: a spin box of 1 to 100 with its edit, and beside it the distance in
// millimetres at the page's resolution. Made once at start-up; the
// position stays from one use to the next.
class TFormSelectWidth : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Edit = nullptr; // the text part of UpDownPixel
    QSpinBox* UpDownPixel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelMm = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The resolution of the page the dialog is shown for; without a page
    // the millimetre label is left as it is.
    std::optional<int32_t> documentDpi;

    // "( 0.42 mm )" for 10 pixels at 600 dpi.
    void UpdateMmLabel();

protected:
    // The controls placed with the pixel row at top and the buttons at
    // buttonsTop, in a client of width x height.
    TFormSelectWidth(
        QWidget* parent, const char* name, const char* caption, int width, int height, int rowTop, int buttonsTop);
    // The edit takes the focus with its whole text selected.
    void showEvent(QShowEvent* event) override;
};

// "选区的": extend, shrink and feather of the selection, and extend and
// shrink of the layer's image area, each setting its own caption.
class TFormSelectExtend : public TFormSelectWidth {
    Q_OBJECT
public:
    explicit TFormSelectExtend(QWidget* parent);
};

// "选区边缘的": where the band along the selection's edge is painted
// ("内侧" inside, "外侧" outside, "边缘线上" on the edge line) and how wide.
class TFormSelectBorder : public TFormSelectWidth {
    Q_OBJECT
public:
    explicit TFormSelectBorder(QWidget* parent);

    QComboBox* ComboBox = nullptr;
};

} // namespace kiln
