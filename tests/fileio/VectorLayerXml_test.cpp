// The objects of vector layers as XML: the written form, reading files
// written by hand, round trips of every kind and damaged input.
#include "fileio/VectorLayerXml.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/CDecodeBudget.h"
#include "fileio/StreamBuilder.h"
#include "image/CFontList.h"
#include "support/BoxTextOutput.h"
#include "support/ImageCompare.h"
#include "util/SafeTrunc.h"
#include "util/XmlHelpers.h"
#include "vector/CTextBalloon.h"

namespace kiln {
namespace {

using test::SamePixels;
using test::StreamBuilder;

// A 1000 x 700 page at 600 dpi with one vector layer.
struct Page {
    Page()
    {
        doc.Reset(1000, 700);
        doc.SetDPI(600);
        layer = doc.InsertLayer(0, TLayerKind::Vector);
    }
    // Passes the present count as the index, so objects stand in the order of the Add calls and
    // the tests can address them by that number.
    CMangaVector& Add()
    {
        CMangaVector* object = doc.AddVectorObject(layer, layer->vectors.objects.GetCount());
        return *object;
    }
    CMangaVector& At(int32_t i) const { return *layer->vectors.objects.Get(i); }
    int32_t Count() const { return layer->vectors.objects.GetCount(); }

    // The engine is built with the address of system, so system has to be declared before doc:
    // members are initialized in order of declaration and destroyed in reverse, which keeps system
    // alive as long as the engine.
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaLayer* layer = nullptr;
};

// Writes a page's layer with records, as a document does.
struct Written {
    // The result is kept in ok instead of being checked here, so that a test can expect a failure.
    // Record names are made of the prefix and the object's index: with the default prefix, object
    // 6 gets layer0vector6.
    explicit Written(const Page& page, const std::string& prefix = "layer0vector")
    {
        ok = WriteVectorObjectsXml(*page.layer, parent, &bin, prefix);
    }
    const TiXmlElement* S(int index) const { return GetChildElement(&parent, "S", index); }
    std::string Attr(int index, const char* name) const { return GetAttributeString(S(index), name); }
    // Asks the element itself, where a missing attribute is a null pointer, so an attribute that
    // was left out can be told from one written with an empty value. The element must exist, since
    // S(index) is dereferenced.
    bool Has(int index, const char* name) const { return S(index)->Attribute(name) != nullptr; }

    TiXmlElement parent { "Layer" };
    std::vector<uint8_t> bin;
    bool ok = false;
};

// Reads the S children of xml (a parent element's text) into a new page.
struct Read {
    Read(const std::string& xml, const std::vector<uint8_t>* bin = nullptr, bool withRecords = true)
    {
        // The parsed tree is gone when the constructor returns, so whatever a test looks at later
        // must be held by page. A scene that is written back after reading cannot lean on this
        // tree.
        TiXmlDocument doc;
        parsed = ParseXmlText(xml, doc);
        TVectorRecordSource source { bin ? bin->data() : nullptr, bin ? int64_t(bin->size()) : 0, &budget };
        ok = ReadVectorObjectsXml(page.doc, *page.layer, doc.RootElement(), withRecords ? &source : nullptr,
            "layer0vector", TVectorTextTools { &fonts, &output }, nullptr);
    }
    // Feeds a written layer straight back: elements come from written.parent and records from
    // written.bin. Both are used during construction alone, so written may be a temporary.
    Read(const Written& written, bool withRecords = true)
    {
        TVectorRecordSource source { written.bin.data(), int64_t(written.bin.size()), &budget };
        ok = ReadVectorObjectsXml(page.doc, *page.layer, &written.parent, withRecords ? &source : nullptr,
            "layer0vector", TVectorTextTools { &fonts, &output }, nullptr);
        parsed = true;
    }

