/*
 * Checks how the raw rows of a scan become an image and what the acquiring call tells the user.
 * The first tests hand made-up TScanImage records to ScanImageToBitmap and look at single pixels
 * or at the refusal. The later ones run AcquireTwainImage against a scripted scanner backend and a
 * message box backend whose list of shown texts is compared. Both backends are registered globally
 * by plain pointer, so a test that sets one has to set it back to null before the object goes
 * away.
 */
#include "fileio/ScannerImage.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "platform/Scanner.h"
#include "support/AnsweringBoxes.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Fields without a parameter here, the resolution among them, keep the defaults of TScanImage; the
// acquire test sets dpi on its own copy.
TScanImage Scan(int32_t format, int32_t depth, int32_t width, int32_t bytesPerLine, std::vector<uint8_t> data)
{
    TScanImage scan;
    scan.format = format;
    scan.depth = depth;
    scan.pixelsPerLine = width;
    scan.bytesPerLine = bytesPerLine;
    scan.data = std::move(data);
    return scan;
}

// Each kind of picture becomes the image of its depth, sized from the rows
// that arrived: the announced count is -1 and a partial last row is left out.
TEST(ScanImageToBitmap, EachFormatBecomesItsDepth)
{
    {
        // Lineart, 10 pixels: the leftmost pixel in the top bit, 1 black.
        const TScanImage scan = Scan(TScanImage::kGrey, 1, 10, 2, { 0x81, 0xc0, 0x00, 0x40, 0xff });
        // Five bytes at 2 bytes a row give two whole rows, and the trailing 0xff belongs to
        // neither.
        CImage1 image;
        int32_t depth = 0;
        ASSERT_TRUE(ScanImageToBitmap(scan, nullptr, nullptr, &image, depth));
        EXPECT_EQ(depth, 1);
        ASSERT_EQ(image.width, 10);
        ASSERT_EQ(image.height, 2);
        // 0x81 sets x 0 and 7, and 0xc0 in the next byte sets x 8 and 9. In the second row 0x40
        // sets x 9 alone.
        EXPECT_EQ(image.GetPixel(0, 0), 1);
        EXPECT_EQ(image.GetPixel(7, 0), 1);
        EXPECT_EQ(image.GetPixel(8, 0), 1);
        EXPECT_EQ(image.GetPixel(9, 0), 1);
        EXPECT_EQ(image.GetPixel(1, 0), 0);
        EXPECT_EQ(image.GetPixel(9, 1), 1);
        EXPECT_EQ(image.GetPixel(8, 1), 0);
    }
    {
        // Rows are 4 bytes for 3 pixels, so each 9 is padding and must be stepped over. Values
        // come out inverted as 255 - v: 10 becomes 245, and the 3 at x 2 of the second row becomes
        // 252.
        const TScanImage scan = Scan(TScanImage::kGrey, 8, 3, 4, { 0, 10, 255, 9, 1, 2, 3, 9 });
        CImage8 image;
        int32_t depth = 0;
        ASSERT_TRUE(ScanImageToBitmap(scan, nullptr, &image, nullptr, depth));
        EXPECT_EQ(depth, 8);
        ASSERT_EQ(image.height, 2);
        EXPECT_EQ(*image.PixelPtr(0, 0), 255);
        EXPECT_EQ(*image.PixelPtr(1, 0), 245);
        EXPECT_EQ(*image.PixelPtr(2, 0), 0);
        EXPECT_EQ(*image.PixelPtr(2, 1), 252);
    }
    {
        const TScanImage scan = Scan(TScanImage::kRgb, 8, 2, 6, { 0x10, 0x20, 0x30, 0x40, 0x50, 0x60 });
        CImage32 image;
        int32_t depth = 0;
        ASSERT_TRUE(ScanImageToBitmap(scan, &image, nullptr, nullptr, depth));
        EXPECT_EQ(depth, 32);
        // The bytes arrive as red, green, blue and are packed below a full alpha byte, so 10 20 30
        // becomes ff102030.
        EXPECT_EQ(*image.PixelPtr(0, 0), 0xff102030u);
        EXPECT_EQ(*image.PixelPtr(1, 0), 0xff405060u);
    }
}

