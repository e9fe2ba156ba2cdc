// The work tab's page list: where each page and label lands, the marks of
// the selection and of spreads, the binding ticks, and the drag that moves
// a page.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "lists/ListBar.h"
#include "lists/PanelText.h"
#include "view/CViewWindow.h"
#include "works/CMangaViewProject.h"

namespace kiln {
namespace {

struct TLabel {
    int32_t x, y;
    std::string text;
    uint32_t colour;
};
// The labels the list writes, in order.
class LabelLog final : public IPanelText {
public:
    void Draw(CImage32&, int32_t x, int32_t y, const std::string& text, int32_t height, bool, uint32_t colour) override
    {
        EXPECT_EQ(height, 10);
        labels.push_back({ x, y, text, colour });
    }
    std::vector<TLabel> labels;
};

class RecordingWindow : public CViewWindow {
public:
    void Blit(const CImage32& image, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) override
    {
        blits.push_back({ dx, dy, sx, sy, w, h });
        EXPECT_EQ(w, image.width);
    }
    void SetPixel(int32_t, int32_t, uint32_t) override { }
    std::vector<std::vector<int32_t>> blits;
};

// A 200 x 300 list of blank 1024 x 1024 pixel pages at row height 70:
// 64 x 64 sheets, the centre line at x = 100, a left page at x = 33 and a
// right one at x = 104.
class PageList : public ::testing::Test {
protected:
    void SetUp() override
    {
        work.captions = &captions;
        work.ResetPages(4);
        work.SetScrollBar(&bar, 24);
        work.Resize(&window, 200, 300);
    }

    const TLabel* LabelOf(const std::string& text) const
    {
        for (const TLabel& l : captions.labels)
            if (l.text == text)
                return &l;
        return nullptr;
    }
    // Paints, then moves the pointer onto the middle of page index.
    void MoveOnto(int32_t index)
    {
        const NRECT& r = work.pages[size_t(index)].rect;
        work.MouseMove(&window, r.x + r.width / 2, r.y + r.height / 2);
    }
    void Drag(int32_t from, int32_t to, bool& changed)
    {
        work.Paint(&window);
        MoveOnto(from);
        work.MouseDown(&window, 0, 0);
        MoveOnto(to);
        work.MouseUp(&window, 0, 0, changed);
    }
    std::string Names() const
    {
        std::string out;
        for (const CMangaPage& page : work.pages)
            out += page.filename;
        return out;
    }

