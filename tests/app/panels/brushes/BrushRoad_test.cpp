// A first start as a user meets it, through the real main window and every
// window the start-up builds: the brush window offers the factory brushes,
// the first one ("钢笔", 15 pixels) is the brush a stroke on a new page is
// drawn with, and closing the program writes the group to brush.xml; the
// brush control panel changes the size the next stroke is drawn with.
#include "app/document/TMDIChild.h"
#include "app/document/TextWriters.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormBrushControl.h"

#include "brush/BrushSetFile.h"
#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"

#include "app/MenuRoad.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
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
    // A level stroke with the left button from start, 240 pixels to the
    // right, a move every 30 ms; the area its undo step covers.
    NRECT Stroke(TMDIChild& window, QPoint start)
    {
        Drag(window, start, QPoint(20, 0));
        const TUndoData* step = window.undo.PeekUndo();
        return step ? step->rect : NRECT();
    }
    // The alpha values down the middle column of area.
    static std::vector<uint32_t> MiddleAlphas(const TMDIChild& window, const NRECT& area)
    {
        std::vector<uint32_t> out;
        const CMangaLayer* layer = window.engine->GetActiveLayer();
        for (int32_t y = area.y; y < area.y + area.height; ++y)
            out.push_back(layer->pixels32.GetPixel(area.x + area.width / 2, y) >> 24);
        return out;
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

    const NRECT area = Stroke(*window, window->Canvas->rect().center() - QPoint(120, 0));
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        main->grab().save(QString::fromUtf8(shots) + "/brush-road-stroke.png");

    // The line across the middle of the stroke is 15 pixels thick, not the
    // default brush's 10.
    ASSERT_EQ(window->undo.GetCount(), 1);
    const std::vector<uint32_t> alphas = MiddleAlphas(*window, area);
    EXPECT_NEAR(std::count_if(alphas.begin(), alphas.end(), [](uint32_t a) { return a >= 128; }), 15, 1);

    // Closing the program, the page unsaved, writes the group.
    boxes.answer = kResultNo;
    main->close();
    QApplication::processEvents();
    std::vector<CBrushInfo> saved;
    ASSERT_TRUE(ReadBrushSet(main->settingsFolder + "brush.xml", saved, services.scriptHost));
    std::vector<std::string> names;
    for (const CBrushInfo& b : saved)
        names.push_back(b.name);
    EXPECT_EQ(names, (std::vector<std::string> { "钢笔", "铅笔", "喷枪", "水彩", "描边笔", "圆笔", "模糊", "橡皮擦" }));
    EXPECT_EQ(boxes.asked.size(), 1u); // only whether to save the page
}

TEST_F(BrushRoadTest, ChoosingTheAirbrushInTheBrushWindowDrawsASoftWideBand)
{
    auto* brushes = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
    ASSERT_NE(brushes, nullptr);
    ASSERT_TRUE(brushes->isVisible());
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    const QPoint centre = window->Canvas->rect().center();
    const NRECT pen = Stroke(*window, centre - QPoint(120, 80));

    // A click on the third row of the brush window's list.
    QWidget* list = brushes->findChild<QWidget*>(QStringLiteral("ClientArea"));
    ASSERT_NE(list, nullptr);
    const QPoint row(60, brushes->PanelBrush->height() + 2 * 20 + 9);
    Send(list, QMouseEvent(QEvent::MouseButtonPress, row, list->mapToGlobal(row), Qt::LeftButton, Qt::LeftButton, {}));
    Send(list, QMouseEvent(QEvent::MouseButtonRelease, row, list->mapToGlobal(row), Qt::LeftButton, Qt::NoButton, {}));
    EXPECT_EQ(brushes->LabelBrushName->text().toStdString(), "喷枪");
    const NRECT air = Stroke(*window, centre - QPoint(120, -80));
    if (const char* shots = std::getenv("PW_TEST_SHOTS")) {
        main->grab().save(QString::fromUtf8(shots) + "/brush-road-airbrush.png");
        brushes->grab().save(QString::fromUtf8(shots) + "/brush-window.png");
    }

    const std::vector<uint32_t> penAlphas = MiddleAlphas(*window, pen);
    EXPECT_NEAR(std::count_if(penAlphas.begin(), penAlphas.end(), [](uint32_t a) { return a >= 128; }), 15, 1);
    const std::vector<uint32_t> airAlphas = MiddleAlphas(*window, air);
    // About 50 pixels at a quarter of full alpha, fading out beyond.
    const auto quarter = std::count_if(airAlphas.begin(), airAlphas.end(), [](uint32_t a) { return a >= 64; });
    EXPECT_GE(quarter, 44);
    EXPECT_LE(quarter, 56);
    const auto inked = std::count_if(airAlphas.begin(), airAlphas.end(), [](uint32_t a) { return a > 0; });
    EXPECT_GT(inked, quarter + 10);
    // Soft: many levels of alpha across the band, densest in its middle.
    std::set<uint32_t> levels(airAlphas.begin(), airAlphas.end());
    EXPECT_GT(levels.size(), 10u);
    const uint32_t middle = airAlphas[airAlphas.size() / 2];
    EXPECT_GT(middle, *std::min_element(airAlphas.begin(), airAlphas.end()) + 40);
}

TEST_F(BrushRoadTest, TheBrushControlSizeSliderWidensTheNextStroke)
{
    TTextWriters writers(services); // as the program's start makes them
    auto* control = qobject_cast<TFormBrushControl*>(main->FindForm("FormBrushControl"));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible());
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    const QPoint centre = window->Canvas->rect().center();
    const NRECT first = Stroke(*window, centre - QPoint(120, 80));

    // The size slider (83 .. 203 for 0 .. 100) dragged from 15 to 40.
    const auto at = [](double size) { return QPoint(83 + static_cast<int>(size * 1.2), 10); };
    test::DragMouse(control, Qt::LeftButton, { at(15), at(25), at(40) });
    EXPECT_NEAR(services.control->stroke.GetBrushInfo()->size, 40.0, 1e-9);
    EXPECT_EQ(control->StatusBar->currentMessage().toStdString(), "直径: 40.0 [pixel] / 1.69 [mm]");
    const NRECT second = Stroke(*window, centre - QPoint(120, -80));
    if (const char* shots = std::getenv("PW_TEST_SHOTS")) {
        main->grab().save(QString::fromUtf8(shots) + "/brush-control-road.png");
        control->grab().save(QString::fromUtf8(shots) + "/brush-control.png");
    }

    const auto band = [](const std::vector<uint32_t>& alphas) {
        return std::count_if(alphas.begin(), alphas.end(), [](uint32_t a) { return a >= 128; });
    };
    EXPECT_NEAR(band(MiddleAlphas(*window, first)), 15, 1);
    EXPECT_NEAR(band(MiddleAlphas(*window, second)), 40, 2);
    // The preview marks the working size that is not the stored 15.
    int dark = 0;
    for (int y = 2; y < 16; ++y)
        for (int x = 3; x < 12; ++x)
            dark += (control->view.panel.GetPixel(x, y) & 0xFF) < 0xA0;
    EXPECT_GT(dark, 2);
}

} // namespace
} // namespace kiln
