// Feeds arbitrary bytes to the .mdp readers: the container split must
// refuse the file or hand back two parts inside it, one after the other,
// and the part reader, the thumbnail reader and the page-information reader
// must then fail or succeed without reading outside the parts, hanging or
// allocating beyond what the parts can describe: the tiles a read keeps
// stay within the page's decode budget. A page the part reader accepts is
// then read into a document, vector objects and their records included,
// which must take its values without overflow (the sanitizers watch) and,
// when it succeeds, still number a new layer. The part reader runs on four
// threads and on one, which must end alike: the same answer, the same tiles
// in every layer and the same layers reported damaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tinyxml.h>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/CDecodeBudget.h"
#include "fileio/DocumentContainer.h"
#include "fileio/DocumentParts.h"
#include "fileio/DocumentPreview.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "util/TaskPool.h"

namespace {

template <class Tiles> bool SameTiles(const Tiles& a, const Tiles& b)
{
    if (a.TilesAcross() != b.TilesAcross() || a.TilesDown() != b.TilesDown())
        return false;
    for (int32_t r = 0; r < a.TilesDown(); ++r) {
        for (int32_t c = 0; c < a.TilesAcross(); ++c) {
            const auto *x = a.FindTile(c, r), *y = b.FindTile(c, r);
            if (!x != !y
                || (x && std::memcmp(x->Data(), y->Data(), size_t { Tiles::kPieceBytes } * Tiles::kTileSide) != 0))
                return false;
        }
    }
    return true;
}

// The one-thread read of the same parts, against the pooled one.
void CompareWithOneThread(const kiln::TDocumentParts& parts, bool read,
    const std::vector<std::unique_ptr<kiln::TLayerPixels>>& pixels, const kiln::TDocumentDamage& damage)
{
    static kiln::CTaskPool one(1);
    TiXmlDocument doc;
    kiln::TDocumentXml info;
    std::vector<std::unique_ptr<kiln::TLayerPixels>> alone;
    kiln::TDocumentDamage damageAlone;
    if (kiln::DecodeDocumentParts(parts, doc, info, alone, 256, nullptr, &damageAlone, &one) != read)
        std::abort();
    if (!read)
        return;
    if (alone.size() != pixels.size() || damageAlone.layers.size() != damage.layers.size())
        std::abort();
    for (size_t i = 0; i < alone.size(); ++i) {
        if (!SameTiles(alone[i]->image32, pixels[i]->image32) || !SameTiles(alone[i]->image8, pixels[i]->image8)
            || !SameTiles(alone[i]->image1, pixels[i]->image1))
            std::abort();
    }
    for (size_t i = 0; i < damage.layers.size(); ++i) {
        if (damageAlone.layers[i].position != damage.layers[i].position)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TDocumentParts parts;
    if (!kiln::SplitDocumentContainer(data, static_cast<int64_t>(size), parts))
        return 0;
    const auto* xml = reinterpret_cast<const uint8_t*>(parts.xml.data());
    if (xml != data + kiln::kContainerHeaderSize || parts.bin != xml + parts.xml.size()
        || parts.bin + parts.binSize > data + size)
        std::abort();

    TiXmlDocument doc;
    kiln::TDocumentXml info;
    std::vector<std::unique_ptr<kiln::TLayerPixels>> pixels;
    kiln::TDocumentDamage damage;
    static kiln::CTaskPool four(4);
    const bool read = kiln::DecodeDocumentParts(parts, doc, info, pixels, 256, nullptr, &damage, &four);
    CompareWithOneThread(parts, read, pixels, damage);
    if (read) {
        if (pixels.size() != info.layers.size())
            std::abort();
        int64_t tileBytes = 0;
        for (const auto& p : pixels)
            tileBytes += int64_t { p->image32.CountTiles() } * 65536 + int64_t { p->image8.CountTiles() } * 16384
                + int64_t { p->image1.CountTiles() } * 2048;
        if (tileBytes > kiln::CDecodeBudget::ForPage(int64_t(size), info.width, info.height).Left())
            std::abort();
        kiln::CMangaSystem system;
        kiln::CMangaEngine engine(nullptr, &system);
        // Only the objects of vector layers, read with the document, may
        // still refuse the page (a number that does not parse, pixels past
        // the budget).
        if (kiln::ReadDocumentParts(engine, parts, nullptr, nullptr)) {
            if (engine.GetLayerCount() < 1)
                std::abort();
            engine.InsertLayer(engine.GetLayerCount(), kiln::TLayerKind::Bits8);
        }
    }

    kiln::CImage32 thumb;
    int32_t width = 0, height = 0;
    kiln::ReadDocumentThumbnail(thumb, parts, width, height);
    kiln::TDocumentPageInfo page;
    kiln::ReadDocumentPageInfo(page, parts.xml);
    return 0;
}
