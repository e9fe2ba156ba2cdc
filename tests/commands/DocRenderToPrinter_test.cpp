#include "commands/DocRenderToPrinter.h"

#include "CommandPage.h"
#include "platform/PrintJob.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

constexpr uint32_t kInk = 0xFF102030u;

// A printer that keeps where each band went and the box of every pixel
// that is not paper white, and counts the colours it was sent.
struct RecordingJob : IPrintJob {
    bool begun = false, ended = false;
    std::vector<std::pair<int32_t, int32_t>> bands;
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    int64_t inkPixels = 0, otherPixels = 0;

    bool Begin() override { return begun = true; }
    bool NewPage() override { return false; }
    void End() override { ended = true; }
    void DrawBand(int32_t x, int32_t y, const uint32_t* pixels, int32_t width, int32_t height) override
    {
        bands.emplace_back(x, y);
        for (int32_t j = 0; j < height; ++j)
            for (int32_t i = 0; i < width; ++i) {
                const uint32_t p = pixels[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)];
                if (p == 0xFFFFFFFFu)
                    continue;
                (p == kInk ? inkPixels : otherPixels) += 1;
                left = std::min(left, x + i);
                top = std::min(top, y + j);
                right = std::max(right, x + i + 1);
                bottom = std::max(bottom, y + j + 1);
            }
    }
};

// A transparent page at dpi with ink at the given pixels.
struct PrintPage : CommandPage {
    PrintPage(int32_t width, int32_t height, int32_t dpi)
        : CommandPage(width, height, TLayerKind::Bits32)
    {
        doc.SetDPI(dpi);
        Layer().pixels32.Fill(0);
    }
    void Ink(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i)
                Layer().pixels32.SetPixel(i, j, kInk);
    }
};

TPrintArea Area(int32_t dpiX, int32_t dpiY, int32_t width, int32_t height)
{
    TPrintArea area;
    area.dpiX = dpiX;
    area.dpiY = dpiY;
    area.offsetX = 50;
    area.offsetY = 70;
    area.printableWidth = width;
    area.printableHeight = height;
    area.pageRectWidth = width;
    area.pageRectHeight = height;
    return area;
}

TEST(DocRenderToPrinter, SameResolutionSendsOnlyBandsWithInk)
{
    PrintPage page(600, 700, 600);
    page.Ink(100, 400, 30, 20);
    RecordingJob job;
    ASSERT_TRUE(DocRenderToPrinter(job, page.doc, Area(600, 600, 4800, 6800), PrintTopLeft));
    EXPECT_TRUE(job.begun);
    EXPECT_TRUE(job.ended);
    // Rows 256..511 alone hold ink; the band lies at the printable area's
    // corner, where the job draws from: the margin is not added twice.
    ASSERT_EQ(job.bands.size(), 1u);
    EXPECT_EQ(job.bands[0], std::make_pair(0, 256));
    EXPECT_EQ(job.left, 100);
    EXPECT_EQ(job.top, 400);
    EXPECT_EQ(job.inkPixels, 30 * 20);
    EXPECT_EQ(job.otherPixels, 0) << "transparent parts print white";
}

TEST(DocRenderToPrinter, OtherResolutionScalesTheWholePage)
{
    // 3000 x 4000 at 300 dpi on 600 dpi paper: 6000 x 8000 device pixels.
    PrintPage page(3000, 4000, 300);
    page.Ink(0, 0, 1, 1);
    page.Ink(2999, 3999, 1, 1);
    page.Ink(1000, 1000, 10, 10);
    RecordingJob job;
    ASSERT_TRUE(DocRenderToPrinter(job, page.doc, Area(600, 600, 7000, 9000), PrintTopLeft));
    EXPECT_EQ(job.left, 0);
    EXPECT_EQ(job.top, 0);
    EXPECT_EQ(job.right - job.left, 6000);
    EXPECT_EQ(job.bottom - job.top, 8000);
    EXPECT_EQ(job.inkPixels, 4 + 4 + 400);
    EXPECT_EQ(job.otherPixels, 0) << "transparent parts print white";
    // Bands are printable-width, from the area's corner, white ones left out.
    EXPECT_EQ(job.bands.front(), std::make_pair(0, 0));
    EXPECT_LT(job.bands.size(), 9000u / 256);
}

