// Image files opened the way File > Open, a drop or the recent list open
// them: each becomes a page in a window of its own at the picture's size.
#include "app/document/TMDIChild.h"
#include "app/files/OpenDocument.h"
#include "app/files/ShowOpenDialog.h"
#include "app/files/TFormOpenPreview.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/TLayerBlendMode.h"
#include "fileio/ImageWriters.h"
#include "fileio/JpegFile.h"
#include "fileio/NativeDocument.h"
#include "fileio/NewDocumentFromImage.h"
#include "fileio/PsdWriter.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "util/Compression.h"
#include "util/MessageCatalogue.h"
#include "util/PathText.h"

#include "app/FileDialogAnswer.h"
#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/NoisePages.h"
#include "app/files/NewDocument.h"
#include "fileio/BmpFixture.h"
#include "fileio/PngFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/BigPictureFiles.h"
#include "support/ScratchFolder.h"
#include "support/TiffBuilder.h"
#include "support/WatchedProgress.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace kiln {
namespace {

class OpenImageTest : public test::MainFormSuite {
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
        SetMessageBoxBackend(nullptr);
    }
    int32_t WindowCount() const { return int32_t(DocumentWindows(*main).size()); }

    test::AnsweringBoxes boxes { kResultOk };
};

// 5 x 3 RGBA: a transparent left half, an opaque right column and one
// pixel at partial alpha.
test::PngFixture Rgba()
{
    test::PngFixture p;
    p.width = 5;
    p.height = 3;
    p.colourType = PNG_COLOR_TYPE_RGBA;
    p.pixelsPerUnitX = 11811;
    p.pixelsPerUnitY = 11811;
    for (int y = 0; y < 3; ++y) {
        std::vector<png_byte> row;
        for (int x = 0; x < 5; ++x) {
            const png_byte alpha = x < 2 ? 0 : x == 4 ? 255 : 40;
            row.insert(row.end(), { png_byte(10 + y), 20, 30, alpha });
        }
        p.rows.push_back(row);
    }
    return p;
}

