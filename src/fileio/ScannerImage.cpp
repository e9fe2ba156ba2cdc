/*
 * Runs a scan and converts the picture to one of three image types. AcquireTwainImage gets the
 * picture from the scanner backend, tells the user about a failure or a missing scanner, and
 * passes the result to ScanImageToBitmap, which checks the layout and fills the image that fits
 * the format. The caller learns from depth which image was meant. A null pointer for that image is
 * no error: the depth is still reported and nothing is copied.
 */
#include "fileio/ScannerImage.h"

#include <algorithm>

#include "image/BitRows.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/ImageLimits.h"
#include "platform/Cursor.h"
#include "platform/Scanner.h"
#include "util/AppMessageBox.h"

namespace kiln {

namespace {

constexpr int32_t kMinScanDpi = 10;

} // namespace

bool ScanImageToBitmap(const TScanImage& scan, CImage32* image32, CImage8* image8, CImage1* image1, int32_t& depth)
{
    const int32_t width = scan.pixelsPerLine;
    if (width < 1 || width > kMaxImageSide || scan.bytesPerLine < 1)
        return false;
    const bool lineart = scan.format == TScanImage::kGrey && scan.depth == 1;
    const bool grey = scan.format == TScanImage::kGrey && scan.depth == 8;
    const bool colour = scan.format == TScanImage::kRgb && scan.depth == 8;
    if (!lineart && !grey && !colour)
        return false;
    // Bytes the pixels of one row take without padding: 13 pixels need 2 bytes as lineart, 13 as
    // grey and 39 as colour.
    const int64_t needed = lineart ? (int64_t { width } + 7) / 8 : int64_t { width } * (colour ? 3 : 1);
    // The division drops an incomplete last row: 1000 bytes at 300 a line give 3 lines. The first
    // test has already ruled out a divisor of 0.
    const size_t lines = scan.data.size() / static_cast<size_t>(scan.bytesPerLine);
    if (scan.bytesPerLine < needed || lines < 1 || lines > static_cast<size_t>(kMaxImageSide))
        return false;
    const auto height = static_cast<int32_t>(lines);
    // Rows lie bytesPerLine apart, not needed apart, so padding at the end of a row is skipped.
    auto row = [&](int32_t y) { return scan.data.data() + static_cast<size_t>(y) * scan.bytesPerLine; };
    if (lineart) {
        depth = 1;
        if (!image1)
            return true;
        if (!image1->Resize(width, height))
            return false;
        // Set bits are black, the leftmost pixel first: the program's ink,
        // stored leftmost in the least significant bit.
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* out = image1->RowPtr(y);
            std::copy_n(row(y), needed, out);
            for (int64_t i = 0; i < needed; ++i)
                ReverseBits(&out[i]);
            // Clears the padding bits, which the reversal has moved to the high end, so this has
            // to follow it. At width 13 the last byte keeps its low 5 bits, mask 0x1f. A width
            // divisible by 8 is left out because its mask would be 0 and erase eight real pixels.
            if (width & 7)
                out[needed - 1] &= static_cast<uint8_t>((1u << (width & 7)) - 1);
        }
        return true;
    }
    if (grey) {
        depth = 8;
        if (!image8)
            return true;
        if (!image8->Resize(width, height))
            return false;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* in = row(y);
            uint8_t* out = image8->PixelPtr(0, y);
            for (int32_t x = 0; x < width; ++x)
                out[x] = static_cast<uint8_t>(255 - in[x]);
        }
        return true;
    }
    depth = 32;
    if (!image32)
        return true;
    if (!image32->Resize(width, height))
        return false;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = row(y);
        uint32_t* out = image32->PixelPtr(0, y);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = in + 3 * static_cast<size_t>(x);
            // The bytes 0x10, 0x20, 0x30 become 0xff102030.
            out[x] = 0xff000000u | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
        }
    }
    return true;
}

bool AcquireTwainImage(CImage32* image32, CImage8* image8, CImage1* image1, int32_t& depth, int32_t& dpi)
{
    ScannerBackend* scanner = GetScannerBackend();
    if (!scanner)
        return false;
    TScanImage scan;
    const ScanResult result = scanner->Acquire(scan);
    if (result == ScanResult::kFailed)
        AppMessageBox(nullptr, "TWAIN Failed...", kIconWarning, kButtonsOk);
    // An enabled menu item that did nothing would look broken.
    if (result == ScanResult::kNoScanner)
        AppMessageBox(nullptr, "未找到扫描仪。", kIconInformation, kButtonsOk);
    // Returning here leaves the caller's depth and dpi untouched.
    if (result != ScanResult::kScanned)
        return false;
    depth = 0;
    dpi = std::max(scan.dpi, kMinScanDpi);
    WaitCursorScope wait;
    int32_t made = 0;
    if (!ScanImageToBitmap(scan, image32, image8, image1, made))
        return false;
    // ScanImageToBitmap sets its depth before it allocates, so the value goes through made: after
    // a failed conversion the caller sees 0, not the depth of an image that was never filled.
    depth = made;
    return true;
}

} // namespace kiln
