#include "fileio/PsdReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "charset/translators.h"
#include "charset/utf8_sequence.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "fileio/CByteSource.h"
#include "fileio/ImageReduced.h"
#include "fileio/JpegFile.h"
#include "image/BitRows.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "image/TBltInfo32.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"

namespace kiln {

namespace {

constexpr uint16_t kModeBitmap = 0;
constexpr uint16_t kModeGrey = 1;
constexpr uint16_t kModeIndexed = 2;
constexpr uint16_t kModeRgb = 3;
constexpr uint16_t kResourceResolution = 1005;
constexpr uint16_t kResourceLayerState = 1024;
constexpr uint16_t kResourceThumbnail = 1036;
constexpr uint16_t kAlphaChannel = 0xFFFF;
constexpr int32_t kTile = 128;
// PackBits turns two bytes into at most 129: a plane larger than this many
// times the bytes left cannot come from the file, and is not allocated.
constexpr int64_t kPackBitsGain = 65;
// The most channels the format holds.
constexpr uint16_t kMaxChannels = 56;

struct THeader {
    uint8_t signature[4] = {};
    uint16_t channels = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint16_t bits = 0;
    uint16_t mode = 0;
    // Bytes a sample takes in the file: 16-bit samples are read down to
    // their high byte.
    int32_t SampleBytes() const { return bits == 16 ? 2 : 1; }
};

bool ReadHeader(CByteSource& f, THeader& h)
{
    uint8_t skip[8];
    uint16_t version = 0;
    // Version and reserved bytes are not looked at.
    return f.Read(h.signature, 4) && f.ReadU16(version) && f.Read(skip, 6) && f.ReadU16(h.channels)
        && f.ReadU32(h.height) && f.ReadU32(h.width) && f.ReadU16(h.bits) && f.ReadU16(h.mode);
}

// 32-bit samples are floating point, which no road here reads; 16-bit
// samples are narrowed; any other value is read as 8 bits, as before.
bool ReadableBits(const THeader& h)
{
    return h.bits != 32;
}

// Big-endian 16-bit samples in place to their high bytes: count samples.
void NarrowSamples(uint8_t* bytes, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        bytes[i] = bytes[2 * i];
}

// The blend modes the page has under the format's keys; others are normal.
TLayerBlendMode BlendModeOfKey(const uint8_t* key)
{
    if (std::memcmp(key, "mul ", 4) == 0)
        return TLayerBlendMode::Multiply;
    if (std::memcmp(key, "lddg", 4) == 0)
        return TLayerBlendMode::Add;
    return TLayerBlendMode::Normal;
}

// The Pascal name in the writer's code page: UTF-8 as it stands, anything
// else through the legacy (CP932) conversion.
std::string PascalName(const std::string& bytes)
{
    if (babel::is_valid_utf8(bytes))
        return bytes;
    return babel::sjis_to_utf8(bytes);
}

// The "luni" block: a count of UTF-16 units, big-endian, then the units.
// False when the block, or what is left of the file, cannot hold them (a
// block may state a length past the file's end).
bool ReadUnicodeName(CByteSource& f, int32_t length, std::string& name)
{
    uint32_t count = 0;
    if (length < 4 || !f.ReadU32(count) || int64_t { count } * 2 > int64_t { length } - 4
        || int64_t { count } * 2 > f.Remaining())
        return false;
    std::u16string units(count, u'\0');
    for (char16_t& unit : units) {
        uint16_t v = 0;
        if (!f.ReadU16(v))
            return false;
        unit = static_cast<char16_t>(v);
    }
    // Some writers end the name with a zero unit.
    while (!units.empty() && units.back() == u'\0')
        units.pop_back();
    name = babel::unicode_to_utf8(units);
    return true;
}

bool IsSide(int64_t v)
{
    return v >= 1 && v <= kMaxImageSide;
}

// One channel of a layer record, with the record's rectangle.
struct TChannelEntry {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    uint16_t id = 0;
    int32_t length = 0;
};

struct TRecordInfo {
    int32_t channels = 0;
    uint8_t opacity = 255;
    bool clipping = false;
    // The document's layer, -1 for records past the layer limit: their
    // channels are passed over.
    int32_t layer = -1;
};

// Eight bytes a step: this runs over every row of every channel.
bool IsZeroRow(const uint8_t* p, int32_t n)
{
    uint64_t any = 0;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        any |= v;
    }
    for (; i < n; ++i)
        any |= p[i];
    return any == 0;
}

// The plane's bytes into one byte lane of each pixel (shift 16 red, 8
// green, 0 blue, 24 alpha), or into all three colour lanes (shift -1).
template <class Put> void PutPlane(CImageTile32& tiles, const CImage8& plane, Put put)
{
    uint32_t* row = tiles.RowBuffer();
    const int32_t w = std::min(tiles.Width(), plane.width);
    const int32_t h = std::min(tiles.Height(), plane.height);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = plane.PixelPtr(0, y);
        // Layers are mostly empty: a row of zeros over absent tiles would
        // write zeros where nothing is stored.
        if (IsZeroRow(src, w) && !tiles.RowHasTiles(0, y, w))
            continue;
        tiles.ReadSpan(row, 0, y, w);
        for (int32_t x = 0; x < w; ++x)
            row[x] = put(row[x], uint32_t { src[x] });
        tiles.WriteSpan(row, 0, y, w);
    }
}

uint32_t SetLane(uint32_t pixel, uint32_t v, int shift)
{
    return (pixel & ~(0xFFu << shift)) | (v << shift);
}

