// A page of every kind of layer, flattened, saved as .mdp, opened and
// flattened again: the two pictures are the same bytes. Whatever the file
// drops or reads back changed (an offset, a mode, a clip, a screen, a
// layer's colour, an object) shows in the second picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TCompositeOption.h"
#include "fileio/NativeDocument.h"
#include "fileio/VectorLayerXml.h"
#include "image/CFontList.h"
#include "image/CHalftoneData.h"
#include "image/CImageTile.h"
#include "support/BoxTextOutput.h"
#include "support/ScratchFolder.h"
#include "vector/CTextBalloon.h"
#include "vector/CVectorObjectOps.h"
#include "vector/CVectorRenderer.h"
#include "vector/VectorText.h"

namespace kiln {
namespace {

constexpr int32_t kPageW = 420, kPageH = 310;

// Bottom up: a 32-bit paper with a coloured ramp, a screened 8-bit tone in
// a layer colour, a 32-bit layer clipped to it, a moved 1-bit ink layer in
// a colour of its own, a multiplying 32-bit layer at partial opacity, and
// a vector layer with shapes, a text and an 8-bit picture.
void MakePage(CMangaEngine& doc, ITextOutput& output, int32_t screenLines)
{
    doc.NewCanvas(kPageW, kPageH, TLayerKind::Bits32);
    doc.SetDPI(350);
    CMangaLayer& paper = *doc.GetLayer(0);
    for (int32_t y = 0; y < kPageH; y += 2)
        for (int32_t x = 0; x < kPageW; ++x)
            paper.pixels32.SetPixel(
                x, y, 0xFF000000u | uint32_t(x * 255 / kPageW) << 16 | uint32_t(y * 255 / kPageH) << 8 | 0x30u);

    CMangaLayer& tone = *doc.InsertLayer(1, TLayerKind::Bits8);
    tone.prop.color = 0xFF2050A0u;
    for (int32_t y = 40; y < 200; ++y)
        for (int32_t x = 30; x < 260; ++x)
            tone.pixels8.SetPixel(x, y, static_cast<uint8_t>((x + 2 * y) & 0xFF));
    tone.SetHalftone(1, screenLines, true);

    CMangaLayer& clipped = *doc.InsertLayer(2, TLayerKind::Bits32);
    clipped.prop.clipping = true;
    clipped.prop.alpha = 170;
    for (int32_t y = 0; y < kPageH; ++y)
        for (int32_t x = 150; x < 330; ++x)
            clipped.pixels32.SetPixel(x, y, 0xC0E01040u);

    CMangaLayer& ink = *doc.InsertLayer(3, TLayerKind::Bits1);
    ink.prop.color = 0xFF008030u;
    ink.pixels1.Resize(kPageW + 128, kPageH);
    ink.prop.ofsx = -128;
    doc.UpdateLayerMipmaps(ink);
    for (int32_t y = 220; y < 290; ++y)
        for (int32_t x = 140; x < 460; x += 3)
            ink.pixels1.SetPixel(x, y, 1);

    CMangaLayer& shade = *doc.InsertLayer(4, TLayerKind::Bits32);
    shade.prop.mode = TLayerBlendMode::Multiply;
    shade.prop.alpha = 128;
    for (int32_t y = 100; y < 300; ++y)
        for (int32_t x = 10; x < 200; ++x)
            shade.pixels32.SetPixel(x, y, 0xFF90C0F0u);

    CMangaLayer& vectors = *doc.InsertLayer(5, TLayerKind::Vector);
    auto add = [&]() -> CMangaVector& { return *doc.AddVectorObject(&vectors, vectors.vectors.objects.GetCount()); };
    CMangaVector& frame = add();
    frame.SetFrame({ { 12, 14 }, { 400, 20 }, { 390, 150 }, { 20, 140 } }, 5);
    CMangaVector& rect = add();
    rect.SetRect(250, 170, 130, 90);
    rect.prop.color = 0xFF336699u;
    rect.prop.alpha = 200;
    rect.prop.aa = true;
    rect.rotation = 0.3;
    CMangaVector& line = add();
    line.SetPolyline({ { 30, 280 }, { 210.5, 230 } }, false, 0.5, 3);
    CImageTile8 picture;
    picture.Resize(60, 24);
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 60; ++x)
            picture.SetPixel(x, y, static_cast<uint8_t>(4 * x + y));
    CMangaVector& image = add();
    image.SetRasterTiles8(picture, TMangaVectorKind::Image);
    image.SetPosition(300, 40);
    image.prop.dpi = 350;
    CMangaVector& text = add();
    text.InitText("");
    auto balloon = std::make_shared<CTextBalloon>();
    balloon->SetFont("Box", 0);
    balloon->unitPixels = true;
    balloon->size = 20;
    balloon->AddLine("Panel");
    balloon->AddLine("wise");
    text.balloon = balloon;
    text.prop.color = 0xFF0000C0u;
    text.rect.x = 60;
    text.rect.y = 60;
    RenderText(text, output);
    doc.RefreshHalftones();
}

void Flatten(CMangaEngine& doc, bool ignoreHalftone, CImageTile32& page)
{
    page.Resize(doc.width, doc.height);
    TCompositeOption option;
    option.ignoreHalftone = ignoreHalftone;
    EXPECT_TRUE(doc.RenderCombinedTiles32(page, option, 0, doc.height, nullptr));
}

// The screen's cell side is the page's resolution over its line count,
// rounded: at 350 dpi, 65 lines give the cell of 64 and 66 lines, while
// 12 lines give a cell of their own (11 and 13 give others), so a line
// count the file changes by one shows in the second picture.
struct ScreenCase {
    int32_t lines;
};

class PageRoundTrip : public ::testing::TestWithParam<ScreenCase> { };

TEST_P(PageRoundTrip, AFlattenedPageIsTheSameBytesAfterSavingAndOpening)
{
    const int32_t lines = GetParam().lines;
    CVectorRenderer renderer;
    CVectorObjectOps ops;
    CMangaSystem system { &renderer, &ops };
    CMangaEngine doc { nullptr, &system };
    CMangaEngine back { nullptr, &system };
    CFontList fonts;
    test::BoxOutput output;
    TVectorTextTools text { &fonts, &output };
    test::ScratchFolder dir;

    MakePage(doc, output, lines);
    ASSERT_EQ(doc.GetLayerCount(), 6);
    const std::string path = dir / "every.mdp";
    ASSERT_TRUE(SaveNativeDocument(doc, path, nullptr));
    ASSERT_TRUE(OpenNativeDocument(back, path, &text, nullptr));
    ASSERT_EQ(back.GetLayerCount(), 6);
    EXPECT_EQ(back.GetLayer(1)->prop.halftoneLine, lines);
    for (const bool ignoreHalftone : { false, true }) {
        CImageTile32 before, after;
        Flatten(doc, ignoreHalftone, before);
        Flatten(back, ignoreHalftone, after);
        int64_t differing = 0;
        std::string first;
        for (int32_t y = 0; y < kPageH; ++y)
            for (int32_t x = 0; x < kPageW; ++x)
                if (before.GetPixel(x, y) != after.GetPixel(x, y) && differing++ == 0)
                    first = std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(before.GetPixel(x, y))
                        + " before, " + std::to_string(after.GetPixel(x, y)) + " after";
        EXPECT_EQ(differing, 0) << "halftone ignored " << ignoreHalftone << ", first at " << first;
    }
    // The page is not blank where each layer shows.
    CImageTile32 page;
    Flatten(doc, true, page);
    EXPECT_NE(page.GetPixel(100, 120), page.GetPixel(100, 20)) << "the tone";
    EXPECT_NE(page.GetPixel(200, 250), page.GetPixel(201, 250)) << "the ink's dots";
    // The screen shows in the flattened page: its dots differ from the
    // tone's plain greys somewhere.
    CImageTile32 screened;
    Flatten(doc, false, screened);
    int64_t dotted = 0;
    for (int32_t y = 40; y < 200; ++y)
        for (int32_t x = 30; x < 150; ++x)
            dotted += screened.GetPixel(x, y) != page.GetPixel(x, y);
    EXPECT_GT(dotted, 0) << "the screen";
}

INSTANTIATE_TEST_SUITE_P(Screens, PageRoundTrip, ::testing::Values(ScreenCase { 65 }, ScreenCase { 12 }),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return "lines" + std::to_string(info.param.lines); });

