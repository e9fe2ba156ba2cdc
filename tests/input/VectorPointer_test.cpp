/*
 * Exercises editing of vector objects end to end: moving, rotating, centring, pasting an image as
 * an object, and the presses of the anchor, move and text tools. Each test builds one page
 * fixture, puts objects on its single layer, sets the selection and tool state, then calls the
 * command or press directly. What it checks is the objects' geometry, the returned change and the
 * undo stack. The press tests pass a hit from the hover test to the press through the handler's
 * shared anchor state, so a hover or a hand-made anchor has to come first.
 */
#include "commands/EditMove.h"
#include "commands/EditPasteImage.h"
#include "support/ChangeText.h"

#include "commands/CommandPage.h"
#include "input/CVectorTools.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "engine/UndoRedo.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "input/CMangaEvent.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/MessageCatalogue.h"
#include "vector/CVectorObjectOps.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln {
namespace {

// A page of one vector layer whose objects really move (the vector
// operations installed), in a 100 % view where window and document pixels
// coincide, with the handler's tool mode and the vector tools attached.
struct VectorPage {
    // Declaration order matters here: the system takes the address of the operations, the document
    // that of the system, and the page view a reference to the document. Members are built from
    // top to bottom and destroyed in reverse, so each one outlives those that point to it.
    CVectorObjectOps ops;
    CMangaSystem system { nullptr, &ops };
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    CMangaUndo undo;
    CMangaControl control;
    TMangaToolMode tool;
    CVectorTools tools;
    CMangaEvent handler;

    explicit VectorPage(int32_t width = 100, int32_t height = 80)
    {
        // The key state lives outside the fixture, so it is cleared on entry and again in the
        // destructor; keys left over from one test cannot then act as modifiers in the next.
        ClearKeyState();
        doc.NewCanvas(width, height, TLayerKind::Vector);
        view.SetDocument(&page);
        view.SetViewSize(width, height);
        view.Info().SetZoom(1.0);
        // The view is as large as the canvas, so centring it on the canvas centre, (50, 40) for
        // the default page, at zoom 1 puts document pixel (0, 0) on window pixel (0, 0).
        view.CenterOn(width / 2.0, height / 2.0);
        handler.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
        tool.kind = TMangaToolMode::kObject;
    }
    ~VectorPage() { ClearKeyState(); }
    CMangaLayer& Layer() { return *doc.GetActiveLayer(); }
    CMangaVector& Object(int32_t i) { return *Layer().vectors.objects.Get(i); }
    // The hover test at a document point.
    bool Hover(double x, double y)
    {
        // The handles are tested at whole window pixels, so any fraction is cut off, and the
        // result of the hit is left in the handler's anchor for a following press.
        const DPoint s = view.DocToScreen(x, y);
        return handler.Tools().object.HitTestHandles(handler, int32_t(s.x), int32_t(s.y), handler.anchor);
    }
    // Inserts at the current count, so the new object goes on top with the next free index. Tests
    // keep the returned reference while they add more objects, which relies on objects staying at
    // their address as the list grows. Nothing is recorded for undo.
    CMangaVector& AddRect(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        CMangaVector& object = *doc.AddVectorObject(&Layer(), Layer().vectors.objects.GetCount());
        object.SetRect(x, y, w, h);
        return object;
    }
    CMangaVector& AddPoints(TMangaVectorKind kind, const std::vector<CVector2<double>>& points)
    {
        CMangaVector& object = *doc.AddVectorObject(&Layer(), Layer().vectors.objects.GetCount());
        object.SetPolygon(points, false, 0.0);
        // Set after the points, so that the requested kind stands whatever SetPolygon leaves
        // there.
        object.prop.kind = kind;
        return object;
    }
    const TUndoData* Last() const { return undo.PeekUndo(); }
    void Undo()
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
    }
    // Objects chosen by index, the highest current.
    void Choose(std::initializer_list<int32_t> indices)
    {
        // Dropping the old selection first makes the result depend on the given indices alone, not
        // on what adding objects had selected.
        Layer().vectors.ClearSelection();
        for (int32_t i : indices)
            Layer().vectors.SetSelected(i, true);
    }
};