uint32_t SetGrey(uint32_t pixel, uint32_t v)
{
    return (pixel & 0xFF000000u) | v << 16 | v << 8 | v;
}

int LaneOfColourChannel(int32_t id)
{
    switch (id) {
    case 0:
        return 16;
    case 1:
        return 8;
    case 2:
        return 0;
    case kAlphaChannel:
        return 24;
    default:
        return -1;
    }
}

// Black ink of the pixel's darkness: white becomes transparent.
void InkRows(CImageTile32& tiles, int32_t w, int32_t h)
{
    uint32_t* row = tiles.RowBuffer();
    for (int32_t y = 0; y < h; ++y) {
        tiles.ReadSpan(row, 0, y, w);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t a = row[x] >> 24;
            if (a != 0) {
                const uint32_t lum = static_cast<uint32_t>(PixelLuminance(&row[x]));
                row[x] = (a * (255 - lum) / 255) << 24;
            }
        }
        tiles.WriteSpan(row, 0, y, w);
        if (y % kTile == kTile - 1)
            tiles.FreeEmptyTilesInRect(0, y / kTile * kTile, w, kTile);
    }
}

// Moves the finished layer picture of record `info` into its layer.
bool PlaceLayer(CMangaEngine& doc, CImageTile32& temp, const TChannelEntry& rect, const TRecordInfo& info,
    bool reduceLayers, bool ignoreColour)
{
    CMangaLayer* layer = doc.GetLayer(info.layer);
    if (!layer)
        return true;
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Three channels are red, green and blue of an opaque rectangle.
    if (info.channels == 3) {
        for (int32_t r = 0; r < temp.TilesDown(); ++r)
            for (int32_t c = 0; c < temp.TilesAcross(); ++c)
                if (CImage32* tile = temp.GetTile(c, r))
                    tile->Operate(1, 0xFF000000u);
    }
    temp.FreeEmptyTiles();
    layer->prop.alpha = info.opacity;
    layer->prop.clipping = info.clipping;
    int32_t x = rect.left, y = rect.top;
    if (rect.top < 0) {
        layer->prop.ofsy = rect.top;
        y = 0;
    }
    if (rect.left < 0) {
        layer->prop.ofsx = rect.left;
        x = 0;
    }
    // A layer reaching past the largest picture the program holds cannot
    // be placed.
    if (int64_t { x } + w > kMaxImageSide || int64_t { y } + h > kMaxImageSide)
        return false;
    CImageTile32& pixels = layer->pixels32;
    if (pixels.Width() < x + w || pixels.Height() < y + h)
        pixels.Resize(x + w, y + h);
    if (ignoreColour)
        InkRows(temp, w, h);
    TBltInfo32 blt;
    blt.op = BltOp::Or;
    blt.opacity = 255;
    for (int32_t r = 0; r < temp.TilesDown(); ++r)
        for (int32_t c = 0; c < temp.TilesAcross(); ++c) {
            pixels.Blt(blt, x + kTile * c, y + kTile * r, temp, kTile * c, kTile * r, kTile, kTile);
            temp.FreeTile(c, r);
        }
    pixels.FreeEmptyTiles();
    if (layer->prop.ofsx != 0 || layer->prop.ofsy != 0 || pixels.Width() != doc.width
        || pixels.Height() != doc.height) {
        layer->ShiftAndFit(0, 0);
        layer->ResizeThumbnail();
    }
    if (!reduceLayers || !layer->ReduceDepth()) {
        layer->UpdateAllCaches();
        layer->DeferHistogram();
    }
    return true;
}