// A printable height that is no whole number of bands still prints its
// last, partial band: the page's bottom rows reach it.
TEST(DocRenderToPrinter, TheLastPartBandOfTheAreaPrints)
{
    // 350 x 500 at 300 dpi on 600 dpi paper: 700 x 1000 device pixels in
    // an area 1000 high, three whole bands of 256 and 232 rows.
    PrintPage page(350, 500, 300);
    page.Ink(10, 490, 20, 10);
    RecordingJob job;
    ASSERT_TRUE(DocRenderToPrinter(job, page.doc, Area(600, 600, 800, 1000), PrintTopLeft));
    ASSERT_EQ(job.bands.size(), 1u);
    EXPECT_EQ(job.bands[0], std::make_pair(0, 768));
    EXPECT_EQ(job.top, 980);
    EXPECT_EQ(job.bottom, 1000);
    EXPECT_EQ(job.inkPixels, 40 * 20);
}

TEST(DocRenderToPrinter, VerticalScaleFollowsTheVerticalResolution)
{
    PrintPage page(600, 700, 600);
    page.Ink(0, 0, 600, 700);
    RecordingJob job;
    ASSERT_TRUE(DocRenderToPrinter(job, page.doc, Area(600, 1200, 800, 1600), PrintTopLeft));
    EXPECT_EQ(job.right - job.left, 600);
    EXPECT_EQ(job.bottom - job.top, 1400);
}

TEST(DocRenderToPrinter, OriginTopLeftAtThePrintableCornerOrCentred)
{
    PrintPage page(2000, 3000, 300);
    int32_t x = 0, y = 0;
    PrintOrigin(page.doc, Area(600, 600, 4800, 6800), PrintCentre, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(400, 400));
    PrintOrigin(page.doc, Area(600, 600, 4800, 6800), PrintTopLeft, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    // Larger than the area: the centre goes negative on that side.
    PrintOrigin(page.doc, Area(600, 600, 3001, 6800), PrintCentre, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-500, 400));
}

// A printer that paints every band onto paper the size of its page
// rectangle, so the print can be read back pixel by pixel, and notes each
// band that reaches past that rectangle and each pixel painted twice.
struct PaperJob : IPrintJob {
    int32_t width, height;
    std::vector<uint32_t> paper;
    std::vector<uint8_t> painted;
    int32_t bands = 0, bandsPast = 0;
    int64_t paintedTwice = 0;

    PaperJob(int32_t w, int32_t h)
        : width(w)
        , height(h)
        , paper(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFFFFu)
        , painted(paper.size(), 0)
    {
    }
    bool Begin() override { return true; }
    bool NewPage() override { return false; }
    void End() override { }
    void DrawBand(int32_t x, int32_t y, const uint32_t* pixels, int32_t w, int32_t h) override
    {
        ++bands;
        if (x < 0 || y < 0 || int64_t { x } + w > width || int64_t { y } + h > height)
            ++bandsPast;
        for (int32_t j = std::max(0, -y); j < h && y + j < height; ++j)
            for (int32_t i = std::max(0, -x); i < w && x + i < width; ++i) {
                const size_t at = static_cast<size_t>(y + j) * static_cast<size_t>(width) + static_cast<size_t>(x + i);
                paintedTwice += painted[at];
                painted[at] = 1;
                paper[at] = pixels[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)];
            }
    }
};

// Every page pixel its own opaque colour, x and y told apart (x in red and
// the top of blue, y in green and the bottom of blue), never paper white.
uint32_t PagePixel(int32_t x, int32_t y)
{
    return 0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8
        | static_cast<uint32_t>((x >> 8) << 4 | (y >> 8));
}

