#pragma once
#include <cstdint>
#include <string>

#include "fileio/DocumentContainer.h"
#include "fileio/TDocumentPageInfo.h"

namespace kiln {

class CFileRead;
class CImage32;

// The entry points of the .mdp page file that the rest of the program calls.
// Every one of them works on the container in memory: no part ever goes
// through a temporary file, so nothing is left behind and no other
// instance's files can collide with them.

// Loads the container at path into file and hands out its two parts as
// views into it. False when the file cannot be read or its header is
// refused (see SplitDocumentContainer).
bool UnpackNativeDocument(const std::string& path, CFileRead& file, TDocumentParts& parts);

// The thumbnail and the canvas size of the page at path (see
// ReadDocumentThumbnail).
bool ReadNativeDocumentThumbnail(CImage32& thumbnail, const std::string& path, int32_t& width, int32_t& height);

// The page information of the page at path (see ReadDocumentPageInfo).
bool ReadNativeDocumentPageInfo(const std::string& path, TDocumentPageInfo& info);

} // namespace kiln
