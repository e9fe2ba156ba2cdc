// Vector object files: the written document, placing files into pages of
// another size, embedded pictures and files that are refused.
#include "fileio/VectorObjectFile.h"

#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/ImageWriters.h"
#include "fileio/NativeDocument.h"
#include "fileio/VectorLayerXml.h"
#include "fileio/WritePngRgb.h"
#include "image/CFontList.h"
#include "support/BoxTextOutput.h"
#include "support/ImageCompare.h"
#include "support/PointEquality.h"
#include "support/ScratchFolder.h"
#include "util/Base64.h"
#include "util/XmlHelpers.h"
#include "vector/CTextBalloon.h"

namespace kiln {
namespace {

using test::SamePixels;

// The size is a parameter because files are also placed into pages of another size than the one
// they were saved from.
struct Page {
    Page(int32_t width, int32_t height)
    {
        doc.Reset(width, height);
        doc.SetDPI(600);
        layer = doc.InsertLayer(0, TLayerKind::Vector);
    }
    CMangaVector& Add() { return *doc.AddVectorObject(layer, layer->vectors.objects.GetCount()); }
    CMangaVector& At(int32_t i) const { return *layer->vectors.objects.Get(i); }
    int32_t Count() const { return layer->vectors.objects.GetCount(); }

    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaLayer* layer = nullptr;
};

// The test framework builds a new fixture object for each test, so the drawing requests collected
// in output start empty and cannot come from an earlier test.
class VectorObjectFile : public ::testing::Test {
protected:
    bool Place(Page& page, const std::string& path)
    {
        return ImportVectorLayerXml(page.doc, *page.layer, path, TVectorTextTools { &fonts, &output }, nullptr);
    }
    // Opens in binary mode so that carriage returns arrive unchanged, which the line feed test
    // depends on, and appends by length so that zero bytes of a JPEG are kept. A file that cannot
    // be opened gives an empty string.
    std::string Text(const std::string& path) const
    {
        std::string bytes;
        FILE* f = std::fopen(path.c_str(), "rb");
        char buffer[4096];
        for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        if (f)
            std::fclose(f);
        return bytes;
    }

    CFontList fonts;
    test::BoxOutput output;
    test::ScratchFolder dir;
};

TEST_F(VectorObjectFile, AnEmptyLayerWritesOnlyThePageSizeWithLineFeeds)
{
    Page page(1000, 1400);
    const std::string path = dir / "empty.rvl";
    ASSERT_TRUE(SaveVectorLayerXml(1000, 1400, *page.layer, path));
    const std::string text = Text(path);
    // Looked for in the raw bytes, because XML parsing normalizes line ends and would hide a
    // carriage return.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    TiXmlDocument doc;
    ASSERT_TRUE(LoadVectorLayerFile(path, doc));
    const TiXmlElement* root = FindVectorLayerRoot(doc);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GetAttributeString(root, "w"), "1000");
    EXPECT_EQ(GetAttributeString(root, "h"), "1400");
    EXPECT_EQ(root->FirstChild(), nullptr);
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"), std::string::npos);
}

TEST_F(VectorObjectFile, PlacedIntoALargerPageEveryObjectKeepsItsCoordinates)
{
    Page from(1000, 1400);
    from.Add().SetRect(900, 1300, 90, 80);
    from.Add().SetPolygon({ { 10.5, 1399 }, { 999, 3 }, { 500, 700.25 } }, false, 1.0);
    from.Add().SetStroke({ { 1, 2, 0.5 }, { 998, 1397, 1 } }, 4, 0, true);
    from.layer->vectors.SelectOnly(1);
    const std::string path = dir / "objects.rvl";
    ASSERT_TRUE(SaveVectorLayerXml(1000, 1400, *from.layer, path));
    // Twice the source page in both directions: were the objects scaled to fit, the rectangle at
    // 900, 1300 would land at 1800, 2600.
    Page to(2000, 2800);
    ASSERT_TRUE(Place(to, path));
    ASSERT_EQ(to.Count(), 3); // every object, selected or not
    EXPECT_EQ(to.At(0).rect, NRECT(900, 1300, 90, 80));
    // Fractions such as 10.5 and 700.25 fit into the three decimals of the written form, so the
    // points come back exactly.
    EXPECT_EQ(to.At(1).points, from.At(1).points);
    EXPECT_EQ(to.At(2).strokePoints[1].y, 1397);
    // The owner is the engine the file was placed into, not the one that saved it.
    EXPECT_EQ(to.At(2).owner, &to.doc);
}

TEST_F(VectorObjectFile, PictureFileBytesGoBackAsTheyCameAndRastersAsPng)
{
    // A 2 x 1 picture file under another name than PNG: its bytes stay.
    CImage32 picture(2, 1);
    picture.SetPixel(0, 0, 0xFF102030u);
    picture.SetPixel(1, 0, 0x80405060u);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(picture, true, png, nullptr));
    Page page(300, 200);
    CMangaVector& kept = page.Add();
    kept.SetRasterImage32(picture, TMangaVectorKind::Image);
    // The object now holds both pixels and file bytes. The capitals show which of them is written:
    // kept bytes go out under PNG, while a picture encoded from pixels is labelled png, as object
    // 1 shows.
    kept.SetFileData(png.data(), png.size(), "PNG");
    CImageTile8 grey;
    grey.Resize(3, 2);
    grey.SetPixel(2, 1, 0x60);
    page.Add().SetRasterTiles8(grey, TMangaVectorKind::Image);
    CImageTile1 bits;
    bits.Resize(4, 1);
    bits.SetPixel(1, 0, 1);
    page.Add().SetRasterTiles1(bits, TMangaVectorKind::Image);

