// Pictures read for their small pictures: a copy reduced by whole blocks
// and the top-left corner at full size, without the whole picture held.
#include "fileio/ImageReduced.h"

#include "fileio/CByteSource.h"
#include "fileio/ImageFile.h"
#include "fileio/ImageWriters.h"
#include "fileio/JpegFile.h"
#include "fileio/TgaCodec.h"
#include "image/CImageTile.h"

#include "fileio/JpegFixture.h"
#include "fileio/PngFixture.h"
#include "support/BigPictureFiles.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace kiln {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

// Every channel differs along both axes, alpha included.
uint32_t Pixel(int32_t x, int32_t y)
{
    const uint32_t r = uint32_t(x * 11 % 256), g = uint32_t(y * 13 % 256), b = uint32_t((x * 7 + y * 3) % 256);
    const uint32_t a = 255u - uint32_t((x + 2 * y) % 120);
    return a << 24 | r << 16 | g << 8 | b;
}

std::string WriteRgbaPng(const ScratchFolder& folder, const std::string& name, int32_t w, int32_t h, bool interlaced)
{
    test::PngFixture png;
    png.width = w;
    png.height = h;
    png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    png.interlaced = interlaced;
    for (int32_t y = 0; y < h; ++y) {
        std::vector<png_byte> row;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = Pixel(x, y);
            row.insert(row.end(), { png_byte(p >> 16), png_byte(p >> 8), png_byte(p), png_byte(p >> 24) });
        }
        png.rows.push_back(row);
    }
    const std::string path = folder / name;
    EXPECT_TRUE(png.Write(path));
    return path;
}

// The mean of each channel over the block, rounded to nearest.
uint32_t BlockMean(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t factor)
{
    uint32_t sums[4] = {};
    uint32_t area = 0;
    for (int32_t y = y0; y < std::min(y0 + factor, h); ++y)
        for (int32_t x = x0; x < std::min(x0 + factor, w); ++x, ++area)
            for (int c = 0; c < 4; ++c)
                sums[c] += Pixel(x, y) >> (8 * c) & 0xFF;
    uint32_t mean = 0;
    for (int c = 3; c >= 0; --c)
        mean = mean << 8 | (sums[c] + area / 2) / area;
    return mean;
}

// 23 x 17 kept at 5 pixels reduces by 4: 6 x 5 blocks, the last column
// three pixels wide and the last row one pixel high. A plain and an
// interlaced file (whose passes come in seven orders) give the same.
TEST(ImageReduced, BlocksAreMeansAndTheCornerIsWhole)
{
    const ScratchFolder folder;
    for (const bool interlaced : { false, true }) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const std::string path = WriteRgbaPng(folder, interlaced ? "i.png" : "p.png", 23, 17, interlaced);
        TReducedPicture picture;
        ASSERT_TRUE(LoadImageReduced(picture, path, ".png", 5, 7, 30));
        EXPECT_EQ(picture.width, 23);
        EXPECT_EQ(picture.height, 17);
        ASSERT_EQ(picture.factor, 4);
        ASSERT_EQ(picture.reduced.width, 6);
        ASSERT_EQ(picture.reduced.height, 5);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x)
                EXPECT_EQ(picture.reduced.GetPixel(x, y), BlockMean(x * 4, y * 4, 23, 17, 4)) << x << "," << y;
        // 7 x 30 asked: the corner stops at the picture's 17 rows.
        ASSERT_EQ(picture.corner.width, 7);
        ASSERT_EQ(picture.corner.height, 17);
        for (int32_t y = 0; y < 17; ++y)
            for (int32_t x = 0; x < 7; ++x)
                EXPECT_EQ(picture.corner.GetPixel(x, y), Pixel(x, y)) << x << "," << y;
    }
    // A picture within the side kept is not reduced.
    TReducedPicture small;
    ASSERT_TRUE(LoadImageReduced(small, folder / "p.png", ".png", 23, 0, 0));
    EXPECT_EQ(small.factor, 1);
    EXPECT_EQ(small.reduced.GetPixel(22, 16), Pixel(22, 16));
}

