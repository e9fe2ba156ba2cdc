// A PSD with layer records keeps every layer as the page draws it: vector
// layers as the pixels of their objects, screened 8-bit layers as their dots
// unless the screens are ignored; what the format cannot hold is counted.
#include "fileio/PsdWriter.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TCompositeOption.h"
#include "fileio/PsdReader.h"
#include "image/CImageTile.h"
#include "support/BoxTextOutput.h"
#include "support/ScratchFolder.h"
#include "vector/CTextBalloon.h"
#include "vector/CVectorObjectOps.h"
#include "vector/CVectorRenderer.h"
#include "vector/VectorText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kiln {
namespace {

constexpr int32_t kWidth = 300, kHeight = 200;
constexpr uint32_t kPixelA = 0xFF102030u, kPixelB = 0x80405060u;
constexpr uint32_t kInkColour = 0xFF0000C0u, kRectColour = 0xFF336699u;
constexpr uint8_t kGrey = 100;
// The grey area of the screened layer and the rectangle object.
constexpr int32_t kGreyX = 20, kGreyY = 30, kGreyW = 160, kGreyH = 120;
constexpr int32_t kRectX = 40, kRectY = 160, kRectW = 90, kRectH = 25;
constexpr int32_t kTextX = 200, kTextY = 20;

// 300 x 200 at 600 dpi: a 32-bit layer, an 8-bit layer of grey under a
// 40-line screen (15-pixel cells) and a vector layer of one rectangle and
// one text.
class ScreenedVectorPage {
public:
    ScreenedVectorPage()
    {
        doc.Reset(kWidth, kHeight);
        doc.SetDPI(600);
        CMangaLayer* colour = doc.AddLayer32(nullptr);
        colour->prop.name = "colour";
        colour->pixels32.Resize(kWidth, kHeight);
        colour->pixels32.SetPixel(3, 2, kPixelA);
        colour->pixels32.SetPixel(250, 170, kPixelB);

        CMangaLayer* tone = doc.AddLayer8(nullptr);
        tone->prop.name = "tone";
        tone->prop.color = kInkColour;
        tone->pixels8.Resize(kWidth, kHeight);
        for (int32_t y = kGreyY; y < kGreyY + kGreyH; ++y)
            for (int32_t x = kGreyX; x < kGreyX + kGreyW; ++x)
                tone->pixels8.SetPixel(x, y, kGrey);
        tone->SetHalftone(1, 40, true);
        tone->RebuildHalftonePreview();

        CMangaLayer* vectors = doc.InsertLayer(2, TLayerKind::Vector);
        vectors->prop.name = "objects";
        CMangaVector& rect = *doc.AddVectorObject(vectors, 0);
        rect.SetRect(kRectX, kRectY, kRectW, kRectH);
        rect.prop.color = kRectColour;
        CMangaVector& words = *doc.AddVectorObject(vectors, 1);
        words.InitText("");
        auto balloon = std::make_shared<CTextBalloon>();
        balloon->SetFont("Box", 0);
        balloon->unitPixels = true;
        balloon->size = 18;
        balloon->AddLine("ab");
        words.balloon = balloon;
        words.prop.color = kInkColour;
        words.rect.x = kTextX;
        words.rect.y = kTextY;
        RenderText(words, output);
        doc.SetActiveLayer(1);
    }

    // The page as a save composites it, the screens shown or not.
    void Composite(bool ignoreHalftone, CImageTile32& composite)
    {
        composite.Resize(kWidth, kHeight);
        TCompositeOption option;
        option.background = 0;
        option.ignoreHalftone = ignoreHalftone;
        doc.RenderCombinedTiles32(composite, option, 0, kHeight, nullptr);
    }

    // Layer index alone on a transparent page, through the compositor.
    void Alone(int32_t index, CImageTile32& alone)
    {
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            doc.GetLayer(i)->prop.visible = i == index;
        Composite(false, alone);
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            doc.GetLayer(i)->prop.visible = true;
    }