TEST_F(OpenImageTest, RgbaPngOpensAsAColourPageWithItsTransparency)
{
    const std::string path = scratch / "Sketch.PNG";
    ASSERT_TRUE(Rgba().Write(path));
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    const CMangaEngine& doc = *window->engine;
    EXPECT_EQ(doc.width, 5);
    EXPECT_EQ(doc.height, 3);
    // The file's resolution is not taken: image files open at 600 dpi.
    EXPECT_EQ(doc.GetDPI(), 600);
    EXPECT_EQ(window->StatusPanelText(3).toStdString(), "600dpi");
    ASSERT_EQ(doc.GetLayerCount(), 1);
    const CMangaLayer& layer = *doc.GetLayer(0);
    EXPECT_EQ(layer.kind, TLayerKind::Bits32);
    EXPECT_EQ(layer.pixels32.GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(layer.pixels32.GetPixel(3, 2), 0x280C141Eu);
    EXPECT_EQ(layer.pixels32.GetPixel(4, 1), 0xFF0B141Eu);
    EXPECT_EQ(doc.GetFilePath(), path);
    EXPECT_TRUE(main->recentFiles.Contains(path));
    EXPECT_EQ(main->settings.lastOpenFile, path);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(OpenImageTest, GreyPngOpensAsInkAndPalettePngInColour)
{
    test::PngFixture grey;
    grey.width = 2;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.rows = { { 0, 200 } };
    ASSERT_TRUE(grey.Write(scratch / "grey.png"));
    ASSERT_TRUE(OpenDocumentFile(*main, scratch / "grey.png", false, false));
    const CMangaLayer& ink = *ActiveDocumentWindow(*main)->engine->GetLayer(0);
    EXPECT_EQ(ink.kind, TLayerKind::Bits8);
    EXPECT_EQ(ink.pixels8.GetPixel(0, 0), 255);
    EXPECT_EQ(ink.pixels8.GetPixel(1, 0), 55);

    test::PngFixture palette;
    palette.width = 2;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = { { 90, 80, 70 }, { 1, 2, 3 } };
    palette.rows = { { 1, 0 } };
    ASSERT_TRUE(palette.Write(scratch / "palette.png"));
    ASSERT_TRUE(OpenDocumentFile(*main, scratch / "palette.png", false, false));
    const CMangaLayer& colour = *ActiveDocumentWindow(*main)->engine->GetLayer(0);
    EXPECT_EQ(colour.kind, TLayerKind::Bits32);
    EXPECT_EQ(colour.pixels32.GetPixel(0, 0), 0xFF010203u);
    EXPECT_EQ(WindowCount(), 2);
}

TEST_F(OpenImageTest, OneBitBmpOpensAtItsResolution)
{
    test::BmpFixture b;
    b.bits = 1;
    b.width = 12;
    b.height = 7;
    b.pixelsPerMetreX = 11811;
    b.palette = { 0x000000, 0xFFFFFF };
    b.rows.assign(7, { 0xFF, 0x0F }); // white, the last four pixels black
    b.rows[0] = { 0x7F, 0xFF }; // top row: black at the left
    const std::string path = scratch / "lineart.bmp";
    std::ofstream(path, std::ios::binary) << b.Build();
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    const CMangaEngine& doc = *window->engine;
    EXPECT_EQ(doc.width, 12);
    EXPECT_EQ(doc.height, 7);
    EXPECT_EQ(doc.GetDPI(), 300);
    EXPECT_EQ(window->StatusPanelText(3).toStdString(), "300dpi");
    const CMangaLayer& layer = *doc.GetLayer(0);
    EXPECT_EQ(layer.kind, TLayerKind::Bits1);
    EXPECT_EQ(layer.pixels1.GetPixel(0, 0), 1);
    EXPECT_EQ(layer.pixels1.GetPixel(1, 0), 0);
    EXPECT_EQ(layer.pixels1.GetPixel(0, 6), 0);
    EXPECT_EQ(layer.pixels1.GetPixel(11, 6), 1);
    EXPECT_EQ(doc.GetFilePath(), path);
}

TEST_F(OpenImageTest, BmpDepthsChooseThePageKind)
{
    struct Case {
        const char* name;
        test::BmpFixture file;
        TLayerKind kind;
    };
    test::BmpFixture rgb;
    rgb.width = 2;
    rgb.rows = { { 1, 2, 3, 4, 5, 6 } };
    test::BmpFixture grey;
    grey.bits = 8;
    grey.width = 2;
    grey.palette = { 0x000000, 0x7F7F7F };
    grey.colorsUsed = 2;
    grey.rows = { { 1, 0 } };
    test::BmpFixture colour = grey;
    colour.palette[1] = 0x7F7F00;
    const Case cases[] = {
        { "24 bits", rgb, TLayerKind::Bits32 },
        { "grey palette", grey, TLayerKind::Bits8 },
        { "colour palette", colour, TLayerKind::Bits32 },
    };
    for (const Case& c : cases) {
        const std::string path = scratch / (std::string(c.name) + ".bmp");
        std::ofstream(path, std::ios::binary) << c.file.Build();
        ASSERT_TRUE(OpenDocumentFile(*main, path, false, false)) << c.name;
        const CMangaEngine& doc = *ActiveDocumentWindow(*main)->engine;
        EXPECT_EQ(doc.GetLayer(0)->kind, c.kind) << c.name;
        EXPECT_EQ(doc.GetDPI(), 96) << c.name << ": 3780 pixels a metre";
    }
}

TEST_F(OpenImageTest, DamagedImageFilesOpenNothing)
{
    const std::string good = scratch / "good.png";
    ASSERT_TRUE(Rgba().Write(good));
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t idat = bytes.find("IDAT");
    const std::string cut = scratch / "cut.png";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, idat + 12);

    test::BmpFixture rows;
    rows.width = 4;
    rows.height = 4;
    rows.rows = { std::vector<uint8_t>(12, 7) };
    const std::string shortBmp = scratch / "short.bmp";
    std::ofstream(shortBmp, std::ios::binary) << rows.Build();

    for (const std::string& path : { cut, shortBmp }) {
        boxes.asked.clear();
        EXPECT_FALSE(OpenDocumentFile(*main, path, true, false)) << path;
        EXPECT_EQ(WindowCount(), 0) << path;
        ASSERT_EQ(boxes.asked.size(), 1u) << path;
        EXPECT_EQ(boxes.asked[0], GetMessageText(85) + "\n\n" + path);
        EXPECT_FALSE(main->recentFiles.Contains(path));
    }
}

// A good progressive JPEG whose coefficient buffer the heap refuses is
// refused for memory, not as a file that failed to read: one box, no page.
// The same file opens when the heap grants it; a baseline JPEG holds no
// such buffer and opens under the same refusal.
TEST_F(OpenImageTest, AJpegWhoseCoefficientsTheHeapRefusesSaysMemory)
{
    const std::string folder = std::string(PW_TEST_DATA) + "/fileio/jpeg/";
    const struct {
        const char* name;
        bool refuse;
        bool opens;
    } cases[] = {
        { "progressive_320x200.jpg", true, false },
        { "progressive_320x200.jpg", false, true },
        { "baseline.jpg", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.refuse ? " refused" : " granted"));
        const std::string path = scratch / c.name;
        std::ifstream in(folder + c.name, std::ios::binary);
        std::ofstream(path, std::ios::binary) << in.rdbuf();
        boxes.asked.clear();
        const int32_t before = WindowCount();
        RefuseJpegCoefficientBuffers(c.refuse);
        const bool opened = OpenDocumentFile(*main, path, true, false);
        RefuseJpegCoefficientBuffers(false);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(WindowCount(), before + (c.opens ? 1 : 0));
        EXPECT_EQ(boxes.asked, c.opens ? std::vector<std::string> {} : std::vector<std::string> { "可用内存不足。" });
    }
}

using test::OlderComicPage;
using test::PaintNoise;

