#pragma once
#include <cstdint>
#include <string>

#include "platform/TProgressInfo.h"

class TiXmlDocument;
class TiXmlElement;

namespace kiln {

class CMangaEngine;
class CMangaLayer;
struct TVectorTextTools;

// The vector object file (.rvl): the objects of one vector layer as a
// stand-alone XML document, root "VL" with the page size ("w", "h") it was
// written from, one "S" element per object with image pixels embedded. The
// page size is for information: objects keep their coordinates on a page
// of another size.

// The declaration and a "VL" root holding every object of layer. False when
// an image object's PNG could not be made.
bool BuildVectorLayerDocument(int32_t width, int32_t height, const CMangaLayer& layer, TiXmlDocument& doc);

// BuildVectorLayerDocument saved to path (LF line ends), the old file
// replaced only when the whole file was written. False when the document
// could not be built or the file not written.
bool SaveVectorLayerXml(int32_t width, int32_t height, const CMangaLayer& layer, const std::string& path);

// Loads and parses the file at path (CR LF read as LF) into doc. False when
// it cannot be read, is no XML or too large, or has no "VL" root element.
bool LoadVectorLayerFile(const std::string& path, TiXmlDocument& doc);

// The "VL" element of doc; null when it has none.
const TiXmlElement* FindVectorLayerRoot(const TiXmlDocument& doc);

// Appends the objects of doc's "VL" element to layer (a vector layer of
// page), text rendered again. False when there is no "VL" element or the
// objects' read fails (ReadVectorObjectsXml).
bool ReadVectorLayerDocument(CMangaEngine& page, CMangaLayer& layer, const TiXmlDocument& doc,
    const TVectorTextTools& text, ProgressCallback progress);

// LoadVectorLayerFile, then ReadVectorLayerDocument.
bool ImportVectorLayerXml(CMangaEngine& page, CMangaLayer& layer, const std::string& path, const TVectorTextTools& text,
    ProgressCallback progress);

} // namespace kiln
