/*
 * Runs the resample, resize and trim commands on small pages and checks the new size, dpi, pixels,
 * questions and undo step. Stub dialogs write preset values into the request, and AnsweringBoxes
 * answers the enlargement question and records its text, so no window is needed. SizePage joins
 * these to a CommandPage, whose dpi starts at 600. Most cases run a command, compare the document,
 * then undo once and compare again, as each command must be a single undo step.
 */
#include "commands/DocCanvasSize.h"
#include "support/ChangeText.h"

#include "CommandPage.h"
#include "engine/TUndoData.h"
#include "support/AnsweringBoxes.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kiln {
namespace {

// All three are nonzero, so they cannot be mistaken for an unpainted pixel, which reads as 0.
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kGreen = 0xff00ff00u;

// Dialogs that answer like a user who typed the size (and dpi) and pressed
// OK, or cancelled; they remember what they were opened with.
class StubImageSizeDialog final : public IImageSizeDialog {
public:
    bool Execute(CMangaEngine&, TImageSizeRequest& request) override
    {
        // Copied before the fields are overwritten, so that it keeps the values the command opened
        // the dialog with.
        shown = request;
        request.newWidth = width;
        request.newHeight = height;
        // An empty text leaves the dpi the command filled in.
        if (!dpiText.empty())
            request.dpiText = dpiText;
        // The request has been changed even when this is false, so a command that used it after a
        // cancel would be caught.
        return ok;
    }
    double width = 0;
    double height = 0;
    std::string dpiText;
    bool ok = true;
    TImageSizeRequest shown;
};

class StubCanvasSizeDialog final : public ICanvasSizeDialog {
public:
    bool Execute(CMangaEngine&, TCanvasSizeRequest& request) override
    {
        request.newWidth = width;
        request.newHeight = height;
        request.anchor = anchor;
        return ok;
    }
    double width = 0;
    double height = 0;
    // Anchors count a three by three grid row by row: 0 is the top left, 2 the top right, 4 the
    // centre and 8 the bottom right.
    int32_t anchor = 4;
    bool ok = true;
};

struct SizePage : CommandPage {
    test::AnsweringBoxes boxes { kResultOk };
    SizePage(int32_t width, int32_t height, TLayerKind kind = TLayerKind::Bits32)
        : CommandPage(width, height, kind)
    {
        // One backend serves the whole process, so with two pages alive the one built last
        // receives the questions.
        SetMessageBoxBackend(&boxes);
    }
    // Runs before the boxes member is destroyed, so the backend never points at a dead object.
    ~SizePage() { SetMessageBoxBackend(nullptr); }
    void Undo()
    {
        // The display ignores every call, so a test sees only what undo does to the document.
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
    }
};

TEST(DocCanvasSize, DialogValuesBecomeSidesAndResolutions)
{
    // Sides round to the nearest pixel, halves up, and stay within 1 to 32760. Infinity and NaN
    // need their own handling before the conversion, because casting a double that does not fit an
    // integer is undefined in C++.
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int32_t> sides[] = { { 99.5, 100 }, { 99.49, 99 }, { 0.2, 1 }, { -5, 1 }, { 1e12, 32760 },
        { inf, 32760 }, { std::numeric_limits<double>::quiet_NaN(), 1 } };
    for (const auto& [value, side] : sides)
        EXPECT_EQ(CanvasSideFromDialog(value), side) << value;
    // Only a positive whole number is taken, with blanks around it allowed. Anything else gives
    // 600, including "3.5", which must not be cut to 3, and a number too large for int32_t.
    const std::pair<const char*, int32_t> dpis[] = { { "350", 350 }, { " 72 ", 72 }, { "1", 1 }, { "0", 600 },
        { "-300", 600 }, { "abc", 600 }, { "", 600 }, { "3.5", 600 }, { "99999999999", 600 } };
    for (const auto& [text, dpi] : dpis)
        EXPECT_EQ(DpiFromDialog(text), dpi) << text;
}

TEST(DocCanvasSize, SameSizeOtherDpiIsOneDpiStepThatUndoTakesBack)
{
    SizePage page(1000, 800);
    page.Layer().pixels32.SetPixel(30, 10, kRed);
    StubImageSizeDialog dialog;
    dialog.width = 1000;
    dialog.height = 800;
    dialog.dpiText = "350";
    EXPECT_EQ(DocResample(page.context, dialog, nullptr), TCanvasSizeResult::Resolution);
    EXPECT_EQ(dialog.shown.width, 1000);
    EXPECT_EQ(dialog.shown.height, 800);
    // The dialog opens with the page's own dpi as text.
    EXPECT_EQ(dialog.shown.dpiText, "600");
    EXPECT_EQ(page.doc.GetDPI(), 350);
    EXPECT_TRUE(page.doc.modified);
    // The size stays the same, so there is nothing to ask about.
    EXPECT_TRUE(page.boxes.asked.empty());
    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "dpi");
    page.Undo();
    EXPECT_EQ(page.doc.GetDPI(), 600);
    EXPECT_EQ(page.Layer().pixels32.GetPixel(30, 10), kRed);
}

