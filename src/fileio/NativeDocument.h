#pragma once
#include <cstdint>
#include <string>

#include "fileio/DocumentContainer.h"
#include "fileio/DocumentParts.h"
#include "fileio/TDocumentDamage.h"
#include "fileio/TDocumentPageInfo.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CFileRead;
class CImage32;
class CMangaEngine;
struct TVectorTextTools;

// The entry points of the .mdp page file that the rest of the program calls.
// Every one of them works on the container in memory: no part ever goes
// through a temporary file, so nothing is left behind and no other
// instance's files can collide with them.

// Writes doc to path. The two parts are built in memory and then written
// through a temporary file beside path that replaces the old file only when
// every byte arrived, so a failed save keeps the old page whole. False when
// a part could not be built (a tile that would not compress, no memory) or
// the file could not be written. Sets doc's creation time at its first save
// and raises its revision by one either way. Both calls work on the pool's
// threads (without one, on a pool of the processor count made for them).
bool SaveNativeDocument(CMangaEngine& doc, const std::string& path, ProgressCallback progress,
    DocumentThumbnailRenderer thumbnail = nullptr, CTaskPool* pool = nullptr);

// Reads the page at path into doc (normally a new, empty document object).
// False when the container or its parts are refused (doc untouched) or
// memory ran out half way (doc then holds part of the page and is to be
// thrown away); a layer whose pixels are damaged keeps what could be read of
// them, and damage (when given) lists what was dropped or read in part.
bool OpenNativeDocument(CMangaEngine& doc, const std::string& path, const TVectorTextTools* text,
    ProgressCallback progress, TDocumentDamage* damage = nullptr, CTaskPool* pool = nullptr);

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