TEST(EditMoveVector, OnlyChosenShownObjectsMoveAndTheReleaseSnaps)
{
    VectorPage page;
    page.AddRect(10, 10, 10, 10);
    page.AddRect(30, 10, 10, 10);
    page.AddRect(50, 10, 10, 10);
    page.Choose({ 0, 2 });
    page.Object(2).prop.visible = false;
    page.Layer().SetMove(7.4, 3.5);
    EXPECT_EQ(ChangeText(EditMoveAndResetOffsets(page.handler, false)), "pixels 0 whole objects 0 redraw");
    // The pending offset is applied in whole pixels by rounding: 10 + 7.4 gives 17, and 10 + 3.5
    // gives 14, the half going up.
    EXPECT_EQ(page.Object(0).rect.x, 17);
    EXPECT_EQ(page.Object(0).rect.y, 14);
    EXPECT_EQ(page.Object(1).rect.x, 30) << "not chosen";
    EXPECT_EQ(page.Object(2).rect.x, 50) << "hidden";
    EXPECT_EQ(page.Layer().GetMoveX(), 0.0);
    ASSERT_NE(page.Last(), nullptr);
    EXPECT_EQ(page.Last()->caption, "Move Vector");
    // The record lists only the objects that really moved; the hidden one is chosen but must stay
    // out, or undo would shift an object that never moved.
    EXPECT_EQ(page.Last()->indexList, std::vector<int32_t>({ 0 }));
    page.Undo();
    EXPECT_EQ(page.Object(0).rect.x, 10);
    EXPECT_EQ(page.Object(0).rect.y, 10);

    // The release snaps to the grid; the object panel's move does not.
    page.handler.Guide().guide = kGuideGrid;
    page.system.grid.GridUnit = 0;
    page.system.grid.SetPixelSpacing(20, 20);
    page.Layer().SetMove(7.4, 3.5);
    EditMoveAndResetOffsets(page.handler, true);
    // After the undo the object is back at (10, 10), so the offset leads to (17.4, 13.5). Both
    // values are nearer to 20 than to 0 on the 20 pixel grid.
    EXPECT_EQ(page.Object(0).rect.x, 20);
    EXPECT_EQ(page.Object(0).rect.y, 20);
    page.Layer().SetMove(3, 3);
    EditMoveAndResetOffsets(page.handler, false);
    // The grid guide is still on, so 20 + 3 staying at 23 shows that the false argument alone
    // turns the snapping off; a snap would have gone back to 20.
    EXPECT_EQ(page.Object(0).rect.x, 23);
}

TEST(EditMoveVector, RefusalsRecordNothing)
{
    VectorPage page;
    page.AddRect(10, 10, 10, 10);
    // Only hidden chosen objects: the layer does not move.
    page.Object(0).prop.visible = false;
    page.Layer().SetMove(5, 0);
    EXPECT_TRUE(EditMoveAndResetOffsets(page.handler, false).Empty());
    page.Object(0).prop.visible = true;
    page.Layer().prop.locked = true;
    page.Layer().SetMove(5, 0);
    EXPECT_TRUE(EditMoveAndResetOffsets(page.handler, false).Empty());
    // A refused move still uses up the pending offset. If it stayed, the layer would keep showing
    // a shift that no object has taken.
    EXPECT_EQ(page.Layer().GetMoveX(), 0.0);
    // The fixture adds objects without recording them, so a count of zero covers both refusals
    // above.
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_EQ(page.Object(0).rect.x, 10);
}

TEST(EditRotateLayer, RecordsTheDragsTurnAndClearsEveryRunningAngle)
{
    VectorPage page;
    CMangaVector& line = page.AddPoints(TMangaVectorKind::Line, { { 40, 40 }, { 60, 40 } });
    page.AddRect(10, 10, 10, 10);
    page.Choose({ 0, 1 });
    // A drag that came back to where it began records nothing.
    page.Layer().RotateSelected(0.3, 50, 40);
    // The two turns about the same point cancel out, leaving a net angle of zero, and the command
    // judges by that sum and not by whether a drag took place.
    page.Layer().RotateSelected(-0.3, 50, 40);
    EXPECT_TRUE(EditRotateLayer(page.handler, 50, 40).Empty());
    EXPECT_EQ(page.undo.GetCount(), 0);
    // A quarter turn is recorded; the rectangle's running angle goes too.
    page.Layer().RotateSelected(std::numbers::pi / 2, 50, 40);
    EXPECT_EQ(ChangeText(EditRotateLayer(page.handler, 50, 40)), "pixels 0 whole objects 0 redraw");
    // The rectangle gathers a running angle during the drag although it does not turn. It must be
    // cleared along with the line's, or the next drag would start from a stale angle.
    EXPECT_EQ(page.Object(1).dragRotation, 0.0);
    EXPECT_EQ(line.dragRotation, 0.0);
    ASSERT_NE(page.Last(), nullptr);
    EXPECT_EQ(page.Last()->caption, "Rotate Layer");
    // The first point lies 10 to the left of the pivot (50, 40); a quarter turn takes the offset
    // (-10, 0) to (0, -10), which is the point (50, 30).
    EXPECT_NEAR(line.points[0].y, 30, 1e-9);
    page.Undo();
    EXPECT_NEAR(line.points[0].x, 40, 1e-9);
    EXPECT_NEAR(line.points[0].y, 40, 1e-9);
    // Chosen objects none of which turns: nothing to record.
    page.Choose({ 1 });
    page.Layer().RotateSelected(0.5, 0, 0);
    EXPECT_TRUE(EditRotateLayer(page.handler, 0, 0).Empty());
}

