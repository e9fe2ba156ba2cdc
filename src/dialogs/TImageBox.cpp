/*
 * Paints a picture owned by the dialog and passes presses and moves on through two optional
 * callbacks. The picture is held by reference, so it must outlive the widget.
 */
#include "dialogs/TImageBox.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform_qt/CImageView.h"

namespace kiln {

TImageBox::TImageBox(QWidget* parent, const CImageView& view)
    : QWidget(parent)
    , m_view(view)
{
    // A rotation drag needs the position before the button goes down.
    setMouseTracking(true);
}

void TImageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.DrawToDC(painter, 0, 0);
}

void TImageBox::mousePressEvent(QMouseEvent* event)
{
    // With no callback set, QWidget's own handler ignores the event, which lets it travel on to
    // the parent.
    if (!onPress)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    onPress(at.x(), at.y(), event->buttons());
}

void TImageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!onMove)
        return QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    onMove(at.x(), at.y(), event->buttons());
}

} // namespace kiln
