// The tool options as a user meets them: the brush chosen in the toolbar
// names itself in the options' header; a stroke with "消除锯齿" on leaves
// graded edge pixels, one with it off only opaque or clear ones. With the
// gradation tool, a new foreground in the colour panel redraws the sample.
// The clone stamp's previews show the page round its source point.
#include "app/panels/colour/TFormColor.h"
#include "app/panels/tools/TFormControl.h"
#include "app/panels/tools/TFormToolbar.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "input/CMangaEvent.h"
#include "input/CStampTool.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QCheckBox>
#include <QComboBox>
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

TEST_F(ToolOptionsRoadTest, TheCloneStampPreviewsShowThePageRoundTheSource)
{
    constexpr uint32_t kRed = 0xFFE01020;
    struct Case {
        const char* name;
        int layerKind;
        bool white; // the page's empty parts: white, else the checkerboard
    } cases[] = { { "32 bits", 2, true }, { "8 bits", 1, false } };
    for (const Case& c : cases) {
        TMDIChild* window = test::NewPageOfSize(*main, "300", "200", c.layerKind);
        ASSERT_NE(window, nullptr) << c.name;
        CMangaLayer& layer = *window->engine->GetActiveLayer();
        if (c.white)
            layer.pixels32.SetPixel(3, 4, kRed);
        else
            layer.pixels8.SetPixel(3, 4, 255);
        const uint32_t ink = c.white ? kRed : (layer.prop.color | 0xFF000000u);
        toolbar->SelectTool(3, false);
        ASSERT_TRUE(services.toolMode.IsStamp());
        options->ComboBoxStampMode->setCurrentIndex(0);
        options->ApplyToToolSettings();
        ASSERT_EQ(services.control->stampMode, 0);
        const CImage32& first = options->stampPreview;
        const CImage32& second = options->stampPreview2;
        const auto checker = [](const CImage32& p) { return p.GetPixel(2, 2) != p.GetPixel(10, 2); };

        // No source yet: both show the checkerboard.
        options->DrawPreviews();
        EXPECT_TRUE(checker(first)) << c.name;
        EXPECT_NE(first.GetPixel(25 + 3, 25 + 4), ink) << c.name;

        // An Alt click at the page's corner: the corner lies in the lower
        // right quarter of the first; the second waits for the first stroke.
        CStampTool& stamp = window->input.Tools().stamp;
        stamp.sourceSet = stamp.awaitTarget = true;
        stamp.sourceX = stamp.sourceY = 0;
        options->DrawPreviews();
        EXPECT_EQ(first.GetPixel(25 + 3, 25 + 4), ink) << c.name;
        EXPECT_EQ(checker(first), !c.white) << c.name;
        if (c.white) {
            EXPECT_EQ(first.GetPixel(10, 2), 0xFFFFFFFFu) << c.name;
        }
        EXPECT_TRUE(checker(second)) << c.name;

        // The first stroke began at (100, 50); the pointer is 3 right and 2
        // down of it: the second shows the source moved as far.
        stamp.awaitTarget = false;
        stamp.targetX = 100;
        stamp.targetY = 50;
        window->input.cursorDoc = { 103.75, 52.5 };
        options->DrawPreviews();
        EXPECT_EQ(second.GetPixel(25 + 0, 25 + 2), ink) << c.name;
        EXPECT_NE(second.GetPixel(25 + 3, 25 + 4), ink) << c.name;
        EXPECT_EQ(first.GetPixel(25 + 3, 25 + 4), ink) << c.name;
    }
}

// The second clone preview follows the pointer over the canvas: each move
// shows the source as far from the picked point as the pointer is from
// where the first stroke began, 30 across and 10 down, then 5 and 40.
TEST_F(ToolOptionsRoadTest, TheSecondClonePreviewFollowsThePointerOverTheCanvas)
{
    constexpr uint32_t kRed = 0xFFE01020;
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 2);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    toolbar->SelectTool(3, false);
    options->ComboBoxStampMode->setCurrentIndex(0);
    options->ApplyToToolSettings();
    CStampTool& stamp = window->input.Tools().stamp;
    stamp.sourceSet = true;
    stamp.awaitTarget = false;
    stamp.sourceX = 50;
    stamp.sourceY = 60;
    stamp.targetX = 150;
    stamp.targetY = 100;
    const CImage32& second = options->stampPreview2;
    struct Step {
        int32_t dx, dy;
    };
    for (const Step s : { Step { 30, 10 }, Step { 5, 40 } }) {
        layer.pixels32.FreeTiles();
        layer.pixels32.SetPixel(50 + s.dx, 60 + s.dy, kRed); // what a stroke here copies first
        const QPoint at = OnWindow(*window, 150 + s.dx + 0.5, 100 + s.dy + 0.5);
        Send(window->Canvas,
            QMouseEvent(QEvent::MouseMove, at, window->Canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {}));
        QApplication::processEvents();
        EXPECT_EQ(second.GetPixel(25, 25), kRed) << s.dx << "," << s.dy;
        EXPECT_NE(second.GetPixel(25 + s.dy - s.dx, 25 + s.dx - s.dy), kRed) << s.dx << "," << s.dy;
    }
}

} // namespace
} // namespace kiln
