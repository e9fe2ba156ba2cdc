// The pattern paste as a user meets it: a pattern of the brush window's
// pattern page placed in the paste dialog while the page shows the paste,
// then pasted as one undo step; and the dialog's rules on its own.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/panels/tools/TFormControl.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"
#include "lists/CMangaTextureView.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/TViewPreviewState.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/PatternPageSuite.h"
#include "app/ScreenShown.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace kiln {
namespace {

constexpr uint32_t kInk = 0xFF000000u;

// A side x side pattern, black where inked says and transparent elsewhere.
template <class Inked> void PutPattern(const std::string& path, int32_t w, int32_t h, Inked inked)
{
    CImageTile32 image;
    image.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (inked(x, y))
                image.SetPixel(x, y, kInk);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(WritePngImage(path, image, 72, nullptr));
}

template <class Inked> void PutPattern(const std::string& path, int32_t side, Inked inked)
{
    PutPattern(path, side, side, inked);
}

// A 16 x 16 pattern, transparent but for a 4 x 4 black dot at (3, 5).
void PutDots(const std::string& path)
{
    PutPattern(path, 16, [](int32_t x, int32_t y) { return x >= 3 && x < 7 && y >= 5 && y < 9; });
}

// A 16 x 16 pattern of solid black: the paste inks every pixel it reaches.
void PutSolid(const std::string& path)
{
    PutPattern(path, 16, [](int32_t, int32_t) { return true; });
}

// A 32 x 32 pattern whose top 4 rows are black: level stripes 32 apart.
void PutStripes(const std::string& path)
{
    PutPattern(path, 32, [](int32_t, int32_t y) { return y < 4; });
}

// Little-endian v at byte at of file.
void Put32(std::string& file, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<char>(v >> (8 * i));
}

// A bottom-up w x h bitmap of bits per pixel, its palette of colours
// entries zeroed and its rows of rowBytes each zeroed, for the caller to
// fill: the palette from byte 54, the rows from the offset returned.
size_t BitmapFile(std::string& file, int32_t w, int32_t h, int bits, uint32_t colours, int32_t rowBytes)
{
    const size_t rows = 54 + 4 * static_cast<size_t>(colours);
    file.assign(rows + static_cast<size_t>(rowBytes * h), '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, 10, static_cast<uint32_t>(rows));
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<uint32_t>(w));
    Put32(file, 22, static_cast<uint32_t>(h));
    file[26] = 1;
    file[28] = static_cast<char>(bits);
    Put32(file, 38, 2835);
    Put32(file, 42, 2835);
    return rows;
}

void WriteFile(const std::string& path, const std::string& file)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << file;
}

// A w x h greyscale bitmap, black where inked says and white elsewhere: a
// pattern of ink amounts, pasted as one. w is a multiple of 4, so rows need
// no padding.
template <class Inked> void PutGrey(const std::string& path, int32_t w, int32_t h, Inked inked)
{
    std::string file;
    const size_t rows = BitmapFile(file, w, h, 8, 256, w);
    for (uint32_t i = 0; i < 256; ++i)
        Put32(file, 54 + 4 * i, i * 0x010101u);
    // Rows bottom up.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            file[rows + static_cast<size_t>((h - 1 - y) * w + x)] = inked(x, y) ? '\0' : '\xff';
    WriteFile(path, file);
}

// A 16 x 12 greyscale bitmap, white but for a 4 x 4 black dot at (3, 5).
void PutGreyDots(const std::string& path)
{
    PutGrey(path, 16, 12, [](int32_t x, int32_t y) { return x >= 3 && x < 7 && y >= 5 && y < 9; });
}

