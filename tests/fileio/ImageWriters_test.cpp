/*
 * Writes small drawn pictures and documents out as PNG, TGA, BMP, TIFF, JPEG and PSD in a scratch
 * folder, then compares what comes back with what went in. Formats that keep alpha must return the
 * same pixels; the others must return the pixels mixed over white. The readers of this program do
 * most of the reading back, while libjpeg and hand-written header bytes give a view that does not
 * rest on them. The over-white mix is worked out a second time as a plain division, and the row
 * functions and three writers are held to it with the AVX2 code switched off and then on.
 */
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
#include "image/RowOpsIsa.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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
    // Red tells the column (0 to 160), green the row (0 to 140) and blue runs from 11 to 17, so no
    // channel spills into its neighbour and a flipped or transposed picture cannot pass.
    image.Resize(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            image.SetPixel(x, y, 0xFF000000u | uint32_t(40 * x) << 16 | uint32_t(70 * y) << 8 | uint32_t(11 + x + y));
    // These two overwrite pixels the loop has just set, so they must come after it. The
    // transparent pixel has zero colour as well as zero alpha.
    image.SetPixel(0, 0, 0);
    image.SetPixel(4, 2, 0x80FF2000u);
}

// Binary mode keeps the bytes as stored, and stream buffer iterators do not skip white space. A
// file that cannot be opened gives an empty vector, so a comparison with expected bytes fails
// instead of throwing.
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
    // PNG states its resolution per metre, not per inch, so the 350 handed to the writer is
    // expected in converted form.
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
    // The 60 is 5 x 3 pixels of 4 bytes. The size is asserted before the header is cut out, since
    // taking 18 bytes from a shorter vector would run past its end. More bytes than 78 are
    // accepted.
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
    // The mix is (c * a + 255 * (255 - a) + 127) / 255 for each channel. At alpha 0 that is 255
    // whatever the colour. At alpha 0x80 (128), red 255 stays 255, green 32 gives 36608 / 255 =
    // 143 (0x8F) and blue 0 gives 32512 / 255 = 127 (0x7F).
    EXPECT_EQ(OverWhite(0), 0xFFFFFFFFu);
    EXPECT_EQ(OverWhite(0x80FF2000u), 0xFFFF8F7Fu);

    ASSERT_TRUE(WriteBmpImage(dir / "page.bmp", image, 300, nullptr));
    CImageTile32 bmp;
    int32_t dpi = 0;
    ASSERT_TRUE(ReadBmp24(&bmp, dir / "page.bmp", dpi, nullptr));
    // BMP stores whole pixels per metre. 300 dpi is 11811.02 of them, and 11811 turned back is
    // 299.9994 dpi, so an exact 300 here depends on rounding to nearest, not cutting off.
    EXPECT_EQ(dpi, 300);

    ASSERT_TRUE(WriteTiffImage(dir / "page.tif", image, 400, nullptr));
    CImageTile32 tiff;
    int32_t tiffDpi = 0, depth = 0;
    ASSERT_TRUE(ReadTiffImage(&tiff, nullptr, nullptr, tiffDpi, depth, dir / "page.tif", nullptr));
    // 24 bits are three 8-bit channels: the alpha is gone from the file, which is why the pixels
    // below are compared with the mix and not with the source.
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(tiffDpi, 400);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            // Both formats are lossless here, so the match is exact, with no tolerance as for
            // JPEG.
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
    // The left half is a solid colour; the right is black at alpha 64, which over white becomes
    // grey 191. The edge at column 12 falls inside the 8-pixel block of columns 8 to 15, so the
    // compression error shows there.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 24; ++x)
            image.SetPixel(x, y, x < 12 ? 0xFF3060A0u : 0x40000000u);
    ASSERT_TRUE(WriteJpegImage(dir / "page.jpg", image, 95, 600, nullptr));
    FILE* file = std::fopen((dir / "page.jpg").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct info {};
    jpeg_error_mgr error {};
    // The error handler is set before the decompressor is created, because creating it can already
    // report an error through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    // Reading the header is enough to fill in the density fields. In JFIF, unit 1 means dots per
    // inch.
    EXPECT_EQ(info.X_density, 600);
    EXPECT_EQ(info.density_unit, 1);
    // The output colour space has to be chosen between these two calls: reading the header sets a
    // default, and starting the decoder fixes the choice.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    ASSERT_EQ(info.output_width, 24u);
    ASSERT_EQ(info.output_height, 16u);
    std::vector<uint8_t> row(24 * 3);
    int worst = 0;
    int64_t total = 0;
    // One row is read per call into the same buffer. The loop must take all 16 rows, as the
    // library reports an error if decoding is finished with rows still unread.
    for (int32_t y = 0; y < 16; ++y) {
        JSAMPROW rows[1] = { row.data() };
        jpeg_read_scanlines(&info, rows, 1);
        for (int32_t x = 0; x < 24; ++x) {
            const uint32_t want = OverWhite(image.GetPixel(x, y));
            for (int c = 0; c < 3; ++c) {
                // The shift is 16, 8 and 0 for c = 0, 1, 2, which follows the red, green, blue
                // order of the row. Both sides become signed before subtracting, so a decoded
                // value below the wanted one does not wrap.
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
    // The division is of integers, so the mean error over the 1152 channel values passes as long
    // as it is below 4, that is, a total of up to 4607.
    EXPECT_LE(total / (24 * 16 * 3), 3);
}

TEST(ImageWriters, AFailedWriteKeepsTheOldFileAndLeavesNothing)
{
    ScratchFolder dir;
    CImageTile32 image;
    Picture(image);
    // The folder "gone" does not exist, so the writers have nowhere to put the file. They must
    // report failure and must not create the folder themselves.
    const std::string missing = dir / "gone/page.png";
    EXPECT_FALSE(WritePngImage(missing, image, 600, nullptr));
    EXPECT_FALSE(WriteBmpImage(missing, image, 600, nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    // An empty picture writes nothing over a file that is there.
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the writer is called.
        std::ofstream(dir / "old.tga") << "old";
    }
    CImageTile32 empty;
    EXPECT_FALSE(WriteTgaImage(dir / "old.tga", empty, nullptr));
    EXPECT_EQ(Slurp(dir / "old.tga"), (std::vector<uint8_t> { 'o', 'l', 'd' }));
    // The single entry is old.tga: a temporary file left by one of the failed writes would raise
    // the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(PsdWriter, PackBitsRoundTrip)
{
    // In turn: a single byte, bytes with no repeat, a run of 300, and runs of two, three and four
    // mixed with a lone byte. A PackBits packet covers at most 128 bytes, so the run of 300 needs
    // at least three, such as 128, 128 and 44.
    const std::vector<std::vector<uint8_t>> rows = {
        { 7 },
        { 1, 2, 3, 4, 5 },
        std::vector<uint8_t>(300, 9),
        { 1, 1, 2, 2, 2, 3, 1, 1, 1, 1 },
    };
    for (const auto& row : rows) {
        std::vector<uint8_t> packed;
        EncodePackBits(row.data(), static_cast<int32_t>(row.size()), packed);
        // PackBits readers skip a header of -128 as carrying no data. Testing every packed byte,
        // not just the headers, works because the rows hold no value above 9; a row containing
        // 0x80 would trip it.
        for (size_t i = 0; i < packed.size(); ++i)
            EXPECT_NE(packed[i], 0x80) << "a -128 header at " << i;
        CByteSource source;
        source.OpenSpan(packed.data(), packed.size());
        std::vector<uint8_t> back(row.size());
        ASSERT_TRUE(DecodePackBits(source, back.data(), static_cast<int64_t>(row.size())));
        EXPECT_EQ(back, row);
        // The decoder stops once the row is full, so nothing remaining shows that the packets hold
        // exactly one row and no spare bytes.
        EXPECT_EQ(source.Remaining(), 0);
    }
}

// A 30 x 20 document with a visible colour layer below a hidden 8-bit ink layer, plus its rendered
// page. The ink layer's name, opacity, visibility and colour are set so that losing one of them
// shows after reading. The members' order matters: the document keeps company with the system
// whose address it is given, so the system is built first and destroyed last.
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
        // The page is rendered after both layers are filled, over a background of 0, so undrawn
        // places stay transparent and the writer has to put white behind them. Rows 0 to 20 are
        // the whole height.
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
    // Switching this off keeps the layers apart; the two saves further down leave it at its
    // default and give a single layer.
    layered.combineLayers = false;
    ASSERT_TRUE(WritePsdDocument(dir / "page.psd", page.doc, page.composite, layered, nullptr));
    const std::vector<uint8_t> bytes = Slurp(dir / "page.psd");
    // Hand-checked header: "8BPS", version 1, 4 channels, 20 x 30, 8 bits, RGB.
    const std::vector<uint8_t> header
        = { '8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 20, 0, 0, 0, 30, 0, 8, 0, 3 };
    // The header is 26 bytes; this makes sure they are there before they are sliced off.
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 26), header);

    CMangaSystem system;
    CMangaEngine back(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(dir / "page.psd", back, false, false, nullptr));
    ASSERT_EQ(back.GetLayerCount(), 2);
    EXPECT_EQ(back.GetDPI(), 350);
    // The active layer is the bottom one, although the ink layer was added last, so its index has
    // to come from the file to match.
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
    // The 8-bit layer returns as a colour layer: coverage 200 (0xC8) becomes the alpha and the
    // layer colour 0x0000C0 fills the rest. The layer's opacity of 150 stays a separate property;
    // multiplied in, it would have lowered the alpha to about 118.
    EXPECT_EQ(ink.pixels32.GetPixel(7, 11), 0xC80000C0u);

    // Merged alone: one opaque layer of the page over white.
    TPsdSaveOptions raw;
    // This save also takes the uncompressed path, so the reader is tried on raw rows as well as
    // packed ones.
    raw.compress = false;
    ASSERT_TRUE(WritePsdDocument(dir / "flat.psd", page.doc, page.composite, raw, nullptr));
    CMangaEngine flat(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(dir / "flat.psd", flat, false, false, nullptr));
    ASSERT_EQ(flat.GetLayerCount(), 1);
    EXPECT_EQ(flat.GetLayer(0)->pixels32.GetPixel(3, 2), 0xFF102030u);
    EXPECT_EQ(flat.GetLayer(0)->pixels32.GetPixel(7, 11), 0xFFFFFFFFu) << "the hidden layer is not in the page";
    // The half-covered pixel 0x80405060 must arrive as 0xFF9FA7AF: for red, (64 * 128 + 255 * 127
    // + 127) / 255 = 159.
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
    // Ink is the reverse of brightness, so white paper reads 0. This pixel has channels 16, 32 and
    // 48; any weighting of them lies between 16 and 48, which leaves ink of 207 or more and puts
    // 200 below it whatever the weights.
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
    // One row serves both to build a layer and to judge it after reading, so the two cannot drift
    // apart.
    struct Layer {
        const char* name;
        TLayerBlendMode mode;
        uint8_t alpha;
        uint32_t pixel; // at (5, 1)
    };
    // No two layers share a mode, opacity or pixel, so swapped layers are noticed. The last pixel
    // has an alpha of only 0x20 and must still return its exact colour, which premultiplied
    // storage would lose.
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
    // The merged page is left blank on purpose of size alone: the checks below look at the layers
    // and their records, not at the merged picture.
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
        // This is (5, 1) with its axes swapped. Row 5 lies below the layer's four rows, and a read
        // there is expected to give 0.
        EXPECT_EQ(layer.pixels32.GetPixel(1, 5), 0u) << i;
    }
    // The first name in UTF-16, big-endian, after its unit count.
    const std::vector<uint8_t> bytes = Slurp(dir / "modes.psd");
    // The length of 8 covers the four-byte count of 2 and two units of two bytes each. The search
    // does not depend on where in the file the block lands.
    const std::vector<uint8_t> luni
        = { '8', 'B', 'I', 'M', 'l', 'u', 'n', 'i', 0, 0, 0, 8, 0, 0, 0, 2, 0x5E, 0x95, 0x7A, 0x3F };
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), luni.begin(), luni.end()), bytes.end());
    // The opacity byte directly follows the blend key. As 153 belongs to the first layer alone, a
    // match also ties the multiply mode to the right layer.
    const std::vector<uint8_t> key = { '8', 'B', 'I', 'M', 'm', 'u', 'l', ' ', 153 };
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), key.begin(), key.end()), bytes.end());
}

