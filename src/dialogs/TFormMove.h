#pragma once
#include <QDialog>

#include "dialogs/CUnitSizeEdit.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kiln {

// "移动量": how far the selected objects move, X and Y in pixels, cm or
// inches at the page's resolution (no percent: a move has no base size).
// Made once at start-up.
class TFormMove : public QDialog {
    Q_OBJECT
public:
    explicit TFormMove(QWidget* parent);

    QLineEdit* EditX = nullptr;
    QLineEdit* EditY = nullptr;
    QComboBox* ComboBoxX = nullptr;
    QComboBox* ComboBoxY = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    CUnitSizeEdit sizeEdit;
    // The conversions' dpi, set by the command.
    int32_t resolution = 600;

    // Both offsets 0 pixels at dpi, modal; after OK the offsets in pixels,
    // unrounded (negative moves left and up).
    bool Execute(int32_t dpi, double& dx, double& dy);

    void EditXKeyUp();
    void EditYKeyUp();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