// The layer records and their channel data (the layer info after its
// length). False when the file cannot hold what the records state.
bool ReadLayers(CByteSource& f, CMangaEngine& doc, int32_t sampleBytes, bool reduceLayers, bool ignoreColour,
    ProgressCallback progress)
{
    int16_t stored = 0;
    if (!f.ReadS16(stored))
        return false;
    const int32_t count = std::abs(int32_t { stored });
    std::vector<TChannelEntry> entries;
    std::vector<TRecordInfo> records;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReportProgressCount(progress, i, count))
            return false;
        TRecordInfo info;
        int32_t added = -1;
        CMangaLayer* layer = doc.AddLayer32(&added);
        info.layer = layer ? added : -1;
        TChannelEntry rect;
        uint16_t channels = 0;
        if (!f.ReadS32(rect.top) || !f.ReadS32(rect.left) || !f.ReadS32(rect.bottom) || !f.ReadS32(rect.right)
            || !f.ReadU16(channels))
            return false;
        info.channels = channels;
        // The record is listed before its fields are read, so a record cut
        // short by a wrong signature still matches its channels below.
        records.push_back(info);
        for (uint16_t k = 0; k < channels; ++k) {
            TChannelEntry entry = rect;
            if (!f.ReadU16(entry.id) || !f.ReadS32(entry.length))
                return false;
            entries.push_back(entry);
        }
        uint8_t signature[4], key[4], opacity = 0, clipping = 0, flags = 0, filler = 0;
        if (!f.Read(signature, 4))
            return false;
        if (!IsResourceSignature(signature))
            break;
        if (!f.Read(key, 4) || !f.ReadByte(opacity) || !f.ReadByte(clipping) || !f.ReadByte(flags)
            || !f.ReadByte(filler))
            return false;
        records.back().opacity = opacity;
        records.back().clipping = clipping == 1;
        if (layer) {
            layer->prop.protectAlpha = (flags & 1) != 0;
            layer->prop.visible = (flags & 2) == 0;
            layer->prop.mode = BlendModeOfKey(key);
        }
        int32_t extra = 0;
        if (!f.ReadS32(extra) || extra < 0)
            return false;
        if (extra == 0)
            continue;
        const int64_t extraEnd = f.Position() + extra;
        int32_t maskLength = 0, rangesLength = 0;
        uint8_t nameLength = 0;
        if (!f.ReadS32(maskLength) || !f.Skip(maskLength) || !f.ReadS32(rangesLength) || !f.Skip(rangesLength)
            || !f.ReadByte(nameLength))
            return false;
        std::string name(nameLength, '\0');
        if (nameLength > 0 && !f.Read(name.data(), nameLength))
            return false;
        if (layer)
            layer->prop.name = PascalName(name);
        if ((nameLength + 1) % 4 != 0 && !f.Skip(4 - (nameLength + 1) % 4))
            return false;
        while (f.Position() < extraEnd) {
            uint8_t block[8];
            int32_t length = 0;
            if (!f.Read(block, 8) || !f.ReadS32(length) || length < 0)
                return false;
            const int64_t blockEnd = f.Position() + length;
            // The name in Unicode wins over the code-page name.
            std::string unicode;
            if (layer && std::memcmp(block + 4, "luni", 4) == 0 && ReadUnicodeName(f, length, unicode))
                layer->prop.name = unicode;
            if (!f.SeekTo(blockEnd))
                return false;
        }
        // A block running past the extra data does not shift the records.
        if (!f.SeekTo(extraEnd))
            return false;
    }

    CImageTile32 temp;
    CImage8 plane;
    std::vector<uint16_t> counts;
    // 16-bit samples are decoded here and narrowed into the plane.
    std::vector<uint8_t> wide;
    size_t l = 0;
    int32_t k = 0;
    // Records without channels are finished at once: they hold nothing.
    const auto skipEmpty = [&]() {
        while (l < records.size() && records[l].channels == 0) {
            temp.Resize(1, 1);
            if (!PlaceLayer(doc, temp, TChannelEntry {}, records[l], reduceLayers, ignoreColour))
                return false;
            ++l;
        }
        return true;
    };
    if (!skipEmpty())
        return false;
    for (size_t c = 0; c < entries.size() && l < records.size(); ++c) {
        // Stop is looked at between planes: a stopped read opens nothing.
        if (!ReportProgressCount(progress, static_cast<int32_t>(c), static_cast<int32_t>(entries.size())))
            return false;
        const TChannelEntry& entry = entries[c];
        const TRecordInfo& info = records[l];
        const int64_t start = f.Position();
        uint16_t compression = 0;
        if (!f.ReadU16(compression))
            return false;
        const int64_t w = int64_t { entry.right } - entry.left;
        const int64_t h = int64_t { entry.bottom } - entry.top;
        // Sides the program cannot hold: the record is broken.
        if (w < 0 || h < 0 || w > kMaxImageSide || h > kMaxImageSide)
            return false;
        const bool used = info.layer >= 0 && static_cast<int16_t>(entry.id) > -2;
        if (k == 0 && info.layer >= 0) {
            if (w * h * sampleBytes > f.Remaining() * kPackBitsGain
                || !CheckImportBudget(static_cast<int32_t>(w), static_cast<int32_t>(h), 32))
                return false;
            if (!temp.Resize(
                    static_cast<int32_t>(std::max<int64_t>(w, 1)), static_cast<int32_t>(std::max<int64_t>(h, 1)))
                || (w * h > 0 && !plane.Resize(static_cast<int32_t>(w), static_cast<int32_t>(h))))
                return false;
        }
        if (!used) {
            // Masks, and the channels of records past the layer limit.
            if (!f.SeekTo(start + entry.length))
                return false;
        } else if (w * h > 0) {
            uint8_t* pixels = plane.PixelPtr(0, 0);
            uint8_t* decoded = pixels;
            if (sampleBytes == 2) {
                wide.resize(static_cast<size_t>(w * h * 2));
                decoded = wide.data();
            }
            const int64_t rowBytes = w * sampleBytes;
            if (compression == 0) {
                if (!f.Read(decoded, rowBytes * h))
                    return false;
            } else if (compression == 1) {
                if (!ReadPsdRowByteCounts(f, h, counts) || !DecodePackBitsRows(f, decoded, rowBytes, h, counts.data()))
                    return false;
            } else {
                return false;
            }
            if (sampleBytes == 2) {
                NarrowSamples(decoded, w * h);
                std::memcpy(pixels, decoded, static_cast<size_t>(w * h));
            }
            if (info.channels >= 3)
                PsdPutColourChannel(temp, plane, entry.id);
            else if (info.channels == 2)
                PsdPutGreyAlphaChannel(temp, plane, entry.id);
            else
                PsdPutGreyChannel(temp, plane);
        }
        if (++k < info.channels)
            continue;
        if (!PlaceLayer(doc, temp, entry, info, reduceLayers, ignoreColour))
            return false;
        k = 0;
        ++l;
        if (!skipEmpty())
            return false;
    }
    return !f.Failed();
}

// A 16-bit file keeps its layer info in an "Lr16" block after the global
// layer mask, its own info left empty; f stands after that empty info.
bool ReadLayers16(CByteSource& f, CMangaEngine& doc, int64_t sectionEnd, bool reduceLayers, bool ignoreColour,
    ProgressCallback progress)
{
    int32_t maskLength = 0;
    if (f.Position() + 4 > sectionEnd || !f.ReadS32(maskLength) || maskLength < 0 || !f.Skip(maskLength))
        return false;
    while (f.Position() + 12 <= sectionEnd) {
        uint8_t block[8];
        int32_t length = 0;
        if (!f.Read(block, 8) || !f.ReadS32(length) || length < 0)
            return false;
        const int64_t blockEnd = f.Position() + length;
        if (blockEnd > sectionEnd)
            return false;
        if (std::memcmp(block + 4, "Lr16", 4) == 0)
            return ReadLayers(f, doc, 2, reduceLayers, ignoreColour, progress);
        if (!f.SeekTo(blockEnd))
            return false;
    }
    return true;
}

