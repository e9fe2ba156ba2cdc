// The noise filter as a user meets it through the main window: File > New
// at 8bpp, 滤镜 > 像素化 > 杂色... at strength 128, OK, 编辑 > 还原; and
// 滤镜 > 绘图 > 云彩 on a 32-bit page.
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/filters/TFormFilterNoise.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/TUndoData.h"
#include "toolstate/CMangaControl.h"

namespace kiln {
namespace {

// Runs two filters from the menus and samples the layer they leave behind. Noise goes through its
// dialog, which a queued timer operates while the menu pick is still running, and is then undone;
// cloud is applied straight from the menu with the control's two colours. Both tests start from a
// page of known size with an empty undo list, so a count of one step belongs to the filter.
class NoiseRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormFilterNoise" });
    }
    // Neighbouring pixels of the paint box's middle row that differ.
    static int Speckles(const CImage32& box)
    {
        int count = 0;
        // Each pixel is compared with its right neighbour, 20 pixels in from either side: a box
        // 200 wide gives 160 pairs.
        for (int32_t x = 20; x < box.width - 20; ++x)
            count += box.GetPixel(x, box.height / 2) != box.GetPixel(x + 1, box.height / 2);
        return count;
    }
};

TEST_F(NoiseRoadTest, StrengthOneHundredTwentyEightSpecklesAnEightBitPageInLightGrey)
{
    TMDIChild* window = test::NewPageOfSize(*main, "800", "600", 1);
    ASSERT_NE(window, nullptr);
    // The reference is read again after the filter and after the undo, so both have to change this
    // same layer.
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    ASSERT_EQ(layer.kind, TLayerKind::Bits8);
    ASSERT_TRUE(Enabled("FilterPixelNoiseItem", "FilterPixelItem"));
    const QImage before = Shown(*window);

    int speckles = 0;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFormFilterNoise*>(main->FindForm("FormFilterNoise"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        form->TrackBar->setValue(128);
        // Runs pending events first, so that a repaint waiting in the queue reaches the image
        // before it is counted.
        QApplication::processEvents();
        speckles = Speckles(form->PaintBox->image);
        if (const char* shots = std::getenv("PW_TEST_SHOTS"))
            form->grab().save(QString::fromUtf8(shots) + "/noise-dialog.png");
        // Time for a screenshot of the open dialog, when one is wanted.
        const char* pause = std::getenv("PW_TEST_PAUSE_MS");
        QTimer::singleShot(pause ? std::atoi(pause) : 0, form, [form] { form->BitBtnOk->click(); });
    });
    Pick("FilterPixelNoiseItem", "FilterPixelItem");
    EXPECT_GT(speckles, 60) << "the paint box speckles";

    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Noise)");
    // Terms of -64 .. 63 over 0: values up to 63, a light grey.
    int inked = 0, darkest = 0;
    // Every third pixel each way: 267 columns by 200 rows, 53400 samples.
    for (int32_t y = 0; y < 600; y += 3)
        for (int32_t x = 0; x < 800; x += 3) {
            const int v = layer.pixels8.GetPixel(x, y);
            inked += v != 0;
            // A higher value is more ink on an 8-bit layer, so the maximum is the darkest.
            darkest = std::max(darkest, v);
        }
    // Negative terms stay at 0 on the empty page, leaving 63 of 128 terms visible, about 26000
    // samples if evenly spread. The limit of 17733, a third, leaves room for chance.
    EXPECT_GT(inked, 200 * 266 / 3) << "about half the pixels rise";
    EXPECT_LE(darkest, 63);
    const QImage after = Shown(*window);
    EXPECT_NE(after, before);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        after.save(QString::fromUtf8(shots) + "/noise-applied.png");

    Pick("EditUndoItem", "EditItem");
    int left = 0;
    // The same grid as before the undo, so the samples that were inked are looked at again.
    for (int32_t y = 0; y < 600; y += 3)
        for (int32_t x = 0; x < 800; x += 3)
            left += layer.pixels8.GetPixel(x, y) != 0;
    EXPECT_EQ(left, 0);
}

TEST_F(NoiseRoadTest, CloudFillsAColourPageWithTheTwoColours)
{
    TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 2);
    ASSERT_NE(window, nullptr);
    // The reds are far apart, 0x10 against 0xf0, which lets the loop below judge the mix by the
    // red channel alone.
    services.control->SetForeColor(0xff1040a0u);
    services.control->backColor = 0xfff0f0ffu;
    ASSERT_TRUE(Enabled("FilterDrawCloudItem", "FilterDrawItem"));
    Pick("FilterDrawCloudItem", "FilterDrawItem");
    EXPECT_TRUE(boxes.asked.empty()) << "a small page asks nothing";
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Cloud)");
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    // Starting at the opposite ends makes the first sample set both.
    int low = 255, high = 0;
    for (int32_t y = 0; y < 300; y += 5)
        for (int32_t x = 0; x < 400; x += 5) {
            const uint32_t p = layer.pixels32.GetPixel(x, y);
            // The page begins empty, so full alpha at the sampled points shows that the clouds
            // cover it.
            ASSERT_EQ(p >> 24, 255u);
            low = std::min(low, static_cast<int>((p >> 16) & 0xff));
            high = std::max(high, static_cast<int>((p >> 16) & 0xff));
        }
    // The two colours allow a spread of up to 240 - 16 = 224; a flat fill would give 0.
    EXPECT_GT(high - low, 60) << "lighter and darker clouds";
    const QImage shown = Shown(*window);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        shown.save(QString::fromUtf8(shots) + "/cloud-applied.png");
    // Time for a screenshot of the page, when one is wanted.
    if (const char* pause = std::getenv("PW_TEST_PAUSE_MS"))
        QTest::qWait(std::atoi(pause));
}

} // namespace
} // namespace kiln