    TiXmlDocument doc;
    ASSERT_TRUE(BuildVectorLayerDocument(300, 200, *page.layer, doc));
    const TiXmlElement* root = FindVectorLayerRoot(doc);
    EXPECT_EQ(GetAttributeString(GetChildElement(root, "S", 0), "ext"), "PNG");
    EXPECT_EQ(GetAttributeString(GetChildElement(root, "S", 0), "data"), Base64Encode(png.data(), int32_t(png.size())));
    EXPECT_EQ(GetAttributeString(GetChildElement(root, "S", 1), "ext"), "png");

    Page back(300, 200);
    ASSERT_TRUE(ReadVectorLayerDocument(back.doc, *back.layer, doc, TVectorTextTools { &fonts, &output }, nullptr));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.At(0).fileData, png);
    EXPECT_EQ(back.At(0).fileExtension, "PNG");
    EXPECT_TRUE(SamePixels(back.At(0).image32, picture));
    EXPECT_EQ(back.At(1).bpp, 32);
    // Grey and 1-bit images do not keep their depth: they come back as 32-bit black with the old
    // value as alpha. Grey 0x60 becomes 0x60000000, a set bit 0xFF000000 and a clear one 0.
    EXPECT_EQ(back.At(1).image32.GetPixel(2, 1), 0x60000000u);
    EXPECT_EQ(back.At(1).image32.GetPixel(1, 1), 0u);
    EXPECT_EQ(back.At(2).image32.GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(back.At(2).image32.GetPixel(0, 0), 0u);
}

