#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace kiln {

class TMainForm;

// "图案重命名": the new name of the selected pattern file, without its
// extension, which LabelExt shows beside it. OK is offered only while the
// name is a valid file name that no file next to the pattern has yet; the
// status bar says why not. The brush window's rename command fills it,
// runs it and renames the files. Made once at start-up.
class TFormTextureName : public QDialog {
    Q_OBJECT
public:
    explicit TFormTextureName(TMainForm& main);

    // The name check: OK and the status text by EditName.
    void CheckName();

    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* LabelExt = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMainForm& m_main;
};

} // namespace kiln
