/*
 * Reads a layered comic page from a file made of a header and a run of chunks, each a small head,
 * a fixed-size record, text for some kinds, and a stream of deflated tiles. Decode hands each
 * chunk to CRun, which sizes the document from the page chunk and then adds raster layers, picture
 * objects or balloon texts to it. One decode budget spans the whole run. Damage merely ends the
 * reading and keeps what came before, while a refused picture, a spent budget or a stop fails the
 * page. ReadThumbnail walks the same chunks but decodes only the preview.
 */
#include "fileio/CFX2Decoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "fileio/CByteSource.h"
#include "fileio/CDecodeBudget.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "image/InflatePixels.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/CBitStream.h"
#include "util/Progress.h"

namespace kiln {

namespace {

constexpr int32_t kHeaderSize = 72;
constexpr int32_t kChunkHeadSize = 12;
constexpr int32_t kNameSize = 256;
// Of a tile's head, ReadTilesOf uses x at 0, y at 4 and the packed length at 12.
constexpr int32_t kTileHeadSize = 20;
// Tile width, tile height and tile count, four bytes each.
constexpr int32_t kStreamHeadSize = 12;
// The tile size the format's fixed inflate capacities are made for.
constexpr int32_t kMaxTileSide = 128;
constexpr char kMagic[4] = { 'C', 'F', '2', ' ' };
// The CP932 bytes 90 81 82 AB 8F 6F 82 B5 of the format, as UTF-8.
constexpr char kBalloonLayerName[] = "吹き出し";

// A chunk of a kind not listed here is skipped by its stated body size.
enum TChunkKind : int32_t {
    kPage = 0,
    kLayer1 = 10,
    kLayer8 = 11,
    kLayer32 = 12,
    kText = 30,
    kThumbnail = 31,
};

// The fixed part at the start of a chunk's body. 0 marks an unknown kind, which Chunk takes as the
// sign to skip.
int32_t RecordSize(int32_t kind)
{
    switch (kind) {
    case kPage:
        return 352;
    case kLayer1:
    case kLayer8:
        return 376;
    case kLayer32:
        return 368;
    case kText:
        return 664;
    case kThumbnail:
        return 364;
    default:
        return 0;
    }
}

bool ValidSide(int32_t side)
{
    return side >= 1 && side <= kMaxImageSide;
}

// The size is cast to size_t before anything is read, so a caller must rule out a negative one
// first, as Chunk does for the text length.
bool ReadRecord(CByteSource& file, std::vector<uint8_t>& record, int32_t size)
{
    record.resize(static_cast<size_t>(size));
    return file.Read(record.data(), size);
}

// The tile stream of a chunk, whole, once the file is known to hold it.
bool ReadStream(CByteSource& file, CBitStream& stream, int64_t length)
{
    // The upper limit is there because CBitStream::Write is given the length as an int.
    if (length < 0 || length > file.Remaining() || length > INT32_MAX)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    return file.Read(bytes.data(), length) && stream.Write(bytes.data(), static_cast<int>(length));
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of the pointer
// matters; the shifts are unsigned because a high byte of 0x80 or more would overflow a signed
// int.
int32_t Le32(const uint8_t* bytes)
{
    return static_cast<int32_t>(
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// The capacity each depth's tile inflates into: one 128 x 128 tile.
template <class Image> constexpr int32_t kTileCapacity = 65536;
// One byte a pixel gives 128 * 128 = 16384, one bit a pixel gives 16384 / 8 = 2048, and the
// general case above is four bytes a pixel, 65536.
template <> constexpr int32_t kTileCapacity<CImage8> = 16384;
template <> constexpr int32_t kTileCapacity<CImage1> = 2048;

// False means only that progress asked to stop or the budget refused a tile. A damaged stream
// still answers true, with the tiles placed before the damage kept in the image, so callers go on
// to use a partial picture.
template <class Image, class Tiles, class Info>
bool ReadTilesOf(CBitStream& stream, Tiles& image, CDecodeBudget* budget, const CCFX2Decoder::TileProgress& progress)
{
    stream.Rewind();
    const int32_t tileWidth = stream.ReadInt();
    const int32_t tileHeight = stream.ReadInt();
    const uint32_t count = static_cast<uint32_t>(stream.ReadInt());
    image.FreeEmptyTiles();
    if (tileWidth < 1 || tileWidth > kMaxTileSide || tileHeight < 1 || tileHeight > kMaxTileSide)
        return true;
    Image tile;
    if (!tile.Resize(tileWidth, tileHeight))
        return true;
    const int64_t tileBytes = int64_t { tile.stride } * tile.height;
    // The limit handed to the inflater must not pass the tile's own memory: a 64 x 64 tile with a
    // 256-byte stride has 16384 bytes, far less than the fixed 65536 for its depth.
    const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(kTileCapacity<Image>, tileBytes));
    // Every tile takes at least its head: a count past that is not there.
    const int64_t most = std::max(0, stream.GetLength() - kStreamHeadSize) / kTileHeadSize;
    // The count is unsigned, so a stored -1 reads as 4294967295 and is cut here to what the stream
    // can hold: 1012 bytes leave room for (1012 - 12) / 20 = 50 heads at most.
    const int64_t tiles = std::min<int64_t>(count, most);
    const Info copy;
    for (int64_t i = 0; i < tiles; ++i) {
        if (progress && !progress(static_cast<double>(i) / static_cast<double>(tiles)))
            return false;
        uint8_t head[kTileHeadSize];
        if (!stream.Read(head, kTileHeadSize))
            break;
        const int32_t x = Le32(head), y = Le32(head + 4), packed = Le32(head + 12);
        // The packed data must lie wholly in what is left of the stream, since the inflater reads
        // straight from the stream's memory below.
        if (packed < 0 || packed > stream.GetLength() - stream.GetBytePos())
            break;
        // A stream that fails part way leaves what it wrote; never the
        // pixels of the tile before.
        std::memset(tile.Data(), 0, static_cast<size_t>(tileBytes));
        if (packed > 0) {
            // The charge is the decoded size, not the packed one, and is made before inflating. A
            // tile without data is not charged; it is drawn as zeros.
            if (budget && !budget->Take(tileBytes))
                return false;
            int32_t produced = 0;
            InflatePixels(stream.GetData() + stream.GetBytePos(), packed, tile.Data(), produced, capacity);
        }
        // The step uses the stated length, not what the inflater consumed, so one broken tile does
        // not misplace the head of the next.
        stream.SeekBytes(packed);
        image.BltImage(copy, x, y, tile);
    }
    image.FreeEmptyTiles();
    return true;
}

// One read of a file, chunk by chunk.
class CRun {
public:
    // The progress callback captures this object, so a CRun has to stay where it was built; a copy
    // would still report through the first one. Without a progress callback m_tiles stays empty
    // and ReadTilesOf skips its reports.
    CRun(CCFX2Decoder& decoder, CByteSource& file, CMangaEngine& doc, const CFontList* fonts, bool build,
        ProgressCallback progress)
        : m_decoder(decoder)
        , m_file(file)
        , m_doc(doc)
        , m_fonts(fonts)
        , m_build(build)
        // The canvas share at its cap: a page chunk may come late, or twice.
        , m_budget(CDecodeBudget::ForPage(file.Size(), kMaxImageSide, kMaxImageSide))
        , m_refusals(ImportRefusalCount())
        , m_progress(progress)
    {
        // A layer's tiles move the progress on within its chunk, so Stop is
        // seen while one large layer decodes.
        if (progress)
            m_tiles = [this](double part) {
                // With 2 chunks done of 5 and half the current layer's tiles placed, this reports
                // (2 + 0.5) * 100 / 5 = 50.
                const bool going = ReportProgressPercent(m_progress, (m_done + part) * 100.0 / m_total);
                // Once set, the flag stays set. Chunk answers false for damage as well, and this
                // is how Decode tells a stop from it.
                m_stopped = m_stopped || !going;
                return going;
            };
    }

    // Where the read is: chunks done of the total (at least 1).
    void SetDone(int32_t done, int64_t total)
    {
        m_done = done;
        // At least done + 1, so the chunk in progress has a share of its own even when the page
        // stated too few: with 3 done of a stated 2 the divisor is 4.
        m_total = static_cast<double>(std::max<int64_t>(total, done + 1));
    }
    bool Stopped() const { return m_stopped; }
    bool OverBudget() const { return m_budget.Exceeded(); }

    // False where reading ends: the chunk cannot be what it states.
    bool Chunk(int32_t kind, int32_t bodySize, int64_t& total)
    {
        const int32_t recordSize = RecordSize(kind);
        // The page chunk is read by its fixed record size alone; bodySize plays no part, and the
        // next chunk head is expected right behind the record.
        if (kind == kPage)
            return Page(total);
        if (recordSize == 0 || kind == kThumbnail)
            return bodySize >= 0 && m_file.Skip(bodySize);
        if (bodySize < recordSize)
            return false;
        std::vector<uint8_t> record;
        if (!ReadRecord(m_file, record, recordSize))
            return false;
        std::vector<uint8_t> text;
        int32_t textLength = 0;
        if (kind == kText) {
            // The text lies between the record and the tile stream. Its length must fit in the
            // body, because the stream's length is whatever remains after both.
            textLength = ComicLe32(record, 584);
            if (textLength < 0 || textLength > bodySize - recordSize || !ReadRecord(m_file, text, textLength))
                return false;
        }
        // All the kinds that get this far keep their size at 256 and 260; the page record has its
        // own at 260 and 264.
        const int32_t width = ComicLe32(record, 256), height = ComicLe32(record, 260);
        if (!ValidSide(width) || !ValidSide(height))
            return false;
        // A layer above the import budget ends the read before it is sized;
        // the page is then refused as a whole (Decode).
        const int32_t bits = kind == kLayer32 ? 32 : kind == kLayer8 ? 8 : 1;
        if (!CheckImportBudget(width, height, bits))
            return false;
        CBitStream stream(1024);
        // For a text chunk with a body of 5000 bytes and 36 bytes of text, the stream is 5000 -
        // 664 - 36 = 4300 bytes.
        if (!ReadStream(m_file, stream, int64_t { bodySize } - recordSize - textLength))
            return false;
        switch (kind) {
        case kLayer1:
            return Layer1(record, stream, width, height);
        case kLayer8:
            return Layer8(record, stream, width, height);
        case kLayer32:
            return Layer32(record, stream, width, height);
        default:
            return Text(record, text, stream, width, height);
        }
    }

private:
    // Sets the canvas size and resolution. Layer8 and Layer32 compare their own resolution with
    // the one set here, so a page chunk governs how the chunks behind it are placed.
    bool Page(int64_t& total)
    {
        std::vector<uint8_t> record;
        if (!ReadRecord(m_file, record, RecordSize(kPage)))
            return false;
        const int32_t width = ComicLe32(record, 260), height = ComicLe32(record, 264);
        if (!ValidSide(width) || !ValidSide(height))
            return false;
        m_doc.Reset(width, height);
        const int32_t dpi = ComicLe32(record, 256);
        m_doc.SetDPI(dpi > 0 ? dpi : kDefaultDpi);
        // The sum is made in 64 bits because two large 32-bit fields would overflow. It serves
        // only as the divisor for progress, so a wrong value does not affect what is read.
        total = std::clamp<int64_t>(int64_t { ComicLe32(record, 276) } + ComicLe32(record, 284), 0, INT32_MAX);
        return true;
    }

    // Fills the properties the raster layers share. Colour is left to the callers, since 1-bit and
    // 8-bit layers take it from different fields and 32-bit layers have none.
    void SetLayer(CMangaLayer& layer, const std::vector<uint8_t>& record)
    {
        layer.prop.name = ComicName(record, 0, kNameSize);
        layer.prop.alpha = record[284];
        layer.prop.visible = ComicLe32(record, 276) == 1;
        layer.prop.ofsx = ComicLe32(record, 264);
        layer.prop.ofsy = ComicLe32(record, 268);
    }

    void Finish(CMangaLayer& layer)
    {
        if (m_build)
            FinishComicLayer(layer);
    }

    bool Layer1(const std::vector<uint8_t>& record, CBitStream& stream, int32_t width, int32_t height)
    {
        CImageTile1 pixels;
        pixels.Resize(width, height);
        // The tiles are decoded before a layer is added, so a stop or a spent budget leaves no
        // half-filled layer in the document. Layer8 and Layer32 keep the same order.
        if (!CCFX2Decoder::ReadTiles1(stream, pixels, &m_budget, m_tiles))
            return false;
        // If no layer can be added, the chunk is dropped and reading goes on with the next one.
        CMangaLayer* layer = m_doc.AddLayer1(nullptr);
        if (!layer)
            return true;
        // The layer takes the decoded tiles: no second copy of a big layer.
        layer->pixels1.Swap(pixels);
        SetLayer(*layer, record);
        // 10 is black and 11 white; any other code keeps the colour the new layer came with.
        const int32_t code = ComicLe32(record, 288);
        if (code == 10)
            layer->prop.color = 0xFF000000u;
        else if (code == 11)
            layer->prop.color = 0xFFFFFFFFu;
        // A flag of 1 lets the record's own colour win over the code. The top byte is forced to
        // opaque: 0x00123456 becomes 0xFF123456.
        if (ComicLe32(record, 296) == 1)
            layer->prop.color = 0xFF000000u | static_cast<uint32_t>(ComicLe32(record, 292));
        Finish(*layer);
        return true;
    }

    // A picture of another resolution than the page's: an image object of
    // its own resolution on a new vector layer.
    CMangaVector* AddPicture(const std::vector<uint8_t>& record, CImage32& picture, int32_t width, int32_t height)
    {
        // Chunk checked the size at the chunk's own depth, but the picture is always 32-bit: an
        // 8-bit layer of 1000 x 1000 grows from 1,000,000 to 4,000,000 bytes. Both budgets are
        // asked before the memory is allocated.
        if (!CheckImportBudget(width, height, 32) || !m_budget.Take(int64_t { width } * height * 4)
            || !picture.Resize(width, height))
            return nullptr;
        // Starts fully transparent, so areas without a tile stay clear when the tiles are drawn
        // over it.
        picture.Fill(0);
        CMangaLayer* layer = m_doc.AddVectorLayer(nullptr);
        if (!layer)
            return nullptr;
        const std::string name = ComicName(record, 0, kNameSize);
        layer->prop.name = name;
        // The object count as index appends the object behind those already there.
        CMangaVector* object = m_doc.AddVectorObject(layer, layer->vectors.objects.GetCount());
        if (!object)
            return nullptr;
        object->prop.name = name;
        object->prop.alpha = record[284];
        return object;
    }

    void PlacePicture(CMangaVector& object, const CImage32& picture, const std::vector<uint8_t>& record)
    {
        // A copy, not a reference: it must survive SetRasterImage32, after which the name is put
        // back whatever that call did to the properties.
        const std::string name = object.prop.name;
        object.SetRasterImage32(picture, TMangaVectorKind::Image);
        object.prop.name = name;
        object.SetPosition(ComicLe32(record, 264), ComicLe32(record, 268));
        // The object keeps its own resolution, which differs from the page's; that difference is
        // why it is not a raster layer.
        object.prop.dpi = ComicLe32(record, 272);
        if (m_build) {
            object.ResetIcon();
            object.UpdateIcon();
        }
    }

    bool Layer8(const std::vector<uint8_t>& record, CBitStream& stream, int32_t width, int32_t height)
    {
        CImageTile8 pixels;
        pixels.Resize(width, height);
        if (!CCFX2Decoder::ReadTiles8(stream, pixels, &m_budget, m_tiles))
            return false;
        const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(ComicLe32(record, 292));
        // On a 600 dpi page a 600 dpi record becomes a raster layer, while a 300 dpi one becomes a
        // picture object with its resolution kept.
        if (m_doc.GetDPI() == ComicLe32(record, 272)) {
            CMangaLayer* layer = m_doc.AddLayer8(nullptr);
            if (!layer)
                return true;
            layer->pixels8.Swap(pixels);
            SetLayer(*layer, record);
            layer->prop.color = colour;
            Finish(*layer);
            return true;
        }
        CImage32 picture;
        CMangaVector* object = AddPicture(record, picture, width, height);
        // A null object has several causes. A spent budget or a new import refusal ends the
        // reading, since the page will be refused anyway; any other cause drops just this picture
        // and reading goes on.
        if (!object)
            return !m_budget.Exceeded() && ImportRefusalCount() == m_refusals;
        object->prop.visible = ComicLe32(record, 276) == 1;
        object->prop.color = colour;
        // Each value becomes the alpha of a black pixel.
        TBltInfo32 ink;
        ink.op = BltOp::NormalAlpha;
        ink.paintColor = 0xFF000000u;
        pixels.BltToImage32(ink, picture, 0, 0);
        PlacePicture(*object, picture, record);
        return true;
    }

    bool Layer32(const std::vector<uint8_t>& record, CBitStream& stream, int32_t width, int32_t height)
    {
        CImageTile32 pixels;
        pixels.Resize(width, height);
        if (!CCFX2Decoder::ReadTiles32(stream, pixels, &m_budget, m_tiles))
            return false;
        if (m_doc.GetDPI() == ComicLe32(record, 272)) {
            CMangaLayer* layer = m_doc.AddLayer32(nullptr);
            if (!layer)
                return true;
            layer->pixels32.Swap(pixels);
            SetLayer(*layer, record);
            Finish(*layer);
            return true;
        }
        CImage32 picture;
        CMangaVector* object = AddPicture(record, picture, width, height);
        // The same split as in Layer8: budget trouble ends the reading, other failures skip the
        // picture.
        if (!object)
            return !m_budget.Exceeded() && ImportRefusalCount() == m_refusals;
        const TBltInfo32 copy;
        pixels.BlendOnto(copy, picture, 0, 0);
        PlacePicture(*object, picture, record);
        return true;
    }

    bool Text(const std::vector<uint8_t>& record, const std::vector<uint8_t>& text, CBitStream& stream, int32_t width,
        int32_t height)
    {
        CImageTile1 bitmap;
        bitmap.Resize(width, height);
        // No tile progress is passed here, so a stop during a text chunk is noticed only once the
        // chunk is done.
        if (!CCFX2Decoder::ReadTiles1(stream, bitmap, &m_budget))
            return false;
        // Every text chunk asks the decoder for the same balloon layer instead of adding a layer
        // of its own.
        CMangaLayer* layer = m_decoder.GetBalloonLayer(m_doc);
        if (!layer)
            return true;
        std::vector<std::string> lines;
        CCFX2Decoder::SplitLines(std::string(text.begin(), text.end()), lines);
        const TComicText t = ComicTextRecord(record, 300, lines);
        AddComicText(m_doc, *layer, t, bitmap, m_fonts);
        return true;
    }

    CCFX2Decoder& m_decoder;
    CByteSource& m_file;
    CMangaEngine& m_doc;
    const CFontList* m_fonts;
    bool m_build;
    // Shared by all chunks of the run and never refilled, so many modest layers count together
    // just as one huge layer does.
    CDecodeBudget m_budget;
    // The refusal count when the run began; a different count later means a picture was refused
    // during this run.
    int32_t m_refusals;
    ProgressCallback m_progress;
    CCFX2Decoder::TileProgress m_tiles;
    int32_t m_done = 0;
    double m_total = 1;
    bool m_stopped = false;
};

// A file too short for the header answers true with shortFile set, and the magic is compared only
// in a full header. Decode turns a short file into a page with one empty layer, while
// ReadThumbnail refuses it.
bool ReadHeader(CByteSource& file, bool& shortFile)
{
    uint8_t header[kHeaderSize];
    shortFile = !file.Read(header, kHeaderSize);
    return shortFile || std::memcmp(header, kMagic, sizeof kMagic) == 0;
}

// The kind is at 0 and the body size at 8; the four bytes between are ignored. A failed read is
// also the normal way the chunk loops end, at the end of the file.
bool ReadChunkHead(CByteSource& file, int32_t& kind, int32_t& bodySize)
{
    uint8_t head[kChunkHeadSize];
    if (!file.Read(head, kChunkHeadSize))
        return false;
    kind = Le32(head);
    bodySize = Le32(head + 8);
    return true;
}

} // namespace

CCFX2Decoder::CCFX2Decoder(std::string path)
    : m_path(std::move(path))
{
}

bool CCFX2Decoder::Decode(
    CMangaEngine& doc, const CFontList* fonts, uint8_t& status, bool build, ProgressCallback progress)
{
    status = 1;
    CByteSource file;
    if (!file.OpenFile(m_path))
        return false;
    return Decode(file, doc, fonts, status, build, progress);
}

// Fills doc in place, chunk by chunk, so after a false answer it may already have been reset and
// hold some of the layers. The status is 1 from the start and is not changed later, so only the
// returned value tells the outcome.
bool CCFX2Decoder::Decode(CByteSource& file, CMangaEngine& doc, const CFontList* fonts, uint8_t& status, bool build,
    ProgressCallback progress)
{
    status = 1;
    bool shortFile = false;
    if (!ReadHeader(file, shortFile))
        return false;
    // The count runs on across imports, so only its change during this read says whether this page
    // had a picture refused.
    const int32_t refusals = ImportRefusalCount();
    m_overBudget = false;
    CRun run(*this, file, doc, fonts, build, progress);
    // Stands in until the page chunk supplies the real total.
    int64_t total = 1;
    int32_t done = 0;
    try {
        int32_t kind = 0, bodySize = 0;
        while (!shortFile && ReadChunkHead(file, kind, bodySize)) {
            run.SetDone(done, total);
            // Leaves the loop without deciding anything: damage, a refusal and a stop all arrive
            // here as false, and the tests after the loop tell them apart.
            if (!run.Chunk(kind, bodySize, total))
                break;
            // The total counts the records after the page chunk.
            if (kind != kPage)
                ++done;
            if (!ReportProgressPercent(progress, done * 100.0 / static_cast<double>(std::max<int64_t>(total, done)))) {
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        // What was read stays; this reader reports nothing.
    }
    // A picture the import budget refused has been named to the user; the
    // page without it would look whole, so it is refused with it. So is a
    // page whose pictures need more than its bytes can code, and one the
    // user stopped.
    m_overBudget = run.OverBudget();
    if (ImportRefusalCount() != refusals || m_overBudget || run.Stopped())
        return false;
    // Done once at the end, because later chunks may still add objects to a vector layer such as
    // the balloon layer; raster layers are complete after their chunk and are finished there.
    if (build)
        FinishVectorLayers(doc);
    // Commands assume an active layer.
    if (doc.GetLayerCount() == 0)
        doc.AddLayer1(nullptr);
    return true;
}

bool CCFX2Decoder::ReadThumbnail(CImage32& image, int32_t& width, int32_t& height)
{
    CByteSource file;
    if (!file.OpenFile(m_path))
        return false;
    return ReadThumbnail(file, image, width, height);
}

// The width and height returned are the page's, not the preview's. They are written only when a
// page chunk comes before the thumbnail, and may have been written even when the answer is false.
bool CCFX2Decoder::ReadThumbnail(CByteSource& file, CImage32& image, int32_t& width, int32_t& height)
{
    bool shortFile = false;
    if (!ReadHeader(file, shortFile) || shortFile)
        return false;
    int32_t kind = 0, bodySize = 0;
    while (ReadChunkHead(file, kind, bodySize)) {
        std::vector<uint8_t> record;
        if (kind == kPage) {
            if (!ReadRecord(file, record, RecordSize(kPage)))
                return false;
            width = ComicLe32(record, 260);
            height = ComicLe32(record, 264);
        } else if (kind == kThumbnail) {
            if (bodySize < RecordSize(kThumbnail) || !ReadRecord(file, record, RecordSize(kThumbnail)))
                return false;
            const int32_t w = ComicLe32(record, 256), h = ComicLe32(record, 260);
            if (!ValidSide(w) || !ValidSide(h))
                return false;
            CBitStream stream(1024);
            if (!ReadStream(file, stream, int64_t { bodySize } - RecordSize(kThumbnail)))
                return false;
            CDecodeBudget budget = CDecodeBudget::ForPage(file.Size(), w, h);
            CImageTile32 tiles;
            tiles.Resize(w, h);
            // The flat image is charged first and the tiles then draw on the same budget, so both
            // fit in it before the flat image is allocated. A damaged tile stream still passes and
            // gives a partial preview.
            if (!budget.Take(int64_t { w } * h * 4) || !ReadTiles32(stream, tiles, &budget) || !image.Resize(w, h))
                return false;
            image.Fill(0);
            const TBltInfo32 copy;
            tiles.BlendOnto(copy, image, 0, 0);
            return true;
        } else if (bodySize < 0 || !file.Skip(bodySize)) {
            return false;
        }
    }
    return false;
}

bool CCFX2Decoder::ReadTiles1(
    CBitStream& stream, CImageTile1& image, CDecodeBudget* budget, const TileProgress& progress)
{
    return ReadTilesOf<CImage1, CImageTile1, TBltInfo1>(stream, image, budget, progress);
}

bool CCFX2Decoder::ReadTiles8(
    CBitStream& stream, CImageTile8& image, CDecodeBudget* budget, const TileProgress& progress)
{
    return ReadTilesOf<CImage8, CImageTile8, TBltInfo8>(stream, image, budget, progress);
}

bool CCFX2Decoder::ReadTiles32(
    CBitStream& stream, CImageTile32& image, CDecodeBudget* budget, const TileProgress& progress)
{
    return ReadTilesOf<CImage32, CImageTile32, TBltInfo32>(stream, image, budget, progress);
}

CMangaLayer* CCFX2Decoder::GetBalloonLayer(CMangaEngine& doc)
{
    return m_balloonLayer.Get(doc, kBalloonLayerName);
}

// Empty lines are dropped, so the count can be below the number of line breaks: "ab\n\ncd" gives
// "ab" and "cd". A carriage return stays part of its line.
int32_t CCFX2Decoder::SplitLines(const std::string& text, std::vector<std::string>& lines)
{
    lines.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        // When no line break is left, end is the text's size, so this steps past it and ends the
        // loop.
        start = end + 1;
    }
    return static_cast<int32_t>(lines.size());
}

} // namespace kiln
