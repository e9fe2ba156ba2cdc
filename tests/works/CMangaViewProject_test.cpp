// The work model: sheets of facing pages, page list edits, paper sizes and
// the facts read from page documents.
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fileio/DocumentFixture.h"
#include "support/ScratchFolder.h"
#include "util/SafeTrunc.h"
#include "works/CMangaViewProject.h"

namespace kiln {
namespace {

using test::ScratchFolder;

// Names the pages A, B, C ... so an edit shows which pages it kept.
void NamePages(CMangaViewProject& work, int32_t n)
{
    // ResetPages goes first because it leaves n blank pages for the loop to name. One letter a
    // page lets Names spell the whole list as a short string; n stays within 26 so the letters end
    // at Z.
    work.ResetPages(n);
    for (int32_t i = 0; i < n; ++i)
        work.pages[size_t(i)].filename = std::string(1, char('A' + i));
}

std::string Names(const CMangaViewProject& work)
{
    std::string out;
    // A page without a document adds an underscore, so inserted blank pages keep their place in
    // the result: two blanks after A give "A__" and not "A".
    for (const CMangaPage& page : work.pages)
        out += page.HasFile() ? page.filename : std::string("_");
    return out;
}

// Pins the values a new work starts with. For selected, hover and dragSource, -1 stands for no
// page, and GetSelectedPage answers null for it.
TEST(CMangaViewProject, StartsAsTwelveBlankPagesWithTheListStateAtRest)
{
    CMangaViewProject work;
    EXPECT_EQ(work.GetPageCount(), 12);
    EXPECT_EQ(work.begin, 1);
    EXPECT_EQ(work.dir, 0);
    EXPECT_TRUE(work.nombre);
    EXPECT_EQ(work.width, 1024.0);
    EXPECT_EQ(work.height, 1024.0);
    EXPECT_EQ(work.dpi, 600);
    EXPECT_EQ(work.type, -1);
    EXPECT_EQ(work.thumbSize, 70);
    EXPECT_EQ(work.selected, -1);
    EXPECT_EQ(work.hover, -1);
    EXPECT_EQ(work.dragSource, -1);
    EXPECT_TRUE(work.preview);
    EXPECT_EQ(work.nombreInfo.nombreSize, 14.0);
    EXPECT_EQ(work.nombreInfo.nombreEdgePixel, 2);
    EXPECT_EQ(work.GetSelectedPage(), nullptr);

    // A reset brings the settings back but not the path or the list state.
    work.path = "/w/a.mdps";
    work.thumbSize = 150;
    work.selected = 4;
    work.layerKind = 3;
    work.dpi = 350;
    work.begin = 7;
    work.nombreInfo.nombreFont = "黑体";
    // The list is cut to two pages first, so the count of 12 below shows that ResetSettings
    // rebuilds the page list as well. The selection still reads 4 afterwards, although the list
    // was shorter than that in between.
    work.ResetPages(2);
    work.ResetSettings();
    EXPECT_EQ(work.GetPageCount(), 12);
    EXPECT_EQ(work.layerKind, 0);
    EXPECT_EQ(work.dpi, 600);
    EXPECT_EQ(work.begin, 1);
    EXPECT_EQ(work.nombreInfo.nombreFont, "");
    EXPECT_EQ(work.path, "/w/a.mdps");
    EXPECT_EQ(work.thumbSize, 150);
    EXPECT_EQ(work.selected, 4);
}

// A page's number is begin plus its index. An even number opens a sheet and the odd number after
// it closes it, so an odd first page stands alone on sheet 0. With begin 1, index 3 is page 4: it
// opens sheet 2 and faces index 4, or nothing if the list ends there.
TEST(CMangaViewProject, SheetsPairAnEvenPageNumberWithTheNextOne)
{
    const struct {
        int32_t begin;
        int32_t pages;
        std::vector<int32_t> sheet; // per index
        std::vector<int32_t> facing;
        int32_t sheets;
    } cases[] = {
        { 1, 5, { 0, 1, 1, 2, 2 }, { -1, 2, 1, 4, 3 }, 3 }, // {1} {2,3} {4,5}
        { 2, 5, { 0, 0, 1, 1, 2 }, { 1, 0, 3, 2, -1 }, 3 }, // {2,3} {4,5} {6}
        { 1, 4, { 0, 1, 1, 2 }, { -1, 2, 1, -1 }, 3 }, // {1} {2,3} {4}
        { 2, 4, { 0, 0, 1, 1 }, { 1, 0, 3, 2 }, 2 },
        // -3 is odd by its remainder -1: {-3} {-2,-1} {0}
        { -3, 3, { 0, 1, 1 }, { -1, 2, 1 }, 2 },
        { 1, 0, {}, {}, 1 },
        { 2, 0, {}, {}, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "begin " << c.begin << ", " << c.pages << " pages");
        CMangaViewProject work;
        work.begin = c.begin;
        work.ResetPages(c.pages);
        // The rows without pages skip this loop and test the count and the range checks below.
        // With begin 1 an empty list still counts one sheet, the one an odd first number takes up;
        // with begin 2 it counts none.
        for (int32_t i = 0; i < c.pages; ++i) {
            EXPECT_EQ(work.GetSheetIndex(i), c.sheet[size_t(i)]) << i;
            EXPECT_EQ(work.GetFacingPage(i), c.facing[size_t(i)]) << i;
            EXPECT_EQ(work.IsSinglePage(i), c.facing[size_t(i)] < 0) << i;
        }
        EXPECT_EQ(work.GetSheetCount(), c.sheets);
        // An index outside the list answers -1 for both sheet and facing page. For an empty list
        // c.pages is 0, so even index 0 is refused.
        EXPECT_EQ(work.GetSheetIndex(-1), -1);
        EXPECT_EQ(work.GetSheetIndex(c.pages), -1);
        EXPECT_EQ(work.GetFacingPage(c.pages), -1);
    }
}

// With dir 0 the odd pages are on the left, and with another value the even ones are. The row with
// dir 7 shows that a value other than 0 and 1 acts like 1. The remainder rule differs from the one
// for sheets, where -3 does count as odd.
TEST(CMangaViewProject, TheBindingDecidesWhichPageOfASheetIsLeft)
{
    // Index 0 is page 1 with begin 1; page -1 (begin -1) has the remainder
    // -1, so it counts as even for the sides.
    const struct {
        int32_t begin;
        int32_t dir;
        std::vector<bool> left;
    } cases[] = {
        { 1, 0, { true, false, true, false } },
        { 1, 1, { false, true, false, true } },
        { 2, 0, { false, true, false, true } },
        { 2, 7, { true, false, true, false } },
        { -1, 0, { false, false, true, false } },
        { -1, 1, { true, true, false, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "begin " << c.begin << ", dir " << c.dir);
        CMangaViewProject work;
        work.begin = c.begin;
        work.dir = c.dir;
        work.ResetPages(4);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(work.IsLeftPage(i), c.left[size_t(i)]) << i;
        // In the first row index 4 would be page 5, an odd number and so a left page. The false
        // answer there can come from the range check alone.
        EXPECT_FALSE(work.IsLeftPage(4));
    }
}

// With begin at INT_MAX, the number of index 1 is 2147483648, which no int32_t holds. The sides
// and the pairing must still follow its true parity: index 0 is odd and left, index 1 is even and
// faces index 2.
TEST(CMangaViewProject, FarPageNumbersNeitherOverflowNorPassTheirRange)
{
    CMangaViewProject work;
    work.ResetPages(3);
    work.begin = INT_MAX; // written directly, as a dialog may
    EXPECT_TRUE(work.IsLeftPage(0));
    EXPECT_FALSE(work.IsLeftPage(1));
    EXPECT_EQ(work.GetFacingPage(1), 2);
    // SetBegin clamps to plus or minus kMaxWorkBegin, while the direct write above goes past that
    // limit. Code that reads begin therefore can't count on the range.
    work.SetBegin(INT_MIN);
    EXPECT_EQ(work.begin, -kMaxWorkBegin);
    work.SetBegin(kMaxWorkBegin + 1);
    EXPECT_EQ(work.begin, kMaxWorkBegin);
    work.SetBegin(-12);
    EXPECT_EQ(work.begin, -12);
}

// A flag on either page makes both pages of the sheet a spread. Here the flag is on index 2, page
// 3, and index 1 answers true as well. Index 6 is past the end and answers false.
TEST(CMangaViewProject, SpreadFlagsCoverTheSheetAndNormaliseToTheLowerPage)
{
    CMangaViewProject work;
    work.ResetPages(6); // {1} {2,3} {4,5} {6}
    work.pages[2].spread = true;
    EXPECT_FALSE(work.IsSpreadPage(0));
    EXPECT_TRUE(work.IsSpreadPage(1));
    EXPECT_TRUE(work.IsSpreadPage(2));
    EXPECT_FALSE(work.IsSpreadPage(3));
    EXPECT_FALSE(work.IsSpreadPage(6));

    // After a move: two flags on sheet {2,3}, one alone on {1}, one on {6}.
    for (int i : { 0, 1, 2, 4, 5 })
        work.pages[size_t(i)].spread = true;
    // Pages 1 and 6 face nothing and lose their flags. On {2,3} both are flagged and the lower
    // page keeps it. On {4,5} the flag was on page 5 alone and stays there, so a single flag isn't
    // moved to the lower page.
    work.NormalizeSpreads();
    const std::vector<bool> kept = { false, true, false, false, true, false };
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(work.pages[size_t(i)].spread, kept[size_t(i)]) << i;
}

// The selection is an index and doesn't follow its page. Deleting B and C with index 1 selected
// leaves it at 1, which is now D. It changes when it would lie past the new end, and -1, no
// selection, stays as it is.
TEST(CMangaViewProject, DeletingKeepsOnePageAndHoldsTheSelectionInsideTheList)
{
    const struct {
        int32_t index;
        int32_t n;
        int32_t selectedBefore;
        const char* left;
        int32_t selectedAfter;
    } cases[] = {
        { 0, 10, 3, "D", 0 }, // the last page left is never deleted
        { 1, 2, 1, "AD", 1 },
        { 2, INT_MAX, 3, "AB", 1 },
        { 4, 1, 7, "ABCD", 3 }, // at the end: nothing deleted, still clamped
        { -1, 2, 3, "ABCD", 3 },
        { 1, 0, 9, "ABCD", 9 }, // no count: nothing at all happens
        { 1, -3, 9, "ABCD", 9 },
        { 0, 1, -1, "BCD", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DeletePages(" << c.index << ", " << c.n << ")");
        CMangaViewProject work;
        NamePages(work, 4);
        work.selected = c.selectedBefore;
        // The count is cut to what the list can give up. Ten pages from index 0 of four become
        // three, so D survives; INT_MAX from index 2 takes C and D, and adding it to the index
        // unchecked would overflow.
        work.DeletePages(c.index, c.n);
        EXPECT_EQ(Names(work), c.left);
        EXPECT_EQ(work.selected, c.selectedAfter);
    }

    CMangaViewProject work;
    NamePages(work, 3);
    work.selected = 1;
    // Deletes from the selected index on: B goes, and index 1 then holds C, so a repeated call
    // would go on with the next page.
    work.DeletePagesAtSelection(1);
    EXPECT_EQ(Names(work), "AC");
    EXPECT_EQ(work.selected, 1);
}

// Valid positions run from 0 up to and including the page count, where the new pages are appended.
// The selection keeps its index even when pages go in before it: after one page at index 0, index
// 2 holds B and no longer C.
TEST(CMangaViewProject, InsertingAddsBlankPagesBeforeAnIndexInsideTheList)
{
    const struct {
        int32_t index;
        int32_t n;
        const char* pages;
    } cases[] = {
        { 3, 2, "ABC__" }, // the page count appends
        { 1, 2, "A__BC" },
        { 0, 1, "_ABC" },
        { 4, 2, "ABC" }, // outside 0..count: nothing
        { -1, 2, "ABC" },
        { 1, 0, "ABC" },
        { 1, -2, "ABC" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "InsertPages(" << c.index << ", " << c.n << ")");
        CMangaViewProject work;
        NamePages(work, 3);
        work.selected = 2;
        work.InsertPages(c.index, c.n);
        EXPECT_EQ(Names(work), c.pages);
        EXPECT_EQ(work.selected, 2);
    }

    CMangaViewProject work;
    NamePages(work, 3);
    work.pages[2].spread = true;
    work.selected = 2;
    // C moves from index 2 to index 4, and the blank page that takes its place must not inherit
    // the spread flag. The selected index stays 2, so the new page is now the selected one.
    work.InsertPagesAtSelection(2);
    EXPECT_EQ(Names(work), "AB__C");
    EXPECT_FALSE(work.pages[2].spread);
    EXPECT_EQ(work.GetSelectedPage(), &work.pages[2]); // the first inserted page
    // Without a selection there is no place to insert at, and the call leaves the list alone.
    work.selected = -1;
    work.InsertPagesAtSelection(2);
    EXPECT_EQ(Names(work), "AB__C");

    // The page count stops at its limit.
    work.InsertPages(0, INT_MAX);
    EXPECT_EQ(work.GetPageCount(), kMaxWorkPages);
    // The index equals the page count and would be a valid place to append, but a full list takes
    // no more pages. The insertion before it shows that a count which is too large is cut down and
    // not refused.
    work.InsertPages(kMaxWorkPages, 1);
    EXPECT_EQ(work.GetPageCount(), kMaxWorkPages);
    // ResetPages holds its count between 0 and kMaxWorkPages, so a negative count gives an empty
    // list.
    work.ResetPages(INT_MAX);
    EXPECT_EQ(work.GetPageCount(), kMaxWorkPages);
    work.ResetPages(-5);
    EXPECT_EQ(work.GetPageCount(), 0);
}

// Reset breaks the link to the document and puts its facts back to defaults, with 1 x 1 for the
// sizes and 600 dpi. The image, the rect and the guide record stay. Since hasGuide goes false
// while guide keeps its old numbers, a reader has to check the flag before using the record.
TEST(CMangaPage, ResetBlanksThePageButKeepsItsPreviewPlaceAndGuide)
{
    CMangaPage page;
    page.filename = "p03.mdp";
    page.rect = NRECT(5, 7, 40, 60);
    page.thumbnail.Resize(30, 20);
    page.image.Resize(12, 9);
    page.image.SetPixel(11, 8, 0x80102030u);
    page.docWidth = 4961;
    page.docHeight = 7016;
    page.docDpi = 350;
    page.spread = true;
    page.nombreDisabled = true;
    page.nombrePos = 2;
    page.nombreAdjustX = 5;
    page.nombreAdjustY = -3;
    page.hasGuide = true;
    page.guide.innerWidth = 18.2;

    // The pixel is changed in the original after the copy, so a copy that shared its pixel storage
    // would show 0 here.
    const CMangaPage copy = page;
    page.image.SetPixel(11, 8, 0);
    EXPECT_EQ(copy.image.GetPixel(11, 8), 0x80102030u); // a deep copy

    page.Reset();
    EXPECT_FALSE(page.HasFile());
    EXPECT_EQ(page.thumbnail.width, 1);
    EXPECT_EQ(page.thumbnail.height, 1);
    EXPECT_EQ(page.docWidth, 1);
    EXPECT_EQ(page.docHeight, 1);
    EXPECT_EQ(page.docDpi, 600);
    EXPECT_FALSE(page.spread);
    EXPECT_FALSE(page.nombreDisabled);
    EXPECT_EQ(page.nombrePos, -1);
    EXPECT_EQ(page.nombreAdjustX, 0);
    EXPECT_EQ(page.nombreAdjustY, 0);
    EXPECT_FALSE(page.hasGuide);
    EXPECT_EQ(page.image.width, 12);
    EXPECT_EQ(page.image.height, 9);
    EXPECT_EQ(page.rect.x, 5);
    EXPECT_EQ(page.rect.height, 60);
    EXPECT_EQ(page.guide.innerWidth, 18.2);

    page.nombreAdjustX = 4;
    page.nombreAdjustY = 6;
    page.ClearNombreAdjust();
    EXPECT_EQ(page.nombreAdjustX, 0);
    EXPECT_EQ(page.nombreAdjustY, 0);
}

// Unit 1 is centimetres, unit 2 inches, and others count as pixels. The result is cut toward zero
// and not rounded: 36.4 cm at 350 dpi is 36.4 / 2.54 * 350 = 5015.7, giving 5015. Sizes too large
// for a pixel coordinate stop at plus or minus kMaxPixelCoord.
TEST(CMangaViewProject, PaperSizeInPixelsFollowsEachSidesUnit)
{
    const struct {
        double size;
        int32_t unit;
        int32_t dpi;
        int32_t pixels;
    } cases[] = {
        { 25.8, 1, 600, 6094 },
        { 8.5, 2, 300, 2550 },
        { 1024.9, 0, 600, 1024 },
        { -3.7, 0, 600, -3 }, // toward zero
        { 36.4, 1, 350, 5015 },
        { 700.5, 5, 72, 700 }, // an unknown unit counts as pixels
        { 1e300, 1, 600, kMaxPixelCoord },
        { -1e300, 2, 600, -kMaxPixelCoord },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " in unit " << c.unit << " at " << c.dpi);
        CMangaViewProject work;
        work.dpi = c.dpi;
        work.width = c.size;
        work.unitx = c.unit;
        work.height = 2.0; // the other side in inches: its own unit
        work.unity = 2;
        EXPECT_EQ(work.GetPaperWidthPixels(), c.pixels);
        EXPECT_EQ(work.GetPaperHeightPixels(), 2 * c.dpi);
    }
}

// A page stores a bare file name, and its full path takes the folder from the work's own path.
// Matching compares whole paths, so the right name in the parent folder doesn't match.
TEST(CMangaViewProject, PagePathsJoinTheWorkFolderAndOnlyPagesWithADocumentMatch)
{
    CMangaViewProject work;
    work.path = "/comics/作品/work.mdps";
    work.ResetPages(4);
    work.pages[1].filename = "第2页.mdp";
    work.pages[3].filename = "第2页.mdp";
    EXPECT_EQ(work.GetPagePath(1), "/comics/作品/第2页.mdp");
    EXPECT_EQ(work.GetPagePath(-1), "");
    EXPECT_EQ(work.GetPagePath(4), "");
    EXPECT_EQ(work.GetSelectedPagePath(), "");
    work.selected = 3;
    EXPECT_EQ(work.GetSelectedPagePath(), "/comics/作品/第2页.mdp");

    // The start value -7 is no index the search could give, so it shows whether index was written.
    // A hit stores the index, and a miss returns null and leaves the variable as it was. Indices 1
    // and 3 share a name, and the lower one wins.
    int32_t index = -7;
    EXPECT_EQ(work.FindPageByPath("/comics/作品/第2页.mdp", &index), &work.pages[1]); // the first
    EXPECT_EQ(index, 1);
    index = -7;
    EXPECT_EQ(work.FindPageByPath("/comics/作品/第2页.MDP", &index), nullptr); // case counts
    EXPECT_EQ(index, -7);
    EXPECT_TRUE(work.HasPagePath("/comics/作品/第2页.mdp"));
    EXPECT_FALSE(work.HasPagePath("/comics/第2页.mdp"));
    // A blank page's path is the folder; no window shows it.
    EXPECT_FALSE(work.HasPagePath("/comics/作品/"));
    EXPECT_EQ(work.FindPageByPath("/comics/作品/", &index), nullptr);

    // An unnamed work of blank pages claims no unsaved window.
    CMangaViewProject fresh;
    // Here the work's path and its file names are all empty, so a plain comparison of paths would
    // match the empty string. A page has to have a document before it can match.
    EXPECT_FALSE(fresh.HasPagePath(""));
}

// The thumbnail's longer side fills a square box that grows with the row height: 64, 101 and 138
// pixels for heights 70, 110 and 150. The shorter side keeps the shape and is cut down, so 100 x
// 200 in a box of 101 gives 50 x 101.
TEST(CMangaViewProject, ThumbnailsFitTheBoxOfTheRowHeightAndFollowItWithoutFiles)
{
    CMangaViewProject work;
    work.ResetPages(2);
    work.SetThumbSize(150);
    CImage32 tall(1000, 2000);
    tall.SetPixel(999, 1999, 0xFF00FF00u);
    work.SetPageImage(work.pages[0], tall);
    work.SetPageImage(work.pages[1], CImage32(3000, 1500));
    tall.SetPixel(999, 1999, 0);
    EXPECT_EQ(work.pages[0].image.GetPixel(999, 1999), 0xFF00FF00u); // its own copy
    EXPECT_EQ(work.pages[0].thumbnail.width, 69);
    EXPECT_EQ(work.pages[0].thumbnail.height, 138);
    EXPECT_EQ(work.pages[1].thumbnail.width, 138);
    EXPECT_EQ(work.pages[1].thumbnail.height, 69);

    // Smaller images of the same shapes from here on, to keep the test quick.
    work.pages[0].image = CImage32(100, 200);
    work.pages[1].image = CImage32(300, 150);
    const struct {
        int32_t size;
        int32_t tallW, tallH, wideW, wideH;
    } cases[] = {
        { 110, 50, 101, 101, 50 },
        { 70, 32, 64, 64, 32 },
        { 150, 69, 138, 138, 69 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        work.SetThumbSize(c.size);
        // The images were assigned directly, past SetPageImage, so this call has to bring the
        // thumbnails in line. It works from page.image: scaling the 50 x 101 thumbnail of the
        // first row to a height of 64 would cut the width to 31 and not 32.
        work.RescaleThumbnails();
        EXPECT_EQ(work.pages[0].thumbnail.width, c.tallW);
        EXPECT_EQ(work.pages[0].thumbnail.height, c.tallH);
        EXPECT_EQ(work.pages[1].thumbnail.width, c.wideW);
        EXPECT_EQ(work.pages[1].thumbnail.height, c.wideH);
        EXPECT_EQ(work.pages[0].image.width, 100);
        EXPECT_EQ(work.pages[1].image.height, 150);
    }

    // A small image is scaled up; the bottom-right pixel lands in the
    // bottom-right corner.
    CImage32 dot(2, 1);
    dot.SetPixel(1, 0, 0xFF123456u);
    work.SetPageImage(work.pages[1], dot);
    EXPECT_EQ(work.pages[1].thumbnail.width, 138);
    EXPECT_EQ(work.pages[1].thumbnail.height, 69);
    EXPECT_EQ(work.pages[1].thumbnail.GetPixel(137, 68), 0xFF123456u);
    EXPECT_NE(work.pages[1].thumbnail.GetPixel(0, 0), 0xFF123456u);
}

// A page document with n comic guides on a vector layer, 300 x 200 at
// 350 dpi with a 2 x 1 stored thumbnail.
std::string PageWithGuides(int n)
{
    // The fixture's XML has to contain the closing Layers tag. If find missed it, insert would get
    // npos and throw std::out_of_range.
    std::string xml = test::FixtureXml();
    std::string guides = "<Layer type=\"vector\" name=\"v\">";
    // The inner width is 18 for the first guide and goes up by one for each further guide, so a
    // test can tell from the record which guide it came from.
    for (int i = 0; i < n; ++i) {
        guides += "<S type=\"comic\" innerWidth=\"" + std::to_string(18 + i)
            + "\" innerHeight=\"25.7\" outerWidth=\"21\" outerHeight=\"30\" cutSize=\"0.3\" open=\"true\" "
              "openOffset=\"1.5\"/>";
    }
    guides += "</Layer>";
    xml.insert(xml.find("</Layers>"), guides);
    return test::Container(xml, test::FixtureBin());
}

TEST(CMangaViewProject, PageDocumentsGiveTheirFactsAndMissingOnesLoseTheirLink)
{
    ScratchFolder dir;
    dir.Put("one.mdp", PageWithGuides(1));
    dir.Put("two.mdp", PageWithGuides(2));
    dir.Put("bad.mdp", "mdipack but not a page");
    CMangaViewProject work;
    // The page names are joined to this path's folder, so the work has to sit in the scratch
    // folder for its documents to be found. The file work.mdps itself isn't created.
    work.path = dir / "work.mdps";
    work.ResetPages(5);
    work.pages[0].filename = "one.mdp";
    work.pages[1].filename = "two.mdp";
    work.pages[2].filename = "gone.mdp";
    work.pages[3].filename = "bad.mdp";
    // Stale guide values on the page with two guides: loading has to clear the flag and not just
    // leave it unset.
    work.pages[1].guide.cutSize = 9.0;
    work.pages[1].hasGuide = true;

    bool changed = false;
    // The flag goes up because gone.mdp isn't in the folder and its page loses the file name, a
    // change to the work itself.
    work.LoadAllThumbnails(changed);
    EXPECT_TRUE(changed);

    const CMangaPage& one = work.pages[0];
    EXPECT_EQ(one.filename, "one.mdp");
    EXPECT_EQ(one.docWidth, 300);
    EXPECT_EQ(one.docHeight, 200);
    EXPECT_EQ(one.docDpi, 350);
    // The page image is the document's stored 2 x 1 thumbnail, while docWidth and docHeight carry
    // the real page size. At the default row height of 70 the image is scaled up to fit the box of
    // 64, giving 64 x 32.
    ASSERT_EQ(one.image.width, 2);
    EXPECT_EQ(one.image.GetPixel(1, 0), 0x80060504u);
    EXPECT_EQ(one.thumbnail.width, 64);
    EXPECT_EQ(one.thumbnail.height, 32);
    EXPECT_TRUE(one.hasGuide);
    EXPECT_DOUBLE_EQ(one.guide.innerWidth, 18.0);
    EXPECT_DOUBLE_EQ(one.guide.innerHeight, 25.7);
    EXPECT_DOUBLE_EQ(one.guide.cutSize, 0.3);
    EXPECT_TRUE(one.guide.open);
    EXPECT_DOUBLE_EQ(one.guide.openOffset, 1.5);

    // Two guides: not one guide, the record that of the last.
    EXPECT_FALSE(work.pages[1].hasGuide);
    // The second guide has width 18 + 1 = 19. The record is filled even though hasGuide is false,
    // so the record alone doesn't mean that the page has a usable guide.
    EXPECT_DOUBLE_EQ(work.pages[1].guide.innerWidth, 19.0);

    EXPECT_EQ(work.pages[2].filename, "");
    // A page document that cannot be read keeps the page's facts.
    EXPECT_EQ(work.pages[3].filename, "bad.mdp");
    // The file exists but can't be parsed, so the page keeps its name, unlike a missing file. Its
    // size, dpi and image are still those of a blank page.
    EXPECT_EQ(work.pages[3].docWidth, 1);
    EXPECT_EQ(work.pages[3].docDpi, 600);
    EXPECT_EQ(work.pages[3].image.width, 1);

    // The link is gone: a second pass changes nothing.
    changed = false;
    // Index 2 is blank now, index 4 was blank from the start, and -1 and 5 lie outside the list.
    // All four calls must leave the flag down, which is why it is cleared just before.
    work.LoadPageThumbnail(2, changed);
    work.LoadPageThumbnail(4, changed);
    work.LoadPageThumbnail(-1, changed);
    work.LoadPageThumbnail(5, changed);
    EXPECT_FALSE(changed);
}

} // namespace
} // namespace kiln
