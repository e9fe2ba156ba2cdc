/*
 * Moves pictures, private records and text between the program and the system clipboard. A tiled
 * image going out is turned into a packed DIB in memory, then offered as a .bmp file, as a PNG and
 * with a small marker record, all in one replacement of the clipboard. Coming in, the .bmp is
 * preferred to the PNG, and the depth found tells the caller which of its images was filled. The
 * marker links the two directions: a 32-bit picture without it makes the user decide whether its
 * fourth byte is opacity. A null backend counts as having no clipboard.
 */
#include "fileio/ClipboardImage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <tinyxml.h>

#include "fileio/CPngDecoder.h"
#include "fileio/ClipboardPng.h"
#include "fileio/ReadPng.h"
#include "image/BitRows.h"
#include "image/CDIB.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/DibHeader.h"
#include "platform/Clipboard.h"
#include "util/AppMessageBox.h"
#include "util/FirstRefusal.h"
#include "util/MessageCatalogue.h"

namespace kiln {

// These strings are the keys under which data is both offered and looked up, so copying and
// pasting must share them.
const char* const kClipboardBmpType = "image/bmp";
const char* const kClipboardPngType = "image/png";
const char* const kClipboardRecordType = "application/x-panelwise-record";
const char* const kClipboardTextType = "text/plain";

// A default marker already carries the magic that ReadClipboardRecord demands and states no
// payload, so PutDib has only the type to set.
TClipboardMarker::TClipboardMarker()
    : magic { 'K', 'I', 'L', 'N' }
    , type(0)
    , payloadSize(0)
{
}

namespace {

// Writes low byte first, one byte at a time, so the result depends neither on the machine's byte
// order nor on alignment; DibFile writes at offsets 2 and 10.
void PutWord(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void PutHalf(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The block of header, palette and zeroed rows for an image of this size and
// depth; empty when the pixel bytes overflow the header's 32-bit size field.
// rowBytes receives the padded row length.
std::vector<uint8_t> NewDib(int32_t width, int32_t height, uint16_t bits, uint32_t colours, size_t& rowBytes)
{
    // Rows are padded to whole 4-byte words: a 1-bit row 33 pixels wide gives (33 + 31) / 32 = 2
    // words, so 8 bytes. The arithmetic is unsigned, so a negative size merely wraps here and is
    // turned away by the check below, before anything is allocated.
    rowBytes = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    const uint64_t imageBytes = static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height);
    const uint64_t headerBytes = kDibInfoHeaderSize + 4ull * colours;
    // The file header is counted in the limit too, because DibFile stores the size of the whole
    // .bmp in 32 bits.
    if (width <= 0 || height <= 0
        || imageBytes + headerBytes + kDibFileHeaderSize > std::numeric_limits<uint32_t>::max())
        return {};
    std::vector<uint8_t> dib(static_cast<size_t>(headerBytes + imageBytes), 0);
    uint8_t* h = dib.data();
    PutWord(h, kDibInfoHeaderSize);
    PutWord(h + 4, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which is the order BuildDib writes them in.
    PutWord(h + 8, static_cast<uint32_t>(height));
    PutHalf(h + 12, 1);
    PutHalf(h + 14, bits);
    PutWord(h + 16, kDibRgb);
    PutWord(h + 20, static_cast<uint32_t>(imageBytes));
    // The palette length must be stated even where the depth implies it: DibFile reads it back to
    // work out where the rows start.
    PutWord(h + 32, colours);
    PutWord(h + 36, colours);
    return dib;
}

// Walks the image row by row and leaves the pixel format to code, which turns one row of the tiles
// into one DIB row. It need not write the padding, since NewDib zeroed the block. An empty result
// means NewDib refused the size.
template <class Tiled, class Code>
std::vector<uint8_t> BuildDib(const Tiled& image, uint16_t bits, uint32_t colours, Code&& code)
{
    size_t rowBytes = 0;
    std::vector<uint8_t> dib = NewDib(image.Width(), image.Height(), bits, colours, rowBytes);
    if (dib.empty())
        return dib;
    const size_t rowsAt = kDibInfoHeaderSize + 4ull * colours;
    const int32_t height = image.Height();
    auto* buffer = image.RowBuffer();
    const size_t cells = static_cast<size_t>(image.TilesAcross()) * Tiled::kPieceCells;
    for (int32_t y = 0; y < height; ++y) {
        // The top image row goes last: with height 3, y = 0 lands in row 2 and y = 2 in row 0.
        uint8_t* out = dib.data() + rowsAt + static_cast<size_t>(height - 1 - y) * rowBytes;
        // Absent tiles are zero pixels, which a 1-bit row codes as white.
        if (!image.ReadRow(buffer, 0, y, image.Width()))
            std::fill_n(buffer, cells, 0);
        code(buffer, out);
    }
    return dib;
}

// The .bmp file of a packed DIB: "BM", the file size, two reserved words
// and the offset of the rows before it.
std::vector<uint8_t> DibFile(const std::vector<uint8_t>& dib)
{
    TDibHeader h;
    ReadDibHeader(dib.data(), dib.size(), h);
    // For the 8-bit picture this is 14 + 40 + 4 * 256 = 1078; the 32-bit one has no palette and
    // its rows start at 54.
    const uint32_t rowsAt = kDibFileHeaderSize + h.size + 4u * h.colorsUsed;
    std::vector<uint8_t> file(kDibFileHeaderSize + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    PutWord(&file[2], static_cast<uint32_t>(file.size()));
    PutWord(&file[10], rowsAt);
    std::memcpy(file.data() + kDibFileHeaderSize, dib.data(), dib.size());
    return file;
}

// Lays out the magic at 0, the type at 4, the payload size at 8 and then the payload. The size is
// written as the marker states it, so a caller passing no payload must leave it at 0, or
// ReadClipboardRecord will reject the block.
std::vector<uint8_t> MarkerBytes(const TClipboardMarker& marker, const uint8_t* payload)
{
    const size_t payloadBytes = payload && marker.payloadSize > 0 ? static_cast<size_t>(marker.payloadSize) : 0;
    std::vector<uint8_t> block(kClipboardMarkerBytes + payloadBytes);
    std::memcpy(block.data(), marker.magic, 4);
    PutWord(&block[4], static_cast<uint32_t>(marker.type));
    PutWord(&block[8], static_cast<uint32_t>(marker.payloadSize));
    if (payloadBytes)
        std::memcpy(block.data() + kClipboardMarkerBytes, payload, payloadBytes);
    return block;
}

// Puts a built DIB on the clipboard as .bmp and PNG with the image marker.
bool PutDib(const std::vector<uint8_t>& dib)
{
    // An empty DIB is refused before the clipboard is touched, so a copy that could not be built
    // leaves the earlier contents in place.
    ClipboardBackend* clipboard = GetClipboardBackend();
    if (!clipboard || dib.empty())
        return false;
    std::vector<TClipboardData> data;
    data.push_back({ kClipboardBmpType, DibFile(dib) });
    // Programs that read only PNG see the same picture: the 32-bit one with
    // its alpha, the others in their palette's colours.
    CImage32 picture;
    // The PNG is an extra: if converting or encoding fails, the .bmp and the marker are still
    // offered.
    std::vector<uint8_t> png;
    const CDIB view(dib.data(), dib.size());
    if (view.ConvertTo32(picture, CDIB::ZeroAlpha::kAsStored) && EncodePngBytes(picture, png))
        data.push_back({ kClipboardPngType, std::move(png) });
    TClipboardMarker marker;
    marker.type = kClipboardImageMarker;
    // Goes in the same Replace as the picture, so that a later paste recognises it as ours and
    // skips the opacity question.
    data.push_back({ kClipboardRecordType, MarkerBytes(marker, nullptr) });
    return clipboard->Replace(std::move(data));
}

} // namespace

// A 32-bit DIB has no palette. Each pixel is written low byte first, so its top byte, the opacity,
// comes fourth.
std::vector<uint8_t> BuildDib32(const CImageTile32& image)
{
    return BuildDib(image, 32, 0, [&](const uint32_t* row, uint8_t* out) {
        for (int32_t x = 0; x < image.Width(); ++x)
            PutWord(out + 4 * static_cast<size_t>(x), row[x]);
    });
}

std::vector<uint8_t> BuildDib8(const CImageTile8& image)
{
    std::vector<uint8_t> dib = BuildDib(image, 8, 256,
        [&](const uint8_t* row, uint8_t* out) { std::memcpy(out, row, static_cast<size_t>(image.Width())); });
    if (!dib.empty())
        for (uint32_t i = 0; i < 256; ++i) {
            uint8_t* e = dib.data() + kDibInfoHeaderSize + 4 * i;
            // Pixel values are stored unchanged as palette indices and the palette inverts them:
            // value 0 shows as white (255) and 255 as black (0). Absent tiles, being zero,
            // therefore come out white.
            e[0] = e[1] = e[2] = static_cast<uint8_t>(255 - i);
        }
    return dib;
}

std::vector<uint8_t> BuildDib1(const CImageTile1& image)
{
    // Counts only the bytes that hold pixels: 33 pixels take 5 bytes of the 8-byte row, and the
    // other 3 stay zero.
    const size_t bytes = (static_cast<size_t>(image.Width()) + 7) / 8;
    std::vector<uint8_t> dib = BuildDib(image, 1, 2, [&](const uint8_t* row, uint8_t* out) {
        for (size_t i = 0; i < bytes; ++i) {
            // Tiles keep the leftmost pixel in the low bit, a DIB in the high bit, and ink is 1
            // here but palette entry 0 there. So 0x01, ink in the leftmost pixel, is reversed to
            // 0x80 and inverted to 0x7F: one black pixel, then seven white.
            uint8_t b = row[i];
            ReverseBits(&b);
            out[i] = static_cast<uint8_t>(~b);
        }
    });
    if (!dib.empty()) {
        // Entry 0 black, entry 1 white: ink reads as black elsewhere.
        uint8_t* white = dib.data() + kDibInfoHeaderSize + 4;
        white[0] = white[1] = white[2] = 255;
    }
    return dib;
}

bool CopyImage32ToClipboard(const CImageTile32& image)
{
    return PutDib(BuildDib32(image));
}

bool CopyImage8ToClipboard(const CImageTile8& image)
{
    return PutDib(BuildDib8(image));
}

bool CopyImage1ToClipboard(const CImageTile1& image)
{
    return PutDib(BuildDib1(image));
}

// With emptyFirst the record becomes the clipboard's only entry; without it, the record is added
// to what is there.
bool PutClipboardRecord(const TClipboardMarker& marker, const uint8_t* payload, bool emptyFirst)
{
    ClipboardBackend* clipboard = GetClipboardBackend();
    if (!clipboard)
        return false;
    TClipboardData data { kClipboardRecordType, MarkerBytes(marker, payload) };
    if (emptyFirst) {
        std::vector<TClipboardData> only;
        only.push_back(std::move(data));
        return clipboard->Replace(std::move(only));
    }
    return clipboard->Add(std::move(data));
}

// The marker is filled in before it is checked, so its fields mean something only when the result
// is true. The payload is left alone on failure. Bytes after the stated payload are ignored.
bool ReadClipboardRecord(const uint8_t* block, size_t size, TClipboardMarker& marker, std::vector<uint8_t>* payload)
{
    // Also keeps the subtraction in the payload check from wrapping below zero.
    if (!block || size < kClipboardMarkerBytes)
        return false;
    std::memcpy(marker.magic, block, 4);
    marker.type = static_cast<int32_t>(ReadDibWord(block + 4));
    marker.payloadSize = static_cast<int32_t>(ReadDibWord(block + 8));
    // The magic has no terminating zero, so the comparison must be given its length.
    if (std::string_view(marker.magic, 4) != "KILN")
        return false;
    // The stated payload must lie in the block, whether it is copied or not:
    // a record that claims more than it holds is damaged.
    if (marker.payloadSize < 0 || size - kClipboardMarkerBytes < static_cast<size_t>(marker.payloadSize))
        return false;
    if (payload)
        payload->assign(block + kClipboardMarkerBytes, block + kClipboardMarkerBytes + marker.payloadSize);
    return true;
}

bool GetClipboardRecord(TClipboardMarker& marker, std::vector<uint8_t>* payload)
{
    const ClipboardBackend* clipboard = GetClipboardBackend();
    std::vector<uint8_t> block;
    if (!clipboard || !clipboard->Get(kClipboardRecordType, block))
        return false;
    return ReadClipboardRecord(block.data(), block.size(), marker, payload);
}

// A null image skips the copy for its depth, so the call then only reports the depth. The depth is
// set before copying and may have changed even when the result is false; 16 and 24 bits are
// reported as 32.
bool ReadClipboardBmp(
    const uint8_t* data, size_t size, CImage32* image32, CImage8* image8, CImage1* image1, int32_t& depth)
{
    const CDIB dib(data, size, DibLayout::kFile);
    if (!dib.IsValid() || dib.IsCompressed())
        return false;
    switch (dib.bitsPerPixel) {
    case 1:
        depth = 1;
        return !image1 || dib.CopyTo1(*image1);
    case 8:
        depth = 8;
        return !image8 || dib.CopyTo8(*image8);
    case 16:
    case 24:
    case 32:
        depth = 32;
        // The fourth byte is kept as it was stored, because whether it means opacity is settled
        // later, in TakeWithQuestions.
        return !image32 || dib.CopyTo32(*image32, CDIB::ZeroAlpha::kAsStored);
    default:
        return false;
    }
}

bool ReadClipboardPng(const uint8_t* data, size_t size, CImage32* image32, int32_t& depth)
{
    // OpenData has read the header inside the decoder's error handler; a
    // second read here would have none.
    CPngDecoder decoder;
    if (!decoder.OpenData(data, size))
        return false;
    // Whatever the PNG's own format, the picture is delivered as 32-bit. With a null image,
    // opening the data is enough for true.
    depth = 32;
    return !image32 || ReadPngImage32(decoder, image32, nullptr);
}

bool PasteImageFromClipboard(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& depth)
{
    const ClipboardBackend* clipboard = GetClipboardBackend();
    if (!clipboard)
        return false;
    // The .bmp comes first because it keeps 1-bit and 8-bit pictures at their depth, while the PNG
    // path gives 32. Once a .bmp is present its result is final, and the PNG is not tried if it
    // cannot be read.
    std::vector<uint8_t> bytes;
    if (clipboard->Get(kClipboardBmpType, bytes))
        return ReadClipboardBmp(bytes.data(), bytes.size(), image32, image8, image1, depth);
    if (clipboard->Get(kClipboardPngType, bytes))
        return ReadClipboardPng(bytes.data(), bytes.size(), image32, depth);
    return false;
}

namespace {

constexpr int kMsgUnsupportedColourMode = 2;
constexpr int kMsgKeepOpacity = 5;

// The user's side of taking the clipboard's picture: readPicture(depth) reads it;
// message 2 when it cannot, and for a 32-bit picture from elsewhere the
// question whether its fourth byte is opacity: true when it must be made
// opaque.
template <class Read> bool TakeWithQuestions(void* owner, int32_t& depth, bool& makeOpaque, Read readPicture)
{
    // Stays false on both failing paths. The question below is reached only for a 32-bit picture
    // without our marker, and any answer other than Yes makes the picture opaque.
    makeOpaque = false;
    const bool read = readPicture(depth);
    // A read that lost a pixel buffer to a full memory has nothing to ask
    // about: the caller that entered the refusal scope says why.
    if (BufferRefusedInScope())
        return false;
    if (!read) {
        AppMessageBox(owner, GetMessageText(kMsgUnsupportedColourMode), kIconWarning, kButtonsOk);
        return false;
    }
    // Another program's fourth byte may mean nothing; the user says.
    makeOpaque = depth == 32 && !IsClipboardImageOurs()
        && AppMessageBox(owner, GetMessageText(kMsgKeepOpacity), kIconInformation, kButtonsYesNo) != kResultYes;
    return true;
}

} // namespace

bool TakeClipboardPicture(void* owner, CImage32& image32, CImage8& image8, CImage1& image1, int32_t& depth)
{
    bool makeOpaque = false;
    if (!TakeWithQuestions(owner, depth, makeOpaque,
            [&](int32_t& d) { return PasteImageFromClipboard(&image32, &image8, &image1, d); }))
        return false;
    // The mask covers just the fourth byte, so the colours are not part of the change.
    if (makeOpaque)
        image32.Operate(1, 0xff000000u);
    return true;
}

bool TakeClipboardPage(void* owner, CImageTile32& image32, CImage8& image8, CImage1& image1, int32_t& depth)
{
    // Follows the same order as PasteImageFromClipboard, but a 32-bit picture must end up in
    // tiles. A .bmp gets there through a flat image, the form ReadClipboardBmp fills; a PNG is
    // read straight into the tiles. Pictures of 1 and 8 bits go directly into the caller's images.
    const auto read = [&](int32_t& d) {
        const ClipboardBackend* clipboard = GetClipboardBackend();
        if (!clipboard)
            return false;
        std::vector<uint8_t> bytes;
        if (clipboard->Get(kClipboardBmpType, bytes)) {
            CImage32 flat;
            if (!ReadClipboardBmp(bytes.data(), bytes.size(), &flat, &image8, &image1, d))
                return false;
            if (d == 32) {
                // The clipboard's bytes go first: with the flat picture and
                // the tiles they would make three copies.
                std::vector<uint8_t>().swap(bytes);
                image32.Resize(flat.width, flat.height);
                image32.CopyFromImage(flat);
            }
            return true;
        }
        if (!clipboard->Get(kClipboardPngType, bytes))
            return false;
        CPngDecoder decoder;
        if (!decoder.OpenData(bytes.data(), bytes.size()))
            return false;
        d = 32;
        return ReadPngImage32(decoder, &image32, nullptr);
    };
    bool makeOpaque = false;
    if (!TakeWithQuestions(owner, depth, makeOpaque, read))
        return false;
    // FindTile is asked first so that GetTile is called only for tiles that exist; the absent ones
    // are then filled in a single call.
    if (makeOpaque) {
        // Absent tiles read as transparent black: opaque, they are black.
        for (int32_t row = 0; row < image32.TilesDown(); ++row)
            for (int32_t column = 0; column < image32.TilesAcross(); ++column)
                if (image32.FindTile(column, row))
                    image32.GetTile(column, row)->Operate(1, 0xff000000u);
        image32.FillAbsentTiles(0xff000000u);
    }
    return true;
}

// Looks only at which types are offered, without reading them, so a paste may still fail after a
// true answer.
bool IsClipboardImageAvailable()
{
    const ClipboardBackend* clipboard = GetClipboardBackend();
    return clipboard && (clipboard->Has(kClipboardBmpType) || clipboard->Has(kClipboardPngType));
}

bool IsClipboardImageOurs()
{
    TClipboardMarker marker;
    // The type is compared as well, since a record placed by PutClipboardRecord carries the same
    // magic but may be of another kind.
    return GetClipboardRecord(marker, nullptr) && marker.type == kClipboardImageMarker;
}

// The size limit is applied before parsing, so a huge text is never handed to the parser. Parsing
// stops at the first zero byte, and an empty text is an error to TinyXML and gives false.
bool IsClipboardXmlText()
{
    const ClipboardBackend* clipboard = GetClipboardBackend();
    std::vector<uint8_t> bytes;
    if (!clipboard || !clipboard->Get(kClipboardTextType, bytes) || bytes.size() > kMaxClipboardXmlBytes)
        return false;
    const std::string text(bytes.begin(), bytes.end());
    TiXmlDocument document;
    document.Parse(text.c_str());
    return !document.Error();
}

void ClearClipboard()
{
    if (ClipboardBackend* clipboard = GetClipboardBackend())
        clipboard->Replace({});
}

bool CopyTextToClipboard(const std::string& text)
{
    ClipboardBackend* clipboard = GetClipboardBackend();
    if (!clipboard)
        return false;
    std::vector<TClipboardData> data;
    // The bytes go out as they are, with no terminating zero added.
    data.push_back({ kClipboardTextType, std::vector<uint8_t>(text.begin(), text.end()) });
    return clipboard->Replace(std::move(data));
}

} // namespace kiln