// A 16 x 12 black and white bitmap, white but for a 4 x 4 black dot at
// (3, 5): a pattern of bits.
void PutBitsDots(const std::string& path)
{
    constexpr int32_t w = 16, h = 12, row = 4;
    std::string file;
    const size_t rows = BitmapFile(file, w, h, 1, 2, row);
    Put32(file, 58, 0xFFFFFFu); // index 0 black, 1 white
    // Rows bottom up, the first pixel in the top bit.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (!(x >= 3 && x < 7 && y >= 5 && y < 9))
                file[rows + static_cast<size_t>((h - 1 - y) * row + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    WriteFile(path, file);
}

class PatternPasteRoadTest : public test::PatternPageSuite {
protected:
    void StartWithDots()
    {
        Start([](const std::string& folder) { PutDots(folder + "dots.png"); });
    }
    // The paste command with during run while its dialog is shown; the
    // dialog is cancelled afterwards unless during closed it.
    void PasteWith(const std::function<void(TFormTextureProperty&)>& during, QWidget* pressOn = nullptr)
    {
        bool shown = false;
        // Owned here, so that a paste that never opens the dialog leaves
        // nothing to fire later.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, &during, &shown] {
            shown = dialog->isVisible();
            if (shown)
                during(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        timer.start(0);
        // A press on the pattern page's preview box pastes as the command.
        if (pressOn)
            QTest::mouseClick(pressOn, Qt::LeftButton, {}, QPoint(5, 7));
        else
            EXPECT_FALSE(brush->PastePattern());
        EXPECT_TRUE(shown) << "the dialog opened";
    }
    void Paste()
    {
        PasteWith([](TFormTextureProperty& d) { QTest::mouseClick(d.BitBtnOk, Qt::LeftButton); });
    }
    static void Select(TMDIChild& window, const NRECT& r)
    {
        CMangaSelect& selection = *window.engine->GetActiveSelection();
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                selection.mask.SetPixel(x, y, 255);
        selection.state = 1;
        selection.RebuildMipmap();
    }
    static bool Dark(const QImage& shown, QPoint p) { return qGray(shown.pixel(p)) < 64; }
};

TEST_F(PatternPasteRoadTest, ASecondClickOnTheSelectedDotsShowsThemPastesThemAndUndoTakesThemBack)
{
    StartWithDots();
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400", 1);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    ASSERT_EQ(brush->textureView->selected, 0);
    const int steps = window->undo.GetCount();
    // Dots at (3 + 16 i, 5 + 16 j) to 4 pixels on; (11, 13) between them.
    const QPoint dot = OnWindow(*window, 4 + 16 * 5, 6 + 16 * 3), gap = OnWindow(*window, 11 + 16 * 5, 13 + 16 * 3);
    EXPECT_FALSE(Dark(Shown(*window), dot));

    // The entry under the pointer is the selected one: its second click.
    QWidget* client = brush->findChild<QWidget*>(QStringLiteral("ClientArea"));
    const QPoint entry(brush->treeWidth + 12, brush->PanelTexture->height() + 12);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = dialog->isVisible();
        EXPECT_EQ(dialog->StatusBar->currentMessage().toStdString(), "16 * 16 pixel (32bpp)");
        EXPECT_TRUE(dialog->BitBtnOk->isEnabled());
        // The picture: the dots repeated on a checker of 4-pixel squares.
        EXPECT_EQ(dialog->picture.GetPixel(1, 1), 0xFFFFFFFFu);
        EXPECT_EQ(dialog->picture.GetPixel(5, 1), 0xFFE8E8E8u);
        EXPECT_EQ(dialog->picture.GetPixel(4 + 16, 6 + 32), kInk);
        const QImage previewed = Shown(*window);
        SaveScreenshot(previewed, "pattern-paste-preview");
        EXPECT_TRUE(Dark(previewed, dot)) << "the page shows the dots already";
        EXPECT_FALSE(Dark(previewed, gap));
        EXPECT_EQ(window->engine->GetActiveLayer()->pixels8.GetPixel(4, 6), 0) << "only a preview so far";
        QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
    });
    test::DragMouse(client, Qt::LeftButton, { entry });
    ASSERT_TRUE(shown);

    ASSERT_EQ(window->undo.GetCount(), steps + 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Fill (Texture)");
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    EXPECT_EQ(layer.pixels8.GetPixel(4 + 16 * 5, 6 + 16 * 3), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(11 + 16 * 5, 13 + 16 * 3), 0);
    EXPECT_FALSE(window->view.Preview().filterPreview) << "the preview ended";
    const QImage pasted = Shown(*window);
    SaveScreenshot(pasted, "pattern-paste-done");
    EXPECT_TRUE(Dark(pasted, dot));

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(window->engine->GetActiveLayer()->pixels8.GetPixel(4 + 16 * 5, 6 + 16 * 3), 0);
    EXPECT_FALSE(Dark(Shown(*window), dot));
}

TEST_F(PatternPasteRoadTest, PasteIsOfferedOnlyOnAShownUnlockedRasterLayer)
{
    StartWithDots();
    const auto offered = [this] {
        bool enabled = true;
        PasteWith([&enabled](TFormTextureProperty& d) { enabled = d.BitBtnOk->isEnabled(); });
        return enabled;
    };
    EXPECT_FALSE(offered()) << "no page";
    TMDIChild* vector = test::NewPageOfSize(*main, "300", "200", 3);
    ASSERT_NE(vector, nullptr);
    EXPECT_FALSE(offered()) << "vector layer";
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 1);
    ASSERT_NE(window, nullptr);
    TMangaLayerProp& prop = window->engine->GetActiveLayer()->prop;
    EXPECT_TRUE(offered());
    prop.visible = false;
    EXPECT_FALSE(offered()) << "hidden";
    prop.visible = true;
    prop.locked = true;
    EXPECT_FALSE(offered()) << "locked";
}

TEST_F(PatternPasteRoadTest, LargePastesAskFirstAndDecliningPastesNothing)
{
    StartWithDots();
    boxes.answer = kResultCancel;
    struct Case {
        const char *width, *height;
        NRECT selection;
        const char* question;
    };
    const Case cases[] = {
        { "2100", "2100", NRECT(10, 20, 2048, 2048), "2048 * 2048 pixel" },
        { "2100", "2100", NRECT(10, 20, 2048, 2047), nullptr },
        { "3000", "2000", NRECT(), "3000 * 2000 pixel" },
        { "2000", "2000", NRECT(), nullptr },
    };
    for (const Case& c : cases) {
        TMDIChild* window = test::NewPageOfSize(*main, c.width, c.height, 1);
        ASSERT_NE(window, nullptr);
        if (!c.selection.IsNull())
            Select(*window, c.selection);
        boxes.asked.clear();
        const int steps = window->undo.GetCount();
        Paste();
        if (c.question) {
            ASSERT_EQ(boxes.asked.size(), 1u) << c.width;
            EXPECT_EQ(boxes.asked[0], std::string("确实要进行大范围的粘贴吗？\n\n") + c.question);
            EXPECT_EQ(window->undo.GetCount(), steps) << "declined";
            EXPECT_EQ(window->engine->GetActiveLayer()->pixels8.CountTiles(), 0);
        } else {
            EXPECT_TRUE(boxes.asked.empty()) << c.width;
            EXPECT_EQ(window->undo.GetCount(), steps + 1);
        }
        EXPECT_FALSE(window->view.Preview().filterPreview) << c.width;
    }
}

TEST_F(PatternPasteRoadTest, TheSamePatternKeepsEveryValueAnotherResetsDensityHueAndMagnification)
{
    Start([](const std::string& folder) {
        PutDots(folder + "a.png");
        PutSolid(folder + "b.png");
    });
    PasteWith([](TFormTextureProperty& d) {
        d.UpDownFillAlpha->setValue(40);
        d.hueSlider.SetValue(0, 100);
        d.UpDownZoom->setValue(3);
        d.UpDownDeg->setValue(45);
        d.positionX = 7.5;
        d.positionY = -2;
    });
    PasteWith([](TFormTextureProperty& d) {
        EXPECT_EQ(d.DensityValue(), 40);
        EXPECT_EQ(d.HueValue(), 100);
        EXPECT_EQ(d.UpDownZoom->value(), 3);
        EXPECT_EQ(d.AngleValue(), 45);
        EXPECT_EQ(d.positionX, 7.5);
        EXPECT_EQ(d.positionY, -2);
    });
    brush->textureView->Select(1);
    PasteWith([](TFormTextureProperty& d) {
        EXPECT_EQ(d.DensityValue(), 100);
        EXPECT_EQ(d.UpDownFillAlpha->value(), 100);
        EXPECT_EQ(d.HueValue(), 0);
        EXPECT_EQ(d.UpDownZoom->value(), 1);
        EXPECT_EQ(d.AngleValue(), 45);
        EXPECT_EQ(d.positionX, 7.5);
        EXPECT_EQ(d.positionY, -2);
        EXPECT_EQ(d.LabelX->text().toStdString(), "X : -7");
        EXPECT_EQ(d.LabelY->text().toStdString(), "Y : 2");
    });
}

// A greyscale bitmap pastes as ink amounts: its picture, the page's
// preview and the paste all show its dots where they are.
TEST_F(PatternPasteRoadTest, AGreyBitmapPastesItsInkAmounts)
{
    Start([](const std::string& folder) { PutGreyDots(folder + "grey.bmp"); });
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400", 1);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    const QPoint dot = OnWindow(*window, 4 + 16 * 5, 6 + 12 * 3), gap = OnWindow(*window, 11 + 16 * 5, 10 + 12 * 3);
    // The page's preview box, turned on from its menu, shows the pattern.
    brush->ViewPatternPreviewItem->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(brush->PaintBoxTexture->isVisible());
    const CImage32& preview = brush->textureView->previewImage;
    const QImage box = brush->PaintBoxTexture->grab().toImage();
    ASSERT_GT(preview.width, 0);
    int differing = 0;
    for (int32_t y = 0; y < std::min(preview.height, box.height()); ++y)
        for (int32_t x = 0; x < std::min(preview.width, box.width()); ++x)
            differing += (box.pixel(x, y) & 0xFFFFFFu) != (preview.GetPixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(differing, 0);
    QMouseEvent over(QEvent::MouseMove, QPoint(6, 8), brush->PaintBoxTexture->mapToGlobal(QPoint(6, 8)), Qt::NoButton,
        Qt::NoButton, {});
    QApplication::sendEvent(brush->PaintBoxTexture, &over);
    EXPECT_EQ(brush->PaintBoxTexture->cursor().shape(), Qt::PointingHandCursor);
    PasteWith(
        [&](TFormTextureProperty& d) {
            EXPECT_EQ(d.kind, 8);
            EXPECT_EQ(d.StatusBar->currentMessage().toStdString(), "16 * 12 pixel (8bpp)");
            EXPECT_EQ(d.picture.GetPixel(4 + 16, 6 + 24), kInk);
            // The light checker square stays light: no ink there.
            EXPECT_GT(d.picture.GetPixel(1, 1) & 0xFFu, 0xF0u);
            EXPECT_GT(d.picture.GetPixel(11 + 16, 10 + 24) & 0xFFu, 0xF0u);
            const QImage previewed = Shown(*window);
            EXPECT_TRUE(Dark(previewed, dot));
            EXPECT_FALSE(Dark(previewed, gap));
            QTest::mouseClick(d.BitBtnOk, Qt::LeftButton);
        },
        brush->PaintBoxTexture);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    EXPECT_EQ(layer.pixels8.GetPixel(4 + 16 * 5, 6 + 12 * 3), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(11 + 16 * 5, 10 + 12 * 3), 0);
    EXPECT_EQ(layer.pixels8.GetPixel(4 + 16 * 5, 6 + 16 * 2), 0) << "rows 12 apart, not 16";
    EXPECT_TRUE(Dark(Shown(*window), dot));
}

// A pattern four picture boxes wide and high or more is pictured at a
// quarter of its size, colour and greyscale alike: 1280 x 1040 pixels of
// blocks 8 wide every 64 and 4 high every 32 show as 320 x 260, past the
// 300 x 256 box.
TEST_F(PatternPasteRoadTest, ALargePatternIsPicturedAtAQuarterOfItsSize)
{
    const auto inked = [](int32_t x, int32_t y) { return x % 64 >= 8 && x % 64 < 16 && y % 32 >= 4 && y % 32 < 8; };
    for (const bool grey : { false, true }) {
        SCOPED_TRACE(grey ? "greyscale" : "colour");
        Start([&](const std::string& folder) {
            std::filesystem::remove(folder + "big.png");
            if (grey)
                PutGrey(folder + "big.bmp", 1280, 1040, inked);
            else
                PutPattern(folder + "big.png", 1280, 1040, inked);
        });
        brush->PreparePastePattern();
        ASSERT_TRUE(dialog->prepared);
        EXPECT_EQ(dialog->kind, grey ? 8 : 32);
        const auto dark = [this](int32_t x, int32_t y) { return (dialog->picture.GetPixel(x, y) & 0xFFu) < 0x40u; };
        // Picture (x, y) shows pattern (4 x, 4 y).
        EXPECT_TRUE(dark(290, 1));
        EXPECT_TRUE(dark(3, 249));
        EXPECT_FALSE(dark(294, 1));
        EXPECT_FALSE(dark(3, 253));
        EXPECT_FALSE(dark(1, 1));
        main.reset();
    }
}

// A black and white bitmap pastes as bits: the page shows its dots at full
// size from the bits and at half size from their coverage, and the paste
// inks them.
TEST_F(PatternPasteRoadTest, ABlackAndWhiteBitmapPastesItsDotsAtEveryZoom)
{
    Start([](const std::string& folder) { PutBitsDots(folder + "bits.bmp"); });
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400", 1);
    ASSERT_NE(window, nullptr);
    for (const double zoom : { 1.0, 0.5 }) {
        SCOPED_TRACE(zoom);
        window->ZoomTo(zoom);
        const QPoint dot = OnWindow(*window, 68, 30), gap = OnWindow(*window, 74, 34);
        PasteWith([&](TFormTextureProperty& d) {
            EXPECT_EQ(d.kind, 1);
            EXPECT_EQ(d.StatusBar->currentMessage().toStdString(), "16 * 12 pixel (1bpp)");
            const QImage previewed = Shown(*window);
            EXPECT_TRUE(Dark(previewed, dot));
            EXPECT_FALSE(Dark(previewed, gap));
        });
    }
    PasteWith([](TFormTextureProperty& d) { QTest::mouseClick(d.BitBtnOk, Qt::LeftButton); });
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    EXPECT_EQ(layer.pixels8.GetPixel(68, 30), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(74, 34), 0);
}

TEST_F(PatternPasteRoadTest, AToneKeepsTheResolutionItWasPreparedAt)
{
    Start([](const std::string& folder) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(PW_TEST_DATA) + "/patterns/ds2/tone.ds2", folder + "tone.ds2");
    });
    // Without a page: 600 dpi, the 9 x 3 bitmap.
    brush->PreparePastePattern();
    ASSERT_EQ(dialog->kind, 1);
    EXPECT_EQ(dialog->image1.width, 9);
    EXPECT_EQ(dialog->tiles1.Width(), 9 * 16);
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 1);
    ASSERT_NE(window, nullptr);
    window->engine->SetDPI(350);
    brush->PreparePastePattern();
    EXPECT_EQ(dialog->image1.width, 9) << "the same file stays prepared";
    // Loaded anew, the 350 dpi page takes the 300 dpi bitmap.
    dialog->path.clear();
    brush->PreparePastePattern();
    EXPECT_EQ(dialog->image1.width, 20);
}