// The screened preview over the painted grey ramp.
std::vector<uint8_t> RampDots(const CMangaLayer& layer)
{
    std::vector<uint8_t> dots;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 56; ++x)
            dots.push_back(layer.pixels1.GetPixel(x, y));
    return dots;
}

// A 60-line screen over a grey ramp on a page of the given dpi.
void PaintScreenedRamp(SizePage& page, int32_t dpi)
{
    page.doc.SetDPI(dpi);
    page.Layer().SetHalftone(1, 60, true);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 56; ++x)
            page.Layer().pixels8.SetPixel(x, y, static_cast<uint8_t>(40 + x * 3 + y));
    // Comes last because the dots depend on both the dpi and the grey values set above.
    page.doc.RefreshHalftones();
}

// A screened grey layer's dots are spaced by lines per inch, so their pixel
// pitch follows the page's dpi: a dpi-only change must rescreen the layer as a
// page made at the new dpi would, and its undo must bring back the old dots.
TEST(DocCanvasSize, DpiStepRescreensHalftoneLayersAndUndoRestoresTheOldScreen)
{
    SizePage page(120, 90, TLayerKind::Bits8);
    PaintScreenedRamp(page, 600);
    const std::vector<uint8_t> before = RampDots(page.Layer());
    // The reference page is screened at 350 from the start and never goes through a dpi change.
    SizePage made(120, 90, TLayerKind::Bits8);
    PaintScreenedRamp(made, 350);
    const std::vector<uint8_t> want = RampDots(made.Layer());
    // At 60 lines per inch the dots are 10 pixels apart at 600 dpi and about 5.8 at 350. If both
    // looked alike, the checks below would pass without any rescreening.
    ASSERT_NE(want, before) << "the two dpis must screen differently";

    StubImageSizeDialog dialog;
    dialog.width = 120;
    dialog.height = 90;
    dialog.dpiText = "350";
    ASSERT_EQ(DocResample(page.context, dialog, nullptr), TCanvasSizeResult::Resolution);
    EXPECT_EQ(RampDots(page.Layer()), want);
    page.Undo();
    EXPECT_EQ(page.doc.GetDPI(), 600);
    EXPECT_EQ(RampDots(page.Layer()), before);
}