// JPEG decodes at a quarter scale here (300 / 8 is below the 40 kept),
// close to the block means of the whole decode; its corner is read at full
// scale and equals the whole decode's.
TEST(ImageReduced, JpegScalesInTheLibraryAndReadsItsCornerWhole)
{
    const ScratchFolder folder;
    CImageTile32 source;
    source.Resize(300, 200);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            source.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / 299) << 16 | uint32_t(y * 255 / 199) << 8 | 0x60);
    const std::string path = folder / "a.jpg";
    ASSERT_TRUE(WriteJpegImage(path, source, 95, 72, nullptr));
    const std::vector<uint8_t> bytes = test::FileBytes(path);
    CImageTile32 whole;
    ASSERT_TRUE(LoadJpegTiles(whole, bytes.data(), bytes.size(), nullptr));

    TReducedPicture picture;
    ASSERT_TRUE(LoadImageReduced(picture, path, ".jpg", 40, 50, 20));
    EXPECT_EQ(picture.width, 300);
    EXPECT_EQ(picture.height, 200);
    ASSERT_EQ(picture.factor, 4);
    ASSERT_EQ(picture.reduced.width, 75);
    ASSERT_EQ(picture.reduced.height, 50);
    int32_t worst = 0;
    for (int32_t by = 0; by < 50; ++by)
        for (int32_t bx = 0; bx < 75; ++bx)
            for (int shift = 0; shift < 24; shift += 8) {
                int32_t sum = 0;
                for (int32_t y = by * 4; y < by * 4 + 4; ++y)
                    for (int32_t x = bx * 4; x < bx * 4 + 4; ++x)
                        sum += int32_t(whole.GetPixel(x, y) >> shift & 0xFF);
                worst = std::max(
                    worst, std::abs(int32_t(picture.reduced.GetPixel(bx, by) >> shift & 0xFF) - (sum + 8) / 16));
            }
    EXPECT_LE(worst, 3);
    ASSERT_EQ(picture.corner.width, 50);
    ASSERT_EQ(picture.corner.height, 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 50; ++x)
            ASSERT_EQ(picture.corner.GetPixel(x, y), whole.GetPixel(x, y)) << x << "," << y;
}

// The program writes TGA rows top-down; most other programs write them from
// the bottom up. The same picture with its rows stored bottom-up.
bool WriteBottomUpTga(const std::string& path, const CImageTile32& image)
{
    if (!WriteTgaImage(path, image, nullptr))
        return false;
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    constexpr size_t kHeader = 18;
    const size_t row = static_cast<size_t>(image.Width()) * 4;
    if (bytes.size() != kHeader + row * static_cast<size_t>(image.Height()))
        return false;
    std::vector<uint8_t> flipped(bytes.begin(), bytes.begin() + kHeader);
    flipped[17] &= ~0x20; // rows from the bottom up
    for (int32_t y = image.Height() - 1; y >= 0; --y) {
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(kHeader + row * static_cast<size_t>(y));
        flipped.insert(flipped.end(), first, first + static_cast<std::ptrdiff_t>(row));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(flipped.data()), static_cast<std::streamsize>(flipped.size()));
    return static_cast<bool>(out);
}

