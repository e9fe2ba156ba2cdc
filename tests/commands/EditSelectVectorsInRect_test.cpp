/*
 * Checks how a dragged box chooses vector objects by the vertices of their cached outlines.
 * VectorPage holds three objects with known outlines; Select turns a document box into the window
 * box the command expects, and Chosen spells the result as letters plus the current object. The
 * tests cover the three modes, the fallback to the nearest vertex, hidden objects, and pages on
 * which the command must change nothing.
 */
#include "commands/EditSelectVectorsInRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandPage.h"
#include "engine/CMangaVector.h"
#include "util/SafeTrunc.h"
#include "view/CMangaViewInfo.h"

namespace kiln {
namespace {

// Three objects by their cached outlines (document pixels): A at the top
// left, B below the middle, C at the top right.
struct VectorPage : CommandPage {
    VectorPage()
        : CommandPage(300, 200, TLayerKind::Vector)
    {
        AddObject({ { 20, 30 }, { 60, 35 } });
        AddObject({ { 100, 80 }, { 130, 95 } });
        AddObject({ { 170, 25 } });
        // Each test sets its own starting choice, so the page begins with none.
        Layer().vectors.ClearSelection();
    }
    // Appends at the end, so list indexes match the letters A, B and C, and writes the outline
    // cache directly because the command picks by those vertices.
    void AddObject(std::vector<CVector2<double>> outline)
    {
        CMangaVector* object = doc.AddVectorObject(&Layer(), Layer().vectors.objects.GetCount());
        object->outlineCache.points = std::move(outline);
    }
    // The window box of the document box from (x0, y0) to (x1, y1).
    void Select(double x0, double y0, double x1, double y1, int mode)
    {
        const DPoint a = view.Info().DocToScreenUnrotated(x0, y0);
        const DPoint b = view.Info().DocToScreenUnrotated(x1, y1);
        // Both corners are truncated before the size is taken as their difference. A box given
        // from its far corner therefore gets a negative width or height, as a backwards drag does.
        const int32_t ax = TruncCoord(a.x);
        const int32_t ay = TruncCoord(a.y);
        EditSelectVectorsInRect(context, ax, ay, TruncCoord(b.x) - ax, TruncCoord(b.y) - ay, mode);
    }
    // The chosen objects as letters, and the current one.
    std::string Chosen()
    {
        std::string letters;
        for (int32_t i = 0; i < 3; ++i)
            letters += Layer().vectors.IsSelected(i) ? char('A' + i) : '-';
        return letters + " " + char('A' + Layer().vectors.objects.GetCurrentIndex());
    }
};

TEST(EditSelectVectorsInRect, ChoosesByOutlineVerticesOrTheNearestOne)
{
    struct Case {
        const char* what;
        const char* before; // chosen before, as Chosen() letters
        double x0, y0, x1, y1;
        int mode;
        const char* after;
    };
    // Mode 0 replaces the choice, 1 adds to it and 2 toggles. In the third row the centre is
    // (95.5, 65.5): B's vertex (100, 80) is about 15 away and A's nearest, (60, 35), about 47, so
    // B is chosen.
    const Case cases[] = {
        { "new box round A", "ABC", 15, 25, 65, 40, 0, "A-- A" },
        { "the same box drawn from its far corner", "ABC", 65, 40, 15, 25, 0, "A-- A" },
        { "touching nothing: the vertex nearest the centre", "A--", 92, 60, 99, 71, 0, "-B- B" },
        { "a vertex on the right edge is outside", "---", 90, 20, 170, 110, 0, "-B- B" },
        { "add keeps the earlier ones", "A--", 160, 20, 175, 30, 1, "A-C C" },
        { "add with a box drawn up from its bottom left", "A--", 95, 100, 135, 75, 1, "AB- B" },
        { "add with a box drawn left from its top right", "A--", 175, 20, 160, 30, 1, "A-C C" },
        // A is toggled off; B's vertex on the bottom edge is outside, but it
        // is nearest the centre and chosen once nothing is left.
        { "toggling the only chosen object", "A--", 58, 34, 150, 80, 2, "-B- B" },
        { "toggle turns one off and another on", "A--", 15, 20, 175, 40, 2, "--C C" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VectorPage page;
        auto& list = page.Layer().vectors;
        for (int32_t i = 0; i < 3; ++i)
            list.flags.SetAt(i, c.before[i] != '-');
        // The flags were written one by one, so the current object has to be worked out again
        // before the command runs.
        list.UpdateCurrent();
        page.Select(c.x0, c.y0, c.x1, c.y1, c.mode);
        EXPECT_EQ(page.Chosen(), c.after);
        // Choosing objects is not an undoable step in any of these cases.
        EXPECT_EQ(page.undo.GetCount(), 0);
    }
}

TEST(EditSelectVectorsInRect, HiddenObjectsBlockOnlyANewChoice)
{
    for (int mode : { 0, 1, 2 }) {
        SCOPED_TRACE(mode);
        VectorPage page;
        auto& list = page.Layer().vectors;
        for (int32_t i = 0; i < 3; ++i)
            list.objects.Get(i)->prop.visible = false;
        list.SetActive(2);
        // The box holds both of B's vertices. Mode 0 passes over the hidden B and leaves C chosen;
        // the other two modes add it all the same.
        page.Select(95, 75, 135, 100, mode);
        EXPECT_EQ(page.Chosen(), mode == 0 ? "--C C" : "-BC B");
    }
}

TEST(EditSelectVectorsInRect, BusyRasterAndEmptyLayersAreLeftAlone)
{
    VectorPage busy;
    busy.Layer().vectors.SetActive(2);
    busy.system.busy = true;
    busy.Select(15, 25, 65, 40, 0);
    EXPECT_EQ(busy.Chosen(), "--C C");

    // With no objects there is no nearest vertex to fall back on, so the call has to return
    // without touching the list.
    CommandPage empty(300, 200, TLayerKind::Vector);
    EditSelectVectorsInRect(empty.context, 0, 0, 100, 100, 0);
    EXPECT_EQ(empty.Layer().vectors.objects.GetCount(), 0);
    CommandPage raster(300, 200, TLayerKind::Bits8);
    EditSelectVectorsInRect(raster.context, 0, 0, 100, 100, 0);
    EXPECT_EQ(raster.Layer().vectors.objects.GetCount(), 0);
}

} // namespace
} // namespace kiln