// The enlargement question, and what each answer does to size and dpi.
TEST(DocCanvasSize, ResampleAsksBeforeEnlarging)
{
    struct Case {
        const char* name;
        // The page is 1000 wide in every case, so only its height varies.
        int32_t pageHeight;
        double width, height;
        MessageResult answer;
        const char* dpi;
        int32_t wantWidth, wantHeight;
        const char* question; // null: none asked
        const char* caption; // null: nothing recorded
    };
    // 40000 is limited to 32760 before the question is worded. 500 by 2000 has the same million
    // pixels as 1000 by 1000, so doubling the height asks nothing, and the Cancel answer lined up
    // there is never used. 1200 by 600 is 720000 pixels against 500000, so it asks; declining
    // keeps the size but still applies a new dpi as a step of its own.
    const Case cases[] = {
        { "40000 wide", 500, 40000, 500, kResultOk, "600", 32760, 500, "要进行放大处理吗？\n\n32760 px * 500 px",
            "Resolution" },
        { "same area", 1000, 500, 2000, kResultCancel, "600", 500, 2000, nullptr, "Resolution" },
        { "declined with new dpi", 500, 1200, 600, kResultCancel, "300", 1000, 500,
            "要进行放大处理吗？\n\n1200 px * 600 px", "dpi" },
        { "declined", 500, 1200, 600, kResultCancel, "600", 1000, 500, "要进行放大处理吗？\n\n1200 px * 600 px",
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SizePage page(1000, c.pageHeight);
        page.boxes.answer = c.answer;
        StubImageSizeDialog dialog;
        dialog.width = c.width;
        dialog.height = c.height;
        dialog.dpiText = c.dpi;
        DocResample(page.context, dialog, nullptr);
        EXPECT_EQ(page.doc.width, c.wantWidth);
        EXPECT_EQ(page.doc.height, c.wantHeight);
        if (c.question) {
            // Stops the case here when nothing was asked, since the next line reads the first
            // entry.
            ASSERT_EQ(page.boxes.asked.size(), 1u);
            EXPECT_EQ(page.boxes.asked[0], c.question);
            EXPECT_EQ(page.boxes.lastButtons, kButtonsOkCancel);
        } else {
            EXPECT_TRUE(page.boxes.asked.empty());
        }
        if (c.caption) {
            ASSERT_EQ(page.undo.GetCount(), 1);
            EXPECT_EQ(page.undo.PeekUndo()->caption, c.caption);
        } else {
            EXPECT_EQ(page.undo.GetCount(), 0);
        }
        // Holds even for the last case, where size and dpi stay as they were and nothing is
        // recorded.
        EXPECT_TRUE(page.doc.modified) << "after OK in every case";
    }
}

// Width is halved and height quartered, so mixed-up axes would show. The blue block at x 100 to
// 139, y 40 to 59 lands on x 50 to 69, y 10 to 14.
TEST(DocCanvasSize, ResampleScalesLayersAndUndoRestoresThem)
{
    SizePage page(200, 100);
    for (int32_t y = 40; y < 60; ++y)
        for (int32_t x = 100; x < 140; ++x)
            page.Layer().pixels32.SetPixel(x, y, kBlue);
    // Selects exactly the blue block, so the mask can be checked at the same point as the pixels.
    PaintCoverage(page.SelectionMask(), NRECT(100, 40, 40, 20), 255);
    StubImageSizeDialog dialog;
    dialog.width = 100;
    dialog.height = 25;
    dialog.dpiText = "300";
    EXPECT_EQ(DocResample(page.context, dialog, nullptr), TCanvasSizeResult::Resized);
    EXPECT_EQ(page.doc.width, 100);
    EXPECT_EQ(page.doc.height, 25);
    EXPECT_EQ(page.doc.GetDPI(), 300);
    // Sampled well inside the scaled block, away from edges where scaling might blend colours.
    EXPECT_EQ(page.Layer().pixels32.GetPixel(60, 12), kBlue);
    EXPECT_EQ(page.Layer().pixels32.GetPixel(40, 12), 0u);
    EXPECT_EQ(page.SelectionMask().GetPixel(60, 12), 255);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Resolution");
    page.Undo();
    EXPECT_EQ(page.doc.width, 200);
    EXPECT_EQ(page.doc.height, 100);
    EXPECT_EQ(page.doc.GetDPI(), 600);
    // The last painted column and the first empty one beside it, so undo has to restore the exact
    // pixels and not a scaled copy.
    EXPECT_EQ(page.Layer().pixels32.GetPixel(139, 59), kBlue);
    EXPECT_EQ(page.Layer().pixels32.GetPixel(140, 59), 0u);
}

// The stubs write 10 as the width, and the first one also 72 dpi, before they report the cancel.
// None of it may reach the document, and the modified flag stays clear, unlike after a declined
// enlargement.
TEST(DocCanvasSize, CancelChangesNothing)
{
    SizePage page(300, 200);
    StubImageSizeDialog resample;
    resample.ok = false;
    resample.width = 10;
    resample.dpiText = "72";
    EXPECT_EQ(DocResample(page.context, resample, nullptr), TCanvasSizeResult::Cancelled);
    StubCanvasSizeDialog resize;
    resize.ok = false;
    resize.width = 10;
    EXPECT_EQ(DocResize(page.context, resize, nullptr), TCanvasSizeResult::Cancelled);
    EXPECT_EQ(page.doc.width, 300);
    EXPECT_EQ(page.doc.GetDPI(), 600);
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_FALSE(page.doc.modified);
}

// Markers at the corners of the areas each anchor keeps.
TEST(DocCanvasSize, ResizeKeepsTheAnchoredArea)
{
    struct Case {
        int32_t anchor;
        int32_t size;
        int32_t oldX, oldY; // old pixel that lands on new (newX, newY)
        int32_t newX, newY;
    };
    // Going from 100 to 51 around the centre drops 49 columns, 25 on the left and 24 on the right,
    // so old 25 becomes 0 and old 74 becomes 49. Anchor 8 drops all 49 at the left and top.
    // Growing to 200 adds 50 on each side, and anchor 2 at size 60 drops 40 columns on the left
    // and no rows at the top.
    const Case cases[] = { { 4, 51, 25, 25, 0, 0 }, { 8, 51, 49, 49, 0, 0 }, { 0, 51, 0, 0, 0, 0 },
        { 4, 51, 74, 74, 49, 49 }, { 4, 200, 0, 0, 50, 50 }, { 2, 60, 40, 0, 0, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " size " << c.size);
        SizePage page(100, 100);
        page.Layer().pixels32.SetPixel(c.oldX, c.oldY, kGreen);
        // A second colour to the right of the marker catches a mirrored result.
        page.Layer().pixels32.SetPixel(c.oldX + 1, c.oldY, kRed);
        StubCanvasSizeDialog dialog;
        dialog.width = c.size;
        dialog.height = c.size;
        dialog.anchor = c.anchor;
        EXPECT_EQ(DocResize(page.context, dialog, nullptr), TCanvasSizeResult::Resized);
        ASSERT_EQ(page.doc.width, c.size);
        const CImageTile32& pixels = page.Layer().pixels32;
        // Canvas position minus layer offset gives the pixel's place in the layer, so the check
        // holds whether the command moves the pixels or the offset.
        EXPECT_EQ(pixels.GetPixel(c.newX - page.Layer().prop.ofsx, c.newY - page.Layer().prop.ofsy), kGreen);
        EXPECT_EQ(pixels.GetPixel(c.newX + 1 - page.Layer().prop.ofsx, c.newY - page.Layer().prop.ofsy), kRed);
        // Only the size of 200 enlarges the page; the default OK answer lets it go ahead.
        EXPECT_EQ(page.boxes.asked.size(), c.size > 100 ? 1u : 0u);
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Resize");
        page.Undo();
        EXPECT_EQ(page.doc.width, 100);
        EXPECT_EQ(page.Layer().pixels32.GetPixel(c.oldX, c.oldY), kGreen);
    }
}

TEST(DocCanvasSize, ResizeToTheSameSizeOrDeclinedDoesNothing)
{
    SizePage page(100, 80);
    page.boxes.answer = kResultCancel;
    StubCanvasSizeDialog dialog;
    // Rounds to 100, the current width, so no question is asked.
    dialog.width = 100.4;
    dialog.height = 80;
    EXPECT_EQ(DocResize(page.context, dialog, nullptr), TCanvasSizeResult::Unchanged);
    dialog.width = 120;
    EXPECT_EQ(DocResize(page.context, dialog, nullptr), TCanvasSizeResult::Unchanged);
    // Counts both calls: the one question comes from the declined width of 120.
    EXPECT_EQ(page.boxes.asked.size(), 1u);
    EXPECT_EQ(page.doc.width, 100);
    EXPECT_EQ(page.undo.GetCount(), 0);
}

TEST(DocCanvasSize, TrimCropsToTheSelectionAndRecordsOnlyWhenItRuns)
{
    SizePage page(200, 150);
    page.Layer().pixels32.SetPixel(12, 25, kRed);
    EXPECT_TRUE(DocTrimToSelection(page.context).Empty()) << "nothing selected";
    PaintCoverage(page.SelectionMask(), NRECT(10, 20, 30, 40), 255);
    // Painting and then clearing leaves tiles in place that hold only zeros, so the command has to
    // look at pixel values and not at whether tiles exist.
    PaintCoverage(page.SelectionMask(), NRECT(10, 20, 30, 40), 0);
    ASSERT_TRUE(page.SelectionMask().HasAnyTile());
    EXPECT_TRUE(DocTrimToSelection(page.context).Empty()) << "tiles without a selected pixel";
    // Selected again so that the busy flag is the only reason left to refuse.
    PaintCoverage(page.SelectionMask(), NRECT(10, 20, 30, 40), 255);
    page.system.busy = true;
    EXPECT_TRUE(DocTrimToSelection(page.context).Empty()) << "busy";
    page.system.busy = false;
    EXPECT_EQ(page.undo.GetCount(), 0);

    EXPECT_EQ(ChangeText(DocTrimToSelection(page.context)), "selection canvas");
    EXPECT_EQ(page.doc.width, 30);
    EXPECT_EQ(page.doc.height, 40);
    EXPECT_TRUE(page.system.antsEnabled);
    // The red pixel at (12, 25) moves by the selection's corner (10, 20) to (2, 5).
    EXPECT_EQ(page.Layer().pixels32.GetPixel(2 - page.Layer().prop.ofsx, 5 - page.Layer().prop.ofsy), kRed);
    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Trimming");
    page.Undo();
    EXPECT_EQ(page.doc.width, 200);
    EXPECT_EQ(page.doc.height, 150);
    // The selection's last pixel, 10 + 30 - 1 and 20 + 40 - 1, shows that undo brings the mask
    // back along with the canvas.
    EXPECT_EQ(page.SelectionMask().GetPixel(39, 59), 255);
}

} // namespace
} // namespace kiln
