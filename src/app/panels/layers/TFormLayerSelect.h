#pragma once
#include <QDialog>

#include "platform_qt/CImageView.h"

class QLabel;
class QPushButton;
class QWidget;

namespace kiln {

// "选择可见图层": a picture area over a checkerboard, a name line and OK
// and Cancel. Made hidden at start-up with the other windows; nothing in
// the program opens it yet.
class TFormLayerSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFormLayerSelect(QWidget* parent);

    QWidget* PaintBox = nullptr;
    QLabel* LabelName = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // The picture area's image: 4-pixel squares of white and light grey.
    void PaintBackground();

    CImageView view;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace kiln
