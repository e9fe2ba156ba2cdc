#pragma once
#include <QWidget>
#include <functional>

namespace kiln {

class CImageView;

// The paint box of a dialog: shows one picture the dialog draws into (a
// CImageView it owns) from its top-left corner and hands the pointer's
// presses and moves, in box coordinates, to the dialog.
class TImageBox : public QWidget {
public:
    TImageBox(QWidget* parent, const CImageView& view);

    std::function<void(int x, int y, Qt::MouseButtons held)> onPress;
    std::function<void(int x, int y, Qt::MouseButtons held)> onMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const CImageView& m_view;
};

} // namespace kiln
