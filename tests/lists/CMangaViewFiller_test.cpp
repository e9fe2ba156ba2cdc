/*
 * Drives the list of an object's fills with pointer events and checks the painted pixels, the
 * returned flags and the resulting fill order. Rows are 40 pixels high and run from the highest
 * fill index down, offset by the position of the shared scroll bar. A gesture starts with
 * MouseMove, because RowAt takes no coordinates and answers for the last pointer position;
 * MouseDown then selects or toggles, and MouseUp hands target and source to the drop callback.
 * That callback runs the real move command, so a successful drag also leaves an undo step. Two
 * tests need no fixture: the scroll bar helpers and the layer list's setters.
 */
#include "lists/CMangaViewFiller.h"

#include "ListBar.h"
#include "commands/TEditContext.h"
#include "commands/objects/FillLayerEdits.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "image/CFiller.h"
#include "lists/CMangaViewLayer.h"
#include "lists/PanelScrollBar.h"
#include "lists/PanelText.h"
#include "util/MessageCatalogue.h"
#include "view/CViewScrollBar.h"
#include "view/ViewFrameFixture.h"

namespace kiln {
namespace {

using test::ListBar;

TEST(PanelScrollBar, RowsThatFitSwitchTheBarOffAndPositionsAreClamped)
{
    ListBar bar;
    bar.position = 30;
    // Three rows of 40 make 120 pixels, which fit in 200, so the old position 30 goes back to 0.
    // The page is one more than the visible height.
    SetupScrollBar(bar, 3, 40, 200);
    EXPECT_EQ(bar.max, 120);
    EXPECT_EQ(bar.page, 201);
    EXPECT_EQ(bar.small, 13);
    EXPECT_EQ(bar.large, 40);
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(bar.position, 0);

    SetupScrollBar(bar, 10, 40, 100);
    EXPECT_TRUE(bar.enabled);
    bar.position = 390;
    ClampScrollPosition(bar);
    // Ten rows make 400 pixels and the page is 101, so 299 is the last allowed position and 390 is
    // pulled back to it.
    EXPECT_EQ(bar.position, 400 - 101);
    bar.position = 50;
    ClampScrollPosition(bar);
    EXPECT_EQ(bar.position, 50);
}

// Three gradient fills told apart by their start colour.
class CMangaViewFillerTest : public test::ViewFrameTest {
protected:
    void SetUp() override
    {
        MakePage(100, 100, false, 100, 100);
        // The fills of the current object of the active vector layer, the
        // ones the drag's command moves.
        int32_t index = 0;
        CMangaLayer* layer = doc.AddVectorLayer(&index);
        doc.SetActiveLayer(index);
        filler = &doc.AddVectorObject(layer, 0)->filler;
        context.view = &view;
        context.undo = &undo;
        // The low byte of each start colour numbers the fill, so fill 0 carries 1 and fill 2, the
        // top row, carries 3.
        for (uint32_t c : { 0xff000001u, 0xff000002u, 0xff000003u })
            filler->AddGradient(0, 0, c, 10, 10, 0xffffffffu, 0, 0, 0);
        list.SetSize(&panel, filler, 200, 120);
        // Building the page must not count as a change, or the later IsClean checks would prove
        // nothing.
        undo.MarkClean();
    }
    // Identifies a fill by its content, so a test can tell where it went after its index changed.
    uint32_t Tag(int32_t index) const { return filler->layers.Get(index)->gradient.c0 & 0xff; }

