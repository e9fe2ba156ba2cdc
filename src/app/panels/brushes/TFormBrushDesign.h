#pragma once
#include <cstdint>
#include <string>

#include <QDialog>

#include "app/panels/brushes/IBrushDesigner.h"
#include "brush/CBrushInfo.h"
#include "dialogs/CMultiTrackBar.h"
#include "platform_qt/CImageView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QWidget;

namespace kiln {

// "定制画笔": the dialog in which one brush is made or changed. It edits a
// working copy, `brush`, that every control changes at once and that the
// pressure-curve box and the sample stroke are drawn from; the caller's
// brush changes only in StoreBrush, after OK. A program brush's script is
// copied into the script folder only then, and only from a path the user
// chose in the dialog or the import offered: a name read from a brush file
// always means a script already in the folder.
class TFormBrushDesign : public QDialog, public IBrushDesigner {
    Q_OBJECT
public:
    // scriptFolder ends in "/".
    TFormBrushDesign(QWidget* parent, std::string scriptFolder);
    ~TFormBrushDesign() override;

    void LoadBrush(const CBrushInfo& source) override;
    bool Execute() override;
    void StoreBrush(CBrushInfo& target) const override;
    void OfferScript(const std::string& path) override;

    // The type index of the combo for a brush type code; 0 for an unknown
    // code.
    static int32_t TypeIndexOf(uint8_t code);
    // The size the up-down gives from v, one step up or down, unclamped.
    static double StepSize(double v, bool up);

    void ComboBoxTypeSelect();
    void ApplyWidthText();
    void UpDownSizeClick(bool up);
    void CheckBoxClick();
    void EditNameKeyUp();
    // The open-file dialog, then InstallScript with the chosen path.
    void ButtonClick();
    // Test-runs the script at path and, when it works, makes it the
    // brush's script (asking before one of its name would be replaced).
    void InstallScript(const std::string& path);
    // Points in the dialog's client area.
    void FormMouseDown(bool left, int32_t x, int32_t y);
    void FormMouseMove(bool leftHeld, int32_t x, int32_t y);
    void FormMouseUp();
    // The two sliders, in their paint box's coordinates.
    void SliderMouseDown(CMultiTrackBar& slider, int32_t x, int32_t y);
    void SliderMouseMove(CMultiTrackBar& slider, int32_t x, int32_t y);
    void SliderMouseUp(CMultiTrackBar& slider);
    void UpdatePreview();
    void Redraw();

    QLineEdit* EditName = nullptr;
    QComboBox* ComboBoxType = nullptr;
    QComboBox* ComboBoxWidth = nullptr;
    QSpinBox* UpDownSize = nullptr;
    QWidget* PaintBoxMin = nullptr;
    QLabel* LabelMinValue = nullptr;
    QWidget* PaintBoxAlpha = nullptr;
    QLabel* LabelAlphaValue = nullptr;
    QCheckBox* CheckBoxPressSize = nullptr;
    QCheckBox* CheckBoxPressTrans = nullptr;
    QCheckBox* CheckBoxSoft = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* Button = nullptr;
    QLabel* LabelScript = nullptr;
    QStatusBar* StatusBar = nullptr;

    CBrushInfo brush;
    CMultiTrackBar sliderMin;
    CMultiTrackBar sliderAlpha;
    int32_t previewSeed = 0;
    CImageView curveImage;
    CImageView previewImage;
    bool curveDragging = false;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The type of the combo on target; target's file the last name of the
    // working copy's.
    void ApplyType(CBrushInfo& target) const;
    void UpdateScriptControls();
    // The working copy's script runs from the chosen path, not the folder.
    bool RunsChosenScript() const;

    std::string m_scriptFolder;
    // The full path of the script to copy in on storing, if any.
    std::string m_chosenScript;
    std::string m_offeredScript;
};

} // namespace kiln