TEST(EditCenterVectors, MovesTheChosenShownObjectsByWholePixels)
{
    VectorPage page(100, 80);
    page.AddRect(0, 0, 21, 10); // centre (10, 5)
    page.AddRect(1, 0, 21, 10); // centre (11, 5)
    page.AddRect(70, 60, 4, 4);
    page.Choose({ 0, 1, 2 });
    page.Object(2).prop.visible = false;
    // Mean centre (10.5, 5): 39.5 to the right, 35 down, by whole pixels.
    EXPECT_EQ(ChangeText(EditCenterVectors(page.handler)), "pixels 0 whole objects 0 redraw");
    // The shift of 39.5 is cut to 39 for both objects, so they go from 0 to 39 and from 1 to 40
    // and keep their distance of one pixel.
    EXPECT_EQ(page.Object(0).rect.x, 39);
    EXPECT_EQ(page.Object(0).rect.y, 35);
    EXPECT_EQ(page.Object(1).rect.x, 40);
    EXPECT_EQ(page.Object(2).rect.x, 70) << "hidden";
    ASSERT_NE(page.Last(), nullptr);
    EXPECT_EQ(page.Last()->caption, "Vector Centering");
    // The record holds the exact shift with its fraction, while the rectangles moved by 39; undo
    // must still bring them back to exactly 0 and 1.
    EXPECT_DOUBLE_EQ(page.Last()->real1, 39.5);
    EXPECT_EQ(page.Last()->indexList, std::vector<int32_t>({ 0, 1 }));
    page.Undo();
    EXPECT_EQ(page.Object(0).rect.x, 0);
    EXPECT_EQ(page.Object(1).rect.x, 1);
    // A locked layer refuses.
    page.Layer().prop.locked = true;
    EXPECT_TRUE(EditCenterVectors(page.handler).Empty());
}

TEST(EditPasteImageVector, BecomesAnImageObjectAboveTheChosenOne)
{
    VectorPage page(400, 300);
    for (int32_t i = 0; i < 5; ++i)
        page.AddRect(i, i, 5, 5);
    page.Choose({ 2 });
    page.doc.dpi = 350;
    // The recorded copy position is where the paste is expected to land, at (120, 45), instead of
    // in the middle of the page.
    page.system.RecordCopy(page.doc, 120, 45);
    CImage8 image;
    image.Resize(30, 20);
    EditPasteImage8(page.handler, image, "Paste (8bpp)");
    ASSERT_EQ(page.Layer().vectors.objects.GetCount(), 6);
    // Object 2 is the chosen one, so the paste goes in at index 3 and the former objects 3 and 4
    // move up by one.
    CMangaVector& pasted = page.Object(3);
    EXPECT_EQ(pasted.prop.kind, TMangaVectorKind::Image);
    EXPECT_EQ(pasted.bpp, 8);
    EXPECT_EQ(pasted.prop.name, "粘贴");
    EXPECT_EQ(pasted.rect.x, 120);
    EXPECT_EQ(pasted.rect.y, 45);
    EXPECT_EQ(pasted.prop.dpi, 350);
    // On a vector layer the paste becomes an object of that layer; no new layer is made for it.
    EXPECT_EQ(page.doc.GetLayerCount(), 1);
    ASSERT_NE(page.Last(), nullptr);
    EXPECT_EQ(page.Last()->caption, "Paste (8bpp)");
    page.Undo();
    EXPECT_EQ(page.Layer().vectors.objects.GetCount(), 5);
}

