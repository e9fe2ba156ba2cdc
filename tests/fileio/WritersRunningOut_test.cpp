// Every writer that runs out of memory part way answers false: the file it
// was to replace keeps its bytes, no temporary is left beside it, and the
// refusal is known to be memory. Each buffer a writer asks for is refused in
// turn, then the pixel buffers of the writers that draw the page themselves.
#include "fileio/ImageWriters.h"
#include "fileio/NativeDocument.h"
#include "fileio/PsdWriter.h"
#include "fileio/WriterBuffers.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TCompositeOption.h"
#include "image/CImage32.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/PixelBufferCounts.h"
#include "support/ScratchFolder.h"
#include "util/FirstRefusal.h"
#include "vector/CVectorObjectOps.h"
#include "vector/CVectorRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kiln {
namespace {

constexpr int32_t kWidth = 300, kHeight = 170;

// 300 x 170: a 32-bit layer, an 8-bit layer and a vector layer of one
// rectangle, whose pixels a layered PSD draws while it writes.
class RunningOutPage {
public:
    RunningOutPage()
    {
        doc.Reset(kWidth, kHeight);
        doc.SetDPI(350);
        CMangaLayer* colour = doc.AddLayer32(nullptr);
        colour->pixels32.Resize(kWidth, kHeight);
        for (int32_t i = 0; i < 140; ++i)
            colour->pixels32.SetPixel(7 + 2 * i, 11 + i, 0xC0204080u + uint32_t(i));
        CMangaLayer* tone = doc.AddLayer8(nullptr);
        tone->pixels8.Resize(kWidth, kHeight);
        for (int32_t x = 150; x < 290; ++x)
            tone->pixels8.SetPixel(x, 20, 90);
        CMangaLayer* vectors = doc.InsertLayer(2, TLayerKind::Vector);
        CMangaVector& rect = *doc.AddVectorObject(vectors, 0);
        rect.SetRect(40, 130, 200, 25);
        rect.prop.color = 0xFF336699u;
        Composite();
    }
    // A change to the page after the old file was written, a new one each
    // time, so a file written over the old one could not pass for it.
    void Change()
    {
        ++changes;
        doc.GetLayer(0)->pixels32.SetPixel(250 - changes, 3 + changes, 0xFF10E030u + uint32_t(changes) * 0x010300u);
        Composite();
    }
    void Composite()
    {
        composite.Resize(kWidth, kHeight);
        TCompositeOption option;
        option.background = 0;
        doc.RenderCombinedTiles32(composite, option, 0, kHeight, nullptr);
    }

