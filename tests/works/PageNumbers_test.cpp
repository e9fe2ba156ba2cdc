// Page numbers attached to an open page: where each number lands by the
// page's guide, side, placement and offsets, and which numbers a spread
// shows.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "image/CFontList.h"
#include "image/COverlayImage.h"
#include "util/SafeTrunc.h"
#include "works/CMangaViewProject.h"
#include "works/PageNumbers.h"

namespace kiln {
namespace {

// Every character an 8 x 12 box; the characters drawn are logged.
class BoxFont : public ITextFont {
public:
    explicit BoxFont(std::u32string& log)
        : m_log(log)
    {
    }
    int32_t CellHeight() const override { return 12; }
    int32_t CharWidth(char32_t) const override { return 8; }
    void DrawChars(const TTextSurface& s, const TPlacedChar* chars, size_t count, uint32_t) override
    {
        for (size_t i = 0; i < count; ++i) {
            m_log += chars[i].code;
            const int32_t x = chars[i].x + 2, y = chars[i].y + 2;
            if (s.depth == 32 && x >= 0 && y >= 0 && x < s.width && y < s.height)
                reinterpret_cast<uint32_t*>(s.bits + size_t(y) * s.stride)[x] = 0xFF000000u;
        }
    }

private:
    std::u32string& m_log;
};

class BoxOutput : public ITextOutput {
public:
    std::unique_ptr<ITextFont> CreateFont(const TTextFontRequest& request) override
    {
        faces.push_back(request.face);
        return std::make_unique<BoxFont>(drawn);
    }
    ITextFont& DefaultFont() override { return font; }
    std::vector<TFontFace> Faces(int32_t) override { return {}; }

    std::vector<std::string> faces;
    std::u32string drawn;
    BoxFont font { drawn };
};

// A 4000 x 6000 page at 600 dpi with one guide whose finished frame is
// 18.2 x 25.7 cm (4299.2 x 6070.9 pixels: half of it 2149.6 x 3035.4), in
// a work beginning at 1.
class PageNumbersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fontList.AddFont("宋体", { "宋体", 134 });
        fontList.AddFont("Box", { "Box", 0 });
        doc.NewCanvas(4000, 6000, TLayerKind::Bits8);
        doc.SetDPI(600);
        work.ResetPages(6);
        for (CMangaPage& page : work.pages) {
            page.filename = "p.mdp";
            page.hasGuide = true;
            page.guide.outerWidth = 18.2;
            page.guide.outerHeight = 25.7;
        }
    }
    // The number's corner relative to the page centre, and its size.
    bool Render(int32_t index, int32_t& x, int32_t& y)
    {
        return RenderPageNumber(work, work.pages[size_t(index)], doc, fonts, image, x, y, index);
    }

    BoxOutput output;
    CFontList fontList;
    TPageNumberFonts fonts { output, fontList };
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CMangaViewProject work;
    CImage32 image;
};

