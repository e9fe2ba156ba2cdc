/*
 * Tests the decoding and encoding of a document held in two parts: an XML text that describes the
 * layers and a binary part whose named records hold their pixels. Many cases take the hand-written
 * fixture, swap one attribute or one record and decode the result, so the string helpers depend on
 * the fixture's exact text and record layout. A decode ends as a whole read, as a read that keeps
 * what it can and lists the damaged layers, or as a refusal.
 */
#include "fileio/DocumentParts.h"

#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>

#include "fileio/DocumentFixture.h"
#include "fileio/DocumentXml.h"
#include "support/ImageCompare.h"
#include "util/CPackerDecode.h"

namespace kiln {
namespace {

using Pixels = std::vector<std::unique_ptr<TLayerPixels>>;

// The result points into the bytes of bin without copying them, so bin must outlive it.
TDocumentParts View(const std::string& xml, const std::string& bin)
{
    TDocumentParts parts;
    parts.xml = xml;
    parts.bin = reinterpret_cast<const uint8_t*>(bin.data());
    parts.binSize = int64_t(bin.size());
    return parts;
}

// No damage report is requested, so a page with partly read layers still gives true. The parsed
// document dies on return, and what the caller checks afterwards must live in info and pixels.
bool Decode(const std::string& xml, const std::string& bin, TDocumentXml& info, Pixels& pixels, int32_t max = 256)
{
    TiXmlDocument doc;
    return DecodeDocumentParts(View(xml, bin), doc, info, pixels, max, nullptr);
}

TEST(DocumentParts, HandWrittenPartsDecodeToTheirPixelsAndAttributes)
{
    TDocumentXml info;
    Pixels pixels;
    ASSERT_TRUE(Decode(test::FixtureXml(), test::FixtureBin(), info, pixels));
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.dpi, 350);
    EXPECT_EQ(info.layerCount, 7);
    EXPECT_EQ(info.revision, 4);
    EXPECT_EQ(info.active, 1);
    ASSERT_EQ(info.layers.size(), 3u);
    ASSERT_EQ(pixels.size(), 3u);

    // Pixel (260, 130) lies far from the origin, yet the image has one tile: areas for which the
    // fixture stores nothing take no tile.
    const CImageTile32& a = pixels[0]->image32;
    EXPECT_EQ(a.Width(), 300);
    EXPECT_EQ(a.CountTiles(), 1);
    EXPECT_EQ(a.GetPixel(260, 130), 0xFF112233u);
    EXPECT_EQ(info.layers[0].name, "底色");
    EXPECT_EQ(info.layers[0].mode, 1);
    EXPECT_EQ(info.layers[0].alpha, 200);

    const CImageTile8& b = pixels[1]->image8;
    // Row-coded pixels also end up in a tiled image; one tile covers this layer of 100 by 10.
    EXPECT_FALSE(info.layers[1].tileCoded);
    EXPECT_EQ(b.GetPixel(7, 5), 0x40);
    EXPECT_EQ(b.CountTiles(), 1);
    EXPECT_FALSE(info.layers[1].visible);
    EXPECT_EQ(info.layers[1].color, 0xFF0000FFu);
    EXPECT_EQ(info.layers[1].halftoneType, 1);
    EXPECT_EQ(info.layers[1].halftoneLine, 65);

