#pragma once
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace kiln {

// Which panels the hidden-panel command folds away: ten check boxes, one
// per flag of the main window, in the order of those flags (navigator,
// layer, object, brush, brush control, colour, palette, tool, tool options,
// align).
class TFormTab : public QDialog {
    Q_OBJECT
public:
    explicit TFormTab(QWidget* parent = nullptr);

    // Loads the boxes from flags, runs the dialog and, on OK only, copies
    // the boxes back; true on OK.
    bool Edit(std::array<bool, 10>& flags);

    QGroupBox* GroupBox = nullptr;
    QCheckBox* CheckBoxNavi = nullptr;
    QCheckBox* CheckBoxLayer = nullptr;
    QCheckBox* CheckBoxObject = nullptr;
    QCheckBox* CheckBoxBrush = nullptr;
    QCheckBox* CheckBoxBrushControl = nullptr;
    QCheckBox* CheckBoxColor = nullptr;
    QCheckBox* CheckBoxPalette = nullptr;
    QCheckBox* CheckBoxToolbar = nullptr;
    QCheckBox* CheckBoxControl = nullptr;
    QCheckBox* CheckBoxAlign = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    // The ten boxes in flag order.
    std::array<QCheckBox*, 10> Boxes() const;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