TEST(EditPasteImageVector, AFullLayerTakesNothing)
{
    VectorPage page;
    // Fills the layer to exactly its limit, so the paste would be the first object too many.
    while (page.Layer().vectors.objects.GetCount() < CMangaLayer::kMaxVectors)
        page.AddRect(0, 0, 2, 2);
    CImage32 image;
    image.Resize(4, 4);
    EditPasteImage32(page.handler, image, "Paste (32bpp)");
    EXPECT_EQ(page.Layer().vectors.objects.GetCount(), CMangaLayer::kMaxVectors);
    EXPECT_EQ(page.undo.GetCount(), 0);
}

// The object tool's presses through the vector tools, each as the hover
// left the anchor state.
TEST(VectorToolsPress, VertexEditsCheckTheObjectAndRecordThemselves)
{
    VectorPage page;
    CMangaVector& polygon = page.AddPoints(TMangaVectorKind::Poly, { { 10, 10 }, { 60, 10 }, { 60, 50 } });
    CMangaEvent& ev = page.handler;

    // Adding on the closing edge appends the point.
    page.tool.SetSubMode(kPathAddVertexSub);
    // (35, 30) is the middle of the edge from (60, 50) back to (10, 10). An edge is not a handle,
    // so the hover returns false and reports the edge through overSegment.
    ASSERT_FALSE(page.Hover(35, 30));
    ASSERT_TRUE(ev.anchor.overSegment);
    page.tools.PressAnchors(ev, true);
    ASSERT_EQ(polygon.points.size(), 4u);
    EXPECT_NEAR(polygon.points[3].x, 35, 1);
    EXPECT_EQ(page.Last()->caption, "Anchor (Add)");
    EXPECT_TRUE(ev.anchor.undoPushed);
    // An edge index beyond the points (an anchor state left over from
    // another object) inserts nothing and records nothing.
    ev.anchor.Reset();
    ev.anchor.overSegment = true;
    ev.anchor.insertAfter = 9;
    page.tools.PressAnchors(ev, true);
    EXPECT_EQ(polygon.points.size(), 4u);
    EXPECT_EQ(page.undo.GetCount(), 1);

    // Deleting: a quadrangle loses the point, a triangle keeps all three.
    page.tool.SetSubMode(kPathDeleteVertexSub);
    // The first pass takes the quadrangle from four points to three and records a step. The second
    // hits a corner of the remaining triangle and changes nothing, hence two steps in all,
    // counting the added point.
    for (const auto& [x, y] : { std::pair { 60, 10 }, std::pair { 10, 10 } }) {
        ev.anchor.Reset();
        ASSERT_TRUE(page.Hover(x, y));
        page.tools.PressAnchors(ev, true);
        EXPECT_EQ(polygon.points.size(), 3u);
    }
    EXPECT_EQ(page.undo.GetCount(), 2);
    EXPECT_EQ(page.Last()->caption, "Remove Vertex");

    // The vertex drag of a box keeps its corners and records "Anchor
    // (Rect)"; a hit on another object than the current one edits nothing.
    CMangaVector& rect = page.AddRect(20, 20, 30, 20);
    page.tool.SetSubMode(kPathVertexSub);
    ev.anchor.Reset();
    ASSERT_TRUE(page.Hover(50, 40));
    // The hover hit the new rectangle, object 1, which is also the current one. Overwriting the
    // index imitates a stale hit; putting 1 back lets the same press go through.
    ev.anchor.objectIndex = 0;
    page.tools.PressAnchors(ev, true);
    EXPECT_FALSE(ev.anchor.draggingVertex);
    ev.anchor.objectIndex = 1;
    page.tools.PressAnchors(ev, true);
    EXPECT_TRUE(ev.anchor.draggingVertex);
    EXPECT_EQ(page.Last()->caption, "Anchor (Rect)");
    EXPECT_EQ(ev.anchor.boxX1, 50.0);
    EXPECT_EQ(ev.anchor.boxY1, 40.0);
    EXPECT_TRUE(page.view.pointEdit);
    EXPECT_EQ(page.view.editedPoint, 4);
    // A hidden or locked layer (canEdit false) edits nothing.
    ev.anchor.draggingVertex = false;
    page.tools.PressAnchors(ev, false);
    EXPECT_FALSE(ev.anchor.draggingVertex);
    EXPECT_EQ(rect.rect.width, 30);
}

