#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/CImageTileFwd.h"

namespace kiln {

class CImage1;
class CImage32;
class CImage8;

// The private record this program puts on the clipboard beside its data:
// 12 bytes (magic "KILN", type, payload size), then the payload. Type
// kClipboardImageMarker marks an image copied here, whose alpha means what
// it says; the object panel's vector copies use their own types and
// payloads.
struct TClipboardMarker {
    TClipboardMarker();
    char magic[4];
    int32_t type;
    int32_t payloadSize;
};
static_assert(sizeof(TClipboardMarker) == 12);

constexpr int32_t kClipboardImageMarker = 0xff0000;
constexpr size_t kClipboardMarkerBytes = 12;

// The clipboard's data types: images go out as a .bmp file (the packed DIB
// below behind a file header) and as PNG for programs that take only that,
// the record under a private type, texts as plain text.
extern const char* const kClipboardBmpType;
extern const char* const kClipboardPngType;
extern const char* const kClipboardRecordType;
extern const char* const kClipboardTextType;

// Packed device-independent bitmaps of a tiled image: the 40-byte header,
// the palette (none at 32 bits; 256 inverted greys at 8 bits, so value 0
// shows white; black and white at 1 bit), then the rows bottom-up, each
// padded to 4 bytes with zeros. 32 bits keep alpha as the fourth byte; a
// 1-bit row is the image's own bytes, reversed and inverted so ink is
// palette entry 0, the last byte whole. Empty when the size does not fit
// the header's 32-bit fields.
std::vector<uint8_t> BuildDib32(const CImageTile32& image);
std::vector<uint8_t> BuildDib8(const CImageTile8& image);
std::vector<uint8_t> BuildDib1(const CImageTile1& image);

// The image replaces the clipboard's contents, marked as this program's;
// false when the clipboard cannot be had or the image is too large.
bool CopyImage32ToClipboard(const CImageTile32& image);
bool CopyImage8ToClipboard(const CImageTile8& image);
bool CopyImage1ToClipboard(const CImageTile1& image);

// Puts the record and marker.payloadSize bytes of payload (absent: none)
// on the clipboard, first emptying it when asked; false when the
// clipboard cannot be had.
bool PutClipboardRecord(const TClipboardMarker& marker, const uint8_t* payload, bool emptyFirst);
// Reads the record from the clipboard into marker; true when it carries the
// magic and its block holds the whole stated payload. The payload is copied
// only when a destination is given.
bool GetClipboardRecord(TClipboardMarker& marker, std::vector<uint8_t>* payload);
// GetClipboardRecord over a block already taken from the clipboard.
bool ReadClipboardRecord(const uint8_t* block, size_t size, TClipboardMarker& marker, std::vector<uint8_t>* payload);

// Reads the clipboard's image: the .bmp data when there is some, else the
// PNG. depth is 1, 8 or 32 by the image's own depth (16 and 24 bits become
// 32, opaque; 32 bits keep the fourth byte as alpha, even all zero); the
// image of that depth is filled when it is given. False for no image, a
// damaged one, or another depth (4 bits, run-length data).
bool PasteImageFromClipboard(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& depth);
// The same over .bmp file bytes and PNG file bytes already taken from the
// clipboard.
bool ReadClipboardBmp(
    const uint8_t* data, size_t size, CImage32* image32, CImage8* image8, CImage1* image1, int32_t& depth);
bool ReadClipboardPng(const uint8_t* data, size_t size, CImage32* image32, int32_t& depth);

// The clipboard's image for a new page or layer, as the user meets it:
// message 2 when there is none the program can read; a 32-bit image from
// elsewhere asks (message 5) whether its fourth byte is opacity, anything
// but Yes making it opaque. False when nothing was read. owner owns the
// message boxes.
bool TakeClipboardPicture(void* owner, CImage32& image32, CImage8& image8, CImage1& image1, int32_t& depth);
// The same for a new page: a 32-bit image goes into the page's tiles, a
// PNG decoded straight into them, so that the page never stands beside a
// flat copy of itself.
bool TakeClipboardPage(void* owner, CImageTile32& image32, CImage8& image8, CImage1& image1, int32_t& depth);

bool IsClipboardImageAvailable();
// True when the clipboard's record marks its image as copied here.
bool IsClipboardImageOurs();
// True when the clipboard's text parses as an XML document; texts over
// kMaxClipboardXmlBytes are not read.
bool IsClipboardXmlText();
constexpr size_t kMaxClipboardXmlBytes = 64u << 20;
void ClearClipboard();
// False only when the clipboard cannot be had.
bool CopyTextToClipboard(const std::string& text);

} // namespace kiln
