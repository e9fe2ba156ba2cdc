// The tool palette as a user meets it through the real main window: a pen
// stroke on a new page, the eraser button, a drag across the stroke.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/tools/TFormToolbar.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/TUndoData.h"
#include "platform_qt/CImageView.h"
#include "util/MessageCatalogue.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QStatusBar>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

class ToolbarRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({}); // every window of a real start
    }
    // The alpha of the active layer's pixel.
    static uint32_t AlphaAt(const TMDIChild& window, int32_t x, int32_t y)
    {
        return window.engine->GetActiveLayer()->pixels32.GetPixel(x, y) >> 24;
    }
};

TEST_F(ToolbarRoadTest, TheEraserButtonErasesWhereTheDragCrossesTheStroke)
{
    auto* toolbar = qobject_cast<TFormToolbar*>(main->FindForm("FormToolbar"));
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(toolbar->isVisible());
    EXPECT_TRUE(services.toolMode.IsPaint()); // the start chose the brush
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    const QPoint centre = window->Canvas->rect().center();
    Drag(*window, centre - QPoint(120, 0), QPoint(20, 0));
    ASSERT_EQ(window->undo.GetCount(), 1);
    const NRECT stroke = window->undo.PeekUndo()->rect;
    const int32_t midX = stroke.x + stroke.width / 2;
    const int32_t midY = stroke.y + stroke.height / 2;
    ASSERT_EQ(AlphaAt(*window, midX, midY), 255u);

    // The eraser button: the second of the first row.
    QWidget* grid = toolbar->findChild<QWidget*>(QStringLiteral("ButtonGrid"));
    ASSERT_NE(grid, nullptr);
    const QPoint button(37, 13);
    Send(grid, QMouseEvent(QEvent::MouseMove, button, grid->mapToGlobal(button), Qt::NoButton, Qt::NoButton, {}));
    Send(grid,
        QMouseEvent(QEvent::MouseButtonPress, button, grid->mapToGlobal(button), Qt::LeftButton, Qt::LeftButton, {}));
    EXPECT_TRUE(services.toolMode.IsEraser());
    EXPECT_EQ(toolbar->CurrentToolIndex(), 1);
    EXPECT_EQ(toolbar->ToolName().toStdString(), "橡皮擦");

    // A drag straight down across the middle of the stroke.
    Drag(*window, centre - QPoint(0, 120), QPoint(0, 20));
    EXPECT_EQ(window->undo.GetCount(), 2);
    if (const char* shots = std::getenv("PW_TEST_SHOTS")) {
        main->grab().save(QString::fromUtf8(shots) + "/toolbar-road-eraser.png");
        toolbar->grab().save(QString::fromUtf8(shots) + "/toolbar-window.png");
    }
    // The crossed part is gone; the rest of the stroke stays.
    const NRECT erased = window->undo.PeekUndo()->rect;
    const int32_t erasedX = erased.x + erased.width / 2;
    EXPECT_EQ(AlphaAt(*window, erasedX, midY), 0u);
    EXPECT_EQ(AlphaAt(*window, stroke.x + 40, midY), 255u);
    EXPECT_EQ(AlphaAt(*window, stroke.x + stroke.width - 40, midY), 255u);

    // The eraser button carries the blue frame, the brush button none.
    const CImageView& picture = *toolbar->backBuffer;
    EXPECT_EQ(picture.GetPixel(25 + 2, 1), 0xFF316AC5u);
    EXPECT_EQ(picture.GetPixel(25, 1 + 12), 0xFF316AC5u);
    EXPECT_NE(picture.GetPixel(1 + 2, 1), 0xFF316AC5u);
}

// Each tool button picked on the palette gives the page its own cursor
// once the pointer moves over it: the tool's own picture, read from the
// program's cursor files by the tool's cursor name, not a neighbour's; and
// the main window's hint panel says what that tool says over a plain
// 32-bit layer, and nothing for the tools that have nothing to say.
TEST_F(ToolbarRoadTest, EachToolButtonGivesThePageItsOwnCursor)
{
    auto* toolbar = qobject_cast<TFormToolbar*>(main->FindForm("FormToolbar"));
    ASSERT_NE(toolbar, nullptr);
    QWidget* grid = toolbar->findChild<QWidget*>(QStringLiteral("ButtonGrid"));
    ASSERT_NE(grid, nullptr);
    TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 2);
    ASSERT_NE(window, nullptr);
    QWidget* canvas = window->Canvas;
    struct Case {
        const char* tool;
        int button; // two buttons a row, 24 pixels apart
        const char* cursor; // the cursor's picture
        int hint; // the hint's message, -1 none
    } cases[] = {
        { "brush", 0, "BRUSH", 135 },
        { "eraser", 1, "ERASER", -1 },
        { "rectangle fill", 4, "MYCROSS", -1 },
        { "bucket", 12, "BUCKET", -1 },
        { "gradation", 13, "GRADATION", -1 },
        { "move", 14, "MOVE", 134 },
        { "rectangle selection", 16, "SELECT", 131 },
        { "ellipse selection", 17, "SELECTELLIPSE", 131 },
        { "polygon selection", 18, "SELECTPOLYGON", 131 },
        { "lasso", 19, "SELECTROPE", 131 },
        { "wand", 20, "SELECTWAND", 131 },
        { "eyedropper", 24, "SPOIT", -1 },
        { "ruler", 25, "RULER", -1 },
        { "hand", 26, "HANDMOVE", -1 },
        { "turn the view", 27, "HANDROT", -1 },
        { "zoom in", 28, "ZOOMIN", -1 },
        { "zoom out", 29, "ZOOMOUT", -1 },
    };
    QPoint over(150, 110);
    QImage previous;
    for (const Case& c : cases) {
        const QPoint button(13 + 24 * (c.button % 2), 13 + 24 * (c.button / 2));
        Send(grid, QMouseEvent(QEvent::MouseMove, button, grid->mapToGlobal(button), Qt::NoButton, Qt::NoButton, {}));
        Send(grid,
            QMouseEvent(
                QEvent::MouseButtonPress, button, grid->mapToGlobal(button), Qt::LeftButton, Qt::LeftButton, {}));
        Send(grid,
            QMouseEvent(
                QEvent::MouseButtonRelease, button, grid->mapToGlobal(button), Qt::LeftButton, Qt::NoButton, {}));
        ASSERT_EQ(toolbar->CurrentToolIndex(), c.button) << c.tool;
        over += QPoint(3, 2);
        Send(canvas, QMouseEvent(QEvent::MouseMove, over, canvas->mapToGlobal(over), Qt::NoButton, Qt::NoButton, {}));
        const QImage own = QImage(QStringLiteral(":/cursors/%1.png").arg(QLatin1String(c.cursor)))
                               .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(own.isNull()) << c.cursor;
        const QImage shown = canvas->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(shown == own) << c.tool;
        EXPECT_TRUE(own != previous) << c.tool << ": the pictures tell the tools apart";
        EXPECT_EQ(main->StatusText(1).toStdString(), c.hint < 0 ? std::string() : GetMessageText(c.hint)) << c.tool;
        previous = own;
    }
}

} // namespace
} // namespace kiln
