#pragma once
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QtTest/QTest>

namespace kiln::test {

// What the screen shows of a widget: its window's backing store, which a
// change that never asked for a repaint leaves behind, where grab() paints
// the widget afresh.
inline QImage OnTheScreen(const QWidget* widget)
{
    const QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline QImage Painted(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the screen comes to show the widget as a fresh paint does, once
// the event loop has run the repaints asked for.
inline bool ShownAsPainted(QWidget* widget)
{
    const QImage painted = Painted(widget);
    return QTest::qWaitFor([&] { return OnTheScreen(widget) == painted; }, 5000);
}

} // namespace kiln::test