// TIFF and TGA (and PSD, whose big grey file the budget test reads) read
// only the corner's rows and one row of each block row, its middle, which
// stands for the block: each reduced pixel is the mean of that row's part,
// channels in place, and the corner is the whole decode's.
TEST(ImageReduced, RowReadersTakeTheMiddleRowOfEachBlock)
{
    const ScratchFolder folder;
    CImageTile32 source;
    source.Resize(23, 17);
    for (int32_t y = 0; y < 17; ++y)
        for (int32_t x = 0; x < 23; ++x)
            source.SetPixel(x, y, Pixel(x, y) | 0xFF000000u);
    const struct {
        const char* name;
        bool written;
    } cases[] = {
        { "a.tif", WriteTiffImage(folder / "a.tif", source, 72, nullptr) },
        { "a.tga", WriteTgaImage(folder / "a.tga", source, nullptr) },
        { "b.tga", WriteBottomUpTga(folder / "b.tga", source) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.written);
        const std::string extension = std::string(c.name).substr(1);
        CImage32 whole;
        int32_t dpi = 0;
        ASSERT_TRUE(LoadImageFile(whole, folder / c.name, extension, dpi));
        TReducedPicture picture;
        ASSERT_TRUE(LoadImageReduced(picture, folder / c.name, extension, 5, 7, 6));
        ASSERT_EQ(picture.factor, 4);
        ASSERT_EQ(picture.reduced.width, 6);
        ASSERT_EQ(picture.reduced.height, 5);
        for (int32_t by = 0; by < 5; ++by)
            for (int32_t bx = 0; bx < 6; ++bx) {
                // The last block row is one row high: its middle is row 16.
                const int32_t y = by * 4 + std::min(4, 17 - by * 4) / 2, x0 = bx * 4, x1 = std::min(x0 + 4, 23);
                uint32_t mean = 0;
                for (int shift = 24; shift >= 0; shift -= 8) {
                    uint32_t sum = 0;
                    for (int32_t x = x0; x < x1; ++x)
                        sum += whole.GetPixel(x, y) >> shift & 0xFF;
                    mean = mean << 8 | (sum + uint32_t(x1 - x0) / 2) / uint32_t(x1 - x0);
                }
                EXPECT_EQ(picture.reduced.GetPixel(bx, by), mean) << bx << "," << by;
            }
        ASSERT_EQ(picture.corner.width, 7);
        ASSERT_EQ(picture.corner.height, 6);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 7; ++x)
                EXPECT_EQ(picture.corner.GetPixel(x, y), whole.GetPixel(x, y)) << x << "," << y;
    }
}

// A TGA that another program shortens after the read opened it (a renderer
// or a sync tool writing it again, which cuts it first) fails the read,
// with the picture left as it was, and never ends the process. Rows
// top-down and bottom-up, raw, run-length and colour-mapped; cut in the
// rows, in the packets, in the map, in the header and to nothing. Each file
// reads whole when left alone.
TEST(ImageReduced, ATgaShortenedAfterItWasOpenedFailsTheRead)
{
    const ScratchFolder folder;
    CImageTile32 source;
    source.Resize(700, 300);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 700; ++x)
            source.SetPixel(x, y, Pixel(x, y));
    ASSERT_TRUE(WriteTgaImage(folder / "down.tga", source, nullptr));
    ASSERT_TRUE(WriteBottomUpTga(folder / "up.tga", source));
    const std::string runs = test::BigGreyTga(900);
    // 600 x 200 colour indices through a map of 256 24-bit entries.
    std::string mapped(18, '\0');
    mapped[1] = 1;
    mapped[2] = 1;
    mapped[5] = 0;
    mapped[6] = 1; // 256 entries
    mapped[7] = 24;
    mapped[12] = char(600 & 0xFF);
    mapped[13] = char(600 >> 8);
    mapped[14] = char(200);
    mapped[16] = 8;
    mapped[17] = 0x20;
    for (int i = 0; i < 256; ++i)
        mapped += { char(i), char(255 - i), char(i / 2) };
    for (int i = 0; i < 600 * 200; ++i)
        mapped += char(i * 7 % 251);
    const struct {
        const char* name;
        std::string bytes;
        int64_t cut;
    } cases[] = {
        { "rows top-down, cut in the rows", {}, 18 + 700 * 4 * 211 + 5 },
        { "rows bottom-up, cut in the rows", {}, 18 + 700 * 4 * 97 },
        { "rows top-down, cut in the header", {}, 11 },
        { "rows bottom-up, cut to nothing", {}, 0 },
        { "run-length, cut in the packets", runs, int64_t(runs.size()) * 2 / 3 },
        { "colour-mapped, cut in the map", mapped, 18 + 300 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "shrinking.tga";
        if (!c.bytes.empty())
            folder.Put("shrinking.tga", c.bytes);
        else
            fs::copy_file(folder / (std::string(c.name).find("top-down") != std::string::npos ? "down.tga" : "up.tga"),
                path, fs::copy_options::overwrite_existing);
        {
            TReducedPicture whole;
            ASSERT_TRUE(LoadImageReduced(whole, path, ".tga", 40, 16, 16));
        }
        CByteSource file;
        ASSERT_TRUE(file.OpenFile(path));
        // As a copy over the file begins: the file is cut first.
        fs::resize_file(path, uintmax_t(c.cut));
        TReducedPicture picture;
        picture.width = 9;
        EXPECT_FALSE(ReadTgaReducedFrom(picture, file, 40, 16, 16));
        EXPECT_EQ(picture.width, 9);
    }
}

