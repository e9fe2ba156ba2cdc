#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace kiln {

// A brightness and contrast dialog made at start-up with the other filter
// dialogs. Nothing opens it and it does nothing: it is kept so the window
// set stays complete.
class TFormFilterContrast : public QDialog {
    Q_OBJECT
public:
    explicit TFormFilterContrast(QWidget& parent);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
};

} // namespace kiln