TEST_F(PatternPasteRoadTest, AFileThatFailsToLoadLeavesNothingToPaste)
{
    Start([](const std::string& folder) {
        PutDots(folder + "a.png");
        PutSolid(folder + "b.png");
    });
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 1);
    ASSERT_NE(window, nullptr);
    brush->PreparePastePattern();
    ASSERT_TRUE(dialog->prepared);
    ASSERT_EQ(dialog->kind, 32);
    ASSERT_EQ(dialog->image32.width, 16);
    brush->textureView->Select(1);
    std::filesystem::remove(brush->patterns[1].filePath);
    const int steps = window->undo.GetCount();
    PasteWith([](TFormTextureProperty& d) {
        EXPECT_FALSE(d.BitBtnOk->isEnabled());
        EXPECT_TRUE(d.StatusBar->currentMessage().isEmpty());
    });
    EXPECT_FALSE(dialog->prepared);
    EXPECT_TRUE(dialog->path.empty()) << "tried again next time";
    EXPECT_EQ(window->undo.GetCount(), steps);
    // The pattern stamp takes the colour picture as it is: a's dots must
    // not stay there under b's name.
    EXPECT_LT(dialog->image32.width, 16);
}

TEST_F(PatternPasteRoadTest, ThePreviewFollowsTheSelectionBoxAndTheLevelOfTheZoom)
{
    Start([](const std::string& folder) { PutSolid(folder + "ink.png"); });
    TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 1);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    Select(*window, NRECT(10, 20, 50, 40));
    const auto previewAt = [window](int32_t x, int32_t y) { return window->view.Preview().preview8.GetPixel(x, y); };
    PasteWith([&](TFormTextureProperty& d) {
        EXPECT_EQ(previewAt(30, 30), 255);
        EXPECT_EQ(previewAt(200, 150), 0) << "limited to the selection";
        d.CheckBoxSelect->setChecked(false);
        EXPECT_EQ(previewAt(200, 150), 255) << "the whole visible layer";
        QTest::mouseClick(d.BitBtnOk, Qt::LeftButton);
    });
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    EXPECT_EQ(layer.pixels8.GetPixel(30, 30), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(200, 150), 0) << "the paste keeps to the selection";
    dialog->CheckBoxSelect->setChecked(true);

    // A 1-bit layer at 50 % is shown from 8-bit coverage, at 51 % from bits.
    TMDIChild* bits = test::NewPageOfSize(*main, "400", "300", 0);
    ASSERT_NE(bits, nullptr);
    for (double zoom : { 0.5, 0.51 }) {
        bits->ZoomTo(zoom);
        PasteWith([&](TFormTextureProperty&) {
            const TViewPreviewState& p = bits->view.Preview();
            EXPECT_EQ(p.preview8.CountTiles() > 0, zoom == 0.5) << zoom;
            EXPECT_EQ(p.preview1.CountTiles() > 0, zoom > 0.5) << zoom;
        });
    }
}