TEST_F(VectorObjectFile, AJpegKeepsItsBytesThroughAFileButNotThroughAPage)
{
    CImageTile32 tiles;
    tiles.Resize(16, 8);
    tiles.SetPixel(3, 2, 0xFF804020u);
    ASSERT_TRUE(WriteJpegImage(dir / "p.jpg", tiles, 90, 72, nullptr));
    const std::string jpg = Text(dir / "p.jpg");
    // The element gives no width or height, so the 16 x 8 checked below has to come from the JPEG
    // itself.
    const std::string file = "<VL w=\"9\" h=\"9\"><S type=\"img\" x=\"5\" y=\"6\" data=\""
        + Base64Encode(jpg.data(), int32_t(jpg.size())) + "\" ext=\"jpg\" /></VL>";
    Page page(300, 200);
    ASSERT_TRUE(Place(page, dir.Put("jpg.rvl", file)));
    ASSERT_EQ(page.At(0).prop.kind, TMangaVectorKind::Image);
    EXPECT_EQ(page.At(0).rect, NRECT(5, 6, 16, 8));
    TiXmlDocument again;
    ASSERT_TRUE(BuildVectorLayerDocument(300, 200, *page.layer, again));
    const TiXmlElement* s = GetChildElement(FindVectorLayerRoot(again), "S", 0);
    EXPECT_EQ(GetAttributeString(s, "ext"), "jpg");
    // JPEG is lossy, so decoding and encoding again could change the picture. Equal text proves
    // that the bytes of the file were embedded as they came.
    EXPECT_EQ(GetAttributeString(s, "data"), Base64Encode(jpg.data(), int32_t(jpg.size())));

    ASSERT_TRUE(SaveNativeDocument(page.doc, dir / "page.mdp", nullptr));
    CMangaSystem system;
    CMangaEngine opened { nullptr, &system };
    ASSERT_TRUE(OpenNativeDocument(opened, dir / "page.mdp", nullptr, nullptr));
    const CMangaLayer& layer = *opened.GetLayer(opened.GetLayerCount() - 1);
    ASSERT_EQ(layer.vectors.objects.GetCount(), 1);
    // The page format keeps the decoded pixels but not the file bytes. With no bytes left to pass
    // on, the next export encodes the pixels, hence the ext of png below.
    EXPECT_TRUE(layer.vectors.objects.Get(0)->fileData.empty());
    EXPECT_TRUE(SamePixels(layer.vectors.objects.Get(0)->image32, page.At(0).image32));
    TiXmlDocument fromPage;
    ASSERT_TRUE(BuildVectorLayerDocument(300, 200, layer, fromPage));
    EXPECT_EQ(GetAttributeString(GetChildElement(FindVectorLayerRoot(fromPage), "S", 0), "ext"), "png");
}

TEST_F(VectorObjectFile, TextIsDrawnAgainWhenPlaced)
{
    Page page(300, 200);
    CMangaVector& text = page.Add();
    text.InitText("hi");
    auto balloon = std::make_shared<CTextBalloon>();
    balloon->SetFont("Box", 0);
    balloon->unitPixels = true;
    balloon->size = 14;
    balloon->AddLine("hi");
    text.balloon = balloon;
    text.rect.x = 25;
    text.rect.y = 35;
    const std::string path = dir / "text.rvl";
    ASSERT_TRUE(SaveVectorLayerXml(300, 200, *page.layer, path));
    // Text is saved without a pixel record; what comes back is drawn from the balloon's settings
    // and lines.
    EXPECT_EQ(Text(path).find("bin="), std::string::npos);
    Page back(300, 200);
    ASSERT_TRUE(Place(back, path));
    EXPECT_EQ(back.At(0).prop.kind, TMangaVectorKind::Text);
    // Text without an edge is drawn as 1-bit, where an edge would make it 32-bit.
    EXPECT_EQ(back.At(0).bpp, 1);
    EXPECT_EQ(back.At(0).rect.x, 25);
    EXPECT_GT(back.At(0).rect.width, 1);
    EXPECT_FALSE(output.requests.empty());
}

TEST_F(VectorObjectFile, FilesThatAreNoVectorObjectFileAreRefused)
{
    // Four ways to be refused: no XML, an S that is not closed, another root and no content. The
    // third is well-formed and fails for its root name alone.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        { "text.rvl", "not xml at all <" },
        { "broken.rvl", "<VL w=\"1\"><S></VL>" },
        { "other.rvl", "<Vostel><S type=\"rect\" /></Vostel>" },
        { "empty.rvl", "" },
    };
    for (const auto& f : files) {
        Page page(100, 100);
        EXPECT_FALSE(Place(page, dir.Put(f.name, f.bytes))) << f.name;
        // A refusal leaves the layer empty, even where the file holds an S.
        EXPECT_EQ(page.Count(), 0) << f.name;
    }
    Page page(100, 100);
    EXPECT_FALSE(Place(page, dir / "missing.rvl"));
    // The counterpart that must be accepted: carriage returns are no reason to refuse a file.
    EXPECT_TRUE(Place(page,
        dir.Put("crlf.rvl",
            "<?xml version=\"1.0\" ?>\r\n<VL w=\"1\" h=\"1\">\r\n<S type=\"rect\" x=\"3\" />\r\n</VL>\r\n")));
    EXPECT_EQ(page.At(0).rect.x, 3);
}