TEST(ScanImageToBitmap, PicturesItCannotHoldAreRefused)
{
    // Each case is meant to break one rule alone. The 32761-pixel row, for example, has the 4096
    // bytes that its bits need, so only its width can refuse it, while 2 colour pixels need 6
    // bytes and get 5.
    struct Case {
        const char* name;
        TScanImage scan;
    } const cases[] = {
        { "16-bit grey", Scan(TScanImage::kGrey, 16, 2, 4, { 1, 2, 3, 4 }) },
        { "16-bit colour", Scan(TScanImage::kRgb, 16, 1, 6, { 1, 2, 3, 4, 5, 6 }) },
        { "1-bit colour", Scan(TScanImage::kRgb, 1, 8, 3, { 1, 2, 3 }) },
        { "rows shorter than their pixels", Scan(TScanImage::kRgb, 8, 2, 5, { 1, 2, 3, 4, 5 }) },
        { "less than a row", Scan(TScanImage::kGrey, 8, 4, 4, { 1, 2, 3 }) },
        { "no width", Scan(TScanImage::kGrey, 8, 0, 4, { 1, 2, 3, 4 }) },
        { "too wide", Scan(TScanImage::kGrey, 1, 32761, 4096, std::vector<uint8_t>(4096)) },
        { "too many rows", Scan(TScanImage::kGrey, 8, 1, 1, std::vector<uint8_t>(32761)) },
    };
    for (const Case& c : cases) {
        // All three images are supplied, so a refusal cannot come from a missing destination.
        CImage32 colour;
        CImage8 grey;
        CImage1 bits;
        int32_t depth = 0;
        EXPECT_FALSE(ScanImageToBitmap(c.scan, &colour, &grey, &bits, depth)) << c.name;
    }
}

// Stands in as the scanner for as long as it lives: the constructor registers it and the
// destructor sets the backend to null, not to an earlier one. Two of them must therefore not
// overlap.
class FakeScanner : public ScannerBackend {
public:
    FakeScanner(ScanResult result, TScanImage scan)
        : result(result)
        , scan(std::move(scan))
    {
        SetScannerBackend(this);
    }
    ~FakeScanner() override { SetScannerBackend(nullptr); }
    ScanResult Acquire(TScanImage& image) override
    {
        // The picture is handed over whatever the result is, so the caller has to go by the result
        // and not by whether data arrived.
        image = scan;
        return result;
    }
    ScanResult result;
    TScanImage scan;
};

// What the user is told, by how the scanner ended, and the resolution
// the page takes.
TEST(AcquireTwainImage, TellsOfFailuresOnceAndKeepsTheResolutionAtTenOrMore)
{
    TScanImage grey = Scan(TScanImage::kGrey, 8, 2, 2, { 1, 2 });
    TScanImage deep = Scan(TScanImage::kGrey, 16, 1, 2, { 1, 2 });
    struct Case {
        const char* name;
        ScanResult result;
        // Refers to the two scans above, which outlive the table; each pass works on a copy.
        const TScanImage& scan;
        int32_t dpiIn;
        bool ok;
        // Null means that no box may appear. That holds for a closed device choice and also for a
        // scan that arrives but cannot be converted.
        const char* message;
        int32_t dpi;
    } const cases[] = {
        { "no scanner", ScanResult::kNoScanner, grey, 300, false, "未找到扫描仪。", 0 },
        { "device choice closed", ScanResult::kDeclined, grey, 300, false, nullptr, 0 },
        { "cancelled", ScanResult::kFailed, grey, 300, false, "TWAIN Failed...", 0 },
        { "scanned at 300 dpi", ScanResult::kScanned, grey, 300, true, nullptr, 300 },
        { "scanned at 5 dpi", ScanResult::kScanned, grey, 5, true, nullptr, 10 },
        { "16 bits a sample", ScanResult::kScanned, deep, 300, false, nullptr, 300 },
    };
    for (const Case& c : cases) {
        test::AnsweringBoxes boxes(kResultOk);
        SetMessageBoxBackend(&boxes);
        TScanImage scan = c.scan;
        scan.dpi = c.dpiIn;
        FakeScanner scanner(c.result, scan);
        CImage32 colour;
        CImage8 image8;
        CImage1 bits;
        int32_t depth = -1, dpi = 0;
        EXPECT_EQ(AcquireTwainImage(&colour, &image8, &bits, depth, dpi), c.ok) << c.name;
        EXPECT_EQ(boxes.asked.size(), c.message ? 1u : 0u) << c.name;
        // The size check above does not stop the test, so an empty list must not be indexed here.
        if (c.message && !boxes.asked.empty()) {
            EXPECT_EQ(boxes.asked[0], c.message) << c.name;
        }
        if (c.ok) {
            EXPECT_EQ(depth, 8) << c.name;
            // Resolutions below ten are raised: 5 becomes 10, while 300 stays.
            EXPECT_EQ(dpi, c.dpi) << c.name;
            EXPECT_EQ(image8.width, 2) << c.name;
        }
        // The boxes object ends with this pass, so its pointer has to be withdrawn first.
        SetMessageBoxBackend(nullptr);
    }
}

// Relies on no backend being registered, which holds because each FakeScanner clears its own.
// Unlike the kNoScanner result, which shows a message, this case returns false silently, and it
// does so with null images.
TEST(AcquireTwainImage, WithoutAScannerInterfaceNothingHappens)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    int32_t depth = 0, dpi = 0;
    EXPECT_FALSE(AcquireTwainImage(nullptr, nullptr, nullptr, depth, dpi));
    EXPECT_TRUE(boxes.asked.empty());
    SetMessageBoxBackend(nullptr);
}

} // namespace
} // namespace kiln