// The line count reaches the flattened page: the tone's screen is the one
// of its own line count at the page's resolution, and a line more or fewer
// gives other pixels.
TEST(PageScreen, TheFlattenedToneIsScreenedAtItsOwnLineCount)
{
    CVectorRenderer renderer;
    CVectorObjectOps ops;
    CMangaSystem system { &renderer, &ops };
    test::BoxOutput output;
    CImageTile32 pages[3];
    for (const int32_t lines : { 11, 12, 13 }) {
        CMangaEngine doc { nullptr, &system };
        MakePage(doc, output, lines);
        const CMangaLayer& tone = *doc.GetLayer(1);
        CHalftoneData screen;
        ASSERT_TRUE(screen.SetScreen(lines, 350));
        CImageTile1 expected;
        expected.Resize(tone.pixels8.Width(), tone.pixels8.Height());
        screen.ScreenRect(expected, tone.pixels8, 0, 0, tone.pixels8.Width(), tone.pixels8.Height());
        int64_t differing = 0;
        for (int32_t y = 40; y < 200; ++y)
            for (int32_t x = 30; x < 260; ++x)
                differing += expected.GetPixel(x, y) != tone.pixels1.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << lines << " lines";
        Flatten(doc, false, pages[lines - 11]);
    }
    for (const int32_t other : { 0, 2 }) {
        int64_t differing = 0;
        for (int32_t y = 40; y < 200; ++y)
            for (int32_t x = 30; x < 150; ++x)
                differing += pages[1].GetPixel(x, y) != pages[other].GetPixel(x, y);
        EXPECT_GT(differing, 0) << 11 + other << " lines against 12";
    }
}

} // namespace
} // namespace kiln
