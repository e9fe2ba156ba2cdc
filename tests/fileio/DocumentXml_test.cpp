/*
 * Tests the reading and writing of a document's XML part, and the tables that turn codes into
 * names and back. Hand-written pages pass through the parser and then the reader, and a round trip
 * compares four layers, one per kind. The cases fix how far bad input reaches: some numbers fail
 * the whole read, an unusable size or type drops one layer, and other bad values end the reading
 * of a layer's block while earlier values stay.
 */
#include "fileio/DocumentXml.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tinyxml.h>
#include <utility>

#include "fileio/DocumentXmlNames.h"

namespace kiln {
namespace {

using Field = TLayerXml::Field;

// Reads hand-written XML text as the document reader does.
bool Read(const std::string& text, TDocumentXml& info, int32_t maxLayers = 256)
{
    TiXmlDocument doc;
    // The parse is checked apart from the read, so for text that parses, a false result means that
    // ReadDocumentXml refused the content.
    EXPECT_TRUE(ParseDocumentXml(text, doc)) << text;
    return ReadDocumentXml(doc, info, maxLayers);
}

// root replaces the whole attribute list of the Vostel element, so a test that passes its own must
// give width and height again if it needs them.
std::string Page(const std::string& layers, const std::string& root = R"(width="300" height="200" dpi="350")")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Vostel " + root + "><Layers active=\"0\">" + layers
        + "</Layers></Vostel>";
}

// Picks values away from the reader's defaults, such as alpha 77 against 255 and group 4 against
// -1, so that a lost attribute shows. Fields that a kind does not store hold what a read leaves
// there, such as halftoneLine 60 outside kind 1; otherwise the round trip would not compare equal.
TLayerXml Sample(uint8_t kind)
{
    TLayerXml l;
    l.kind = kind;
    l.width = 300;
    l.height = 200;
    l.ofsx = -128;
    l.ofsy = 256;
    // Quotes, an ampersand, angle brackets and non-ASCII letters must come through the XML
    // escaping unchanged.
    l.name = "线稿 \"ink\" & <1>";
    l.mode = 2;
    l.alpha = 77;
    l.visible = false;
    l.protectAlpha = true;
    l.locked = true;
    l.clipping = true;
    l.masking = true;
    l.maskingType = 3;
    l.group = 4;
    l.id = 9;
    l.draft = true;
    l.antiAlias = kind == 3 ? 2 : 0;
    l.vectorCount = kind == 3 ? std::optional<int32_t>(12) : std::nullopt;
    l.color = kind < 2 ? 0xFF102030u : 0;
    l.halftoneType = kind == 1 ? 1 : TLayerXml::kNoHalftoneType;
    l.halftoneLine = kind == 1 ? 85 : 60;
    return l;
}

// Leaves out bin, tileCoded and elementIndex, which Sample does not set and the round-trip test
// checks itself. kAll in firstUnread means that no value stopped the read.
void ExpectSameLayer(const TLayerXml& a, const TLayerXml& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.ofsx, b.ofsx);
    EXPECT_EQ(a.ofsy, b.ofsy);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.protectAlpha, b.protectAlpha);
    EXPECT_EQ(a.locked, b.locked);
    EXPECT_EQ(a.clipping, b.clipping);
    EXPECT_EQ(a.masking, b.masking);
    EXPECT_EQ(a.maskingType, b.maskingType);
    EXPECT_EQ(a.group, b.group);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.draft, b.draft);
    EXPECT_EQ(a.antiAlias, b.antiAlias);
    EXPECT_EQ(a.vectorCount, b.vectorCount);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.halftoneType, b.halftoneType);
    EXPECT_EQ(a.halftoneLine, b.halftoneLine);
    EXPECT_EQ(a.firstUnread, Field::kAll);
}

