/*
 * Exercises ExecuteUndoRedo against a small document: a test records an edit in the history, makes
 * the edit, then steps back and forth and checks pixels, properties and the reported change.
 * Records that hold the old state are pushed before the edit, while a record of an added layer or
 * object is pushed once it exists and its index is known. Step writes one log entry per step, and
 * the display and the object operations write to the same stream, so their calls appear in the
 * order the step made them. Tests that end in ExpectGolden compare that whole log with a stored
 * file.
 */
#include "engine/UndoRedo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorObjectOps.h"
#include "support/ChangeText.h"

namespace kiln {
namespace {

// Writes what the view is asked to do into the log.
class LogDisplay final : public IUndoDisplay {
public:
    explicit LogDisplay(std::ostringstream& log)
        : m_log(log)
    {
    }
    void Layout(int32_t layer) override { m_log << "  view: layout " << layer << "\n"; }
    void Redraw() override { m_log << "  view: redraw\n"; }
    void RedrawRect(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        m_log << "  view: redraw rect " << x << " " << y << " " << w << " " << h << "\n";
    }
    void CenterOnCanvas() override { m_log << "  view: centre on canvas\n"; }

private:
    // Borrowed, not owned: the stream must outlive the display. The fixture's display shares its
    // stream with LogVectorOps, which keeps view requests and object moves in one sequence.
    std::ostringstream& m_log;
};

// Object operations that only log the moves.
class LogVectorOps final : public IVectorObjectOps {
public:
    explicit LogVectorOps(std::ostringstream& log)
        : m_log(log)
    {
    }
    // Does nothing and logs nothing, so a call to it would not show up in a golden file.
    void Scale(CMangaVector&, double, double, bool) override { }
    void Move(CMangaVector& object, double dx, double dy) override
    {
        // The object itself stays where it is; a test can check the distances passed in, not a
        // resulting position.
        m_log << "  object " << object.prop.name << ": move " << dx << " " << dy << "\n";
    }
    void ResetIcon(CMangaVector&) override { }
    void UpdateIcon(CMangaVector&) override { }
    std::string FontName(const CMangaVector&) override { return {}; }

private:
    std::ostringstream& m_log;
};

class UndoRedo : public ::testing::Test {
protected:
    // Each test starts from a fresh 300 x 200 page whose single layer, at index 0, is 32-bit.
    void SetUp() override { doc.NewCanvas(300, 200, TLayerKind::Bits32); }

    // One step, logged with what it changed and the document afterwards.
    TChange Step(int mode)
    {
        // Peeked before the step runs, because executing it moves the record to the other side of
        // the history or drops it. The pointer may be null when nothing is left, and the caption
        // is then logged as empty.
        const TUndoData* next = mode == 0 ? undo.PeekUndo() : undo.PeekRedo();
        log << (mode == 0 ? "undo" : "redo") << " \"" << (next ? next->caption : "") << "\"\n";
        // Lines from the display and the object operations enter the log during this call, so they
        // stand between the step's heading and its "change" line.
        const TChange change = ExecuteUndoRedo(mode, doc, undo, display);
        const std::string text = ChangeText(change);
        // An empty change ends the line right after "change", without a trailing space, since the
        // golden comparison is exact to the character.
        log << "  change" << (text.empty() ? "" : " ") << text << "\n  canvas " << doc.width << " x " << doc.height
            << ", layers " << doc.GetLayerCount() << ", active " << doc.GetActiveLayerIndex() << ", modified "
            << doc.modified << "\n";
        return change;
    }

    // The log against tests/data/engine/undo/<name>.log; with
    // PW_UPDATE_GOLDEN set the file is written instead.
    void ExpectGolden(const std::string& name)
    {
        const std::string path = std::string(PW_TEST_DATA) + "/engine/undo/" + name + ".log";
        // Being set is enough, whatever the value. The test then passes without comparing, so the
        // rewritten file has to be looked at before it is kept.
        if (std::getenv("PW_UPDATE_GOLDEN")) {
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file.
            std::ofstream(path) << log.str();
            return;
        }
        std::ifstream in(path);
        // A fatal assertion leaves this helper, not the test that called it. The tests call
        // ExpectGolden last, so nothing runs on after a missing file.
        ASSERT_TRUE(in) << path;
        std::stringstream golden;
        golden << in.rdbuf();
        EXPECT_EQ(log.str(), golden.str()) << name;
    }

    // The index must exist, as the pointer is not checked. It is a stack position: after a
    // reorder, insert or delete the same number can mean another layer.
    CMangaLayer& Layer(int32_t i) { return *doc.GetLayer(i); }