// The over-white mix as a division, the arithmetic the writers stand for.
uint32_t DividedOverWhite(uint32_t p)
{
    // Adding 127 before dividing by 255 rounds to nearest. Alpha 255 gives the channel back
    // unchanged and alpha 0 gives 255. The largest sum is 255 * 255 + 127 = 65152, far inside 32
    // bits, and the result is made opaque.
    const uint32_t a = p >> 24;
    const auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return 0xFF000000u | mix((p >> 16) & 255) << 16 | mix((p >> 8) & 255) << 8 | mix(p & 255);
}

// Every alpha with every channel value in each of the three places, and a
// few odd pixels past the last whole block.
std::vector<uint32_t> EveryAlphaAndChannel()
{
    // For a given alpha, red takes c, green 255 - c and blue c * 7 + 3 modulo 256. Since 7 is odd,
    // blue also passes through all 256 values, so 65536 pixels cover each channel fully.
    std::vector<uint32_t> pixels;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c)
            pixels.push_back(a << 24 | c << 16 | (255 - c) << 8 | ((c * 7 + 3) & 255));
    // 65536 divides evenly into blocks of 8 or 16, so these five are what is left over for the
    // code that ends a row.
    for (const uint32_t p : { 0x01FF0000u, 0xFE00FF01u, 0x7F123456u, 0x00ABCDEFu, 0x80FF2000u })
        pixels.push_back(p);
    return pixels;
}

