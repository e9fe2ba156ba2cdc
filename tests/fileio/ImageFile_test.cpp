/*
 * Exercises the loaders that turn a picture file into a CImage32 or a CImageTile32, from a path or
 * from bytes in memory. The tests build small BMP, PNG and TIFF files or take stored ones, load
 * them with an extension passed separately from the name, and compare size, pixels and resolution.
 * TIFFs go through the file, memory and tile loaders in turn, and PSD tiles are measured against
 * the image loader's own result. Refused input is checked for what it leaves behind: an untouched
 * image, an empty tile set, or a message stating the memory needed.
 */
#include "fileio/ImageFile.h"

#include "image/AllocationLimit.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "platform/MessageBox.h"

#include "fileio/BmpFixture.h"
#include "fileio/PngFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/ScratchFolder.h"
#include "support/TiffBuilder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::BmpFixture;
using test::PngFixture;
using test::ScratchFolder;
using test::TiffBuilder;

std::string Seed(const std::string& name)
{
    return std::string(PW_TEST_DATA) + "/fileio/" + name;
}

// 10 x 10, 24 bits at 300 dpi: blue 20 x, green 20 y, red 7.
std::string TenByTenBmp()
{
    BmpFixture b;
    b.width = 10;
    b.height = 10;
    // BMP states resolution per metre: 11811 x 0.0254 is 300 dpi to the nearest whole number.
    b.pixelsPerMetreX = 11811;
    for (int y = 0; y < 10; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 10; ++x)
            row.insert(row.end(), { uint8_t(20 * x), uint8_t(20 * y), 7 });
        b.rows.push_back(row);
    }
    return b.Build();
}

// The extension argument picks the reader; neither the name on disk nor the content does. The dpi
// variable is zeroed before the checked loads, so a 600 found afterwards was written by the call.
TEST(LoadImageFile, ReadsByTheExtensionAsGivenAt600Dpi)
{
    const ScratchFolder folder;
    const std::string bmp = folder.Put("ten.bmp", TenByTenBmp());
    CImage32 image;
    int32_t dpi = 0;
    ASSERT_TRUE(LoadImageFile(image, bmp, ".bmp", dpi));
    EXPECT_EQ(image.width, 10);
    EXPECT_EQ(image.height, 10);
    EXPECT_EQ(dpi, 600); // the file's 300 dpi is not taken
    // At x = 3, y = 1 the blue is 60 (0x3C), the green 20 (0x14) and the red 7. A swapped channel
    // order or a flipped row order would change this value.
    EXPECT_EQ(image.GetPixel(3, 1), 0xFF07143Cu);
    // ANDing all 100 alphas leaves 0xFF only if each pixel is fully opaque; one cleared bit
    // anywhere shows in the result.
    uint32_t alphas = 0xFF;
    for (int32_t i = 0; i < 100; ++i)
        alphas &= image.Data()[i] >> 24;
    EXPECT_EQ(alphas, 0xFFu);

    PngFixture png;
    png.width = 2;
    png.colourType = PNG_COLOR_TYPE_RGBA;
    png.pixelsPerUnitX = 11811;
    png.rows = { { 1, 2, 3, 128, 4, 5, 6, 255 } };
    // The name on disk ends in capitals, yet the load with ".png" succeeds below, so the case of
    // the path itself does not matter.
    const std::string pngPath = folder / "a.PNG";
    ASSERT_TRUE(png.Write(pngPath));
    const struct {
        const char* path;
        const char* extension;
        int32_t width; // 0: refused
    } cases[] = {
        { "a.PNG", ".PNG", 0 }, // callers lower-case the extension
        { "a.PNG", ".png", 2 },
        { "ten.bmp", ".BMP", 0 },
        { "ten.bmp", ".gif", 0 },
        { "ten.bmp", "", 0 },
        { "ten.bmp", ".psd", 0 }, // a BMP is no PSD
        { "missing.png", ".png", 0 },
    };
    for (const auto& c : cases) {
        // A 3 x 1 image with one marked pixel: a refused load must leave both the size and the
        // mark as they were, while a successful one replaces them.
        CImage32 target(3, 1);
        target.SetPixel(2, 0, 0x11223344u);
        dpi = 0;
        EXPECT_EQ(LoadImageFile(target, folder / c.path, c.extension, dpi), c.width != 0) << c.extension;
        // Checked for refused files too: the resolution is set to 600 whether or not a picture
        // comes out.
        EXPECT_EQ(dpi, 600) << c.extension;
        if (c.width == 0) {
            EXPECT_EQ(target.width, 3) << c.extension;
            EXPECT_EQ(target.GetPixel(2, 0), 0x11223344u) << c.extension;
        } else {
            EXPECT_EQ(target.width, c.width) << c.extension;
            EXPECT_EQ(target.GetPixel(0, 0), 0x80010203u) << c.extension; // PNG keeps its alpha
        }
    }

    for (const char* extension : { ".jpg", ".jpeg" }) {
        CImage32 jpeg;
        EXPECT_TRUE(LoadImageFile(jpeg, Seed("jpeg/subsampled420.jpg"), extension, dpi)) << extension;
        EXPECT_EQ(jpeg.width, 37) << extension;
    }
    CImage32 tga;
    EXPECT_TRUE(LoadImageFile(tga, Seed("tga/true24.tga"), ".tga", dpi));
    EXPECT_GT(tga.width, 0);
    CImage32 psd;
    EXPECT_TRUE(LoadImageFile(psd, Seed("psd/im_layers_rle.psd"), ".psd", dpi));
    EXPECT_EQ(psd.width, 40);
}

