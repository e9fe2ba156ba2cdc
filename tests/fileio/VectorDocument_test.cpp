// Vector layers through whole .mdp files: every kind saved and opened
// again, and a page written by hand.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/NativeDocument.h"
#include "fileio/StreamBuilder.h"
#include "fileio/VectorLayerXml.h"
#include "fileio/VectorObjectFile.h"
#include "fileio/VectorPageFixture.h"
#include "image/CFontList.h"
#include "support/BoxTextOutput.h"
#include "support/ImageCompare.h"
#include "support/PointEquality.h"
#include "support/ScratchFolder.h"
#include "vector/CTextBalloon.h"
#include "vector/VectorText.h"

namespace kiln {
namespace {

using test::SamePixels;

// The edge width also decides the rotation: an edged balloon is turned by 0.3, one with edge 0
// stays upright. The edge colour is set in both cases, but ExpectSameBalloon compares it only when
// there is an edge.
std::shared_ptr<CTextBalloon> Balloon(int8_t align, int32_t edge)
{
    auto b = std::make_shared<CTextBalloon>();
    b->SetFont("Box", 0);
    b->unitPixels = true;
    b->size = 18.5;
    b->lineMargin = 3.25;
    b->charMargin = -1.5;
    b->bold = true;
    b->underline = true;
    b->align = align;
    b->edgeWidth = edge;
    b->edgeColor = 0xFF102030u;
    b->rotation = edge ? 0.3 : 0.0;
    // The first line mixes a multi-byte UTF-8 character with ASCII, so the text must survive the
    // file's encoding as well as its line breaks.
    b->AddLine("上 line");
    b->AddLine("two");
    return b;
}

// A 900 x 1300 page whose vector layer holds one object of every kind but
// scenes, each with values unlike the defaults and unlike each other.
void MakePage(CMangaEngine& doc)
{
    // The new canvas supplies layer 0, which is why the vector layer goes in at index 1 and the
    // tests look for it there.
    doc.NewCanvas(900, 1300, TLayerKind::Bits32);
    doc.SetDPI(350);
    CMangaLayer* layer = doc.InsertLayer(1, TLayerKind::Vector);
    // Unlike the 13 objects added below, so a counter read from the file can be told from one
    // recounted from the objects.
    layer->vectorCount = 21;
    // Appends at the current end, so the objects' order in the layer is the order of the calls
    // below. The tests pair saved and opened objects by that index.
    auto add = [&]() -> CMangaVector& { return *doc.AddVectorObject(layer, layer->vectors.objects.GetCount()); };
    CMangaVector& rect = add();
    rect.SetRect(11, 22, 333, 144);
    rect.prop.round = true;
    rect.prop.roundRate = 0.625;
    rect.prop.color = 0xFF336699u;
    rect.prop.alpha = 200;
    rect.prop.name = "枠";
    rect.prop.aa = true;
    rect.rotation = 0.75;
    // The gradient is hidden on purpose: a filler layer that is switched off must still be saved,
    // with its flag.
    rect.filler.AddGradient(1.5, 2.5, 0xFFFF0000u, 30, 45, 0xFF00FF00u, 1, 2, 1)->visible = 0;
    CMangaVector& ellipse = add();
    ellipse.SetEllipse(-5, 7, 50, 60);
    ellipse.prop.visible = false;
    // Comes back as 0xFF000000, since ExpectSameObject expects the opened colour to have full
    // alpha whatever was set here.
    ellipse.prop.color = 0x00000000u;
    CMangaVector& frect = add();
    frect.SetFrameRect(100, 200, 300, 150, 7);
    CMangaVector& poly = add();
    poly.SetPolygon({ { 1.25, 2.5 }, { 100, 3 }, { 50.5, 80 } }, true, 0.875);
    poly.prop.oddEven = true;
    CMangaVector& frame = add();
    frame.SetFrame({ { 0, 0 }, { 400, 10 }, { 390, 300 } }, 5);
    CMangaVector& line = add();
    line.SetPolyline({ { 10, 20 }, { 30.5, 40 } }, false, 0.5, 3);
    CMangaVector& stroke = add();
    stroke.SetStroke({ { 1, 2, 0.25 }, { 3, 4.5, 1 }, { 9, 8, 0.75 } }, 12, 0.125, true);
    CMangaVector& comic = add();
    comic.InitComicGuide("guide");
    comic.prop.comicGuide = { 18.2, 25.7, 21.0, 29.7, 0.3, true, 1.25 };
    // One picture for each raster depth. Position and dpi are derived from the depth so that no
    // two agree: 32 gives (72, 28) at 332 dpi, 8 gives (48, 52) at 308, and 1 gives (41, 59) at
    // 301.
    for (int32_t bpp : { 32, 8, 1 }) {
        CMangaVector& image = add();
        if (bpp == 32) {
            CImageTile32 tiles;
            tiles.Resize(130, 70);
            // These two pixels lie in the last column and the last row of the 130 x 70 picture, so
            // a raster cut short at either edge shows up. The 8- and 1-bit pictures below set
            // their very last pixel for the same reason.
            tiles.SetPixel(129, 3, 0x80112233u);
            tiles.SetPixel(2, 69, 0xFF445566u);
            image.SetRasterTiles32(tiles, TMangaVectorKind::Image);
        } else if (bpp == 8) {
            CImageTile8 tiles;
            tiles.Resize(140, 60);
            tiles.SetPixel(139, 59, 0x90);
            tiles.SetPixel(4, 1, 0x20);
            image.SetRasterTiles8(tiles, TMangaVectorKind::Image);
        } else {
            CImageTile1 tiles;
            tiles.Resize(200, 9);
            tiles.SetPixel(199, 8, 1);
            tiles.SetPixel(0, 2, 1);
            image.SetRasterTiles1(tiles, TMangaVectorKind::Image);
        }
        image.SetPosition(40 + bpp, 60 - bpp);
        image.prop.dpi = 300 + bpp;
        // The zooms differ between the axes, as do the repeats, so a swap of x and y is noticed.
        image.prop.zoomX = 1.5;
        image.prop.zoomY = 0.25;
        image.prop.repeatX = 2;
        image.prop.repeatY = 3;
    }
    // A local output, separate from the fixture's, so that drawing the page leaves no requests in
    // the one the open test expects to be empty.
    test::BoxOutput output;
    // The first pass makes a text without edge, align 2 and no aa at x 70; the second has edge 2,
    // align 1 and aa at x 72.
    for (int32_t edge : { 0, 2 }) {
        CMangaVector& text = add();
        text.InitText("");
        text.balloon = Balloon(edge ? 1 : 2, edge);
        text.prop.name = "上 line";
        text.prop.aa = edge != 0;
        text.prop.color = 0xFF0000C0u;
        text.rect.x = 70 + edge;
        text.rect.y = 90;
        // Drawn last, once balloon, aa and colour are set, so that the raster matches the fields
        // saved beside it.
        RenderText(text, output);
    }
}

void ExpectSameBalloon(const CTextBalloon& a, const CTextBalloon& b)
{
    EXPECT_EQ(a.Face(), b.Face());
    EXPECT_EQ(a.bold, b.bold);
    EXPECT_EQ(a.italic, b.italic);
    EXPECT_EQ(a.underline, b.underline);
    EXPECT_EQ(a.strikeOut, b.strikeOut);
    EXPECT_EQ(a.vertical, b.vertical);
    EXPECT_EQ(a.unitPixels, b.unitPixels);
    // Sizes, margins and rotation are compared exactly, without a tolerance. Even 0.3, which has
    // no exact binary form, must be written with enough digits to read back as the same double.
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.lineMargin, b.lineMargin);
    EXPECT_EQ(a.charMargin, b.charMargin);
    EXPECT_EQ(a.align, b.align);
    EXPECT_EQ(a.edgeWidth, b.edgeWidth);
    if (a.edgeWidth) {
        EXPECT_EQ(a.edgeColor, b.edgeColor);
    }
    EXPECT_EQ(a.rotation, b.rotation);
    // Fatal, because the loop below indexes both balloons by a's line count. It leaves only this
    // helper; the calling test carries on.
    ASSERT_EQ(a.GetLineCount(), b.GetLineCount());
    for (int32_t i = 0; i < a.GetLineCount(); ++i)
        EXPECT_EQ(a.GetLine(i), b.GetLine(i));
}

// Every field the file keeps; what it drops by design (unrounded rates of
// round-off polygons, zoom past three decimals, the pressure flag, texture
// fills) the page above does not use.
void ExpectSameObject(const CMangaVector& a, const CMangaVector& b)
{
    // The arguments can't be swapped: a is the object as built and b the one read back, and the
    // colour check fills in the alpha of a only.
    EXPECT_EQ(a.prop.kind, b.prop.kind);
    EXPECT_EQ(a.prop.name, b.prop.name);
    // The file keeps a colour's red, green and blue; its own alpha is full.
    EXPECT_EQ(a.prop.color | 0xFF000000u, b.prop.color);
    EXPECT_EQ(a.prop.alpha, b.prop.alpha);
    EXPECT_EQ(a.prop.aa, b.prop.aa);
    EXPECT_EQ(a.prop.visible, b.prop.visible);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.rect, b.rect);
    EXPECT_EQ(a.prop.round, b.prop.round);
    EXPECT_EQ(a.prop.roundRate, b.prop.roundRate);
    EXPECT_EQ(a.prop.oddEven, b.prop.oddEven);
    EXPECT_EQ(a.prop.lineWidth, b.prop.lineWidth);
    EXPECT_EQ(a.prop.minWidthRatio, b.prop.minWidthRatio);
    EXPECT_EQ(a.prop.pressureWidth, b.prop.pressureWidth);
    EXPECT_EQ(a.points, b.points);
    // Must stop here on a mismatch, or the loop would read past the end of the shorter vector.
    ASSERT_EQ(a.strokePoints.size(), b.strokePoints.size());
    for (size_t i = 0; i < a.strokePoints.size(); ++i) {
        EXPECT_EQ(a.strokePoints[i].x, b.strokePoints[i].x);
        EXPECT_EQ(a.strokePoints[i].y, b.strokePoints[i].y);
        EXPECT_EQ(a.strokePoints[i].pressure, b.strokePoints[i].pressure);
    }
    // The guide's measures are compared for comic objects only, as the picture's dpi, zoom and
    // repeat are below for images only.
    if (a.prop.kind == TMangaVectorKind::Comic) {
        const TComicGuideProp &g = a.prop.comicGuide, &h = b.prop.comicGuide;
        EXPECT_EQ(g.innerWidth, h.innerWidth);
        EXPECT_EQ(g.innerHeight, h.innerHeight);
        EXPECT_EQ(g.outerWidth, h.outerWidth);
        EXPECT_EQ(g.outerHeight, h.outerHeight);
        EXPECT_EQ(g.cutSize, h.cutSize);
        EXPECT_EQ(g.open, h.open);
        EXPECT_EQ(g.openOffset, h.openOffset);
    }
    if (a.prop.kind == TMangaVectorKind::Image) {
        EXPECT_EQ(a.prop.dpi, b.prop.dpi);
        EXPECT_EQ(a.prop.zoomX, b.prop.zoomX);
        EXPECT_EQ(a.prop.zoomY, b.prop.zoomY);
        EXPECT_EQ(a.prop.repeatX, b.prop.repeatX);
        EXPECT_EQ(a.prop.repeatY, b.prop.repeatY);
    }
    EXPECT_EQ(a.bpp, b.bpp);
    // The depth of a picks which raster is compared. An object with any other depth has no pixels
    // checked here.
    if (a.bpp == 32) {
        EXPECT_TRUE(SamePixels(a.image32, b.image32));
    } else if (a.bpp == 8) {
        EXPECT_TRUE(SamePixels(a.image8, b.image8));
    } else if (a.bpp == 1) {
        EXPECT_TRUE(SamePixels(a.image1, b.image1));
    }
    if (a.balloon) {
        // Fatal, so that a lost balloon is reported instead of being dereferenced on the next
        // line.
        ASSERT_TRUE(b.balloon);
        ExpectSameBalloon(*a.balloon, *b.balloon);
    }
    ASSERT_EQ(a.filler.layers.GetCount(), b.filler.layers.GetCount());
    for (int32_t i = 0; i < a.filler.layers.GetCount(); ++i) {
        // Here f is the filler layer as built and g the one read back; the count check above keeps
        // Get(i) within both lists.
        const CFillerInfo &f = *a.filler.layers.Get(i), &g = *b.filler.layers.Get(i);
        EXPECT_EQ(f.visible, g.visible);
        EXPECT_EQ(f.gradient.x0, g.gradient.x0);
        EXPECT_EQ(f.gradient.y0, g.gradient.y0);
        EXPECT_EQ(f.gradient.x1, g.gradient.x1);
        EXPECT_EQ(f.gradient.y1, g.gradient.y1);
        EXPECT_EQ(f.gradient.c0, g.gradient.c0);
        EXPECT_EQ(f.gradient.c1, g.gradient.c1);
        EXPECT_EQ(f.gradient.grad, g.gradient.grad);
        EXPECT_EQ(f.gradient.wrap, g.gradient.wrap);
        EXPECT_EQ(f.gradient.fill, g.gradient.fill);
    }
}