// Runs each of its tests with the parameter saying whether the AVX2 row code may be used. The
// setting outlives a single test, so TearDown allows AVX2 again and tests that follow are not left
// on the baseline code.
class OverWhiteBuilds : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { AllowRowOpsAvx2(GetParam()); }
    void TearDown() override { AllowRowOpsAvx2(true); }
};

TEST_P(OverWhiteBuilds, RowsGiveTheDividedMixForEveryAlphaAndChannel)
{
    const std::vector<uint32_t> pixels = EveryAlphaAndChannel();
    const int32_t n = static_cast<int32_t>(pixels.size());
    std::vector<uint32_t> mixed(pixels.size());
    OverWhiteRow(pixels.data(), mixed.data(), n);
    std::vector<uint8_t> rgb(pixels.size() * 3), bgr(pixels.size() * 3);
    OverWhiteRgbRow(pixels.data(), rgb.data(), n, false);
    OverWhiteRgbRow(pixels.data(), bgr.data(), n, true);
    // Reporting stops after five pixels, since a mistake in the mix could otherwise print tens of
    // thousands of failures.
    int32_t wrong = 0;
    for (size_t i = 0; i < pixels.size() && wrong < 5; ++i) {
        const uint32_t want = DividedOverWhite(pixels[i]);
        const uint8_t r = static_cast<uint8_t>(want >> 16), g = static_cast<uint8_t>(want >> 8),
                      b = static_cast<uint8_t>(want);
        // Four results are held to the division at once: the single-pixel function, the 32-bit
        // row, and the byte rows in both channel orders. The message below prints only the 32-bit
        // row's value, so if that equals the wanted one, the mismatch is in one of the other
        // three.
        const bool ok = OverWhite(pixels[i]) == want && mixed[i] == want && rgb[3 * i] == r && rgb[3 * i + 1] == g
            && rgb[3 * i + 2] == b && bgr[3 * i] == b && bgr[3 * i + 1] == g && bgr[3 * i + 2] == r;
        if (!ok) {
            ADD_FAILURE() << std::hex << "pixel " << pixels[i] << " wants " << want << ", row gives " << mixed[i];
            ++wrong;
        }
    }
}