// Files of every long open road that truly code their pixels (noise, not
// a run of zeros): progress advances as they decode, Stop is offered, and
// Stop ends the open with no page, no message and no second read.
TEST_F(OpenImageTest, LongOpensAdvanceAndStopLeavesNoPageAndNoMessage)
{
    CImageTile32 noise;
    PaintNoise(noise);
    const auto writePsd = [&](const std::string& path) {
        CImageTile32 layer;
        layer.Assign(noise);
        std::unique_ptr<CMangaEngine> doc
            = NewDocumentTakingImage(main->align, main->system, &layer, nullptr, nullptr, 600);
        return doc && WritePsdDocument(path, *doc, noise, TPsdSaveOptions {}, nullptr);
    };
    // A native page of six layers: Stop is seen between them.
    const auto writePage = [&](const std::string& path) {
        CImageTile32 layer;
        layer.Assign(noise);
        std::unique_ptr<CMangaEngine> doc
            = NewDocumentTakingImage(main->align, main->system, &layer, nullptr, nullptr, 600);
        for (int i = 0; doc && i < 5; ++i)
            doc->AddLayer32(nullptr)->pixels32.Assign(noise);
        return doc && SaveNativeDocument(*doc, path, nullptr);
    };
    test::PngFixture png;
    png.width = 700;
    png.height = 300;
    for (int32_t y = 0; y < 300; ++y) {
        std::vector<png_byte> row;
        for (int32_t x = 0; x < 700; ++x) {
            const uint32_t pixel = noise.GetPixel(x, y);
            row.insert(row.end(), { png_byte(pixel >> 16), png_byte(pixel >> 8), png_byte(pixel) });
        }
        png.rows.push_back(row);
    }
    const struct {
        const char* extension;
        std::function<bool(const std::string&)> write;
    } cases[] = {
        { ".png", [&](const std::string& path) { return png.Write(path); } },
        { ".tif", [&](const std::string& path) { return WriteTiffImage(path, noise, 600, nullptr); } },
        { ".psd", writePsd },
        { ".cf2",
            [&](const std::string& path) {
                std::ofstream(path, std::ios::binary) << OlderComicPage(noise);
                return true;
            } },
        { ".tga", [&](const std::string& path) { return WriteTgaImage(path, noise, nullptr); } },
        { ".mdp", writePage },
    };
    SetTickSource([] {
        static uint32_t now = 0;
        return now += 1000;
    });
    for (const auto& c : cases) {
        for (const int stopAt : { 0, 4 }) {
            SCOPED_TRACE(std::string(c.extension) + " stop at " + std::to_string(stopAt));
            // A file of its own each time: a second open of the first would
            // ask whether to open it again.
            const std::string path = scratch / ("noise" + std::to_string(stopAt) + c.extension);
            ASSERT_TRUE(c.write(path));
            test::WatchedProgress progress;
            progress.stopAt = stopAt;
            SetProgressWindow(&progress);
            boxes.asked.clear();
            const int before = WindowCount();
            const bool opened = OpenDocumentFile(*main, path, true, false);
            SetProgressWindow(nullptr);
            EXPECT_TRUE(progress.cancellable);
            ASSERT_GE(progress.done.size(), 4u);
            EXPECT_TRUE(std::is_sorted(progress.done.begin(), progress.done.end()));
            EXPECT_LT(progress.done.front(), progress.done.back());
            EXPECT_EQ(boxes.asked, std::vector<std::string> {});
            if (stopAt == 0) {
                EXPECT_TRUE(opened);
                ASSERT_EQ(WindowCount(), before + 1);
                const CMangaEngine& page = *ActiveDocumentWindow(*main)->engine;
                EXPECT_EQ(page.width, 700);
                EXPECT_EQ(page.height, 300);
                EXPECT_EQ(page.GetFilePath(), path);
                EXPECT_EQ(page.GetLayer(0)->pixels32.GetPixel(613, 271), noise.GetPixel(613, 271));
                // A page's last report is where its last layer starts.
                EXPECT_GT(progress.done.back(), std::string(c.extension) == ".mdp" ? 80.0 : 90.0);
            } else {
                EXPECT_FALSE(opened);
                EXPECT_EQ(WindowCount(), before);
                EXPECT_EQ(progress.Reports(), stopAt);
                EXPECT_FALSE(FindOpenDocument(*main, path));
            }
        }
    }
    SetTickSource(nullptr);
}

// An older comic page of a few hundred bytes stating a 16384 x 16384
// picture: within the import budget, but far more than the file's bytes
// can code. It is refused with one message that says so, not as memory
// running short and then again as a failed read.
TEST_F(OpenImageTest, AnOlderComicPageStatingMoreThanItsBytesCodeIsRefusedOnce)
{
    std::string bytes = test::ScratchFolder::Slurp(std::string(PW_TEST_DATA) + "/fileio/cfx/huge_picture.cfx");
    const std::string sides("\xF8\x7F\0\0\xF8\x7F\0\0", 8);
    const size_t at = bytes.find(sides, 320);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 8, std::string("\0\x40\0\0\0\x40\0\0", 8));
    const std::string path = scratch.Put("stated.cfx", bytes);
    EXPECT_FALSE(OpenDocumentFile(*main, path, true, false));
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(boxes.asked,
        std::vector<std::string> { GetMessageText(85) + "\n\n" + path + "\n\n文件中的数据少于图像所需。" });
}