// Gives each test a source page, an empty engine to read into, and the text tools that opening and
// importing take. GoogleTest builds a new fixture for each test, so pages, recorded requests and
// scratch files don't carry over.
class VectorDocument : public ::testing::Test {
protected:
    // Declared before the two engines because both are given its address; members are destroyed in
    // reverse order, so it also outlives them.
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaEngine back { nullptr, &system };
    CFontList fonts;
    test::BoxOutput output;
    // Points at fonts and output above, so it must stay below them. Tests read the same output to
    // see whether a text was drawn.
    TVectorTextTools text { &fonts, &output };
    test::ScratchFolder dir;
};

TEST_F(VectorDocument, EveryKindComesBackFieldForFieldWithItsPixels)
{
    MakePage(doc);
    const std::string path = dir / "vector.mdp";
    ASSERT_TRUE(SaveNativeDocument(doc, path, nullptr));
    ASSERT_TRUE(OpenNativeDocument(back, path, &text, nullptr));
    // Fatal, since GetLayer(1) is dereferenced just below.
    ASSERT_EQ(back.GetLayerCount(), 2);
    const CMangaLayer& a = *doc.GetLayer(1);
    const CMangaLayer& b = *back.GetLayer(1);
    EXPECT_EQ(b.vectorCount, 21);
    ASSERT_EQ(b.vectors.objects.GetCount(), a.vectors.objects.GetCount());
    for (int32_t i = 0; i < a.vectors.objects.GetCount(); ++i) {
        // Adds the object's index to failures inside ExpectSameObject, whose own line numbers are
        // the same for every object.
        SCOPED_TRACE(i);
        ExpectSameObject(*a.vectors.objects.Get(i), *b.vectors.objects.Get(i));
        // The opened objects must belong to the engine that opened them, not to the one that saved
        // them.
        EXPECT_EQ(b.vectors.objects.Get(i)->owner, &back);
    }
    // The stored rasters were taken, not drawn again.
    EXPECT_TRUE(output.requests.empty());
}

