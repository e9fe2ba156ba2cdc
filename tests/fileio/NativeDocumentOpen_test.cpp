// Saving and opening whole documents through the entry points.
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/DocumentFixture.h"
#include "fileio/NativeDocument.h"
#include "fileio/NewDocumentFromImage.h"
#include "image/CImage8.h"
#include "support/ImageCompare.h"
#include "support/ScratchFolder.h"
#include "support/WatchedProgress.h"
#include "util/Progress.h"

namespace kiln {
namespace {

using test::ScratchFolder;

// Reads four bytes in the host's byte order. The copy avoids a misaligned access, but no bounds
// are checked, so the caller must know that offset + 4 lies within b.
int32_t IntAt(const std::string& b, size_t offset)
{
    int32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

// The tests share an engine, a scratch folder and MakePage(). system is declared before doc, which
// takes its address, so it is built first and destroyed last. When a page saved from doc is opened
// again, it goes into a second engine, so that a value left in doc cannot pass for one that was
// read.
class NativeDocumentOpen : public ::testing::Test {
protected:
    // A page of every kind: 32-bit, 8-bit, 1-bit and vector, bottom first,
    // with properties that differ from the defaults.
    void MakePage()
    {
        doc.NewCanvas(300, 200, TLayerKind::Bits32);
        CMangaLayer* a = doc.GetLayer(0);
        a->pixels32.SetPixel(260, 130, 0xFF112233u);
        a->pixels32.SetPixel(0, 0, 0x80FFFFFFu);
        a->prop.mode = TLayerBlendMode::Multiply;
        a->prop.alpha = 99;
        a->prop.name = "底色";
        a->group = 2;
        CMangaLayer* b = doc.InsertLayer(1, TLayerKind::Bits8);
        b->pixels8.SetPixel(5, 150, 200);
        b->prop.color = 0xFF0000FFu;
        b->prop.protectAlpha = true;
        b->prop.clipping = true;
        b->group = 2;
        CMangaLayer* c = doc.InsertLayer(2, TLayerKind::Bits1);
        c->pixels1.SetPixel(299, 199, 1);
        // Offsets in steps of 128 come back unchanged, so they can be compared after the open.
        // Others are re-laid: 5 and -30 become 0 and -128 in ALayerOffTheTileGridIsReLaidOnIt.
        c->prop.ofsx = -128;
        c->prop.ofsy = 256;
        c->prop.masking = true;
        c->prop.maskingType = 1;
        c->prop.draft = true;
        c->prop.locked = true;
        c->prop.visible = false;
        c->prop.mode = TLayerBlendMode::Inverse;
        c->prop.color = 0xFF203A5Cu;
        b->SetHalftone(1, 85, true);
        CMangaLayer* d = doc.InsertLayer(3, TLayerKind::Vector);
        d->prop.aa = 2;
        // No object is added, so the 12 can return only through the saved attribute; a reader that
        // counted the objects would give 0.
        d->vectorCount = 12;
        d->prop.mode = TLayerBlendMode::Add;
        doc.SetDPI(350);
        // Far above the four layers here, because a page without the saved value gets the number
        // of layers read, which would be 4.
        doc.layerIdCounter = 40;
        doc.SetActiveLayer(1);
    }

    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    ScratchFolder dir;
};

TEST_F(NativeDocumentOpen, SavedPageOpensWithEveryLayerAndPropertyAndTheRevisionRaised)
{
    MakePage();
    doc.revision = 6;
    const std::string path = dir / "page.mdp";
    ASSERT_TRUE(SaveNativeDocument(doc, path, nullptr));
    EXPECT_NE(doc.createTime, 0);
    EXPECT_EQ(doc.revision, 7);

    // The header describes exactly the two parts.
    const std::string file = ScratchFolder::Slurp(path);
    // The header takes 20 bytes: the 8-byte tag, a zero at 8, the size of the XML at 12 and of the
    // binary part at 16. The checks below read that far, so a shorter file ends the test here.
    ASSERT_GE(file.size(), 20u);
    // The length is given because the tag's eighth byte is a zero, at which a string built from
    // the bare literal would end.
    EXPECT_EQ(file.substr(0, 8), std::string("mdipack\0", 8));
    EXPECT_EQ(IntAt(file, 8), 0);
    EXPECT_EQ(file.size(), 20u + uint32_t(IntAt(file, 12)) + uint32_t(IntAt(file, 16)));
    EXPECT_EQ(file.substr(20, 5), "<?xml");
    EXPECT_EQ(file.substr(20 + size_t(IntAt(file, 12)), 4), "PAC ");

    CMangaEngine back(nullptr, &system);
    ASSERT_TRUE(OpenNativeDocument(back, path, nullptr, nullptr));
    EXPECT_EQ(back.width, 300);
    EXPECT_EQ(back.height, 200);
    EXPECT_EQ(back.GetDPI(), 350);
    EXPECT_EQ(back.createTime, doc.createTime);
    EXPECT_EQ(back.revision, 7);
    EXPECT_EQ(back.layerIdCounter, 40);
    EXPECT_EQ(back.GetActiveLayerIndex(), 1);
    ASSERT_EQ(back.GetLayerCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CMangaLayer& was = *doc.GetLayer(i);
        const CMangaLayer& is = *back.GetLayer(i);
        EXPECT_EQ(is.kind, was.kind);
        EXPECT_EQ(is.id, was.id);
        EXPECT_EQ(is.group, was.group);
        EXPECT_EQ(is.prop.name, was.prop.name);
        EXPECT_EQ(is.prop.mode, was.prop.mode);
        EXPECT_EQ(is.prop.alpha, was.prop.alpha);
        EXPECT_EQ(is.prop.visible, was.prop.visible);
        EXPECT_EQ(is.prop.protectAlpha, was.prop.protectAlpha);
        EXPECT_EQ(is.prop.locked, was.prop.locked);
        EXPECT_EQ(is.prop.clipping, was.prop.clipping);
        EXPECT_EQ(is.prop.masking, was.prop.masking);
        EXPECT_EQ(is.prop.maskingType, was.prop.maskingType);
        EXPECT_EQ(is.prop.draft, was.prop.draft);
        EXPECT_EQ(is.prop.ofsx, was.prop.ofsx);
        EXPECT_EQ(is.prop.ofsy, was.prop.ofsy);
        EXPECT_EQ(is.GetWidth(), was.GetWidth());
        EXPECT_EQ(is.GetHeight(), was.GetHeight());
    }
    EXPECT_TRUE(test::SamePixels(back.GetLayer(0)->pixels32, doc.GetLayer(0)->pixels32));
    EXPECT_TRUE(test::SamePixels(back.GetLayer(1)->pixels8, doc.GetLayer(1)->pixels8));
    EXPECT_TRUE(test::SamePixels(back.GetLayer(2)->pixels1, doc.GetLayer(2)->pixels1));
    EXPECT_EQ(back.GetLayer(1)->prop.color, 0xFF0000FFu);
    EXPECT_EQ(back.GetLayer(1)->prop.halftoneType, 1);
    EXPECT_EQ(back.GetLayer(1)->prop.halftoneLine, 85);
    EXPECT_EQ(back.GetLayer(2)->prop.color, 0xFF203A5Cu);
    EXPECT_EQ(back.GetLayer(3)->prop.aa, 2);
    EXPECT_EQ(back.GetLayer(3)->vectorCount, 12);

    // Saving again raises the revision once more and keeps the creation time.
    const int32_t created = doc.createTime;
    // back was read with revision 7, so this save makes it 8. It goes over the first file, and the
    // creation time read from there must not be replaced by a new one.
    ASSERT_TRUE(SaveNativeDocument(back, path, nullptr));
    EXPECT_EQ(back.revision, 8);
    EXPECT_EQ(back.createTime, created);
    EXPECT_EQ(dir.CountEntries(), 1u);
}

// This page does not come from SaveNativeDocument, so a mistake that the writer and the reader
// share, which the round trip above would hide, shows here.
TEST_F(NativeDocumentOpen, HandWrittenPageOpensWithItsPixelsAndAttributes)
{
    const std::string path = dir.Put("page.mdp", test::FixtureContainer());
    ASSERT_TRUE(OpenNativeDocument(doc, path, nullptr, nullptr));
    EXPECT_EQ(doc.width, 300);
    EXPECT_EQ(doc.GetDPI(), 350);
    EXPECT_EQ(doc.createTime, 1236261429);
    EXPECT_EQ(doc.revision, 4);
    EXPECT_EQ(doc.layerIdCounter, 7);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);
    ASSERT_EQ(doc.GetLayerCount(), 3);
    const CMangaLayer& a = *doc.GetLayer(0);
    EXPECT_EQ(a.kind, TLayerKind::Bits32);
    EXPECT_EQ(a.pixels32.GetPixel(260, 130), 0xFF112233u);
    EXPECT_EQ(a.pixels32.CountTiles(), 1);
    EXPECT_EQ(a.prop.name, "底色");
    EXPECT_EQ(a.prop.mode, TLayerBlendMode::Multiply);
    EXPECT_EQ(a.prop.alpha, 200);
    EXPECT_EQ(a.id, 3);
    const CMangaLayer& b = *doc.GetLayer(1);
    EXPECT_EQ(b.kind, TLayerKind::Bits8);
    EXPECT_EQ(b.GetWidth(), 100);
    EXPECT_EQ(b.pixels8.GetPixel(7, 5), 0x40);
    EXPECT_FALSE(b.prop.visible);
    EXPECT_EQ(b.prop.color, 0xFF0000FFu);
    EXPECT_EQ(b.prop.halftoneType, 1);
    EXPECT_EQ(b.prop.halftoneLine, 65);
    const CMangaLayer& c = *doc.GetLayer(2);
    EXPECT_EQ(c.kind, TLayerKind::Bits1);
    EXPECT_EQ(c.pixels1.GetPixel(3, 0), 1);
    EXPECT_EQ(c.prop.ofsx, -128);
    EXPECT_EQ(c.prop.ofsy, 256);
    EXPECT_EQ(c.prop.name, "ink");
}

TEST_F(NativeDocumentOpen, BadContainersAreRefusedAndTheDocumentStaysAsItWas)
{
    MakePage();
    std::string eighth = test::FixtureContainer();
    eighth[7] = 1;
    std::string reserved = test::FixtureContainer();
    reserved[8] = 1;
    std::string past = test::FixtureContainer();
    past[16] = char(past[16] + 1); // one byte more binary part than the file holds
    // Two empty parts are refused although the header is complete, and seven bytes are too few to
    // hold the 20-byte header.
    const std::string cases[] = { eighth, reserved, past, test::Container("", ""), "mdipack" };
    for (const std::string& file : cases) {
        EXPECT_FALSE(OpenNativeDocument(doc, dir.Put("bad.mdp", file), nullptr, nullptr));
        EXPECT_EQ(doc.GetLayerCount(), 4);
        EXPECT_EQ(doc.width, 300);
    }
    EXPECT_FALSE(OpenNativeDocument(doc, dir / "missing.mdp", nullptr, nullptr));
    // A root number that does not parse fails the open too, before the reset.
    const std::string badRoot = test::Container("<Vostel width=\"3OO\" height=\"1\"/>", test::FixtureBin());
    // The letters O in 3OO make the width no number. The container itself is well formed, so the
    // failure arises in the XML, and unlike a bad number in a layer it fails the whole open.
    EXPECT_FALSE(OpenNativeDocument(doc, dir.Put("bad.mdp", badRoot), nullptr, nullptr));
    EXPECT_EQ(doc.GetLayerCount(), 4);
}

// Stop clicked after the last layer's report, while the read went on
// without reporting, is taken before the page is built: the read fails as
// stopped and the document is not touched. Without the click the page is
// built with Stop grey.
TEST_F(NativeDocumentOpen, AStopClickedAfterTheLastReportEndsTheReadBeforeThePageIsBuilt)
{
    MakePage();
    const std::string path = dir / "page.mdp";
    ASSERT_TRUE(SaveNativeDocument(doc, path, nullptr));
    for (const bool click : { true, false }) {
        SCOPED_TRACE(click ? "clicked" : "not clicked");
        test::WatchedProgress window;
        window.shown = true;
        window.clickWaiting = click;
        SetProgressWindow(&window);
        // The stop flag outlives a pass: without this the second one would start as already
        // stopped by the first.
        ClearProgressStop();
        CMangaEngine back { nullptr, &system };
        // A 7 x 5 page with one layer differs from the saved one in width and layer count, which
        // tells an untouched document from a read one.
        back.NewCanvas(7, 5, TLayerKind::Bits8);
        bool read = false;
        {
            // The block ends before the window is withdrawn, so the bracket closes while its
            // window is still set.
            const ProgressBracket bracket(true);
            read = OpenNativeDocument(back, path, nullptr, GetStopNotingCallback());
        }
        SetProgressWindow(nullptr);
        EXPECT_EQ(read, !click);
        EXPECT_EQ(ProgressStopped(), click);
        EXPECT_EQ(back.width, click ? 7 : 300);
        EXPECT_EQ(back.GetLayerCount(), click ? 1 : 4);
        EXPECT_TRUE(window.cancellable);
        EXPECT_EQ(window.stopEnabled, click) << "Stop is grey while the page is built";
    }
    ClearProgressStop();
}

TEST_F(NativeDocumentOpen, AFailedSaveKeepsTheOldFile)
{
    MakePage();
    const std::string path = dir.Put("page.mdp", "the old page");
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. Ignored, it
    // leaves the write to fail with an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The copy keeps the hard limit and lowers the soft one alone, because an unprivileged process
    // could not raise a lowered hard limit again.
    rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = SaveNativeDocument(doc, path, nullptr);
    // Restored before the first check, since the limit holds for the whole process and not just
    // for this save.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ScratchFolder::Slurp(path), "the old page");
    EXPECT_EQ(dir.CountEntries(), 1u);
    EXPECT_FALSE(SaveNativeDocument(doc, dir / "missing/page.mdp", nullptr));
}

// Builds a container whose XML has the given layers but no layerCount and no active attribute,
// which lets the tests see the defaults. Another root name makes a page the reader does not take
// as its own.
std::string PageWithLayers(const std::string& layers, const std::string& root = "Vostel")
{
    const std::string xml
        = "<" + root + " width=\"300\" height=\"200\" dpi=\"72\"><Layers>" + layers + "</Layers></" + root + ">";
    return test::Container(xml, test::FixtureBin());
}

TEST_F(NativeDocumentOpen, LayerCountsOrderAndDefaults)
{
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "<Layer width=\"10\" height=\"10\" type=\"1bpp\" id=\"" + std::to_string(i) + "\"/>";
    ASSERT_TRUE(OpenNativeDocument(doc, dir.Put("many.mdp", PageWithLayers(many)), nullptr, nullptr));
    // Of the 300 layers written, with ids 0 to 299, the first 256 are kept in order, so the last
    // one has id 255. The surplus does not fail the open.
    EXPECT_EQ(doc.GetLayerCount(), 256);
    EXPECT_EQ(doc.GetLayer(255)->id, 255);
    EXPECT_EQ(doc.layerIdCounter, 256); // no layerCount: the layers read
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0); // no active: a new object gives -1, clamped to the bottom