// The only format that gives a resolution; 1-bit and 8-bit pictures become
// opaque colour, and a sample layout the reader refuses is no picture.
TEST(LoadImageFile, TiffDepthsAndResolution)
{
    // In the ink cases zero is white, so 0x30 becomes 0xFF - 0x30 = 0xCF, and the bits of 0xA0
    // (101...) read black, white, black. The 16-bit samples are stored low byte first, so the
    // bytes 1, 2 give grey 2. Tag 258 is BitsPerSample.
    const struct {
        const char* what;
        TiffBuilder file;
        const char* extension;
        int32_t dpi;
        std::vector<uint32_t> row; // empty: refused
    } cases[] = {
        { "24 bits", test::Picture(2, 1, 8, 3, 2, { 1, 2, 3, 0xA0, 0xB0, 0xC0 }), ".tif", 600,
            { 0xFF010203u, 0xFFA0B0C0u } },
        { "8-bit ink", test::Picture(3, 1, 8, 1, 0, { 0, 0x30, 0xFF }), ".tiff", 300,
            { 0xFFFFFFFFu, 0xFFCFCFCFu, 0xFF000000u } },
        { "1 bit", test::Picture(3, 1, 1, 1, 0, { 0xA0 }), ".tif", 600, { 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u } },
        // libtiff's colour reader takes the high byte of each sample.
        { "16-bit grey", test::Picture(2, 1, 16, 1, 1, { 1, 2, 3, 4 }), ".tif", 600, { 0xFF020202u, 0xFF040404u } },
        { "no bits per sample", test::Picture(2, 1, 8, 1, 1, { 1, 2 }).Without(258), ".tif", 600, {} },
    };
    const ScratchFolder folder;
    for (const auto& c : cases) {
        TiffBuilder file = c.file;
        // Tag 282 is XResolution. It is added only for the case expecting another value; 600 is
        // what a file without it gets.
        if (c.dpi != 600)
            file.Data(282, test::kRational, 1, test::Rational(uint32_t(c.dpi), 1));
        const test::Bytes bytes = file.Build();
        // The file is called page.tif even in the ".tiff" case, as only the extension argument
        // counts.
        const std::string path = folder.Put("page.tif", std::string(bytes.begin(), bytes.end()));
        CImage32 image(5, 5);
        int32_t dpi = 0;
        ASSERT_EQ(LoadImageFile(image, path, c.extension, dpi), !c.row.empty()) << c.what;
        EXPECT_EQ(dpi, c.dpi) << c.what;
        // A refused case has no expected pixels, so it must stop here, before c.row[0] is read.
        if (c.row.empty())
            continue;
        ASSERT_EQ(image.width, int32_t(c.row.size())) << c.what;
        EXPECT_EQ(image.height, 1) << c.what;
        for (size_t x = 0; x < c.row.size(); ++x)
            EXPECT_EQ(image.GetPixel(int32_t(x), 0), c.row[x]) << c.what << " " << x;

        CImage32 fromMemory;
        ASSERT_TRUE(LoadImageData(fromMemory, bytes.data(), bytes.size(), c.extension, dpi)) << c.what;
        EXPECT_EQ(fromMemory.GetPixel(0, 0), c.row[0]) << c.what;

        // A placed picture's tiles, converted row by row, show the same.
        CImageTile32 tiles;
        // Starts at 0 in its own variable, so the tile loader has to report the resolution itself.
        int32_t tilesDpi = 0;
        ASSERT_TRUE(LoadImageTiles(tiles, path, c.extension, tilesDpi, nullptr)) << c.what;
        EXPECT_EQ(tilesDpi, c.dpi) << c.what;
        ASSERT_EQ(tiles.Width(), int32_t(c.row.size())) << c.what;
        EXPECT_EQ(tiles.Height(), 1) << c.what;
        for (size_t x = 0; x < c.row.size(); ++x)
            EXPECT_EQ(tiles.GetPixel(int32_t(x), 0), c.row[x]) << c.what << " tiles " << x;
    }
}