TEST_F(VectorDocument, EveryKindPlacedFromAFileIntoANewPageComesBackTheSame)
{
    MakePage(doc);
    const std::string path = dir / "every.rvl";
    ASSERT_TRUE(SaveVectorLayerXml(doc.width, doc.height, *doc.GetLayer(1), path));
    // The target page is smaller than the 900 x 1300 source, yet the rectangles are expected
    // unchanged: placing a file neither scales nor moves its objects.
    back.NewCanvas(700, 500, TLayerKind::Bits32);
    CMangaLayer* layer = back.InsertLayer(1, TLayerKind::Vector);
    ASSERT_TRUE(ImportVectorLayerXml(back, *layer, path, text, nullptr));
    const CMangaLayer& a = *doc.GetLayer(1);
    ASSERT_EQ(layer->vectors.objects.GetCount(), a.vectors.objects.GetCount());
    for (int32_t i = 0; i < a.vectors.objects.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const CMangaVector& from = *a.vectors.objects.Get(i);
        const CMangaVector& to = *layer->vectors.objects.Get(i);
        // Only 32-bit pictures keep their depth on this path; the 8- and 1-bit ones need the
        // converted comparison below.
        if (from.prop.kind != TMangaVectorKind::Image || from.bpp == 32) {
            ExpectSameObject(from, to);
            continue;
        }
        // 8- and 1-bit pictures travel as PNG: black ink, the value as alpha.
        EXPECT_EQ(to.bpp, 32);
        EXPECT_EQ(to.rect, from.rect);
        EXPECT_EQ(to.prop.dpi, from.prop.dpi);
        for (int32_t y = 0; y < from.rect.height; ++y)
            for (int32_t x = 0; x < from.rect.width; ++x) {
                // Both depths are brought to 0 to 255 and then moved into the alpha byte. An 8-bit
                // 0x90 is expected as 0x90000000, a set 1-bit pixel as 1 * 255, so 0xFF000000, and
                // an unset one as 0, fully transparent.
                const uint32_t ink = from.bpp == 8 ? from.image8.GetPixel(x, y) : from.image1.GetPixel(x, y) * 255u;
                // Fatal, so a wrong picture stops the test at its first bad pixel instead of
                // reporting thousands.
                ASSERT_EQ(to.image32.GetPixel(x, y), ink << 24) << x << ", " << y;
            }
    }
}

