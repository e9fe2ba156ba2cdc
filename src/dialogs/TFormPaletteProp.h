#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kiln {

// The palette entry dialog: a name and the red, green and blue values.
// It holds no logic; the palette window fills it, shows it and reads it.
class TFormPaletteProp : public QDialog {
    Q_OBJECT
public:
    explicit TFormPaletteProp(QWidget* parent = nullptr);

    QLabel* LabelName = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditR = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditG = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EditB = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    // The name is ready to be typed over.
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
