#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CByteSource;
class CImage1;
class CImage32;
class CImage8;
struct TReducedPicture;

// Why a TIFF was refused.
enum class TTiffRefusal : uint8_t {
    kNone,
    kNotTiff, // not a TIFF, or a directory libtiff cannot read
    kSize, // sides outside 1..kMaxImageSide
    kLayout, // samples libtiff cannot turn into a picture
    kTooLittleData, // more pixels than the file can hold at its compression
    kNoMemory, // the image of the depth could not be sized (or was null)
    kBudget, // above the import budget (the refusal has been shown)
    kStopped, // progress asked to stop
};

// What a read found beside its result: the refusal of a false result, and
// for a true one whether rows could not be read (a strip or its byte count
// past the end of the file): those rows stay empty.
struct TTiffReport {
    TTiffRefusal refusal = TTiffRefusal::kNone;
    bool damaged = false;
};

// A TIFF's first directory through libtiff, in either byte order, wherever
// the directory lies and however the rows are compressed. 1-bit and 8-bit
// grey fill the 1-bit or 8-bit image as ink (a set bit and 255 are black),
// depth 1 or 8; RGB, RGB with alpha (premultiplied alpha divided out),
// palette and every other layout libtiff can show fill the 32-bit image as
// 0xAARRGGBB, depth 24. dpi changes only when the file states a usable
// resolution (pixels per centimetre converted). False with the refusal in
// report for a file that is no such TIFF, sides outside
// 1..kMaxImageSide, pixels the file is too short to hold, a null image
// where the depth needs one, or progress asking to stop between rows.
//
// A file is read as it goes through the reader's own buffers, never
// mapped: one cut short while it is read (another program writing it
// again) fails the read as too little data, however many rows had been
// read, where a file short from the start opens what it holds as damaged.
bool ReadTiffImage(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t& dpi, int32_t& depth,
    const std::string& path, ProgressCallback progress, TTiffReport* report = nullptr);
bool ReadTiffFile(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& dpi, int32_t& depth,
    const std::string& path, ProgressCallback progress, TTiffReport* report = nullptr);

// The same directory as one colour picture in tiles, as the image loader
// shows it (ink as opaque grey: a set bit and 255 are black), judged by the
// import budget at that colour size; rows are converted as they are read,
// so nothing of the file's own depth is held beside the tiles.
bool ReadTiffColour(CImageTile32& image, int32_t& dpi, const std::string& path, ProgressCallback progress,
    TTiffReport* report = nullptr);

// The same over a whole file held in memory.
bool ReadTiffImageData(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int32_t& dpi, int32_t& depth,
    const uint8_t* data, size_t size, ProgressCallback progress, TTiffReport* report = nullptr);
bool ReadTiffFileData(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& dpi, int32_t& depth,
    const uint8_t* data, size_t size, ProgressCallback progress, TTiffReport* report = nullptr);

// The same directory read for its reduced copy and corner (see
// CPictureReducer): strips of rows give only the rows the reducer wants,
// and only the strips holding them are decoded; other layouts go band by
// band through libtiff's colour reader, bands of no wanted row passed
// over. Nothing of the picture's size is held, so the import budget does
// not judge it; the other refusals and damage are as above. Ink reads as
// grey: a set bit and 255 are black.
bool ReadTiffReduced(TReducedPicture& picture, const std::string& path, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight, TTiffReport* report = nullptr);
bool ReadTiffReducedData(TReducedPicture& picture, const uint8_t* data, size_t size, int32_t keepSide,
    int32_t cornerWidth, int32_t cornerHeight, TTiffReport* report = nullptr);
// The same through a source already open: its size at opening is the
// file's, so a file cut after that fails the read as above.
bool ReadTiffReducedFrom(TReducedPicture& picture, CByteSource& source, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight, TTiffReport* report = nullptr);

} // namespace kiln