TEST(DocumentXml, EveryAttributeOfEveryKindSurvivesWriteAndRead)
{
    TDocumentXml info;
    info.width = 300;
    info.height = 200;
    info.dpi = 350;
    info.layerCount = 17;
    info.createTime = 1236261429;
    info.updateTime = 1236261500;
    info.revision = 8;
    info.thumbWidth = 256;
    info.thumbHeight = 170;
    info.active = 2;
    TiXmlDocument doc;
    TiXmlElement* layers = BuildDocumentXml(doc, info);
    // Kinds are appended in the order 0 to 3, so the kind doubles as the layer's position. That
    // position forms the record name, which is why the vector layer, kind 3, gets layer3img.
    for (uint8_t kind = 0; kind < 4; ++kind)
        AppendLayerXml(*layers, Sample(kind), kind);
    const std::string text = PrintDocumentXml(doc);
    // With a start position of 0, rfind can match at the beginning only, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u) << text;
    EXPECT_NE(text.find("bin=\"layer3img\""), std::string::npos);
    EXPECT_NE(text.find("color=\"FF102030\""), std::string::npos);
    EXPECT_NE(text.find("halftoneType=\"circle\""), std::string::npos);

    TDocumentXml back;
    ASSERT_TRUE(Read(text, back));
    EXPECT_TRUE(back.hasRoot);
    EXPECT_EQ(back.width, 300);
    EXPECT_EQ(back.height, 200);
    EXPECT_EQ(back.dpi, 350);
    EXPECT_EQ(back.layerCount, 17);
    EXPECT_EQ(back.createTime, 1236261429);
    EXPECT_EQ(back.revision, 8);
    EXPECT_EQ(back.active, 2);
    EXPECT_EQ(back.layerElements, 4);
    ASSERT_EQ(back.layers.size(), 4u);
    for (uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(int(kind));
        ExpectSameLayer(back.layers[kind], Sample(kind));
        EXPECT_EQ(back.layers[kind].bin, LayerImageRecordName(kind));
        EXPECT_TRUE(back.layers[kind].tileCoded);
        EXPECT_EQ(back.layers[kind].elementIndex, kind);
    }
}

TEST(DocumentXml, AttributesComeInTheFileOrderWithTypeLast)
{
    TDocumentXml info;
    TiXmlDocument doc;
    TiXmlElement* layers = BuildDocumentXml(doc, info);
    const TiXmlElement* e = AppendLayerXml(*layers, Sample(1), 0);
    std::string order;
    // TinyXML keeps attributes in the order they were added, so walking them shows the order of
    // writing. The 8bpp sample serves here because it writes the colour and both halftone
    // attributes.
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
        order += std::string(a->Name()) + " ";
    EXPECT_EQ(order,
        "ofsx ofsy width height mode alpha visible protectAlpha locked clipping masking maskingType group id draft "
        "name binType bin color halftoneType halftoneLine type ");
    // An 8-bit layer of another halftone type writes no halftoneType.
    TLayerXml other = Sample(1);
    other.halftoneType = 2;
    EXPECT_EQ(AppendLayerXml(*layers, other, 1)->Attribute("halftoneType"), nullptr);
    const TiXmlElement* root = doc.RootElement();
    EXPECT_STREQ(root->FirstChildElement("Thumb")->Attribute("bin"), "thumb");
    EXPECT_STREQ(root->FirstChildElement("Layers")->Attribute("active"), "-1");
}

TEST(DocumentXml, AbsentAttributesTakeTheReadersDefaults)
{
    TDocumentXml info;
    ASSERT_TRUE(Read(
        Page(R"(<Layer width="10" height="10" type="8bpp"/><Layer width="10" height="10" type="vector"/>)"), info));
    ASSERT_EQ(info.layers.size(), 2u);
    const TLayerXml& l = info.layers[0];
    EXPECT_FALSE(l.tileCoded); // no binType: row coding
    EXPECT_EQ(l.alpha, 255);
    EXPECT_TRUE(l.visible);
    EXPECT_EQ(l.group, -1);
    EXPECT_EQ(l.halftoneLine, 0); // empty text reads as 0; only text that is no number keeps 60
    EXPECT_EQ(l.halftoneType, TLayerXml::kNoHalftoneType);
    EXPECT_FALSE(info.layers[1].vectorCount.has_value());
    EXPECT_FALSE(info.layerCount.has_value());
    EXPECT_FALSE(info.createTime.has_value());
    EXPECT_FALSE(info.revision.has_value());
}

TEST(DocumentXml, AnUnparsableValueStopsTheLayerBlockThere)
{
    TDocumentXml info;
    // The reader follows a fixed order of its own, not that of the text. Name and mode come before
    // alpha, so "abc" leaves them intact; visible, locked and id come later and keep their
    // defaults although the text gives them valid values.
    ASSERT_TRUE(Read(Page(R"(<Layer width="10" height="10" type="32bpp" ofsx="-128" ofsy="256" name="keep" )"
                          R"(mode="mul" alpha="abc" visible="false" locked="true" id="5"/>)"
                          R"(<Layer width="10" height="10" type="32bpp" ofsx="1.5" name="lost"/>)"),
        info));
    ASSERT_EQ(info.layers.size(), 2u);
    const TLayerXml& a = info.layers[0];
    EXPECT_EQ(a.ofsx, -128);
    EXPECT_EQ(a.ofsy, 256);
    EXPECT_EQ(a.name, "keep");
    EXPECT_EQ(a.mode, 1);
    EXPECT_EQ(a.firstUnread, Field::kAlpha);
    // Has is true for fields that come before firstUnread, so code using a partly read layer can
    // tell a value from a default.
    EXPECT_TRUE(a.Has(Field::kName));
    EXPECT_FALSE(a.Has(Field::kVisible));
    EXPECT_TRUE(a.visible);
    EXPECT_FALSE(a.locked);
    EXPECT_EQ(a.id, 0);
    const TLayerXml& b = info.layers[1];
    EXPECT_EQ(b.firstUnread, Field::kOfsX);
    EXPECT_TRUE(b.name.empty());
}

