#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kiln {

// "导出WEB所用作品": the options of exporting a work's pages as pictures
// for the web: the largest width and height in pixels (at most 5000, kept
// equal while "宽高一致" is ticked), the colour depth and four switches.
// Made once at start-up like every dialog; nothing shows it yet, since the
// work tab's "导出为 Web 所用格式(&W)..." stays disabled until the export
// itself exists.
class TFormProjectWeb : public QDialog {
    Q_OBJECT
public:
    explicit TFormProjectWeb(QWidget* parent);

    // A width over 5000 becomes "5000"; then, with "宽高一致", the height
    // takes the width's text, a number or not. HeightChanged the other way.
    void WidthChanged();
    void HeightChanged();

    QLabel* LabelWidth = nullptr;
    QComboBox* ComboBoxWidth = nullptr;
    QLabel* LabelWidth2 = nullptr;
    QLabel* LabelHeight = nullptr;
    QComboBox* ComboBoxHeight = nullptr;
    QLabel* LabelHeight2 = nullptr;
    QCheckBox* CheckBoxAspect = nullptr;
    QLabel* LabelDepth = nullptr;
    QComboBox* ComboBoxBpp = nullptr;
    QCheckBox* CheckBoxCut = nullptr;
    QCheckBox* CheckBoxNombre = nullptr;
    QCheckBox* CheckBoxIgnoreHalftone = nullptr;
    QCheckBox* CheckBoxIgnoreLayercolor = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace kiln