TEST(VectorToolsPress, DeformAndWidthDragsSaveThePoints)
{
    VectorPage page;
    CMangaVector& stroke = *page.doc.AddVectorObject(&page.Layer(), 0);
    stroke.SetStroke({ { 10, 10, 0.5 }, { 40, 10, 0.5 }, { 70, 10, 0.5 } }, 3.0, 0.1, true);
    CMangaEvent& ev = page.handler;
    page.tool.SetSubMode(kPathDeformSub);
    ASSERT_TRUE(page.Hover(40, 10));
    page.tools.PressAnchors(ev, true);
    EXPECT_TRUE(ev.anchor.deforming);
    // The press on the middle point saves all three points, not just the one grabbed, so the
    // deformation can be worked out from the whole stroke as it was at the start.
    ASSERT_EQ(ev.anchor.startPoints.size(), 3u);
    EXPECT_EQ(ev.anchor.startPoints[2].x, 70.0);
    EXPECT_EQ(page.Last()->caption, "Transform (Stroke)");
    page.tool.SetSubMode(kPathWidthSub);
    // The deform press left its drag state in the anchor, so that has to go before the next hover
    // and press.
    ev.anchor.Reset();
    ASSERT_TRUE(page.Hover(70, 10));
    page.tools.PressAnchors(ev, true);
    EXPECT_TRUE(ev.anchor.widthDrag);
    EXPECT_EQ(page.Last()->caption, "Stroke Width");
}

TEST(VectorToolsPress, TextPickAndMoveReference)
{
    VectorPage page;
    CMangaVector& text = page.AddRect(30, 20, 20, 10);
    text.prop.kind = TMangaVectorKind::Text;
    page.AddPoints(TMangaVectorKind::Poly, { { 0, 0 }, { 20, 0 }, { 20, 40 } });
    page.AddPoints(TMangaVectorKind::Line, { { 40, 40 }, { 80, 60 } });
    int32_t index = -1;
    // The text covers x 30 to 49 and y 20 to 29: the right edge at 30 + 20 = 50 is already
    // outside.
    EXPECT_TRUE(page.tools.TextObjectAt(page.handler, 49, 29, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(page.tools.TextObjectAt(page.handler, 50, 29, index));
    text.prop.visible = false;
    EXPECT_FALSE(page.tools.TextObjectAt(page.handler, 35, 25, index));
    page.tools.SelectOnly(page.handler, 1);
    EXPECT_EQ(page.Layer().vectors.CountSelected(), 1);
    EXPECT_EQ(page.Layer().vectors.objects.GetCurrentIndex(), 1);
    // The move reference is the mean centre of the chosen point objects.
    page.Choose({ 0, 1, 2 });
    page.tool.kind = TMangaToolMode::kMoveLayer;
    page.tool.moveMode = kMoveSub;
    TToolPress press;
    press.x = 5;
    press.y = 5;
    press.layer = &page.Layer();
    press.canEdit = true;
    page.handler.Tools().layerMove.Press(page.handler, press);
    const CVector2<double> reference = page.handler.Tools().layerMove.moveReference;
    // Each centre is that of the bounding box, not the mean of the points: the triangle spans (0,
    // 0) to (20, 40) and gives (10, 20), the line gives (60, 50). The text has no part in the
    // mean, which is (35, 35) wherever the press was.
    EXPECT_DOUBLE_EQ(reference.x, (10 + 60) / 2.0);
    EXPECT_DOUBLE_EQ(reference.y, (20 + 50) / 2.0);
}

} // namespace
// A press of the text tool on a text picks it alone and starts moving it.
TEST(TextToolPress, OnATextPicksItAndMovesIt)
{
    VectorPage page;
    page.AddPoints(TMangaVectorKind::Line, { { 40, 40 }, { 80, 60 } });
    CMangaVector& text = page.AddRect(30, 20, 20, 10);
    text.prop.kind = TMangaVectorKind::Text;
    page.tool.kind = TMangaToolMode::kGradation;
    page.tool.SetSubMode(kTextSub);
    // The press is called directly, with no mouse event before it, so the document cursor is set
    // by hand to the same point as the press.
    page.handler.cursorDoc = { 35, 25 };
    TToolPress press;
    press.x = 35;
    press.y = 25;
    press.layer = &page.Layer();
    press.canEdit = true;
    page.handler.Tools().text.Press(page.handler, press);
    EXPECT_TRUE(page.handler.anchor.movingObject);
    EXPECT_EQ(page.Layer().vectors.objects.GetCurrentIndex(), 1);
}

} // namespace kiln
