#pragma once
#include <cstdint>
#include <string>

#include "fileio/DocumentContainer.h"
#include "fileio/TDocumentPageInfo.h"

namespace kiln {

class CImage32;

// The light readers behind previews and page lists: the canvas size and the
// thumbnail, or the page information, read from a document's parts without
// building its layers. Any malformed number gives false.

// thumbnail is sized to the `Thumb` element and receives the "thumb"
// record; width and height receive the canvas size as soon as the root has
// been read (they stay set when a later step fails). False when the binary
// part is empty, the XML does not parse or lacks the root or `Thumb`, a
// side of `Thumb` is not 1..32760, the record is missing or larger than
// the page's decode budget, or it holds fewer pixels than the element says
// (an empty record included): every pixel handed out comes from the file.
bool ReadDocumentThumbnail(CImage32& thumbnail, const TDocumentParts& parts, int32_t& width, int32_t& height);

// Fills info from the XML part alone; false when it does not parse, lacks
// the `Vostel` root or a comic guide holds a size that is no number.
bool ReadDocumentPageInfo(TDocumentPageInfo& info, std::string_view xml);

// The same for loose part files: the XML part at xmlPath and the binary
// part beside it with the extension ".mdibin". The thumbnail reader tells
// the user when the binary part is missing.
bool ReadDocumentThumbnail(CImage32& thumbnail, const std::string& xmlPath, int32_t& width, int32_t& height);
bool ReadDocumentPageInfo(TDocumentPageInfo& info, const std::string& xmlPath);

} // namespace kiln
