#include "fileio/JpegFile.h"

#include "image/AllocationLimit.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "platform/MessageBox.h"
#include "util/CFileRead.h"

#include "fileio/JpegFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/ScratchFolder.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ScratchFolder;

std::string Fixture(const std::string& name)
{
    return std::string(PW_TEST_DATA) + "/fileio/" + name;
}

std::vector<uint8_t> Bytes(const std::string& path)
{
    CFileRead file;
    EXPECT_TRUE(file.Load(path)) << path;
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// A binary PPM as ImageMagick writes it: "P6", width, height, 255, one
// line feed, then red, green, blue of each pixel.
CImage32 ReadPpm(const std::string& path)
{
    const std::vector<uint8_t> bytes = Bytes(path);
    const std::string text(bytes.begin(), bytes.end());
    int width = 0, height = 0, maxValue = 0, header = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &header), 3) << path;
    CImage32 image(width, height);
    const uint8_t* p = bytes.data() + header + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3)
            image.SetPixel(x, y, 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    return image;
}

// Pictures ImageMagick wrote, against ImageMagick's own decode of each.
TEST(LoadJpeg, PixelsEqualImageMagicksDecodeFromFileAndMemory)
{
    for (const char* name : { "baseline", "progressive", "grey", "subsampled420", "progressive420" }) {
        const std::string jpeg = Fixture(std::string("jpeg/") + name + ".jpg");
        const CImage32 expected = ReadPpm(Fixture(std::string("jpeg_decoded/") + name + ".ppm"));
        CImage32 fromFile(3, 3);
        ASSERT_TRUE(LoadJpegFile(fromFile, jpeg)) << name;
        ASSERT_EQ(fromFile.width, expected.width) << name;
        ASSERT_EQ(fromFile.height, expected.height) << name;
        int differing = 0;
        for (int32_t y = 0; y < expected.height; ++y)
            for (int32_t x = 0; x < expected.width; ++x)
                differing += fromFile.GetPixel(x, y) != expected.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << name;

        const std::vector<uint8_t> bytes = Bytes(jpeg);
        CImage32 fromMemory;
        ASSERT_TRUE(LoadJpegFromMemory(fromMemory, bytes.data(), bytes.size())) << name;
        ASSERT_EQ(fromMemory.width, expected.width) << name;
        EXPECT_EQ(std::memcmp(fromMemory.Data(), fromFile.Data(), size_t(fromFile.width) * fromFile.height * 4), 0)
            << name;

        // The page road's tiles hold the same pixels.
        CImageTile32 tiles;
        ASSERT_TRUE(LoadJpegTiles(tiles, bytes.data(), bytes.size(), nullptr)) << name;
        ASSERT_EQ(tiles.Width(), expected.width) << name;
        ASSERT_EQ(tiles.Height(), expected.height) << name;
        differing = 0;
        for (int32_t y = 0; y < expected.height; ++y)
            for (int32_t x = 0; x < expected.width; ++x)
                differing += tiles.GetPixel(x, y) != expected.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << name;
    }
    // 35 x 21 at 4:2:0: half-filled chroma blocks on both edges.
    CImage32 odd;
    ASSERT_TRUE(LoadJpegFile(odd, Fixture("jpeg/progressive420.jpg")));
    EXPECT_EQ(odd.width, 35);
    EXPECT_EQ(odd.height, 21);
}

