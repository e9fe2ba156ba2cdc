#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/CImageTileFwd.h"
#include "patterns/CToneBytes.h"

namespace kiln {

class CImage8;

// Reader of a .ds2 screen tone: a 352-byte header with the tone's name,
// then layer records, each followed by its data: 8-bit grey samples by id,
// and the tone itself as zlib-compressed 1-bit layers, one per printing
// resolution. Every decode starts again at the top of the file, so decodes
// may be repeated in any order on one open decoder. The program only reads
// these files.
//
// Every length, count and side a record states is checked against the
// bytes left before anything is sized or allocated, and a bitmap layer is
// inflated a row at a time straight into the tiles, so a malformed file
// gives false without a large allocation or a read past its end.
class CToneDecoder {
public:
    static constexpr int32_t kHeaderSize = 352;
    static constexpr int32_t kLayerRecordSize = 60;
    static constexpr int32_t kNameSize = 320;

    // kindFlag true refuses headers of kind 1, false refuses kind 2.
    explicit CToneDecoder(bool kindFlag);

    // The file at path, or the size bytes at data, which the caller keeps
    // alive while the decoder is used.
    bool Open(const std::string& path);
    void OpenData(const uint8_t* data, size_t size);

    // header: kHeaderSize bytes. Magic "DS2 ", version "0100", a kind the
    // kind flag allows.
    bool IsValidHeader(const uint8_t* header) const;
    // record: kLayerRecordSize bytes starting "DSLD".
    static bool IsLayerRecord(const uint8_t* record);

    // The grey layer with this id (one or four bytes a pixel). name takes
    // the header's name first, so it is set even when no layer matches: kept
    // as it is when it is valid UTF-8, otherwise read as CP932, the code
    // page the tone files were made in.
    bool DecodeGray(CImage8& image, int32_t id, std::string& name);
    // The bitmap layer whose resolution (150, 300, 600 or 1200 dpi) is
    // nearest to wanted, the lower one on a tie; chosenDpi takes it when
    // there is one, even if decoding it then fails.
    bool DecodeNearestDpi(int32_t wanted, CImageTile1& image, int32_t& chosenDpi);
    // The bitmap layer of exactly this resolution. Its stream must inflate,
    // completely, to the stated unpacked length, which must hold every row;
    // on failure after the image was sized it is left without tiles.
    bool DecodeBitmap(int32_t dpi, CImageTile1& image);
    // The depth a bitmap is judged at against the import budget before it
    // is sized: 1, or 32 for a caller that turns it into colour.
    void SetImportDepth(int32_t bitsPerPixel) { m_importBits = bitsPerPixel; }

private:
    bool ReadHeader(uint8_t* header);

    CToneBytes m_bytes;
    bool m_open = false;
    bool m_kindFlag;
    int32_t m_importBits = 1;
};

} // namespace kiln
