#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fileio/ImageReduced.h"
#include "patterns/CTextureInfo.h"

namespace kiln {

class CImage1;
class CImage8;
class CImage32;

// The pattern library on disk: the patterns of a group folder, each with two
// cache pictures written beside it on first sight (a 50 x 50 thumbnail in
// thumb/ and a 256 x 128 picture of the pattern repeated in loop/, 24-bit
// BMPs named by GetPatternCacheName), and the tone sets, folders of .ds3
// tones that carry their pictures inside. Opening a group reads the small
// cache pictures, never the full patterns, once they exist.

constexpr int32_t kPatternThumbSide = 50;
constexpr int32_t kPatternLoopWidth = 256;
constexpr int32_t kPatternLoopHeight = 128;

// The cache pictures made from a pattern read for them (LoadPatternPictures)
// into thumb or loop and written to path (failures to write are not
// reported: the group opening tries again while the file is missing).
void MakePatternThumb(const TReducedPicture& source, CImage32& thumb, const std::string& path);
void MakePatternLoop(const TReducedPicture& source, CImage32& loop, const std::string& path);

// Any pattern file as colour: an image file by its extension, else a .ds2
// tone's 600-dpi bitmap as black on white. False leaves image unchanged.
// The whole picture: what a paste needs.
bool LoadPatternImage(CImage32& image, const std::string& path);
// Why a pattern file gave no pictures.
enum class TPatternRefusal { kUnreadable, kTooLarge, kNoMemory };

// The same file read only for what the cache pictures need: reduced for
// the thumbnail, its top-left corner whole for the loop. A large pattern
// costs its small pictures, not its pixels. The one judgement of a pattern
// file, wherever it is met (added from a file or a drop, or listed in its
// group without cache pictures): read quietly under the lists' budget, so
// a file the group would pass over at a start is not added either. False,
// with why when asked, leaves picture unchanged.
bool LoadPatternPictures(TReducedPicture& picture, const std::string& path, TPatternRefusal* why = nullptr);
// A pattern in its own depth: 1 into image1 or 8 into image8 when the file
// holds such a picture (a .ds2 tone at the bitmap nearest dpi), else 32:
// the caller loads it as colour. Every failure answers 32.
int32_t LoadPatternNative(const std::string& path, CImage1& image1, CImage8& image8, int32_t dpi);

// The extensions a pattern group lists, any case.
inline constexpr const char* kPatternExtensions[] = { ".bmp", ".tga", ".jpg", ".jpeg", ".png", ".psd", ".ds2" };
// Whether a group lists a file of this name: only such a file is added, so
// a pattern copied in is never a file the list does not show.
bool IsPatternFileName(const std::string& name);

// The grey sample and name of the .ds2 tone at entry's path into entry;
// nothing when the file does not read.
void ReadToneSample(CTextureInfo& entry);

// The entries of a pattern group folder ("/"-terminated), in name order,
// writing the cache pictures that are missing or unreadable.
std::vector<CTextureInfo> LoadPatternGroupFiles(const std::string& folder);
// The entries of a tone-set folder: its .ds3 tones.
std::vector<CTextureInfo> LoadToneSetFiles(const std::string& folder);

} // namespace kiln