// Papers with their margins (the same on both sides, wider on the right
// and at the bottom, narrower there), page sizes smaller and larger than
// the paper (and one wider but shorter), at "左上" and "中间", at the page's
// own resolution (band by band) and at two and four times it (scaled, one
// case with other vertical dots): no band reaches past the page rectangle,
// and the bands together are the page as placed, cut at that rectangle, on
// white.
TEST(DocRenderToPrinter, BandsStayOnThePageRectangle)
{
    struct Paper {
        const char* what;
        int32_t width, height, left, top, right, bottom;
    };
    const Paper papers[] = {
        { "uneven area", 326, 464, 13, 17, 13, 17 },
        { "area of whole bands", 424, 530, 20, 9, 20, 9 },
        { "wider right and bottom margins", 326, 464, 13, 17, 40, 55 },
        { "narrower right and bottom margins", 326, 464, 40, 55, 13, 17 },
    };
    struct Page {
        const char* what;
        double shareX, shareY; // of the paper, printed
    };
    const Page pages[] = {
        { "smaller", 0.45, 0.6 },
        { "twice the paper", 2.0, 2.0 },
        { "wider, shorter", 1.7, 0.5 },
    };
    struct Dots {
        int32_t page, x, y;
    };
    const Dots dots[] = { { 600, 600, 600 }, { 300, 600, 600 }, { 300, 600, 1200 } };
    for (const Paper& p : papers)
        for (const Page& g : pages)
            for (const Dots& d : dots)
                for (const int32_t position : { int32_t { PrintTopLeft }, int32_t { PrintCentre } }) {
                    SCOPED_TRACE(testing::Message() << p.what << ", " << g.what << ", page " << d.page << " dpi on "
                                                    << d.x << " x " << d.y << ", position " << position);
                    TPrintArea area;
                    area.dpiX = d.x;
                    area.dpiY = d.y;
                    area.offsetX = p.left;
                    area.offsetY = p.top;
                    area.printableWidth = p.width - 2 * p.left;
                    area.printableHeight = p.height - 2 * p.top;
                    area.pageRectWidth = p.width - p.left - p.right;
                    area.pageRectHeight = p.height - p.top - p.bottom;
                    const int32_t sx = d.x / d.page, sy = d.y / d.page;
                    const int32_t width = static_cast<int32_t>(p.width * g.shareX) / sx;
                    const int32_t height = static_cast<int32_t>(p.height * g.shareY) / sy;
                    PrintPage page(width, height, d.page);
                    for (int32_t y = 0; y < height; ++y)
                        for (int32_t x = 0; x < width; ++x)
                            page.Layer().pixels32.SetPixel(x, y, PagePixel(x, y));
                    int32_t x0 = 0, y0 = 0;
                    PrintOrigin(page.doc, area, position, x0, y0);

                    PaperJob job(area.pageRectWidth, area.pageRectHeight);
                    ASSERT_TRUE(DocRenderToPrinter(job, page.doc, area, position));
                    EXPECT_GT(job.bands, 0);
                    EXPECT_EQ(job.bandsPast, 0) << "of " << job.bands << " bands";
                    EXPECT_EQ(job.paintedTwice, 0);
                    int64_t wrong = 0;
                    std::string first;
                    for (int32_t y = 0; y < job.height; ++y)
                        for (int32_t x = 0; x < job.width; ++x) {
                            const int32_t u = x - x0 >= 0 ? (x - x0) / sx : -1;
                            const int32_t v = y - y0 >= 0 ? (y - y0) / sy : -1;
                            const bool onPage = u >= 0 && u < width && v >= 0 && v < height;
                            const uint32_t want = onPage ? PagePixel(u, v) : 0xFFFFFFFFu;
                            const uint32_t got = job.paper[static_cast<size_t>(y) * static_cast<size_t>(job.width)
                                + static_cast<size_t>(x)];
                            if (got != want && wrong++ == 0)
                                first = testing::PrintToString(std::make_pair(x, y));
                        }
                    EXPECT_EQ(wrong, 0) << "first at " << first;
                }
}

TEST(DocRenderToPrinter, NoJobWhileBusyOrWithoutAResolution)
{
    PrintPage page(64, 48, 600);
    page.Ink(1, 1, 2, 2);
    page.system.busy = true;
    RecordingJob busy;
    EXPECT_FALSE(DocRenderToPrinter(busy, page.doc, Area(600, 600, 800, 800), PrintTopLeft));
    EXPECT_FALSE(busy.begun);
    page.system.busy = false;
    for (const auto& area : { Area(0, 600, 800, 800), Area(600, 0, 800, 800) }) {
        RecordingJob none;
        EXPECT_FALSE(DocRenderToPrinter(none, page.doc, area, PrintTopLeft));
        EXPECT_FALSE(none.begun);
    }
}

} // namespace
} // namespace kiln