using Log = std::vector<std::string>;
using test::Bytes;
using test::Picture;

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Each file opens as a page of its own depth in a new window, which alone
// takes the file's path; a file that opens nothing says so and leaves the
// page already open as it was.
TEST_F(OpenImageTest, TiffAndTgaFilesOpenAsPagesOfTheirDepth)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 30, 20, 600, 2, -1));
    TMDIChild* first = ActiveDocumentWindow(*main);
    ASSERT_NE(first, nullptr);
    const std::string firstPath = first->engine->GetFilePath();

    test::TiffBuilder bits = Picture(10, 2, 1, 1, 0, { 0x80, 0x40, 0x01, 0xFF });
    bits.Data(282, test::kRational, 1, test::Rational(300, 1)).Data(283, test::kRational, 1, test::Rational(300, 1));
    // True colour, 2 x 1 at 32 bits, top row first.
    const Bytes tga { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x20, 1, 2, 3, 0x80, 4, 5, 6, 0xFF };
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
        const int before = WindowCount();
        boxes.asked.clear();
        ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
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
        EXPECT_EQ(main->settings.lastOpenFile, path);
    }
    const CMangaLayer* tgaLayer = ActiveDocumentWindow(*main)->engine->GetActiveLayer();
    EXPECT_EQ(tgaLayer->pixels32.GetPixel(1, 0), 0xFF060504u);
    EXPECT_EQ(tgaLayer->pixels32.GetPixel(0, 0), 0x80030201u);

    // A TIFF without bits per sample and a cut TGA open nothing: both fail
    // alone, the TIFF saying why.
    const std::string deep
        = scratch.Put("pages/deep.tif", Text(Picture(2, 1, 16, 1, 1, { 1, 2, 3, 4 }).Without(258).Build()));
    const std::string cut = scratch.Put("pages/cut.tga", Text(Bytes(tga.begin(), tga.end() - 1)));
    for (const std::string& path : { deep, cut }) {
        const int before = WindowCount();
        TMDIChild* active = ActiveDocumentWindow(*main);
        const std::string activePath = active->engine->GetFilePath();
        boxes.asked.clear();
        EXPECT_FALSE(OpenDocumentFile(*main, path, true, false)) << path;
        const std::string reason = path == deep ? "\n\n不支持此 TIFF 的像素格式。" : "";
        EXPECT_EQ(boxes.asked, Log { GetMessageText(85) + "\n\n" + path + reason });
        EXPECT_EQ(WindowCount(), before);
        EXPECT_EQ(ActiveDocumentWindow(*main), active);
        EXPECT_EQ(active->engine->GetFilePath(), activePath);
    }
    EXPECT_EQ(first->engine->GetFilePath(), firstPath);
    EXPECT_EQ(GetMessageText(85), "读取文件失败");
}

// A layered RGB PSD opens as one page of its layers, the hidden one left
// out of the picture; a grey one first asks whether to drop the colour.
TEST_F(OpenImageTest, PsdFilesOpenAsLayeredPages)
{
    const std::string layered = std::string(PW_TEST_DATA) + "/fileio/psd/python_layers.psd";
    ASSERT_TRUE(OpenDocumentFile(*main, layered, true, false));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(boxes.asked.empty());
    const CMangaEngine& doc = *window->engine;
    ASSERT_EQ(doc.GetLayerCount(), 2);
    EXPECT_EQ(doc.GetDPI(), 150);
    EXPECT_FALSE(doc.GetLayer(1)->prop.visible);
    EXPECT_EQ(doc.GetFilePath(), layered);
    // The hidden layer is green over the whole left half: nothing green is
    // shown, the blue-grey base is.
    const QImage shown = test::ShownCanvas(*window);
    int green = 0, base = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb c = shown.pixel(x, y);
            green += qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60;
            base += qBlue(c) > qRed(c) + 40 && qBlue(c) < 200;
        }
    EXPECT_EQ(green, 0);
    EXPECT_GT(base, 0);

    boxes.answer = kResultYes;
    ASSERT_TRUE(OpenDocumentFile(*main, std::string(PW_TEST_DATA) + "/fileio/psd/im_grey.psd", false, false));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], GetMessageText(14));
    EXPECT_EQ(boxes.lastButtons, kButtonsYesNo);
    // Black ink of the darkness: white at the top is no ink, black at the
    // bottom full ink, in one layer of one colour.
    const CMangaLayer& ink = *ActiveDocumentWindow(*main)->engine->GetLayer(0);
    ASSERT_EQ(ink.kind, TLayerKind::Bits8);
    EXPECT_EQ(ink.pixels8.GetPixel(3, 0), 0);
    EXPECT_EQ(ink.pixels8.GetPixel(3, 11), 255);
    EXPECT_EQ(WindowCount(), 2);
}

// The general loader takes what no branch opened: a JPEG, a BMP the probe
// refuses, a TGA; a dropped JPEG opens beside the active page and leaves it
// its path, and only the new file joins the recent lists.
TEST_F(OpenImageTest, TheGeneralLoaderOpensWhatNoBranchDid)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 30, 20, 600, 2, -1));
    TMDIChild* first = ActiveDocumentWindow(*main);
    ASSERT_NE(first, nullptr);
    const std::string firstPath = first->engine->GetFilePath();
    const int32_t recentBefore = main->recentFiles.GetCount();

    std::ifstream in(std::string(PW_TEST_DATA) + "/fileio/jpeg/subsampled420.jpg", std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), {});
    test::BmpFixture rle;
    rle.width = 3;
    rle.height = 2;
    rle.bits = 8;
    rle.compression = 1; // run-length rows: the probe refuses them
    rle.palette = { 0x102030, 0xA0B0C0 };
    rle.colorsUsed = 2;
    rle.coded = { 3, 1, 0, 0, 2, 0, 1, 1, 0, 1 };
    const struct {
        const char* name;
        std::string file;
        int32_t width, height;
        uint32_t topLeft;
    } cases[] = {
        { "photo.jpg", jpeg, 37, 23, 0 },
        { "rle.bmp", rle.Build(), 3, 2, 0xFF102030u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.Put(std::string("drop/") + c.name, c.file);
        const int before = WindowCount();
        boxes.asked.clear();
        ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
        EXPECT_EQ(boxes.asked, Log {});
        EXPECT_EQ(WindowCount(), before + 1);
        TMDIChild* window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, first);
        EXPECT_EQ(window->engine->GetFilePath(), path);
        EXPECT_EQ(window->engine->width, c.width);
        EXPECT_EQ(window->engine->height, c.height);
        EXPECT_EQ(window->StatusPanelText(3).toStdString(), "600dpi");
        const CMangaLayer* layer = window->engine->GetActiveLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->kind, TLayerKind::Bits32);
        EXPECT_EQ(layer->pixels32.GetPixel(c.width - 1, c.height - 1) >> 24, 0xFFu);
        if (c.topLeft) {
            EXPECT_EQ(layer->pixels32.GetPixel(0, 0), c.topLeft);
        }
        EXPECT_TRUE(main->recentFiles.Contains(path));
        EXPECT_EQ(main->settings.lastOpenFile, path);
    }
    EXPECT_EQ(first->engine->GetFilePath(), firstPath);
    EXPECT_FALSE(main->recentFiles.Contains(firstPath));
    EXPECT_EQ(main->recentFiles.GetCount(), recentBefore + 2);

    // No extension, a PNG named ".psd" (no PSD reader, and no fallback for
    // it), a JPEG named ".jpe": nothing reads them.
    const std::string png = scratch / "drop/real.png";
    ASSERT_TRUE(Rgba().Write(png));
    std::ifstream pngIn(png, std::ios::binary);
    const std::string pngBytes((std::istreambuf_iterator<char>(pngIn)), {});
    for (const std::string& path : { scratch.Put("drop/noext", pngBytes), scratch.Put("drop/layers.psd", pngBytes),
             scratch.Put("drop/photo.jpe", jpeg) }) {
        const int before = WindowCount();
        boxes.asked.clear();
        EXPECT_FALSE(OpenDocumentFile(*main, path, true, false)) << path;
        EXPECT_EQ(boxes.asked, Log { "读取文件失败\n\n" + path });
        EXPECT_EQ(WindowCount(), before);
        EXPECT_FALSE(main->recentFiles.Contains(path));
    }
}

