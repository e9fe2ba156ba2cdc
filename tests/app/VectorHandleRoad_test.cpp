// The object tool's handles as a user meets them on a new vector page of the
// real main window: a rectangle drawn, chosen by a box of the object tool,
// its lower right corner dragged 50 pixels to the right makes it 50 pixels
// wider, and Edit > Undo gives the old width back.
#include "app/TMDIChild.h"
#include "app/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "input/TMangaToolMode.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/CMangaView.h"

#include "MenuDriver.h"
#include "MenuRoad.h"
#include "NewPageOfSize.h"

#include <QApplication>
#include <QImage>
#include <cstdlib>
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
        canvas = window->Canvas;
    }
    QPoint At(double x, double y) const
    {
        const DPoint p = window->view.DocToScreen(x, y);
        return QPoint(static_cast<int>(p.x) + window->view.presentX, static_cast<int>(p.y) + window->view.presentY);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        test::SendMouse(canvas, type, at, button, held);
    }
    // A left-button drag between two page points in eight moves.
    void DragOnPage(double x0, double y0, double x1, double y1)
    {
        Mouse(QEvent::MouseMove, At(x0, y0), Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, At(x0, y0), Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            Mouse(QEvent::MouseMove, At(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(x1, y1), Qt::NoButton);
        QApplication::processEvents();
    }
    QImage Shown()
    {
        QApplication::processEvents();
        return test::ShownCanvas(*window);
    }
    int GrayAt(const QImage& image, double x, double y) const { return qGray(image.pixel(At(x, y))); }
    void Shot(const QImage& image, const char* name)
    {
        if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
            image.save(QString::fromLocal8Bit(folder) + "/" + name);
    }
    CMangaLayer& Layer() const { return *window->engine->GetActiveLayer(); }

    TMDIChild* window = nullptr;
    QWidget* canvas = nullptr;
};

TEST_F(VectorHandleRoadTest, DraggingTheLowerRightCornerWidensTheRectangle)
{
    ASSERT_TRUE(Layer().IsVector());
    ASSERT_TRUE(services.toolMode.SelectToolButton(kFillRectButton));
    DragOnPage(100, 80, 230, 170);
    ASSERT_EQ(Layer().vectors.objects.GetCount(), 1);
    const CMangaVector& rect = *Layer().vectors.objects.Get(0);
    const NRECT drawn = rect.rect;
    EXPECT_EQ(drawn.x, 100);
    EXPECT_EQ(drawn.width, 130);

    // The object tool chooses it by a box around it.
    ASSERT_TRUE(services.toolMode.SelectToolButton(kObjectButton));
    DragOnPage(60, 50, 280, 220);
    EXPECT_EQ(Layer().vectors.CountSelected(), 1);
    const int32_t steps = window->undo.GetCount();

    // Its lower right corner, dragged 50 pixels to the right.
    const double right = drawn.x + drawn.width, bottom = drawn.y + drawn.height;
    DragOnPage(right, bottom, right + 50, bottom);
    EXPECT_EQ(rect.rect.x, drawn.x);
    EXPECT_EQ(rect.rect.width, drawn.width + 50);
    EXPECT_EQ(rect.rect.height, drawn.height);
    ASSERT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Anchor (Rect)");
    const QImage wider = Shown();
    Shot(wider, "vector-handle-wider.png");
    EXPECT_LT(GrayAt(wider, right + 40, bottom - 20), 64) << "the rectangle reaches further right";

    Pick("EditUndoItem", "EditItem");
    const CMangaVector& restored = *Layer().vectors.objects.Get(0);
    EXPECT_EQ(restored.rect.width, drawn.width);
    EXPECT_GT(GrayAt(Shown(), right + 40, bottom - 20), 192);
}

} // namespace
} // namespace kiln