    // The order of these members matters. They are built top down and destroyed bottom up: ops and
    // display bind to log, system points to ops and doc points to system, so whatever is pointed
    // to is built first and goes last.
    std::ostringstream log;
    LogVectorOps ops { log };
    CMangaSystem system { nullptr, &ops };
    CMangaEngine doc { nullptr, &system };
    CMangaUndo undo;
    LogDisplay display { log };
};

TEST_F(UndoRedo, StrokeRestoresAndRedrawsOnlyItsTiles)
{
    CMangaLayer& layer = Layer(0);
    layer.pixels32.Resize(600, 400);
    layer.prop.ofsx = 10;
    layer.prop.ofsy = 20;
    // Set before the record is taken, so this is the value undo must return. Pixel (140, 140) is
    // still unset then and must come back as 0.
    layer.pixels32.SetPixel(120, 130, 0xFF0000FFu);
    // The rectangle spans 100..149 both ways and touches 128-pixel tiles 0 and 1 across and down.
    // The restored area is therefore layer pixels 0..255, reported as 256x256 at the layer's
    // offset 10,20.
    undo.PushPixels32(layer.pixels32, NRECT(100, 100, 50, 50), 0, "Brush (Pen)");
    layer.pixels32.SetPixel(120, 130, 0xFFFF0000u);
    layer.pixels32.SetPixel(140, 140, 0xFFFF0000u);
    // Outside the recorded tiles: undo must leave it.
    layer.pixels32.SetPixel(500, 300, 0xFF00FF00u);

    // The tiles put back, where the layer's offset shows them.
    EXPECT_EQ(ChangeText(Step(0)), "pixels 0 at 10,20 256x256");
    EXPECT_EQ(layer.pixels32.GetPixel(120, 130), 0xFF0000FFu);
    EXPECT_EQ(layer.pixels32.GetPixel(140, 140), 0u);
    EXPECT_EQ(layer.pixels32.GetPixel(500, 300), 0xFF00FF00u);
    EXPECT_EQ(ChangeText(Step(1)), "pixels 0 at 10,20 256x256");
    EXPECT_EQ(layer.pixels32.GetPixel(120, 130), 0xFFFF0000u);
    EXPECT_EQ(layer.pixels32.GetPixel(140, 140), 0xFFFF0000u);
    ExpectGolden("stroke");
}

// Undo takes the 8-bit and 1-bit pixels back exactly, and redo brings the
// edit back exactly: the redo record is packed from the edited pixels at
// the undo, for every depth.
TEST_F(UndoRedo, PixelEditsOfEightAndOneBitLayersComeBackExactlyBothWays)
{
    CMangaLayer& tone = *doc.InsertLayer(1, TLayerKind::Bits8);
    CMangaLayer& ink = *doc.InsertLayer(2, TLayerKind::Bits1);
    // Values are base + 0..6 + 0..10: base 10 gives 10..26 and base 90 gives 90..106. The ranges
    // do not meet, so the second painting changes every pixel of the first. The columns and rows
    // stay inside the rectangle recorded below.
    const auto paint8 = [&tone](uint8_t base) {
        for (int32_t y = 100; y < 190; ++y)
            for (int32_t x = 120; x < 290; x += 3)
                tone.pixels8.SetPixel(x, y, uint8_t(base + x % 7 + y % 11));
    };
    // Writes clear pixels as well as set ones, so a second call replaces the first pattern
    // completely. At (130, 5) the sum is 395: phase 0 sets the pixel, while phase 2 gives 397 % 5
    // = 2 and clears it.
    const auto paint1 = [&ink](int32_t phase) {
        for (int32_t y = 5; y < 150; ++y)
            for (int32_t x = 130; x < 260; ++x)
                ink.pixels1.SetPixel(x, y, (x * 3 + y + phase) % 5 == 0);
    };
    // Compares by pixel value over the whole 300 x 200 page, so a stray change outside the
    // recorded rectangle is caught, and whether a tile is allocated makes no difference.
    const auto grid = [](const auto& image) {
        std::vector<int> all;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 300; ++x)
                all.push_back(image.GetPixel(x, y));
        return all;
    };
    const auto grid8 = [&] { return grid(tone.pixels8); };
    const auto grid1 = [&] { return grid(ink.pixels1); };
    paint8(10);
    paint1(0);
    const std::vector<int> before8 = grid8(), before1 = grid1();

    undo.PushPixels8(tone.pixels8, NRECT(120, 100, 170, 90), 1, "Brush (Tone)");
    paint8(90);
    tone.pixels8.SetPixel(121, 101, 0);
    // Taken before the ink stroke, because the checks below expect the tone layer in this state
    // while the ink steps are undone and redone.
    const std::vector<int> after8 = grid8();
    undo.PushPixels1(ink.pixels1, NRECT(130, 5, 130, 145), 2, "Brush (Ink)");
    paint1(2);
    const std::vector<int> after1 = grid1();
    // Without a real difference between the states, the comparisons after each step would pass
    // even if undo did nothing.
    ASSERT_NE(after8, before8);
    ASSERT_NE(after1, before1);

