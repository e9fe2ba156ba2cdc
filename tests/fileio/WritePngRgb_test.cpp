/*
 * Checks that an RGB PNG written from a 32-bit image keeps the colours and drops alpha, and that a
 * failed write leaves existing files alone. The first test decodes the written file with libpng
 * directly, so header, significant bits and pixel bytes are judged apart from the writer. The
 * second tries two paths that cannot be written and then looks at what is on disk.
 */
#include "fileio/WritePngRgb.h"

#include "image/CImage32.h"

#include "support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace kiln {
namespace {

// The file read back through libpng's own reader, as RGB rows.
struct TReadBack {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_color_8 significant {};
    std::vector<uint8_t> rgb;
};

bool ReadBack(const std::string& path, TReadBack& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a decoding error by jumping back here, so this one branch frees both structs
    // and closes the file for the libpng calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.depth = png_get_bit_depth(png, info);
    out.colourType = png_get_color_type(png, info);
    // sBIT is an optional chunk. Without it significant stays zero, so the 8 the test expects also
    // shows that the chunk was written.
    png_color_8p bits = nullptr;
    if (png_get_sBIT(png, info, &bits) && bits)
        out.significant = *bits;
    out.rgb.resize(size_t(out.width) * out.height * 3);
    for (png_uint_32 y = 0; y < out.height; ++y)
        png_read_row(png, out.rgb.data() + size_t(y) * out.width * 3, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

TEST(WritePngRgb, WritesTheRgbOfEachPixelAndDropsAlpha)
{
    test::ScratchFolder scratch;
    CImage32 image(3, 2);
    // Pixels are 0xAARRGGBB. 0x00405060 must come back as 40 50 60, which premultiplying by its
    // alpha of 0 would lose.
    const uint32_t pixels[] = { 0xff102030, 0x00405060, 0x80ffffff, 0xff000000, 0x12abcdef, 0xfffe0001 };
    std::copy(std::begin(pixels), std::end(pixels), image.Data());
    const std::string path = scratch / "t.png";
    ASSERT_TRUE(WritePngRgb(path, image, nullptr));
    TReadBack png;
    ASSERT_TRUE(ReadBack(path, png));
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.significant.red, 8);
    EXPECT_EQ(png.significant.blue, 8);
    const std::vector<uint8_t> expected = { 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00,
        0xab, 0xcd, 0xef, 0xfe, 0x00, 0x01 };
    EXPECT_EQ(png.rgb, expected);
    EXPECT_EQ(scratch.CountEntries(), 1u);
}

TEST(WritePngRgb, AFailedWriteKeepsTheOldFile)
{
    test::ScratchFolder scratch;
    const std::string old = scratch.Put("t.png", "old");
    EXPECT_FALSE(WritePngRgb(scratch / "missing/t.png", CImage32(2, 2), nullptr));
    // A folder in the file's place is never replaced.
    std::filesystem::create_directories(scratch / "dir.png");
    EXPECT_FALSE(WritePngRgb(scratch / "dir.png", CImage32(2, 2), nullptr));
    EXPECT_EQ(test::ScratchFolder::Slurp(old), "old");
    // Just t.png and dir.png: a temporary left here by a failed write would raise the count.
    EXPECT_EQ(scratch.CountEntries(), 2u);
}

} // namespace
} // namespace kiln
