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

TDocumentParts View(const std::string& xml, const std::string& bin)
{
    TDocumentParts parts;
    parts.xml = xml;
    parts.bin = reinterpret_cast<const uint8_t*>(bin.data());
    parts.binSize = int64_t(bin.size());
    return parts;
}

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

    const CImageTile32& a = pixels[0]->image32;
    EXPECT_EQ(a.Width(), 300);
    EXPECT_EQ(a.CountTiles(), 1);
    EXPECT_EQ(a.GetPixel(260, 130), 0xFF112233u);
    EXPECT_EQ(info.layers[0].name, "底色");
    EXPECT_EQ(info.layers[0].mode, 1);
    EXPECT_EQ(info.layers[0].alpha, 200);

    const CImageTile8& b = pixels[1]->image8;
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
    for (uint8_t kind : { 2, 1, 0, 3 }) {
        TLayerXml l;
        l.kind = kind;
        l.width = kind == 0 ? 40 : 300;
        l.height = kind == 0 ? 30 : 200;
        l.id = kind + 1;
        l.ofsx = kind == 0 ? 128 : 0;
        info.layers.push_back(l);
    }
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
    uint8_t* raw = nullptr;
    ASSERT_TRUE(FindPackerRecord(out.bin.data(), int64_t(out.bin.size()), "thumb", header, &raw));
    EXPECT_EQ(header.mode, 1);
    ASSERT_EQ(header.uncompressedLength, 24);
    EXPECT_EQ(std::memcmp(raw, thumb.Data(), 24), 0);
    std::free(raw);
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
    EXPECT_TRUE(EncodeDocumentParts(info, thumb, {}, out, nullptr));
}

TEST(DocumentParts, MissingOrDamagedRecordsLeaveTheirLayersAsFarAsDecoded)
{
    std::string xml = test::FixtureXml();
    // Layer 1 names a record that does not exist; layer 2 one that is cut.
    const std::string named = "bin=\"layer1img\"";
    xml.replace(xml.find(named), named.size(), "bin=\"nothing\"");
    std::string bin = test::FixtureBin();
    const size_t last = bin.rfind("PAC ");
    std::string cut = test::StreamBuilder().Int(2).Int(128).Int(0).Int(0).Int(0).Int(4).Bytes("bad!").Str();
    bin = bin.substr(0, last) + test::PackerRecord("layer2img", cut, false);
    TDocumentXml info;
    Pixels pixels;
    ASSERT_TRUE(Decode(xml, bin, info, pixels));
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[0]->image32.GetPixel(260, 130), 0xFF112233u);
    EXPECT_FALSE(pixels[1]->image8.HasAnyTile());
    EXPECT_EQ(pixels[1]->image8.Width(), 100);
    EXPECT_EQ(pixels[2]->image1.CountTiles(), 1); // created, then the inflation failed
}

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
