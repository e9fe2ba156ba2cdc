// Every reader that fills a page or a picture ends at the first pixel
// buffer the heap refuses: nothing more is asked of the heap, no progress
// is reported after it, and nothing of the half-made picture stays held.
#include "fileio/BmpFile.h"
#include "fileio/CFX2Decoder.h"
#include "fileio/CPngDecoder.h"
#include "fileio/ImageFile.h"
#include "fileio/ImageWriters.h"
#include "fileio/NativeDocument.h"
#include "fileio/PsdReader.h"
#include "fileio/PsdWriter.h"
#include "fileio/ReadPng.h"
#include "fileio/TiffReader.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/PixelBufferCounts.h"
#include "platform/CPlatformState.h"
#include "util/FirstRefusal.h"

#include "PngFixture.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kiln {
namespace {

// Not a multiple of the 128-pixel tiles either way: 7 x 5 tiles a layer.
constexpr int32_t kWidth = 830, kHeight = 610;

// Every report is due: the throttle would otherwise hide late reports.
uint32_t g_now = 0;
uint32_t SteppingClock()
{
    return g_now += 1000;
}

// Where the reports of a read came: how many, and how many after a pixel
// buffer had been refused.
int64_t g_failuresAtStart = 0;
int g_reports = 0;
int g_reportsAfterRefusal = 0;
bool CountReport(TProgressInfo)
{
    ++g_reports;
    if (CImageBase::AllocationFailures() != g_failuresAtStart)
        ++g_reportsAfterRefusal;
    return true;
}

// No pixel is zero, so every tile of every layer is stored.
uint32_t PixelAt(int32_t x, int32_t y)
{
    return 0xFF000000u | uint32_t((x * 7 + 1) % 251 + 1) << 16 | uint32_t((y * 3 + 2) % 253 + 1) << 8
        | uint32_t((x + y) % 199 + 1);
}

void FillPicture(CImageTile32& picture)
{
    ASSERT_TRUE(picture.Resize(kWidth, kHeight));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            picture.SetPixel(x, y, PixelAt(x, y));
}

// A page of a colour layer and an 8-bit layer, both full.
void FillPage(CMangaEngine& doc)
{
    doc.Reset(kWidth, kHeight);
    CMangaLayer* colour = doc.AddLayer32(nullptr);
    CMangaLayer* grey = doc.AddLayer8(nullptr);
    ASSERT_TRUE(colour && grey);
    colour->pixels32.Resize(kWidth, kHeight);
    grey->pixels8.Resize(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            colour->pixels32.SetPixel(x, y, PixelAt(x, y));
            grey->pixels8.SetPixel(x, y, static_cast<uint8_t>((x + 2 * y) % 200 + 20));
        }
    colour->UpdateAllCaches();
    grey->UpdateAllCaches();
}

class ReadRunningOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform().ticks = &SteppingClock;
        FillPicture(picture);
        CMangaEngine page(nullptr, &system);
        FillPage(page);
        const std::string dir = folder.Path();
        ASSERT_TRUE(WritePngImage(dir + "rgb.png", picture, 72, nullptr));
        ASSERT_TRUE(WriteJpegImage(dir + "picture.jpg", picture, 90, 72, nullptr));
        ASSERT_TRUE(WriteTiffImage(dir + "picture.tif", picture, 72, nullptr));
        ASSERT_TRUE(WriteBmpImage(dir + "picture.bmp", picture, 72, nullptr));
        ASSERT_TRUE(WriteTgaImage(dir + "picture.tga", picture, nullptr));
        TPsdSaveOptions merged;
        ASSERT_TRUE(WritePsdDocument(dir + "merged.psd", page, picture, merged, nullptr));
        TPsdSaveOptions layered;
        layered.combineLayers = false;
        ASSERT_TRUE(WritePsdDocument(dir + "layers.psd", page, picture, layered, nullptr));
        ASSERT_TRUE(SaveNativeDocument(page, dir + "page.mdp", nullptr));
        test::PngFixture grey;
        grey.width = kWidth;
        grey.height = kHeight;
        grey.colourType = PNG_COLOR_TYPE_GRAY;
        for (int32_t y = 0; y < kHeight; ++y) {
            grey.rows.emplace_back();
            for (int32_t x = 0; x < kWidth; ++x)
                grey.rows.back().push_back(static_cast<png_byte>((x + y) % 250 + 3));
        }
        ASSERT_TRUE(grey.Write(dir + "grey.png"));
    }
    void TearDown() override { SetPixelBufferCountLimit(-1); }

    test::ScratchFolder folder;
    CMangaSystem system;
    CImageTile32 picture;
};

