#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/CImageTileFwd.h"

namespace kiln {

class CFontList;
class CMangaEngine;
class CMangaLayer;

// What the readers of the older comic program's two formats share: their
// little-endian fields, CP932 names, the balloon layer their texts gather on
// and the text objects themselves.

// The field at offset of a record the caller has read whole.
int32_t ComicLe32(const std::vector<uint8_t>& record, size_t offset);
float ComicLeFloat(const std::vector<uint8_t>& record, size_t offset);
// A NUL-terminated CP932 name within its field, as UTF-8.
std::string ComicName(const std::vector<uint8_t>& record, size_t offset, size_t size);

// The one vector layer a file's texts go to, made at the first of them
// (above the active layer) under the format's name.
class CBalloonLayerSlot {
public:
    // Null when the page holds no room for it, or when it has gone.
    CMangaLayer* Get(CMangaEngine& doc, const char* name);

private:
    bool m_pending = true;
    int32_t m_index = -1;
};

// A text record: the balloon's settings, its lines and where its
// pre-rendered 1-bit picture goes.
struct TComicText {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    double size = 0.0;
    double charMargin = 0.0;
    double lineMargin = 0.0;
    bool bold = false;
    bool italic = false;
    bool vertical = false;
    std::string face;
    // UTF-8.
    std::vector<std::string> lines;
};

// A text record's name, place and balloon values: size, character margin
// and line margin as floats from styleAt, bold, italic and vertical at
// styleAt + 16, + 20, + 24, the face at styleAt + 28; the lines, CP932 in
// the file, arrive as UTF-8.
TComicText ComicTextRecord(const std::vector<uint8_t>& record, size_t styleAt, const std::vector<std::string>& lines);

// The display caches, thumbnail and histograms of a layer whose pixels
// were just put in.
void FinishComicLayer(CMangaLayer& layer);

// The object caches of every vector layer, once its objects are all in.
void FinishVectorLayers(CMangaEngine& doc);

// Appends the text object to layer with bitmap as its raster; nothing when
// the layer is full.
void AddComicText(
    CMangaEngine& doc, CMangaLayer& layer, const TComicText& text, const CImageTile1& bitmap, const CFontList* fonts);

} // namespace kiln