int32_t DepthOf(const THeader& header);

// Header, palette and resources (visit sees each block). False for colour
// modes beyond RGB, sides outside 1..32760, or lengths past the file.
// decodedBits is the depth the caller holds the picture in (0: the file's
// own), which is what the import budget judges: a grey file read as colour
// takes four bytes a pixel, not one. Negative: the caller never holds the
// picture, which is then not judged.
bool ReadPreamble(CByteSource& f, THeader& header, std::array<uint8_t, 768>& palette, int32_t decodedBits,
    const std::function<void(uint16_t, uint32_t)>& visit)
{
    if (!ReadHeader(f, header) || header.mode > kModeRgb || !ReadableBits(header) || !IsSide(header.width)
        || !IsSide(header.height))
        return false;
    // A page above the import budget is refused, and said so, before any
    // picture of its size is made.
    if (decodedBits >= 0
        && !CheckImportBudget(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height),
            decodedBits != 0 ? decodedBits : DepthOf(header)))
        return false;
    // The palette takes its 768 bytes; anything more in the section (and
    // the section of other modes) is passed over.
    int32_t colourLength = 0;
    if (!f.ReadS32(colourLength) || colourLength < 0)
        return false;
    const int64_t colourEnd = f.Position() + colourLength;
    if (header.mode == kModeIndexed && !f.Read(palette.data(), std::min<int32_t>(colourLength, 768)))
        return false;
    return f.SeekTo(colourEnd) && WalkPsdResources(f, visit);
}

// Up to the merged image of a file read without its layers, judged at
// decodedBits as ReadPreamble judges.
bool ReadToMergedImage(CByteSource& f, THeader& header, std::array<uint8_t, 768>& palette, int32_t decodedBits)
{
    int32_t sectionLength = 0;
    return ReadPreamble(f, header, palette, decodedBits, [](uint16_t, uint32_t) {}) && f.ReadS32(sectionLength)
        && sectionLength >= 0 && f.Skip(sectionLength);
}

int32_t DepthOf(const THeader& header)
{
    if (header.channels == 1 && header.mode == kModeGrey)
        return 8;
    if (header.channels == 1 && header.mode == kModeBitmap)
        return 1;
    return 32;
}

// The merged image's planes one by one: fill(p, plane, rowBytes) for each
// plane read, false from it stopping the read (false). A PackBits failure
// or a raw plane cut short stops with what was filled (true, damaged set). prepare() sizes the caller's picture once
// the file is known to hold the planes, so a few bytes that state a large page never cost a picture of its size.
template <class Prepare, class Fill>
bool ForEachMergedPlane(CByteSource& f, const THeader& header, int32_t depth, Prepare prepare, Fill fill, bool& damaged)
{
    const int32_t width = static_cast<int32_t>(header.width), height = static_cast<int32_t>(header.height);
    uint16_t compression = 0;
    if (!f.ReadU16(compression))
        return false;
    std::vector<uint16_t> counts;
    if (compression == 1 && !ReadPsdRowByteCounts(f, int64_t { header.channels } * height, counts))
        return false;
    const int64_t rowBytes = depth == 1 ? (int64_t { width } + 7) / 8 : width;
    // 16-bit rows are decoded whole and narrowed to their high bytes.
    const int32_t sampleBytes = depth == 1 ? 1 : header.SampleBytes();
    const int64_t fileRowBytes = rowBytes * sampleBytes;
    const int64_t planeBytes = fileRowBytes * height;
    // A merged image of no planes, or of more than the format's 56, is no
    // picture: refused, not a blank page of the size the header states (a
    // raw one cut short would otherwise open from its first planes).
    if (header.channels == 0 || header.channels > kMaxChannels || planeBytes > f.Remaining() * kPackBitsGain)
        return false;
    if (!prepare())
        return false;
    std::vector<uint8_t> plane(static_cast<size_t>(planeBytes));
    for (int32_t p = 0; p < header.channels; ++p) {
        if (compression == 1) {
            if (!DecodePackBitsRows(f, plane.data(), fileRowBytes, height, counts.data() + int64_t { p } * height)) {
                damaged = true;
                return true;
            }
        } else if (!f.Read(plane.data(), planeBytes)) {
            // A raw plane that ends early ends the picture as failing
            // PackBits does: the planes before it stay.
            damaged = true;
            return true;
        }
        if (sampleBytes == 2)
            NarrowSamples(plane.data(), rowBytes * height);
        if (!fill(p, plane.data(), rowBytes))
            return false;
    }
    return true;
}