    // The newest record goes first, so this step takes back the ink and must leave the tone layer
    // edited.
    Step(0);
    EXPECT_EQ(grid1(), before1);
    EXPECT_EQ(grid8(), after8);
    Step(0);
    EXPECT_EQ(grid8(), before8);
    Step(1);
    EXPECT_EQ(grid8(), after8);
    EXPECT_EQ(grid1(), before1);
    Step(1);
    EXPECT_EQ(grid1(), after1);
    // A second round back, this time from records that have already been through an undo and a
    // redo.
    Step(0);
    Step(0);
    EXPECT_EQ(grid8(), before8);
    EXPECT_EQ(grid1(), before1);
}

TEST_F(UndoRedo, LayerAddUndoneAndRedoneKeepsPixelsNameAndId)
{
    int32_t index = 0;
    CMangaLayer* added = doc.AddLayer8(&index);
    // The record gets just the index and the caption. The pixel and name set afterwards can come
    // back on redo only if the undo takes them from the layer as it removes it.
    undo.PushLayerAdd(index, "Layer Add (8bpp)");
    added->pixels8.SetPixel(3, 4, 200);
    added->prop.name = "ink";
    // Copied before the undo takes the layer out of the document; the checks after the redo look
    // the layer up again by index.
    const int32_t id = added->id;

    Step(0);
    EXPECT_EQ(doc.GetLayerCount(), 1);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    Step(1);
    ASSERT_EQ(doc.GetLayerCount(), 2);
    EXPECT_EQ(Layer(1).kind, TLayerKind::Bits8);
    EXPECT_EQ(Layer(1).pixels8.GetPixel(3, 4), 200);
    EXPECT_EQ(Layer(1).prop.name, "ink");
    EXPECT_EQ(Layer(1).id, id);
    ExpectGolden("layer-add");
}

TEST_F(UndoRedo, VectorCenteringMovesByWholePixels)
{
    int32_t index = 0;
    CMangaLayer& layer = *doc.AddVectorLayer(&index);
    doc.AddVectorObject(&layer, 0)->prop.name = "a";
    doc.AddVectorObject(&layer, 1)->prop.name = "b";
    layer.vectors.ClearSelection();
    layer.vectors.flags.SetAt(0, true);
    layer.vectors.flags.SetAt(1, true);
    // The objects are not moved here or by the steps, since LogVectorOps only logs. What the
    // golden file pins down is the distance passed to Move for "a" and "b" in each direction.
    undo.PushVectorsMove(layer, index, 2.7, -1.5, "Vector Centering");
    Step(0);
    Step(1);
    ExpectGolden("vector-centering");
}

// Undoing a move selects the objects it moved, whatever the artist
// selected since; the current object stays current only when it is among
// them, otherwise the first moved object becomes current.
TEST_F(UndoRedo, AnUndoneMoveSelectsTheMovedObjects)
{
    struct Case {
        const char* what;
        int32_t currentWhenMoved;
        int32_t currentBeforeUndo;
        int32_t currentAfter;
    };
    // Objects 1 and 3 are the moved ones. In the first case 0 is current before the undo and is
    // not among them, so 1 becomes current, although 3 was current at the move. In the second case
    // 3 is among them and stays.
    const Case cases[] = {
        { "another object current since", 3, 0, 1 },
        { "a moved object current since", 1, 3, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.NewCanvas(300, 200, TLayerKind::Bits32);
        int32_t index = 0;
        CMangaLayer& layer = *doc.AddVectorLayer(&index);
        for (int32_t i = 0; i < 4; ++i)
            doc.AddVectorObject(&layer, i);
        auto& list = layer.vectors;
        // Sets the current index in both the object list and the flag list, which run in parallel
        // and must agree.
        auto select = [&](std::initializer_list<int32_t> chosen, int32_t current) {
            list.ClearSelection();
            for (int32_t i : chosen)
                list.SetSelected(i, true);
            list.objects.SetCurrent(current);
            list.flags.SetCurrent(current);
        };
        select({ 1, 3 }, c.currentWhenMoved);
        // Only the record is made, without moving anything: the test is about which objects end up
        // selected and current.
        undo.PushVectorsMove(layer, index, 11, -7, "Move Vector");
        select({ c.currentBeforeUndo }, c.currentBeforeUndo);
        Step(0);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(list.IsSelected(i), i == 1 || i == 3) << i;
        EXPECT_EQ(list.objects.GetCurrentIndex(), c.currentAfter);
        // The records name their layer by index, and the next case replaces the document, so a
        // leftover record would refer to the wrong page.
        undo.Clear();
    }
}

TEST_F(UndoRedo, CanvasTurnUndoneByTheOppositeTurn)
{
    Layer(0).pixels32.SetPixel(0, 0, 0xFF000000u);
    // A turn is recorded by its numbers and no pixels are passed in. Undo has to turn the page the
    // other way, which is why the corner pixel is checked after both steps.
    undo.PushCanvasTurn(26, 0, "Rotate (Right)");
    doc.RotateCanvas(0, nullptr);
    EXPECT_EQ(ChangeText(Step(0)), "canvas");
    EXPECT_EQ(Layer(0).pixels32.GetPixel(0, 0), 0xFF000000u);
    Step(1);
    // The 300 x 200 page becomes 200 x 300 when turned right, so the top left pixel lands in the
    // top right corner, at x = 200 - 1 = 199.
    EXPECT_EQ(Layer(0).pixels32.GetPixel(199, 0), 0xFF000000u);
    ExpectGolden("rotate-right");
}

TEST_F(UndoRedo, DocumentRecordRestoresTheSizeAndRecentres)
{
    // Holds the document as it is before the resize. The redo below must still reach width 400,
    // though the test records nothing of the enlarged page.
    undo.PushDocument(doc, "Resize");
    doc.ResizeCanvas(400, 300, 4, nullptr);
    EXPECT_EQ(ChangeText(Step(0)), "layers 0 canvas relayout");
    EXPECT_EQ(doc.width, 300);
    Step(1);
    EXPECT_EQ(doc.width, 400);
    ExpectGolden("resize");
}

TEST_F(UndoRedo, LayerEditsAndListChanges)
{
    doc.AddLayer8(nullptr);
    doc.AddLayer1(nullptr);
    // The arguments are destination, then source: layer 0, the 32-bit one, goes to index 2. That
    // is why the next edit draws on the 32-bit pixels of Layer(2).
    undo.PushLayerReorder(2, 0, "Layer (Insert)");
    // Flags and objects are parallel lists, so both need the same move; otherwise a layer would
    // end up with another layer's flags.
    doc.layers.flags.Move(2, 0);
    doc.layers.objects.Move(2, 0);
    undo.PushLayerMove(2, 10, -5, "Move Layer");
    Layer(2).pixels32.SetPixel(5, 5, 0xFF000000u);
    Layer(2).ShiftAndFit(10, -5);
    // A copy from before the edit: the record needs the old opacity, which the assignment below
    // overwrites.
    TMangaLayerProp before = Layer(1).prop;
    undo.PushLayerProp(1, before, "Layer Property (Opacity)");
    Layer(1).prop.alpha = 40;
    undo.PushLayerDelete(Layer(0), 0, "Layer (Delete)");
    doc.DeleteLayer(0);
    undo.PushLayerLinks(doc, "Link");
    doc.ToggleLayerLink(0);
    // Five records were pushed, so five steps empty the undo side: links, delete, opacity, move,
    // reorder, in that order.
    for (int i = 0; i < 5; ++i)
        Step(0);
    EXPECT_EQ(Layer(1).prop.alpha, 255);
    EXPECT_EQ(Layer(0).kind, TLayerKind::Bits32);
    for (int i = 0; i < 5; ++i)
        Step(1);
    // A sixth redo finds nothing left. It reports an empty change and is logged with an empty
    // caption.
    EXPECT_TRUE(Step(1).Empty()) << "nothing left to redo";
    ExpectGolden("layer-list");
}

// The stroke images follow the active layer when a step changes its size.
TEST_F(UndoRedo, StrokeImagesFollowTheActiveLayersSize)
{
    Layer(0).pixels32.SetPixel(0, 0, 0xFF000000u);
    // The layer is not moved beforehand, so the undo shifts it by -300, a full page width, and
    // refitting it gives a different width.
    undo.PushLayerMove(0, 300, 0, "Move Layer");
    Step(0);
    // If the step kept the width at 300, the stroke images would match without having been
    // resized.
    ASSERT_NE(Layer(0).GetWidth(), 300) << "the shift refitted the layer";
    EXPECT_EQ(doc.strokeImage.Width(), Layer(0).GetWidth());
    EXPECT_EQ(doc.strokeMask.Width(), Layer(0).GetWidth());
    EXPECT_EQ(doc.strokeImage.Height(), Layer(0).GetHeight());
}

// The selection moved is the one restored, not the first one.
TEST_F(UndoRedo, MovedSelectionIsTheOneRecorded)
{
    int32_t second = 0;
    CMangaSelect& selection = *doc.AddSelection(&second);
    ASSERT_EQ(second, 1);
    selection.mask.SetPixel(10, 10, 255);
    selection.state = 2;
    Layer(0).pixels32.SetPixel(10, 10, 0xFF00FF00u);
    // Taken while mask and pixel are still at (10, 10). The 64 x 64 rectangle lies inside the
    // first 128-pixel tile, which is why the change reports 128x128, and it also covers (40, 40),
    // where the content goes next.
    undo.PushMoveSelected(Layer(0), 0, selection, NRECT(0, 0, 64, 64), "Move Selected");
    selection.mask.SetPixel(10, 10, 0);
    selection.mask.SetPixel(40, 40, 255);
    Layer(0).pixels32.SetPixel(10, 10, 0);
    Layer(0).pixels32.SetPixel(40, 40, 0xFF00FF00u);

    EXPECT_EQ(ChangeText(Step(0)), "pixels 0 at 0,0 128x128 selection");
    EXPECT_EQ(selection.mask.GetPixel(10, 10), 255);
    EXPECT_EQ(selection.mask.GetPixel(40, 40), 0);
    EXPECT_FALSE(doc.selections.objects.Get(0)->mask.HasAnyTile()) << "the first selection is left alone";
    EXPECT_EQ(Layer(0).pixels32.GetPixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(Layer(0).pixels32.GetPixel(40, 40), 0u);
    Step(1);
    EXPECT_EQ(selection.mask.GetPixel(40, 40), 255);
    EXPECT_EQ(Layer(0).pixels32.GetPixel(40, 40), 0xFF00FF00u);
}

// Text and images turn by their accumulated angle, which must follow.
TEST_F(UndoRedo, RotatedObjectsGetTheirAngleBack)
{
    int32_t index = 0;
    CMangaLayer& layer = *doc.AddVectorLayer(&index);
    CMangaVector& object = *doc.AddVectorObject(&layer, 0);
    // Recorded with the angle and the centre of the turn, so a step has to adjust the object's
    // accumulated angle too, not just its points.
    undo.PushVectorsRotate(layer, index, std::numbers::pi / 4, 50.0, 50.0, "Rotate Layer");
    layer.RotateSelected(std::numbers::pi / 4, 50.0, 50.0);
    // Shows that the turn reached the object; if it had not, the angle would be 0 already and the
    // check after the undo would prove nothing.
    ASSERT_DOUBLE_EQ(object.dragRotation, std::numbers::pi / 4);
    Step(0);
    EXPECT_DOUBLE_EQ(object.dragRotation, 0.0);
    Step(1);
    EXPECT_DOUBLE_EQ(object.dragRotation, std::numbers::pi / 4);
}

// Save, undo, close must ask: the flag follows the clean marker for every
// kind, also those whose restore never sets it.
TEST_F(UndoRedo, ModifiedExactlyWhenAwayFromTheSave)
{
    undo.PushLayerProp(0, Layer(0).prop, "Layer Property");
    Layer(0).prop.alpha = 10;
    // Marks the state after the edit as the saved one, so undoing leads away from the save and
    // redoing leads back to it.
    undo.MarkClean();
    doc.modified = false;
    Step(0);
    EXPECT_TRUE(doc.modified);
    Step(1);
    EXPECT_FALSE(doc.modified);

    undo.PushPixels32(Layer(0).pixels32, NRECT(0, 0, 10, 10), 0, "Fill (Rect)");
    // Left set while the marker is placed: the redo that returns to the marker has to clear the
    // flag, not merely leave it as it was.
    doc.modified = true;
    undo.MarkClean();
    Step(0);
    EXPECT_TRUE(doc.modified);
    Step(1);
    EXPECT_FALSE(doc.modified) << "the pixel restore sets the flag, the marker clears it";
}

TEST_F(UndoRedo, RecordThatNoLongerFitsClearsTheHistory)
{
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas capture nothing and get the history and the page
        // as arguments.
        void (*push)(CMangaUndo&, CMangaEngine&);
        int mode;
    };
    const Case cases[] = {
        { "layer gone", [](CMangaUndo& u, CMangaEngine&) { u.PushLayerMove(5, 1, 1, "Move Layer"); }, 0 },
        { "wrong depth",
            [](CMangaUndo& u, CMangaEngine& d) { u.PushPixels8(d.GetLayer(0)->pixels8, NRECT(0, 0, 5, 5), 0, "x"); },
            0 },
        { "object gone", [](CMangaUndo& u, CMangaEngine&) { u.PushVectorProp(TMangaVectorProp {}, 0, 3, "x"); }, 0 },
        { "no room to reinsert",
            [](CMangaUndo& u, CMangaEngine& d) {
                // The layer is recorded as deleted but stays in place, and the page is then filled
                // to the maximum. Undo would need one more slot and must refuse.
                u.PushLayerDelete(*d.GetLayer(0), 0, "Layer (Delete)");
                while (d.GetLayerCount() < CMangaEngine::kMaxLayers)
                    d.AddLayer1(nullptr);
            },
            0 },
        { "no room to add again",
            [](CMangaUndo& u, CMangaEngine& d) {
                d.AddLayer8(nullptr);
                u.PushLayerAdd(1, "Layer Add (8bpp)");
                // The undo here only prepares the redo under test, so it writes to a stream of its
                // own and not to the fixture's log.
                std::ostringstream log;
                LogDisplay shown(log);
                ExecuteUndoRedo(0, d, u, shown);
                while (d.GetLayerCount() < CMangaEngine::kMaxLayers)
                    d.AddLayer1(nullptr);
            },
            1 },
    };
    for (const Case& c : cases) {
        doc.NewCanvas(300, 200, TLayerKind::Bits32);
        undo.Clear();
        // A record of an existing layer below the one that does not fit. With CanUndo false
        // afterwards, the whole history is known to be gone, not just the failing record.
        undo.PushLayerAdd(0, "Layer Add (32bpp)");
        c.push(undo, doc);
        // Counted after the push, since some cases add layers themselves. The refused step must
        // leave exactly this many.
        const int32_t layers = doc.GetLayerCount();
        EXPECT_TRUE(ExecuteUndoRedo(c.mode, doc, undo, display).Empty()) << c.name;
        EXPECT_FALSE(undo.CanUndo()) << c.name;
        EXPECT_FALSE(undo.CanRedo()) << c.name;
        EXPECT_EQ(doc.GetLayerCount(), layers) << c.name;
    }
}

// Dropping a history that no longer fits must not make an edited page look
// saved, nor a saved one look edited.
TEST_F(UndoRedo, ForgottenHistoryKeepsTheModifiedState)
{
    for (const bool saved : { false, true }) {
        undo.Clear();
        undo.PushLayerMove(0, 1, 1, "Move Layer");
        // Layer 9 does not exist, so the first undo meets this record and gives up the history,
        // including the fitting move below it.
        undo.PushLayerMove(9, 1, 1, "Move Layer");
        doc.modified = true;
        if (saved) {
            undo.MarkClean();
            doc.modified = false;
        }
        EXPECT_TRUE(ExecuteUndoRedo(0, doc, undo, display).Empty());
        EXPECT_FALSE(undo.CanUndo());
        EXPECT_EQ(doc.modified, !saved);
        // A change count of 0 means the page is at its saved state. Dropping the history must keep
        // that true for a saved page and false for an edited one.
        EXPECT_EQ(undo.changeCount != 0, !saved);
        // One new step and its undo return to the point where the history was dropped, and the
        // page must look as saved or as edited as it did there.
        undo.PushLayerMove(0, 1, 1, "Move Layer");
        ExecuteUndoRedo(0, doc, undo, display);
        EXPECT_EQ(doc.modified, !saved) << "back where the history was forgotten";
    }
}

TEST_F(UndoRedo, NothingToUndoChangesNothingButTheScratchImages)
{
    undo.PushLayerMove(0, 1, 0, "Move Layer");
    undo.PushLayerMove(0, 0, 1, "Move Layer");
    Step(0);
    Step(0);
    // Leaves something in the scratch image, so the next call shows that it is emptied even when
    // there is no step to take.
    doc.strokeImage.SetPixel(1, 1, 0xFF000000u);
    EXPECT_TRUE(ExecuteUndoRedo(0, doc, undo, display).Empty());
    EXPECT_FALSE(doc.strokeImage.HasAnyTile());
    // A mode that is neither undo nor redo changes nothing, and the two steps waiting for redo
    // stay there.
    EXPECT_TRUE(ExecuteUndoRedo(7, doc, undo, display).Empty());
    // The two moves differ in number2: 1 for the first, pushed with 1, 0, and 0 for the second,
    // pushed with 0, 1. Reading 1 means the older one comes next.
    EXPECT_EQ(undo.PeekRedo()->number2, 1) << "the older step is redone first";
}

} // namespace
} // namespace kiln