TEST_F(PageNumbersTest, APlacementPutsTheNumberOnTheFramesEdgeByTheBinding)
{
    const struct {
        int32_t dir, index, place;
        // Expected corner from the number's size (iw, ih).
        int32_t (*x)(int32_t iw);
        int32_t (*y)(int32_t ih);
    } cases[] = {
        // Page 1 with right binding stands left: "outside" is the left edge.
        { 0, 0, 1, [](int32_t) { return -2149; }, [](int32_t ih) { return 3035 - ih; } },
        // With left binding it stands right: the right edges meet.
        { 1, 0, 1, [](int32_t iw) { return 2149 - iw; }, [](int32_t ih) { return 3035 - ih; } },
        { 0, 0, 0, [](int32_t iw) { return -(iw / 2); }, [](int32_t ih) { return 3035 - ih; } },
        { 0, 0, 2, [](int32_t iw) { return 2149 - iw; }, [](int32_t ih) { return 3035 - ih; } },
        { 0, 1, 2, [](int32_t) { return -2149; }, [](int32_t ih) { return 3035 - ih; } },
        { 0, 0, 3, [](int32_t iw) { return 2149 - iw; }, [](int32_t ih) { return -(ih / 2); } },
        { 0, 0, 7, [](int32_t) { return 0; }, [](int32_t) { return 0; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << ", index " << c.index << ", place " << c.place);
        work.dir = c.dir;
        work.pages[size_t(c.index)].nombrePos = c.place;
        int32_t x = 1, y = 1;
        ASSERT_TRUE(Render(c.index, x, y));
        EXPECT_EQ(x, c.x(image.width));
        EXPECT_EQ(y, c.y(image.height));
    }
    // The page's own placement -1 takes the work's.
    work.dir = 0;
    work.pages[0].nombrePos = -1;
    work.nombreInfo.nombrePos = 1;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(Render(0, x, y));
    EXPECT_EQ(x, -2149);
}

TEST_F(PageNumbersTest, OffsetsMoveTowardTheBindingAndUpExceptAHiddenNumber)
{
    int32_t x0 = 0, y0 = 0;
    ASSERT_TRUE(Render(0, x0, y0)); // page 1, left, middle
    work.nombreInfo.nombreAdjustX = 5;
    work.pages[0].nombreAdjustX = -5;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(Render(0, x, y));
    EXPECT_EQ(x, x0); // they cancel

    // 10 mm at 600 dpi is 236.2 pixels: right on a left page, left on a
    // right page; 2 mm up.
    work.pages[0].nombreAdjustX = 5;
    work.pages[0].nombreAdjustY = 2;
    ASSERT_TRUE(Render(0, x, y));
    EXPECT_EQ(x, int32_t(std::trunc(-(image.width / 2) + 236.22)));
    EXPECT_EQ(y, int32_t(std::trunc(3035.43 - image.height - 47.24)));
    work.pages[1].nombreAdjustX = 5;
    ASSERT_TRUE(Render(1, x, y));
    EXPECT_EQ(x, int32_t(std::trunc(-(image.width / 2) - 236.22)));

    work.pages[0].nombrePos = 3;
    ASSERT_TRUE(Render(0, x, y));
    EXPECT_EQ(x, 2149 - image.width);
    EXPECT_EQ(y, -(image.height / 2));
}

TEST_F(PageNumbersTest, TheTextIsTheNumberInTheWorksFaceOrTheFirstInstalledOne)
{
    work.begin = 98;
    work.nombreInfo.nombreFont = "Box";
    int32_t x = 0, y = 0;
    ASSERT_TRUE(Render(3, x, y));
    EXPECT_EQ(output.drawn, U"101");
    ASSERT_FALSE(output.faces.empty());
    EXPECT_EQ(output.faces.back(), "Box");
    work.nombreInfo.nombreFont = "Not Installed";
    ASSERT_TRUE(Render(3, x, y));
    EXPECT_EQ(output.faces.back(), "宋体");

    // An edge of 0 pixels is none: the same image as without an edge.
    ASSERT_TRUE(Render(3, x, y));
    const int32_t plainWidth = image.width;
    work.nombreInfo.nombreEdgeEnabled = true;
    work.nombreInfo.nombreEdgePixel = 0;
    ASSERT_TRUE(Render(3, x, y));
    EXPECT_EQ(image.width, plainWidth);
    work.nombreInfo.nombreEdgePixel = 3;
    ASSERT_TRUE(Render(3, x, y));
    EXPECT_GT(image.width, plainWidth);
}

TEST_F(PageNumbersTest, NoSingleGuideOrADisabledNumberRendersNothing)
{
    image = CImage32(3, 2);
    work.pages[0].hasGuide = false;
    work.pages[1].nombreDisabled = true;
    for (const int32_t index : { 0, 1 }) {
        int32_t x = 5, y = 5;
        EXPECT_FALSE(Render(index, x, y));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(image.width, 3);
    }
    EXPECT_TRUE(output.drawn.empty());
}

TEST_F(PageNumbersTest, StampingReplacesTheNumbersAndASpreadShowsBothInItsHalves)
{
    // A plain page: one number, at its corner from the page centre.
    StampPageNumbers(work, work.pages[0], doc, fonts, 0);
    ASSERT_EQ(doc.GetSidePageImageCount(), 1);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(Render(0, x, y));
    EXPECT_EQ(doc.GetSidePageImage(0)->OffsetX(), x + 2000);
    EXPECT_EQ(doc.GetSidePageImage(0)->OffsetY(), y + 3000);

    // A spread at index 3 (page 4, right with right binding) faces index 4
    // (page 5): both numbers with the spread page's settings, the facing
    // page's disable ignored. Half the frame is 2149, the opening 0.5 cm
    // 118 pixels.
    CMangaPage& spread = work.pages[3];
    spread.spread = true;
    spread.guide.openOffset = 0.5;
    spread.nombrePos = 1;
    work.pages[4].nombreDisabled = true;
    work.pages[4].hasGuide = false;
    output.drawn.clear();
    StampPageNumbers(work, spread, doc, fonts, 3);
    EXPECT_EQ(output.drawn, U"45");
    ASSERT_EQ(doc.GetSidePageImageCount(), 2);
    // Page 4 right of the centre, its outside edge on the right.
    ASSERT_TRUE(RenderPageNumber(work, spread, doc, fonts, image, x, y, 3));
    EXPECT_EQ(doc.GetSidePageImage(0)->OffsetX(), x + 2000 + 2149 + 118);
    ASSERT_TRUE(RenderPageNumber(work, spread, doc, fonts, image, x, y, 4));
    EXPECT_EQ(doc.GetSidePageImage(1)->OffsetX(), x + 2000 - 2149 - 118);
    EXPECT_EQ(doc.GetSidePageImage(1)->OffsetY(), y + 3000);

    // The spread page's own disable hides both; a page without a guide
    // clears the numbers there were.
    spread.nombreDisabled = true;
    StampPageNumbers(work, spread, doc, fonts, 3);
    EXPECT_EQ(doc.GetSidePageImageCount(), 0);
    StampPageNumbers(work, work.pages[0], doc, fonts, 0);
    work.pages[0].hasGuide = false;
    StampPageNumbers(work, work.pages[0], doc, fonts, 0);
    EXPECT_EQ(doc.GetSidePageImageCount(), 0);
    // A spread page alone on its sheet shows none.
    work.pages[5].spread = true;
    StampPageNumbers(work, work.pages[5], doc, fonts, 5);
    EXPECT_EQ(doc.GetSidePageImageCount(), 0);
}

TEST_F(PageNumbersTest, AGuideOfAnySizeFromAPageFileKeepsPositionsOnTheGrid)
{
    for (const double size : { 1e300, -1e300, std::nan(""), HUGE_VAL }) {
        SCOPED_TRACE(size);
        CMangaPage& page = work.pages[1];
        page.guide.outerWidth = size;
        page.guide.outerHeight = size;
        page.guide.openOffset = size;
        page.nombrePos = 2;
        int32_t x = 0, y = 0;
        ASSERT_TRUE(Render(1, x, y));
        EXPECT_LE(std::abs(int64_t(x)), kMaxPixelCoord);
        EXPECT_LE(std::abs(int64_t(y)), kMaxPixelCoord);
        page.spread = true;
        StampPageNumbers(work, page, doc, fonts, 1);
        ASSERT_EQ(doc.GetSidePageImageCount(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_LE(std::abs(int64_t(doc.GetSidePageImage(i)->OffsetX())), kMaxPixelCoord);
            EXPECT_LE(std::abs(int64_t(doc.GetSidePageImage(i)->OffsetY())), kMaxPixelCoord);
        }
        page.spread = false;
    }
}

} // namespace
} // namespace kiln
