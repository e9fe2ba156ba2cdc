// A first start as a user meets it, through the real main window and every
// window the start-up builds: the brush window offers the factory brushes,
// the first one ("钢笔", 15 pixels) is the brush a stroke on a new page is
// drawn with, and closing the program writes the group to brush.xml.
#include "app/RefreshDispatch.h"
#include "app/TFormBrush.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"

#include "brush/BrushSetFile.h"
#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "input/CMangaControl.h"
#include "platform_qt/CBitmapWindow.h"

#include "MenuRoad.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

class BrushRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({}); // every window of a real start
    }
};

TEST_F(BrushRoadTest, FirstStartStrokeIsTheFifteenPixelPenAndCloseWritesTheBrushes)
{
    auto* brushes = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
    ASSERT_NE(brushes, nullptr);
    ASSERT_EQ(brushes->brushGroups[0].size(), 8u);
    const CBrushInfo* current = services.control->stroke.GetBrushInfo();
    ASSERT_EQ(current, &brushes->brushGroups[0][0]);
    EXPECT_EQ(current->name, "钢笔");

    // File > New, A4 at 600 dpi; then View > 100%.
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");

    // A level stroke with the left button, a move every 30 ms.
    QWidget* canvas = window->Canvas;
    const QPoint start = canvas->rect().center() - QPoint(120, 0);
    Send(canvas,
        QMouseEvent(QEvent::MouseButtonPress, start, canvas->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {}));
    QPoint at = start;
    for (int i = 1; i <= 12; ++i) {
        ticks += 30;
        at = start + QPoint(20 * i, 0);
        Send(canvas, QMouseEvent(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {}));
    }
    ticks += 30;
    Send(
        canvas, QMouseEvent(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {}));
    QApplication::processEvents();
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        main->grab().save(QString::fromUtf8(shots) + "/brush-road-stroke.png");

    // The line across the middle of the stroke is 15 pixels thick, not the
    // default brush's 10.
    ASSERT_EQ(window->undo.GetCount(), 1);
    const NRECT area = window->undo.PeekUndo()->rect;
    const CMangaLayer* layer = window->engine->GetActiveLayer();
    const int32_t column = area.x + area.width / 2;
    int32_t thick = 0;
    for (int32_t y = area.y; y < area.y + area.height; ++y)
        thick += (layer->pixels32.GetPixel(column, y) >> 24) >= 128;
    EXPECT_GE(thick, 14);
    EXPECT_LE(thick, 16);

    // Closing the program, the page unsaved, writes the group.
    boxes.answer = kResultNo;
    main->close();
    QApplication::processEvents();
    std::vector<CBrushInfo> saved;
    ASSERT_TRUE(ReadBrushSet(main->settingsFolder + "brush.xml", saved));
    std::vector<std::string> names;
    for (const CBrushInfo& b : saved)
        names.push_back(b.name);
    EXPECT_EQ(names, (std::vector<std::string> { "钢笔", "铅笔", "喷枪", "水彩", "描边笔", "圆笔", "模糊", "橡皮擦" }));
    EXPECT_EQ(boxes.asked.size(), 1u); // only whether to save the page
}

} // namespace
} // namespace kiln
