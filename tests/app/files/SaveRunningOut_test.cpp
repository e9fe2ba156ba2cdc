// File > Save of a page when memory runs out part way, in every type the
// program saves: the user is told memory ended it, the file on disk keeps
// its bytes, nothing is left beside it, and the page stays as it was,
// unsaved.
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/files/SaveDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/WriterBuffers.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/PixelBufferCounts.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"

#include "app/MainFormFixture.h"
#include "app/PageFilesSuite.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"
#include "support/WatchedProgress.h"

#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kiln {
namespace {

using Log = std::vector<std::string>;

const std::string kMemorySaid = "保存已失败\n\n可用内存不足。";

// The progress window, counting the reports it is sent once a pixel buffer
// was refused, or a writer's buffer when every one is (a limit of none).
class ProgressAfterSaveRefusal : public test::WatchedProgress {
public:
    bool Report(TProgressInfo info) override
    {
        if (CImageBase::AllocationFailures() != failuresAtStart
            || (noWriterBuffers && WriterBufferAttempts() != writerAsksAtStart))
            ++afterRefusal;
        return WatchedProgress::Report(info);
    }
    const int64_t failuresAtStart = CImageBase::AllocationFailures();
    const int64_t writerAsksAtStart = WriterBufferAttempts();
    bool noWriterBuffers = false;
    int afterRefusal = 0;
};

class SaveRunningOutTest : public test::PageFilesSuite {
protected:
    void SetUp() override
    {
        test::PageFilesSuite::SetUp();
        // Every report is due, so one sent after a refusal is seen.
        SetTickSource([] {
            static uint32_t now = 0;
            return now += 1000;
        });
    }
    void TearDown() override
    {
        SetPixelBufferCountLimit(-1);
        SetWriterBufferCountLimit(-1);
        SetTickSource(nullptr);
        SetProgressWindow(nullptr);
        test::PageFilesSuite::TearDown();
    }
    // A stroke's worth of pixels over several tiles and the undo step an
    // edit leaves, a different colour each time.
    static void Paint(TMDIChild& window, uint32_t colour)
    {
        CMangaLayer* layer = window.engine->GetActiveLayer();
        for (int32_t i = 0; i < 600; ++i)
            layer->pixels32.SetPixel(30 + i, 40 + (i * 2) / 3, colour);
        window.undo.Begin();
        window.undo.Commit();
    }
    std::set<std::string> PageFolder() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch / "pages"))
            names.insert(entry.path().filename().string());
        return names;
    }
};

// Each type is saved once whole, then saved again with memory running out,
// by the road of File > Save (also the close question's and a work page's):
// pixel buffers (the page's composite or the page file's thumbnail) after
// half of those a whole save asks for, or the writer's own first buffer.
TEST_F(SaveRunningOutTest, FileSaveThatRunsOutOfMemorySaysSoAndKeepsTheFile)
{
    enum class Refused { PixelBuffers, WriterBuffer };
    const struct {
        const char* extension;
        Refused refused;
    } cases[] = {
        { ".mdp", Refused::PixelBuffers },
        { ".png", Refused::PixelBuffers },
        { ".bmp", Refused::PixelBuffers },
        { ".jpg", Refused::PixelBuffers },
        { ".tga", Refused::PixelBuffers },
        { ".tif", Refused::PixelBuffers },
        { ".psd", Refused::PixelBuffers },
        { ".mdp", Refused::WriterBuffer },
        { ".png", Refused::WriterBuffer },
        { ".psd", Refused::WriterBuffer },
    };
    int serial = 0;
    for (const auto& c : cases) {
        const bool pixels = c.refused == Refused::PixelBuffers;
        SCOPED_TRACE(std::string(c.extension) + (pixels ? " pixel buffers" : " writer buffer"));
        ASSERT_TRUE(NewDocumentWithPresets(services, 700, 450, 600, 2, -1));
        TMDIChild* window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        Paint(*window, 0xff204080);
        const std::string path = scratch / ("pages/page" + std::to_string(++serial) + c.extension);
        // File > Save's road, with the page's path; a flattened copy (a
        // JPEG has no alpha) leaves the window its own path and changes.
        const auto save = [&] { return SaveDocumentInPlace(*main, *window, path, true); };
        ASSERT_TRUE(save());
        const bool adopted = window->engine->GetFilePath() == path;

        // What a whole save asks for.
        Paint(*window, 0xff30a010);
        const int64_t pixelsBefore = PixelBufferAttempts();
        boxes.asked.clear();
        ASSERT_TRUE(save());
        ASSERT_EQ(boxes.asked, Log {});
        const int64_t taken = PixelBufferAttempts() - pixelsBefore;
        ASSERT_GT(taken, 1);
        const std::string saved = test::ScratchFolder::Slurp(path);
        const std::set<std::string> folder = PageFolder();
        const std::string windowPath = window->engine->GetFilePath();

        Paint(*window, 0xffc01020);
        ProgressAfterSaveRefusal progress;
        progress.noWriterBuffers = !pixels;
        SetProgressWindow(&progress);
        if (pixels)
            SetPixelBufferCountLimit(taken / 2);
        else
            SetWriterBufferCountLimit(0);
        const bool refusedSave = save();
        SetPixelBufferCountLimit(-1);
        SetWriterBufferCountLimit(-1);
        SetProgressWindow(nullptr);

        EXPECT_FALSE(refusedSave);
        EXPECT_EQ(boxes.asked, Log { kMemorySaid });
        EXPECT_TRUE(test::ScratchFolder::Slurp(path) == saved) << "the saved file changed";
        EXPECT_EQ(PageFolder(), folder) << "a temporary was left";
        EXPECT_FALSE(window->undo.IsClean());
        EXPECT_EQ(window->engine->GetFilePath(), windowPath);
        EXPECT_EQ(progress.afterRefusal, 0) << "progress was shown after memory ran out";

        // With memory back the same save goes through.
        boxes.asked.clear();
        EXPECT_TRUE(save());
        EXPECT_EQ(boxes.asked, Log {});
        EXPECT_EQ(window->undo.IsClean(), adopted);
        EXPECT_FALSE(test::ScratchFolder::Slurp(path) == saved);
    }
}

} // namespace
} // namespace kiln