// Values beyond any page's range would only feed overflows to the code
// that moves, numbers and links layers: an offset or group out of range
// stops the block as a value that does not parse, a layer-id counter out of
// range counts as absent.
TEST(DocumentXml, ValuesOutOfAPagesRangeReadAsUnparsable)
{
    // Offsets are accepted up to 1048576 either way, limit included, and a group up to the same
    // number. In the second row ofsy 256 is kept, ofsx 2147483647 stops the block, and ofsx and
    // group stay at 0 and -1.
    const struct {
        const char* attributes;
        Field firstUnread;
        int32_t ofsy, ofsx, group;
    } cases[] = {
        { R"(ofsy="-1048576" ofsx="1048576" group="1048576")", Field::kAll, -1048576, 1048576, 1048576 },
        { R"(ofsy="256" ofsx="2147483647" group="3")", Field::kOfsX, 256, 0, -1 },
        { R"(ofsy="-1048577" ofsx="128" group="3")", Field::kOfsY, 0, 0, -1 },
        { R"(ofsy="256" ofsx="-128" group="2147483647")", Field::kGroup, 256, -128, -1 },
        { R"(ofsy="256" ofsx="-128" group="-2")", Field::kGroup, 256, -128, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        TDocumentXml info;
        ASSERT_TRUE(Read(
            Page(std::string(R"(<Layer width="10" height="10" type="8bpp" name="n" )") + c.attributes + " id=\"9\"/>"),
            info));
        ASSERT_EQ(info.layers.size(), 1u);
        const TLayerXml& l = info.layers[0];
        EXPECT_EQ(l.firstUnread, c.firstUnread);
        EXPECT_EQ(l.ofsy, c.ofsy);
        EXPECT_EQ(l.ofsx, c.ofsx);
        EXPECT_EQ(l.group, c.group);
        EXPECT_EQ(l.id, c.firstUnread == Field::kAll ? 9 : 0);
    }
    // The optional type is spelled out in each pair so that the list has one element type. A count
    // of 1073741824 is kept, while 2147483647 and -1 leave the count empty without failing the
    // read.
    for (const auto& [count, read] : { std::pair { "1073741824", std::optional<int32_t> { 1073741824 } },
             std::pair { "2147483647", std::optional<int32_t> {} }, std::pair { "-1", std::optional<int32_t> {} } }) {
        TDocumentXml info;
        ASSERT_TRUE(Read(Page("", std::string(R"(width="3" height="2" dpi="1" layerCount=")") + count + "\""), info));
        EXPECT_EQ(info.layerCount, read) << count;
    }
}

TEST(DocumentXml, UnusableLayersAreSkippedButKeepTheirPositions)
{
    TDocumentXml info;
    ASSERT_TRUE(Read(Page(R"(<Layer width="0" height="10" type="32bpp"/>)"
                          R"(<Layer width="abc" height="10" type="32bpp"/>)"
                          R"(<Layer width="32761" height="10" type="32bpp"/>)"
                          R"(<Layer width="-5" height="10" type="32bpp"/>)"
                          R"(<Layer width="10" height="10" type="16bpp"/>)"
                          R"(<Layer width="10" height="10"/>)"
                          R"(<Layer width="32760" height="1" type="vector" bin="x"/>)"),
        info));
    // The six dropped elements still count, so the remaining layer has index 6 although it comes
    // first in info.layers. To name a layer by its place in the file, use elementIndex.
    EXPECT_EQ(info.layerElements, 7);
    ASSERT_EQ(info.layers.size(), 1u);
    EXPECT_EQ(info.layers[0].elementIndex, 6);
    EXPECT_EQ(info.layers[0].bin, "x");
}

TEST(DocumentXml, ThreeHundredLayersGiveTheFirst256)
{
    std::string layers;
    // The bad vectorCount does no harm on a 1bpp layer, because it is read for vector layers
    // alone; on one of those it fails the read.
    for (int i = 0; i < 300; ++i)
        layers += "<Layer width=\"1\" height=\"1\" type=\"1bpp\" id=\"" + std::to_string(i) + "\" vectorCount=\"x\"/>";
    TDocumentXml info;
    ASSERT_TRUE(Read(Page(layers), info));
    ASSERT_EQ(info.layers.size(), 256u);
    EXPECT_EQ(info.layers[255].id, 255);
    EXPECT_EQ(info.layerElements, 300);
}

TEST(DocumentXml, EightBitHalftoneAndColourAreRead)
{
    struct Case {
        const char* attrs;
        uint8_t type;
        int32_t line;
    };
    const Case cases[] = {
        { R"(halftoneType="circle" halftoneLine="3")", 1, 3 }, // the layer raises it to 5
        { R"(halftoneType="none" halftoneLine="")", 0, 0 },
        { R"(halftoneType="square" halftoneLine="x")", TLayerXml::kNoHalftoneType, 60 },
    };
    for (const Case& c : cases) {
        TDocumentXml info;
        ASSERT_TRUE(Read(
            Page(std::string(R"(<Layer width="1" height="1" type="8bpp" color="ff00ff80" )") + c.attrs + "/>"), info));
        ASSERT_EQ(info.layers.size(), 1u);
        EXPECT_EQ(info.layers[0].halftoneType, c.type) << c.attrs;
        EXPECT_EQ(info.layers[0].halftoneLine, c.line) << c.attrs;
        EXPECT_EQ(info.layers[0].color, 0xFF00FF80u);
    }
}

TEST(DocumentXml, NumbersTheFileMustGetRightFailTheRead)
{
    // The first width is written with two letters O in place of zeros. A bad width fails the read
    // here because it belongs to the page; in a Layer element it would drop just that layer.
    const std::string bad[] = {
        Page("", R"(width="3OO" height="200")"),
        Page("", R"(width="300" height="200" dpi="high")"),
        Page("", R"(width="300" height="200" layerCount="many")"),
        R"(<Vostel width="1" height="1"><CreateTime time="yesterday"/></Vostel>)",
        R"(<Vostel width="1" height="1"><UpdateTime rev="1.0"/></Vostel>)",
        Page(R"(<Layer width="1" height="1" type="vector" vectorCount="ten"/>)"),
    };
    for (const std::string& text : bad) {
        TDocumentXml info;
        EXPECT_FALSE(Read(text, info)) << text;
    }
    TDocumentXml info;
    EXPECT_TRUE(Read(Page(""), info));
    // A root of another name is an empty document, not a failure.
    ASSERT_TRUE(Read("<Page width=\"x\"/>", info));
    // info was filled by the page read before, so this also shows that a read resets hasRoot. The
    // width "x" under the foreign root does not matter.
    EXPECT_FALSE(info.hasRoot);
    // An active index that is not a number falls back to the default.
    ASSERT_TRUE(Read("<Vostel><Layers active=\"top\"/></Vostel>", info));
    EXPECT_FALSE(info.active.has_value());
}

TEST(DocumentXmlNames, NamesAndCodes)
{
    // Unknown codes get a default name, so 9 gives normal and 7 gives each, and unknown names read
    // as 0. Matching is case-sensitive, as Add and ON show. A layer kind has no such fallback:
    // 24bpp gives no value.
    EXPECT_EQ(BlendModeName(1), "mul");
    EXPECT_EQ(BlendModeName(3), "inverse");
    EXPECT_EQ(BlendModeName(9), "normal");
    EXPECT_EQ(ParseBlendModeName("add"), 2);
    EXPECT_EQ(ParseBlendModeName("Add"), 0);
    EXPECT_EQ(AntiAliasName(2), "off");
    EXPECT_EQ(AntiAliasName(7), "each");
    EXPECT_EQ(ParseAntiAliasName("on"), 1);
    EXPECT_EQ(ParseAntiAliasName("ON"), 0);
    EXPECT_EQ(LayerKindName(0), "1bpp");
    EXPECT_EQ(ParseLayerKindName("32bpp"), uint8_t(2));
    EXPECT_FALSE(ParseLayerKindName("24bpp").has_value());
    // Empty text gives the fallback, while text that is not wholly a number gives no value, so a
    // caller can tell absent from broken.
    EXPECT_EQ(StringToIntOr("", -1), -1);
    EXPECT_EQ(StringToIntOr("-7", -1), -7);
    EXPECT_FALSE(StringToIntOr("7px", -1).has_value());
}

} // namespace
} // namespace kiln
