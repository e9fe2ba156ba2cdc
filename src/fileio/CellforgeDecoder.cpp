#include "fileio/CellforgeDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "fileio/CByteSource.h"
#include "fileio/CDecodeBudget.h"
#include "fileio/ComicFileParts.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "image/InflatePixels.h"
#include "image/TBltInfo1.h"
#include "util/AppMessageBox.h"
#include "util/FirstRefusal.h"
#include "util/Progress.h"

namespace kiln {

namespace {

constexpr int32_t kHeaderSize = 316;
constexpr int32_t kHeadSize = 16;
constexpr int32_t kNameSize = 256;
constexpr char kMagic[4] = { 'C', 'F', ' ', ' ' };
constexpr char kOutOfMemory[] = "可用内存不足。";
constexpr char kBalloonLayerName[] = "对白框";

// Body sizes of the kinds the reader knows; the record's own size field is
// used only to pass over the others.
constexpr int32_t kBodySizes[] = { 308, 308, 596, 292, 276, 324, 308, 368, 364 };

bool ValidSide(int32_t side)
{
    return side >= 1 && side <= kMaxImageSide;
}

void ShowOutOfMemory()
{
    // This box tells the refusal; the scope around the command must not.
    NoteRefusalAnswered();
    AppMessageBox(nullptr, kOutOfMemory, kIconWarning, kButtonsOk);
}

// Inflates a plane of ceil(width / 8) bytes a row into target, no further
// than the plane (nor the stated unpacked size) reaches. False, target left
// as it was, when the budget or the heap refuses the buffer.
bool InflatePlane(
    const uint8_t* packed, int32_t packedSize, int32_t unpackedSize, CImageTile1& target, CDecodeBudget* budget)
{
    const int32_t rowBytes = (target.Width() + 7) / 8;
    const int64_t capacity = std::clamp<int64_t>(unpackedSize, 0, int64_t { rowBytes } * target.Height());
    if (capacity == 0)
        return true;
    if (budget && !budget->Take(capacity))
        return false;
    std::vector<uint8_t> rows;
    try {
        rows.assign(static_cast<size_t>(capacity), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int32_t produced = 0;
    InflatePixels(packed, packedSize, rows.data(), produced, static_cast<int32_t>(capacity));
    // A stream that fails part way leaves what it wrote; the rest stays
    // clear. SetByte makes no tile for a clear byte.
    for (int64_t i = 0; i < capacity; ++i)
        if (rows[i] != 0)
            target.SetByte(static_cast<int32_t>(i % rowBytes) * 8, static_cast<int32_t>(i / rowBytes), rows[i]);
    return true;
}

// How a record ended: read on, stop where the file ends (status 1, what was
// read stays), or fail the import (memory).
enum class TStep { kNext, kEnd, kFail };

// One read of a file: the unread byte count, which every stated size is
// taken from before its bytes are read or a buffer is made for them.
class CRun {
public:
    CRun(
        CCellforgeDecoder& decoder, CByteSource& file, CMangaEngine& doc, const CFontList* fonts, CDecodeBudget& budget)
        : m_decoder(decoder)
        , m_file(file)
        , m_doc(doc)
        , m_fonts(fonts)
        , m_budget(budget)
        , m_left(file.Remaining())
    {
    }

    int64_t Left() const { return m_left; }

    // Takes n more bytes from the unread count; false when the file does
    // not hold them (a negative n is never held).
    bool Consume(int64_t n)
    {
        if (n < 0 || n > m_left) {
            m_left = -1;
            return false;
        }
        m_left -= n;
        return true;
    }

    bool ReadBytes(std::vector<uint8_t>& out, int32_t size)
    {
        if (!Consume(size))
            return false;
        out.resize(static_cast<size_t>(size));
        return m_file.Read(out.data(), size);
    }

    bool Skip(int64_t n) { return Consume(n) && m_file.Skip(n); }

    // The record's kind, or false when the file ends before its head; the
    // record size comes back for kinds passed over.
    bool ReadHead(int32_t& kind, int32_t& size)
    {
        std::vector<uint8_t> head;
        if (!ReadBytes(head, kHeadSize))
            return false;
        size = ComicLe32(head, 8);
        kind = ComicLe32(head, 12);
        return true;
    }

    TStep Record(int32_t kind, int32_t size)
    {
        if (kind < 0 || kind > 8) {
            // A size below the head cannot be skipped: the record stream is lost.
            if (size < kHeadSize || !Skip(int64_t { size } - kHeadSize))
                return End();
            return TStep::kNext;
        }
        std::vector<uint8_t> body;
        if (!ReadBytes(body, kBodySizes[kind]))
            return End();
        switch (kind) {
        case 0:
            return PlaneLayer(body);
        case 5:
            return PlacedPlaneLayer(body);
        case 1:
            return PictureLayer(body, 280, 288, 300, 32, false);
        case 7:
            return PictureLayer(body, 284, 288, 360, 8, false);
        case 8:
            return PictureLayer(body, 280, 284, 356, 32, true);
        case 2:
            return Text(body);
        case 3:
            return Unused(ComicLe32(body, 284));
        case 6:
            return Unused(ComicLe32(body, 300));
        default: // kind 4: the body alone
            return TStep::kNext;
        }
    }

private:
    // Reading stops here as at the end of a short file: whatever the stated
    // sizes would have needed counts as missing.
    TStep End()
    {
        m_left = -1;
        return TStep::kEnd;
    }

    // A packed block the reader consumes without using it.
    TStep Unused(int32_t packedSize) { return Skip(packedSize) ? TStep::kNext : End(); }

    // Reads the packed block and inflates its plane into a tile image of
    // width x height.
    TStep ReadPlane(const std::vector<uint8_t>& body, size_t sizesAt, int32_t width, int32_t height, CImageTile1& plane)
    {
        const int32_t packedSize = ComicLe32(body, sizesAt);
        const int32_t unpackedSize = ComicLe32(body, sizesAt + 4);
        if (!ValidSide(width) || !ValidSide(height) || packedSize < 0 || packedSize > m_left)
            return End();
        if (!CheckImportBudget(width, height, 1))
            return TStep::kFail;
        plane.Resize(width, height);
        if (packedSize > 0) {
            std::vector<uint8_t> packed;
            if (!ReadBytes(packed, packedSize))
                return End();
            // A plane the budget refuses fails the page (Decode).
            if (!m_decoder.DecodeBitPlane(packed.data(), packedSize, unpackedSize, plane) && m_budget.Exceeded())
                return TStep::kFail;
        }
        return TStep::kNext;
    }

    struct TLayerFlags {
        std::string name;
        int32_t ofsx = 0;
        int32_t ofsy = 0;
        bool visible = false;
        int32_t drawing = 0;
        bool locked = false;
    };

    void AddPlaneLayer(const CImageTile1& pixels, const TLayerFlags& flags)
    {
        CMangaLayer* layer = m_doc.AddLayer1(nullptr);
        if (!layer)
            return;
        layer->pixels1.Assign(pixels);
        layer->prop.ofsx = flags.ofsx;
        layer->prop.ofsy = flags.ofsy;
        layer->prop.name = flags.name;
        layer->prop.visible = flags.visible;
        layer->prop.locked = flags.locked;
        if (flags.drawing == 1)
            layer->prop.color = 0xFFFFFFFFu;
        else if (flags.drawing == 2)
            layer->prop.mode = TLayerBlendMode::Inverse;
        FinishComicLayer(*layer);
    }

    TStep PlaneLayer(const std::vector<uint8_t>& body)
    {
        CImageTile1 plane;
        const TStep step = ReadPlane(body, 300, ComicLe32(body, 256), ComicLe32(body, 260), plane);
        if (step != TStep::kNext)
            return step;
        AddPlaneLayer(plane,
            { ComicName(body, 0, kNameSize), ComicLe32(body, 264), ComicLe32(body, 268), ComicLe32(body, 272) == 1,
                ComicLe32(body, 276), ComicLe32(body, 280) == 1 });
        return TStep::kNext;
    }

    // A plane stored as the part of a larger image that holds anything.
    TStep PlacedPlaneLayer(const std::vector<uint8_t>& body)
    {
        const int32_t fullWidth = ComicLe32(body, 256), fullHeight = ComicLe32(body, 260);
        if (!ValidSide(fullWidth) || !ValidSide(fullHeight))
            return End();
        CImageTile1 part;
        const TStep step = ReadPlane(body, 316, ComicLe32(body, 272), ComicLe32(body, 276), part);
        if (step != TStep::kNext)
            return step;
        CImageTile1 full;
        full.Resize(fullWidth, fullHeight);
        const TBltInfo1 copy;
        full.Blt(copy, ComicLe32(body, 264), ComicLe32(body, 268), part, 0, 0, part.Width(), part.Height());
        full.FreeEmptyTiles();
        AddPlaneLayer(full,
            { ComicName(body, 0, kNameSize), ComicLe32(body, 280), ComicLe32(body, 284), ComicLe32(body, 288) == 1,
                ComicLe32(body, 292), ComicLe32(body, 296) == 1 });
        return TStep::kNext;
    }

    // Inflates a picture's pixels into its own buffer, never past it.
    static void InflateInto(const std::vector<uint8_t>& packed, int32_t unpackedSize, void* pixels, int64_t bytes)
    {
        int32_t produced = 0;
        const int64_t capacity = std::clamp<int64_t>(unpackedSize, 0, bytes);
        InflatePixels(
            packed.data(), static_cast<int32_t>(packed.size()), pixels, produced, static_cast<int32_t>(capacity));
    }

    TStep PictureLayer(const std::vector<uint8_t>& body, size_t visibleAt, size_t lockedAt, size_t packedAt,
        int32_t bpp, bool multiply)
    {
        const int32_t width = ComicLe32(body, 256), height = ComicLe32(body, 260);
        const int32_t packedSize = ComicLe32(body, packedAt), unpackedSize = ComicLe32(body, packedAt + 4);
        if (!ValidSide(width) || !ValidSide(height) || packedSize < 0 || packedSize > m_left)
            return End();
        const int64_t bytes = int64_t { width } * height * (bpp / 8);
        if (!CheckImportBudget(width, height, bpp) || !m_budget.Take(bytes))
            return TStep::kFail;
        std::vector<uint8_t> packed;
        if (!ReadBytes(packed, packedSize))
            return End();
        CImage32 image32;
        CImage8 image8;
        if (bpp == 32) {
            if (!image32.Resize(width, height))
                return TStep::kFail;
            image32.Fill(0);
            if (packedSize > 0) {
                InflateInto(packed, unpackedSize, image32.Data(), bytes);
                image32.Operate(1, 0xFF000000u);
            }
        } else {
            if (!image8.Resize(width, height))
                return TStep::kFail;
            image8.Fill(0);
            if (packedSize > 0)
                InflateInto(packed, unpackedSize, image8.Data(), bytes);
        }
        CMangaLayer* layer = m_doc.AddVectorLayer(nullptr);
        if (!layer)
            return TStep::kNext;
        const std::string name = ComicName(body, 0, kNameSize);
        layer->prop.alpha = body[276];
        layer->prop.name = name;
        layer->prop.visible = ComicLe32(body, visibleAt) == 1;
        layer->prop.locked = ComicLe32(body, lockedAt) == 1;
        if (multiply)
            layer->prop.mode = TLayerBlendMode::Multiply;
        CMangaVector* object = m_doc.AddVectorObject(layer, layer->vectors.objects.GetCount());
        if (!object)
            return TStep::kNext;
        if (bpp == 32)
            object->SetRasterImage32(image32, TMangaVectorKind::Image);
        else
            object->SetRasterImage8(image8, TMangaVectorKind::Image);
        object->SetPosition(ComicLe32(body, 264), ComicLe32(body, 268));
        object->prop.dpi = ComicLe32(body, 272);
        object->prop.name = name;
        object->ResetIcon();
        object->UpdateIcon();
        return TStep::kNext;
    }

    TStep Text(const std::vector<uint8_t>& body)
    {
        const int32_t textLength = ComicLe32(body, 564);
        std::vector<uint8_t> text;
        if (!ReadBytes(text, textLength))
            return End();
        const int32_t width = ComicLe32(body, 256), height = ComicLe32(body, 260);
        const int32_t packedSize = ComicLe32(body, 572), unpackedSize = ComicLe32(body, 576);
        if (!ValidSide(width) || !ValidSide(height) || packedSize < 0 || packedSize > m_left)
            return End();
        std::vector<uint8_t> packed;
        if (!ReadBytes(packed, packedSize))
            return End();
        CImageTile1 bitmap;
        bitmap.Resize(width, height);
        if (packedSize > 0 && !InflatePlane(packed.data(), packedSize, unpackedSize, bitmap, &m_budget))
            return TStep::kFail;
        CMangaLayer* layer = m_decoder.GetBalloonLayer(m_doc);
        if (!layer)
            return TStep::kNext;
        std::vector<std::string> lines;
        CCellforgeDecoder::SplitLines(std::string(text.begin(), text.end()), lines);
        const TComicText t = ComicTextRecord(body, 280, lines);
        AddComicText(m_doc, *layer, t, bitmap, m_fonts);
        return TStep::kNext;
    }

    CCellforgeDecoder& m_decoder;
    CByteSource& m_file;
    CMangaEngine& m_doc;
    const CFontList* m_fonts;
    CDecodeBudget& m_budget;
    int64_t m_left;
};

} // namespace

CCellforgeDecoder::CCellforgeDecoder(std::string path)
    : m_path(std::move(path))
{
}

bool CCellforgeDecoder::Decode(CMangaEngine& doc, const CFontList* fonts, uint8_t& status, ProgressCallback progress)
{
    status = 1;
    CByteSource file;
    if (!file.OpenFile(m_path))
        return false;
    return Decode(file, doc, fonts, status, progress);
}

bool CCellforgeDecoder::Decode(
    CByteSource& file, CMangaEngine& doc, const CFontList* fonts, uint8_t& status, ProgressCallback progress)
{
    status = 1;
    const int32_t refusals = ImportRefusalCount();
    m_overBudget = false;
    std::vector<uint8_t> header;
    CDecodeBudget budget;
    CRun run(*this, file, doc, fonts, budget);
    bool ended = !run.ReadBytes(header, kHeaderSize);
    if (!ended) {
        if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
            return false;
        const int32_t width = ComicLe32(header, 276), height = ComicLe32(header, 280);
        if (!ValidSide(width) || !ValidSide(height))
            return false;
        doc.Reset(width, height);
        const int32_t dpi = ComicLe32(header, 272);
        doc.SetDPI(dpi > 0 ? dpi : kDefaultDpi);
        budget = CDecodeBudget::ForPage(file.Size(), width, height);
    }
    m_budget = &budget;
    // The progress total: the two record counts of the header.
    const int64_t total
        = ended ? 0 : std::clamp<int64_t>(int64_t { ComicLe32(header, 292) } + ComicLe32(header, 300), 0, INT32_MAX);
    int32_t done = 0;
    bool failed = false;
    try {
        while (!ended && run.Left() != 0) {
            int32_t kind = 0, size = 0;
            if (!run.ReadHead(kind, size))
                break;
            const TStep step = run.Record(kind, size);
            if (step == TStep::kFail) {
                failed = true;
                break;
            }
            if (step == TStep::kEnd)
                break;
            if (kind >= 0 && kind <= 8 && kind != 4)
                ++done;
            // Stop is looked at between records: a stopped read opens
            // nothing and says nothing.
            if (!ReportProgressCount(progress, done, static_cast<int32_t>(total))) {
                m_budget = nullptr;
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    m_budget = nullptr;
    if (failed) {
        // A picture above the import budget has been named already, and a
        // page whose pictures need more than its bytes can code is the
        // caller's to name (OverBudget): in neither was memory short.
        m_overBudget = budget.Exceeded() && ImportRefusalCount() == refusals;
        if (ImportRefusalCount() == refusals && !m_overBudget)
            ShowOutOfMemory();
        return false;
    }
    status = run.Left() == 0 ? 0 : 1;
    FinishVectorLayers(doc);
    if (doc.GetLayerCount() == 0)
        doc.AddLayer1(nullptr);
    return true;
}

bool CCellforgeDecoder::DecodeBitPlane(
    const uint8_t* packed, int32_t packedSize, int32_t unpackedSize, CImageTile1& target)
{
    if (!InflatePlane(packed, packedSize, unpackedSize, target, m_budget)) {
        // Over the page's budget the read fails as a whole, said once by
        // the caller; memory was not short.
        if (!m_budget || !m_budget->Exceeded())
            ShowOutOfMemory();
        return false;
    }
    target.FreeEmptyTiles();
    return true;
}

CMangaLayer* CCellforgeDecoder::GetBalloonLayer(CMangaEngine& doc)
{
    return m_balloonLayer.Get(doc, kBalloonLayerName);
}

int32_t CCellforgeDecoder::SplitLines(const std::string& text, std::vector<std::string>& lines)
{
    lines.clear();
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return static_cast<int32_t>(lines.size());
}

} // namespace kiln
