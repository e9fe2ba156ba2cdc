// Every edit that maps a page point into a layer's pixels, run twice on the
// same picture: once on a layer at the page's origin and once on a layer
// moved by unequal amounts on the two axes (37, -12), with points whose x
// differs from y. Read back through each layer's offset, the two results
// must be the same page: an x read through the y offset, or an offset
// added where it belongs subtracted, moves or loses what the edit wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/ApplyFilter.h"
#include "commands/CommandPage.h"
#include "commands/EditClipboard.h"
#include "commands/EditFillMask.h"
#include "commands/EditFillSelected.h"
#include "commands/EditGradation.h"
#include "commands/EditLayerTransform.h"
#include "commands/EditSelectAuto.h"
#include "commands/EditSelectPixels.h"
#include "commands/EditSelectRange.h"
#include "commands/EditShape.h"
#include "commands/EditShapeBucket.h"
#include "commands/SelectCommandPage.h"
#include "commands/layers/LayerStack.h"
#include "platform/Clock.h"
#include "support/FakeClipboard.h"
#include "toolstate/CMangaControl.h"
#include "view/TViewPreviewState.h"

namespace kiln {
namespace {

constexpr int32_t kWidth = 300, kHeight = 200;
constexpr int32_t kMovedX = 37, kMovedY = -12;
constexpr uint32_t kInk = 0xff102040u;
constexpr uint32_t kPatch = 0xff80c020u;
constexpr uint32_t kRed = 0xffff0000u;

// The page area both layers cover: the moved one starts 37 pixels in.
constexpr int32_t kCommonX = kMovedX;

// A page whose active layer holds the same picture at either offset: a box
// wider than tall and a patch below it, away from the page's edges.
struct OffsetPage : SelectCommandPage {
    explicit OffsetPage(int32_t ofsx, int32_t ofsy, TLayerKind kind = TLayerKind::Bits32)
        : SelectCommandPage(kWidth, kHeight, kind)
    {
        CMangaLayer& layer = Layer();
        if (ofsx != 0 || ofsy != 0) {
            // Covers the page from (37, 0) on; rows 0..11 lie above it.
            if (kind == TLayerKind::Bits32)
                layer.pixels32.Resize(kWidth, kHeight - ofsy);
            else if (kind == TLayerKind::Bits8)
                layer.pixels8.Resize(kWidth, kHeight - ofsy);
            else
                layer.pixels1.Resize(kWidth, kHeight - ofsy);
            layer.prop.ofsx = ofsx;
            layer.prop.ofsy = ofsy;
            doc.UpdateLayerMipmaps(layer);
        }
        control.bucketThreshold = 16;
        control.wandThreshold = 16;
        control.wandRef = false;
        control.gradFill = 0;
        Paint(NRECT(60, 30, 60, 25), kInk);
        Paint(NRECT(150, 110, 30, 50), kPatch);
        doc.SnapshotActiveLayer();
    }
    void Paint(const NRECT& r, uint32_t value)
    {
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                PutAt(x, y, value);
    }
    void PutAt(int32_t x, int32_t y, uint32_t value)
    {
        PutLayerPixel(Layer(), x - Layer().prop.ofsx, y - Layer().prop.ofsy, value);
    }
    // The layer's pixel under page point (x, y).
    uint32_t At(int32_t x, int32_t y) { return LayerPixel(Layer(), x - Layer().prop.ofsx, y - Layer().prop.ofsy); }
    // The common area read through the offset, in rows.
    std::vector<uint32_t> CommonPixels()
    {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = kCommonX; x < kWidth; ++x)
                out.push_back(At(x, y));
        return out;
    }
    std::vector<uint8_t> CommonMask()
    {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = kCommonX; x < kWidth; ++x)
                out.push_back(Mask().GetPixel(x, y));
        return out;
    }
};

// The first page point where two rows of the common area differ, for the
// message.
template <class T> std::string FirstDifference(const std::vector<T>& a, const std::vector<T>& b)
{
    const int32_t w = kWidth - kCommonX;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            return "first at (" + std::to_string(kCommonX + int32_t(i) % w) + ", " + std::to_string(int32_t(i) / w)
                + "): " + std::to_string(a[i]) + " at the origin, " + std::to_string(b[i]) + " moved";
    }
    return "sizes differ";
}

struct Edit {
    const char* name;
    TLayerKind kind;
    std::function<void(OffsetPage&)> run;
    bool readsMask; // the result is the selection, not the layer
    // A ramp worked out from layer points rounds a little differently
    // from one worked out from page points: channels may differ by this.
    int32_t tolerance = 0;
};