TEST_F(VectorObjectFile, AFileOfMoreThan1024ObjectsFillsTheLayer)
{
    // x numbers the ellipses, so x 1023 at index 1023 shows that the one past the limit was
    // dropped from the end. Placing still succeeds.
    std::string text = "<VL w=\"10\" h=\"10\">";
    for (int i = 0; i < 1025; ++i)
        text += "<S type=\"ellipse\" x=\"" + std::to_string(i) + "\" />";
    text += "</VL>";
    Page page(100, 100);
    EXPECT_TRUE(Place(page, dir.Put("many.rvl", text)));
    EXPECT_EQ(page.Count(), 1024);
    EXPECT_EQ(page.At(1023).rect.x, 1023);
}

// Embedded pictures that cannot be decoded drop their object's pixels.
TEST_F(VectorObjectFile, BadEmbeddedPicturesLeaveTheObjectWithoutPixels)
{
    CImage32 picture(1, 1);
    picture.SetPixel(0, 0, 0xFFFFFFFFu);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(picture, true, png, nullptr));
    const std::string good = Base64Encode(png.data(), int32_t(png.size()));
    // Three cases pair good data with an extension that is not accepted; the others damage the
    // data. The text abc is no whole group of four characters. The last case cuts at half the
    // length, rounded down to a multiple of 4: 100 characters give 100 / 2 / 4 * 4 = 48. The rest
    // is still valid Base64, so it is the PNG inside that breaks off.
    const struct {
        std::string data;
        const char* ext;
    } cases[] = {
        { good, "../x" },
        { good, "exe" },
        { good, "psd" },
        { "", "png" },
        { "abc", "png" },
        { "!!!!" + good, "png" },
        { good.substr(0, good.size() / 2 / 4 * 4), "png" },
    };
    for (const auto& c : cases) {
        const std::string text = "<VL><S type=\"img\" data=\"" + c.data + "\" ext=\"" + c.ext + "\" /></VL>";
        Page page(100, 100);
        // A bad picture does not fail the import: the object stays in the layer with kind None and
        // no pixels.
        EXPECT_TRUE(Place(page, dir.Put("bad.rvl", text))) << c.ext;
        ASSERT_EQ(page.Count(), 1);
        EXPECT_EQ(page.At(0).prop.kind, TMangaVectorKind::None) << c.ext;
        EXPECT_EQ(page.At(0).bpp, 0) << c.ext;
    }
    Page page(100, 100);
    // The same data with an accepted extension works, in mixed case too, so the cases above fail
    // because of what they changed.
    EXPECT_TRUE(Place(page, dir.Put("ok.rvl", "<VL><S type=\"img\" data=\"" + good + "\" ext=\"Png\" /></VL>")));
    EXPECT_EQ(page.At(0).prop.kind, TMangaVectorKind::Image);
}

TEST_F(VectorObjectFile, AnUnwritablePathFailsTheSave)
{
    Page page(100, 100);
    page.Add().SetRect(1, 2, 3, 4);
    // The folders of this path do not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(SaveVectorLayerXml(100, 100, *page.layer, dir / "missing/folder/x.rvl"));
    // An image object without pixels has no picture to embed.
    page.Add().prop.kind = TMangaVectorKind::Image;
    TiXmlDocument doc;
    EXPECT_FALSE(BuildVectorLayerDocument(100, 100, *page.layer, doc));
    // The scratch folder can be written, so this failure comes from building the document: one
    // object that cannot be embedded fails the whole save, although the rectangle beside it is
    // fine.
    EXPECT_FALSE(SaveVectorLayerXml(100, 100, *page.layer, dir / "x.rvl"));
}

} // namespace
} // namespace kiln