// A placed PSD's tiles hold the merged picture the image loader gives,
// whatever the mode and sample size, and a file the loader refuses gives
// no tiles.
TEST(LoadImageTiles, APsdGivesTheImageLoadersMergedPicture)
{
    for (const char* name : { "im_layers_rle.psd", "im_layers_raw.psd", "im_grey.psd", "im_bitmap.psd",
             "im_indexed.psd", "foreign_16bit_merged.psd", "merged_planes_stated_not_held.psd" }) {
        const std::string path = Seed(std::string("psd/") + name);
        CImage32 whole;
        int32_t dpi = 0;
        // The image loader's answer is the expectation, success or refusal; the tile loader must
        // agree with it for each file.
        const bool loaded = LoadImageFile(whole, path, ".psd", dpi);
        CImageTile32 tiles;
        ASSERT_EQ(LoadImageTiles(tiles, path, ".psd", dpi, nullptr), loaded) << name;
        if (!loaded) {
            EXPECT_EQ(tiles.CountTiles(), 0) << name;
            continue;
        }
        ASSERT_EQ(tiles.Width(), whole.width) << name;
        ASSERT_EQ(tiles.Height(), whole.height) << name;
        // Differences are counted and asserted once, so a wrong picture gives one failure with a
        // total, not one for each pixel.
        int32_t differing = 0;
        for (int32_t y = 0; y < whole.height; ++y)
            for (int32_t x = 0; x < whole.width; ++x)
                differing += tiles.GetPixel(x, y) != whole.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << name;
    }
}

