#pragma once
#include <QDialog>

#include "dialogs/CUnitSizeEdit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kiln {

// "添加物体": where and how large a rectangle, ellipse or panel frame added
// from the object menu is, in pixels, cm or inches at the page's
// resolution. Made once at start-up and reused, so the values, the units
// and the placing mode stay from one use to the next; the command sets the
// page caption and the resolution, runs it modally and reads the bindings
// in pixels after OK.
class TFormObjectAdd : public QDialog {
    Q_OBJECT
public:
    // What ComboBoxPos offers, by item index.
    enum TPositionMode { PositionGiven = 0, PositionViewCentre = 1, PositionCanvasCentre = 2 };

    explicit TFormObjectAdd(QWidget* parent);

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheet = nullptr;
    QLabel* LabelPos = nullptr;
    QLineEdit* EditX = nullptr;
    QLineEdit* EditY = nullptr;
    QComboBox* ComboBoxX = nullptr;
    QComboBox* ComboBoxY = nullptr;
    QComboBox* ComboBoxPos = nullptr;
    QLineEdit* EditW = nullptr;
    QLineEdit* EditH = nullptr;
    QComboBox* ComboBoxW = nullptr;
    QComboBox* ComboBoxH = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // The conversions' dpi.
    int32_t resolution = 600;
    // X and Y as the width and height sides; W and H.
    CUnitSizeEdit positionEdit;
    CUnitSizeEdit sizeEdit;

    // Rewrites both bindings' texts at dpi and keeps it for the next reads.
    void SetDpi(int32_t dpi);
    // The caption of the one page: the name of the shape being added.
    void SetPageCaption(const QString& caption);
    TPositionMode PositionMode() const;
    // X, Y and their units take input only for a given position.
    void UpdatePositionControls();

protected:
    // A given position's X takes the focus with its text selected.
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