// The paste dialog cancelled: the pattern it showed on the page goes, the
// page shows its own pixels again and the layer and the undo list stay.
TEST_F(PatternPasteRoadTest, CancellingThePasteTakesItsPreviewOffThePage)
{
    StartWithDots();
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400", 1);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    const int steps = window->undo.GetCount();
    const QPoint dot = OnWindow(*window, 4 + 16 * 5, 6 + 16 * 3);
    const QImage before = Shown(*window);
    ASSERT_FALSE(Dark(before, dot));
    bool previewed = false;
    PasteWith([&](TFormTextureProperty& d) {
        previewed = Dark(Shown(*window), dot);
        QTest::mouseClick(d.BitBtnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(previewed) << "the page showed the dots while the dialog was open";
    EXPECT_TRUE(Shown(*window) == before);
    EXPECT_EQ(window->engine->GetActiveLayer()->pixels8.GetPixel(4 + 16 * 5, 6 + 16 * 3), 0);
    EXPECT_EQ(window->undo.GetCount(), steps);
}

// The pattern shown on the page leaves the rest of it in sight: a vector
// layer's shape stays on the screen while the dialog is open, in either
// display.
TEST_F(PatternPasteRoadTest, ThePreviewLeavesTheVectorLayersInSight)
{
    StartWithDots();
    for (const char* display : { "ViewNewItem", "ViewOldItem" }) {
        SCOPED_TRACE(display);
        TMDIChild* window = test::NewPageOfSize(*main, "600", "400", 1);
        ASSERT_NE(window, nullptr);
        Pick(display, "ViewItem");
        Pick("ViewZoom100Item", "ViewItem");
        CMangaEngine& page = *window->engine;
        const int32_t raster = page.GetActiveLayerIndex();
        int32_t index = 0;
        CMangaLayer* shapes = page.AddVectorLayer(&index);
        ASSERT_NE(shapes, nullptr);
        CMangaVector* rect = page.AddVectorObject(shapes, 0);
        rect->SetRect(300, 200, 120, 80);
        rect->prop.color = 0xFF000000u;
        rect->prop.alpha = 255;
        shapes->RenderVectorCache();
        shapes->UpdateAllCaches();
        page.SetActiveLayer(raster);
        ASSERT_FALSE(page.GetActiveLayer()->IsVector());
        // The whole stack said to have changed, as a layer command says it.
        RelayoutDocumentPanels(*main);
        Select(*window, NRECT(10, 20, 50, 40));
        const QPoint inside = OnWindow(*window, 360, 240);
        QApplication::processEvents();
        ASSERT_TRUE(Dark(test::ShownCanvas(*window), inside));
        bool inSight = false;
        PasteWith([&](TFormTextureProperty&) { inSight = Dark(test::ShownCanvas(*window), inside); });
        EXPECT_TRUE(inSight);
    }
}

TEST_F(PatternPasteRoadTest, DensityDragAndAngleStepsFollowTheDialogsRules)
{
    StartWithDots();
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 1);
    ASSERT_NE(window, nullptr);
    window->ZoomTo(2.0);
    PasteWith([window](TFormTextureProperty& d) {
        for (const auto& [percent, alpha] : { std::pair { 1, 3 }, { 50, 128 }, { 60, 153 }, { 100, 255 } }) {
            d.UpDownFillAlpha->setValue(percent);
            EXPECT_EQ(d.GetDensityAlpha(), alpha) << percent;
        }
        // An angle typed into its box turns the pattern on the page at once.
        const auto corner = [window] {
            std::vector<uint8_t> shown;
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x)
                    shown.push_back(window->view.Preview().preview8.GetPixel(x, y));
            return shown;
        };
        const std::vector<uint8_t> upright = corner();
        d.UpDownDeg->setValue(45);
        EXPECT_NE(corner(), upright);
        d.UpDownDeg->setValue(0);
        EXPECT_EQ(corner(), upright);
        // So does a scale.
        d.UpDownZoom->setValue(2);
        EXPECT_NE(corner(), upright);
        d.UpDownZoom->setValue(1);
        EXPECT_EQ(corner(), upright);
        // At zoom 2 a drag of 10 screen pixels moves 5 page pixels.
        test::DragMouse(d.PaintBox, Qt::LeftButton, { QPoint(50, 60), QPoint(55, 60), QPoint(60, 60) });
        EXPECT_DOUBLE_EQ(d.positionX, -5);
        EXPECT_DOUBLE_EQ(d.positionY, 0);
        EXPECT_EQ(d.LabelX->text().toStdString(), "X : 5");
        EXPECT_EQ(d.LabelDeg->text().toStdString(), "度");
        // Turned by 90 degrees the same drag moves y.
        d.UpDownDeg->setValue(90);
        test::DragMouse(d.PaintBox, Qt::LeftButton, { QPoint(50, 60), QPoint(60, 60) });
        EXPECT_NEAR(d.positionX, -5, 1e-9);
        EXPECT_NEAR(d.positionY, 5, 1e-9);
        EXPECT_EQ(d.LabelY->text().toStdString(), "Y : -5");

        EXPECT_EQ(d.UpDownDeg->singleStep(), 45);
        d.CheckBox45->setChecked(false);
        d.UpDownDeg->stepBy(1);
        EXPECT_EQ(d.UpDownDeg->value(), 91);
        EXPECT_EQ(d.AngleValue(), 91);
        d.CheckBox45->setChecked(true);
        d.UpDownDeg->stepBy(1);
        EXPECT_EQ(d.AngleValue(), 136);

        QTest::mouseClick(d.ButtonReset, Qt::LeftButton);
        EXPECT_EQ(d.positionX, 0);
        EXPECT_EQ(d.AngleValue(), 0);
        EXPECT_EQ(d.UpDownDeg->value(), 0);
        EXPECT_EQ(d.GetDensityAlpha(), 255);
        EXPECT_EQ(d.LabelX->text().toStdString(), "X : 0");
    });
}

// Each box, drag and reset that moves a slider of the dialog shows the
// slider where it went on the screen at once, not only in the picture the
// next repaint would show.
TEST_F(PatternPasteRoadTest, EachSliderChangeIsOnTheScreenAtOnce)
{
    StartWithDots();
    ASSERT_NE(test::NewPageOfSize(*main, "300", "200", 1), nullptr);
    PasteWith([](TFormTextureProperty& d) {
        const auto drag = [&d](QPoint from, QPoint to) {
            return [&d, from, to] {
                for (const auto& [type, at, held] : { std::tuple { QEvent::MouseButtonPress, from, Qt::LeftButton },
                         std::tuple { QEvent::MouseMove, to, Qt::LeftButton },
                         std::tuple { QEvent::MouseButtonRelease, to, Qt::NoButton } }) {
                    QMouseEvent event(type, at, d.mapToGlobal(at), Qt::LeftButton, held, {});
                    QApplication::sendEvent(&d, &event);
                }
            };
        };
        const std::pair<const char*, std::function<void()>> changes[] = {
            { "density box", [&d] { d.UpDownFillAlpha->setValue(37); } },
            { "angle box", [&d] { d.UpDownDeg->setValue(135); } },
            { "density drag", drag(QPoint(440, 30), QPoint(390, 30)) },
            { "angle drag", drag(QPoint(495, 110), QPoint(480, 112)) },
            { "hue drag", drag(QPoint(385, 55), QPoint(405, 55)) },
            { "reset", [&d] { QTest::mouseClick(d.ButtonReset, Qt::LeftButton); } },
        };
        for (const auto& [what, change] : changes) {
            const QImage before = test::Painted(&d);
            change();
            ASSERT_NE(test::Painted(&d), before) << what;
            EXPECT_TRUE(test::ShownAsPainted(&d)) << what << " on the screen";
        }
    });
}

// The dialog's sliders dragged with the mouse: density shows on the page
// while it moves and goes into its box on release, the angle goes into
// its box as it moves, the hue into its label.
TEST_F(PatternPasteRoadTest, TheSlidersFollowTheirDrags)
{
    StartWithDots();
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 1);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    PasteWith([window](TFormTextureProperty& d) {
        const auto send = [&d](QEvent::Type type, QPoint p, Qt::MouseButtons held) {
            QMouseEvent event(type, p, d.mapToGlobal(p), Qt::LeftButton, held, {});
            QApplication::sendEvent(&d, &event);
        };
        const auto previewAt
            = [window](int32_t x, int32_t y) { return window->view.Preview().preview8.GetPixel(x, y); };
        // Density: 0 to 100 over the 100 pixels from x 360, at y 20.
        send(QEvent::MouseButtonPress, QPoint(440, 30), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(390, 30), Qt::LeftButton);
        EXPECT_EQ(d.GetDensityAlpha(), 77);
        EXPECT_NEAR(previewAt(4, 6), 77, 2) << "the page shows the drag";
        EXPECT_EQ(previewAt(11, 13), 0);
        EXPECT_EQ(d.UpDownFillAlpha->value(), 100) << "the box waits for the release";
        send(QEvent::MouseButtonRelease, QPoint(390, 30), Qt::NoButton);
        EXPECT_EQ(d.UpDownFillAlpha->value(), 30);
        EXPECT_NEAR(previewAt(4, 6), 77, 2);
        send(QEvent::MouseMove, QPoint(420, 30), Qt::NoButton);
        EXPECT_EQ(d.GetDensityAlpha(), 77) << "released, the slider stays";

        // Angle: -180 to 180 over the 180 pixels from x 360, at y 104.
        send(QEvent::MouseButtonPress, QPoint(495, 110), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(d.AngleValue(), 90);
        send(QEvent::MouseMove, QPoint(480, 112), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(d.AngleValue(), 60);
        EXPECT_EQ(d.UpDownDeg->value(), 60);
        send(QEvent::MouseButtonRelease, QPoint(480, 112), Qt::NoButton);
        EXPECT_EQ(d.UpDownDeg->value(), 60);
        EXPECT_DOUBLE_EQ(d.DensityValue(), 30) << "one slider at a time";

        // Hue: 0 to 360 over the 100 pixels from x 360, at y 48.
        send(QEvent::MouseButtonPress, QPoint(385, 55), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(385, 55), Qt::NoButton);
        EXPECT_DOUBLE_EQ(d.HueValue(), 90);
        EXPECT_EQ(d.LabelColor->text().toStdString(), "90");
        EXPECT_DOUBLE_EQ(d.AngleValue(), 60);
    });
}

// The hue slider turns a colour pattern's colours: the page's preview of
// red dots on a colour layer follows the drag, away from red.
TEST_F(PatternPasteRoadTest, TheHueDragRecoloursAColourPatternsPreview)
{
    Start([](const std::string& folder) {
        CImageTile32 image;
        image.Resize(16, 16);
        for (int32_t y = 5; y < 9; ++y)
            for (int32_t x = 3; x < 7; ++x)
                image.SetPixel(x, y, 0xFFFF0000u);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WritePngImage(folder + "red.png", image, 72, nullptr));
    });
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 2);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    PasteWith([window](TFormTextureProperty& d) {
        ASSERT_EQ(d.kind, 32);
        const auto dot = [window] { return window->view.Preview().preview32.GetPixel(4, 6) & 0xFFFFFFu; };
        EXPECT_EQ(dot(), 0xFF0000u) << "red before the drag";
        const auto send = [&d](QEvent::Type type, QPoint p, Qt::MouseButtons held) {
            QMouseEvent event(type, p, d.mapToGlobal(p), Qt::LeftButton, held, {});
            QApplication::sendEvent(&d, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(385, 55), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(385, 55), Qt::NoButton);
        EXPECT_DOUBLE_EQ(d.HueValue(), 90);
        EXPECT_NE(dot(), 0xFF0000u) << "the hue turned on the page";
    });
}

// The angle the user sets turns the pattern on the page: 30 degrees lay
// the level stripes clockwise on the screen, going down to the right, and
// -30 degrees the other way. A sign lost between the dialog and the paste
// would turn preview and result alike, so the stripes are followed on the
// page itself.
TEST_F(PatternPasteRoadTest, TheAngleTurnsThePatternClockwiseOnThePage)
{
    Start([](const std::string& folder) { PutStripes(folder + "stripes.png"); });
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400", 1);
    ASSERT_NE(window, nullptr);
    for (const int degrees : { 30, -30 }) {
        CImageTile8& ink = window->engine->GetActiveLayer()->pixels8;
        ink.FreeTiles();
        PasteWith([degrees](TFormTextureProperty& d) {
            d.UpDownDeg->setValue(degrees);
            EXPECT_EQ(d.AngleValue(), degrees);
            QTest::mouseClick(d.BitBtnOk, Qt::LeftButton);
        });
        // The middle of a stripe where it crosses column 300.
        int32_t top = 200;
        while (top < 260 && ink.GetPixel(300, top) != 255)
            ++top;
        int32_t bottom = top;
        while (bottom < 260 && ink.GetPixel(300, bottom + 1) == 255)
            ++bottom;
        ASSERT_LT(top, 260) << degrees;
        const double y = (top + bottom) / 2.0;
        // Along the stripe the ink goes on; along its mirror image (60
        // degrees off) the points fall half-way between two stripes.
        const double t = degrees * std::numbers::pi / 180;
        for (const double d : { 18.5, 55.4, -55.4 }) {
            const auto at = [&](double sign) {
                return ink.GetPixel(static_cast<int32_t>(std::lround(300 + d * std::cos(t))),
                    static_cast<int32_t>(std::lround(y + sign * d * std::sin(t))));
            };
            EXPECT_EQ(at(1), 255) << degrees << " " << d;
            EXPECT_EQ(at(-1), 0) << degrees << " " << d;
        }
    }
}

// The status line over the pattern page names the pattern under the
// pointer by its file, and a tone file by its tone as well, in both views
// that do not show the names in rows. The entry is marked at the move: the
// list shows then what a fresh repaint draws.
TEST_F(PatternPasteRoadTest, ThePatternUnderThePointerNamesItsFileAndTone)
{
    Start([](const std::string& folder) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(PW_TEST_DATA) + "/patterns/ds2/tone.ds2", folder + "tone.ds2");
    });
    QWidget* client = brush->findChild<QWidget*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    const auto move = [&](QPoint at) {
        Send(client, QMouseEvent(QEvent::MouseMove, at, client->mapToGlobal(at), Qt::NoButton, {}, {}));
    };
    const QPoint entry(brush->treeWidth + 12, brush->PanelTexture->height() + 12);
    for (const int32_t mode : { 0, 2 }) {
        move(QPoint(brush->treeWidth + 12, client->height() - 3)); // below the one entry
        brush->SetPatternViewMode(mode);
        ASSERT_EQ(brush->textureView->hovered, -1) << mode;
        const QImage before = client->grab().toImage();
        move(entry);
        ASSERT_EQ(brush->textureView->hovered, 0) << mode;
        EXPECT_EQ(brush->StatusBar->currentMessage().toStdString(), "tone.ds2 / tone") << mode;
        const QImage shown = client->grab().toImage();
        brush->Repaint();
        const QImage fresh = client->grab().toImage();
        EXPECT_FALSE(fresh == before) << mode << ": the hovered pattern draws no mark";
        EXPECT_TRUE(shown == fresh) << mode << ": the mark waited for another repaint";
    }
}