    LabelLog captions;
    CMangaViewProject work;
    test::ListBar bar;
    RecordingWindow window;
};

TEST_F(PageList, SheetsAreRowsWithTheOddPageOnTheBindingsSide)
{
    const struct {
        int32_t dir;
        std::vector<NRECT> rects;
    } cases[] = {
        // Page 1 alone on the left; then page 2 right, page 3 left.
        { 0, { { 33, 3, 64, 64 }, { 104, 73, 64, 64 }, { 33, 73, 64, 64 }, { 104, 143, 64, 64 } } },
        { 1, { { 104, 3, 64, 64 }, { 33, 73, 64, 64 }, { 104, 73, 64, 64 }, { 33, 143, 64, 64 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        work.dir = c.dir;
        window.blits.clear();
        work.Paint(&window);
        for (size_t i = 0; i < 4; ++i) {
            const NRECT& r = work.pages[i].rect;
            EXPECT_EQ(std::vector<int32_t>({ r.x, r.y, r.width, r.height }),
                std::vector<int32_t>({ c.rects[i].x, c.rects[i].y, c.rects[i].width, c.rects[i].height }))
                << i;
        }
        // The whole list goes below the 24-pixel header.
        ASSERT_EQ(window.blits.size(), 1u);
        EXPECT_EQ(window.blits[0], std::vector<int32_t>({ 0, 24, 0, 0, 200, 300 }));
    }
    // Bands with a black frame, grey below the last row; the binding ticks
    // on the centre line of each row an odd page ends, the lone first page's
    // too; the last row, page 4 alone, ends on no odd page and has none.
    EXPECT_EQ(work.view.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(work.view.GetPixel(20, 30), 0xFFE0E0E0u);
    EXPECT_EQ(work.view.GetPixel(20, 250), 0xFF808080u);
    for (const int32_t cy : { 35, 105, 175 }) {
        SCOPED_TRACE(cy);
        for (const int32_t y : { cy, cy - 22, cy + 22 })
            EXPECT_EQ(work.view.GetPixel(100, y), cy == 175 ? 0xFFE0E0E0u : 0xFF6F6F6Fu) << y;
        EXPECT_EQ(work.view.GetPixel(100, cy + 6), 0xFFE0E0E0u);
    }
}

TEST_F(PageList, ASpreadLabelsBothNumbersAndCrossesOutItsFacingPage)
{
    work.pages[1].spread = true; // page 2, facing page 3
    for (const int32_t dir : { 0, 1 }) {
        SCOPED_TRACE(dir);
        captions.labels.clear();
        work.dir = dir;
        work.Paint(&window);
        ASSERT_EQ(captions.labels.size(), 3u); // page 3 has none
        const TLabel* spread = LabelOf(dir == 0 ? "3/2" : "2/3");
        ASSERT_NE(spread, nullptr);
        const NRECT& r = work.pages[1].rect;
        // Right of a right page; twice the shift left of a left page.
        EXPECT_EQ(spread->x, dir == 0 ? r.x + r.width + 5 : r.x - 20);
        EXPECT_EQ(spread->y, r.y + r.height - 10);
        // The facing page dimmed (the sheet's white at 32 of 255 black) and
        // crossed out in red from corner to corner.
        const NRECT& f = work.pages[2].rect;
        EXPECT_EQ(work.view.GetPixel(f.x + f.width / 2, f.y + 2), 0xFFDEDEDEu);
        EXPECT_EQ(work.view.GetPixel(f.x + 1, f.y + 1), 0xFFFF0000u);
        EXPECT_EQ(work.view.GetPixel(f.x + f.width - 2, f.y + 1), 0xFFFF0000u);
        EXPECT_EQ(work.view.GetPixel(f.x + 1, f.y + f.height - 2), 0xFFFF0000u);
        EXPECT_EQ(work.view.GetPixel(r.x + 1, r.y + 1), 0xFFFFFFFFu);
    }
}

TEST(PageImage, ABlankPageIsACheckerboardSheetOfThePapersShape)
{
    CMangaViewProject work;
    work.width = 25.8;
    work.height = 36.4;
    work.unitx = work.unity = 1;
    work.ResetPages(2);
    CImage32 image;
    work.GetPageImage(0, image);
    ASSERT_EQ(image.width, 45);
    ASSERT_EQ(image.height, 64);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(44, 63), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(5, 1), 0xFFE8E8E8u);
    EXPECT_EQ(image.GetPixel(1, 5), 0xFFE8E8E8u);
    EXPECT_EQ(image.GetPixel(5, 5), 0xFFFFFFFFu);

    // Landscape paper, and paper without a side (shown square).
    work.width = 30;
    work.height = 10;
    work.GetPageImage(1, image);
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 21);
    work.width = 0;
    work.GetPageImage(1, image);
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 64);

    // A page with a document shows its thumbnail, framed.
    work.pages[1].filename = "p.mdp";
    work.pages[1].thumbnail = CImage32(7, 5);
    work.pages[1].thumbnail.Fill(0xFF336699u);
    work.GetPageImage(1, image);
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.GetPixel(0, 4), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(3, 2), 0xFF336699u);
    EXPECT_EQ(work.pages[1].thumbnail.GetPixel(0, 4), 0xFF336699u);

    // Outside the list the image is left alone.
    work.GetPageImage(2, image);
    EXPECT_EQ(image.GetPixel(3, 2), 0xFF336699u);
}

TEST_F(PageList, LabelsSitByTheirDigitsAndFlagNumbersThatCannotBePrinted)
{
    const struct {
        int32_t begin, dir, index;
        const char* text;
        int32_t shift; // label x less the page's x (left) or its right edge
    } places[] = {
        { 9, 0, 0, "9", -10 },
        { 9, 1, 1, "10", -14 },
        { 99, 1, 1, "100", -18 },
        { 9, 1, 0, "9", 5 },
        { 99, 1, 2, "101", 5 },
    };
    for (const auto& c : places) {
        SCOPED_TRACE(c.text);
        captions.labels.clear();
        work.begin = c.begin;
        work.dir = c.dir;
        work.Paint(&window);
        const TLabel* label = LabelOf(c.text);
        ASSERT_NE(label, nullptr);
        const NRECT& r = work.pages[size_t(c.index)].rect;
        EXPECT_EQ(label->x, c.shift < 0 ? r.x + c.shift : r.x + r.width + c.shift);
    }

    work.begin = 1;
    work.pages[0].filename = "a.mdp"; // no single guide
    work.pages[1].filename = "b.mdp";
    work.pages[1].hasGuide = true;
    work.pages[2].nombrePos = 3;
    work.pages[3].filename = "d.mdp";
    work.pages[3].nombreDisabled = true;
    for (const bool nombre : { true, false }) {
        SCOPED_TRACE(nombre);
        captions.labels.clear();
        work.nombre = nombre;
        work.Paint(&window);
        EXPECT_EQ(LabelOf("1")->colour, nombre ? 0xFFFF0000u : 0xFF000000u);
        EXPECT_EQ(LabelOf("2")->colour, 0xFF000000u);
        EXPECT_EQ(LabelOf("3")->colour, 0xFFFF0000u);
        EXPECT_EQ(LabelOf("4")->colour, 0xFFA0A0A0u);
    }
}

TEST_F(PageList, NoPagesShowGreyAndAnOddFirstNumberStillCountsARow)
{
    work.ResetPages(0);
    work.Resize(&window, 200, 50);
    work.Paint(&window);
    EXPECT_TRUE(work.view.IsUniformValue(0xFF808080u));
    EXPECT_TRUE(captions.labels.empty());
    EXPECT_EQ(bar.max, 70);
    EXPECT_TRUE(bar.enabled);
    work.begin = 2;
    work.Resize(&window, 200, 50);
    EXPECT_EQ(bar.max, 0);
    EXPECT_FALSE(bar.enabled);
}

TEST_F(PageList, RowsMoveUpByTheScrollPosition)
{
    work.ResetPages(9); // five rows
    work.Resize(&window, 200, 100);
    bar.position = 100;
    work.Paint(&window);
    EXPECT_EQ(work.GetScrollPosition(), 100);
    // Row 1 (pages 2 and 3) starts at 70 - 100; row 0 is not drawn.
    EXPECT_EQ(work.pages[0].rect.width, 0);
    EXPECT_EQ(work.pages[1].rect.y, -30 + 3);
    EXPECT_EQ(work.pages[3].rect.y, 40 + 3);
    EXPECT_EQ(work.pages[8].rect.width, 0);
    // Where page 1 stood before the scroll, page 3 stands now.
    work.MouseMove(&window, 50, 5);
    EXPECT_EQ(work.hover, 2);
}

TEST_F(PageList, DraggingAPageOntoAnotherMovesItThere)
{
    const struct {
        int32_t from, to;
        const char* order;
        int32_t selected;
    } cases[] = {
        { 0, 2, "BCAD", 2 },
        { 3, 1, "ADBC", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        for (int i = 0; i < 4; ++i)
            work.pages[size_t(i)].filename = std::string(1, char('A' + i));
        bool changed = false;
        Drag(c.from, c.to, changed);
        EXPECT_TRUE(changed);
        EXPECT_EQ(Names(), c.order);
        EXPECT_EQ(work.selected, c.selected);
        EXPECT_FALSE(work.dragging);
        EXPECT_EQ(work.dragSource, -1);
    }

    // Onto itself, or onto grey: nothing changes.
    for (int i = 0; i < 4; ++i)
        work.pages[size_t(i)].filename = std::string(1, char('A' + i));
    bool changed = true;
    Drag(1, 1, changed);
    EXPECT_FALSE(changed);
    work.Paint(&window);
    MoveOnto(1);
    work.MouseDown(&window, 0, 0);
    work.MouseMove(&window, 195, 290);
    EXPECT_TRUE(work.dragging);
    work.MouseUp(&window, 195, 290, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(Names(), "ABCD");
    EXPECT_EQ(work.selected, 1);
}

TEST_F(PageList, AMovedSpreadKeepsTheRuleOfOneFlagASheet)
{
    for (int i = 0; i < 4; ++i)
        work.pages[size_t(i)].filename = std::string(1, char('A' + i));
    // Sheets {A} {B C} {D}, flags on A and B; after the move {B} {C A} {D}.
    work.pages[0].spread = true;
    work.pages[1].spread = true;
    bool changed = false;
    Drag(0, 2, changed);
    ASSERT_TRUE(changed);
    ASSERT_EQ(Names(), "BCAD");
    // B stands alone and loses its flag; A faces C and keeps its own.
    EXPECT_FALSE(work.pages[0].spread);
    EXPECT_FALSE(work.pages[1].spread);
    EXPECT_TRUE(work.pages[2].spread);
}

TEST_F(PageList, TheDragShowsThePressedPageAtThePointerAndADoubleClickStartsNone)
{
    work.Paint(&window);
    MoveOnto(0);
    work.MouseDown(&window, 0, 0);
    EXPECT_EQ(work.selected, 0);
    EXPECT_FALSE(work.dragging);
    // Over the pressed page itself: no drag yet.
    work.MouseMove(&window, 40, 10);
    EXPECT_FALSE(work.dragging);
    // Over grey: the drag starts and the page follows the pointer, half
    // seen; the pressed page is drawn at half strength.
    work.MouseMove(&window, 150, 250);
    EXPECT_TRUE(work.dragging);
    work.Paint(&window);
    EXPECT_EQ(work.view.GetPixel(150 - 32, 250 - 32), 0xFF3F3F3Fu); // its frame at 128
    EXPECT_EQ(work.view.GetPixel(150, 250), 0xFFBFBFBFu); // white over grey at 128
    // Back over the pressed page: still dragging.
    MoveOnto(0);
    EXPECT_TRUE(work.dragging);
    bool changed = true;
    work.MouseUp(&window, 0, 0, changed);
    EXPECT_FALSE(changed);

    // A double click answers the page under the pointer; its press starts no
    // drag at the next move.
    MoveOnto(2);
    work.MouseDown(&window, 0, 0);
    EXPECT_EQ(work.DoubleClick(), 2);
    MoveOnto(3);
    EXPECT_FALSE(work.dragging);
    EXPECT_EQ(work.dragSource, -1);
    EXPECT_EQ(work.hover, 3);
    work.ResetHover();
    EXPECT_EQ(work.hover, -1);
    EXPECT_EQ(work.mouseX, -1);
    EXPECT_EQ(work.mouseY, -1);
}

// The selected page and the hovered page carry marks of their own, each
// on its own page: the pages whose pixels a mark changed are those it
// belongs to, and the hover's mark on the selected page's place differs
// from the selection's.
TEST_F(PageList, TheSelectedAndTheHoveredPageAreMarkedApart)
{
    work.ResetPages(6);
    work.Resize(&window, 200, 300);
    constexpr int32_t kHovered = 1, kSelected = 4;
    const auto paint = [&](int32_t hovered, int32_t selected) {
        work.selected = selected;
        work.Paint(&window);
        if (hovered == -1)
            work.ResetHover();
        else
            MoveOnto(hovered);
        work.Paint(&window);
        return work.view;
    };
    // The page whose sheet, with the two-pixel frame of the selection
    // around it, holds the point.
    const auto pageAt = [&](int32_t x, int32_t y) {
        for (int32_t i = 0; i < work.GetPageCount(); ++i) {
            NRECT r = work.pages[size_t(i)].rect;
            r.Inflate(2, 2);
            if (r.Contains(x, y))
                return i;
        }
        return -1;
    };
    const auto changed = [&](const CImage32& a, const CImage32& b) {
        std::set<int32_t> out;
        for (int32_t y = 0; y < a.height; ++y)
            for (int32_t x = 0; x < a.width; ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y))
                    out.insert(pageAt(x, y));
        return out;
    };
    const CImage32 plain = paint(-1, -1);
    const CImage32 hoverOnly = paint(kHovered, -1);
    const CImage32 selectedOnly = paint(-1, kSelected);
    const CImage32 both = paint(kHovered, kSelected);
    const CImage32 hoverOnSelectedPlace = paint(kSelected, -1);
    EXPECT_EQ(changed(plain, hoverOnly), std::set<int32_t> { kHovered });
    EXPECT_EQ(changed(plain, selectedOnly), std::set<int32_t> { kSelected });
    EXPECT_EQ(changed(hoverOnly, both), std::set<int32_t> { kSelected });
    EXPECT_EQ(changed(selectedOnly, both), std::set<int32_t> { kHovered });
    EXPECT_EQ(changed(selectedOnly, hoverOnSelectedPlace), std::set<int32_t> { kSelected });
}

} // namespace
} // namespace kiln