// A page of the table: its size, and the pixel at (x, y); zero-valued
// pixels leave their tiles absent where a whole tile holds nothing.
struct TWriterPage {
    const char* name;
    int32_t width, height;
    // A plain function pointer, which the table's lambdas convert to because they capture nothing.
    uint32_t (*pixel)(int32_t x, int32_t y);
};

const TWriterPage kWriterPages[] = {
    { "one pixel, half covered", 1, 1, [](int32_t, int32_t) { return 0x80FF2000u; } },
    { "a block and a tail, alpha 0, 1, 255 and between", 37, 5,
        [](int32_t x, int32_t y) {
            // Alpha moves on by one entry per column and two per row. With x up to 36 and y up to
            // 4, red reaches 252, green stays from 164 to 200 and blue reaches 48, so the channels
            // do not overlap.
            const uint32_t alphas[] = { 0, 1, 255, 254, 128, 77 };
            return alphas[(x + 2 * y) % 6] << 24 | uint32_t(x * 7) << 16 | uint32_t(200 - y * 9) << 8
                | uint32_t(x + 3 * y);
        } },
    { "across tiles, the right-hand tiles absent", 301, 133,
        [](int32_t x, int32_t y) {
            // The last 45 of 301 columns are zero. To the left of them the blue of 0x5A keeps
            // every pixel non-zero even where the alpha comes out as 0.
            return x >= 256 ? 0u
                            : uint32_t((x * 13 + y) & 255) << 24 | uint32_t(x & 255) << 16 | uint32_t(y) << 8 | 0x5Au;
        } },
    { "opaque ink on transparent paper", 130, 19,
        [](int32_t x, int32_t y) { return (x + y) % 5 == 0 ? 0xFF102030u : 0x00FFFFFFu; } },
};

void DrawWriterPage(const TWriterPage& page, CImageTile32& image)
{
    image.Resize(page.width, page.height);
    // Zero pixels are skipped, not written, so that storage is not touched for them. A pixel of
    // zero alpha with colour, such as 0x00FFFFFF, is still set.
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x)
            if (const uint32_t p = page.pixel(x, y))
                image.SetPixel(x, y, p);
}