namespace kiln {
namespace {

TEST_F(UndoRedo, SelectionStatesComeBack)
{
    CMangaSelect& selection = *doc.selections.objects.Get(0);
    const NRECT whole(0, 0, 300, 200);
    // The last number is the selection's state before the edit, to go with the mask as it is now.
    // The three records pass 0, 3 and 0, matching the state assigned after each previous edit.
    undo.PushSelection(selection.mask, whole, 0, 0, "Select (All)");
    selection.mask.Fill(255);
    selection.state = 3;
    undo.PushSelection(selection.mask, whole, 0, 3, "Select (Clear)");
    selection.mask.FreeTiles();
    selection.state = 0;
    undo.PushSelection(selection.mask, NRECT(10, 10, 20, 20), 0, 0, "Select (Rect)");
    for (int32_t y = 10; y < 30; ++y)
        for (int32_t x = 10; x < 30; ++x)
            selection.mask.SetPixel(x, y, 255);
    selection.state = 1;

    EXPECT_EQ(ChangeText(Step(0)), "selection redraw");
    EXPECT_FALSE(selection.mask.HasAnyTile());
    // The outline must follow the mask: no edges once the mask is empty, and edges again after the
    // last redo.
    EXPECT_TRUE(selection.ants.edges.empty());
    Step(0);
    EXPECT_EQ(selection.state, 3);
    EXPECT_EQ(selection.mask.GetPixel(299, 199), 255);
    Step(0);
    EXPECT_EQ(selection.state, 0);
    EXPECT_FALSE(selection.mask.HasAnyTile());
    Step(1);
    // Undo returned the recorded state 3 above, but the redo does not give back the 3 set by the
    // edit: it settles the state from the mask, and a non-empty one gives 2.
    EXPECT_EQ(selection.state, 2) << "a non-empty mask comes back as any shape";
    EXPECT_EQ(selection.mask.GetPixel(299, 199), 255);
    Step(1);
    Step(1);
    EXPECT_EQ(selection.mask.GetPixel(20, 20), 255);
    EXPECT_EQ(selection.mask.GetPixel(40, 40), 0);
    EXPECT_FALSE(selection.ants.edges.empty());
    ExpectGolden("selection");
}

TEST_F(UndoRedo, CombinePairLinkedMoveAndResolution)
{
    doc.AddLayer32(nullptr);
    Layer(0).pixels32.SetPixel(1, 1, 0xFF0000FFu);
    Layer(1).pixels32.SetPixel(2, 2, 0xFFFF0000u);
    // Both layers are recorded, the upper at 1 and the lower at 0, because merging removes one and
    // changes the other.
    undo.PushLayerCombine(Layer(1), 1, Layer(0), 0, "Layer (Combine)");
    doc.MergeDown(1);
    ASSERT_EQ(doc.GetLayerCount(), 1);
    undo.PushLayersMove({ 0 }, 3, 4, "Move Layers");
    Layer(0).ShiftAndFit(3, 4);
    undo.PushResolution(600, 350, "dpi");
    doc.SetDPI(350);

    EXPECT_EQ(ChangeText(Step(0)), "canvas relayout");
    EXPECT_EQ(doc.GetDPI(), 600);
    Step(0);
    // Page position (1, 1) is converted to layer pixels by subtracting the offset, as shifting and
    // refitting can leave the layer starting elsewhere. With an offset of -3, page x 1 would be
    // layer x 4.
    EXPECT_EQ(Layer(0).pixels32.GetPixel(1 - Layer(0).prop.ofsx, 1 - Layer(0).prop.ofsy), 0xFF0000FFu);
    Step(0);
    ASSERT_EQ(doc.GetLayerCount(), 2);
    // Pixel (2, 2) came from the upper layer, so after the split it must be gone from the lower
    // one and back on the upper one.
    EXPECT_EQ(Layer(0).pixels32.GetPixel(2, 2), 0u);
    EXPECT_EQ(Layer(1).pixels32.GetPixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);
    Step(1);
    EXPECT_EQ(doc.GetLayerCount(), 1);
    Step(1);
    Step(1);
    EXPECT_EQ(doc.GetDPI(), 350);

    // The same layer and index are given for both halves of the pair, so undo restores one layer
    // from a record made for two.
    undo.PushLayerPair(Layer(0), Layer(0), 0, 0, "Cut/Paste Vector");
    Layer(0).pixels32.FreeTiles();
    Step(0);
    EXPECT_TRUE(Layer(0).pixels32.HasAnyTile());
    ExpectGolden("combine-move-dpi");
}

TEST_F(UndoRedo, VectorObjectsAndTheirFills)
{
    int32_t index = 0;
    CMangaLayer& layer = *doc.AddVectorLayer(&index);
    doc.AddVectorObject(&layer, 0)->prop.name = "a";
    CMangaVector& b = *doc.AddVectorObject(&layer, 1);
    b.prop.name = "b";
    b.filler.AddGradient(0, 0, 0xFF000000u, 10, 0, 0xFFFFFFFFu, 0, 0, 0);
    b.filler.AddGradient(0, 0, 0xFF00FF00u, 10, 0, 0xFFFFFFFFu, 0, 0, 0);

    // Recorded for object 1 of the vector layer. With two fill layers the move swaps them, so
    // after the undo the first gradient must start with 0xFF000000 again.
    undo.PushFillerMove(index, 1, 1, 0, "Add (Filler)");
    b.filler.layers.Move(1, 0);
    undo.PushFillerEdit(b, index, 1, "Vector ()");
    b.filler.baseColor = 0xFF123456u;
    undo.PushVectorProp(b.prop, index, 1, "Vector Property");
    b.prop.name = "renamed";
    undo.PushVectorEdit(b, index, 1, "Anchor (Move)");
    b.prop.color = 0xFF0000FFu;
    // Destination 0, source 1: "b" moves in front of "a". The delete that follows at index 0
    // therefore removes "b".
    undo.PushVectorReorder(index, 0, 1, "Vector (Insert)");
    layer.vectors.flags.Move(0, 1);
    layer.vectors.objects.Move(0, 1);
    undo.PushVectorDelete(*layer.vectors.objects.Get(0), index, 0, "Vector (Delete)");
    layer.vectors.RemoveAt(0);
    // Takes index 1 behind "a", the only object left. The reference b is not used from here on, as
    // its object has been removed from the list.
    CMangaVector& c = *doc.AddVectorObject(&layer, 1);
    c.prop.name = "c";
    undo.PushVectorAdd(index, 1, "Vector (Add)");

    for (int i = 0; i < 7; ++i)
        Step(0);
    ASSERT_EQ(layer.vectors.objects.GetCount(), 2);
    // Looked up again by index instead of through b, because the object in the list now was put
    // back by the undo of the delete.
    CMangaVector& back = *layer.vectors.objects.Get(1);
    EXPECT_EQ(back.prop.name, "b");
    EXPECT_EQ(back.prop.color, 0xff000000u);
    EXPECT_EQ(back.filler.baseColor, 0xFFFFFFFFu);
    EXPECT_EQ(back.filler.layers.Get(0)->gradient.c0, 0xFF000000u) << "the fill layers are in their old order";
    // The first four redos repeat the edits to "b" while it is still at index 1; the reorder, the
    // delete and the add are left for the three after them.
    for (int i = 0; i < 4; ++i)
        Step(1);
    EXPECT_EQ(layer.vectors.objects.Get(1)->prop.name, "renamed");
    EXPECT_EQ(layer.vectors.objects.Get(1)->prop.color, 0xFF0000FFu);
    for (int i = 0; i < 3; ++i)
        Step(1);
    ASSERT_EQ(layer.vectors.objects.GetCount(), 2);
    EXPECT_EQ(layer.vectors.objects.Get(0)->prop.name, "a") << "b, moved to 0, was deleted again";
    EXPECT_EQ(layer.vectors.objects.Get(1)->prop.name, "c");
    ExpectGolden("vector-objects");
}

TEST_F(UndoRedo, WholeLayerAndCopiedPixels)
{
    Layer(0).pixels32.SetPixel(7, 7, 0xFF000000u);
    undo.PushLayer(Layer(0), 0, "Layer (to 8bpp)");
    Layer(0).pixels32.FreeTiles();
    // Recorded while the layer is empty, so undoing the pixel drawn next must also free the tile
    // that drawing it allocated.
    undo.PushCopySelected(Layer(0), 0, NRECT(0, 0, 20, 20), "Copy Selected");
    Layer(0).pixels32.SetPixel(8, 8, 0xFFFFFFFFu);
    Step(0);
    EXPECT_EQ(Layer(0).pixels32.GetPixel(8, 8), 0u);
    EXPECT_FALSE(Layer(0).pixels32.HasAnyTile()) << "emptied tiles are freed";
    // The whole-layer record reports properties, pixels and objects together, as it replaces the
    // layer's entire content.
    EXPECT_EQ(ChangeText(Step(0)), "properties 0 pixels 0 whole objects 0");
    EXPECT_EQ(Layer(0).pixels32.GetPixel(7, 7), 0xFF000000u);
    Step(1);
    EXPECT_EQ(Layer(0).pixels32.GetPixel(7, 7), 0u);
    Step(1);
    EXPECT_EQ(Layer(0).pixels32.GetPixel(8, 8), 0xFFFFFFFFu);
}

// An undo and its redo name the layer the record names, by its stack index,
// not the active one: a pixel edit with its restored tiles where the
// layer's offset puts them, a layer added or deleted by the index it has or
// had, a reorder by both ends. The page has four layers, the last active;
// the edits are on the others.
TEST_F(UndoRedo, ChangeNamesTheRecordsLayerNotTheActiveOne)
{
    struct Case {
        const char* name;
        // Records the edit on the page and makes it.
        void (*edit)(CMangaEngine& doc, CMangaUndo& undo);
        const char* undone;
        const char* redone;
        int32_t layersAfterUndo;
    };
    const Case cases[] = {
        { "pixels of layer 1",
            [](CMangaEngine& doc, CMangaUndo& undo) {
                CMangaLayer& layer = *doc.GetLayer(1);
                layer.prop.ofsx = 7;
                layer.prop.ofsy = -3;
                // Columns 140..169 and rows 20..69 lie in the tile that starts at 128,0. Adding
                // the offset 7,-3 gives 135,-3, the position in the expected text.
                undo.PushPixels32(layer.pixels32, NRECT(140, 20, 30, 50), 1, "Brush (Pen)");
                layer.pixels32.SetPixel(150, 30, 0xFF102030u);
            },
            "pixels 1 at 135,-3 128x128", "pixels 1 at 135,-3 128x128", 4 },
        { "layer added at 1",
            [](CMangaEngine& doc, CMangaUndo& undo) {
                doc.InsertLayer(1, TLayerKind::Bits8);
                // The insert at 1 pushed the old last layer to index 4. Making it active keeps the
                // active layer different from the recorded one.
                doc.SetActiveLayer(4);
                undo.PushLayerAdd(1, "Layer Add (8bpp)");
            },
            "layers 1", "layers 1", 4 },
        { "layer 2 deleted",
            [](CMangaEngine& doc, CMangaUndo& undo) {
                undo.PushLayerDelete(*doc.GetLayer(2), 2, "Layer (Delete)");
                doc.DeleteLayer(2);
                doc.SetActiveLayer(2);
            },
            "layers 2", "layers 2", 4 },
        { "layer 0 raised to 2",
            [](CMangaEngine& doc, CMangaUndo& undo) {
                // Destination 2, source 0. The change covers the range between both ends, because
                // the layers in between shift as well.
                undo.PushLayerReorder(2, 0, "Layer (Order)");
                doc.layers.flags.Move(2, 0);
                doc.layers.objects.Move(2, 0);
            },
            "layers 0..2", "layers 0..2", 4 },
        { "opacity of layer 1",
            [](CMangaEngine& doc, CMangaUndo& undo) {
                undo.PushLayerProp(1, doc.GetLayer(1)->prop, "Layer Property (Opacity)");
                doc.GetLayer(1)->prop.alpha = 90;
            },
            "properties 1 pixels 1 whole objects 1", "properties 1 pixels 1 whole objects 1", 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own page and history, so offsets, layer counts and records from one
        // case cannot reach the next.
        CMangaEngine page { nullptr, &system };
        page.NewCanvas(300, 200, TLayerKind::Bits32);
        for (int32_t i = 1; i < 4; ++i)
            page.InsertLayer(i, TLayerKind::Bits32);
        page.SetActiveLayer(3);
        CMangaUndo history;
        c.edit(page, history);
        EXPECT_EQ(ChangeText(ExecuteUndoRedo(0, page, history, display)), c.undone);
        EXPECT_EQ(page.GetLayerCount(), c.layersAfterUndo);
        EXPECT_EQ(ChangeText(ExecuteUndoRedo(1, page, history, display)), c.redone);
    }
}

} // namespace
} // namespace kiln
