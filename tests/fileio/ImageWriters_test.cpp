#include "fileio/ImageWriters.h"
#include "fileio/PsdWriter.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/TCompositeOption.h"
#include "fileio/BmpFile.h"
#include "fileio/CByteSource.h"
#include "fileio/CPngDecoder.h"
#include "fileio/PsdReader.h"
#include "fileio/ReadPng.h"
#include "fileio/TgaCodec.h"
#include "fileio/TiffReader.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ScratchFolder;

// 5 x 3: transparent, opaque, half-transparent pixels, no two alike.
void Picture(CImageTile32& image)
{
    image.Resize(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            image.SetPixel(x, y, 0xFF000000u | uint32_t(40 * x) << 16 | uint32_t(70 * y) << 8 | uint32_t(11 + x + y));
    image.SetPixel(0, 0, 0);
    image.SetPixel(4, 2, 0x80FF2000u);
}

std::vector<uint8_t> Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST(ImageWriters, FormatsWithAlphaGiveThePixelsBack)
{
    ScratchFolder dir;
    CImageTile32 image;
    Picture(image);

    ASSERT_TRUE(WritePngImage(dir / "page.png", image, 350, nullptr));
    CPngDecoder png;
    ASSERT_TRUE(png.Open(dir / "page.png"));
    EXPECT_EQ(png.pixelsPerUnitX, PixelsPerMetre(350));
    CImageTile32 back;
    ASSERT_TRUE(ReadPngImage32(png, &back, nullptr));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(back.GetPixel(x, y), image.GetPixel(x, y)) << "png " << x << "," << y;

    ASSERT_TRUE(WriteTgaImage(dir / "page.tga", image, nullptr));
    const std::vector<uint8_t> tga = Slurp(dir / "page.tga");
    // Hand-checked header: true colour, 5 x 3, 32 bits, 8 alpha bits, top-down.
    const std::vector<uint8_t> header = { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 32, 0x28 };
    ASSERT_GE(tga.size(), 18u + 60u);
    EXPECT_EQ(std::vector<uint8_t>(tga.begin(), tga.begin() + 18), header);
    CImage32 tgaBack;
    ASSERT_TRUE(LoadTgaFile(&tgaBack, dir / "page.tga"));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(tgaBack.GetPixel(x, y), image.GetPixel(x, y)) << "tga " << x << "," << y;
}

TEST(ImageWriters, FormatsWithoutAlphaGiveThePixelsOverWhite)
{
    ScratchFolder dir;
    CImageTile32 image;
    Picture(image);
    EXPECT_EQ(OverWhite(0), 0xFFFFFFFFu);
    EXPECT_EQ(OverWhite(0x80FF2000u), 0xFFFF8F7Fu);

    ASSERT_TRUE(WriteBmpImage(dir / "page.bmp", image, 300, nullptr));
    CImageTile32 bmp;
    int32_t dpi = 0;
    ASSERT_TRUE(ReadBmp24(&bmp, dir / "page.bmp", dpi, nullptr));
    EXPECT_EQ(dpi, 300);

    ASSERT_TRUE(WriteTiffImage(dir / "page.tif", image, 400, nullptr));
    CImageTile32 tiff;
    int32_t tiffDpi = 0, depth = 0;
    ASSERT_TRUE(ReadTiffImage(&tiff, nullptr, nullptr, tiffDpi, depth, dir / "page.tif", nullptr));
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(tiffDpi, 400);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(bmp.GetPixel(x, y), OverWhite(image.GetPixel(x, y))) << "bmp " << x << "," << y;
            EXPECT_EQ(tiff.GetPixel(x, y), OverWhite(image.GetPixel(x, y))) << "tiff " << x << "," << y;
        }
}

