#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fileio/ComicFileParts.h"
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CBitStream;
class CByteSource;
class CDecodeBudget;
class CFontList;
class CImage32;
class CMangaEngine;
class CMangaLayer;

// Pages of the older comic program's second format (".cf2"): a 72-byte
// header and chunks (kind, a field, body size), their raster data as square
// tiles of their own zlib streams. A page chunk sets the size; layer chunks
// of 1, 8 and 32 bits become layers, or image objects on vector layers of
// their own when their resolution is not the page's; text chunks become
// text objects on one balloon layer "吹き出し"; one chunk holds the
// thumbnail the open dialog shows. Nothing is ever written in this format.
//
// Every stated size is checked against the bytes there before it is used:
// a chunk that cannot be what it states ends reading with what was read
// (the page still opens); tiles are read only within their stream, and the
// whole read draws on a memory budget of the file's size.
class CCFX2Decoder {
public:
    explicit CCFX2Decoder(std::string path);

    // Fills doc; status is set to 1. False for a missing or unreadable file
    // or one that is not this format, a picture above the import budget
    // (its refusal shown), pictures that need more than the file's bytes can
    // code (OverBudget, nothing shown), or progress asking to stop (between
    // chunks and between tiles). A page without layers gets one empty 1-bit
    // layer, as the first format's reader gives it. build makes the display
    // caches of each layer and the icons of each object.
    bool Decode(CMangaEngine& doc, const CFontList* fonts, uint8_t& status, bool build, ProgressCallback progress);
    bool Decode(CByteSource& file, CMangaEngine& doc, const CFontList* fonts, uint8_t& status, bool build,
        ProgressCallback progress);

    // The stored thumbnail, and the page's size when a page chunk comes
    // before it (width and height are left alone otherwise). True when a
    // thumbnail was read.
    bool ReadThumbnail(CImage32& image, int32_t& width, int32_t& height);
    static bool ReadThumbnail(CByteSource& file, CImage32& image, int32_t& width, int32_t& height);

    // Paints the tiles of one tile stream (tile width, tile height, count,
    // then per tile x, y, a field, packed length, a field and the zlib
    // stream) into image, already sized to the layer. Tiles of a side
    // outside 1..128 are not read; the loop ends at the first tile the
    // stream does not hold whole, and when budget (if given) refuses a
    // tile's pixels, or when progress (if given; told the part of the
    // stream's tiles done, 0..1) returns false. False when it stopped for
    // the budget or for progress.
    using TileProgress = std::function<bool(double part)>;
    static bool ReadTiles1(
        CBitStream& stream, CImageTile1& image, CDecodeBudget* budget = nullptr, const TileProgress& progress = {});
    static bool ReadTiles8(
        CBitStream& stream, CImageTile8& image, CDecodeBudget* budget = nullptr, const TileProgress& progress = {});
    static bool ReadTiles32(
        CBitStream& stream, CImageTile32& image, CDecodeBudget* budget = nullptr, const TileProgress& progress = {});

    // Whether the last Decode was refused for needing more than the file's
    // bytes can code.
    bool OverBudget() const { return m_overBudget; }

    CMangaLayer* GetBalloonLayer(CMangaEngine& doc);

    // The lines of a text: the non-empty pieces between line feeds, the one
    // after the last included; a CR before an LF stays. Returns the count.
    static int32_t SplitLines(const std::string& text, std::vector<std::string>& lines);

private:
    std::string m_path;
    CBalloonLayerSlot m_balloonLayer;
    bool m_overBudget = false;
};

} // namespace kiln