// As the user opens them: File > Open, a JPEG photo and a TGA picked
// together; each opens in its own window at its size and 600 dpi.
TEST_F(OpenImageTest, FileOpenOfAJpegAndATga)
{
    std::ifstream in(std::string(PW_TEST_DATA) + "/fileio/jpeg/progressive.jpg", std::ios::binary);
    scratch.Put("pics/photo.jpg", std::string((std::istreambuf_iterator<char>(in)), {}));
    const Bytes tga { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x20, 1, 2, 3, 0x80, 4, 5, 6, 0xFF };
    scratch.Put("pics/picture.tga", Text(tga));
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QStringLiteral("\"photo.jpg\" \"picture.tga\""));
                static_cast<QDialog*>(dialog)->accept();
                return;
            }
        FAIL() << "no open dialog";
    });
    EXPECT_TRUE(ShowOpenDialog(*main, scratch / "pics"));
    ASSERT_EQ(WindowCount(), 2);
    std::vector<std::string> seen;
    for (TMDIChild* window : DocumentWindows(*main))
        seen.push_back(PathFileName(window->engine->GetFilePath()) + " " + std::to_string(window->engine->width) + "x"
            + std::to_string(window->engine->height) + " " + window->StatusPanelText(3).toStdString());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string> { "photo.jpg 37x23 600dpi", "picture.tga 2x1 600dpi" }));
    EXPECT_EQ(boxes.asked, Log {});
}

// File > 打开 as a hand uses it: a picture picked in the list, another
// one's name typed in 文件名称, which selects it but leaves the list's
// current item. Before 打开 is pressed the preview tells the typed
// picture's size, and 打开 opens that one.
TEST_F(OpenImageTest, FileOpenPreviewsAndOpensTheTypedPicture)
{
    const auto putPng = [this](const std::string& name, int width, int height) {
        test::PngFixture png;
        png.width = width;
        png.height = height;
        png.rows.assign(size_t(height), std::vector<png_byte>(size_t(width) * 3, 0x80));
        return png.Write(scratch / name) ? scratch / name : std::string();
    };
    std::filesystem::create_directories(scratch / "pics");
    ASSERT_FALSE(putPng("pics/wide.png", 300, 100).empty());
    const std::string tall = putPng("pics/tall.png", 60, 200);
    main->settings.lastOpenFile = scratch / "pics/before.png";

    std::string picked, typed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFormOpenPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The size the preview tells once the picture is read.
        const auto told = [dialog] {
            QSignalSpy shown(dialog, &TFormOpenPreview::PreviewShown);
            if (dialog->PreviewReading()) {
                EXPECT_TRUE(shown.wait(test::kEventWaitMs));
            }
            return dialog->StaticTextSize->text().toStdString();
        };
        EXPECT_TRUE(test::ClickListedFile(*dialog, QStringLiteral("wide.png")));
        picked = told();
        EXPECT_TRUE(test::TypeFileName(*dialog, QStringLiteral("tall.png")));
        typed = told();
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open)->click();
    });
    main->FileOpenItemClick();
    EXPECT_EQ(picked, "图像大小 : 300 * 100 pixel");
    EXPECT_EQ(typed, "图像大小 : 60 * 200 pixel");
    ASSERT_EQ(WindowCount(), 1);
    const CMangaEngine& doc = *ActiveDocumentWindow(*main)->engine;
    EXPECT_EQ(doc.GetFilePath(), tall);
    EXPECT_EQ(doc.width, 60);
    EXPECT_EQ(doc.height, 200);
    EXPECT_EQ(boxes.asked, Log {});
}