    // Declared before the list, so that it is destroyed after the list that was given its address.
    ListBar bar;
    CMangaViewFiller list { &bar };
    CFiller* filler = nullptr;
    CMangaUndo undo;
    TEditContext context;
    // The fill panel's answer to a drag.
    const TListDrop drop
        = [this](int32_t target, int32_t source) { return !MoveFillLayer(context, target, source).Empty(); };
    test::RecordingWindow panel { 200, 120 };
};

TEST_F(CMangaViewFillerTest, NoFillsIsAllGreyAndHitsNothing)
{
    CFiller empty;
    // A filler without fills and no filler at all must behave alike.
    const CFiller* const fillers[] = { &empty, nullptr };
    for (const CFiller* f : fillers) {
        list.SetSize(&panel, f, 200, 120);
        EXPECT_TRUE(list.Picture().IsUniformValue(0xff808080u));
        for (int32_t y : { 0, 50, 119 }) {
            list.MouseMove(&panel, f, 30, y);
            EXPECT_EQ(list.RowAt(f), -1);
        }
    }
    EXPECT_FALSE(bar.enabled);
}

TEST_F(CMangaViewFillerTest, TopRowShowsTheTopFillAndScrollingMovesOneRowPer40)
{
    // The index is 2 - (y + scroll) / 40 while the pointer is over a row: y 5 with scroll 40 gives
    // 45 / 40 = 1, so fill 1. With y 85 the sum is 125, past the 120 pixels of rows, so -1.
    const struct {
        int32_t y, scroll, index;
    } cases[]
        = { { 5, 0, 2 }, { 45, 0, 1 }, { 119, 0, 0 }, { 125, 0, -1 }, { -1, 0, -1 }, { 5, 40, 1 }, { 85, 40, -1 } };
    for (const auto& c : cases) {
        bar.position = c.scroll;
        list.MouseMove(&panel, filler, 30, c.y);
        EXPECT_EQ(list.RowAt(filler), c.index) << c.y << " " << c.scroll;
    }
}

// A texture's small picture, 6 x 4 here, is centred on (40, 20) of its
// row: fill 1's row starts at 40.
TEST_F(CMangaViewFillerTest, ATexturesPictureIsCentredLeftInItsRow)
{
    constexpr uint32_t kPicture = 0xff3060a0u;
    CFillerInfo& fill = *filler->layers.Get(1);
    fill.type = CFillerInfo::kTypeTexture;
    ASSERT_TRUE(fill.texture.secondImage.Resize(6, 4));
    fill.texture.secondImage.Fill(kPicture);
    // The fill was changed directly, so the list has to be painted again before its pixels are
    // read.
    list.SetSize(&panel, filler, 200, 120);
    // Inside its half-dark outline: columns 38..41 of rows 59 and 60.
    std::string down, across;
    // Centred on (40, 60), the picture covers columns 37..42 and rows 58..61; the outline takes
    // the outermost pixel on each side.
    for (int32_t y = 54; y < 66; ++y)
        down += list.Picture().GetPixel(39, y) == kPicture ? '#' : '.';
    for (int32_t x = 33; x < 47; ++x)
        across += list.Picture().GetPixel(x, 59) == kPicture ? '#' : '.';
    EXPECT_EQ(down, ".....##.....");
    EXPECT_EQ(across, ".....####.....");
}

// A gradient's row shows its 30-pixel icon 25 pixels in and 5 down.
TEST_F(CMangaViewFillerTest, AGradientsIconStandsAtItsPlaceAtItsSize)
{
    CFillerInfo& fill = *filler->layers.Get(1);
    fill.type = CFillerInfo::kTypeGradient;
    list.SetSize(&panel, filler, 200, 120);
    CImage32 icon(30, 30);
    icon.Fill(0);
    icon.DrawGradientIcon(fill.gradient);
    int32_t wrong = 0;
    // Mismatches are counted, so a misplaced icon gives one failure instead of up to 900.
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            wrong += list.Picture().GetPixel(25 + x, 45 + y) != icon.GetPixel(x, y);
    EXPECT_EQ(wrong, 0);
    // 25 + 30 = 55 is the first column past the icon and 45 + 30 = 75 the first row below it, so
    // an icon drawn too large shows up here.
    EXPECT_NE(list.Picture().GetPixel(55, 60), icon.GetPixel(29, 15)) << "right of the icon";
    EXPECT_NE(list.Picture().GetPixel(40, 75), icon.GetPixel(15, 29)) << "below the icon";
}

TEST_F(CMangaViewFillerTest, PressSelectsAndThePressOnTheBoxTogglesVisibility)
{
    list.MouseMove(&panel, filler, 5, 45);
    // x 5 is on the visibility box, which adds 0x10 to the 0x100 that a press beside it returns.
    EXPECT_EQ(list.MouseDown(&panel, &view, filler, 5, 45, true, &undo), 0x110u);
    EXPECT_EQ(filler->layers.GetCurrentIndex(), 1);
    EXPECT_EQ(filler->layers.Get(1)->visible, 0);
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(undo.CanUndo()); // not recorded ...
    EXPECT_FALSE(undo.IsClean()); // ... yet closing still asks
    list.MouseUp(&panel, &view, filler, drop);

    list.MouseMove(&panel, filler, 60, 5);
    EXPECT_EQ(list.MouseDown(&panel, &view, filler, 60, 5, true, &undo), 0x100u);
    EXPECT_EQ(filler->layers.GetCurrentIndex(), 2);
    EXPECT_EQ(filler->layers.Get(2)->visible, 1);
    list.MouseUp(&panel, &view, filler, drop);

    // The right button, and a press below the rows, do nothing.
    EXPECT_EQ(list.MouseDown(&panel, &view, filler, 60, 5, false, &undo), 0u);
    list.MouseMove(&panel, filler, 60, 130);
    EXPECT_EQ(list.MouseDown(&panel, &view, filler, 60, 130, true, &undo), 0u);
    EXPECT_EQ(filler->layers.GetCurrentIndex(), 2);
}

TEST_F(CMangaViewFillerTest, DoubleClickReportsTheRowAndSwallowsTheNextPress)
{
    list.MouseMove(&panel, filler, 60, 45);
    EXPECT_EQ(list.DoubleClick(&panel, filler), 1);
    // This press would hide fill 1 if it counted. Fill 2 is still current from the setup, which
    // shows that the row was not selected either.
    EXPECT_EQ(list.MouseDown(&panel, &view, filler, 5, 45, true, &undo), 0u);
    EXPECT_EQ(filler->layers.Get(1)->visible, 1);
    EXPECT_EQ(filler->layers.GetCurrentIndex(), 2);
    list.MouseMove(&panel, filler, 5, 45);
    EXPECT_EQ(list.DoubleClick(&panel, filler), -1); // on the box
    EXPECT_EQ(list.DoubleClick(&panel, nullptr), -1);
}

TEST_F(CMangaViewFillerTest, ReleaseOnItselfOrOffTheRowsMovesNothing)
{
    // The press at y 85 takes fill 0; 85 releases on the same row and 130 lies below the last one.
    for (int32_t releaseY : { 85, 130 }) {
        list.MouseMove(&panel, filler, 60, 85);
        list.MouseDown(&panel, &view, filler, 60, 85, true, &undo);
        list.MouseMove(&panel, filler, 60, releaseY);
        EXPECT_EQ(list.MouseUp(&panel, &view, filler, drop), 0u);
        // The drag must end even when nothing moved, or the next move would go on dragging.
        EXPECT_EQ(list.DragSource(), -1);
    }
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(Tag(0), 1u);
    EXPECT_EQ(Tag(2), 3u);
}

TEST_F(CMangaViewFillerTest, DraggingTheBottomFillOntoTheTopShiftsTheRowsThenMovesIt)
{
    list.MouseMove(&panel, filler, 60, 85);
    list.MouseDown(&panel, &view, filler, 60, 85, true, &undo); // fill 0
    list.MouseMove(&panel, filler, 60, 5); // over fill 2
    // Fills 0..2 are drawn 10 pixels lower: fill 1's top edge is at 50.
    // Column 80 lies beside the icons and below the dragged image.
    EXPECT_EQ(list.Picture().GetPixel(80, 50), 0xff000000u);
    EXPECT_NE(list.Picture().GetPixel(80, 40), 0xff000000u);
    // The dragged row follows the pointer 10 pixels up and left: its black
    // left and bottom edges at x 50 and y 5 + 28.
    EXPECT_EQ(list.Picture().GetPixel(50, 10), 0xff000000u);
    // The copy's top would be at 5 - 10 = -5, outside the picture, so only its left and bottom
    // edges can be checked.
    EXPECT_EQ(list.Picture().GetPixel(120, 33), 0xff000000u);

    EXPECT_EQ(list.MouseUp(&panel, &view, filler, drop), 0x103u);
    // The tags go from 1, 2, 3 to 2, 3, 1: the fills between shift down by one. A swap would leave
    // 3 at index 0.
    EXPECT_EQ(Tag(2), 1u);
    EXPECT_EQ(Tag(0), 2u);
    // The selection follows the moved fill to its new index.
    EXPECT_EQ(filler->layers.GetCurrentIndex(), 2);
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_EQ(undo.PeekUndo()->caption, "Add (Filler)");
}

TEST_F(CMangaViewFillerTest, ReleaseAfterTheDraggedFillWasDeletedMovesNothing)
{
    list.MouseMove(&panel, filler, 60, 5);
    list.MouseDown(&panel, &view, filler, 60, 5, true, &undo); // fill 2
    filler->layers.RemoveAt(2);
    // With two fills left, y 45 is a valid target, so it is the source index 2, now out of range,
    // that must stop the move.
    list.MouseMove(&panel, filler, 60, 45); // fill 0 of the two left
    EXPECT_EQ(list.MouseUp(&panel, &view, filler, drop), 0u);
    EXPECT_FALSE(undo.CanUndo());
}

TEST(CMangaViewLayer, SettersKeepTheirIndexRanges)
{
    CMangaViewLayer layers;
    EXPECT_EQ(layers.pointerX, -1);
    EXPECT_EQ(layers.dragSource, -1);
    EXPECT_EQ(layers.hover, -1);
    CImage32 icon(4, 4);
    // Kind icons have slots 0..5; an index on either side of that range is ignored.
    layers.SetKindIcon(&icon, 6);
    layers.SetKindIcon(&icon, -1);
    for (const CImage32* i : layers.kindIcons)
        EXPECT_EQ(i, nullptr);
    for (const CImage32* i : layers.pinIcons)
        EXPECT_EQ(i, nullptr) << "nor written past the kind icons";
    layers.SetKindIcon(&icon, 5);
    EXPECT_EQ(layers.kindIcons[5], &icon);
    // Pin icons have slots 0 and 1, so 2 is already out of range.
    layers.SetPinIcon(&icon, 2);
    EXPECT_EQ(layers.pinIcons[1], nullptr);
    layers.SetPinIcon(&icon, 1);
    EXPECT_EQ(layers.pinIcons[1], &icon);
    layers.SetDraftIcon(&icon);
    EXPECT_EQ(layers.draftIcon, &icon);
    ListBar bar;
    layers.SetScrollBar(&bar, 24);
    EXPECT_EQ(layers.scrollBar, &bar);
    EXPECT_EQ(layers.headerHeight, 24);
}

// Each row names its fill's kind and its wrap on two lines that start at
// one left edge, the current fill's kind in bold; rows run top fill first.
TEST_F(CMangaViewFillerTest, EachRowNamesItsKindAndWrapOnTwoAlignedLines)
{
    struct Written {
        int32_t x, y;
        std::string text;
        int32_t height;
        bool bold;
        bool operator==(const Written&) const = default;
    };
    // Stands in for the text drawing and records each call in order; the colour is not kept.
    struct Log final : IPanelText {
        void Draw(
            CImage32&, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t) override
        {
            written.push_back({ x, y, text, height, bold });
        }
        std::vector<Written> written;
    } log;
    filler->layers.Get(0)->gradient.wrap = 1;
    filler->layers.Get(1)->gradient.grad = 1;
    filler->layers.Get(1)->gradient.wrap = 2;
    filler->layers.SetCurrent(1);
    // Set before SetSize, whose painting makes the calls that are compared.
    list.captions = &log;
    list.SetSize(&panel, filler, 200, 120);
    const std::string linear = GetMessageText(100), radial = GetMessageText(101);
    const std::string fixed = GetMessageText(102), foldBack = GetMessageText(103), symmetric = GetMessageText(104);
    // With an empty catalogue the expected and drawn texts would both be empty and match without
    // proving anything.
    ASSERT_FALSE(linear.empty());
    // Positions are relative to each row, so y 5 and 20 repeat. Fill 2 comes first with its
    // untouched settings, then fill 1 (current, radial), then fill 0.
    const std::vector<Written> expected = {
        { 68, 5, linear, 10, false },
        { 68, 20, fixed, 10, false },
        { 68, 5, radial, 10, true },
        { 68, 20, symmetric, 10, false },
        { 68, 5, linear, 10, false },
        { 68, 20, foldBack, 10, false },
    };
    // Stops here on a wrong count, since the loop below indexes the log by the expected size.
    ASSERT_EQ(log.written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Written& w = log.written[i];
        EXPECT_EQ(w, expected[i]) << i << ": " << w.x << "," << w.y << " " << w.text << " " << w.height << " "
                                  << w.bold;
    }
    // The log is local to this test while the list belongs to the fixture and outlives it, so the
    // pointer must not remain.
    list.captions = nullptr;
}

} // namespace
} // namespace kiln