    // No Layer at all, or a root of another name: one empty 32-bit layer;
    // the foreign root keeps the document's size.
    CMangaEngine empty(nullptr, &system);
    ASSERT_TRUE(OpenNativeDocument(empty, dir.Put("none.mdp", PageWithLayers("")), nullptr, nullptr));
    ASSERT_EQ(empty.GetLayerCount(), 1);
    EXPECT_EQ(empty.GetLayer(0)->kind, TLayerKind::Bits32);
    EXPECT_EQ(empty.width, 300);
    CMangaEngine foreign(nullptr, &system);
    // The file says 300 x 200, so a width of 40 after the open proves that the foreign root's size
    // was not taken.
    foreign.Reset(40, 30);
    ASSERT_TRUE(OpenNativeDocument(foreign, dir.Put("foreign.mdp", PageWithLayers("", "Page")), nullptr, nullptr));
    EXPECT_EQ(foreign.width, 40);
    EXPECT_EQ(foreign.GetLayerCount(), 1);
}

TEST_F(NativeDocumentOpen, AttributesThatDoNotParseAndHalftoneLimits)
{
    const std::string layers = R"(<Layer width="300" height="200" type="32bpp" ofsx="-128" ofsy="256" name="kept" )"
                               R"(alpha="abc" visible="false" locked="true" id="77"/>)"
                               R"(<Layer width="300" height="200" type="8bpp" halftoneType="circle" halftoneLine="3"/>)"
                               R"(<Layer width="30" height="20" type="vector"/>)";
    // The malformed alpha ends the reading of that layer's attributes but not the open. ofsx, ofsy
    // and name stay as read; visible, locked and id are well formed, yet keep the values of a new
    // layer. The two layers after it are read as usual.
    ASSERT_TRUE(OpenNativeDocument(doc, dir.Put("attrs.mdp", PageWithLayers(layers)), nullptr, nullptr));
    ASSERT_EQ(doc.GetLayerCount(), 3);
    const CMangaLayer& a = *doc.GetLayer(0);
    EXPECT_EQ(a.prop.ofsx, -128);
    EXPECT_EQ(a.prop.ofsy, 256);
    EXPECT_EQ(a.prop.name, "kept");
    EXPECT_EQ(a.prop.alpha, 255);
    EXPECT_TRUE(a.prop.visible);
    EXPECT_FALSE(a.prop.locked);
    EXPECT_EQ(a.id, 1); // the new layer's own id
    EXPECT_EQ(doc.GetLayer(1)->prop.halftoneType, 1);
    // The 3 in the file is below the lower limit and is raised to 5.
    EXPECT_EQ(doc.GetLayer(1)->prop.halftoneLine, 5);
    EXPECT_EQ(doc.GetLayer(2)->vectorCount, 0); // no vectorCount: the objects read
    EXPECT_EQ(doc.GetLayer(2)->GetWidth(), 30);
}

TEST_F(NativeDocumentOpen, ALayerOffTheTileGridIsReLaidOnIt)
{
    doc.NewCanvas(300, 200, TLayerKind::Bits8);
    CMangaLayer& layer = *doc.GetLayer(0);
    // The pixel lies on the canvas at 5 + 10 and -30 + 10, that is (15, -20). The offsets go down
    // to the multiples of 128 below them, 0 and -128, so the pixel moves to 15 - 0 and -20 + 128,
    // that is (15, 108).
    layer.pixels8.SetPixel(10, 10, 200);
    layer.prop.ofsx = 5;
    layer.prop.ofsy = -30;
    const std::string path = dir / "offgrid.mdp";
    ASSERT_TRUE(SaveNativeDocument(doc, path, nullptr));
    CMangaEngine back(nullptr, &system);
    ASSERT_TRUE(OpenNativeDocument(back, path, nullptr, nullptr));
    const CMangaLayer& read = *back.GetLayer(0);
    // The content keeps its place on the canvas: (15, -20).
    EXPECT_EQ(read.prop.ofsx, 0);
    EXPECT_EQ(read.prop.ofsy, -128);
    EXPECT_EQ(read.pixels8.GetUsedRect(), NRECT(15, 108, 1, 1));
    EXPECT_EQ(read.pixels8.GetPixel(15, 108), 200);
}

TEST_F(NativeDocumentOpen, ThumbnailFitsTheCanvasInto256)
{
    struct Case {
        int32_t width, height, thumbWidth, thumbHeight;
    };
    // The width becomes 256 and the height follows with its fraction dropped: 200 * 256 / 300 is
    // 170.67 and gives 170, while 2 * 256 / 600 is 0.85 and gives 0. The 100 x 50 canvas is
    // enlarged, to 256 x 128.
    for (const Case& c : { Case { 300, 200, 256, 170 }, Case { 100, 50, 256, 128 }, Case { 600, 2, 256, 0 } }) {
        doc.NewCanvas(c.width, c.height, TLayerKind::Bits8);
        const std::string path = dir / "thumb.mdp";
        ASSERT_TRUE(SaveNativeDocument(doc, path, nullptr));
        const std::string file = ScratchFolder::Slurp(path);
        const std::string expected = "<Thumb width=\"" + std::to_string(c.thumbWidth) + "\" height=\""
            + std::to_string(c.thumbHeight) + "\" bin=\"thumb\"";
        EXPECT_NE(file.find(expected), std::string::npos) << expected;
        CImage32 thumb;
        int32_t w = 0, h = 0;
        // A thumbnail of height 0 has an empty record: there is no thumbnail
        // to show, but the canvas size is read.
        EXPECT_EQ(ReadNativeDocumentThumbnail(thumb, path, w, h), c.thumbHeight > 0);
        EXPECT_EQ(w, c.width);
        if (c.thumbHeight > 0) {
            EXPECT_EQ(thumb.width, c.thumbWidth);
        }
    }
}

TEST(NewDocumentFromImage, OnePageOfTheImagesDepthAndSize)
{
    CMangaSystem system;
    CImageTile8 tiles;
    tiles.Resize(130, 70);
    tiles.SetPixel(129, 69, 9);
    // The image pointer that is set decides the layer's depth, here 8 bits, and a resolution of 0
    // becomes 600 dpi.
    auto doc = NewDocumentFromImage(nullptr, &system, nullptr, &tiles, nullptr, 0);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->width, 130);
    EXPECT_EQ(doc->GetDPI(), 600);
    ASSERT_EQ(doc->GetLayerCount(), 1);
    EXPECT_EQ(doc->GetLayer(0)->kind, TLayerKind::Bits8);
    EXPECT_EQ(doc->GetLayer(0)->pixels8.GetPixel(129, 69), 9);

    CImage32 bitmap(3, 2);
    bitmap.SetPixel(2, 1, 0xFF00FF00u);
    doc = NewDocumentFromBitmap(nullptr, &system, &bitmap, nullptr, nullptr, 350);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetDPI(), 350);
    EXPECT_EQ(doc->GetLayer(0)->kind, TLayerKind::Bits32);
    EXPECT_EQ(doc->GetLayer(0)->pixels32.GetPixel(2, 1), 0xFF00FF00u);
    // With neither image given there is nothing to take a size from, and the result is null.
    EXPECT_FALSE(NewDocumentFromBitmap(nullptr, &system, nullptr, nullptr, nullptr, 350));
}

} // namespace
} // namespace kiln