// A page of the older comic program's first format opens with its layers,
// its pictures and its balloon texts drawn on the page.
TEST_F(OpenImageTest, OlderComicPageOpensWithItsLayersPicturesAndTexts)
{
    const std::string path = std::string(PW_TEST_DATA) + "/fileio/cfx/page.cfx";
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    const CMangaEngine& doc = *window->engine;
    EXPECT_EQ(doc.width, 120);
    EXPECT_EQ(doc.height, 80);
    EXPECT_EQ(doc.GetDPI(), 350);
    ASSERT_EQ(doc.GetLayerCount(), 9);
    EXPECT_EQ(doc.GetLayer(8)->prop.name, "对白框");
    EXPECT_EQ(doc.GetFilePath(), path);
    for (const std::string& asked : boxes.asked)
        EXPECT_EQ(asked.find("读取文件失败"), std::string::npos);

    window->showMaximized();
    window->ZoomTo(1.0);
    QApplication::processEvents();
    const QImage shown = window->Canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        shown.save(QString::fromUtf8(shots) + "/cfx-page.png");
    const auto at = [&](int32_t x, int32_t y) {
        const auto p = window->view.DocToScreen(x + 0.5, y + 0.5);
        return QColor(shown.pixel(int(p.x), int(p.y)));
    };
    // The colour picture at half opacity over the white page: bluish, not white.
    const QColor picture = at(12, 14);
    EXPECT_LT(picture.red(), 245);
    EXPECT_GT(picture.blue(), picture.red());
    // The grey picture of 150 dpi drawn 350 / 150 times larger: its full
    // ink at 200 of 255 opacity from x 8.7 on.
    EXPECT_LT(at(10, 3).value(), 100);
    // The first balloon's text pixels, and the clear page beside them.
    EXPECT_LT(at(40, 50).value(), 128);
    EXPECT_GT(at(41, 50).value(), 200);
}

// The second format opens the same way: its layers of every depth, the
// picture of another resolution as an object, the balloon text.
TEST_F(OpenImageTest, OlderComicPageOfTheSecondFormatOpens)
{
    const std::string path = std::string(PW_TEST_DATA) + "/fileio/cf2/page.cf2";
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    const CMangaEngine& doc = *window->engine;
    EXPECT_EQ(doc.width, 200);
    EXPECT_EQ(doc.height, 150);
    ASSERT_EQ(doc.GetLayerCount(), 7);
    EXPECT_EQ(doc.GetLayer(2)->kind, TLayerKind::Bits8);
    EXPECT_TRUE(doc.GetLayer(5)->IsVector());
    EXPECT_EQ(doc.GetLayer(6)->prop.name, "吹き出し");
    EXPECT_TRUE(main->recentFiles.Contains(path));
}

