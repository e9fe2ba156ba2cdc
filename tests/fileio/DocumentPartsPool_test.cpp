// A page written and read on every core is the page one thread writes and
// reads: the same parts byte for byte, the same layers with the same caches.
#include "fileio/DocumentParts.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/DocumentXml.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ProgressRecorder.h"
#include "image/TileDump.h"
#include "support/ScratchFolder.h"
#include "util/CFileRead.h"
#include "util/CPackerDecode.h"
#include "util/HugePages.h"
#include "util/TaskPool.h"

namespace kiln {
namespace {

template <class Chain> std::string DumpChain(const Chain& chain)
{
    std::string out;
    for (int k = 1; chain.Level(k); ++k)
        out += DumpTiles(*chain.Level(k)) + "|";
    return out;
}

// Everything an open builds for one layer, the histograms counted on this
// first read.
std::string DumpLayer(const CMangaLayer& layer)
{
    layer.SettleHistogram();
    std::string out = DumpTiles(layer.pixels32) + DumpTiles(layer.pixels8) + DumpTiles(layer.pixels1)
        + DumpChain(layer.mipmap32) + DumpChain(layer.mipmap8) + DumpChain(layer.mipmap1);
    // The thumbnail of the layer's depth (the other one is not drawn).
    if (layer.kind == TLayerKind::Bits32)
        out.append(reinterpret_cast<const char*>(layer.thumbnail.Data()),
            size_t(layer.thumbnail.width) * size_t(layer.thumbnail.height) * 4);
    else
        out.append(reinterpret_cast<const char*>(layer.thumbnailMask.Data()),
            size_t(layer.thumbnailMask.width) * size_t(layer.thumbnailMask.height));
    out.append(reinterpret_cast<const char*>(layer.valueHistogram.data()), sizeof layer.valueHistogram);
    out.append(reinterpret_cast<const char*>(layer.channelHistograms.data()), sizeof layer.channelHistograms);
    out += layer.prop.name + ":" + std::to_string(layer.prop.ofsx) + "," + std::to_string(layer.prop.ofsy) + ","
        + std::to_string(layer.prop.color) + "," + std::to_string(layer.prop.halftoneType);
    return out;
}

// Parts over the bytes of written parts.
TDocumentParts PartsOf(const TEncodedParts& written)
{
    TDocumentParts parts;
    parts.xml = written.xml;
    parts.bin = written.bin.data();
    parts.binSize = int64_t(written.bin.size());
    return parts;
}

// Pages of a few sizes and depths: layers offset off the tile grid, an
// 8-bit halftone layer, a 1-bit ink layer, layers with nothing drawn.
struct TPageCase {
    const char* name;
    int32_t width, height;
    int layers;
    int32_t offset;
};

void BuildPage(CMangaEngine& doc, const TPageCase& page)
{
    doc.NewCanvas(page.width, page.height, TLayerKind::Bits32);
    for (int i = 1; i < page.layers; ++i) {
        const TLayerKind kind = i % 3 == 0 ? TLayerKind::Bits32 : i % 3 == 1 ? TLayerKind::Bits8 : TLayerKind::Bits1;
        doc.InsertLayer(i, kind);
    }
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        CMangaLayer& layer = *doc.GetLayer(i);
        layer.prop.name = "layer " + std::to_string(i);
        if (i == 2)
            continue; // left empty
        for (int32_t y = i * 7; y < page.height; y += 1 + i % 2)
            for (int32_t x = (y * 3 + i) % 11; x < page.width; x += 3 + i) {
                if (layer.kind == TLayerKind::Bits32)
                    layer.pixels32.SetPixel(x, y, (uint32_t(40 + (x + y) % 200) << 24) | uint32_t(x * 97 + y * i));
                else if (layer.kind == TLayerKind::Bits8)
                    layer.pixels8.SetPixel(x, y, uint8_t(1 + (x * i + y) % 254));
                else
                    layer.pixels1.SetPixel(x, y, 1);
            }
        if (layer.kind == TLayerKind::Bits8)
            layer.SetHalftone(1, 65, true);
        if (i == 1)
            layer.prop.ofsx = page.offset;
        layer.UpdateAllCaches();
    }
    doc.SetActiveLayer(1);
}

const TPageCase kPages[] = {
    { "small", 300, 200, 4, 64 },
    { "wide", 1500, 400, 7, 0 },
    { "tall with odd edges", 333, 1111, 5, -37 },
    { "several bands of levels", 700, 2333, 4, 128 },
};

TEST(DocumentPartsPool, PagesWriteTheSameBytesAndReadIntoTheSameLayersOnEveryCore)
{
    CMangaSystem system;
    CTaskPool one(1), four(4), all(0);
    for (const TPageCase& page : kPages) {
        SCOPED_TRACE(page.name);
        CMangaEngine doc(nullptr, &system);
        BuildPage(doc, page);
        // A fixed description, so only the pool differs between the writes.
        TDocumentXml info;
        info.width = doc.width;
        info.height = doc.height;
        info.dpi = 600;
        std::vector<TLayerImageRef> images;
        for (int i = 0; i < doc.GetLayerCount(); ++i) {
            const CMangaLayer& layer = *doc.GetLayer(i);
            TLayerXml x;
            x.kind = static_cast<uint8_t>(layer.kind);
            x.width = layer.GetWidth();
            x.height = layer.GetHeight();
            x.ofsx = layer.prop.ofsx;
            x.name = layer.prop.name;
            x.halftoneType = layer.prop.halftoneType;
            x.halftoneLine = layer.prop.halftoneLine;
            info.layers.push_back(x);
            images.push_back({ &layer.pixels32, &layer.pixels8, &layer.pixels1 });
        }
        TEncodedParts serial, pooled, everyCore;
        const CImage32 thumbnail;
        ASSERT_TRUE(EncodeDocumentParts(info, thumbnail, images, serial, nullptr, &one));
        ASSERT_TRUE(EncodeDocumentParts(info, thumbnail, images, pooled, nullptr, &four));
        ASSERT_TRUE(EncodeDocumentParts(info, thumbnail, images, everyCore, nullptr, &all));
        EXPECT_EQ(pooled.xml, serial.xml);
        EXPECT_TRUE(pooled.bin == serial.bin);
        EXPECT_TRUE(everyCore.bin == serial.bin);

        TDocumentParts parts;
        parts.xml = serial.xml;
        parts.bin = serial.bin.data();
        parts.binSize = int64_t(serial.bin.size());
        CMangaEngine a(nullptr, &system), b(nullptr, &system);
        ASSERT_TRUE(ReadDocumentParts(a, parts, nullptr, nullptr, nullptr, &one));
        ASSERT_TRUE(ReadDocumentParts(b, parts, nullptr, nullptr, nullptr, &four));
        ASSERT_EQ(b.GetLayerCount(), a.GetLayerCount());
        ASSERT_EQ(a.GetLayerCount(), page.layers);
        EXPECT_EQ(b.GetActiveLayerIndex(), a.GetActiveLayerIndex());
        // The open counts no raster layer's histogram; the first read does.
        for (int i = 0; i < a.GetLayerCount(); ++i)
            EXPECT_EQ(a.GetLayer(i)->IsHistogramOwed(), !a.GetLayer(i)->IsVector()) << "layer " << i;
        // Read from a file's block, which the read frees once the layers
        // are taken out of it: the same page.
        const test::ScratchFolder dir;
        ASSERT_TRUE(
            WriteDocumentContainer(dir / "page.mdp", serial.xml, serial.bin.data(), int64_t(serial.bin.size())));
        CFileRead file;
        TDocumentParts fileParts;
        ASSERT_TRUE(LoadDocumentContainer(dir / "page.mdp", file, fileParts));
        CMangaEngine c(nullptr, &system);
        ASSERT_TRUE(ReadDocumentParts(c, fileParts, nullptr, nullptr, nullptr, &four, &file));
        EXPECT_EQ(file.GetData(), nullptr);
        ASSERT_EQ(c.GetLayerCount(), a.GetLayerCount());
        for (int i = 0; i < a.GetLayerCount(); ++i) {
            const CMangaLayer &la = *a.GetLayer(i), &lb = *b.GetLayer(i);
            EXPECT_TRUE(DumpLayer(lb) == DumpLayer(la)) << "layer " << i;
            EXPECT_TRUE(DumpLayer(*c.GetLayer(i)) == DumpLayer(la)) << "layer " << i;
        }
        // The open holds no copy of the active layer: the first stroke
        // takes the snapshot, which is then the active layer's pixels.
        EXPECT_EQ(a.snapshot32.CountTiles() + a.snapshot8.CountTiles() + a.snapshot1.CountTiles(), 0);
        a.SettleSnapshot();
        b.SettleSnapshot();
        EXPECT_EQ(DumpTiles(b.snapshot32) + DumpTiles(b.snapshot8) + DumpTiles(b.snapshot1),
            DumpTiles(a.snapshot32) + DumpTiles(a.snapshot8) + DumpTiles(a.snapshot1));
        // Every layer's caches are those the layer builds for itself in one
        // go.
        const CMangaLayer& active = *a.GetActiveLayer();
        const bool is32 = active.kind == TLayerKind::Bits32, is8 = active.kind == TLayerKind::Bits8;
        EXPECT_TRUE(DumpTiles(a.snapshot32) == (is32 ? DumpTiles(active.pixels32) : DumpTiles(a.snapshot32)));
        EXPECT_TRUE(DumpTiles(a.snapshot8) == (is8 ? DumpTiles(active.pixels8) : DumpTiles(a.snapshot8)));
        EXPECT_TRUE(DumpTiles(a.snapshot1) == (!is32 && !is8 ? DumpTiles(active.pixels1) : DumpTiles(a.snapshot1)));
        EXPECT_GT(is32 ? a.snapshot32.CountTiles() : is8 ? a.snapshot8.CountTiles() : a.snapshot1.CountTiles(), 0);
        for (int i = 0; i < a.GetLayerCount(); ++i) {
            CMangaLayer& layer = *a.GetLayer(i);
            const std::string opened = DumpLayer(layer);
            layer.UpdateAllCaches();
            // The open leaves every raster layer's count to its first
            // reader, which counts the pixels as they are then (a layer
            // re-laid on the tile grid after its shift).
            if (layer.kind == TLayerKind::Bits32 || layer.kind == TLayerKind::Bits8)
                layer.UpdateHistogram();
            EXPECT_TRUE(DumpLayer(layer) == opened) << "layer " << i;
        }
    }
}

// A page of megabytes, its file read into pages of its own: as each layer's
// tiles are expanded its record goes back to the system (its pages read as
// zero), except one that two layers name, which both layers read; the
// page is the page read from the same bytes held whole.
TEST(DocumentPartsPool, APageReadFromItsFileGivesBackEachRecordReadOnce)
{
    CMangaSystem system;
    CTaskPool four(4);
    std::mt19937 rng(3);
    // Noise, which no coding shrinks: a file well over a huge page.
    CImageTile32 lower, upper;
    CImageTile8 grey;
    lower.Resize(700, 600);
    upper.Resize(700, 600);
    grey.Resize(700, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 700; ++x) {
            lower.SetPixel(x, y, (rng() & 0x7FFFFFFFu) | 0x01000000u);
            upper.SetPixel(x, y, rng() | 0x01000000u);
            grey.SetPixel(x, y, uint8_t(1 + rng() % 255));
        }
    TDocumentXml info;
    info.width = 700;
    info.height = 600;
    info.dpi = 600;
    const TLayerImageRef refs[] = { { &lower, nullptr, nullptr }, { nullptr, &grey, nullptr },
        { &upper, nullptr, nullptr }, { &upper, nullptr, nullptr } };
    std::vector<TLayerImageRef> images;
    for (int i = 0; i < 4; ++i) {
        TLayerXml x;
        x.kind = refs[i].image32 ? 2 : 1;
        x.width = 700;
        x.height = 600;
        x.name = "layer " + std::to_string(i);
        info.layers.push_back(x);
        images.push_back(refs[i]);
    }
    TEncodedParts written;
    ASSERT_TRUE(EncodeDocumentParts(info, CImage32(), images, written, nullptr, &four));
    // The top layer reads the bottom layer's record.
    const std::string own = "bin=\"layer3img\"";
    const size_t at = written.xml.find(own);
    ASSERT_NE(at, std::string::npos);
    written.xml.replace(at, own.size(), "bin=\"layer0img\"");
    const test::ScratchFolder dir;
    ASSERT_TRUE(WriteDocumentContainer(dir / "page.mdp", written.xml, written.bin.data(), int64_t(written.bin.size())));

    const TDocumentParts whole = PartsOf(written);
    CMangaEngine expected(nullptr, &system);
    ASSERT_TRUE(ReadDocumentParts(expected, whole, nullptr, nullptr, nullptr, &four));
    ASSERT_EQ(expected.GetLayerCount(), 4);
    EXPECT_TRUE(DumpTiles(expected.GetLayer(3)->pixels32) == DumpTiles(lower));

    CFileRead file;
    TDocumentParts parts;
    ASSERT_TRUE(LoadDocumentContainer(dir / "page.mdp", file, parts));
    ASSERT_GT(file.GetSize(), int64_t(kHugePageBytes));
    const uint8_t* records[3] = {};
    int64_t sizes[3] = {};
    for (int i = 0; i < 3; ++i) {
        TPackerHeader header {};
        TPackerPayload payload;
        ASSERT_TRUE(
            FindPackerRecordInPlace(parts.bin, parts.binSize, LayerImageRecordName(i).c_str(), header, payload));
        records[i] = payload.bytes;
        sizes[i] = header.uncompressedLength;
        ASSERT_GT(sizes[i], 3 * 4096);
    }
    const std::string shared(reinterpret_cast<const char*>(records[0]), size_t(sizes[0]));
    TiXmlDocument xml;
    TDocumentXml read;
    std::vector<std::unique_ptr<TLayerPixels>> pixels;
    ASSERT_TRUE(DecodeDocumentParts(parts, xml, read, pixels, 256, nullptr, nullptr, &four, 1.0, &file));
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_TRUE(DumpTiles(pixels[0]->image32) == DumpTiles(lower));
    EXPECT_TRUE(DumpTiles(pixels[1]->image8) == DumpTiles(grey));
    EXPECT_TRUE(DumpTiles(pixels[2]->image32) == DumpTiles(upper));
    EXPECT_TRUE(DumpTiles(pixels[3]->image32) == DumpTiles(lower));
    // The record two layers read stays; the others' inner pages are gone
    // where the build maps files into pages of their own.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(records[0]), size_t(sizes[0])) == shared);
    for (int i = 1; i < 3 && kHugePagesInBuild; ++i) {
        const uint8_t* inner = records[i] + 4096;
        EXPECT_TRUE(std::all_of(inner, inner + sizes[i] - 2 * 4096, [](uint8_t b) { return b == 0; }))
            << "record " << i;
    }

    // The whole open from the file: the same page as from the bytes.
    CFileRead again;
    ASSERT_TRUE(LoadDocumentContainer(dir / "page.mdp", again, parts));
    CMangaEngine opened(nullptr, &system);
    ASSERT_TRUE(ReadDocumentParts(opened, parts, nullptr, nullptr, nullptr, &four, &again));
    ASSERT_EQ(opened.GetLayerCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(DumpLayer(*opened.GetLayer(i)) == DumpLayer(*expected.GetLayer(i))) << "layer " << i;
}

// Progress on four threads: a save reports each layer in turn before its
// tiles are compressed; an open reports the layers in order as their tiles
// are expanded in one pass, over the first half of the bar, and goes on
// to the last layer while the layers' caches are built.
class DocumentPartsProgress : public ProgressRecorder {
protected:
    // Records the report and asks to stop, every time.
    static bool Refuse(TProgressInfo info)
    {
        Record(info);
        return false;
    }
};

TEST_F(DocumentPartsProgress, SaveAndOpenOnEveryCoreReportTheLayersInOrder)
{
    CMangaSystem system;
    CTaskPool four(4);
    CMangaEngine doc(nullptr, &system);
    BuildPage(doc, kPages[1]);
    const int32_t layers = doc.GetLayerCount();
    ASSERT_EQ(layers, 7);
    TEncodedParts written;
    ASSERT_TRUE(WriteDocumentParts(doc, written, &Record, nullptr, &four));
    ASSERT_EQ(int32_t(reports.size()), layers);
    for (int32_t i = 0; i < layers; ++i) {
        EXPECT_EQ(reports[size_t(i)].kind, 1);
        EXPECT_EQ(reports[size_t(i)].current, i);
        EXPECT_EQ(reports[size_t(i)].total, layers);
    }

    reports.clear();
    TDocumentParts parts;
    parts.xml = written.xml;
    parts.bin = written.bin.data();
    parts.binSize = int64_t(written.bin.size());
    CMangaEngine opened(nullptr, &system);
    ASSERT_TRUE(ReadDocumentParts(opened, parts, nullptr, &Record, nullptr, &four));
    ASSERT_GE(reports.size(), 2u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].kind, 1);
        EXPECT_EQ(reports[i].total, layers);
        EXPECT_GE(reports[i].current, i > 0 ? reports[i - 1].current : 0) << "report " << i;
    }
    EXPECT_EQ(reports.front().current, 0);
    EXPECT_EQ(reports.back().current, layers - 1);
    // The tiles take the bar up to the middle layer, the caches the rest.
    const auto middle = std::find_if(
        reports.begin(), reports.end(), [&](const TProgressInfo& r) { return r.current == (layers - 1) / 2; });
    ASSERT_NE(middle, reports.end());
    EXPECT_GE(reports.end() - middle, 3);
}