TEST_F(VectorDocument, ATextWithoutDepthIsDrawnAgainThoughItHasARecord)
{
    // The record holds one row of 0x55 bytes; drawn again, the text has
    // the box font's pixels instead.
    test::StreamBuilder row;
    // Eight bytes are one row of 64 pixels at one bit each, matching the width and height the XML
    // states.
    row.Int(0).Bytes(std::string(8, '\x55'));
    // The two texts differ only in position and in bpp, empty for the first and 1 for the second,
    // so the depth alone decides whether the record is used.
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8" ?>
<Vostel width="400" height="300" dpi="600" layerCount="1">
    <Thumb width="0" height="0" bin="thumb" />
    <Layers active="0">
        <Layer ofsx="0" ofsy="0" width="400" height="300" id="1" name="v" type="vector">
            <S type="text" font="Box" unit="pixel" cs="12" ofsx="30" ofsy="40" width="64" height="1" bpp=""><Line text="ab" /></S>
            <S type="text" font="Box" unit="pixel" cs="12" ofsx="31" ofsy="41" width="64" height="1" bpp="1"><Line text="ab" /></S>
        </Layer>
    </Layers>
</Vostel>
)";
    // Records are named by layer and object index, both from 0. The two texts get identical rows,
    // so the first has a usable record that is passed over.
    const std::string bin = test::PackerRecord("thumb", "", true) + test::PackerRecord("layer0vector0", row.Str(), true)
        + test::PackerRecord("layer0vector1", row.Str(), true);
    ASSERT_TRUE(OpenNativeDocument(back, dir.Put("text.mdp", test::Container(xml, bin)), &text, nullptr));
    const CMangaLayer& layer = *back.GetLayer(0);
    ASSERT_EQ(layer.vectors.objects.GetCount(), 2);
    const CMangaVector& drawn = *layer.vectors.objects.Get(0);
    const CMangaVector& stored = *layer.vectors.objects.Get(1);
    EXPECT_EQ(drawn.prop.kind, TMangaVectorKind::Text);
    // The width now comes from the box font and no longer from the stated 64, while the position
    // is still the one in the XML.
    EXPECT_NE(drawn.rect.width, 64);
    EXPECT_EQ(drawn.rect.x, 30);
    EXPECT_EQ(stored.rect, NRECT(31, 41, 64, 1));
    // The lowest bit of a byte is the leftmost pixel: 0x55 has bit 0 set and bit 1 clear, giving 1
    // and then 0. The opposite bit order would give 0 and then 1.
    EXPECT_EQ(stored.image1.GetPixel(0, 0), 1);
    EXPECT_EQ(stored.image1.GetPixel(1, 0), 0);
}