// The pattern stamp's tool options show the brush window's pattern, loaded
// by the paste-pattern dialog: the dot at (3, 5) of the 16-pixel tile,
// repeated, over the checkerboard; the clone stamp keeps the checkerboard.
TEST_F(PatternPasteRoadTest, ThePatternStampsPreviewShowsTheChosenPattern)
{
    StartWithDots();
    test::CreateForms(*main, { "FormControl" });
    auto* options = qobject_cast<TFormControl*>(main->FindForm("FormControl"));
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(brush->textureView->selected, 0);
    CMangaControl& control = *services.control;

    // "仿制图章", the clone stamp: its preview waits for a source point.
    options->ComboBoxStampMode->setCurrentIndex(0);
    options->ApplyToToolSettings();
    options->DrawPreviews();
    EXPECT_EQ(control.stampMode, 0);
    EXPECT_NE(options->stampPreview.GetPixel(4 + 16, 6 + 16), kInk) << "clone stamp: the checkerboard";

    // "图案图章", the pattern stamp.
    options->ComboBoxStampMode->setCurrentIndex(1);
    options->ApplyToToolSettings();
    EXPECT_TRUE(dialog->prepared);
    EXPECT_EQ(control.stampPattern32, &dialog->image32);
    EXPECT_EQ(control.stampPattern8, nullptr);
    EXPECT_EQ(control.stampPattern1, nullptr);
    EXPECT_EQ(options->stampPreview.GetPixel(4 + 16, 6 + 16), kInk);
    EXPECT_NE(options->stampPreview.GetPixel(11 + 16, 13), kInk);
}

} // namespace
} // namespace kiln