// What the JPEG writer made before it handed the library its own pixel
// bytes: packed RGB rows one at a time, same settings.
std::vector<uint8_t> JpegOfRgbRows(const TWriterPage& page, int32_t quality, int32_t dpi)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer and a size of 0, the library allocates the buffer itself and enlarges it
    // as needed; the caller has to free it.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(page.width);
    info.image_height = static_cast<JDIMENSION>(page.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. Quality and density
    // come after, because setting the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.density_unit = 1;
    info.X_density = static_cast<UINT16>(dpi);
    info.Y_density = static_cast<UINT16>(dpi);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(page.width) * 3);
    for (int32_t y = 0; y < page.height; ++y) {
        for (int32_t x = 0; x < page.width; ++x) {
            const uint32_t w = DividedOverWhite(page.pixel(x, y));
            row[3 * x] = static_cast<uint8_t>(w >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(w >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(w);
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and size are final only once compression has finished. Destroying the compressor
    // does not release this buffer, hence the copy and the separate free.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// The pixel bytes the TIFF and BMP writers put after their headers: rows
// of red, green, blue top-down, or of blue, green, red bottom-up with each
// row padded to four bytes.
std::vector<uint8_t> PackedOverWhite(const TWriterPage& page, bool bmp)
{
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < page.height; ++i) {
        // For BMP, i = 0 is the picture's bottom row; for TIFF it is the top one.
        const int32_t y = bmp ? page.height - 1 - i : i;
        for (int32_t x = 0; x < page.width; ++x) {
            const uint32_t w = DividedOverWhite(page.pixel(x, y));
            const uint8_t r = static_cast<uint8_t>(w >> 16), g = static_cast<uint8_t>(w >> 8),
                          b = static_cast<uint8_t>(w);
            bytes.insert(bytes.end(), { bmp ? b : r, g, bmp ? r : b });
        }
        // The total size can stand in for the row's length because each earlier row already ended
        // on a multiple of four. At width 37, a row is 111 bytes and gains one zero; at width 130,
        // 390 bytes gain two.
        while (bmp && bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    return bytes;
}

TEST_P(OverWhiteBuilds, WritersGiveTheSameBytesOverATableOfPages)
{
    ScratchFolder dir;
    for (const TWriterPage& page : kWriterPages) {
        SCOPED_TRACE(page.name);
        CImageTile32 image;
        DrawWriterPage(page, image);

        ASSERT_TRUE(WriteJpegImage(dir / "page.jpg", image, 87, 350, nullptr));
        // Quality and resolution must be the same in both calls, because the whole files are
        // compared byte for byte, headers included.
        EXPECT_EQ(Slurp(dir / "page.jpg"), JpegOfRgbRows(page, 87, 350));

        // The headers are checked elsewhere; the pixels end each file.
        ASSERT_TRUE(WriteTiffImage(dir / "page.tif", image, 400, nullptr));
        const std::vector<uint8_t> tiff = Slurp(dir / "page.tif");
        const std::vector<uint8_t> tiffPixels = PackedOverWhite(page, false);
        // The terms before the pixels add up to 192 bytes, among them the 8-byte header and 13
        // directory entries of 12 bytes. The exact size is asserted first because the next line
        // counts back from the end of the file.
        ASSERT_EQ(tiff.size(), 8 + 2 + 13 * 12 + 4 + 6 + 16 + tiffPixels.size());
        EXPECT_TRUE(std::equal(tiffPixels.begin(), tiffPixels.end(), tiff.end() - tiffPixels.size()));

        ASSERT_TRUE(WriteBmpImage(dir / "page.bmp", image, 300, nullptr));
        const std::vector<uint8_t> bmp = Slurp(dir / "page.bmp");
        const std::vector<uint8_t> bmpPixels = PackedOverWhite(page, true);
        // The 54 bytes are the 14-byte file header and the 40-byte info header. For the one-pixel
        // page, the file is 58 bytes: three for the pixel and one of padding.
        ASSERT_EQ(bmp.size(), 54 + bmpPixels.size());
        EXPECT_TRUE(std::equal(bmpPixels.begin(), bmpPixels.end(), bmp.begin() + 54));
    }
}

// Both parameterised tests run twice, first with the baseline code and then with AVX2 allowed,
// against the same expected bytes.
INSTANTIATE_TEST_SUITE_P(BaselineAndAvx2, OverWhiteBuilds, ::testing::Values(false, true));

} // namespace
} // namespace kiln
