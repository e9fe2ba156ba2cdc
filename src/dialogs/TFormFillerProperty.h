#pragma once
#include <QDialog>
#include <cstdint>

#include "platform_qt/CImageView.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace kiln {

class CBitmapWindow;
struct TFillerGradient;

// "填充设置": the settings of one fill layer of a vector object, opened by a
// double click in the fill-object panel. For a gradient it offers the
// shape, the repetition and where the colours come from, with a sample
// redrawn at every change. Made once at start-up: the boxes and colours
// keep their last values between uses, and the dialog itself never
// changes the colours its caller gave it.
class TFormFillerProperty : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kPreviewSide = 45;

    explicit TFormFillerProperty(QWidget* parent);
    ~TFormFillerProperty() override;

    // The boxes from gradient's shape, fill and repetition, on the gradient
    // page; the colours stay.
    void LoadGradient(const TFillerGradient& gradient);
    // The boxes into gradient's shape, fill and repetition.
    void StoreGradient(TFillerGradient& gradient) const;
    // The sample of the gradient the boxes and colours give.
    void UpdatePreview();
    void PaintPreview();

    uint32_t firstColor = 0xFF000000u;
    uint32_t secondColor = 0xFFFFFFFFu;
    CImageView preview;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetGrad = nullptr;
    QLabel* LabelGradType = nullptr;
    QComboBox* ComboBoxGradType = nullptr;
    QLabel* LabelGradWrap = nullptr;
    QComboBox* ComboBoxGradWrap = nullptr;
    QLabel* LabelGradFill = nullptr;
    QComboBox* ComboBoxGradFill = nullptr;
    CBitmapWindow* PaintBoxGrad = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
