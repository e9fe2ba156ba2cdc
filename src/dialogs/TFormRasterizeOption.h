#pragma once
#include <QDialog>

#include "commands/DocRasterize.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace kiln {

// "栅格化选项": the depth of a flattened picture and whether black and
// white layers keep their layer colour or halftone screens are ignored.
// Made once at start-up; the two check boxes keep their marks from use to
// use, and the commands that flatten the page set the rest up each time.
class TFormRasterizeOption : public QDialog, public IRasterizeOptionDialog {
    Q_OBJECT
public:
    explicit TFormRasterizeOption(QWidget* parent);

    QLabel* LabelDepth = nullptr;
    QComboBox* ComboBoxBpp = nullptr;
    QCheckBox* CheckBoxColor = nullptr;
    QCheckBox* CheckBoxHalftone = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The request's depth preselected and the boxes enabled as it says,
    // modal; after OK the request holds the depth and both marks.
    bool Execute(TRasterizeRequest& request) override;

protected:
    // The focus starts on OK.
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
