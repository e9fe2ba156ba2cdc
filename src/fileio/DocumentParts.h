#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fileio/DocumentContainer.h"
#include "fileio/TDocumentDamage.h"
#include "fileio/TDocumentXml.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "platform/TProgressInfo.h"

class TiXmlDocument;

namespace kiln {

class CMangaEngine;
class CMangaLayer;
struct TVectorTextTools;
class CTaskPool;
class CFileRead;

// The XML part and the binary part of a document, built from and read into
// plain records: the document-level values and layer attributes
// (TDocumentXml), the thumbnail and each raster layer's tiled image. The
// document object fills these records before a save and takes them over
// after an open (the tiled images move by CImageTile::Swap, without a
// copy); both parts stay in memory throughout.

// The pixels of one layer being written: the image of the layer's kind, or
// the vector layer whose objects the layer's element holds.
struct TLayerImageRef {
    const CImageTile32* image32 = nullptr;
    const CImageTile8* image8 = nullptr;
    const CImageTile1* image1 = nullptr;
    const CMangaLayer* vectors = nullptr;
};

// The pixels of one layer read: the image of the layer's kind is sized to
// the layer and holds what its record decoded to.
struct TLayerPixels {
    CImageTile32 image32;
    CImageTile8 image8;
    CImageTile1 image1;
};

struct TEncodedParts {
    std::string xml;
    std::vector<uint8_t> bin;
};

// Builds both parts: the XML of info (one `Layer` per info.layers entry,
// whose pixels are images[i]), the "thumb" record of info.thumbWidth x
// info.thumbHeight pixels of thumbnail, and one tile-coded record per raster
// layer; a vector layer's objects become its element's "S" elements, their
// pixels records of their own. Reports (i, count) before each layer; the
// answer is ignored, a save is not cancelled half way. False, with out
// unusable, when a tile or record could not be compressed, a layer's image
// is missing or memory ran out. The tiles are compressed on the pool's
// threads (without one, on a pool of the processor count made for the
// call); the parts are the same bytes whatever the thread count.
bool EncodeDocumentParts(const TDocumentXml& info, const CImage32& thumbnail, const std::vector<TLayerImageRef>& images,
    TEncodedParts& out, ProgressCallback progress, CTaskPool* pool = nullptr);

// Reads both parts into info and one TLayerPixels per usable layer (at most
// maxLayers). doc receives the parsed XML part; the layers' element
// pointers point into it, for the objects of vector layers. False when the
// binary part is empty, the XML is not well-formed, a number the file must
// get right does not parse (ReadDocumentXml), or the page would decode into
// more memory than its file size and canvas justify (CDecodeBudget), or
// progress asked to stop (seen between layers); the records are then not
// to be applied. A layer whose record is missing or
// damaged keeps what was decoded of it (an empty layer when nothing was).
// damage (when given) receives what was dropped or read in part. On a pool
// of more than one thread the tiles of all layers are expanded in one pass
// over it, with the same outcome as one thread; progress then follows the
// layer the pass has reached. Progress is reported as (layer element
// position x progressShare, layer elements): a reader with work of its own
// after the tiles keeps the rest of the bar for it. file, when given, holds
// the bytes parts point into: the record of a raster layer that no other
// layer names is given back to the system (CFileRead::Discard) once that
// pass has expanded its tiles, so a big page's file and pixels are not held
// whole at once; the rest of the file (objects, thumbnail) stays.
bool DecodeDocumentParts(const TDocumentParts& parts, TiXmlDocument& doc, TDocumentXml& info,
    std::vector<std::unique_ptr<TLayerPixels>>& pixels, int32_t maxLayers, ProgressCallback progress,
    TDocumentDamage* damage = nullptr, CTaskPool* pool = nullptr, double progressShare = 1.0,
    CFileRead* file = nullptr);

// The document side. WriteDocumentParts describes doc in the two parts:
// it sets doc's creation time at its first save and raises its revision by
// one, whether or not the save then succeeds. ReadDocumentParts rebuilds doc
// from the parts: false (doc untouched) when DecodeDocumentParts refuses
// them; otherwise doc is reset to the page (unless the XML has no `Vostel`
// root), receives the layers the engine accepts, and ends with at least one
// layer and a valid active layer. text serves the reader of vector objects
// (text objects without it keep no pixels they would have to render); a
// vector layer whose objects cannot be read (a number that does not parse,
// pixels past the page's budget) fails the whole read, with doc holding
// part of the page, to be thrown away. damage (when given) receives what the read could not keep whole,
// the layers the engine refused for lack of room included.
// thumbnail draws the page's picture for the file; without one it stays
// transparent. The pool (as for the two above) also builds the raster
// layers' caches after an open, each layer on one thread.
using DocumentThumbnailRenderer = void (*)(CMangaEngine& doc, CImage32& image);
bool WriteDocumentParts(CMangaEngine& doc, TEncodedParts& out, ProgressCallback progress,
    DocumentThumbnailRenderer thumbnail = nullptr, CTaskPool* pool = nullptr);
//
// file (when given) is the block the parts point into: each raster layer's
// record goes back as its tiles are expanded (DecodeDocumentParts), and the
// rest as soon as every layer has been read from it, before the layers'
// caches are built, so a big page's file is never held whole beside its
// pixels, nor beside its display levels. The parts must not be read again
// after that.
bool ReadDocumentParts(CMangaEngine& doc, const TDocumentParts& parts, const TVectorTextTools* text,
    ProgressCallback progress, TDocumentDamage* damage = nullptr, CTaskPool* pool = nullptr, CFileRead* file = nullptr);

} // namespace kiln
