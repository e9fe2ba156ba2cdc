// The flattening commands through the rasterise options: Edit >
// "拼合图像(&L)..." and the copy of the flat picture to the clipboard.
#include "app/document/DocCanvasCommands.h"
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "dialogs/TFormRasterizeOption.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "fileio/ClipboardImage.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "support/FakeClipboard.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class RasterizeRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormRasterizeOption" });
        window = test::NewPageOfSize(*main, "300", "200");
        ASSERT_NE(window, nullptr);
        dialog = qobject_cast<TFormRasterizeOption*>(main->FindForm("FormRasterizeOption"));
        ASSERT_NE(dialog, nullptr);
        // A second layer over the first, each with a pixel of its own.
        CMangaEngine& page = *window->engine;
        // The two pixels lie at different places and are opaque, so neither layer hides the
        // other's and a flattened picture has to show both colours.
        page.GetLayer(0)->pixels32.SetPixel(10, 20, 0xFF204060u);
        page.GetLayer(0)->UpdateAllCaches();
        CMangaLayer* upper = page.AddLayer32(nullptr);
        ASSERT_NE(upper, nullptr);
        upper->pixels32.SetPixel(250, 150, 0xFF806040u);
        upper->UpdateAllCaches();
        ASSERT_EQ(page.GetLayerCount(), 2);
    }
    // The dialog as it opens, then OK or Cancel.
    void Answer(bool ok, int depthIndex = -1)
    {
        QTimer::singleShot(0, [this, ok, depthIndex] {
            shownVisible = dialog->isVisible();
            shownHalftone = dialog->CheckBoxHalftone->isEnabled();
            // The default of -1 leaves the depth box as the dialog set it.
            if (depthIndex >= 0)
                dialog->ComboBoxBpp->setCurrentIndex(depthIndex);
            QTest::mouseClick(ok ? dialog->BitBtnOk : dialog->BitBtnCancel, Qt::LeftButton);
        });
    }

    TMDIChild* window = nullptr;
    TFormRasterizeOption* dialog = nullptr;
    // Both flags start at the opposite of what the combine test expects, so a queued answer that
    // never ran cannot pass for a correct one.
    bool shownVisible = false;
    bool shownHalftone = true;
};

TEST_F(RasterizeRoadTest, CombineLayersOnOkOnly)
{
    // Cancel goes first, as it must leave both layers in place for the OK pass that follows.
    Answer(false);
    ASSERT_TRUE(Enabled("EditLayerCombineItem", "EditItem"));
    Pick("EditLayerCombineItem", "EditItem");
    EXPECT_TRUE(shownVisible);
    EXPECT_FALSE(shownHalftone) << "no 8-bit layer with a screen";
    EXPECT_EQ(window->engine->GetLayerCount(), 2);

    Answer(true);
    Pick("EditLayerCombineItem", "EditItem");
    ASSERT_EQ(window->engine->GetLayerCount(), 1);
    // The one remaining layer must give both colours, each at the point where its own layer held
    // it.
    EXPECT_EQ(window->engine->PickLayerColor(10, 20), 0xFF204060u);
    EXPECT_EQ(window->engine->PickLayerColor(250, 150), 0xFF806040u);
}

TEST_F(RasterizeRoadTest, CopyTheFlatPictureAtTheChosenDepth)
{
    test::FakeClipboard clipboard;
    const struct {
        int index, depth;
    } depths[] = { { 0, 32 }, { 1, 8 } };
    for (const auto& d : depths) {
        SCOPED_TRACE(d.depth);
        // Emptied on each pass, so the 32-bit picture of the first cannot stand in for the 8-bit
        // one of the second.
        clipboard.contents.clear();
        Answer(true, d.index);
        // The File menu keeps its item disabled; the command is the same.
        EXPECT_TRUE(DocCopyRasterized(*main, *dialog));
        EXPECT_TRUE(shownVisible);
        ASSERT_FALSE(clipboard.contents.empty());
        CImage32 image32;
        CImage8 image8;
        CImage1 image1;
        int32_t depth = 0;
        // All three images are offered, and the returned depth tells which to read; the checks
        // below look only at that one.
        ASSERT_TRUE(PasteImageFromClipboard(&image32, &image8, &image1, depth));
        EXPECT_EQ(depth, d.depth);
        if (d.depth == 32) {
            // Both layers' pixels, each at its place, in colour.
            EXPECT_EQ(image32.width, 300);
            EXPECT_EQ(image32.height, 200);
            // The mask drops the top byte, so only the colour is compared: 0xFF204060 becomes
            // 0x204060.
            EXPECT_EQ(image32.GetPixel(10, 20) & 0xFFFFFFu, 0x204060u);
            EXPECT_EQ(image32.GetPixel(250, 150) & 0xFFFFFFu, 0x806040u);
        } else {
            EXPECT_EQ(image8.width, 300);
            EXPECT_EQ(image8.height, 200);
            // No layer was given a pixel at (100, 100), so it serves as background. The test asks
            // only that the two greys differ, not for an exact value.
            EXPECT_NE(image8.GetPixel(250, 150), image8.GetPixel(100, 100)) << "the upper layer's pixel";
        }
        EXPECT_EQ(window->engine->GetLayerCount(), 2) << "the page is left as it was";
    }

    // Cleared again after the last copy, so an empty clipboard at the end shows that Cancel put
    // nothing there.
    clipboard.contents.clear();
    Answer(false);
    EXPECT_FALSE(DocCopyRasterized(*main, *dialog));
    EXPECT_TRUE(clipboard.contents.empty());
}

} // namespace
} // namespace kiln