// A TIFF or PSD whose rows end early is no picture to place: its tiles
// would hold blank rows as if the file had them.
TEST(LoadImageTiles, ATiffOrPsdWhoseRowsEndEarlyIsRefused)
{
    // The same object serves all three tile loads: it must be empty after each refusal and still
    // accept a good file at the end.
    CImageTile32 tiles;
    int32_t dpi = 0;
    EXPECT_FALSE(LoadImageTiles(tiles, Seed("tiff/foreign_damaged_strip.tif"), ".tif", dpi, nullptr));
    EXPECT_EQ(tiles.CountTiles(), 0);
    // The last bytes of the merged picture's PackBits rows cut off.
    std::string psd;
    {
        std::ifstream in(Seed("psd/im_layers_rle.psd"), std::ios::binary);
        psd.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Stops the test if the stored file could not be read; on an empty string the size minus 6
    // below would wrap around.
    ASSERT_GT(psd.size(), 40u);
    const ScratchFolder folder;
    const std::string cut = folder.Put("cut.psd", psd.substr(0, psd.size() - 6));
    CImage32 whole;
    EXPECT_TRUE(LoadImageFile(whole, cut, ".psd", dpi)) << "the image loader keeps what was read";
    EXPECT_FALSE(LoadImageTiles(tiles, cut, ".psd", dpi, nullptr));
    EXPECT_EQ(tiles.CountTiles(), 0);
    EXPECT_TRUE(LoadImageTiles(tiles, Seed("tiff/foreign_grey_packbits.tif"), ".tif", dpi, nullptr));
    // The expected grey is 255 - 55 = 200 (0xC8). Multiplying by 0x010101 repeats it in red, green
    // and blue, giving 0xFFC8C8C8.
    EXPECT_EQ(tiles.GetPixel(1, 1), 0xFF000000u | (255u - 55u) * 0x010101u);
}

// Embedded images: the same table over the bytes.
TEST(LoadImageData, TheSameTableOverBytesInMemory)
{
    const std::string bmp = TenByTenBmp();
    // Points into bmp's own storage, so that string must stay alive and unchanged while data is
    // used.
    const auto* data = reinterpret_cast<const uint8_t*>(bmp.data());
    CImage32 image;
    int32_t dpi = 0;
    ASSERT_TRUE(LoadImageData(image, data, bmp.size(), ".bmp", dpi));
    EXPECT_EQ(image.GetPixel(3, 1), 0xFF07143Cu);
    EXPECT_EQ(dpi, 600);
    EXPECT_FALSE(LoadImageData(image, data, bmp.size(), ".BMP", dpi));
    // BMP bytes under ".png" are refused: the reader is not chosen by looking at the content.
    EXPECT_FALSE(LoadImageData(image, data, bmp.size(), ".png", dpi));
    EXPECT_FALSE(LoadImageData(image, data, 0, ".png", dpi));
    // Each 30-byte row is padded to 32, so the ten rows take 320 bytes, more than half the file
    // can hold.
    EXPECT_FALSE(LoadImageData(image, data, bmp.size() / 2, ".bmp", dpi));

    PngFixture png;
    png.width = 2;
    png.colourType = PNG_COLOR_TYPE_RGBA;
    png.rows = { { 1, 2, 3, 128, 4, 5, 6, 255 } };
    const ScratchFolder folder;
    ASSERT_TRUE(png.Write(folder / "a.png"));
    std::string bytes;
    {
        std::FILE* f = std::fopen((folder / "a.png").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        // Appends only the n bytes each read returned, and ends when a read returns none.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    ASSERT_TRUE(LoadImageData(image, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ".png", dpi));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF040506u);
    // The closing IEND chunk takes 12 bytes, so cutting 20 also damages the chunk before it.
    EXPECT_FALSE(LoadImageData(image, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() - 20, ".png", dpi));
}

// 8000 x 8000 (run-length rows that end at once) whose image cannot be
// had: the megabytes counted in 64 bits.
TEST(LoadImageFile, ABmpTooLargeForMemorySaysHowMuchItNeeded)
{
    // Every row ended by its escape: a whole stream (an end mark before
    // the last row would be damage, not a picture to size).
    BmpFixture b;
    b.width = 4000;
    b.height = 4000;
    b.bits = 8;
    // Compression 1 is BMP's 8-bit run-length coding, where the pair 0, 0 ends a row and 0, 1 ends
    // the picture. The loop writes 3999 row ends and the final pair closes the last row, so 8000
    // bytes describe the whole picture.
    b.compression = 1;
    b.palette = { 0x102030 };
    b.colorsUsed = 1;
    for (int32_t row = 0; row + 1 < b.height; ++row)
        b.coded.insert(b.coded.end(), { 0, 0 });
    b.coded.insert(b.coded.end(), { 0, 1 });
    const ScratchFolder folder;
    const std::string path = folder.Put("big.bmp", b.Build());
    test::AnsweringBoxes boxes(kResultOk);
    // The backend is a pointer to a local object, so it has to be cleared again before boxes goes
    // out of scope.
    SetMessageBoxBackend(&boxes);
    {
        // One megabyte is far below what the picture needs. The inner block ends the limit before
        // the recorded message is compared.
        const AllocationLimit limit(1 << 20);
        CImage32 image;
        int32_t dpi = 0;
        EXPECT_FALSE(LoadImageFile(image, path, ".bmp", dpi));
    }
    SetMessageBoxBackend(nullptr);
    // 4000 x 4000 pixels of 4 bytes are 64,000,000 bytes, which is 61 when divided by 1,048,576
    // and rounded down. Comparing the whole list also proves that exactly one box was shown.
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "Not enough memory\n\n61 MB" });
}

} // namespace
} // namespace kiln
