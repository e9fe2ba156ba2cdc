/*
 * Opens small TIFF and TGA files through the program's own open call and checks the page each one
 * becomes. The main window lives in a scratch folder, and message boxes are recorded and answered
 * OK, so that a load which asks something shows in the log. One page is open before the others and
 * stays open to the end, as a witness that no file lands in a window already in use. The files
 * that load come first, and those that fail are then tried against the page left active.
 */
#include "app/NewDocument.h"
#include "app/OpenDocument.h"
#include "app/RefreshDispatch.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "platform/MessageBox.h"
#include "util/MessageCatalogue.h"

#include "MainFormFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/ScratchFolder.h"
#include "support/TiffBuilder.h"

#include <QMdiArea>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using Log = std::vector<std::string>;
using test::Bytes;
using test::Picture;

// Copies by range and not as a C string, since the picture bytes hold zeros that would end the
// text early.
std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class OpenImageFilesTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->system->FitZoom = false;
        main->show();
        SetMessageBoxBackend(&boxes);
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        // The backend points at a member of this fixture, so it is taken back before the fixture
        // goes, but after the base teardown, whose questions would still be recorded.
        SetMessageBoxBackend(nullptr);
    }
    int WindowCount() const { return int(main->MDIArea->subWindowList().size()); }

    test::AnsweringBoxes boxes { kResultOk };
};

// Each file opens as a page of its own depth in a new window, which alone
// takes the file's path; a file that opens nothing says so and leaves the
// page already open as it was.
TEST_F(OpenImageFilesTest, TiffAndTgaFilesOpenAsPagesOfTheirDepth)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 30, 20, 600, 2, -1));
    TMDIChild* first = ActiveDocumentWindow(*main);
    ASSERT_NE(first, nullptr);
    const std::string firstPath = first->engine->GetFilePath();

    // Ten pixels of one bit fill two bytes a row, so the four bytes are two rows.
    test::TiffBuilder bits = Picture(10, 2, 1, 1, 0, { 0x80, 0x40, 0x01, 0xFF });
    // Tags 282 and 283 are the horizontal and vertical resolution, here 300/1. The other TIFF
    // cases set neither here and expect 600.
    bits.Data(282, test::kRational, 1, test::Rational(300, 1)).Data(283, test::kRational, 1, test::Rational(300, 1));
    // True colour, 2 x 1 at 32 bits, top row first.
    const Bytes tga { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x20, 1, 2, 3, 0x80, 4, 5, 6, 0xFF };
    // The upper-case suffix of grey.TIFF checks that the case of the letters does not matter.
    const struct {
        const char* name;
        Bytes file;
        TLayerKind kind;
        int32_t width, dpi;
    } cases[] = {
        { "bits.tif", bits.Build(), TLayerKind::Bits1, 10, 300 },
        { "grey.TIFF", Picture(3, 1, 8, 1, 1, { 0, 0x30, 0xFF }).Build(), TLayerKind::Bits8, 3, 600 },
        { "colour.tif", Picture(2, 1, 8, 3, 2, { 1, 2, 3, 4, 5, 6 }).Build(), TLayerKind::Bits32, 2, 600 },
        { "picture.tga", tga, TLayerKind::Bits32, 2, 600 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.Put(std::string("pages/") + c.name, Text(c.file));
        // Windows of earlier cases stay open, so the count is taken afresh each time.
        const int before = WindowCount();
        boxes.asked.clear();
        ASSERT_TRUE(OpenDocumentFile(path, true, false));
        EXPECT_EQ(boxes.asked, Log {});
        EXPECT_EQ(WindowCount(), before + 1);
        TMDIChild* window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window, first);
        EXPECT_EQ(window->engine->GetFilePath(), path);
        EXPECT_EQ(window->engine->width, c.width);
        EXPECT_EQ(window->engine->GetDPI(), c.dpi);
        EXPECT_EQ(window->StatusPanelText(3).toStdString(), std::to_string(c.dpi) + "dpi");
        const CMangaLayer* layer = window->engine->GetActiveLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->kind, c.kind);
        EXPECT_EQ(main->lastOpenFile, path);
    }
    // The last case, picture.tga, is still the active window here.
    const CMangaLayer* tgaLayer = ActiveDocumentWindow(*main)->engine->GetActiveLayer();
    // TGA stores blue, green, red, alpha: the bytes 4, 5, 6, FF become 0xFF060504.
    EXPECT_EQ(tgaLayer->pixels32.GetPixel(1, 0), 0xFF060504u);
    EXPECT_EQ(tgaLayer->pixels32.GetPixel(0, 0), 0x80030201u);

    // A 16-bit TIFF reads no pixels, a cut TGA none either: both fail alone.
    const std::string deep = scratch.Put("pages/deep.tif", Text(Picture(2, 1, 16, 1, 1, { 1, 2, 3, 4 }).Build()));
    // Without its last byte the second pixel lacks its alpha, while the header still promises two
    // pixels.
    const std::string cut = scratch.Put("pages/cut.tga", Text(Bytes(tga.begin(), tga.end() - 1)));
    for (const std::string& path : { deep, cut }) {
        const int before = WindowCount();
        TMDIChild* active = ActiveDocumentWindow(*main);
        const std::string activePath = active->engine->GetFilePath();
        boxes.asked.clear();
        EXPECT_FALSE(OpenDocumentFile(path, true, false)) << path;
        EXPECT_EQ(boxes.asked, Log { GetMessageText(85) + "\n\n" + path });
        EXPECT_EQ(WindowCount(), before);
        EXPECT_EQ(ActiveDocumentWindow(*main), active);
        EXPECT_EQ(active->engine->GetFilePath(), activePath);
    }
    EXPECT_EQ(first->engine->GetFilePath(), firstPath);
    // The check in the loop looks the text up the same way as the program, so only this line pins
    // the wording.
    EXPECT_EQ(GetMessageText(85), "读取文件失败");
}

} // namespace
} // namespace kiln