    CVectorRenderer renderer;
    CVectorObjectOps ops;
    CMangaSystem system { &renderer, &ops };
    CMangaEngine doc { nullptr, &system };
    CImageTile32 composite;
    int32_t changes = 0;
};

// The page's picture for the .mdp file, drawn as the program draws it: the
// whole page composited, whose tiles are pixel buffers, then sampled.
void DrawThumbnail(CMangaEngine& doc, CImage32& thumbnail)
{
    CImageTile32 page;
    page.Resize(doc.width, doc.height);
    TCompositeOption option;
    option.background = 0;
    doc.RenderCombinedTiles32(page, option, 0, doc.height, nullptr);
    for (int32_t y = 0; y < thumbnail.height; ++y)
        for (int32_t x = 0; x < thumbnail.width; ++x)
            thumbnail.Data()[size_t(y) * size_t(thumbnail.width) + size_t(x)]
                = page.GetPixel(x * doc.width / thumbnail.width, y * doc.height / thumbnail.height);
}

struct WriterCase {
    const char* name;
    const char* file;
    std::function<bool(RunningOutPage&, const std::string&)> write;
};

std::vector<WriterCase> Writers()
{
    TPsdSaveOptions layered;
    layered.combineLayers = false;
    TPsdSaveOptions flatGrey;
    flatGrey.greyscale = true;
    flatGrey.compress = false;
    return {
        { "PNG", "page.png",
            [](RunningOutPage& p, const std::string& f) { return WritePngImage(f, p.composite, 350, nullptr); } },
        { "BMP", "page.bmp",
            [](RunningOutPage& p, const std::string& f) { return WriteBmpImage(f, p.composite, 350, nullptr); } },
        { "JPEG", "page.jpg",
            [](RunningOutPage& p, const std::string& f) { return WriteJpegImage(f, p.composite, 85, 350, nullptr); } },
        { "TGA", "page.tga",
            [](RunningOutPage& p, const std::string& f) { return WriteTgaImage(f, p.composite, nullptr); } },
        { "TIFF", "page.tif",
            [](RunningOutPage& p, const std::string& f) { return WriteTiffImage(f, p.composite, 350, nullptr); } },
        { "PSD flat, grey, raw", "flat.psd",
            [flatGrey](RunningOutPage& p, const std::string& f) {
                return WritePsdDocument(f, p.doc, p.composite, flatGrey, nullptr);
            } },
        { "PSD layered, packed", "layers.psd",
            [layered](RunningOutPage& p, const std::string& f) {
                return WritePsdDocument(f, p.doc, p.composite, layered, nullptr);
            } },
        { "native page", "page.mdp",
            [](RunningOutPage& p, const std::string& f) {
                return SaveNativeDocument(p.doc, f, nullptr, DrawThumbnail);
            } },
    };
}

std::set<std::string> Entries(const test::ScratchFolder& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// The old file is written, the page changed; every try after that must
// leave the folder exactly as it was.
class WritersRunningOut : public testing::Test {
protected:
    void TearDown() override
    {
        SetWriterBufferCountLimit(-1);
        SetPixelBufferCountLimit(-1);
    }
    void WriteOld(const WriterCase& c)
    {
        path = dir / c.file;
        ASSERT_TRUE(c.write(page, path));
        old = test::ScratchFolder::Slurp(path);
        page.Change();
    }
    void ExpectKept(const std::string& what)
    {
        EXPECT_TRUE(test::ScratchFolder::Slurp(path) == old) << what << ": the old file changed";
        EXPECT_EQ(Entries(dir), std::set<std::string> { std::filesystem::path(path).filename().string() })
            << what << ": a temporary was left";
    }

    test::ScratchFolder dir;
    RunningOutPage page;
    std::string path;
    std::string old;
};

TEST_F(WritersRunningOut, EveryBufferAWriterAsksForCanBeRefused)
{
    for (const WriterCase& c : Writers()) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder probe;
        WriteOld(c);
        // The buffers a whole write asks for, counted on a write elsewhere.
        const int64_t before = WriterBufferAttempts();
        ASSERT_TRUE(c.write(page, probe / c.file));
        const int64_t asks = WriterBufferAttempts() - before;
        ASSERT_GT(asks, 0) << "the writer asks for no buffer where a refusal can be answered";
        for (int64_t granted = 0; granted < asks; ++granted) {
            const std::string what = "buffer " + std::to_string(granted + 1) + " of " + std::to_string(asks);
            const CFirstRefusalScope refusal;
            SetWriterBufferCountLimit(granted);
            const bool written = c.write(page, path);
            SetWriterBufferCountLimit(-1);
            EXPECT_FALSE(written) << what;
            // The save road learns that memory, not the disk, failed it.
            EXPECT_TRUE(BufferRefusedInScope()) << what;
            ExpectKept(what);
        }
        std::filesystem::remove(path);
    }
}

// A layered PSD draws its vector layers and a page file its thumbnail while
// they write: a tile refused there would be a hole in the file.
TEST_F(WritersRunningOut, APixelBufferRefusedWhileAWriterDrawsFailsTheWrite)
{
    for (const WriterCase& c : Writers()) {
        const std::string name = c.name;
        if (name != "PSD layered, packed" && name != "native page")
            continue;
        SCOPED_TRACE(c.name);
        test::ScratchFolder probe;
        WriteOld(c);
        const int64_t before = PixelBufferAttempts();
        ASSERT_TRUE(c.write(page, probe / c.file));
        const int64_t taken = PixelBufferAttempts() - before;
        ASSERT_GT(taken, 2);
        for (const int64_t granted : { int64_t { 0 }, taken / 2, taken - 1 }) {
            const std::string what = "pixel buffer " + std::to_string(granted + 1) + " of " + std::to_string(taken);
            const int64_t failures = CImageBase::AllocationFailures();
            SetPixelBufferCountLimit(granted);
            const bool written = c.write(page, path);
            SetPixelBufferCountLimit(-1);
            ASSERT_NE(CImageBase::AllocationFailures(), failures) << what;
            EXPECT_FALSE(written) << what;
            ExpectKept(what);
        }
        std::filesystem::remove(path);
    }
}

} // namespace
} // namespace kiln