// The merged image into the one layer of a file without layer records.
bool ReadMergedImage(CByteSource& f, CMangaLayer& target, const THeader& header, int32_t depth,
    const std::array<uint8_t, 768>& palette, ProgressCallback progress, bool& damaged)
{
    const int32_t width = static_cast<int32_t>(header.width), height = static_cast<int32_t>(header.height);
    const int32_t total = header.channels * height;
    int32_t rowsDone = 0;
    const bool read = ForEachMergedPlane(
        f, header, depth, [] { return true; },
        [&](int32_t p, const uint8_t* plane, int64_t rowBytes) {
            for (int32_t y = 0; y < height; ++y, ++rowsDone) {
                if (!ReportProgress(progress, rowsDone, total))
                    return false;
                const uint8_t* src = plane + y * rowBytes;
                if (depth == 1) {
                    for (int32_t i = 0; i < rowBytes; ++i) {
                        // The file keeps the leftmost pixel in the top bit.
                        uint8_t byte = src[i];
                        ReverseBits(&byte);
                        target.pixels1.SetByte(i * 8, y, byte);
                    }
                } else if (depth == 8) {
                    // The file stores lightness, the layer ink.
                    uint8_t* row8 = target.pixels8.RowBuffer();
                    for (int32_t x = 0; x < width; ++x)
                        row8[x] = static_cast<uint8_t>(255 - src[x]);
                    target.pixels8.WriteSpan(row8, 0, y, width);
                } else {
                    uint32_t* row32 = target.pixels32.RowBuffer();
                    target.pixels32.ReadSpan(row32, 0, y, width);
                    for (int32_t x = 0; x < width; ++x) {
                        uint32_t px = row32[x];
                        const uint32_t v = src[x];
                        if (header.mode == kModeRgb) {
                            if (p < 3)
                                px = SetLane(px, v, 16 - 8 * p);
                        } else if (header.mode == kModeIndexed) {
                            px = SetLane(
                                SetLane(SetLane(px, palette[v], 16), palette[256 + v], 8), palette[512 + v], 0);
                        } else if (p == 0) {
                            // Grey or bitmap planes with extra channels: grey,
                            // then its alpha.
                            px = SetGrey(px, v);
                        }
                        px |= 0xFF000000u;
                        if (header.mode != kModeRgb && header.mode != kModeIndexed && p == 1)
                            px = SetLane(px, v, 24);
                        row32[x] = px;
                    }
                    target.pixels32.WriteSpan(row32, 0, y, width);
                }
            }
            return true;
        },
        damaged);
    target.UpdateAllCaches();
    return read;
}

} // namespace

bool IsHostLittleEndian()
{
    return std::endian::native == std::endian::little;
}

bool IsResourceSignature(const uint8_t* bytes)
{
    return std::memcmp(bytes, "8BIM", 4) == 0;
}

bool WalkPsdResources(CByteSource& f, const std::function<void(uint16_t, uint32_t)>& visit)
{
    int32_t length = 0;
    if (!f.ReadS32(length) || length < 0)
        return false;
    const int64_t end = f.Position() + length;
    if (end > f.Size())
        return false;
    while (f.Position() < end) {
        uint8_t signature[4];
        if (!f.Read(signature, 4))
            return false;
        if (!IsResourceSignature(signature)) {
            // The walk ends here; what follows is read from this point.
            return true;
        }
        uint16_t id = 0;
        uint8_t nameLength = 0;
        uint32_t size = 0;
        if (!f.ReadU16(id) || !f.ReadByte(nameLength) || !f.Skip(nameLength) || !f.AlignTo(2) || !f.ReadU32(size))
            return false;
        const int64_t data = f.Position();
        if (int64_t { size } > f.Remaining())
            return false;
        visit(id, size);
        if (!f.SeekTo(data + size) || !f.AlignTo(2))
            return false;
    }
    return true;
}

bool ReadPsdRowByteCounts(CByteSource& f, int64_t count, std::vector<uint16_t>& counts)
{
    counts.clear();
    // The table is in the file: no more entries than its bytes allow.
    if (count < 0 || count * 2 > f.Remaining())
        return false;
    counts.resize(static_cast<size_t>(count));
    for (uint16_t& c : counts)
        if (!f.ReadU16(c))
            return false;
    return true;
}

bool DecodePackBitsRows(CByteSource& f, uint8_t* plane, int64_t rowBytes, int64_t rows, const uint16_t* counts)
{
    for (int64_t r = 0; r < rows; ++r) {
        const int64_t rowEnd = f.Position() + counts[r];
        if (!DecodePackBits(f, plane + r * rowBytes, rowBytes))
            return false;
        // Some writers end a row with a no-op header byte: the table says
        // where the next row starts.
        if (!f.SeekTo(std::max(f.Position(), rowEnd)))
            return false;
    }
    return true;
}

bool DecodePackBits(CByteSource& f, uint8_t* plane, int64_t byteCount)
{
    int64_t produced = 0;
    do {
        uint8_t header = 0;
        if (!f.ReadByte(header))
            return false;
        const int n = static_cast<int8_t>(header);
        if (n >= 0) {
            if (produced + n + 1 > byteCount || !f.Read(plane + produced, n + 1))
                return false;
            produced += n + 1;
        } else {
            // -128 too is a run, of 129.
            const int64_t run = 1 - n;
            uint8_t value = 0;
            if (produced + run > byteCount || !f.ReadByte(value))
                return false;
            std::memset(plane + produced, value, static_cast<size_t>(run));
            produced += run;
        }
    } while (produced < byteCount);
    return produced == byteCount;
}

void PsdPutColourChannel(CImageTile32& tiles, const CImage8& plane, int32_t channelId)
{
    const int shift = LaneOfColourChannel(channelId);
    if (shift >= 0)
        PutPlane(tiles, plane, [shift](uint32_t px, uint32_t v) { return SetLane(px, v, shift); });
}

void PsdPutGreyAlphaChannel(CImageTile32& tiles, const CImage8& plane, int32_t channelId)
{
    if (channelId == 0)
        PutPlane(tiles, plane, SetGrey);
    else if (channelId == kAlphaChannel)
        PutPlane(tiles, plane, [](uint32_t px, uint32_t v) { return SetLane(px, v, 24); });
}

