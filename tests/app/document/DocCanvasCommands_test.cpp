// The whole-page commands as the main window runs them on its active page,
// with dialogs that answer as a user would.
#include "app/document/DocCanvasCommands.h"

#include "commands/DocCanvasSize.h"
#include "commands/DocRasterize.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Runs the rasterize, combine and resample commands against one open page, with dialogs replaced
// by classes that answer at once. A command gets the main window and a dialog and finds the active
// page itself; the tests then read the engine, the undo list and the status panel. The fixture
// opens a 320 x 240 page and marks it with a resolution and one red pixel, so a result can be
// traced back to its source.
class AnswerRasterize final : public IRasterizeOptionDialog {
public:
    explicit AnswerRasterize(bool ok)
        : ok(ok)
    {
    }
    bool Execute(TRasterizeRequest&) override { return ok; }
    bool ok;
};

class AnswerImageSize final : public IImageSizeDialog {
public:
    // Has no Cancel answer: the three fields go into the request and the command goes on. Width
    // and height start at 0, so a test sets them before the call.
    bool Execute(CMangaEngine&, TImageSizeRequest& request) override
    {
        request.newWidth = width;
        request.newHeight = height;
        request.dpiText = dpi;
        return true;
    }
    double width = 0, height = 0;
    std::string dpi;
};

class DocCanvasCommandsTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
        test::NewPageOfSize(*main, "320", "240");
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        // Resolution and pixel go straight into the engine and record no undo step; the count of 0
        // expected on the source page depends on that.
        window->engine->SetDPI(350);
        window->engine->GetLayer(0)->pixels32.SetPixel(30, 20, 0xffff0000u);
    }
    TMDIChild* window = nullptr;
};

TEST_F(DocCanvasCommandsTest, NewFromRasterizedOpensThePictureAtTheSourceDpiUnlessCancelled)
{
    AnswerRasterize cancel(false);
    DocNewFromRasterized(*main, cancel);
    EXPECT_EQ(DocumentWindows(*main).size(), 1u);

    AnswerRasterize ok(true);
    DocNewFromRasterized(*main, ok);
    ASSERT_EQ(DocumentWindows(*main).size(), 2u);
    TMDIChild* copy = ActiveDocumentWindow(*main);
    ASSERT_NE(copy, window);
    EXPECT_EQ(copy->engine->width, 320);
    EXPECT_EQ(copy->engine->height, 240);
    EXPECT_EQ(copy->engine->GetDPI(), 350);
    EXPECT_EQ(copy->engine->GetLayer(0)->pixels32.GetPixel(30, 20), 0xffff0000u);
    EXPECT_EQ(window->undo.GetCount(), 0) << "the source is left alone";
}

TEST_F(DocCanvasCommandsTest, CombineAndResampleRefreshTheWindow)
{
    int32_t index = 0;
    // A second layer gives the command something to merge; the count then falls from 2 to 1.
    window->engine->AddLayer8(&index);
    AnswerRasterize ok(true);
    DocCombineLayers(*main, ok);
    EXPECT_EQ(window->engine->GetLayerCount(), 1);
    EXPECT_TRUE(window->engine->modified);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Combine Layers");

    AnswerImageSize size;
    // The page's own size, so this first run changes the resolution alone.
    size.width = 320;
    size.height = 240;
    size.dpi = "72";
    DocResample(*main, size);
    RefreshAfterCommand(*main);
    EXPECT_EQ(window->StatusPanelText(3).toStdString(), "72dpi");
    // The dpi text stays "72". Width is halved and height quartered, so the two sides must be
    // taken independently.
    size.width = 160;
    size.height = 60;
    DocResample(*main, size);
    RefreshAfterCommand(*main);
    EXPECT_EQ(window->StatusPanelText(1).toStdString(), "160 * 60 pixel");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Resolution");
}

} // namespace
} // namespace kiln
