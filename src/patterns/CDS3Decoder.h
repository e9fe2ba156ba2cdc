#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/CImageTileFwd.h"

namespace kiln {

class CImage1;
class CImage8;
class CImage32;
class CToneBytes;
struct TDS3Chunk;

// Reader of a .ds3 tone: a 24-byte header, then chunks, each a numbered
// image (0 the pattern in 1 bit, 1 the pattern in 8 bits, 2 a grey sample,
// 3 a thumbnail, 4 a loop picture) stored as zlib-compressed strips of
// rows. Each operation walks the file afresh from the top; only one strip
// is in memory at a time, and the tiled decode writes its rows straight
// into the tiles, leaving all-zero tiles absent. The program only reads
// these files.
//
// A chunk must keep to its own bytes: its sides, row length, strip size
// and strip lengths are checked before anything is sized or allocated,
// and a strip must inflate completely to its stated size, or the decode
// fails. A chunk whose picture (in the depth the decode makes of it) is
// above the import budget fails the decode before it is sized.
class CDS3Decoder {
public:
    static constexpr int32_t kHeaderSize = 24;
    static constexpr int32_t kChunkHeaderSize = 56;

    // The file at path (read again by every operation), or the size bytes
    // at data, which the caller keeps alive while the decoder is used.
    bool Open(const std::string& path);
    void OpenData(const uint8_t* data, size_t size);

    static bool IsValidHeader(const uint8_t* header);
    static bool IsChunkHeader(const uint8_t* chunkHeader);

    bool HasLayer(int32_t id);
    // Into bits for id 0, otherwise into values; the other image is left
    // alone. Every chunk of the id is decoded in turn, so the last one
    // stands. False when none has the id or one is malformed.
    bool DecodeTiles(CImageTile1& bits, CImageTile8& values, int32_t id);
    // The same into plain images.
    bool DecodeGrayAndMask(CImage1& bits, CImage8& values, int32_t id);
    // An 8-bit chunk (any id but 0) as values, or as black ink on opaque
    // white; the image is untouched on failure.
    bool DecodeGray(CImage8& image, int32_t id);
    bool DecodeColor(CImage32& image, int32_t id);

private:
    // Sets bytes at the start of the file: false when it cannot be opened.
    bool Begin(CToneBytes& bytes) const;
    // Walks the chunks, handing each of the id to decode(chunk, bytes);
    // counts them in found. False when decode fails.
    template <class Decode> bool Walk(int32_t id, int& found, Decode decode);

    std::string m_path;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    bool m_open = false;
    // The depth a values chunk is judged at: 32 while DecodeColor runs.
    int32_t m_importBits = 8;
};

} // namespace kiln
