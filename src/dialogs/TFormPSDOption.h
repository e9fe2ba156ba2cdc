#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kiln {

class CConfigFile;
class CMangaEngine;

// The PSD save options: PackBits compression, flattening before saving (the
// one choice kept in config.xml), the flattened depth, forcing black and
// white layers to their layer colour, ignoring halftone screens. Made once
// at start-up; a PSD save shows it modally and reads its choices.
class TFormPSDOption : public QDialog {
    Q_OBJECT
public:
    // activeDocument answers the page of the active document window, or null.
    TFormPSDOption(QWidget* parent, std::function<const CMangaEngine*()> activeDocument);

    QCheckBox* CheckBoxCompress = nullptr;
    QCheckBox* CheckBoxCombine = nullptr;
    QLabel* LabelDepth = nullptr;
    QComboBox* ComboBoxBpp = nullptr;
    QCheckBox* CheckBoxColor = nullptr;
    QCheckBox* CheckBoxHalftone = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    // The first depth item, then the stored flatten choice when there is one.
    void FormCreate(const CConfigFile& config);
    void CheckBoxCombineClick();
    // The depth the active page exports at, and the halftone box by its
    // halftone layers; nothing without an active page.
    void UpdateControls();
    void SaveSettings(CConfigFile& config) const;

protected:
    // The focus starts on OK.
    void showEvent(QShowEvent* event) override;

private:
    std::function<const CMangaEngine*()> m_activeDocument;
};

} // namespace kiln
