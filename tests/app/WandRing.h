#pragma once
#include <cmath>
#include <numbers>

#include <QApplication>
#include <QMouseEvent>

#include "MenuRoad.h"
#include "NewPageOfSize.h"
#include "app/document/TMDIChild.h"
#include "toolstate/TMangaToolMode.h"

namespace kiln::test {

// The ring of the roads that start from a wand selection: centre and radius
// in page pixels.
constexpr double kCx = 300, kCy = 200, kRadius = 100;

// A shown main window whose page holds a ring with its inside selected by
// the wand, drawn and clicked as a hand does.
class WandRingSuite : public MenuRoadSuite {
protected:
    void Press(QWidget* canvas, QPoint at, QEvent::Type type, Qt::MouseButtons held)
    {
        ticks += 30;
        Send(canvas, QMouseEvent(type, at, canvas->mapToGlobal(at), Qt::LeftButton, held, {}));
        QApplication::processEvents();
    }
    // A 600 x 400 colour page at 100 % with a closed ring of the current
    // brush round (kCx, kCy), the wand clicked inside it.
    TMDIChild* RingSelectedByWand()
    {
        NewPageOfSize(*main, "600", "400", 2);
        Pick("ViewZoom100Item", "ViewItem");
        TMDIChild* window = ActiveDocumentWindow(*main);
        if (!window)
            return nullptr;
        QWidget* canvas = window->Canvas;
        const auto point = [&](int i) {
            const double a = 2 * std::numbers::pi * i / 48;
            return OnWindow(*window, kCx + kRadius * std::cos(a), kCy + kRadius * std::sin(a));
        };
        Press(canvas, point(0), QEvent::MouseButtonPress, Qt::LeftButton);
        for (int i = 1; i <= 50; ++i) {
            ticks += 30;
            Send(canvas,
                QMouseEvent(
                    QEvent::MouseMove, point(i), canvas->mapToGlobal(point(i)), Qt::NoButton, Qt::LeftButton, {}));
        }
        Press(canvas, point(50), QEvent::MouseButtonRelease, Qt::NoButton);
        if (!services.toolMode.SelectToolButton(20))
            return nullptr;
        const QPoint centre = OnWindow(*window, kCx, kCy);
        Press(canvas, centre, QEvent::MouseButtonPress, Qt::LeftButton);
        Press(canvas, centre, QEvent::MouseButtonRelease, Qt::NoButton);
        return window;
    }
};

} // namespace kiln::test
