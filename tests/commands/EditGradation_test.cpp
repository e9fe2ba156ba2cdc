/*
 * Draws gradations between two page points and checks the pixels, the single undo step, the busy
 * flag and the document's snapshot of the active layer. A finished gradation must leave the
 * snapshot equal to the new pixels, and a cancelled or refused one must leave both as they were.
 * End points are given in page coordinates, so a layer offset shifts where the ramp falls in the
 * layer.
 */
#include "commands/EditGradation.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/CommandPage.h"
#include "engine/CMangaSystem.h"
#include "engine/TUndoData.h"
#include "toolstate/CMangaControl.h"

namespace kiln {
namespace {

// Samples rows 0, 3, 6 and so on, to keep the comparisons short. The mark that GradationPage sets
// in row 150 is in a sampled row.
std::vector<uint32_t> Pixels(const CImageTile32& image)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image.Height(); y += 3)
        for (int32_t x = 0; x < image.Width(); ++x)
            out.push_back(image.GetPixel(x, y));
    return out;
}

// A progress callback that returns false asks the running command to stop.
bool Stop(TProgressInfo)
{
    return false;
}

struct GradationPage : CommandPage {
    CMangaControl tools;
    explicit GradationPage(TLayerKind kind)
        : CommandPage(300, 200, kind)
    {
        context.control = &tools;
        tools.gradFill = 0;
        Layer().pixels32.SetPixel(250, 150, 0xff102030u);
        // Taken after the mark is painted, so that layer and snapshot start out equal.
        doc.SnapshotActiveLayer();
    }
    // Read as the next stroke reads it.
    bool SnapshotMatchesLayer()
    {
        doc.SettleSnapshot();
        // Compares the 32-bit buffers alone, so it tells nothing about an 8-bit page.
        return Pixels(doc.snapshot32) == Pixels(doc.GetActiveLayer()->pixels32);
    }
};

TEST(EditGradation, OneUndoStepFromTheUnchangedLayer)
{
    GradationPage page(TLayerKind::Bits32);
    const std::vector<uint32_t> before = Pixels(page.Layer().pixels32);
    // The layer sits at (40, 0): the page segment 40..295 is its 0..255.
    page.Layer().prop.ofsx = 40;
    EditGradation(page.context, 40, 0, 295, 0, nullptr);
    EXPECT_FALSE(page.system.busy);
    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Gradation");
    EXPECT_EQ(page.Layer().pixels32.GetPixel(0, 10), 0xff000000u);
    // Over a segment of 0..255 the grey level equals the column: 128 gives 0x80. Column 299 is
    // past the end point and keeps the end colour, white.
    EXPECT_EQ(page.Layer().pixels32.GetPixel(128, 10), 0xff808080u);
    EXPECT_EQ(page.Layer().pixels32.GetPixel(299, 199), 0xffffffffu);
    EXPECT_TRUE(page.SnapshotMatchesLayer());
    EXPECT_TRUE(page.doc.modified);

    SilentUndoDisplay display;
    ExecuteUndoRedo(0, page.doc, page.undo, display);
    EXPECT_EQ(Pixels(page.Layer().pixels32), before);
}

TEST(EditGradation, CancelVectorLayerAndSamePointsChangeAndRecordNothing)
{
    const SteppedClock clock;
    enum class Case { Cancel, Vector, SamePoint, Hidden };
    for (const Case c : { Case::Cancel, Case::Vector, Case::SamePoint, Case::Hidden }) {
        GradationPage page(c == Case::Vector ? TLayerKind::Vector : TLayerKind::Bits32);
        page.Layer().prop.visible = c != Case::Hidden;
        const std::vector<uint32_t> before = Pixels(page.Layer().pixels32);
        // With x1 at 10 both end points are (10, 10), a segment without length or direction.
        const int32_t x1 = c == Case::SamePoint ? 10 : 200;
        EditGradation(page.context, 10, 10, x1, 10, c == Case::Cancel ? &Stop : nullptr);
        EXPECT_FALSE(page.system.busy) << int(c);
        EXPECT_EQ(page.undo.GetCount(), 0) << int(c);
        EXPECT_EQ(Pixels(page.Layer().pixels32), before) << int(c);
        // A vector layer has no raster snapshot.
        EXPECT_TRUE(c == Case::Vector || page.SnapshotMatchesLayer()) << int(c);
        EXPECT_FALSE(page.doc.modified) << int(c);
    }
}

TEST(EditGradation, SelectionLimitsItToTheSelectedTiles)
{
    GradationPage page(TLayerKind::Bits8);
    PaintCoverage(page.SelectionMask(), NRECT(140, 20, 10, 10), 255);
    EditGradation(page.context, 0, 0, 255, 0, nullptr);
    ASSERT_EQ(page.undo.GetCount(), 1);
    // The selection, x 140..149 and y 20..29, lies in the tile at (128, 0). The recorded rectangle
    // is one pixel wider and taller than that tile.
    EXPECT_EQ(page.undo.PeekUndo()->rect, NRECT(128, 0, 129, 129));
    const CImageTile8& ink = page.Layer().pixels8;
    // Black (ink 255) to white (ink 0).
    EXPECT_EQ(ink.GetPixel(140, 20), 255 - 140);
    // Columns 139 and 150 are the first ones outside the selection on either side. They are in the
    // recorded area but stay blank, since the mask limits the drawing.
    EXPECT_EQ(ink.GetPixel(139, 20), 0u);
    EXPECT_EQ(ink.GetPixel(150, 29), 0u);
}

} // namespace
} // namespace kiln
