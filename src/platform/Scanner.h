#pragma once
#include <cstdint>
#include <vector>

namespace kiln {

// One picture as a scanner delivered it: rows of bytesPerLine bytes, as many
// as arrived (the count the scanner announced may be wrong or -1), samples
// of depth bits, grey (1 bit: a set bit is black, leftmost pixel in the
// most significant bit) or red, green, blue interleaved.
struct TScanImage {
    enum Format : int32_t { kGrey = 0, kRgb = 1 };
    int32_t format = kGrey;
    int32_t depth = 0;
    int32_t pixelsPerLine = 0;
    int32_t bytesPerLine = 0;
    int32_t announcedLines = -1;
    int32_t dpi = 0;
    std::vector<uint8_t> data;
};

enum class ScanResult {
    kNoScanner, // no scanner interface or no device: the user is told none was found
    kDeclined, // the user closed the device choice
    kFailed, // the scan dialog was cancelled, or the device failed
    kScanned,
};

// The scanner as the windowed layer drives it: it lets the user pick a
// device and its settings in its own dialogs and returns one picture. The
// program keeps painting while the device works.
class ScannerBackend {
public:
    virtual ~ScannerBackend() = default;
    virtual ScanResult Acquire(TScanImage& image) = 0;
};

// Installs the backend (nullptr for none); the caller keeps ownership.
void SetScannerBackend(ScannerBackend* backend);
ScannerBackend* GetScannerBackend();

} // namespace kiln