void PsdPutGreyChannel(CImageTile32& tiles, const CImage8& plane)
{
    PutPlane(tiles, plane, [](uint32_t px, uint32_t v) { return SetGrey(px, v) | 0xFF000000u; });
}

bool IsPsdGreyscale(const std::string& path)
{
    CByteSource f;
    THeader h;
    return f.OpenFile(path) && ReadHeader(f, h) && std::memcmp(h.signature, "8BPS", 4) == 0 && h.mode == kModeGrey;
}

bool ReadPsdDocument(const std::string& path, CMangaEngine& doc, bool reduceLayers, bool ignoreColour,
    ProgressCallback progress, bool* damaged)
{
    CByteSource f;
    return f.OpenFile(path) && ReadPsdDocument(f, doc, reduceLayers, ignoreColour, progress, damaged);
}

bool ReadPsdDocument(
    CByteSource& f, CMangaEngine& doc, bool reduceLayers, bool ignoreColour, ProgressCallback progress, bool* damaged)
{
    bool cut = false;
    if (damaged)
        *damaged = false;
    THeader header;
    std::array<uint8_t, 768> palette {};
    bool hasDpi = false;
    int32_t dpi = 0;
    int32_t activeLayer = -1;
    const bool read = ReadPreamble(f, header, palette, 0, [&](uint16_t id, uint32_t size) {
        if (id == kResourceResolution && size >= 16) {
            int32_t hRes = 0, vRes = 0;
            uint8_t units[4];
            if (f.ReadS32(hRes) && f.Read(units, 4) && f.ReadS32(vRes)) {
                hasDpi = true;
                dpi = static_cast<int32_t>(((int64_t { hRes } + vRes) / 2) >> 16);
            }
        } else if (id == kResourceLayerState && size == 2) {
            uint16_t index = 0;
            if (f.ReadU16(index))
                activeLayer = index;
        }
    });
    if (!read)
        return false;
    const int32_t depth = DepthOf(header);
    doc.Reset(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height));
    if (hasDpi)
        doc.SetDPI(dpi);

    int32_t sectionLength = 0;
    if (!f.ReadS32(sectionLength) || sectionLength < 0)
        return false;
    const int64_t sectionEnd = f.Position() + sectionLength;
    if (sectionEnd > f.Size())
        return false;
    const int32_t layersBefore = doc.layerIdCounter;
    // Bitmap and indexed documents keep no layers in the format's own
    // writer; other writers store the raw bits or indices there, which
    // would read as grey. Such files open from their merged image.
    const bool layeredMode = header.mode == kModeGrey || header.mode == kModeRgb;
    if (sectionLength != 0 && layeredMode) {
        int32_t infoLength = 0;
        if (!f.ReadS32(infoLength) || infoLength < 0)
            return false;
        if (infoLength != 0) {
            if (!ReadLayers(f, doc, header.SampleBytes(), reduceLayers, ignoreColour, progress))
                return false;
        } else if (header.bits == 16 && !ReadLayers16(f, doc, sectionEnd, reduceLayers, ignoreColour, progress)) {
            return false;
        }
    }
    const bool hadRecords = doc.layerIdCounter != layersBefore;
    if (!f.SeekTo(sectionEnd))
        return false;

    if (doc.GetLayerCount() == 0) {
        if (depth == 8)
            doc.AddLayer8(nullptr);
        else if (depth == 1)
            doc.AddLayer1(nullptr);
        else
            doc.AddLayer32(nullptr);
    }
    CMangaLayer* target = doc.GetActiveLayer();
    if (!target)
        return false;
    if (!hadRecords && !ReadMergedImage(f, *target, header, depth, palette, progress, cut))
        return false;
    if (damaged)
        *damaged = cut;
    doc.SetActiveLayer(activeLayer >= 0 ? activeLayer : std::max(doc.layerIdCounter - 1, 0));
    return true;
}

namespace {

// Plane p's row src into row, which starts opaque white: RGB with a fourth
// channel as alpha, grey not inverted (a second channel as alpha), bitmaps
// black on white, indexed through the palette.
void ComposeMergedRow(const THeader& header, const std::array<uint8_t, 768>& palette, int32_t depth, int32_t p,
    const uint8_t* src, uint32_t* row)
{
    const auto width = static_cast<int32_t>(header.width);
    if (depth == 1) {
        // Set bits are black on the white the row starts as.
        for (int32_t x = 0; x < width; ++x)
            if (src[x / 8] & (0x80 >> (x % 8)))
                row[x] = 0xFF000000u;
        return;
    }
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = src[x];
        uint32_t& px = row[x];
        if (depth == 8)
            px = 0xFF000000u | v << 16 | v << 8 | v;
        else if (header.mode == kModeRgb && p < 4)
            px = SetLane(px, v, p == 3 ? 24 : 16 - 8 * p);
        else if (header.mode == kModeIndexed)
            px = 0xFF000000u | uint32_t { palette[v] } << 16 | uint32_t { palette[256 + v] } << 8 | palette[512 + v];
        else if (header.mode == kModeGrey && p == 0)
            px = SetGrey(px, v);
        else if (header.mode == kModeGrey && p == 1)
            px = SetLane(px, v, 24);
    }
}

// The planes the merged picture takes its pixels from.
int32_t MergedPlanesUsed(const THeader& header)
{
    const int32_t used = header.mode == kModeRgb ? 4 : header.mode == kModeGrey ? 2 : 1;
    return std::min<int32_t>(used, header.channels);
}

} // namespace

