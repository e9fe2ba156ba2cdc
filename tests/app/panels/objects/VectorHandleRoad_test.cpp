// The object tool's handles as a user meets them on a new vector page of the
// real main window: a rectangle drawn, chosen by a box of the object tool,
// its lower right corner dragged 50 pixels to the right makes it 50 pixels
// wider, and Edit > Undo gives the old width back.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaView.h"

#include "app/MenuDriver.h"
#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr int kFillRectButton = 4;
constexpr int kObjectButton = 11;
constexpr int kVectorLayer = 3;

class VectorHandleRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
        window = test::NewPageOfSize(*main, "600", "400", kVectorLayer);
        ASSERT_NE(window, nullptr);
        Pick("ViewZoom100Item", "ViewItem");
    }
    QPoint At(double x, double y) const { return OnWindow(*window, x, y); }
    // The pointer moved there with no button held, as before any press.
    void HoverAt(QPoint at)
    {
        QWidget* canvas = window->Canvas;
        Send(canvas, QMouseEvent(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {}));
    }
    int GrayAt(const QImage& image, double x, double y) const { return qGray(image.pixel(At(x, y))); }
    CMangaLayer& Layer() const { return *window->engine->GetActiveLayer(); }

    TMDIChild* window = nullptr;
};

TEST_F(VectorHandleRoadTest, DraggingTheLowerRightCornerWidensTheRectangle)
{
    ASSERT_TRUE(Layer().IsVector());
    ASSERT_TRUE(services.toolMode.SelectToolButton(kFillRectButton));
    Drag(*window, At(100, 80), QPoint(10, 8));
    ASSERT_EQ(Layer().vectors.objects.GetCount(), 1);
    const CMangaVector& rect = *Layer().vectors.objects.Get(0);
    const NRECT drawn = rect.rect;
    EXPECT_EQ(drawn.x, 100);
    EXPECT_EQ(drawn.width, 120);

    // The object tool chooses it by a box around it.
    ASSERT_TRUE(services.toolMode.SelectToolButton(kObjectButton));
    Drag(*window, At(60, 50), QPoint(20, 15));
    EXPECT_EQ(Layer().vectors.CountSelected(), 1);
    const int32_t steps = window->undo.GetCount();

    // Its lower right corner, grabbed 2 pixels right of it and dragged
    // on to 50 pixels right of it.
    const double right = drawn.x + drawn.width, bottom = drawn.y + drawn.height;
    HoverAt(At(right + 2, bottom));
    Drag(*window, At(right + 2, bottom), QPoint(4, 0));
    EXPECT_EQ(rect.rect.x, drawn.x);
    EXPECT_EQ(rect.rect.width, drawn.width + 50);
    EXPECT_EQ(rect.rect.height, drawn.height);
    ASSERT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Anchor (Rect)");
    const QImage wider = Shown(*window);
    SaveScreenshot(wider, "vector-handle-wider");
    EXPECT_LT(GrayAt(wider, right + 40, bottom - 20), 64) << "the rectangle reaches further right";

    Pick("EditUndoItem", "EditItem");
    const CMangaVector& restored = *Layer().vectors.objects.Get(0);
    EXPECT_EQ(restored.rect.width, drawn.width);
    EXPECT_GT(GrayAt(Shown(*window), right + 40, bottom - 20), 192);
}

// A press on the corner handle and a release where it began (with moves
// that go nowhere) changes nothing and records nothing; a drag after it
// records its one step.
TEST_F(VectorHandleRoadTest, AClickOnAHandleThatMovesNothingRecordsNoStep)
{
    ASSERT_TRUE(services.toolMode.SelectToolButton(kFillRectButton));
    Drag(*window, At(100, 80), QPoint(10, 8));
    ASSERT_TRUE(services.toolMode.SelectToolButton(kObjectButton));
    Drag(*window, At(60, 50), QPoint(20, 15));
    ASSERT_EQ(Layer().vectors.CountSelected(), 1);
    const CMangaVector& rect = *Layer().vectors.objects.Get(0);
    const NRECT drawn = rect.rect;
    const int32_t steps = window->undo.GetCount();
    const std::string newest = window->undo.PeekUndo()->caption;

    // Right on the corner: a press beside it would pull the corner there.
    const QPoint corner = At(drawn.x + drawn.width, drawn.y + drawn.height);
    HoverAt(corner);
    Drag(*window, corner, QPoint(0, 0));
    EXPECT_EQ(rect.rect, drawn);
    EXPECT_EQ(window->undo.GetCount(), steps);
    EXPECT_EQ(window->undo.PeekUndo()->caption, newest);

    HoverAt(corner);
    Drag(*window, corner, QPoint(3, 0));
    EXPECT_EQ(rect.rect.width, drawn.width + 36);
    ASSERT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Anchor (Rect)");
}

} // namespace
} // namespace kiln
