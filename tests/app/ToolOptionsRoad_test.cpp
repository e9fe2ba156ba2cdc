// The tool options as a user meets them: the brush chosen in the toolbar
// names itself in the options' header; a stroke with "消除锯齿" on leaves
// graded edge pixels, one with it off only opaque or clear ones. With the
// gradation tool, a new foreground in the colour panel redraws the sample.
#include "app/TFormColor.h"
#include "app/TFormControl.h"
#include "app/TFormToolbar.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "input/CMangaControl.h"
#include "platform_qt/CBitmapWindow.h"

#include "MenuRoad.h"
#include "NewPageOfSize.h"

#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class ToolOptionsRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormColor", "FormToolbar", "FormControl" });
        toolbar = qobject_cast<TFormToolbar*>(main->FindForm("FormToolbar"));
        options = qobject_cast<TFormControl*>(main->FindForm("FormControl"));
        ASSERT_NE(toolbar, nullptr);
        ASSERT_NE(options, nullptr);
    }
    // Alpha values strictly between clear and opaque in the rows of page
    // y - 12 .. y + 12 of the active layer.
    static int Graded(const TMDIChild& window, int32_t y)
    {
        const CMangaLayer& layer = *window.engine->GetActiveLayer();
        int n = 0;
        for (int32_t py = y - 12; py <= y + 12; ++py)
            for (int32_t px = 0; px < window.engine->width; ++px) {
                const uint32_t a = layer.pixels32.GetPixel(px, py) >> 24;
                n += a != 0 && a != 255;
            }
        return n;
    }
    static int Opaque(const TMDIChild& window, int32_t y)
    {
        const CMangaLayer& layer = *window.engine->GetActiveLayer();
        int n = 0;
        for (int32_t px = 0; px < window.engine->width; ++px)
            n += (layer.pixels32.GetPixel(px, y) >> 24) == 255;
        return n;
    }

    TFormToolbar* toolbar = nullptr;
    TFormControl* options = nullptr;
};

TEST_F(ToolOptionsRoadTest, AStrokeWithoutAntiAliasingHasHardEdges)
{
    test::NewPageOfSize(*main, "600", "400", 2);
    Pick("ViewZoom100Item", "ViewItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    toolbar->SelectTool(0, false);
    EXPECT_EQ(options->LabelTool->text().toStdString(), "画笔");
    EXPECT_TRUE(options->PanelBrush->isVisible());
    ASSERT_TRUE(options->CheckBoxBrushAA->isChecked());

    Drag(*window, OnWindow(*window, 100, 100), QPoint(30, 7));
    ASSERT_GT(Opaque(*window, 100 + 7 * 2), 0);
    EXPECT_GT(Graded(*window, 100 + 7 * 6), 50) << "anti-aliased edges";

    QTest::mouseClick(options->CheckBoxBrushAA, Qt::LeftButton);
    EXPECT_FALSE(options->CheckBoxBrushAA->isChecked());
    options->ApplyToToolSettings(); // what the 250 ms timer does
    EXPECT_FALSE(services.control->brushAA);
    Drag(*window, OnWindow(*window, 100, 300), QPoint(30, 7));
    ASSERT_GT(Opaque(*window, 300 + 7 * 2), 0);
    EXPECT_EQ(Graded(*window, 300 + 7 * 6), 0) << "only opaque or clear";
    if (const char* folder = std::getenv("PW_SCREENSHOT_DIR")) {
        main->grab().save(QString::fromLocal8Bit(folder) + "/tool-options-aa.png");
        options->grab().save(QString::fromLocal8Bit(folder) + "/tool-options-panel.png");
    }
}

TEST_F(ToolOptionsRoadTest, ANewForegroundRedrawsTheGradientSample)
{
    toolbar->SelectTool(13, false);
    ASSERT_TRUE(services.toolMode.IsGradation());
    EXPECT_TRUE(options->PanelGrad->isVisible());
    const auto sample = [&] { return options->PaintBoxGrad->grab().toImage().pixel(6, 6) | 0xff000000u; };
    const QRgb black = sample();
    EXPECT_EQ(qRed(black), qBlue(black));
    services.control->SetForeColor(0xff2080e0);
    auto* colour = qobject_cast<TFormColor*>(main->FindForm("FormColor"));
    ASSERT_NE(colour, nullptr);
    colour->SyncToForeground();
    const QRgb blue = sample();
    EXPECT_GT(qBlue(blue), qRed(blue) + 100);
}

} // namespace
} // namespace kiln