namespace {

// A file read up to the planes of its merged picture, judged as the colour
// picture it becomes.
struct TMergedPicture {
    THeader header;
    std::array<uint8_t, 768> palette {};
    int32_t width = 0, height = 0, depth = 0;

    bool Read(CByteSource& f)
    {
        if (!ReadToMergedImage(f, header, palette, 32))
            return false;
        width = static_cast<int32_t>(header.width);
        height = static_cast<int32_t>(header.height);
        depth = DepthOf(header);
        return true;
    }
};

} // namespace

bool LoadPsdComposite(CByteSource& f, CImage32& image)
{
    TMergedPicture m;
    if (!m.Read(f))
        return false;
    const auto prepare = [&] {
        if (!image.Resize(m.width, m.height))
            return false;
        image.Fill(0xFFFFFFFFu);
        return true;
    };
    bool cut = false;
    const auto fill = [&](int32_t p, const uint8_t* plane, int64_t rowBytes) {
        for (int32_t y = 0; y < m.height; ++y)
            ComposeMergedRow(m.header, m.palette, m.depth, p, plane + y * rowBytes, image.PixelPtr(0, y));
        return true;
    };
    return ForEachMergedPlane(f, m.header, m.depth, prepare, fill, cut);
}

bool LoadPsdCompositeTiles(CByteSource& f, CImageTile32& image, ProgressCallback progress, bool& damaged)
{
    damaged = false;
    TMergedPicture m;
    if (!m.Read(f))
        return false;
    const int32_t used = MergedPlanesUsed(m.header);
    const auto prepare = [&] {
        image.FreeTiles();
        return image.Resize(m.width, m.height);
    };
    const int32_t total = used * m.height;
    int32_t done = 0;
    const auto fill = [&](int32_t p, const uint8_t* plane, int64_t rowBytes) {
        if (p >= used)
            return true;
        uint32_t* row = image.RowBuffer();
        for (int32_t y = 0; y < m.height; ++y) {
            // The first plane starts each row as the white the composite
            // starts from; the later ones add their lanes to it.
            if (p == 0)
                std::fill(row, row + m.width, 0xFFFFFFFFu);
            else
                image.ReadRow(row, 0, y, m.width);
            ComposeMergedRow(m.header, m.palette, m.depth, p, plane + y * rowBytes, row);
            image.WriteRow(row, 0, y, m.width);
            if (!ReportProgress(progress, ++done, total))
                return false;
        }
        return true;
    };
    if (ForEachMergedPlane(f, m.header, m.depth, prepare, fill, damaged))
        return true;
    image.FreeTiles();
    return false;
}

bool LoadPsdComposite(const std::string& path, CImage32& image)
{
    CByteSource f;
    return f.OpenFile(path) && LoadPsdComposite(f, image);
}

bool LoadPsdTexture(CByteSource& f, CImage8* image8, CImage1* image1)
{
    THeader header;
    std::array<uint8_t, 768> palette {};
    if (!ReadToMergedImage(f, header, palette, 0))
        return false;
    const int32_t depth = DepthOf(header);
    // The output the depth needs must be there.
    if (depth == 32 || (depth == 8 && !image8) || (depth == 1 && !image1))
        return false;
    const int32_t width = static_cast<int32_t>(header.width), height = static_cast<int32_t>(header.height);
    const auto prepare
        = [&] { return (!image1 || image1->Resize(width, height)) && (!image8 || image8->Resize(width, height)); };
    bool cut = false;
    const auto fill = [&](int32_t, const uint8_t* plane, int64_t rowBytes) {
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* src = plane + y * rowBytes;
            if (depth == 1) {
                for (int32_t i = 0; i < rowBytes; ++i) {
                    uint8_t byte = src[i];
                    ReverseBits(&byte);
                    image1->SetByte(i * 8, y, byte);
                }
            } else {
                for (int32_t x = 0; x < width; ++x)
                    image8->SetPixel(x, y, static_cast<uint8_t>(255 - src[x]));
            }
        }
        return true;
    };
    return ForEachMergedPlane(f, header, depth, prepare, fill, cut);
}

bool LoadPsdTexture(const std::string& path, CImage8* image8, CImage1* image1)
{
    CByteSource f;
    return f.OpenFile(path) && LoadPsdTexture(f, image8, image1);
}

bool ProbePsdDepth(const std::string& path, int32_t& depth)
{
    int32_t width = 0, height = 0;
    return ProbePsdDepth(path, depth, width, height);
}

bool ProbePsdDepth(const std::string& path, int32_t& depth, int32_t& width, int32_t& height)
{
    CByteSource f;
    THeader h;
    if (!f.OpenFile(path) || !ReadHeader(f, h) || std::memcmp(h.signature, "8BPS", 4) != 0)
        return false;
    depth = DepthOf(h);
    // Past the program's sides the reader refuses the file anyway.
    width = static_cast<int32_t>(std::min<uint32_t>(h.width, kMaxImageSide + 1));
    height = static_cast<int32_t>(std::min<uint32_t>(h.height, kMaxImageSide + 1));
    return true;
}