// a with each channel of each pixel moved to b's where they differ by no
// more than tolerance, so what is left differing is a real difference.
std::vector<uint32_t> WithinTolerance(std::vector<uint32_t> a, const std::vector<uint32_t>& b, int32_t tolerance)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        bool close = true;
        for (int shift = 0; shift < 32; shift += 8) {
            const int32_t d = int32_t((a[i] >> shift) & 0xFF) - int32_t((b[i] >> shift) & 0xFF);
            close = close && d <= tolerance && d >= -tolerance;
        }
        if (close)
            a[i] = b[i];
    }
    return a;
}

TEST(OffsetLayerEdits, AMovedLayerTakesEachEditWhereTheUnmovedOneDoes)
{
    SetTickSource(&SteppedClock::Step);
    const Edit edits[] = {
        { "bucket in the box", TLayerKind::Bits32,
            [](OffsetPage& p) { EditShapeBucket(p.context, 80, 41, kRed & 0x00ffffffu, 0, nullptr); }, false },
        { "bucket around the box, widened", TLayerKind::Bits32,
            [](OffsetPage& p) { EditShapeBucket(p.context, 230, 60, kRed & 0x00ffffffu, 2, nullptr); }, false },
        { "gradation across", TLayerKind::Bits32,
            [](OffsetPage& p) { EditGradation(p.context, 50, 20, 250, 170, nullptr); }, false, 1 },
        { "gradation in a selection", TLayerKind::Bits32,
            [](OffsetPage& p) {
                p.SelectRect(NRECT(90, 40, 120, 70));
                EditGradation(p.context, 70, 160, 240, 30, nullptr);
            },
            false, 1 },
        { "fill the selection", TLayerKind::Bits32,
            [](OffsetPage& p) {
                p.SelectRect(NRECT(70, 45, 90, 25));
                EditFillSelected(p.context, kRed);
            },
            false },
        { "fill the selection, 8 bits", TLayerKind::Bits8,
            [](OffsetPage& p) {
                p.SelectRect(NRECT(70, 45, 90, 25));
                EditFillSelected(p.context, 0xff000000u);
            },
            false },
        { "clear the selection", TLayerKind::Bits32,
            [](OffsetPage& p) {
                p.SelectRect(NRECT(100, 20, 70, 110));
                EditClearSelected(p.context);
            },
            false },
        { "wand in the box", TLayerKind::Bits32,
            [](OffsetPage& p) { EditSelectAuto(p.context, 80, 41, TSelectMode::New, 0, nullptr); }, true },
        { "wand in the patch, widened", TLayerKind::Bits32,
            [](OffsetPage& p) { EditSelectAuto(p.context, 160, 150, TSelectMode::New, 3, nullptr); }, true },
        { "wand on the layer's own pixels", TLayerKind::Bits32,
            [](OffsetPage& p) {
                p.control.wandSource = 1;
                EditSelectAuto(p.context, 80, 41, TSelectMode::New, 0, nullptr);
            },
            true },
        { "wand on the layer's own pixels, 8 bits", TLayerKind::Bits8,
            [](OffsetPage& p) {
                p.control.wandSource = 1;
                EditSelectAuto(p.context, 165, 130, TSelectMode::New, 0, nullptr);
            },
            true },
        { "ellipse", TLayerKind::Bits32,
            [](OffsetPage& p) { EditShapeEllipse(p.context, 70, 90, 150, 60, 150, 60, kRed, 255); }, false },
        { "polygon, 8 bits", TLayerKind::Bits8,
            [](OffsetPage& p) {
                std::vector<CVector2<double>> points { { 60, 150 }, { 260, 20 }, { 240, 180 } };
                EditShapePolygon(p.context, points, 0xff000000u, 255);
            },
            false },
        { "cut the selection", TLayerKind::Bits32,
            [](OffsetPage& p) {
                test::FakeClipboard clipboard;
                p.SelectRect(NRECT(71, 38, 93, 87));
                EditCut(p.context, nullptr);
            },
            false },
        { "copy the selection and paste it, 8 bits", TLayerKind::Bits8,
            [](OffsetPage& p) {
                test::FakeClipboard clipboard;
                p.SelectRect(NRECT(83, 26, 101, 97));
                EditCopy(p.context, nullptr);
                EditPaste(p.context, nullptr);
            },
            false },
        { "blur in a selection", TLayerKind::Bits32,
            [](OffsetPage& p) {
                p.SelectRect(NRECT(52, 41, 113, 87));
                ApplyGaussianBlur(p.context, { 2.5 });
            },
            false },
        { "turn and scale the selection", TLayerKind::Bits32,
            [](OffsetPage& p) {
                p.SelectRect(NRECT(55, 25, 131, 57));
                p.view.BeginTransformPreview();
                p.view.SetTransformAngle(0.43);
                p.view.Preview().transformScaleX = 1.3;
                p.view.Preview().transformScaleY = 0.8;
                p.view.Preview().transformX = 21.4;
                p.view.Preview().transformY = 48.3;
                EditLayerTransform(p.context, true);
            },
            false },
        { "colour range from a point", TLayerKind::Bits32,
            [](OffsetPage& p) {
                EditMarkColorRange(p.context, 162, 131, nullptr);
                EditSelectRange(p.context);
            },
            true },
        { "ellipse, 1 bit", TLayerKind::Bits1,
            [](OffsetPage& p) { EditShapeEllipse(p.context, 70, 90, 150, 60, 150, 60, 0xff000000u, 255); }, false },
        // A soft coverage screened at 12 lines, alone and through a selection.
        { "screened fill, 1 bit", TLayerKind::Bits1,
            [](OffsetPage& p) {
                CoverageMask coverage(p.doc, NRECT(64, 23, 171, 139), 150);
                EditFillMaskLayer1Halftone(0xff000000u, coverage.tiles, 12, 350, p.doc, p.undo, "Fill (Halftone)");
            },
            false },
        { "screened fill in a selection, 1 bit", TLayerKind::Bits1,
            [](OffsetPage& p) {
                p.SelectRect(NRECT(81, 35, 133, 97));
                CoverageMask coverage(p.doc, NRECT(64, 23, 171, 139), 150);
                EditFillMaskLayer1Halftone(0xff000000u, coverage.tiles, 12, 350, p.doc, p.undo, "Fill (Halftone)");
            },
            false },
        { "select the layer's pixels", TLayerKind::Bits32,
            [](OffsetPage& p) { EditSelectPixels(p.context, 0, false, nullptr); }, true },
        { "select the layer's pixels, 8 bits", TLayerKind::Bits8,
            [](OffsetPage& p) { EditSelectPixels(p.context, 0, false, nullptr); }, true },
    };
    for (const Edit& e : edits) {
        OffsetPage still(0, 0, e.kind), moved(kMovedX, kMovedY, e.kind);
        ASSERT_EQ(still.CommonPixels(), moved.CommonPixels()) << e.name << ": the same picture before";
        e.run(still);
        e.run(moved);
        if (e.readsMask) {
            const std::vector<uint8_t> a = still.CommonMask(), b = moved.CommonMask();
            EXPECT_NE(std::count(a.begin(), a.end(), 0), int64_t(a.size())) << e.name << ": something selected";
            EXPECT_EQ(a, b) << e.name << ": " << FirstDifference(a, b);
        } else {
            const std::vector<uint32_t> b = moved.CommonPixels();
            const std::vector<uint32_t> a = WithinTolerance(still.CommonPixels(), b, e.tolerance);
            EXPECT_EQ(still.undo.GetCount(), 1) << e.name;
            EXPECT_EQ(a, b) << e.name << ": " << FirstDifference(a, b);
        }
    }
}