// libjpeg-turbo decodes what the writer made, close to the picture over
// white at quality 95, with the resolution in its JFIF header.
TEST(ImageWriters, JpegOpensInTheStandardLibrary)
{
    ScratchFolder dir;
    CImageTile32 image;
    image.Resize(24, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 24; ++x)
            image.SetPixel(x, y, x < 12 ? 0xFF3060A0u : 0x40000000u);
    ASSERT_TRUE(WriteJpegImage(dir / "page.jpg", image, 95, 600, nullptr));
    FILE* file = std::fopen((dir / "page.jpg").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.X_density, 600);
    EXPECT_EQ(info.density_unit, 1);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    ASSERT_EQ(info.output_width, 24u);
    ASSERT_EQ(info.output_height, 16u);
    std::vector<uint8_t> row(24 * 3);
    int worst = 0;
    int64_t total = 0;
    for (int32_t y = 0; y < 16; ++y) {
        JSAMPROW rows[1] = { row.data() };
        jpeg_read_scanlines(&info, rows, 1);
        for (int32_t x = 0; x < 24; ++x) {
            const uint32_t want = OverWhite(image.GetPixel(x, y));
            for (int c = 0; c < 3; ++c) {
                const int error = std::abs(int(row[3 * x + c]) - int((want >> (16 - 8 * c)) & 255));
                worst = std::max(worst, error);
                total += error;
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    // Colour is kept at half resolution: the edge rings a little.
    EXPECT_LE(worst, 24);
    EXPECT_LE(total / (24 * 16 * 3), 3);
}

TEST(ImageWriters, AFailedWriteKeepsTheOldFileAndLeavesNothing)
{
    ScratchFolder dir;
    CImageTile32 image;
    Picture(image);
    const std::string missing = dir / "gone/page.png";
    EXPECT_FALSE(WritePngImage(missing, image, 600, nullptr));
    EXPECT_FALSE(WriteBmpImage(missing, image, 600, nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    // An empty picture writes nothing over a file that is there.
    {
        std::ofstream(dir / "old.tga") << "old";
    }
    CImageTile32 empty;
    EXPECT_FALSE(WriteTgaImage(dir / "old.tga", empty, nullptr));
    EXPECT_EQ(Slurp(dir / "old.tga"), (std::vector<uint8_t> { 'o', 'l', 'd' }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(PsdWriter, PackBitsRoundTrip)
{
    const std::vector<std::vector<uint8_t>> rows = {
        { 7 },
        { 1, 2, 3, 4, 5 },
        std::vector<uint8_t>(300, 9),
        { 1, 1, 2, 2, 2, 3, 1, 1, 1, 1 },
    };
    for (const auto& row : rows) {
        std::vector<uint8_t> packed;
        EncodePackBits(row.data(), static_cast<int32_t>(row.size()), packed);
        for (size_t i = 0; i < packed.size(); ++i)
            EXPECT_NE(packed[i], 0x80) << "a -128 header at " << i;
        CByteSource source;
        source.OpenSpan(packed.data(), packed.size());
        std::vector<uint8_t> back(row.size());
        ASSERT_TRUE(DecodePackBits(source, back.data(), static_cast<int64_t>(row.size())));
        EXPECT_EQ(back, row);
        EXPECT_EQ(source.Remaining(), 0);
    }
}

struct TwoLayerPage {
    TwoLayerPage()
    {
        doc.Reset(30, 20);
        doc.SetDPI(350);
        CMangaLayer* base = doc.AddLayer32(nullptr);
        base->prop.name = "底稿";
        base->pixels32.Resize(30, 20);
        base->pixels32.SetPixel(3, 2, 0xFF102030u);
        base->pixels32.SetPixel(29, 19, 0x80405060u);
        CMangaLayer* ink = doc.AddLayer8(nullptr);
        ink->prop.name = "ink";
        ink->prop.alpha = 150;
        ink->prop.visible = false;
        ink->prop.color = 0xFF0000C0u;
        ink->pixels8.Resize(30, 20);
        ink->pixels8.SetPixel(7, 11, 200);
        doc.SetActiveLayer(0);
        composite.Resize(30, 20);
        TCompositeOption option;
        option.background = 0;
        doc.RenderCombinedTiles32(composite, option, 0, 20, nullptr);
    }
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CImageTile32 composite;
};

TEST(PsdWriter, LayersComeBackThroughTheReader)
{
    ScratchFolder dir;
    TwoLayerPage page;
    TPsdSaveOptions layered;
    layered.combineLayers = false;
    ASSERT_TRUE(WritePsdDocument(dir / "page.psd", page.doc, page.composite, layered, nullptr));
    const std::vector<uint8_t> bytes = Slurp(dir / "page.psd");
    // Hand-checked header: "8BPS", version 1, 4 channels, 20 x 30, 8 bits, RGB.
    const std::vector<uint8_t> header
        = { '8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 20, 0, 0, 0, 30, 0, 8, 0, 3 };
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 26), header);

    CMangaSystem system;
    CMangaEngine back(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(dir / "page.psd", back, false, false, nullptr));
    ASSERT_EQ(back.GetLayerCount(), 2);
    EXPECT_EQ(back.GetDPI(), 350);
    EXPECT_EQ(back.GetActiveLayerIndex(), 0);
    const CMangaLayer& base = *back.GetLayer(0);
    EXPECT_EQ(base.prop.name, "底稿");
    EXPECT_EQ(base.pixels32.GetPixel(3, 2), 0xFF102030u);
    EXPECT_EQ(base.pixels32.GetPixel(29, 19), 0x80405060u);
    EXPECT_EQ(base.pixels32.GetPixel(4, 2), 0u);
    const CMangaLayer& ink = *back.GetLayer(1);
    EXPECT_EQ(ink.prop.name, "ink");
    EXPECT_EQ(ink.prop.alpha, 150);
    EXPECT_FALSE(ink.prop.visible);
    EXPECT_EQ(ink.pixels32.GetPixel(7, 11), 0xC80000C0u);

    // Merged alone: one opaque layer of the page over white.
    TPsdSaveOptions raw;
    raw.compress = false;
    ASSERT_TRUE(WritePsdDocument(dir / "flat.psd", page.doc, page.composite, raw, nullptr));
    CMangaEngine flat(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(dir / "flat.psd", flat, false, false, nullptr));
    ASSERT_EQ(flat.GetLayerCount(), 1);
    EXPECT_EQ(flat.GetLayer(0)->pixels32.GetPixel(3, 2), 0xFF102030u);
    EXPECT_EQ(flat.GetLayer(0)->pixels32.GetPixel(7, 11), 0xFFFFFFFFu) << "the hidden layer is not in the page";
    EXPECT_EQ(flat.GetLayer(0)->pixels32.GetPixel(29, 19), OverWhite(0x80405060u));

    // Flattened to grey: one channel of the luminance over white, which
    // opens as ink.
    TPsdSaveOptions grey;
    grey.greyscale = true;
    ASSERT_TRUE(WritePsdDocument(dir / "grey.psd", page.doc, page.composite, grey, nullptr));
    EXPECT_TRUE(IsPsdGreyscale(dir / "grey.psd"));
    CMangaEngine greyPage(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(dir / "grey.psd", greyPage, false, false, nullptr));
    ASSERT_EQ(greyPage.GetLayer(0)->kind, TLayerKind::Bits8);
    EXPECT_EQ(greyPage.GetLayer(0)->pixels8.GetPixel(0, 0), 0);
    EXPECT_GT(greyPage.GetLayer(0)->pixels8.GetPixel(3, 2), 200);
}

// A page survives a PSD round trip with its layers' names, blend modes,
// opacities and pixels; the names also go out in Unicode, which other
// programs read first.
TEST(PsdWriter, NamesModesAndOpacitiesSurviveARoundTrip)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    doc.Reset(7, 4);
    struct Layer {
        const char* name;
        TLayerBlendMode mode;
        uint8_t alpha;
        uint32_t pixel; // at (5, 1)
    };
    const Layer layers[] = {
        { "底稿", TLayerBlendMode::Multiply, 153, 0xC0102030u },
        { "ink", TLayerBlendMode::Add, 77, 0xFF405060u },
        { "線画 3", TLayerBlendMode::Normal, 255, 0x20FFEEDDu },
    };
    for (const Layer& l : layers) {
        CMangaLayer* layer = doc.AddLayer32(nullptr);
        layer->prop.name = l.name;
        layer->prop.mode = l.mode;
        layer->prop.alpha = l.alpha;
        layer->pixels32.Resize(7, 4);
        layer->pixels32.SetPixel(5, 1, l.pixel);
    }
    CImageTile32 composite;
    composite.Resize(7, 4);
    ScratchFolder dir;
    TPsdSaveOptions layered;
    layered.combineLayers = false;
    ASSERT_TRUE(WritePsdDocument(dir / "modes.psd", doc, composite, layered, nullptr));

    CMangaEngine back(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(dir / "modes.psd", back, false, false, nullptr));
    ASSERT_EQ(back.GetLayerCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const CMangaLayer& layer = *back.GetLayer(i);
        EXPECT_EQ(layer.prop.name, layers[i].name) << i;
        EXPECT_EQ(layer.prop.mode, layers[i].mode) << i;
        EXPECT_EQ(layer.prop.alpha, layers[i].alpha) << i;
        EXPECT_EQ(layer.pixels32.GetPixel(5, 1), layers[i].pixel) << i;
        EXPECT_EQ(layer.pixels32.GetPixel(1, 5), 0u) << i;
    }
    // The first name in UTF-16, big-endian, after its unit count.
    const std::vector<uint8_t> bytes = Slurp(dir / "modes.psd");
    const std::vector<uint8_t> luni
        = { '8', 'B', 'I', 'M', 'l', 'u', 'n', 'i', 0, 0, 0, 8, 0, 0, 0, 2, 0x5E, 0x95, 0x7A, 0x3F };
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), luni.begin(), luni.end()), bytes.end());
    const std::vector<uint8_t> key = { '8', 'B', 'I', 'M', 'm', 'u', 'l', ' ', 153 };
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), key.begin(), key.end()), bytes.end());
}

} // namespace
} // namespace kiln