bool LoadPsdThumbnail(CByteSource& f, CImage32& image, int32_t& width, int32_t& height, const PsdJpegDecoder& jpeg)
{
    THeader header;
    if (!ReadHeader(f, header))
        return false;
    width = static_cast<int32_t>(std::min<uint32_t>(header.width, INT32_MAX));
    height = static_cast<int32_t>(std::min<uint32_t>(header.height, INT32_MAX));
    int32_t colourLength = 0;
    if (!f.ReadS32(colourLength) || colourLength < 0 || !f.Skip(colourLength))
        return false;
    bool found = false;
    std::vector<uint8_t> data;
    const bool walked = WalkPsdResources(f, [&](uint16_t id, uint32_t size) {
        if (id != kResourceThumbnail || size < 28)
            return;
        uint32_t format = 0, w = 0, h = 0, rowBytes = 0, total = 0, compressed = 0;
        uint16_t bits = 0, planes = 0;
        if (!f.ReadU32(format) || !f.ReadU32(w) || !f.ReadU32(h) || !f.ReadU32(rowBytes) || !f.ReadU32(total)
            || !f.ReadU32(compressed) || !f.ReadU16(bits) || !f.ReadU16(planes))
            return;
        const int64_t payload = int64_t { size } - 28;
        if (format == 0) {
            // Rows inside the resource, three bytes a pixel at least.
            if (!IsSide(w) || !IsSide(h) || rowBytes < int64_t { w } * 3 || int64_t { rowBytes } * h > payload)
                return;
            data.resize(static_cast<size_t>(rowBytes) * h);
            if (!f.Read(data.data(), static_cast<int64_t>(data.size())) || !image.Resize(int32_t(w), int32_t(h)))
                return;
            for (uint32_t y = 0; y < h; ++y) {
                const uint8_t* src = data.data() + size_t { y } * rowBytes;
                uint32_t* row = image.PixelPtr(0, static_cast<int32_t>(y));
                for (uint32_t x = 0; x < w; ++x)
                    row[x] = 0xFF000000u | uint32_t { src[3 * x + 2] } << 16 | uint32_t { src[3 * x + 1] } << 8
                        | src[3 * x];
            }
            found = true;
        } else if (format == 1 && jpeg) {
            if (compressed > payload)
                return;
            data.resize(compressed);
            if (compressed > 0 && !f.Read(data.data(), compressed))
                return;
            found = jpeg(image, data.data(), data.size());
        }
    });
    return walked && found;
}

bool LoadPsdThumbnail(
    const std::string& path, CImage32& image, int32_t& width, int32_t& height, const PsdJpegDecoder& jpeg)
{
    width = height = 0;
    CByteSource f;
    return f.OpenFile(path) && LoadPsdThumbnail(f, image, width, height, jpeg);
}

bool JpegThumbnailCallback(CImage32& image, const uint8_t* bytes, size_t count)
{
    return LoadJpegFromMemory(image, bytes, count);
}

bool ReadPsdReduced(CByteSource& f, TReducedPicture& picture, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight, bool* damaged, int32_t judgedBits)
{
    THeader header;
    std::array<uint8_t, 768> palette {};
    uint16_t compression = 0;
    if (!ReadToMergedImage(f, header, palette, judgedBits) || header.channels == 0 || !f.ReadU16(compression))
        return false;
    const int32_t width = static_cast<int32_t>(header.width), height = static_cast<int32_t>(header.height);
    const int32_t depth = DepthOf(header);
    const int64_t rowBytes = depth == 1 ? (int64_t { width } + 7) / 8 : width;
    const int32_t sampleBytes = depth == 1 ? 1 : header.SampleBytes();
    const int64_t fileRowBytes = rowBytes * sampleBytes;
    const int64_t rows = int64_t { header.channels } * height;
    // Where each stored row starts: packed rows through the table, raw rows
    // at their place in the planes.
    std::vector<int64_t> starts;
    if (compression == 1) {
        std::vector<uint16_t> counts;
        if (!ReadPsdRowByteCounts(f, rows, counts))
            return false;
        starts.resize(counts.size());
        int64_t at = f.Position();
        for (size_t i = 0; i < counts.size(); ++i) {
            starts[i] = at;
            at += counts[i];
        }
    }
    const int64_t data = f.Position();
    // The same claim the whole read judges: planes the bytes left could
    // never code are no picture.
    if (fileRowBytes * rows > f.Remaining() * kPackBitsGain)
        return false;
    CPictureReducer reducer(width, height, keepSide, cornerWidth, cornerHeight);
    if (!reducer.Ready())
        return false;
    std::vector<uint8_t> stored(static_cast<size_t>(fileRowBytes));
    std::vector<uint32_t> row(static_cast<size_t>(width));
    bool cut = false;
    for (int32_t y = reducer.NextWanted(0); y < height; y = reducer.NextWanted(y + 1)) {
        std::fill(row.begin(), row.end(), 0xFFFFFFFFu);
        for (int32_t p = 0; p < MergedPlanesUsed(header); ++p) {
            const int64_t index = int64_t { p } * height + y;
            const bool read = compression == 1
                ? f.SeekTo(starts[static_cast<size_t>(index)]) && DecodePackBits(f, stored.data(), fileRowBytes)
                : f.SeekTo(data + index * fileRowBytes) && f.Read(stored.data(), fileRowBytes);
            // A row the file does not hold stays empty, the rest still read.
            if (!read) {
                cut = true;
                std::fill(row.begin(), row.end(), 0u);
                break;
            }
            if (sampleBytes == 2)
                NarrowSamples(stored.data(), rowBytes);
            ComposeMergedRow(header, palette, depth, p, stored.data(), row.data());
        }
        reducer.SampledRow(y, row.data());
    }
    if (damaged)
        *damaged = cut;
    return reducer.Finish(picture);
}

bool ReadPsdReduced(const std::string& path, TReducedPicture& picture, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight, bool* damaged, int32_t judgedBits)
{
    CByteSource f;
    return f.OpenFile(path) && ReadPsdReduced(f, picture, keepSide, cornerWidth, cornerHeight, damaged, judgedBits);
}

} // namespace kiln
