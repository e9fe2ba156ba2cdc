/*
 * Renders a text object through a fake output that records each drawing, then checks the depth,
 * place and raster that result. RenderText reads the lines and style from the object's balloon and
 * chooses one bit or 32 bits per pixel from them and from the object's smoothing flag. Copies take
 * over the finished raster and share the balloon, and text queries answer only for objects of the
 * text kind.
 */
#include "vector/VectorText.h"

#include <memory>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "support/BoxTextOutput.h"
#include "vector/CTextBalloon.h"
#include "vector/CVectorObjectOps.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// A text object on a 600-dpi page, its balloon drawn by the box fake.
class VectorText : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.Reset(800, 500);
        doc.SetDPI(600);
        object.owner = &doc;
        object.InitText("ab");
        auto balloon = std::make_shared<CTextBalloon>();
        balloon->SetFont("Box", 134);
        balloon->unitPixels = true;
        balloon->size = 20;
        balloon->AddLine("ab");
        // An empty line in the middle must survive as a line of its own, so the object has three.
        balloon->AddLine("");
        balloon->AddLine("c");
        object.balloon = balloon;
        // The 1 x 1 size is a placeholder that rendering replaces; the position 70, 30 must stay.
        object.rect.Set(70, 30, 1, 1);
        object.prop.color = 0xFF2040A0u;
    }
    CTextBalloon Balloon() const { return *object.balloon; }

    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaVector object;
    test::BoxOutput output;
};

TEST_F(VectorText, PlainTextIsOneBitAndSmoothTextThirtyTwoInTheSamePlace)
{
    RenderText(object, output);
    EXPECT_EQ(object.bpp, 1);
    EXPECT_EQ(object.prop.kind, TMangaVectorKind::Text);
    EXPECT_EQ(object.rect.x, 70);
    EXPECT_EQ(object.rect.y, 30);
    EXPECT_GT(object.rect.width, 1);
    EXPECT_GT(object.image1.CountTiles(), 0);
    EXPECT_EQ(output.drawn.front().depth, 1);

    object.prop.aa = true;
    RenderText(object, output);
    EXPECT_EQ(object.bpp, 32);
    EXPECT_EQ(object.rect.x, 70);
    EXPECT_EQ(object.rect.y, 30);
    EXPECT_EQ(output.drawn.back().depth, 32);

    // An edge or a turn asks for colour too.
    for (int which = 0; which < 2; ++which) {
        object.prop.aa = false;
        // The change is made on a new copy that is then handed over, because a balloon can be
        // shared between objects.
        auto balloon = std::make_shared<CTextBalloon>(Balloon());
        if (which)
            balloon->rotation = 0.5;
        else
            balloon->edgeWidth = 2;
        object.balloon = balloon;
        // Put back to 1 so that the 32 checked below can only come from this render.
        object.bpp = 1;
        RenderText(object, output);
        EXPECT_EQ(object.bpp, 32) << which;
    }
}

TEST_F(VectorText, ACopyRendersNothingAndSharesTheText)
{
    RenderText(object, output);
    // Counted before the copy, so any drawing that CopyFrom caused would show as a difference.
    const size_t drawn = output.drawn.size();
    CMangaVector copy;
    copy.CopyFrom(object, &doc);
    EXPECT_EQ(output.drawn.size(), drawn);
    // The same pointer, not merely equal text.
    EXPECT_EQ(copy.balloon, object.balloon);
    EXPECT_EQ(copy.bpp, 1);
    EXPECT_EQ(copy.image1.CountTiles(), object.image1.CountTiles());
    EXPECT_EQ(TextObjectLines(copy), (std::vector<std::string> { "ab", "", "c" }));
}

TEST_F(VectorText, LinesAndFontOfTextObjectsOnly)
{
    CVectorObjectOps ops;
    EXPECT_EQ(ops.FontName(object), "Box");
    EXPECT_EQ(TextObjectLines(object).size(), 3u);
    CMangaVector shape;
    shape.SetRect(0, 0, 5, 5);
    // The kind decides, not the presence of a balloon: this one has a font and lines, yet both
    // queries come back empty.
    shape.balloon = object.balloon; // left over from a kind it had
    EXPECT_EQ(ops.FontName(shape), "");
    EXPECT_TRUE(TextObjectLines(shape).empty());
    CMangaVector bare;
    bare.InitText("x");
    // This text gets no page and no balloon from the test; rendering it must still end cleanly, in
    // an empty 32-bit raster.
    RenderText(bare, output);
    EXPECT_EQ(bare.bpp, 32);
    EXPECT_EQ(bare.image32.Width(), 0);
}

} // namespace
} // namespace kiln