    CVectorRenderer renderer;
    CVectorObjectOps ops;
    CMangaSystem system { &renderer, &ops };
    CMangaEngine doc { nullptr, &system };
    test::BoxOutput output;
};

TEST(PsdWriterLayers, EveryKindIsWrittenAsThePageDrawsIt)
{
    ScreenedVectorPage page;
    const CMangaLayer& tone = *page.doc.GetLayer(1);
    CImageTile32 objects;
    page.Alone(2, objects);
    test::ScratchFolder dir;
    for (const bool ignoreHalftone : { false, true }) {
        SCOPED_TRACE(ignoreHalftone ? "screens ignored" : "screens kept");
        TPsdSaveOptions options;
        options.combineLayers = false;
        options.ignoreHalftone = ignoreHalftone;
        const std::string path = dir / (ignoreHalftone ? "grey.psd" : "dots.psd");
        CImageTile32 composite;
        page.Composite(ignoreHalftone, composite);
        ASSERT_TRUE(WritePsdDocument(path, page.doc, composite, options, nullptr));

        CMangaSystem system;
        CMangaEngine back(nullptr, &system);
        ASSERT_TRUE(ReadPsdDocument(path, back, false, false, nullptr));
        ASSERT_EQ(back.GetLayerCount(), 3);
        EXPECT_EQ(back.GetActiveLayerIndex(), 1);
        const char* names[] = { "colour", "tone", "objects" };
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(back.GetLayer(i)->prop.name, names[i]);

        // 32-bit: its own pixels.
        const CImageTile32& colour = back.GetLayer(0)->pixels32;
        EXPECT_EQ(colour.GetPixel(3, 2), kPixelA);
        EXPECT_EQ(colour.GetPixel(250, 170), kPixelB);
        EXPECT_EQ(colour.GetPixel(2, 3), 0u);

        // 8-bit under a screen: its dots, opaque or clear, where the page
        // shows them; or its grey as the layer colour's alpha.
        const CImageTile32& dots = back.GetLayer(1)->pixels32;
        int32_t inked = 0, clear = 0;
        for (int32_t y = kGreyY; y < kGreyY + kGreyH; ++y)
            for (int32_t x = kGreyX; x < kGreyX + kGreyW; ++x) {
                const uint32_t p = dots.GetPixel(x, y);
                if (ignoreHalftone) {
                    ASSERT_EQ(p, (uint32_t { kGrey } << 24 | (kInkColour & 0xFFFFFF))) << x << "," << y;
                    continue;
                }
                ASSERT_EQ(p, tone.pixels1.GetPixel(x, y) ? kInkColour : 0u) << x << "," << y;
                (p ? inked : clear) += 1;
            }
        if (!ignoreHalftone) {
            EXPECT_GT(inked, kGreyW * kGreyH / 5) << "a 40-line screen of 39 % grey";
            EXPECT_GT(clear, kGreyW * kGreyH / 3);
        }
        EXPECT_EQ(dots.GetPixel(kGreyX + kGreyW + 3, kGreyY + 7), 0u);
        EXPECT_EQ(dots.GetPixel(kGreyX - 1, kGreyY + 50), 0u);

        // Vector: the rectangle and the text as the compositor draws the
        // layer, in either case.
        const CImageTile32& drawn = back.GetLayer(2)->pixels32;
        EXPECT_EQ(drawn.GetPixel(kRectX, kRectY + 3), kRectColour);
        EXPECT_EQ(drawn.GetPixel(kRectX + kRectW - 1, kRectY + kRectH - 1), kRectColour);
        EXPECT_EQ(drawn.GetPixel(kRectX - 1, kRectY + 3), 0u);
        EXPECT_EQ(drawn.GetPixel(kRectY + 3, kRectX), 0u);
        int32_t text = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                ASSERT_EQ(drawn.GetPixel(x, y), objects.GetPixel(x, y)) << x << "," << y;
                if (x >= kTextX && y < kRectY && drawn.GetPixel(x, y) != 0)
                    ++text;
            }
        EXPECT_GT(text, 0) << "the text's glyphs";
    }
}

TEST(PsdWriterLayers, WhatTheRecordsCannotHoldIsCounted)
{
    ScreenedVectorPage page;
    TPsdSaveOptions layered;
    layered.combineLayers = false;
    TPsdLosses none = FindPsdLosses(page.doc, layered);
    EXPECT_FALSE(none.Any());
    EXPECT_EQ(none.screenedLayers, 1);
    EXPECT_FALSE(none.KeepsLayers());
    layered.ignoreHalftone = true;
    EXPECT_TRUE(FindPsdLosses(page.doc, layered).KeepsLayers());

    CMangaLayer* vectors = page.doc.GetLayer(2);
    page.doc.AddVectorObject(vectors, 2)->InitScene3D("scene");
    CMangaVector* hidden = page.doc.AddVectorObject(vectors, 3);
    hidden->InitScene3D("hidden");
    hidden->prop.visible = false;
    page.doc.GetLayer(0)->prop.mode = TLayerBlendMode::Inverse;
    CMangaLayer* mask = page.doc.AddLayer32(nullptr);
    mask->prop.masking = true;
    mask->prop.mode = TLayerBlendMode::Inverse;
    const TPsdLosses losses = FindPsdLosses(page.doc, layered);
    EXPECT_EQ(losses.scenes, 1);
    EXPECT_EQ(losses.inverseLayers, 1) << "a masking layer has no mode of its own";
    EXPECT_EQ(losses.maskingLayers, 1);
    EXPECT_TRUE(losses.Any());

    // Combined, the merged image is the whole of the file.
    TPsdSaveOptions combined;
    EXPECT_FALSE(FindPsdLosses(page.doc, combined).Any());
    EXPECT_TRUE(FindPsdLosses(page.doc, combined).KeepsLayers());
}

} // namespace
} // namespace kiln