TEST_F(VectorDocument, AHandWrittenPageOpensWithItsFramesTextAndPicture)
{
    ASSERT_TRUE(OpenNativeDocument(back, dir.Put("page.mdp", test::VectorPageContainer()), &text, nullptr));
    ASSERT_EQ(back.GetLayerCount(), 2);
    const CMangaLayer& layer = *back.GetLayer(1);
    EXPECT_EQ(layer.vectorCount, 4);
    // Fatal, because the objects are fetched by fixed index from here on.
    ASSERT_EQ(layer.vectors.objects.GetCount(), 4);
    const CMangaVector& top = *layer.vectors.objects.Get(0);
    EXPECT_EQ(top.prop.kind, TMangaVectorKind::FRect);
    EXPECT_EQ(top.rect, NRECT(20, 15, 360, 120));
    EXPECT_EQ(top.prop.lineWidth, 6);
    EXPECT_EQ(top.prop.color, 0xFFFF0000u);
    const CMangaVector& side = *layer.vectors.objects.Get(1);
    EXPECT_EQ(side.prop.kind, TMangaVectorKind::Frame);
    EXPECT_EQ(side.points.size(), 4u);
    EXPECT_EQ(side.prop.alpha, 200);
    const CMangaVector& words = *layer.vectors.objects.Get(2);
    EXPECT_EQ(words.prop.kind, TMangaVectorKind::Text);
    EXPECT_EQ(words.prop.name, "Panel");
    EXPECT_EQ(words.rect.x, 40);
    EXPECT_EQ(words.bpp, 1);
    const CMangaVector& picture = *layer.vectors.objects.Get(3);
    EXPECT_EQ(picture.prop.kind, TMangaVectorKind::Image);
    EXPECT_EQ(picture.rect, NRECT(200, 220, 64, 8));
    EXPECT_EQ(picture.prop.zoomX, 2);
    // This pixel and its left neighbour pin the place where ink begins in the bottom row of the
    // 8-row picture; a shift by one column would fail one of the two checks.
    EXPECT_EQ(picture.image8.GetPixel(16, 7), 0x80);
    EXPECT_EQ(picture.image8.GetPixel(15, 7), 0);
    // The raster layer beneath the vector layer has to open as well, here with opaque white.
    EXPECT_EQ(back.GetLayer(0)->pixels32.GetPixel(399, 299), 0xFFFFFFFFu);
}

TEST_F(VectorDocument, AMalformedObjectFailsTheOpen)
{
    // The XML is well-formed and the value reads as a number in many parsers, but an infinite
    // coordinate is no place on a page.
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8" ?>
<Vostel width="400" height="300" dpi="600" layerCount="1">
    <Thumb width="0" height="0" bin="thumb" />
    <Layers active="0">
        <Layer width="400" height="300" id="1" name="v" type="vector"><S type="rect" x="inf" /></Layer>
    </Layers>
</Vostel>
)";
    // One bad object makes the whole open fail; it is not skipped to leave a page with a missing
    // object.
    EXPECT_FALSE(OpenNativeDocument(
        back, dir.Put("bad.mdp", test::Container(xml, test::PackerRecord("thumb", "", true))), &text, nullptr));
}

} // namespace
} // namespace kiln