// Files written by other programs (tests/data/fileio/make_foreign.py lays
// them out by hand) open through File > Open as they were written: alpha,
// palettes, byte orders, compressions, directories at the end, centimetre
// resolutions; a damaged TIFF opens what could be read as an untitled copy
// after the damaged-page message.
TEST_F(OpenImageTest, FilesFromOtherWritersOpenAsTheyWereWritten)
{
    const std::string data = std::string(PW_TEST_DATA) + "/fileio/";
    const std::string copy = "\n\n页面已作为未命名副本打开，只能用“另存为”保存，原文件不会被覆盖。";
    struct Pixel {
        int32_t x, y;
        uint32_t value;
    };
    // The 3 x 2 colour picture of every colour fixture, alpha where given.
    const auto colour = [](std::vector<uint32_t> alpha) {
        const uint32_t rgb[6] = { 0x0A14C8, 0x323296, 0x5A5064, 0x6E1B8C, 0x96395A, 0xBE5728 };
        std::vector<Pixel> out;
        for (int i = 0; i < 6; ++i)
            out.push_back({ i % 3, i / 3, alpha[size_t(i)] << 24 | rgb[i] });
        return out;
    };
    const std::vector<uint32_t> opaque(6, 255), partial { 255, 128, 0, 64, 255, 200 };
    const struct {
        const char* name;
        TLayerKind kind;
        int32_t dpi;
        std::vector<Pixel> pixels; // 32-bit colour, 8-bit ink or 1-bit set
        bool damaged;
    } cases[] = {
        { "png/foreign_palette_trns.png", TLayerKind::Bits32, 600,
            { { 0, 0, 0x641EDC28 }, { 1, 0, 0xFF5A5A5A }, { 2, 0, 0x00C80A14 }, { 0, 1, 0xFF323CF0 } }, false },
        { "bmp/foreign_v5_alpha.bmp", TLayerKind::Bits32, 600, colour(partial), false },
        { "tiff/foreign_rgb_be.tif", TLayerKind::Bits32, 600, colour(opaque), false },
        { "tiff/foreign_rgb_lzw.tif", TLayerKind::Bits32, 600, colour(opaque), false },
        { "tiff/foreign_rgba_lzw_be.tif", TLayerKind::Bits32, 600, colour(partial), false },
        { "tiff/foreign_grey_packbits.tif", TLayerKind::Bits8, 600,
            { { 0, 0, 255 }, { 1, 0, 165 }, { 2, 0, 0 }, { 0, 1, 225 }, { 1, 1, 55 }, { 2, 1, 115 } }, false },
        { "tiff/foreign_palette_end.tif", TLayerKind::Bits32, 600,
            { { 0, 0, 0xFF0540FA }, { 1, 0, 0xFF3C40C3 }, { 2, 0, 0xFFC84037 }, { 1, 1, 0xFFFF4000 } }, false },
        { "tiff/foreign_bits_cm.tif", TLayerKind::Bits1, 300,
            { { 0, 0, 1 }, { 1, 0, 0 }, { 2, 0, 1 }, { 0, 1, 0 }, { 1, 1, 1 }, { 2, 1, 0 } }, false },
        { "tiff/foreign_damaged_strip.tif", TLayerKind::Bits8, 600,
            { { 0, 0, 255 }, { 1, 0, 165 }, { 0, 1, 0 }, { 1, 1, 0 } }, true },
        { "tiff/foreign_damaged_count.tif", TLayerKind::Bits8, 600, { { 1, 0, 165 }, { 1, 1, 0 } }, true },
        { "tiff/foreign_strip_offset_huge.tif", TLayerKind::Bits8, 600, { { 0, 0, 0 }, { 1, 1, 0 } }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = data + c.name;
        boxes.asked.clear();
        const int before = WindowCount();
        ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
        EXPECT_EQ(WindowCount(), before + 1);
        TMDIChild* window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        const CMangaEngine& doc = *window->engine;
        EXPECT_EQ(doc.width, 3);
        EXPECT_EQ(doc.height, 2);
        EXPECT_EQ(doc.GetDPI(), c.dpi);
        ASSERT_EQ(doc.GetLayerCount(), 1);
        const CMangaLayer& layer = *doc.GetLayer(0);
        ASSERT_EQ(layer.kind, c.kind);
        for (const Pixel& p : c.pixels) {
            const uint32_t got = c.kind == TLayerKind::Bits32 ? layer.pixels32.GetPixel(p.x, p.y)
                : c.kind == TLayerKind::Bits8                 ? layer.pixels8.GetPixel(p.x, p.y)
                                                              : layer.pixels1.GetPixel(p.x, p.y);
            EXPECT_EQ(got, p.value) << p.x << "," << p.y;
        }
        if (!c.damaged) {
            EXPECT_EQ(boxes.asked, Log {});
            EXPECT_EQ(doc.GetFilePath(), path);
            continue;
        }
        // What was read is there; Save asks for a new name, so the blank
        // rows never go over the file.
        EXPECT_EQ(boxes.asked, Log { path + "\n\n以下图层未能完整读取：\n" + layer.prop.name + copy });
        EXPECT_EQ(doc.GetFilePath(), "Untitled");
        main->FileItemClick();
        EXPECT_FALSE(main->FileSaveItem->isEnabled());
        EXPECT_TRUE(main->FileSaveAsItem->isEnabled());
    }
}

// A TIFF cut short opens the rows it still holds as an untitled copy, with
// the damaged-page message, whether it is the program's own save (one
// strip after its directory, which libtiff reads in pieces), a file of 32
// strips or one of Deflate strips, each with its directory first; the rows
// past the cut are empty. A file cut inside its directory holds nothing and
// is refused, saying why.
TEST_F(OpenImageTest, CutTiffsOpenTheRowsTheyHoldAsUntitledCopies)
{
    const std::string copy = "\n\n页面已作为未命名副本打开，只能用“另存为”保存，原文件不会被覆盖。";
    // Each row of the own save is longer than the piece libtiff reads.
    constexpr int32_t kWide = 3000, kHigh = 40;
    const auto colour = [](int32_t x, int32_t y) {
        return 0xFF000000u | uint32_t(200 - 3 * y) << 16 | uint32_t(x % 251) << 8 | 0x30u;
    };
    CImageTile32 picture;
    picture.Resize(kWide, kHigh);
    for (int32_t y = 0; y < kHigh; ++y)
        for (int32_t x = 0; x < kWide; ++x)
            picture.SetPixel(x, y, colour(x, y));
    const std::string own = scratch.Path() + "own.tif";
    ASSERT_TRUE(WriteTiffImage(own, picture, 300, nullptr));
    const std::string ownBytes = test::ScratchFolder::Slurp(own);
    const auto grey = [](int32_t y) { return uint8_t(250 - 3 * y); };
    const std::string strips = test::GreyTiff(300, 64, 2, false, false, grey);
    const std::string deflate = test::GreyTiff(300, 64, 4, true, false, grey);
    const struct {
        const char* name;
        std::string bytes;
        int32_t width, rowsRead;
    } cases[] = {
        // 25 whole rows and part of the 26th of 9000 bytes each.
        { "own.tif", ownBytes.substr(0, ownBytes.size() - size_t(kHigh - 25) * kWide * 3 + 4000), kWide, 25 },
        // 10 strips of 600 bytes and half the 11th.
        { "strips.tif", strips.substr(0, strips.size() - 22 * 600 + 300), 300, 20 },
        // Deflate strips of 4 rows: the last 4 cut away, then 3 bytes more.
        { "deflate.tif", deflate.substr(0, deflate.size() - 3), 300, 60 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.Put(std::string("cut/") + c.name, c.bytes);
        boxes.asked.clear();
        const int before = WindowCount();
        ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
        EXPECT_EQ(WindowCount(), before + 1);
        const CMangaEngine& doc = *ActiveDocumentWindow(*main)->engine;
        EXPECT_EQ(doc.width, c.width);
        ASSERT_EQ(doc.GetLayerCount(), 1);
        const CMangaLayer& layer = *doc.GetLayer(0);
        EXPECT_EQ(boxes.asked, Log { path + "\n\n以下图层未能完整读取：\n" + layer.prop.name + copy });
        EXPECT_EQ(doc.GetFilePath(), "Untitled");
        for (const int32_t y : { 0, c.rowsRead - 1, c.rowsRead, doc.height - 1 }) {
            const bool read = y < c.rowsRead;
            if (c.width == kWide) {
                EXPECT_EQ(layer.pixels32.GetPixel(2999, y), read ? colour(2999, y) : 0u) << y;
                EXPECT_EQ(layer.pixels32.GetPixel(7, y), read ? colour(7, y) : 0u) << y;
            } else {
                EXPECT_EQ(layer.pixels8.GetPixel(299, y), read ? 255 - grey(y) : 0) << y;
            }
        }
    }
    // Cut inside the strip tables: nothing of the picture can be found.
    const std::string head = scratch.Put("cut/head.tif", strips.substr(0, 150));
    boxes.asked.clear();
    EXPECT_FALSE(OpenDocumentFile(*main, head, true, false));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], GetMessageText(85) + "\n\n" + head + "\n\n这不是可读取的 TIFF 文件。");
}

