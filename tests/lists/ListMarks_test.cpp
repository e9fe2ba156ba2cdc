// The lists that mark a selected and a hovered entry, painted with the two
// apart: each mark lands on its own entry and the two look different. The
// entries whose cells a mark changed are found through the list's own hit
// test, so a hovered entry drawn with the selection's mark, or the mark of
// one drawn at the other's place, shows as the wrong set of entries.
#include "ListBar.h"
#include "brush/CBrushInfo.h"
#include "lists/CMangaBrushListView.h"
#include "lists/CMangaPaletteView.h"
#include "lists/CMangaTextureView.h"
#include "patterns/CTextureInfo.h"
#include "view/ViewFrameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ListBar;

constexpr int kHovered = 1;
constexpr int kSelected = 4;

// A painting with the given entry hovered and selected (-1: none).
using PaintWith = std::function<const CImage32&(int hovered, int selected)>;
// The entry under an image point, or -1.
using HitAt = std::function<int(int32_t x, int32_t y)>;

std::set<int> ChangedEntries(const CImage32& a, const CImage32& b, const HitAt& hit)
{
    std::set<int> out;
    for (int32_t y = 0; y < a.height && y < b.height; ++y)
        for (int32_t x = 0; x < a.width && x < b.width; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                out.insert(hit(x, y));
    return out;
}

void ExpectMarksApart(const std::string& list, const PaintWith& paint, const HitAt& hit)
{
    const CImage32 plain = paint(-1, -1);
    const CImage32 hoverOnly = paint(kHovered, -1);
    const CImage32 selectedOnly = paint(-1, kSelected);
    const CImage32 both = paint(kHovered, kSelected);
    const CImage32 hoverOnSelectedPlace = paint(kSelected, -1);
    EXPECT_EQ(ChangedEntries(plain, hoverOnly, hit), std::set<int> { kHovered }) << list;
    EXPECT_EQ(ChangedEntries(plain, selectedOnly, hit), std::set<int> { kSelected }) << list;
    EXPECT_EQ(ChangedEntries(hoverOnly, both, hit), std::set<int> { kSelected }) << list;
    EXPECT_EQ(ChangedEntries(selectedOnly, both, hit), std::set<int> { kHovered }) << list;
    EXPECT_EQ(ChangedEntries(selectedOnly, hoverOnSelectedPlace, hit), std::set<int> { kSelected })
        << list << ": the hover's mark differs from the selection's";
}

TEST(ListMarks, PaletteGridMarksTheSelectedAndTheHoveredSwatchApart)
{
    constexpr int32_t kTop = 25;
    TPaletteGroup group;
    for (int i = 0; i < 9; ++i)
        group.push_back({ 0xFF000000u | static_cast<uint32_t>(i * 0x1C0F07), "e" + std::to_string(i) });
    CMangaPaletteView view;
    view.Attach(nullptr, kTop, &group);
    // Three columns: entry 4 sits in the second row, under entry 1.
    view.Resize(56, 60);
    ExpectMarksApart(
        "palette",
        [&](int hovered, int selected) -> const CImage32& {
            view.hover = hovered;
            view.selected = selected;
            view.Paint();
            return view.image;
        },
        [&](int32_t x, int32_t y) { return view.HitTest(x, kTop + y); });
}

TEST(ListMarks, PatternListMarksTheSelectedAndTheHoveredPatternApartInEachMode)
{
    constexpr int32_t kOriginX = 30, kOriginY = 80;
    std::vector<CTextureInfo> entries;
    for (int32_t i = 0; i < 7; ++i) {
        CTextureInfo& e = entries.emplace_back();
        e.fileName = "p" + std::to_string(i) + ".png";
        const uint32_t colour = 0xFF000000u | uint32_t(30 * i + 5) << 16 | uint32_t(i) << 8 | uint32_t(200 - i);
        e.thumbImage.Resize(50, 50);
        e.thumbImage.Fill(colour);
        e.loopImage.Resize(256, 128);
        e.loopImage.Fill(colour);
        e.MakeIcons();
    }
    ListBar bar;
    CMangaTextureView view;
    view.Attach(&bar, kOriginX, kOriginY, &entries);
    for (const int32_t mode : { 0, 1, 2 }) {
        view.SetViewMode(mode);
        view.Resize(170, 500, 40, 30);
        ExpectMarksApart(
            "patterns, mode " + std::to_string(mode),
            [&](int hovered, int selected) -> const CImage32& {
                view.hovered = hovered;
                view.selected = selected;
                view.Paint(nullptr);
                return view.listImage;
            },
            [&](int32_t x, int32_t y) { return view.HitTest(kOriginX + x, kOriginY + y); });
    }
}

TEST(ListMarks, BrushListMarksTheSelectedAndTheHoveredBrushApartInEachMode)
{
    constexpr int32_t kTop = 30;
    std::vector<CBrushInfo> group;
    for (int i = 1; i <= 6; ++i) {
        CBrushInfo& b = group.emplace_back();
        b.name = std::to_string(i);
        b.size = b.R = 4.0 + i;
    }
    ListBar bar;
    CMangaBrushListView view;
    view.Attach(&bar, kTop, &group);
    view.previewOn = false;
    test::RecordingWindow window { 130, 230 };
    for (const int32_t mode : { 0, 1 }) {
        view.SetViewMode(mode);
        view.Resize(130, 200, 60, 20);
        ExpectMarksApart(
            "brushes, mode " + std::to_string(mode),
            [&](int hovered, int selected) -> const CImage32& {
                view.hovered = hovered;
                view.selected = selected;
                view.Paint(&window, false);
                return view.listImage;
            },
            [&](int32_t x, int32_t y) { return view.HitTest(x, kTop + y); });
    }
}

} // namespace
} // namespace kiln