TEST_F(ReadRunningOut, EveryReaderEndsAtTheFirstRefusedBuffer)
{
    const std::string dir = folder.Path();
    // Each read as its road makes it: into a new page or picture that is
    // gone when the read is.
    const auto intoPage = [this](const std::function<bool(CMangaEngine&, ProgressCallback)>& read) {
        return [this, read](ProgressCallback progress) {
            CMangaEngine doc(nullptr, &system);
            return read(doc, progress);
        };
    };
    const auto intoTiles = [dir](const std::string& name) {
        return [dir, name](ProgressCallback progress) {
            CImageTile32 image;
            int32_t dpi = 0;
            return LoadImageTiles(image, dir + name, name.substr(name.rfind('.')), dpi, progress);
        };
    };
    const auto png = [dir](const std::string& name, bool grey) {
        return [dir, name, grey](ProgressCallback progress) {
            CPngDecoder decoder;
            if (!decoder.Open(dir + name))
                return false;
            if (grey) {
                CImageTile8 image;
                return ReadPngGrey8(decoder, &image, progress);
            }
            CImageTile32 image;
            return ReadPngImage32(decoder, &image, progress);
        };
    };
    const struct {
        const char* name;
        std::function<bool(ProgressCallback)> read;
        // Buffers taken side by side on the pool's threads may each meet the
        // refusal before they see it.
        int64_t alongside;
    } cases[] = {
        { "PSD merged image", intoPage([&](CMangaEngine& doc, ProgressCallback progress) {
             return ReadPsdDocument(dir + "merged.psd", doc, true, false, progress, nullptr);
         }),
            0 },
        { "PSD layers", intoPage([&](CMangaEngine& doc, ProgressCallback progress) {
             return ReadPsdDocument(dir + "layers.psd", doc, false, false, progress, nullptr);
         }),
            0 },
        { "PNG colour", png("rgb.png", false), 0 },
        { "PNG grey", png("grey.png", true), 0 },
        { "TGA", intoTiles("picture.tga"), 0 },
        { "TIFF",
            [&](ProgressCallback progress) {
                CImageTile32 image32;
                CImageTile8 image8;
                CImageTile1 image1;
                int32_t dpi = 0, depth = 0;
                return ReadTiffImage(&image32, &image8, &image1, dpi, depth, dir + "picture.tif", progress, nullptr);
            },
            0 },
        { "JPEG", intoTiles("picture.jpg"), 0 },
        { "BMP",
            [&](ProgressCallback progress) {
                CImageTile32 image;
                int32_t dpi = 0;
                return ReadBmp24(&image, dir + "picture.bmp", dpi, progress);
            },
            0 },
        { "cf2", intoPage([](CMangaEngine& doc, ProgressCallback progress) {
             CCFX2Decoder decoder(std::string(PW_TEST_DATA) + "/fileio/cf2/page.cf2");
             uint8_t status = 0;
             return decoder.Decode(doc, nullptr, status, true, progress);
         }),
            0 },
        { "mdp", intoPage([&](CMangaEngine& doc, ProgressCallback progress) {
             return OpenNativeDocument(doc, dir + "page.mdp", nullptr, progress);
         }),
            64 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole read first, to know how many buffers it takes.
        const int64_t before = PixelBufferAttempts();
        {
            const CFirstRefusalScope refusal;
            ASSERT_TRUE(c.read(&CountReport));
        }
        const int64_t whole = PixelBufferAttempts() - before;
        ASSERT_GT(whole, 6);
        // Then with a third of them granted.
        const int64_t granted = whole / 3;
        const int64_t held = PixelBuffersHeld();
        const int64_t attempts = PixelBufferAttempts();
        g_failuresAtStart = CImageBase::AllocationFailures();
        g_reports = g_reportsAfterRefusal = 0;
        SetPixelBufferCountLimit(granted);
        {
            // As every road that makes a page or picture from a file does.
            const CFirstRefusalScope refusal;
            EXPECT_FALSE(c.read(&CountReport));
        }
        SetPixelBufferCountLimit(-1);
        EXPECT_NE(CImageBase::AllocationFailures(), g_failuresAtStart) << "the read ran out";
        EXPECT_LE(PixelBufferAttempts() - attempts, granted + 1 + c.alongside)
            << "buffers asked for after the first refusal, of " << whole;
        EXPECT_GT(g_reports, 0);
        EXPECT_EQ(g_reportsAfterRefusal, 0);
        EXPECT_EQ(PixelBuffersHeld(), held) << "nothing of the half-made picture is held";
        EXPECT_FALSE(BufferRefusedInScope()) << "the next read asks the heap again";
    }
}

} // namespace
} // namespace kiln