// An uncompressed PSD without layer records, cut in its green plane, opens
// its red plane as an untitled copy with the damaged-page message, as a
// PSD of PackBits rows does.
TEST_F(OpenImageTest, ACutUncompressedPsdOpensThePlanesItHoldsAsAnUntitledCopy)
{
    const std::string path = std::string(PW_TEST_DATA) + "/fileio/psd/cut_raw_rgb.psd";
    const int before = WindowCount();
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    EXPECT_EQ(WindowCount(), before + 1);
    const CMangaEngine& doc = *ActiveDocumentWindow(*main)->engine;
    EXPECT_EQ(doc.GetFilePath(), "Untitled");
    EXPECT_EQ(doc.width, 6);
    EXPECT_EQ(doc.height, 4);
    ASSERT_EQ(doc.GetLayerCount(), 1);
    const CMangaLayer& layer = *doc.GetLayer(0);
    EXPECT_EQ(boxes.asked,
        Log { path + "\n\n以下图层未能完整读取：\n" + layer.prop.name
            + "\n\n页面已作为未命名副本打开，只能用“另存为”保存，原文件不会被覆盖。" });
    // Red 10 x + 40 y + 5 in each pixel, green and blue not read.
    EXPECT_EQ(layer.pixels32.GetPixel(5, 3), 0xFFAF0000u);
    EXPECT_EQ(layer.pixels32.GetPixel(1, 0), 0xFF0F0000u);
}

// The PSD of another writer: a name in "luni" beside a Pascal name in a
// Chinese code page, a multiply layer at 60 % named in CP932 only, partial
// alpha; and 16-bit files, read down to 8 bits, while 32-bit ones are
// refused.
TEST_F(OpenImageTest, PsdFromAnotherWriterKeepsNamesModesAndSixteenBitPixels)
{
    const std::string data = std::string(PW_TEST_DATA) + "/fileio/psd/";
    ASSERT_TRUE(OpenDocumentFile(*main, data + "foreign_luni_multiply.psd", true, false));
    EXPECT_EQ(boxes.asked, Log {});
    const CMangaEngine& doc = *ActiveDocumentWindow(*main)->engine;
    EXPECT_EQ(doc.width, 5);
    EXPECT_EQ(doc.height, 3);
    EXPECT_EQ(doc.GetDPI(), 72);
    ASSERT_EQ(doc.GetLayerCount(), 2);
    const CMangaLayer& base = *doc.GetLayer(0);
    const CMangaLayer& lines = *doc.GetLayer(1);
    EXPECT_EQ(base.prop.name, "底稿");
    EXPECT_EQ(base.prop.mode, TLayerBlendMode::Normal);
    EXPECT_EQ(lines.prop.name, "線画");
    EXPECT_EQ(lines.prop.mode, TLayerBlendMode::Multiply);
    EXPECT_EQ(lines.prop.alpha, 153);
    EXPECT_EQ(base.pixels32.GetPixel(4, 2), 0xFFB4965Au);
    EXPECT_EQ(base.pixels32.GetPixel(0, 1), 0xFF145A5Au);
    const auto at
        = [&](int32_t x, int32_t y) { return lines.pixels32.GetPixel(x - lines.prop.ofsx, y - lines.prop.ofsy); };
    EXPECT_EQ(at(2, 0), 0x64C86446u);
    EXPECT_EQ(at(1, 1), 0xFFC89632u);
    EXPECT_EQ(at(0, 0) >> 24, 0u);

    for (const char* name : { "foreign_16bit_lr16.psd", "foreign_16bit_merged.psd" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(OpenDocumentFile(*main, data + name, true, false));
        const CMangaEngine& deep = *ActiveDocumentWindow(*main)->engine;
        ASSERT_EQ(deep.GetLayerCount(), 1);
        const CMangaLayer& layer = *deep.GetLayer(0);
        EXPECT_EQ(layer.pixels32.GetPixel(4, 2), 0xFFB4965Au);
        EXPECT_EQ(layer.pixels32.GetPixel(0, 0), 0xFF141E5Au);
        EXPECT_EQ(layer.pixels32.GetPixel(1, 2), 0xFF3C965Au);
        // The layer of the "Lr16" block, not the merged image.
        EXPECT_EQ(layer.prop.name == "deep", std::string(name) == "foreign_16bit_lr16.psd");
    }

    const int before = WindowCount();
    boxes.asked.clear();
    EXPECT_FALSE(OpenDocumentFile(*main, data + "foreign_32bit.psd", true, false));
    EXPECT_EQ(boxes.asked, Log { GetMessageText(85) + "\n\n" + data + "foreign_32bit.psd" });
    EXPECT_EQ(WindowCount(), before);
}

} // namespace
} // namespace kiln