// Damage is refused as the whole readers refuse it: a cut scan, a header
// stating a gigabyte over a 64 KB stream, a PNG cut in its data, a file no
// reader takes. The picture is left as it was.
TEST(ImageReduced, DamagedFilesAreRefused)
{
    const ScratchFolder folder;
    const std::vector<uint8_t> bomb = test::JpegClaiming(16384, 16384, 65536);
    const std::vector<uint8_t> whole = test::FileBytes(WriteRgbaPng(folder, "whole.png", 40, 30, false));
    const struct {
        std::string path;
        const char* extension;
    } cases[] = {
        { std::string(PW_TEST_DATA) + "/fileio/jpeg/cut_in_scan.jpg", ".jpg" },
        { folder.Put("bomb.jpg", std::string(bomb.begin(), bomb.end())), ".jpg" },
        { folder.Put("cut2.png", std::string(whole.begin(), whole.begin() + long(whole.size() / 2))), ".png" },
        { folder.Put("notes.txt", "abc"), ".txt" },
    };
    for (const auto& c : cases) {
        TReducedPicture picture;
        picture.width = 9;
        EXPECT_FALSE(LoadImageReduced(picture, c.path, c.extension, 40, 16, 16)) << c.path;
        EXPECT_EQ(picture.width, 9) << c.path;
    }
}

// A read asked to stop wants no more rows, takes none and finishes
// nothing; the stop is its own thread's: a read on another thread goes on.
// The PNG and JPEG decoders, which hand every row, end at the next one.
TEST(ImageReduced, AStoppedReadEndsAtItsNextRowWithNothing)
{
    const ScratchFolder folder;
    const std::string png = WriteRgbaPng(folder, "a.png", 90, 70, false);
    const std::string interlaced = WriteRgbaPng(folder, "i.png", 90, 70, true);
    std::atomic<bool> stop { false };
    const CReducedReadStopScope scope(stop);
    CPictureReducer reducer(90, 70, 10, 0, 0);
    ASSERT_TRUE(reducer.Wanted(4));
    EXPECT_EQ(reducer.NextWanted(5), 13);
    const std::vector<uint32_t> row(90, 0xFF102030u);
    reducer.SampledRow(4, row.data());

    stop = true;
    EXPECT_TRUE(CPictureReducer::Stopped());
    EXPECT_FALSE(reducer.Wanted(13));
    EXPECT_EQ(reducer.NextWanted(5), 70);
    TReducedPicture picture;
    EXPECT_FALSE(reducer.Finish(picture));
    for (const std::string& path : { png, interlaced }) {
        TReducedPicture read;
        read.width = 9;
        EXPECT_FALSE(LoadImageReduced(read, path, ".png", 10, 0, 0)) << path;
        EXPECT_EQ(read.width, 9) << path;
    }
    bool elsewhere = false;
    std::thread([&] {
        TReducedPicture read;
        elsewhere = LoadImageReduced(read, png, ".png", 10, 0, 0) && read.width == 90;
    }).join();
    EXPECT_TRUE(elsewhere);
}

} // namespace
} // namespace kiln
