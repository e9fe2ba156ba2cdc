#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CByteSource;
class CImage1;
class CImage32;
class CImage8;
class CMangaEngine;
struct TReducedPicture;

// Photoshop documents (version 1; 16-bit samples read down to 8 bits)
// opened as pages: one 32-bit layer per layer record with its name (the
// Unicode name when the record has one, else the Pascal name as UTF-8 or
// CP932), opacity, visibility, clipping, alpha lock and blend mode where
// the page has the same mode (multiply, add; the others normal), a layer
// of one colour reduced to 8 or 1 bit when reduceLayers is set; or,
// without layer records, one layer of the merged image (8 bits for
// one-channel grey, 1 bit for bitmaps, else 32). With ignoreColour every
// layer becomes black ink of its darkness. False when the file cannot be
// read, has a colour mode beyond RGB or 32-bit samples, states a size the
// program cannot hold, ends before its pixels, or progress asked to stop;
// the document keeps what was built by then and should not be shown. A
// merged image whose PackBits rows end early keeps the rows read: true with
// damaged set, a page that must not be saved over the file. (A layered
// file cut inside the merged image after its layers has all its layers,
// which is all a page takes from it.)
bool ReadPsdDocument(const std::string& path, CMangaEngine& doc, bool reduceLayers, bool ignoreColour,
    ProgressCallback progress, bool* damaged = nullptr);
bool ReadPsdDocument(CByteSource& file, CMangaEngine& doc, bool reduceLayers, bool ignoreColour,
    ProgressCallback progress, bool* damaged = nullptr);

// True when the file starts with "8BPS" and its colour mode is greyscale.
bool IsPsdGreyscale(const std::string& path);
// False unless the file starts with "8BPS"; then the depth its merged image
// loads at: 8 for one-channel grey, 1 for one-channel bitmap, else 32.
bool ProbePsdDepth(const std::string& path, int32_t& depth);
// The same with the picture's stated size, so a caller can judge what it
// would cost before anything is decoded.
bool ProbePsdDepth(const std::string& path, int32_t& depth, int32_t& width, int32_t& height);

// The merged image alone, without building a page: over opaque white, RGB
// with a fourth channel as alpha, grey not inverted (a second channel as
// alpha), bitmaps black on white, indexed through the palette. A PackBits
// failure keeps what was read. False for modes beyond RGB or a file that
// cannot hold what it states.
bool LoadPsdComposite(const std::string& path, CImage32& image);
bool LoadPsdComposite(CByteSource& file, CImage32& image);
// The same picture into tiles, a plane of the file's rows at a time, for a
// picture placed on a page: nothing beside the tiles but the plane being
// read. damaged says a PackBits failure ended the read: the plane it cut
// and those after it are missing from the tiles. False, no tiles left, for what
// LoadPsdComposite refuses and when progress asks to stop.
bool LoadPsdCompositeTiles(CByteSource& file, CImageTile32& image, ProgressCallback progress, bool& damaged);
// One-channel grey (as ink, 255 - grey) or bitmap files for the brush
// textures, into the output of the file's depth, which must be given.
bool LoadPsdTexture(const std::string& path, CImage8* image8, CImage1* image1);
bool LoadPsdTexture(CByteSource& file, CImage8* image8, CImage1* image1);
// The thumbnail the file keeps among its resources: raw rows, or a JPEG
// stream handed to jpeg. width and height get the page's size whenever the
// header can be read. True when a thumbnail was decoded into image.
using PsdJpegDecoder = std::function<bool(CImage32& image, const uint8_t* bytes, size_t count)>;
bool LoadPsdThumbnail(
    const std::string& path, CImage32& image, int32_t& width, int32_t& height, const PsdJpegDecoder& jpeg);
bool LoadPsdThumbnail(CByteSource& file, CImage32& image, int32_t& width, int32_t& height, const PsdJpegDecoder& jpeg);
// The merged image read for its reduced copy and corner (see
// CPictureReducer), pixels as LoadPsdComposite makes them: only the rows
// the reducer wants are read, each found through the row table or at its
// place in the raw planes, so a large file costs its small pictures and a
// few of its rows. A row the file does not hold (a cut file) stays empty
// and sets damaged. The picture is judged against the import budget at
// judgedBits (32 by default: as the colour picture a caller that later
// decodes it whole holds; negative: not judged, for a caller that keeps
// only the small pictures), quietly only where the caller's budget scope
// is quiet.
bool ReadPsdReduced(const std::string& path, TReducedPicture& picture, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight, bool* damaged = nullptr, int32_t judgedBits = 32);
bool ReadPsdReduced(CByteSource& file, TReducedPicture& picture, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight, bool* damaged = nullptr, int32_t judgedBits = 32);
// The JPEG decoder the open dialog's preview hands LoadPsdThumbnail.
bool JpegThumbnailCallback(CImage32& image, const uint8_t* bytes, size_t count);

// The pieces the other PSD loaders share.

// PSD fields are big-endian; on this host every field is swapped.
bool IsHostLittleEndian();
// The four bytes are "8BIM".
bool IsResourceSignature(const uint8_t* bytes);
// Walks the image resources section from its length field: visit(id,
// dataSize) is called at the start of each block's data and may read from
// it; the walk then moves past the data. Stops at the section's end or at a
// block without "8BIM" (the position stays there). False when a length
// runs past the file.
bool WalkPsdResources(CByteSource& file, const std::function<void(uint16_t id, uint32_t dataSize)>& visit);
// The row table: count 16-bit byte counts. False when it runs past the file.
bool ReadPsdRowByteCounts(CByteSource& file, int64_t count, std::vector<uint16_t>& counts);
// PackBits from the file into plane until byteCount bytes are produced;
// true when exactly byteCount were. Nothing is written past byteCount. A
// header of -128 is a run of 129.
bool DecodePackBits(CByteSource& file, uint8_t* plane, int64_t byteCount);
// Rows of rowBytes each, every row starting where the table puts it.
bool DecodePackBitsRows(CByteSource& file, uint8_t* plane, int64_t rowBytes, int64_t rows, const uint16_t* counts);
// A decoded plane of the tile image's size into bytes of every pixel:
// channel 0 red, 1 green, 2 blue, -1 (65535) alpha; grey-alpha takes 0 as
// grey and -1 as alpha; grey sets all three colours and opaque alpha.
void PsdPutColourChannel(CImageTile32& tiles, const CImage8& plane, int32_t channelId);
void PsdPutGreyAlphaChannel(CImageTile32& tiles, const CImage8& plane, int32_t channelId);
void PsdPutGreyChannel(CImageTile32& tiles, const CImage8& plane);

} // namespace kiln
