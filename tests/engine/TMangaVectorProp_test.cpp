/*
 * Checks the property record of a vector object: its defaults, the two comic guide templates, the
 * tests on its kind and its copying. The kind tests are the largest part: a table lists the codes
 * for which each one is true, and a loop compares it with the record for all values of a signed
 * byte, including codes without a meaning of their own.
 */
#include "engine/TMangaVectorProp.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/CMangaVector.h"

namespace kiln {
namespace {

TEST(TMangaVectorProp, NewRecordDefaults)
{
    const TMangaVectorProp p;
    EXPECT_EQ(p.kind, TMangaVectorKind::None);
    EXPECT_TRUE(p.visible);
    EXPECT_TRUE(p.name.empty());
    EXPECT_EQ(p.color, 0xff000000u);
    EXPECT_EQ(p.alpha, 255);
    EXPECT_FALSE(p.aa);
    EXPECT_FALSE(p.oddEven);
    EXPECT_EQ(p.lineWidth, 1);
    EXPECT_FALSE(p.round);
    EXPECT_EQ(p.roundRate, 1.0);
    EXPECT_EQ(p.minWidthRatio, 0.0);
    EXPECT_TRUE(p.pressureWidth);
    EXPECT_EQ(p.dpi, 600);
    EXPECT_EQ(p.zoomX, 1.0);
    EXPECT_EQ(p.zoomY, 1.0);
    EXPECT_EQ(p.repeatX, 1);
    EXPECT_EQ(p.repeatY, 1);
    EXPECT_EQ(p.comicGuide.innerWidth, 18.0);
    EXPECT_EQ(p.comicGuide.innerHeight, 27.0);
    EXPECT_EQ(p.comicGuide.outerWidth, 22.0);
    EXPECT_EQ(p.comicGuide.outerHeight, 31.0);
    EXPECT_EQ(p.comicGuide.cutSize, 0.3);
    EXPECT_FALSE(p.comicGuide.open);
    EXPECT_EQ(p.comicGuide.openOffset, 0.0);
}

TEST(TMangaVectorProp, TemplatesOverwriteEveryGuideField)
{
    // Every start value differs from what the template writes, so a field it skipped would show.
    TComicGuideProp g { 1.0, 2.0, 3.0, 4.0, 5.0, true, 6.0 };
    InitComicGuideDoujinshi(g);
    EXPECT_EQ(g.innerWidth, 15.0);
    EXPECT_EQ(g.innerHeight, 22.0);
    EXPECT_EQ(g.outerWidth, 18.2);
    EXPECT_EQ(g.outerHeight, 25.7);
    EXPECT_EQ(g.cutSize, 0.3);
    EXPECT_FALSE(g.open);
    EXPECT_EQ(g.openOffset, 0.0);
    // The first template has just reset these two, so they are set again to show that the second
    // one resets them too.
    g.open = true;
    g.openOffset = 2.5;
    InitComicGuideSubmission(g);
    EXPECT_EQ(g.innerWidth, 18.0);
    EXPECT_EQ(g.outerHeight, 31.0);
    EXPECT_FALSE(g.open);
    EXPECT_EQ(g.openOffset, 0.0);
}

TEST(TMangaVectorProp, KindIsASignedByte)
{
    static_assert(sizeof(TMangaVectorKind) == 1);
    // With an unsigned underlying type the cast would give 255 and fail here.
    EXPECT_LT(static_cast<int>(static_cast<TMangaVectorKind>(-1)), 0);
}

// Every code against every test: the codes each test is true for, written
// out once as the behaviour the object code relies on.
TEST(TMangaVectorProp, KindTestsOverEveryCode)
{
    using P = bool (TMangaVectorProp::*)() const;
    struct Row {
        const char* name;
        P test;
        std::set<int> codes; // true for exactly these
        bool allBut = false; // or for every code but these
    };
    const Row rows[] = {
        { "IsBoxBased", &TMangaVectorProp::IsBoxBased, { 1, 3, 6, 11, 12, 31 } },
        { "IsRectShape", &TMangaVectorProp::IsRectShape, { 1, 3, 6 } },
        { "IsBoxOrScene", &TMangaVectorProp::IsBoxOrScene, { 1, 3, 6, 31 } },
        { "HasPointList", &TMangaVectorProp::HasPointList, { 2, 5, 21 } },
        { "IsStroke", &TMangaVectorProp::IsStroke, { 20 } },
        { "IsPointBased", &TMangaVectorProp::IsPointBased, { 2, 5, 20, 21 } },
        { "HasAnchors", &TMangaVectorProp::HasAnchors, { 2, 5, 20, 21 } },
        { "HasLineWidth", &TMangaVectorProp::HasLineWidth, { 5, 6, 20, 21 } },
        { "IsRectOrPolygon", &TMangaVectorProp::IsRectOrPolygon, { 1, 2 } },
        { "AcceptsFiller", &TMangaVectorProp::AcceptsFiller, { 1, 2, 3, 4, 5, 20, 21 } },
        { "IsNotComicGuide", &TMangaVectorProp::IsNotComicGuide, { 30 }, true },
    };
    TMangaVectorProp p;
    CMangaVector object;
    // The counter is an int because a signed byte could not pass 127 to end the loop.
    for (int code = -128; code <= 127; ++code) {
        p.kind = static_cast<TMangaVectorKind>(code);
        object.prop.kind = p.kind;
        int trueCount = 0;
        for (const Row& r : rows) {
            // The comparison inverts the listed set when allBut is true. For IsNotComicGuide, code
            // 30 is listed, so true != true gives false; code 4 is not, so false != true gives
            // true.
            const bool want = (r.codes.count(code) != 0) != r.allBut;
            EXPECT_EQ((p.*r.test)(), want) << r.name << " of kind " << code;
            trueCount += (p.*r.test)() ? 1 : 0;
        }
        EXPECT_EQ(p.HasAnchors(), p.IsPointBased()) << code;
        EXPECT_EQ(object.IsNotComicGuide(), code != 30) << code;
        // Of all rows only AcceptsFiller and IsNotComicGuide hold for code 4, hence the count of
        // 2.
        if (code == 4) {
            EXPECT_TRUE(p.AcceptsFiller() && trueCount == 2) << "the reserved kind: filler and not a comic guide";
        }
        if (code == 0) {
            EXPECT_EQ(trueCount, 1) << "kind 0 is only not a comic guide";
        }
    }
    // These checks tie names to codes: in the table only 6 is both box based and has a line width,
    // and only 20 meets the four conditions set for Stroke.
    p.kind = TMangaVectorKind::FRect;
    EXPECT_TRUE(p.IsBoxBased() && p.HasLineWidth());
    p.kind = TMangaVectorKind::Stroke;
    EXPECT_TRUE(p.IsPointBased() && p.HasLineWidth() && p.AcceptsFiller() && !p.HasPointList());
}

TEST(TMangaVectorProp, CopyTakesTheColourWithTheRecord)
{
    CMangaVector a, b;
    // The three values differ from a new record's 0xff000000, 1 and 0.3, so a field left out of
    // the copy would be noticed.
    a.prop.color = 0x80123456u;
    a.prop.lineWidth = 7;
    a.prop.comicGuide.cutSize = 0.5;
    b.CopyFrom(a, nullptr);
    EXPECT_EQ(b.prop.color, 0x80123456u);
    EXPECT_EQ(b.prop.lineWidth, 7);
    EXPECT_EQ(b.prop.comicGuide.cutSize, 0.5);
}

} // namespace
} // namespace kiln