// Damage gives false, or the part of the picture the stream holds; never
// an exit of the process, which is what the library's own handler does.
TEST(LoadJpeg, DamagedAndRefusedStreams)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    const struct {
        const char* name;
        bool loads;
    } cases[] = {
        // Damaged: the library would fill the rows the stream lacks with grey.
        { "cut_in_scan.jpg", false }, { "cut_in_header.jpg", false }, { "cmyk.jpg", false }, // refused, not converted
        { "side_over_limit.jpg", false }, // 32761 wide
        { "claims_too_many_pixels.jpg", false }, // 30000 x 30000 in 1.6 KB
        { "many_scans.jpg", false }, // 1100 more scans
    };
    for (const auto& c : cases) {
        CImage32 image(3, 3);
        EXPECT_EQ(LoadJpegFile(image, Fixture(std::string("jpeg/") + c.name)), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(image.width, 37) << c.name;
            EXPECT_EQ(image.GetPixel(36, 22) >> 24, 255u) << c.name;
        } else if (std::string(c.name) != "cut_in_scan.jpg") {
            EXPECT_EQ(image.width, 3) << c.name; // refused before the image is sized
        }
    }
    CImage32 image(3, 3);
    const uint8_t none = 0;
    EXPECT_FALSE(LoadJpegFromMemory(image, &none, 0));
    EXPECT_FALSE(LoadJpegFromMemory(image, nullptr, 0));
    EXPECT_FALSE(LoadJpegFile(image, Fixture("jpeg/missing.jpg")));
    EXPECT_EQ(image.width, 3);
    EXPECT_TRUE(boxes.asked.empty());
    SetMessageBoxBackend(nullptr);
}

std::vector<uint8_t> Claiming(uint16_t width, uint16_t height, size_t padding)
{
    return test::JpegClaiming(width, height, padding);
}

// A header of 16384 x 16384 over the scan of a 37 x 23 picture: the
// library would fill a gigabyte of grey; the stream that ends early is
// damage, found at its first rows. A picture above the budget is refused
// before it is sized, with the budget's message.
TEST(LoadJpeg, ScansThatEndEarlyAndPicturesAboveTheBudgetAreRefused)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    const std::vector<uint8_t> bomb = Claiming(16384, 16384, 65536);
    CImage32 image;
    EXPECT_FALSE(LoadJpegData(image, bomb.data(), bomb.size()));
    CImageTile32 tiles;
    EXPECT_FALSE(LoadJpegTiles(tiles, bomb.data(), bomb.size(), nullptr));
    EXPECT_FALSE(tiles.HasAnyTile());
    EXPECT_TRUE(boxes.asked.empty());

    const std::vector<uint8_t> big = Claiming(30000, 30000, 30000 * 30000 / 4096);
    {
        const CImportBudgetScope budget(int64_t { 1 } << 30, false);
        EXPECT_FALSE(LoadJpegTiles(tiles, big.data(), big.size(), nullptr));
        CImage32 small(3, 3);
        EXPECT_FALSE(LoadJpegFromMemory(small, big.data(), big.size()));
        EXPECT_EQ(small.width, 3);
    }
    SetMessageBoxBackend(nullptr);
    // The memory reader says nothing.
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "图像为 30000 x 30000：需要 3.4 GB 内存，超出导入上限 1 GB。" });
}

// An 8000 x 8000 picture (its stream padded with a comment, so it may claim
// that many pixels) whose image cannot be had.
TEST(LoadJpeg, TheFileReaderSaysHowMuchMemoryItLacked)
{
    std::vector<uint8_t> bytes = Bytes(Fixture("jpeg/baseline.jpg"));
    for (size_t i = 2; i + 9 < bytes.size(); i += 2u + (size_t(bytes[i + 2]) << 8 | bytes[i + 3])) {
        if (bytes[i + 1] == 0xC0) {
            bytes[i + 5] = 8000 >> 8;
            bytes[i + 6] = 8000 & 0xFF;
            bytes[i + 7] = 8000 >> 8;
            bytes[i + 8] = 8000 & 0xFF;
            break;
        }
    }
    std::vector<uint8_t> comment { 0xFF, 0xFE, 0xFF, 0xFF };
    comment.resize(65537, 0x20);
    bytes.insert(bytes.begin() + 2, comment.begin(), comment.end());
    const ScratchFolder folder;
    const std::string path = folder.Put("big.jpg", std::string(bytes.begin(), bytes.end()));

    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    {
        const AllocationLimit limit(1 << 20);
        CImage32 image;
        EXPECT_FALSE(LoadJpegFile(image, path));
        EXPECT_FALSE(LoadJpegFromMemory(image, bytes.data(), bytes.size()));
    }
    SetMessageBoxBackend(nullptr);
    ASSERT_EQ(boxes.asked.size(), 1u); // the memory reader says nothing
    EXPECT_EQ(boxes.asked[0], "Not enough memory\n\n244 MB");
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
}

} // namespace
} // namespace kiln