    const CImageTile1& c = pixels[2]->image1;
    EXPECT_EQ(c.GetPixel(3, 0), 1);
    EXPECT_EQ(c.GetPixel(2, 0), 0);
    EXPECT_EQ(info.layers[2].ofsx, -128);
    EXPECT_EQ(info.layers[2].ofsy, 256);
}

// Checks the written records themselves before reading the parts back. The marked pixels lie on
// image borders, such as (299, 199) in a 300 by 200 image, to cover tiles that the border cuts
// off.
TEST(DocumentParts, EncodedPartsDecodeBackWithEveryDepthAndTheThumbnail)
{
    CImageTile32 i32;
    i32.Resize(300, 200);
    i32.SetPixel(299, 199, 0x80FF0000u);
    CImageTile8 i8;
    i8.Resize(300, 200);
    i8.SetPixel(0, 150, 9);
    CImageTile1 i1;
    i1.Resize(40, 30);
    i1.SetPixel(39, 29, 1);

    TDocumentXml info;
    info.width = 300;
    info.height = 200;
    info.dpi = 600;
    info.layerCount = 4;
    info.createTime = 100;
    info.revision = 2;
    info.thumbWidth = 3;
    info.thumbHeight = 2;
    info.active = 3;
    // Kinds 2, 1, 0 and 3 are 32bpp, 8bpp, 1bpp and vector. The order must match images below,
    // because layers and images are paired by position. It also makes the ids 3, 2, 1 and 4 differ
    // from the positions 0 to 3.
    for (uint8_t kind : { 2, 1, 0, 3 }) {
        TLayerXml l;
        l.kind = kind;
        l.width = kind == 0 ? 40 : 300;
        l.height = kind == 0 ? 30 : 200;
        l.id = kind + 1;
        l.ofsx = kind == 0 ? 128 : 0;
        info.layers.push_back(l);
    }
    // An entry sets the pointer for its layer's depth, and the empty one belongs to the vector
    // layer. The entries borrow the local images, which must outlive the encoding.
    const std::vector<TLayerImageRef> images
        = { { &i32, nullptr, nullptr }, { nullptr, &i8, nullptr }, { nullptr, nullptr, &i1 }, {} };
    CImage32 thumb(3, 2);
    for (int i = 0; i < 6; ++i)
        thumb.Data()[i] = 0xFF000000u + uint32_t(i);

    TEncodedParts out;
    ASSERT_TRUE(EncodeDocumentParts(info, thumb, images, out, nullptr));
    const std::string bin(out.bin.begin(), out.bin.end());

    // The records: the thumbnail first, then one per raster layer.
    TPackerHeader header;
    // A successful lookup hands over a buffer that the caller releases with std::free, so it must
    // be freed before raw is reused.
    uint8_t* raw = nullptr;
    ASSERT_TRUE(FindPackerRecord(out.bin.data(), int64_t(out.bin.size()), "thumb", header, &raw));
    EXPECT_EQ(header.mode, 1);
    ASSERT_EQ(header.uncompressedLength, 24);
    EXPECT_EQ(std::memcmp(raw, thumb.Data(), 24), 0);
    std::free(raw);
    // The 1bpp layer has id 1 but is found as layer2img, so its position forms the record name.
    // Position 3 is the vector layer, for which no record is written.
    ASSERT_TRUE(FindPackerRecord(out.bin.data(), int64_t(out.bin.size()), "layer2img", header, &raw));
    EXPECT_EQ(header.mode, 0);
    std::free(raw);
    EXPECT_FALSE(FindPackerRecord(out.bin.data(), int64_t(out.bin.size()), "layer3img", header, &raw));

    TDocumentXml back;
    Pixels pixels;
    ASSERT_TRUE(Decode(out.xml, bin, back, pixels));
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_TRUE(test::SamePixels(pixels[0]->image32, i32));
    EXPECT_TRUE(test::SamePixels(pixels[1]->image8, i8));
    EXPECT_TRUE(test::SamePixels(pixels[2]->image1, i1));
    EXPECT_EQ(back.layers[2].ofsx, 128);
    EXPECT_EQ(back.layers[3].kind, 3);
    EXPECT_EQ(back.active, 3);
    EXPECT_EQ(back.createTime, 100);
    EXPECT_EQ(back.revision, 2);
}

TEST(DocumentParts, ARasterLayerWithoutItsImageOrAThumbnailOfAnotherSizeFailsTheSave)
{
    TDocumentXml info;
    info.layers.push_back(TLayerXml {});
    TEncodedParts out;
    CImage32 thumb(1, 1);
    EXPECT_FALSE(EncodeDocumentParts(info, thumb, { TLayerImageRef {} }, out, nullptr));
    info.layers.clear();
    info.thumbWidth = 2;
    info.thumbHeight = 1;
    EXPECT_FALSE(EncodeDocumentParts(info, thumb, {}, out, nullptr));
    // A thumbnail of height 0 (a canvas over 256 times wider than high)
    // stores an empty record.
    info.thumbHeight = 0;
    // The same 1 by 1 image is accepted although info declares 2 by 0: a height of 0 takes the
    // size out of the comparison.
    EXPECT_TRUE(EncodeDocumentParts(info, thumb, {}, out, nullptr));
}

std::string Repeat(const std::string& piece, size_t n)
{
    std::string out;
    out.reserve(piece.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += piece;
    return out;
}

// Changes the first match only. A missing from fails the test, since the text would come back
// unchanged and the case would run on an undamaged page.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The fixture's binary part with the record of name replaced.
std::string WithRecord(const std::string& name, const std::string& record)
{
    const std::string bin = test::FixtureBin();
    const size_t at = bin.find(name) - 68; // the name lies 68 bytes into the header
    // The record's total length, header included, stands at offset 4 with the low byte first.
    // Three bytes are read, enough for records below 16 MiB; 132 header bytes and 16 stored ones
    // give 148, or 0x94 followed by two zeros.
    const size_t length = size_t(
        int32_t(uint8_t(bin[at + 4])) | int32_t(uint8_t(bin[at + 5])) << 8 | int32_t(uint8_t(bin[at + 6])) << 16);
    return bin.substr(0, at) + record + bin.substr(at + length);
}

// A record header claiming uncompressed bytes for the stored ones.
std::string ForgedRecord(const std::string& name, const std::string& stored, int32_t uncompressed)
{
    std::string n = name;
    // The name field has a fixed 64 bytes, padded with zeros. It follows 4 + 16 + 48 = 68 bytes,
    // which makes a header of 132; the 15 bytes of "not zlib at all" give a total of 147.
    n.resize(64, '\0');
    return test::StreamBuilder()
               .Bytes("PAC ")
               .Int(int32_t(stored.size()) + 132)
               .Int(1)
               .Int(int32_t(stored.size()))
               .Int(uncompressed)
               .Zeros(48)
               .Str()
        + n + stored;
}

// Pages made by hand, each damaged in one way: what the read keeps, and
// which layers it reports as not read whole (position in the file, name).
// A page that is no page at all, or that would take more memory than it
// can justify, fails whole.
TEST(DocumentParts, DamageIsKeptAsFarAsItReadsAndReportedLayerByLayer)
{
    using Damaged = std::vector<std::pair<int32_t, std::string>>;
    const std::string xml = test::FixtureXml(), bin = test::FixtureBin();
    // The stream announces two tiles but holds one, whose 4 payload bytes do not inflate. The
    // decode stops there, with that first tile already created.
    const std::string cutTile = test::StreamBuilder().Int(2).Int(128).Int(0).Int(0).Int(0).Int(4).Bytes("bad!").Str();
    // 32-bit tiles out of 16 bytes each: gigabytes from a few kilobytes.
    test::StreamBuilder bomb;
    bomb.Int(6000).Int(128);
    for (int32_t i = 0; i < 6000; ++i)
        bomb.Int(i % 256).Int(i / 256).Int(1).Int(0);
    // Tile coordinates up to 255 need far more room than 300 by 200. Layer and page are raised to
    // 32760, the largest side the reader accepts, so that the page is refused for its memory and
    // not for its coordinates.
    const std::string bombXml = Replaced(
        Replaced(xml, R"(width="300" height="200" mode="mul")", R"(width="32760" height="32760" mode="mul")"),
        R"(<Vostel width="300" height="200")", R"(<Vostel width="32760" height="32760")");
    // read is the expected return value, and the other expectations are compared only when it is
    // true. A layer with an unusable side or type is dropped, which leaves two, but is still
    // listed by its position in the file. A layer with bad pixels or a bad attribute stays among
    // the three.
    const struct {
        const char* what;
        std::string xml;
        std::string bin;
        bool read;
        Damaged damaged;
        bool foreignRoot;
        size_t layers;
    } cases[] = {
        { "whole page", xml, bin, true, {}, false, 3 },
        { "record missing", Replaced(xml, R"(bin="layer1img")", R"(bin="nothing")"), bin, true, { { 1, "tone" } },
            false, 3 },
        { "tile stream cut", xml, WithRecord("layer2img", test::PackerRecord("layer2img", cutTile, false)), true,
            { { 2, "ink" } }, false, 3 },
        { "record that does not inflate", xml,
            WithRecord("layer0img", ForgedRecord("layer0img", "not zlib at all", 64)), true, { { 0, "底色" } }, false,
            3 },
        { "side over 32760", Replaced(xml, R"(width="100" height="10")", R"(width="32761" height="10")"), bin, true,
            { { 1, "tone" } }, false, 2 },
        { "unknown type", Replaced(xml, R"(type="1bpp")", R"(type="2bpp")"), bin, true, { { 2, "ink" } }, false, 2 },
        { "attribute that does not parse", Replaced(xml, R"(alpha="200")", R"(alpha="abc")"), bin, true,
            { { 0, "底色" } }, false, 3 },
        { "offset out of range", Replaced(xml, R"(ofsx="-128")", R"(ofsx="2147483647")"), bin, true, { { 2, "ink" } },
            false, 3 },
        { "foreign root", "<Page width=\"300\"><Layers/></Page>", bin, true, {}, true, 0 },
        { "XML that does not parse", Replaced(xml, "</Layers>", "</Layer>"), bin, false, {}, false, 0 },
        { "XML nested 40,000 deep", "<Vostel>" + Repeat("<a>", 40000) + "</Vostel>", bin, false, {}, false, 0 },
        { "XML over the element cap", "<Vostel>" + Repeat("<a/>", 1 << 21) + "</Vostel>", bin, false, {}, false, 0 },
        { "empty tiles past the budget", bombXml,
            WithRecord("layer0img", test::PackerRecord("layer0img", bomb.Str(), false)), false, {}, false, 0 },
        { "1 MiB record claiming 1 GiB", xml,
            WithRecord("layer0img", ForgedRecord("layer0img", std::string(1 << 20, 'z'), 1 << 30)), false, {}, false,
            0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument doc;
        TDocumentXml info;
        Pixels pixels;
        TDocumentDamage damage;
        ASSERT_EQ(DecodeDocumentParts(View(c.xml, c.bin), doc, info, pixels, 256, nullptr, &damage), c.read);
        if (!c.read) {
            // A refused page must leave no layers behind; its damage report is not looked at.
            EXPECT_TRUE(pixels.empty());
            continue;
        }
        Damaged reported;
        for (const TDocumentDamage::Layer& layer : damage.layers)
            reported.emplace_back(layer.position, layer.name);
        EXPECT_EQ(reported, c.damaged);
        EXPECT_EQ(damage.foreignRoot, c.foreignRoot);
        EXPECT_EQ(pixels.size(), c.layers);
    }
}

// What the damaged layers keep: the pixels decoded before the damage, the
// size of the layer, and the attributes read before one failed.
TEST(DocumentParts, DamagedLayersKeepWhatWasDecodedBeforeTheDamage)
{
    const std::string cut = test::StreamBuilder().Int(2).Int(128).Int(0).Int(0).Int(0).Int(4).Bytes("bad!").Str();
    std::string xml = Replaced(test::FixtureXml(), R"(bin="layer1img")", R"(bin="nothing")");
    xml = Replaced(xml, R"(ofsx="-128" ofsy="256")", R"(ofsx="-2147483648" ofsy="256")");
    TDocumentXml info;
    Pixels pixels;
    ASSERT_TRUE(Decode(xml, WithRecord("layer2img", test::PackerRecord("layer2img", cut, false)), info, pixels));
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[0]->image32.GetPixel(260, 130), 0xFF112233u);
    EXPECT_FALSE(pixels[1]->image8.HasAnyTile());
    EXPECT_EQ(pixels[1]->image8.Width(), 100);
    EXPECT_EQ(pixels[2]->image1.CountTiles(), 1); // created, then the inflation failed
    // ofsy is read before ofsx whatever their order in the text, so it survives although the bad
    // ofsx stands first.
    EXPECT_EQ(info.layers[2].ofsy, 256);
    EXPECT_EQ(info.layers[2].ofsx, 0); // out of range: not read, nor anything after it
    EXPECT_EQ(info.layers[2].id, 0);
}

// An empty binary part fails even with good XML, and so do unclosed elements. Empty XML text is
// accepted if the binary part has content, and reads as a document without a root.
TEST(DocumentParts, EmptyBinaryPartOrBrokenXmlFailsTheRead)
{
    TDocumentXml info;
    Pixels pixels;
    EXPECT_FALSE(Decode(test::FixtureXml(), "", info, pixels));
    EXPECT_FALSE(Decode("", "", info, pixels));
    EXPECT_FALSE(Decode("<Vostel><Layers>", test::FixtureBin(), info, pixels));
    EXPECT_TRUE(Decode("", test::FixtureBin(), info, pixels));
    EXPECT_FALSE(info.hasRoot);
}

} // namespace
} // namespace kiln
