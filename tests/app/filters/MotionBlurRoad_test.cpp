// The filters as a user meets them through the main window: a new page, a
// pen stroke, Filter > Blur > Motion blur at strength 64, OK, Edit > Undo.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "app/MenuRoad.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/filters/TFormFilterMotion.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/TUndoData.h"

namespace kiln {
namespace {

// Drives the main window through its menus and checks the motion blur on real pixels. A pen stroke
// is sent as mouse events to the canvas, and the rectangle of its undo step then fixes the regions
// that are measured. The dialog is worked from a timer queued before the menu pick, and its counts
// come back through captured locals. The order matters: the rectangle and ink count are taken
// before the filter, since the later checks compare against them.
class MotionBlurRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        // FormNew serves the new page; FormFilterMotion is the name the test later hands to
        // FindForm.
        StartMainWindow({ "FormNew", "FormFilterMotion" });
    }
    // A pen stroke down the canvas, one move every 30 ms.
    void StrokeDown(TMDIChild& window)
    {
        QWidget* canvas = window.Canvas;
        const QPoint centre = canvas->rect().center();
        std::vector<QPoint> path;
        // Integer division bends the path slightly: i = 0 gives (0, -100), i = 5 gives (6, 0), i =
        // 10 gives (25, 100) from the centre.
        for (int i = 0; i <= 10; ++i)
            path.push_back(centre + QPoint((i * i) / 4, -100 + 20 * i));
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonPress, path.front(), canvas->mapToGlobal(path.front()), Qt::LeftButton,
                Qt::LeftButton, {}));
        for (size_t i = 1; i < path.size(); ++i) {
            ticks += 30;
            // Qt's convention for a move: no button caused the event, but the left one is held.
            Send(canvas,
                QMouseEvent(
                    QEvent::MouseMove, path[i], canvas->mapToGlobal(path[i]), Qt::NoButton, Qt::LeftButton, {}));
        }
        ticks += 30;
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonRelease, path.back(), canvas->mapToGlobal(path.back()), Qt::LeftButton,
                Qt::NoButton, {}));
        QApplication::processEvents();
    }
    // The layer's pixels with any alpha in r.
    static int Ink(const TMDIChild& window, const NRECT& r)
    {
        int count = 0;
        const CMangaLayer& layer = *window.engine->GetActiveLayer();
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                count += (layer.pixels32.GetPixel(x, y) >> 24) != 0;
        return count;
    }
    // Pixels of the preview that are neither the checkerboard nor solid ink.
    static int Smeared(const CImage32& box)
    {
        int count = 0;
        for (int32_t y = 1; y < box.height - 1; ++y)
            for (int32_t x = 1; x < box.width - 1; ++x) {
                const uint32_t p = box.GetPixel(x, y);
                // Solid ink has a low byte near 0, so 0xff000000 is left out while a half-faded
                // 0xff808080 counts.
                count += p != 0xffffffffu && p != 0xffe8e8e8u && (p & 0xff) > 0x20;
            }
        return count;
    }
};

TEST_F(MotionBlurRoadTest, AStrokeSmearedSidewaysByTheMotionBlurAndUndone)
{
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    StrokeDown(*window);
    ASSERT_EQ(window->undo.GetCount(), 1);
    // Copied now, because after the filter PeekUndo returns the filter's step instead of the
    // stroke's.
    const NRECT stroke = window->undo.PeekUndo()->rect;
    // Bands beside the stroke, beyond its reach, within the blur's.
    const NRECT left(stroke.x - 60, stroke.y, 50, stroke.height);
    // Both bands keep 10 pixels clear of the stroke: for x 300 and width 40 they cover 240..289
    // and 350..399.
    const NRECT right(stroke.x + stroke.width + 10, stroke.y, 50, stroke.height);
    ASSERT_EQ(Ink(*window, left) + Ink(*window, right), 0);
    const int drawn = Ink(*window, stroke);
    // A floor on the ink, or an empty stroke would equal itself after the undo and prove nothing.
    ASSERT_GT(drawn, 100);

    int smearedAt4 = 0, smearedAt64 = 0;
    // Queued before Pick, which comes back only after the dialog has closed; the lambda runs while
    // it is open.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFormFilterMotion*>(main->FindForm("FormFilterMotion"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        smearedAt4 = Smeared(form->PaintBox->image);
        form->TrackBarStrength->setValue(64);
        QApplication::processEvents();
        smearedAt64 = Smeared(form->PaintBox->image);
        if (const char* shots = std::getenv("PW_TEST_SHOTS"))
            form->grab().save(QString::fromUtf8(shots) + "/motion-blur-dialog.png");
        // Time for a screenshot of the open dialog, when one is wanted.
        const char* pause = std::getenv("PW_TEST_PAUSE_MS");
        QTimer::singleShot(pause ? std::atoi(pause) : 0, form, [form] { form->BitBtnOk->click(); });
    });
    Pick("FilterBlurMotionItem", "FilterBlurItem");
    EXPECT_GT(smearedAt4, 0) << "the paint box shows the stroke blurred at once";
    EXPECT_GT(smearedAt64, 2 * smearedAt4) << "strength 64 smears it wider";

    // The stroke is one step and the filter the other; previews and the slider move add none.
    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (MotionBlur)");
    EXPECT_GT(Ink(*window, left), 0) << "smeared to the left";
    EXPECT_GT(Ink(*window, right), 0) << "and to the right";
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        test::ShownCanvas(*window).save(QString::fromUtf8(shots) + "/motion-blur-applied.png");

    Pick("EditUndoItem", "EditItem");
    // Undo must empty the bands again yet leave the stroke, which is the older step.
    EXPECT_EQ(Ink(*window, left) + Ink(*window, right), 0);
    EXPECT_EQ(Ink(*window, stroke), drawn);
}

} // namespace
} // namespace kiln