    Page page;
    CFontList fonts;
    test::BoxOutput output;
    CDecodeBudget budget { 1 << 28 };
    bool parsed = false;
    bool ok = false;
};

std::string Layer(const std::string& children)
{
    return "<Layer>" + children + "</Layer>";
}

TEST(FormatXmlNumber, WholeNumbersAsIntegersOthersWithAtMostThreeDecimals)
{
    // The text is the value rounded to three decimals, without closing zeros: 1.23456 becomes
    // 1.235, while 2.00001 is 2.000 after rounding and is written as 2.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 1.23456, "1.235" },
        { 2.00001, "2" },
        { 0.5, "0.5" },
        { 2.25, "2.25" },
        { -3.0, "-3" },
        { -7.00004, "-7" },
        { 12.1, "12.1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatXmlNumber(c.value), c.text) << c.value;
    // A reader refuses nan, as the test of malformed numbers shows, so writing 0 keeps the file
    // readable.
    EXPECT_EQ(FormatXmlNumber(std::numeric_limits<double>::quiet_NaN()), "0");
}

// The golden form of each kind's element, attribute by attribute.
TEST(VectorLayerXmlWrite, EachKindWritesItsAttributesUnderTheirConditions)
{
    // The checks below address elements by index, so the order of the Add calls matters: rectangle
    // 0, ellipse 1, round rectangle 2, polygon 3, strokes 4 and 5, image 6, text 7. An object
    // inserted between them would shift the later numbers.
    Page page;
    CMangaVector& black = page.Add();
    black.SetRect(10, 20, 30, 40);
    CMangaVector& clearBlack = page.Add();
    clearBlack.SetEllipse(1, 2, 3, 4);
    // This black has alpha 0 and is written as 000000, while the first object keeps the colour it
    // was created with and writes no c. The attribute has six digits and does not carry the alpha.
    clearBlack.prop.color = 0x00000000u;
    clearBlack.prop.round = true; // an ellipse never writes it
    CMangaVector& roundRect = page.Add();
    roundRect.SetRect(5, 6, 7, 8);
    roundRect.prop.round = true;
    roundRect.prop.roundRate = 0.375;
    roundRect.rotation = 0.25;
    CMangaVector& poly = page.Add();
    poly.SetPolygon({ { 1.5, 2 }, { 30, 40.25 } }, false, 0.7);
    poly.prop.oddEven = true;
    CMangaVector& stroke = page.Add();
    // A stroke is written without type. Its third argument becomes m, which is left out for 0.0
    // here and written for the 0.25 of the next stroke.
    stroke.SetStroke({ { 1, 2, 0.5 }, { 3.5, 4, 1 } }, 6, 0.0, true);
    CMangaVector& thinStroke = page.Add();
    thinStroke.SetStroke({}, 6, 0.25, true);
    thinStroke.prop.alpha = 128;
    CMangaVector& image = page.Add();
    CImageTile32 tiles;
    tiles.Resize(3, 2);
    tiles.SetPixel(2, 1, 0x80FF0000u);
    image.SetRasterTiles32(tiles, TMangaVectorKind::Image);
    image.prop.zoomX = 1.23456;
    image.prop.zoomY = 2.00001;
    CMangaVector& text = page.Add();
    text.InitText("x");
    auto balloon = std::make_shared<CTextBalloon>();
    // The value 2 is written as bottom, and the reading test further down gets 2 from right, so
    // both words stand for one value.
    balloon->align = 2;
    balloon->AddLine("first");
    balloon->AddLine("second");
    text.balloon = balloon;

    const Written w(page);
    ASSERT_TRUE(w.ok);
    EXPECT_FALSE(w.Has(0, "c"));
    EXPECT_EQ(w.Attr(1, "c"), "000000");
    EXPECT_FALSE(w.Has(1, "round"));
    EXPECT_FALSE(w.Has(0, "round"));
    EXPECT_EQ(w.Attr(2, "round"), "true");
    EXPECT_EQ(w.Attr(2, "roundRate"), "0.375");
    EXPECT_EQ(w.Attr(2, "rot"), "0.25");
    EXPECT_FALSE(w.Has(0, "rot"));
    EXPECT_EQ(w.Attr(0, "x") + "," + w.Attr(0, "y") + "," + w.Attr(0, "w") + "," + w.Attr(0, "h"), "10,20,30,40");
    EXPECT_FALSE(w.Has(3, "roundRate"));
    EXPECT_EQ(w.Attr(3, "oddEven"), "true");
    EXPECT_EQ(w.Attr(3, "p"), "1.5,2,30,40.25");
    EXPECT_FALSE(w.Has(4, "type"));
    EXPECT_FALSE(w.Has(4, "m"));
    EXPECT_FALSE(w.Has(4, "a"));
    EXPECT_EQ(w.Attr(4, "p"), "1,2,0.5,3.5,4,1");
    EXPECT_EQ(w.Attr(5, "m"), "0.25");
    EXPECT_EQ(w.Attr(5, "a"), "128");
    EXPECT_EQ(w.Attr(6, "zoomx"), "1.235");
    EXPECT_EQ(w.Attr(6, "zoomy"), "2");
    EXPECT_EQ(w.Attr(6, "width") + "x" + w.Attr(6, "height") + "@" + w.Attr(6, "bpp"), "3x2@32");
    // The number in the name is the object's place in the layer, not a count of records: the
    // layer's one image still gets 6.
    EXPECT_EQ(w.Attr(6, "bin"), "layer0vector6");
    EXPECT_EQ(w.Attr(7, "align"), "bottom");
    EXPECT_EQ(w.Attr(7, "bin"), "layer0vector7");
    EXPECT_EQ(CountChildElements(w.S(7), "Line"), 2);
}

TEST(VectorLayerXmlWrite, ARecordThatCannotBeWrittenFailsTheWrite)
{
    Page page;
    CImageTile8 tiles;
    tiles.Resize(4, 4);
    // The object has pixels, so a record is needed, and the prefix of 70 bytes is past the limit
    // even before the index is added. Cutting names to 63 bytes instead would give the objects of
    // a layer the same name.
    page.Add().SetRasterTiles8(tiles, TMangaVectorKind::Image);
    // Record names are limited to 63 bytes.
    const Written w(page, std::string(70, 'n'));
    EXPECT_FALSE(w.ok);
}

// A file written by hand from the element's tables.
TEST(VectorLayerXmlRead, HandWrittenElementsGiveTheirObjects)
{
    const Read r(Layer(R"(
<S c="00FF00" aa="true" name="a" visible="false" alpha="77" rot="0.5" type="rect" x="10.9" y="-3" w="30" h="40" round="true" roundRate="0.25" />
<S name="b" type="line" r="3" p="1,2,3,4,5" />
<S name="c" type="poly" p="0,0,10,0,10,10" oddEven="true" />
<S name="d" p="1,2,0.5,3,4" r="9" m="0.125" />
<S name="e" type="ellipse" x="1" y="2" w="3" h="4" round="true" roundRate="0.5" />
<S name="f" type="frame" r="4" p="0,0,100,0,100,50" />
<S name="g" type="frect" r="2" x="5" y="6" w="-20" h="10" />
<S name="h" type="comic" innerWidth="18" innerHeight="27" outerWidth="22" outerHeight="31" cutSize="0.3" open="true" openOffset="1.5" />
<S name="i" type="mystery" />
<S name="j" alpha="x1" type="rect" />
<S name="k">
  <Fill><Layer type="grad" x0="1" y0="2" c0="FF0000" x1="30" y1="40" c1="0000FF" visible="true" grad="circle2" wrap="mirror" fill="fore" /><Layer type="texture" /><Layer /></Fill>
</S>
)"));
    ASSERT_TRUE(r.ok);
    const Page& p = r.page;
    // An unknown type does not drop its element: i still becomes an object, with kind None and its
    // name.
    ASSERT_EQ(p.Count(), 11);
    const CMangaVector& a = p.At(0);
    EXPECT_EQ(a.prop.kind, TMangaVectorKind::Rect);
    EXPECT_EQ(a.prop.color, 0xFF00FF00u);
    EXPECT_TRUE(a.prop.aa);
    EXPECT_FALSE(a.prop.visible);
    EXPECT_EQ(a.prop.alpha, 77);
    EXPECT_EQ(a.rotation, 0.5);
    // The fraction is cut off, not rounded: 10.9 becomes 10.
    EXPECT_EQ(a.rect, NRECT(10, -3, 30, 40));
    EXPECT_TRUE(a.prop.round);
    EXPECT_EQ(a.prop.roundRate, 0.25);
    const CMangaVector& b = p.At(1);
    EXPECT_EQ(b.prop.kind, TMangaVectorKind::Line);
    // The default for a missing roundRate depends on the kind: 0.5 for this line, 1.0 for the
    // polygon below.
    EXPECT_EQ(b.prop.roundRate, 0.5);
    EXPECT_EQ(b.prop.lineWidth, 3);
    ASSERT_EQ(b.points.size(), 2u); // the trailing half pair is no point
    EXPECT_EQ(b.points[1].x, 3);
    EXPECT_EQ(b.points[1].y, 4);
    const CMangaVector& c = p.At(2);
    EXPECT_EQ(c.prop.kind, TMangaVectorKind::Poly);
    EXPECT_EQ(c.prop.roundRate, 1.0);
    EXPECT_TRUE(c.prop.oddEven);
    const CMangaVector& d = p.At(3);
    EXPECT_EQ(d.prop.kind, TMangaVectorKind::Stroke);
    // Stroke points are triples of x, y and pressure, so 1,2,0.5,3,4 gives one point and the 3,4
    // without a pressure is dropped.
    ASSERT_EQ(d.strokePoints.size(), 1u);
    EXPECT_EQ(d.strokePoints[0].pressure, 0.5);
    EXPECT_EQ(d.prop.minWidthRatio, 0.125);
    EXPECT_EQ(d.prop.lineWidth, 9);
    EXPECT_TRUE(p.At(4).prop.round); // a reader applies it to an ellipse
    EXPECT_EQ(p.At(5).prop.kind, TMangaVectorKind::Frame);
    EXPECT_EQ(p.At(5).points.size(), 3u);
    // A negative width is turned around: x 5 with width -20 becomes x 5 - 20 = -15 with width 20,
    // which covers the same columns.
    EXPECT_EQ(p.At(6).rect, NRECT(-15, 6, 20, 10));
    const TComicGuideProp& h = p.At(7).prop.comicGuide;
    EXPECT_EQ(p.At(7).prop.kind, TMangaVectorKind::Comic);
    EXPECT_EQ(h.outerHeight, 31);
    EXPECT_TRUE(h.open);
    EXPECT_EQ(h.openOffset, 1.5);
    EXPECT_EQ(p.At(8).prop.kind, TMangaVectorKind::None);
    EXPECT_EQ(p.At(8).prop.name, "i");
    EXPECT_EQ(p.At(9).prop.alpha, 255); // a damaged alpha keeps the default
    const CFiller& k = p.At(10).filler;
    ASSERT_EQ(k.layers.GetCount(), 1); // texture and untyped layers add nothing
    const CFillerInfo& g = *k.layers.Get(0);
    // Six digits give an opaque colour, so FF0000 gets FF as its alpha. The words end up as
    // numbers: circle2 and mirror as 2, fore as 1.
    EXPECT_EQ(g.gradient.c0, 0xFFFF0000u);
    EXPECT_EQ(g.gradient.c1, 0xFF0000FFu);
    EXPECT_EQ(g.gradient.y1, 40);
    EXPECT_EQ(g.gradient.grad, 2);
    EXPECT_EQ(g.gradient.wrap, 2);
    EXPECT_EQ(g.gradient.fill, 1);
    EXPECT_EQ(g.visible, 1);
    // The last one read is the current and only selected object.
    EXPECT_EQ(p.layer->vectors.objects.GetCurrentIndex(), 10);
    EXPECT_EQ(p.layer->vectors.CountSelected(), 1);
}

TEST(VectorLayerXmlRead, TextIsNamedByItsFirstLineAndRightAlignmentIsTheEnd)
{
    // The stored width and height of 1 do not fit two lines of text, and bpp is empty. Drawing the
    // text again replaces them, so the width check below fails if the stored size is kept.
    const Read r(Layer(
        R"(<S name="ignored" type="text" font="Box" unit="pixel" cs="24" lm="2" cm="-1" column="true" bold="true" align="right" ofsx="40" ofsy="50" width="1" height="1" bpp="" edgePixel="3" edgeColor="112233" rotRad="0.5"><Line text="one" /><Line text="two" /></S>)"));
    ASSERT_TRUE(r.ok);
    const CMangaVector& t = r.page.At(0);
    EXPECT_EQ(t.prop.kind, TMangaVectorKind::Text);
    EXPECT_EQ(t.prop.name, "one");
    ASSERT_TRUE(t.balloon);
    EXPECT_EQ(t.balloon->align, 2);
    EXPECT_TRUE(t.balloon->unitPixels);
    EXPECT_TRUE(t.balloon->vertical);
    EXPECT_EQ(t.balloon->size, 24);
    EXPECT_EQ(t.balloon->charMargin, -1);
    EXPECT_EQ(t.balloon->edgeWidth, 3);
    EXPECT_EQ(t.balloon->edgeColor, 0xFF112233u);
    EXPECT_EQ(t.balloon->GetLineCount(), 2);
    // Rendered again in place: an edge makes it 32-bit.
    EXPECT_EQ(t.bpp, 32);
    EXPECT_EQ(t.rect.x, 40);
    EXPECT_EQ(t.rect.y, 50);
    EXPECT_GT(t.rect.width, 1);
    EXPECT_FALSE(r.output.requests.empty());
}

TEST(VectorLayerXmlRead, ObjectsWithoutTypeOrOfTheReservedKindComeBackAsEmptyStrokes)
{
    // The first object keeps the kind Add gave it. An element without type is read as a stroke,
    // and without p it has no points, so neither kind survives the round trip. An unknown type
    // word would have given None instead.
    Page page;
    page.Add().prop.name = "none";
    page.Add().prop.kind = TMangaVectorKind::Reserved;
    const Read r(Written { page });
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.page.Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(r.page.At(i).prop.kind, TMangaVectorKind::Stroke);
        EXPECT_TRUE(r.page.At(i).strokePoints.empty());
    }
}

TEST(VectorLayerXmlRead, ALayerTakesAtMost1024Objects)
{
    // One element more than fits. The extra one is dropped without an error: ok stays true, n1023
    // is the last object kept and n1024 is gone.
    std::string children;
    for (int i = 0; i < 1025; ++i)
        children += "<S name=\"n" + std::to_string(i) + "\" type=\"rect\" />";
    const Read r(Layer(children));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.page.Count(), 1024);
    EXPECT_EQ(r.page.At(1023).prop.name, "n1023");
}

TEST(VectorLayerXmlRead, AFullFillListSkipsFurtherGradients)
{
    // x0 numbers the gradients from 0 to 32. The last of the 32 kept has x0 31, so the 33rd was
    // skipped and did not take the place of the one before it.
    std::string layers;
    for (int i = 0; i < 33; ++i)
        layers += "<Layer type=\"grad\" x0=\"" + std::to_string(i) + "\" visible=\"true\" />";
    const Read r(Layer("<S type=\"rect\"><Fill>" + layers + "</Fill></S>"));
    ASSERT_TRUE(r.ok);
    const CFiller& f = r.page.At(0).filler;
    ASSERT_EQ(f.layers.GetCount(), 32);
    EXPECT_EQ(f.layers.Get(31)->gradient.x0, 31);
}

TEST(VectorLayerXmlRead, AMalformedNumberEndsTheReadWithTheObjectsBeforeIt)
{
    // Each entry has one damaged number. Words, units, hexadecimal, nan and infinity are refused,
    // and so is 6.5 as a dpi, although x takes a fraction such as 10.9.
    const char* const bad[] = {
        R"(<S type="rect" x="nan" />)",
        R"(<S type="rect" x="inf" />)",
        R"(<S type="rect" x="1px" />)",
        R"(<S type="line" p="1,2,x,4" />)",
        R"(<S type="poly" p="1,2" roundRate="much" />)",
        R"(<S p="1,2,3" m="-inf" />)",
        R"(<S type="img" x="1" dpi="6.5" />)",
        R"(<S type="rect" rot="0x10" />)",
        R"(<S type="comic" cutSize="wide" />)",
        R"(<S type="3d" w="?" />)",
        R"(<S type="rect"><Fill><Layer type="grad" y1="e" /></Fill></S>)",
    };
    for (const char* element : bad) {
        const Read r(Layer(std::string("<S type=\"ellipse\" />") + element + "<S type=\"rect\" />"));
        EXPECT_FALSE(r.ok) << element;
        // Two objects, because the damaged element's own object stays in the layer next to the
        // ellipse. The rectangle after it is not read, so a caller that gets false holds a partly
        // filled layer.
        EXPECT_EQ(r.page.Count(), 2) << element;
        EXPECT_EQ(r.page.At(0).prop.kind, TMangaVectorKind::Ellipse) << element;
    }
    // The text's own numbers are absorbed: the rest of the object is read.
    const Read text(Layer(R"(<S type="text" cs="big" ofsx="7"><Line text="t" /></S><S type="rect" />)"));
    EXPECT_TRUE(text.ok);
    EXPECT_EQ(text.page.Count(), 2);
    EXPECT_EQ(text.page.At(0).prop.name, "t");
}

TEST(VectorLayerXmlRead, ImagesWithoutResolutionOrZoomGetTheUsualOnes)
{
    // A row is stored as its number followed by its bytes, and the 5 pixels here take up 64 bytes.
    // The record holds row 0 alone; row 1 reads as 0.
    StreamBuilder row;
    row.Int(0).Bytes(std::string(64, '\x7f'));
    // The element has no bin attribute, so the record is found by the prefix and the object's
    // index.
    const std::string record = test::PackerRecord("layer0vector0", row.Str(), true);
    const std::vector<uint8_t> bin(record.begin(), record.end());
    const Read r(Layer(R"(<S type="img" x="12" y="34" width="5" height="3" bpp="8" />)"), &bin);
    ASSERT_TRUE(r.ok);
    const CMangaVector& image = r.page.At(0);
    EXPECT_EQ(image.prop.kind, TMangaVectorKind::Image);
    EXPECT_EQ(image.prop.dpi, 600);
    EXPECT_EQ(image.prop.zoomX, 1.0);
    EXPECT_EQ(image.prop.zoomY, 1.0);
    EXPECT_EQ(image.rect, NRECT(12, 34, 5, 3));
    EXPECT_EQ(image.image8.GetPixel(4, 0), 0x7f);
    EXPECT_EQ(image.image8.GetPixel(4, 1), 0);
}

// Damaged or hostile values: the object loses its pixels or is capped, and
// the read neither fails nor allocates what the file claims.
TEST(VectorLayerXmlRead, HostileSizesAndCountsAreDroppedOrCapped)
{
    // For object 2, a 4 x 4 image: row 0 is whole with 64 bytes, row 1 breaks off after 10. The
    // broken row costs the object all its pixels, the good row included.
    StreamBuilder shortRows;
    shortRows.Int(0).Bytes(std::string(64, '\x01')).Int(1).Bytes(std::string(10, '\x01'));
    // The names cover objects 0 and 2, so object 1 finds no record. Object 0 claims 40000 x 2
    // pixels, 80,000 bytes at 8 bits. That is far below the budget of Read, so the budget is not
    // what drops it.
    const std::string records = test::PackerRecord("layer0vector0", std::string(256, '\x01'), true)
        + test::PackerRecord("layer0vector2", shortRows.Str(), true);
    const std::vector<uint8_t> bin(records.begin(), records.end());
    const Read r(Layer(R"(
<S type="img" width="40000" height="2" bpp="8" />
<S type="img" width="4" height="4" bpp="32" />
<S type="img" width="4" height="4" bpp="8" />
<S type="line" r="2" p="1e300,-1e300,5,6" />
<S type="img" repeatx="2000000000" repeaty="-5" />
<S type="text" edgePixel="2147483647" ofsx="1" ofsy="2" bpp=""><Line text="e" /></S>
)"),
        &bin);
    ASSERT_TRUE(r.ok);
    const Page& p = r.page;
    ASSERT_EQ(p.Count(), 6);
    for (int32_t i : { 0, 1, 2 }) {
        EXPECT_EQ(p.At(i).prop.kind, TMangaVectorKind::None) << i;
        EXPECT_EQ(p.At(i).bpp, 0) << i;
    }
    // A huge but finite number is capped and keeps its sign, where nan and inf would end the read.
    EXPECT_EQ(p.At(3).points[0].x, double(kMaxPixelCoord));
    EXPECT_EQ(p.At(3).points[0].y, -double(kMaxPixelCoord));
    EXPECT_LE(p.At(4).prop.repeatX, 1024);
    EXPECT_EQ(p.At(4).prop.repeatY, 1);
    EXPECT_LE(p.At(5).balloon->edgeWidth, 512);
}

TEST(VectorLayerXmlRead, PixelsPastTheBudgetFailTheRead)
{
    StreamBuilder rows;
    rows.Int(0).Bytes(std::string(32768 * 4, '\1'));
    const std::string record = test::PackerRecord("layer0vector0", rows.Str(), true);
    const std::vector<uint8_t> bin(record.begin(), record.end());
    TiXmlDocument xml;
    ASSERT_TRUE(ParseXmlText(Layer(R"(<S type="img" width="32760" height="32760" bpp="32" />)"), xml));
    Page page;
    CFontList fonts;
    // Read fixes its budget at 1 << 28, so the call is made by hand with 1 << 20, which is
    // 1,048,576. The claimed image has about 1.07 billion pixels and is past that whether pixels
    // or bytes are counted.
    CDecodeBudget budget { 1 << 20 };
    TVectorRecordSource source { bin.data(), int64_t(bin.size()), &budget };
    EXPECT_FALSE(ReadVectorObjectsXml(
        page.doc, *page.layer, xml.RootElement(), &source, "layer0vector", TVectorTextTools { &fonts }, nullptr));
    // The object stays in the layer although the read failed, so At(0) is valid here.
    EXPECT_EQ(page.At(0).bpp, 0);
}

TEST(VectorLayerXmlRead, AStoredSceneIsWrittenBackAsItWasRead)
{
    const std::string scene
        = R"(<S name="s" type="3d" x="10" y="20" w="300" h="200" culling="true"><ObjectCount camera="1" box="2" /><Camera ax="1" distance="40" /><Objects><Object type="box" x="5" /></Objects></S>)";
    Read r(Layer(scene));
    ASSERT_TRUE(r.ok);
    CMangaVector& s = r.page.At(0);
    EXPECT_EQ(s.prop.kind, TMangaVectorKind::Scene3D);
    EXPECT_EQ(s.rect, NRECT(10, 20, 300, 200));
    // Moves the scene to tell two sources apart: x has to come from the object, now 15, while
    // culling, Camera and Objects come from what was read. The x of the nested Object stays 5.
    s.rect.x = 15;
    const Written w(r.page);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.Attr(0, "x"), "15");
    EXPECT_EQ(w.Attr(0, "culling"), "true");
    const TiXmlElement* objects = GetChildElement(w.S(0), "Objects", 0);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(GetAttributeString(GetChildElement(objects, "Object", 0), "x"), "5");
    EXPECT_EQ(GetAttributeString(GetChildElement(w.S(0), "Camera", 0), "distance"), "40");
}

} // namespace
} // namespace kiln