// Stop is seen between the layers while their tiles are expanded: the open
// then ends with nothing applied. Once the page is built from what was read
// (its caches) Stop is no longer offered: a stop asked for then still opens
// the whole page, the same as an open nobody watches.
TEST_F(DocumentPartsProgress, AStopAmongTheTilesEndsTheOpenButNotOnceThePageIsBuilt)
{
    CMangaSystem system;
    CTaskPool four(4);
    CMangaEngine doc(nullptr, &system);
    BuildPage(doc, kPages[1]);
    TEncodedParts written;
    ASSERT_TRUE(WriteDocumentParts(doc, written, nullptr, nullptr, &four));
    const TDocumentParts parts = PartsOf(written);
    CMangaEngine quiet(nullptr, &system);
    ASSERT_TRUE(ReadDocumentParts(quiet, parts, nullptr, nullptr, nullptr, &four));

    // Stopped at the first report, among the tiles: nothing more is asked
    // and the page is left as it was.
    stopAt = 0;
    CMangaEngine stopped(nullptr, &system);
    const CMangaEngine fresh(nullptr, &system);
    EXPECT_FALSE(ReadDocumentParts(stopped, parts, nullptr, &Record, nullptr, &four));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(stopped.GetLayerCount(), fresh.GetLayerCount());

    // Stopped at every report past the tiles' half of the bar: the caches'.
    reports.clear();
    static int32_t tilesEnd = 0;
    tilesEnd = (doc.GetLayerCount() - 1) / 2;
    const ProgressCallback refuseInCaches = [](TProgressInfo info) {
        Record(info);
        return info.current <= tilesEnd;
    };
    CMangaEngine opened(nullptr, &system);
    ASSERT_TRUE(ReadDocumentParts(opened, parts, nullptr, refuseInCaches, nullptr, &four));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().current, doc.GetLayerCount() - 1);
    ASSERT_EQ(opened.GetLayerCount(), quiet.GetLayerCount());
    for (int i = 0; i < quiet.GetLayerCount(); ++i)
        EXPECT_TRUE(DumpLayer(*opened.GetLayer(i)) == DumpLayer(*quiet.GetLayer(i))) << "layer " << i;
}
} // namespace
} // namespace kiln
