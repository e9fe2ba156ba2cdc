#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fileio/ComicFileParts.h"
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CByteSource;
class CDecodeBudget;
class CFontList;
class CMangaEngine;
class CMangaLayer;

// Pages of the older comic program's first format (".cfx"), imported into
// a fresh, empty document: the page size and resolution, a 1-bit layer per
// plane record, a vector layer with one image object per picture record,
// and the text records as text objects on one shared balloon layer "对白框",
// created at the first of them. Layers stack in file order, bottom first.
// Nothing is ever written in this format.
//
// The file is a 316-byte header and records back to back, each a 16-byte
// head (size at 8, kind at 12) and a body of a size fixed by its kind,
// followed by one zlib stream of the stated packed size. Names and texts are
// CP932 and arrive as UTF-8.
//
// Every stated size is checked against the bytes left before anything is
// allocated for it: a record reaching past the end ends reading there, with
// what was read kept (status 1). Planes and pictures inflate into buffers no
// larger than the image they fill, and the whole read draws on a memory
// budget of the file's size, so a small file cannot ask for gigabytes.
class CCellforgeDecoder {
public:
    explicit CCellforgeDecoder(std::string path);

    // Fills doc from the file. True when the document was filled, possibly
    // from a shortened file; status is then 0 when every byte was read and
    // 1 when reading stopped early. False (status 1) when the file is
    // missing, not this format, states a page the program cannot hold, a
    // picture above the import budget (its refusal shown), pictures that
    // need more than the file's bytes can code (OverBudget, nothing shown),
    // progress asked to stop (between records), or memory ran out
    // ("可用内存不足。" is shown): doc is not to be used.
    // fonts answers the character set of the balloons' faces; it may be null.
    bool Decode(CMangaEngine& doc, const CFontList* fonts, uint8_t& status, ProgressCallback progress);
    // The same from bytes already open (a span in memory).
    bool Decode(
        CByteSource& file, CMangaEngine& doc, const CFontList* fonts, uint8_t& status, ProgressCallback progress);

    // Inflates a packed 1-bit plane into target, which is already sized to
    // the plane: ceil(width / 8) bytes a row, the leftmost pixel in the low
    // bit. Bytes the stream does not give stay clear; empty tiles are freed.
    // False only when the buffer could not be had (target stays blank):
    // the out-of-memory message is shown unless the read's budget refused
    // it.
    bool DecodeBitPlane(const uint8_t* packed, int32_t packedSize, int32_t unpackedSize, CImageTile1& target);

    // Whether the last Decode was refused for needing more than the file's
    // bytes can code.
    bool OverBudget() const { return m_overBudget; }

    // The balloon layer, created at the first call (above the active layer);
    // null when it cannot be made or has gone.
    CMangaLayer* GetBalloonLayer(CMangaEngine& doc);

    // The lines of text: each piece ending at an LF, without it (a CR before
    // it stays); bytes after the last LF are not a line. Returns the count.
    static int32_t SplitLines(const std::string& text, std::vector<std::string>& lines);

private:
    std::string m_path;
    CBalloonLayerSlot m_balloonLayer;
    // The read in progress: its memory budget.
    CDecodeBudget* m_budget = nullptr;
    bool m_overBudget = false;
};

} // namespace kiln