// The pickers read the layer under the page point.
TEST(OffsetLayerEdits, PickersReadTheMovedLayerUnderThePoint)
{
    OffsetPage still(0, 0), moved(kMovedX, kMovedY);
    const struct {
        int32_t x, y;
    } points[] = { { 61, 31 }, { 119, 54 }, { 150, 159 }, { 179, 110 }, { 125, 57 }, { 40, 2 } };
    for (const auto& p : points) {
        EXPECT_EQ(moved.doc.PickLayerColor(p.x, p.y), still.doc.PickLayerColor(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(
            moved.doc.PickCompositeColor(p.x, p.y, false, false), still.doc.PickCompositeColor(p.x, p.y, false, false))
            << p.x << "," << p.y;
    }
    EXPECT_EQ(moved.doc.PickLayerColor(61, 31), kInk);
}

// Combining a moved layer into one at the origin puts its pixels where the
// page showed them.
TEST(OffsetLayerEdits, CombiningAMovedLayerKeepsItsPicture)
{
    OffsetPage page(0, 0);
    int32_t index = -1;
    CMangaLayer* upper = page.doc.AddLayer32(&index);
    ASSERT_NE(upper, nullptr);
    upper->pixels32.Resize(120, 90);
    upper->prop.ofsx = kMovedX;
    upper->prop.ofsy = kMovedY;
    page.doc.UpdateLayerMipmaps(*upper);
    // Layer pixel (30, 50) is page point (67, 38), over the box; (100, 20)
    // is (137, 8), over nothing.
    upper->pixels32.SetPixel(30, 50, kRed);
    upper->pixels32.SetPixel(100, 20, kPatch);
    page.doc.SnapshotActiveLayer();
    ASSERT_EQ(page.doc.GetActiveLayer(), upper);
    LayerCombine(page.context);
    ASSERT_EQ(page.doc.GetLayerCount(), 1);
    EXPECT_EQ(page.At(67, 38), kRed);
    EXPECT_EQ(page.At(137, 8), kPatch);
    EXPECT_EQ(page.At(66, 38), kInk);
    EXPECT_EQ(page.At(38, 67), 0u);
}

} // namespace
} // namespace kiln
