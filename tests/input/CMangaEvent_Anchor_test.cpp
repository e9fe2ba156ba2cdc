#include "PressFixture.h"

#include "commands/CommandPage.h"
#include "engine/CMangaVector.h"
#include "engine/UndoRedo.h"
#include "input/AnchorDrag.h"

#include <algorithm>
#include <cmath>

namespace kiln {
namespace {

std::string M(int id)
{
    return GetMessageText(id);
}

// The outline a render leaves of a w x h box at (x, y).
PointList Outline(double x, double y, double w, double h)
{
    return { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } };
}

// A vector layer above "Ink", active, on the 100 % page where window and
// document pixels coincide.
class AnchorTest : public PressTest {
protected:
    void SetUp() override
    {
        PressTest::SetUp();
        vectors = doc.InsertLayer(1, TLayerKind::Vector);
        ASSERT_NE(vectors, nullptr);
        doc.SetActiveLayer(1);
        tool.Clear();
        tool.kind = TMangaToolMode::kObject;
    }
    CMangaVector& Add(CMangaLayer& layer) { return *doc.AddVectorObject(&layer, layer.vectors.objects.GetCount()); }
    CMangaVector& AddRect(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        CMangaVector& object = Add(*vectors);
        object.SetRect(x, y, w, h);
        return object;
    }
    CMangaVector& AddPoints(TMangaVectorKind kind, std::vector<CVector2<double>> points)
    {
        CMangaVector& object = Add(*vectors);
        object.SetPolygon(points, false, 0.0);
        object.prop.kind = kind;
        return object;
    }
    CMangaVector& AddStroke(std::vector<CStrokePoint> points)
    {
        CMangaVector& object = Add(*vectors);
        object.SetStroke(points, 3.0, 0.1, true);
        return object;
    }
    bool Hover(int32_t x, int32_t y) { return handler.Tools().object.HitTestHandles(handler, x, y, handler.anchor); }
    CMangaLayer* vectors = nullptr;
};

TEST_F(AnchorTest, HoverFindsTheNearestHandlePointOrEdge)
{
    CMangaVector& rect = AddRect(40, 30, 60, 20);
    // One chosen rectangle: its handle 4 (bottom right) is a reshaping hit.
    EXPECT_TRUE(Hover(98, 52));
    EXPECT_TRUE(handler.anchor.overVertex);
    EXPECT_FALSE(handler.anchor.overObject);
    EXPECT_EQ(handler.anchor.hitKind, 0);
    EXPECT_EQ(handler.anchor.layerIndex, 1);
    EXPECT_EQ(handler.anchor.objectIndex, 0);
    EXPECT_EQ(handler.anchor.vertexIndex, 4);
    // 7 pixels away is out of reach; the hover forgets the last hit.
    EXPECT_FALSE(Hover(107, 50));
    EXPECT_FALSE(handler.anchor.overVertex);
    EXPECT_EQ(handler.anchor.objectIndex, -1);
    // Between handles 0 and 1 of a 4-pixel-wide box, equally near: the
    // earlier handle stays.
    rect.SetRect(40, 30, 4, 20);
    EXPECT_TRUE(Hover(41, 30));
    EXPECT_EQ(handler.anchor.vertexIndex, 0);
    // A hidden object has no handles.
    rect.prop.visible = false;
    EXPECT_FALSE(Hover(40, 30));
}

TEST_F(AnchorTest, SeveralChosenObjectsOnlyMoveAndTextMovesFromItsHandles)
{
    AddRect(40, 30, 60, 20);
    AddRect(150, 150, 30, 30);
    vectors->vectors.SetSelected(0, true);
    vectors->vectors.SetSelected(1, true);
    for (const auto& [x, y] : { std::pair { 40, 30 }, std::pair { 180, 180 } }) {
        EXPECT_TRUE(Hover(x, y));
        EXPECT_TRUE(handler.anchor.overObject) << x;
        EXPECT_FALSE(handler.anchor.overVertex) << x;
    }
    // A text or a picture is moved from its handles, never reshaped.
    for (TMangaVectorKind kind : { TMangaVectorKind::Text, TMangaVectorKind::Image }) {
        CMangaVector& object = *vectors->vectors.objects.Get(1);
        object.prop.kind = kind;
        object.prop.zoomX = object.prop.zoomY = 1.0;
        vectors->vectors.SelectOnly(1);
        EXPECT_TRUE(Hover(150, 165)) << int(kind);
        EXPECT_TRUE(handler.anchor.overObject) << int(kind);
        EXPECT_FALSE(handler.anchor.overVertex) << int(kind);
        EXPECT_EQ(handler.anchor.vertexIndex, 7) << int(kind);
    }
}

TEST_F(AnchorTest, PointWinsOverEdgeAndTheEdgeGivesTheInsertPoint)
{
    AddPoints(TMangaVectorKind::Poly, { { 20, 20 }, { 120, 20 }, { 120, 90 }, { 20, 90 } });
    // Near point 1 and the top edge: the point.
    EXPECT_TRUE(Hover(117, 23));
    EXPECT_TRUE(handler.anchor.overVertex);
    EXPECT_FALSE(handler.anchor.overSegment);
    EXPECT_EQ(handler.anchor.vertexIndex, 1);
    // On the closing edge (point 3 back to 0), far from the points.
    EXPECT_FALSE(Hover(23, 55));
    EXPECT_TRUE(handler.anchor.overSegment);
    EXPECT_EQ(handler.anchor.insertAfter, 3);
    EXPECT_DOUBLE_EQ(handler.anchor.insertPoint.x, 20.0);
    EXPECT_DOUBLE_EQ(handler.anchor.insertPoint.y, 55.0);
    // An open line has no closing edge.
    vectors->vectors.objects.Get(0)->prop.kind = TMangaVectorKind::Line;
    EXPECT_FALSE(Hover(23, 55));
    EXPECT_FALSE(handler.anchor.overSegment);
}

TEST_F(AnchorTest, GradientPointsOfTheFillAreHit)
{
    CMangaVector& rect = AddRect(40, 30, 100, 100);
    CFillerInfo* fill = rect.filler.layers.AddNew(nullptr);
    ASSERT_NE(fill, nullptr);
    fill->type = CFillerInfo::kTypeGradient;
    fill->gradient.x0 = 70;
    fill->gradient.y0 = 60;
    fill->gradient.x1 = 110;
    fill->gradient.y1 = 95;
    EXPECT_TRUE(Hover(109, 96));
    EXPECT_EQ(handler.anchor.hitKind, 1);
    EXPECT_EQ(handler.anchor.vertexIndex, 0);
    EXPECT_EQ(handler.anchor.fillerHandle, 1);

    // Each point is dragged alone to the pointer.
    struct Drag {
        int32_t fromX, fromY, toX, toY;
    };
    for (const Drag& d : { Drag { 109, 96, 123, 81 }, Drag { 70, 60, 52, 77 } }) {
        handler.MouseMove(0, d.fromX, d.fromY);
        Press(d.fromX, d.fromY);
        ASSERT_TRUE(handler.anchor.draggingVertex) << d.fromX;
        handler.MouseMove(0, d.toX, d.toY);
        handler.MouseUp(0, d.toX, d.toY);
    }
    EXPECT_EQ(fill->gradient.x1, 123);
    EXPECT_EQ(fill->gradient.y1, 81);
    EXPECT_EQ(fill->gradient.x0, 52);
    EXPECT_EQ(fill->gradient.y0, 77);
}

TEST(AnchorDrag, HandleBoxes)
{
    const double saved[4] = { 10, 20, 50, 40 };
    struct Case {
        const char* name;
        int32_t handle;
        CVector2<double> p;
        CVector2<double> delta;
        bool shift;
        NRECT box;
    };
    const Case cases[] = {
        { "handle 0 past the right edge turns over", 0, { 70.6, 25.2 }, {}, false, { 50, 25, 20, 15 } },
        { "handle 1 moves the top only", 1, { 99, 5 }, {}, false, { 10, 5, 40, 35 } },
        { "handle 3 moves the right only", 3, { 33, 99 }, {}, false, { 10, 20, 23, 20 } },
        { "handle 6 past the top", 6, { 12, 4 }, {}, false, { 12, 4, 38, 16 } },
        { "Shift on corner 4 by (10, 0)", 4, { 99, 99 }, { 10, 0 }, true, { 10, 20, 50, 20 } },
        { "Shift on corner 0 by (0, -5)", 0, { 99, 99 }, { 0, -5 }, true, { 10, 15, 40, 25 } },
    };
    for (const Case& c : cases) {
        const NRECT box = HandleDragBox(saved, c.handle, c.p, c.delta, c.shift);
        EXPECT_EQ(box.x, c.box.x) << c.name;
        EXPECT_EQ(box.y, c.box.y) << c.name;
        EXPECT_EQ(box.width, c.box.width) << c.name;
        EXPECT_EQ(box.height, c.box.height) << c.name;
    }
    // Only the larger component of a drag stays; dy on a tie.
    const CVector2<double> d = DominantDelta({ 1.5, 2.0 }, { 11.9, 5.5 });
    EXPECT_EQ(d.x, 10.0);
    EXPECT_EQ(d.y, 0.0);
    EXPECT_EQ(DominantDelta({ 0, 0 }, { -4, 4 }).x, 0.0);
    EXPECT_EQ(DominantDelta({ 0, 0 }, { -4, 4 }).y, 4.0);
}

TEST(AnchorDrag, DeformBendsInnerPointsAndStretchesFromAnEnd)
{
    const std::vector<CVector2<double>> line { { 0, 10 }, { 10, 10 }, { 20, 10 }, { 30, 10 }, { 40, 10 } };
    std::vector<CVector2<double>> out;
    DeformPoints(line, 2, { 20, 20 }, out);
    ASSERT_EQ(out.size(), 5u);
    const double expected[5] = { 10, 17.071, 20, 17.071, 10 };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(out[i].y, expected[i], 0.001) << i;
        EXPECT_DOUBLE_EQ(out[i].x, line[i].x) << i;
    }
    // Past the dragged point the falloff reaches 0 at the end, not before.
    DeformPoints(line, 1, { 10, 20 }, out);
    EXPECT_NEAR(out[2].y - 10, 10 * std::sin(2.0 / 3.0 * std::numbers::pi / 2), 0.001);
    EXPECT_NEAR(out[3].y - 10, 10 * std::sin(1.0 / 3.0 * std::numbers::pi / 2), 0.001);
    EXPECT_DOUBLE_EQ(out[4].y, 10.0);
    // Dragging an end of a straight line to twice its length keeps the
    // middle halfway on it.
    const std::vector<CVector2<double>> three { { 10, 10 }, { 20, 15 }, { 30, 20 } };
    DeformPoints(three, 2, { 50, 30 }, out);
    EXPECT_NEAR(out[0].x, 10, 1e-9);
    EXPECT_NEAR(out[1].x, 30, 1e-9);
    EXPECT_NEAR(out[1].y, 20, 1e-9);
    EXPECT_NEAR(out[2].x, 50, 1e-9);
    EXPECT_NEAR(out[2].y, 30, 1e-9);
    // The first end turns the curve about the last point.
    DeformPoints(three, 0, { 30, 0 }, out);
    EXPECT_NEAR(out[1].x, 30, 1e-9);
    EXPECT_NEAR(out[1].y, 10, 1e-9);
}

TEST_F(AnchorTest, DragsReshapeOnlyInAnUprightView)
{
    CMangaVector& rect = AddRect(40, 30, 60, 20);
    handler.anchor.SetHit(0, 1, 0, 4);
    handler.anchor.draggingVertex = true;
    handler.anchor.boxX0 = 40;
    handler.anchor.boxY0 = 30;
    handler.anchor.boxX1 = 100;
    handler.anchor.boxY1 = 50;
    handler.pressSnapDoc = { 100, 50 };
    PointAt(150.7, 61.2);
    // A mirrored view shows the box the other way round: nothing changes.
    view.Info().SetMirror(-1, 1);
    EXPECT_FALSE(handler.Tools().object.DragAnchor(handler, 150, 150));
    EXPECT_EQ(rect.rect.width, 60);
    view.Info().SetMirror(1, 1);
    EXPECT_TRUE(handler.Tools().object.DragAnchor(handler, 150, 150));
    EXPECT_EQ(rect.rect.x, 40);
    EXPECT_EQ(rect.rect.width, 110);
    EXPECT_EQ(rect.rect.height, 31);
    // Shift keeps only the larger component of the drag.
    Hold({ VK_SHIFT });
    EXPECT_TRUE(handler.Tools().object.DragAnchor(handler, 150, 150));
    EXPECT_EQ(rect.rect.width, 110);
    EXPECT_EQ(rect.rect.height, 20);
}

TEST_F(AnchorTest, PressureDragFollowsTheSidewaysMoveHeldToOne)
{
    CMangaVector& stroke = AddStroke({ { 10, 10, 0.5 }, { 50, 10, 0.2 }, { 90, 10, 0.5 } });
    handler.anchor.SetHit(0, 1, 0, 1);
    handler.anchor.widthDrag = true;
    EXPECT_TRUE(handler.Tools().object.DragAnchor(handler, 210, 60));
    EXPECT_DOUBLE_EQ(stroke.strokePoints[1].pressure, 1.0);
    EXPECT_TRUE(handler.Tools().object.DragAnchor(handler, 60, 90));
    EXPECT_NEAR(stroke.strokePoints[1].pressure, 0.7, 1e-12);
    EXPECT_DOUBLE_EQ(stroke.strokePoints[0].pressure, 0.5);
    // The anchor names another layer: the drag leaves the objects alone.
    handler.anchor.layerIndex = 0;
    EXPECT_FALSE(handler.Tools().object.DragAnchor(handler, 90, 60));
}

TEST_F(AnchorTest, ObjectAtPointTopLayerFirstLastObjectFirstEvenOdd)
{
    CMangaLayer* upper = doc.InsertLayer(2, TLayerKind::Vector);
    ASSERT_NE(upper, nullptr);
    Add(*vectors).outlineCache.points = Outline(10, 10, 100, 100);
    Add(*vectors).outlineCache.points = Outline(20, 20, 50, 50);
    // A five-pointed star drawn in one stroke: its centre is outside by
    // the even-odd rule.
    PointList star;
    for (int k : { 0, 2, 4, 1, 3 }) {
        const double a = k * 2 * std::numbers::pi / 5 - std::numbers::pi / 2;
        star.push_back({ 180 + 60 * std::cos(a), 120 + 60 * std::sin(a) });
    }
    Add(*upper).outlineCache.points = star;
    int32_t layer = -1, object = -1;
    EXPECT_TRUE(handler.ObjectAtPoint(30, 30, layer, object));
    EXPECT_EQ(layer, 1);
    EXPECT_EQ(object, 1);
    EXPECT_TRUE(handler.ObjectAtPoint(100, 100, layer, object));
    EXPECT_EQ(object, 0);
    EXPECT_TRUE(handler.ObjectAtPoint(180, 70, layer, object));
    EXPECT_EQ(layer, 2);
    EXPECT_FALSE(handler.ObjectAtPoint(180, 120, layer, object));
    EXPECT_EQ(layer, -1);
    // The top layer's object wins where both lie.
    Add(*upper).outlineCache.points = Outline(90, 90, 30, 30);
    EXPECT_TRUE(handler.ObjectAtPoint(100, 100, layer, object));
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(object, 1);
}

// With the move tool, Ctrl and a press on a picture choose it alone, so the
// drag that follows moves the picture, not what was chosen before.
TEST_F(AnchorTest, CtrlPressOfTheMoveToolOnAPictureChoosesItAlone)
{
    AddRect(10, 10, 30, 20).outlineCache.points = Outline(10, 10, 30, 20);
    CMangaVector& picture = Add(*vectors);
    picture.prop.kind = TMangaVectorKind::Image;
    picture.outlineCache.points = Outline(120, 70, 40, 25);
    vectors->vectors.SelectOnly(0);
    tool.kind = TMangaToolMode::kMoveLayer;
    tool.SetSubMode(kMoveSub);
    Hold({ VK_CONTROL });
    Press(137, 83);
    LetGo();
    EXPECT_EQ(vectors->vectors.objects.GetCurrentIndex(), 1);
    EXPECT_EQ(vectors->vectors.CountSelected(), 1);
    EXPECT_TRUE(vectors->vectors.IsSelected(1));
}

TEST_F(AnchorTest, ReleaseCommitsTheObjectMoveAndHoversAgain)
{
    AddRect(40, 30, 60, 20);
    Press(70, 40);
    handler.anchor.movingObject = true;
    handler.MouseMove(0, 80, 43);
    EXPECT_DOUBLE_EQ(vectors->GetMoveX(), 10.0);
    EXPECT_DOUBLE_EQ(vectors->GetMoveY(), 3.0);
    commands.log.clear();
    handler.MouseUp(0, 100, 50);
    ASSERT_EQ(commands.log.size(), 1u);
    EXPECT_EQ(commands.log[0], "move layer snap");
    EXPECT_FALSE(handler.anchor.movingObject);
    // The hover ran at the release point, the rectangle's corner.
    EXPECT_TRUE(handler.anchor.overVertex);
    EXPECT_EQ(handler.anchor.vertexIndex, 4);
}

// A click on a corner handle that moved nothing leaves no undo step; a
// drag of it keeps its one step.
TEST_F(AnchorTest, UnmovedCornerClickTakesItsUndoStepBack)
{
    struct Case {
        int32_t releaseX;
        int32_t releaseY;
        int32_t width;
        int32_t height;
        int32_t steps;
    };
    // The unmoved click comes first and leaves the rectangle as it was.
    CMangaVector& rect = AddRect(40, 30, 60, 20);
    for (const Case& c : { Case { 100, 50, 60, 20, 0 }, Case { 131, 57, 91, 27, 1 } }) {
        undo.Clear();
        handler.MouseMove(0, 100, 50);
        ASSERT_TRUE(handler.anchor.overVertex) << c.releaseX;
        Press(100, 50);
        ASSERT_TRUE(handler.anchor.draggingVertex) << c.releaseX;
        ASSERT_EQ(undo.GetCount(), 1) << c.releaseX;
        handler.MouseMove(0, c.releaseX, c.releaseY);
        handler.MouseUp(0, c.releaseX, c.releaseY);
        EXPECT_EQ(rect.rect.width, c.width) << c.releaseX;
        EXPECT_EQ(rect.rect.height, c.height) << c.releaseX;
        EXPECT_EQ(undo.GetCount(), c.steps) << c.releaseX;
    }
}

// On a stroke the add tool puts a point on the pressed edge with the mean
// pressure of its ends, and the delete tool takes the pressed point out.
TEST_F(AnchorTest, StrokePointsAddedWithTheMeanPressureAndDeleted)
{
    CMangaVector& stroke = AddStroke({ { 20, 30, 0.25 }, { 60, 45, 0.75 }, { 110, 35, 0.5 } });
    tool.SetSubMode(kPathAddVertexSub);
    handler.MouseMove(0, 40, 37);
    ASSERT_TRUE(handler.anchor.overSegment);
    Press(40, 37);
    handler.MouseUp(0, 40, 37);
    ASSERT_EQ(stroke.strokePoints.size(), 4u);
    EXPECT_NEAR(stroke.strokePoints[1].x, 40, 1);
    EXPECT_NEAR(stroke.strokePoints[1].y, 37.5, 1);
    EXPECT_DOUBLE_EQ(stroke.strokePoints[1].pressure, 0.5);
    EXPECT_EQ(stroke.strokePoints[2].x, 60.0);

    tool.SetSubMode(kPathDeleteVertexSub);
    handler.MouseMove(0, 110, 35);
    Press(110, 35);
    handler.MouseUp(0, 110, 35);
    ASSERT_EQ(stroke.strokePoints.size(), 3u);
    EXPECT_EQ(stroke.strokePoints[2].x, 60.0);
    EXPECT_EQ(stroke.strokePoints[2].y, 45.0);
}

// A point of a line moved along one axis only is a change: its undo step
// stays.
TEST_F(AnchorTest, PointMovedAlongOneAxisKeepsItsUndoStep)
{
    for (const CVector2<double> to : { CVector2<double> { 75, 45 }, CVector2<double> { 60, 58 } }) {
        while (vectors->vectors.objects.GetCount() > 0)
            vectors->vectors.RemoveAt(0);
        CMangaVector& line = AddPoints(TMangaVectorKind::Line, { { 20, 30 }, { 60, 45 }, { 110, 35 } });
        tool.SetSubMode(kPathVertexSub);
        undo.Clear();
        handler.MouseMove(0, 60, 45);
        Press(60, 45);
        ASSERT_TRUE(handler.anchor.draggingVertex) << to.x;
        handler.MouseMove(0, int32_t(to.x), int32_t(to.y));
        handler.MouseUp(0, int32_t(to.x), int32_t(to.y));
        EXPECT_EQ(line.points[1].x, to.x);
        EXPECT_EQ(line.points[1].y, to.y);
        EXPECT_EQ(undo.GetCount(), 1) << to.x;
    }
}

// The hover the object tool left behind belongs to it: a drag of the tool
// chosen next without a move in between leaves the objects where they are.
TEST_F(AnchorTest, OnlyTheObjectToolMovesWhatItsHoverFound)
{
    struct Case {
        uint8_t kind;
        double moveX;
        double moveY;
    };
    AddRect(40, 30, 60, 20);
    AddRect(150, 150, 30, 30);
    for (const Case& c : { Case { TMangaToolMode::kObject, 15.0, 4.0 }, Case { TMangaToolMode::kBrush, 0.0, 0.0 },
             Case { TMangaToolMode::kSelect, 0.0, 0.0 } }) {
        tool.Clear();
        tool.kind = TMangaToolMode::kObject;
        vectors->vectors.SetSelected(0, true);
        vectors->vectors.SetSelected(1, true);
        handler.MouseMove(0, 40, 30);
        ASSERT_TRUE(handler.anchor.overObject) << int(c.kind);
        tool.kind = c.kind;
        const double x0 = vectors->GetMoveX(), y0 = vectors->GetMoveY();
        Press(60, 60);
        handler.MouseMove(0, 75, 64);
        EXPECT_DOUBLE_EQ(vectors->GetMoveX() - x0, c.moveX) << int(c.kind);
        EXPECT_DOUBLE_EQ(vectors->GetMoveY() - y0, c.moveY) << int(c.kind);
        commands.log.clear();
        handler.MouseUp(0, 75, 64);
        const bool committed
            = std::find(commands.log.begin(), commands.log.end(), "move layer snap") != commands.log.end();
        EXPECT_EQ(committed, c.moveX != 0.0) << int(c.kind);
    }
}

// A bend leaves its starting points behind; a later point drag or width
// drag with no key held moves only what it drags and never bends the
// object back from those old points.
TEST_F(AnchorTest, DragsAfterABendKeepTheBentPoints)
{
    struct Case {
        const char* name;
        TMangaVectorKind kind;
        uint8_t mode; // the drag after the bend
        CVector2<double> last; // where the last point ends up
    };
    const Case cases[] = {
        { "point drag of a line", TMangaVectorKind::Line, kPathVertexSub, { 117, 52 } },
        { "width drag of a stroke", TMangaVectorKind::Stroke, kPathWidthSub, { 110, 35 } },
    };
    for (const Case& c : cases) {
        while (vectors->vectors.objects.GetCount() > 0)
            vectors->vectors.RemoveAt(0);
        CMangaVector& object = c.kind == TMangaVectorKind::Line
            ? AddPoints(c.kind, { { 20, 30 }, { 60, 45 }, { 110, 35 } })
            : AddStroke({ { 20, 30, 0.5 }, { 60, 45, 0.5 }, { 110, 35, 0.5 } });
        const auto points = [&] {
            std::vector<CVector2<double>> out;
            if (object.prop.IsStroke())
                for (const CStrokePoint& p : object.strokePoints)
                    out.push_back({ p.x, p.y });
            else
                out = object.points;
            return out;
        };
        tool.SetSubMode(kPathDeformSub);
        handler.MouseMove(0, 60, 45);
        Press(60, 45);
        ASSERT_TRUE(handler.anchor.deforming) << c.name;
        handler.MouseMove(0, 70, 62);
        handler.MouseUp(0, 70, 62);
        const std::vector<CVector2<double>> bent = points();
        ASSERT_EQ(bent.size(), 3u) << c.name;
        EXPECT_EQ(bent[1].x, 70.0) << c.name;
        EXPECT_EQ(bent[1].y, 62.0) << c.name;

        tool.SetSubMode(c.mode);
        handler.MouseMove(0, 110, 35);
        Press(110, 35);
        ASSERT_FALSE(handler.anchor.deforming) << c.name;
        handler.MouseMove(0, 117, 52);
        handler.MouseUp(0, 117, 52);
        const std::vector<CVector2<double>> after = points();
        ASSERT_EQ(after.size(), 3u) << c.name;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(after[i].x, bent[i].x) << c.name << " point " << i;
            EXPECT_EQ(after[i].y, bent[i].y) << c.name << " point " << i;
        }
        EXPECT_EQ(after[2].x, c.last.x) << c.name;
        EXPECT_EQ(after[2].y, c.last.y) << c.name;
    }
}

// The point tool on a stroke moves the pressed point of the stroke to the
// pointer; its neighbours and pressures stay.
TEST_F(AnchorTest, PointDragOfAStrokeMovesThatPointOnly)
{
    CMangaVector& stroke = AddStroke({ { 20, 30, 0.5 }, { 60, 45, 0.25 }, { 110, 35, 0.5 } });
    tool.SetSubMode(kPathVertexSub);
    handler.MouseMove(0, 60, 45);
    Press(60, 45);
    ASSERT_TRUE(handler.anchor.draggingVertex);
    handler.MouseMove(0, 73, 52);
    handler.MouseUp(0, 73, 52);
    ASSERT_EQ(stroke.strokePoints.size(), 3u);
    EXPECT_EQ(stroke.strokePoints[1].x, 73.0);
    EXPECT_EQ(stroke.strokePoints[1].y, 52.0);
    EXPECT_EQ(stroke.strokePoints[1].pressure, 0.25);
    EXPECT_EQ(stroke.strokePoints[0].x, 20.0);
    EXPECT_EQ(stroke.strokePoints[2].y, 35.0);
}

TEST_F(AnchorTest, RotateDragTurnsTheChosenObjectsAndTheReleaseCommits)
{
    CMangaVector& line = AddPoints(TMangaVectorKind::Line, { { 50, 50 }, { 150, 50 } });
    tool.Clear();
    tool.kind = TMangaToolMode::kMoveLayer;
    tool.SetSubMode(1);
    Press(100, 100);
    handler.Tools().layerMove.moveReference = { 100, 50 };
    ASSERT_TRUE(handler.Tools().layerMove.rotatingLayer);
    handler.MouseMove(0, 100 + 157, 100);
    // 157 pixels sideways turn by 1.57 radians about (100, 50).
    EXPECT_NEAR(line.dragRotation, 1.57, 1e-12);
    EXPECT_NEAR(line.points[0].x, 100, 0.1);
    EXPECT_NEAR(line.points[0].y, 0, 0.1);
    commands.log.clear();
    handler.MouseUp(0, 257, 100);
    ASSERT_EQ(commands.log.size(), 1u);
    EXPECT_EQ(commands.log[0], "rotate layer 100,50");
}

// What the cursor shows for the path tools on a vector layer over the
// current object, by what the pointer is over, the tool and the keys.
TEST_F(AnchorTest, PathCursorsByHitToolAndKeys)
{
    CMangaVector& object = AddStroke({ { 10, 10, 1 }, { 50, 10, 1 }, { 90, 10, 1 } });
    struct Case {
        const char* name;
        TMangaVectorKind kind;
        uint8_t mode;
        char over; // 's' segment, 'v' vertex, 'o' object, '-' none
        std::initializer_list<uint16_t> keys;
        uint8_t id;
    };
    const Case cases[] = {
        { "nothing under the pointer", TMangaVectorKind::Stroke, 0, '-', {}, 46 },
        { "Shift adds", TMangaVectorKind::Stroke, 0, '-', { VK_SHIFT }, 48 },
        { "Ctrl subtracts", TMangaVectorKind::Stroke, 0, '-', { VK_CONTROL }, 49 },
        { "edge with the add tool", TMangaVectorKind::Stroke, 1, 's', {}, 53 },
        { "edge with Shift", TMangaVectorKind::Stroke, 0, 's', { VK_SHIFT }, 53 },
        { "edge of a box", TMangaVectorKind::Rect, 1, 's', {}, 21 },
        { "vertex", TMangaVectorKind::Stroke, 0, 'v', {}, 52 },
        { "vertex, delete tool", TMangaVectorKind::Stroke, 2, 'v', {}, 54 },
        { "vertex, delete tool, no anchors", TMangaVectorKind::Rect, 2, 'v', {}, 21 },
        { "vertex, deform tool, stroke", TMangaVectorKind::Stroke, 3, 'v', {}, 52 },
        { "vertex, deform tool, polygon", TMangaVectorKind::Poly, 3, 'v', {}, 21 },
        { "vertex, width tool, stroke", TMangaVectorKind::Stroke, 4, 'v', {}, 50 },
        { "vertex, width tool, line", TMangaVectorKind::Line, 4, 'v', {}, 21 },
        { "vertex, Ctrl", TMangaVectorKind::Poly, 0, 'v', { VK_CONTROL }, 54 },
        { "vertex, Ctrl on a box", TMangaVectorKind::Ellipse, 0, 'v', { VK_CONTROL }, 21 },
        { "vertex, Ctrl+Alt on a stroke", TMangaVectorKind::Stroke, 0, 'v', { VK_CONTROL, VK_MENU }, 50 },
        { "vertex of a text", TMangaVectorKind::Text, 0, 'v', {}, 21 },
        { "vertex of a picture", TMangaVectorKind::Image, 0, 'v', {}, 21 },
        { "object body", TMangaVectorKind::Stroke, 0, 'o', {}, 2 },
    };
    for (const Case& c : cases) {
        object.prop.kind = c.kind;
        tool.SetSubMode(c.mode);
        LetGo();
        Hold(c.keys);
        handler.anchor.Reset();
        handler.anchor.overSegment = c.over == 's';
        handler.anchor.overVertex = c.over == 'v';
        handler.anchor.overObject = c.over == 'o';
        EXPECT_EQ(handler.GetCursorId(), c.id) << c.name;
    }
    LetGo();
    view.Info().SetRotation(0.2);
    EXPECT_EQ(handler.GetCursorId(), 21);
}

TEST_F(AnchorTest, VectorHintsByToolAndObject)
{
    CMangaVector& object = AddStroke({ { 10, 10, 1 }, { 50, 10, 1 }, { 90, 10, 1 } });
    struct Case {
        const char* name;
        uint8_t kind, mode;
        TMangaVectorKind object;
        std::string hint;
    };
    const Case cases[] = {
        { "2a vertex mode", TMangaToolMode::kObject, 0, TMangaVectorKind::Poly, M(147) },
        { "2a not on a box", TMangaToolMode::kObject, 0, TMangaVectorKind::Rect, "" },
        { "2b add vertex", TMangaToolMode::kObject, 1, TMangaVectorKind::Line, M(148) },
        { "2c delete vertex", TMangaToolMode::kObject, 2, TMangaVectorKind::Frame, M(149) },
        { "2d deform a stroke", TMangaToolMode::kObject, 3, TMangaVectorKind::Stroke, M(150) },
        { "2d deform a line", TMangaToolMode::kObject, 3, TMangaVectorKind::Line, M(150) },
        { "2d not a polygon", TMangaToolMode::kObject, 3, TMangaVectorKind::Poly, "" },
        { "2e width of a stroke", TMangaToolMode::kObject, 4, TMangaVectorKind::Stroke, M(151) },
        { "2e not a line", TMangaToolMode::kObject, 4, TMangaVectorKind::Line, "" },
        { "2f move", TMangaToolMode::kMoveLayer, 0, TMangaVectorKind::Rect, M(145) },
    };
    for (const Case& c : cases) {
        object.prop.kind = c.object;
        tool.Clear();
        tool.kind = c.kind;
        tool.SetSubMode(c.mode);
        handler.UpdateStatusText();
        EXPECT_EQ(handler.HintText(), c.hint) << c.name;
    }
    // A vector layer without objects has none of them.
    vectors->vectors.RemoveAt(0);
    handler.UpdateStatusText();
    EXPECT_EQ(handler.HintText(), "");
    // A mirrored view cannot edit objects.
    AddStroke({ { 10, 10, 1 }, { 50, 10, 1 } });
    tool.Clear();
    tool.kind = TMangaToolMode::kObject;
    view.Info().SetMirror(-1, 1);
    handler.UpdateStatusText();
    EXPECT_EQ(handler.HintText(), M(152));
}

// Every path edit of the object tool, by tool and keys, over a line, an
// outline, a stroke and a box: what the object becomes, that the window
// shows a new frame as soon as the press changed something, the one undo
// step and its caption, and that undoing it gives the object back whole.
// Ctrl with the point tool both starts a point move and deletes the point:
// the move's step stays under the deletion's, unchanged.
TEST_F(AnchorTest, EveryPathEditChangesTheObjectShowsItAndUndoesInOneStep)
{
    struct Case {
        const char* name;
        TMangaVectorKind kind;
        uint8_t mode;
        std::initializer_list<uint16_t> keys;
        CVector2<double> press, release;
        bool framePressed; // the press itself puts a new frame on the window
        const char* after;
        const char* caption;
        int32_t steps = 1;
    };
    const Case cases[] = {
        { "point drag of a line", TMangaVectorKind::Line, kPathVertexSub, {}, { 60, 45 }, { 73, 52 }, true,
            "20,30@0 73,52@0 110,35@0", "Anchor (Move)" },
        { "Shift drag of a line's point keeps the larger move", TMangaVectorKind::Line, kPathVertexSub, { VK_SHIFT },
            { 60, 45 }, { 73, 49 }, true, "20,30@0 73,45@0 110,35@0", "Anchor (Move)" },
        { "point drag of a stroke", TMangaVectorKind::Stroke, kPathVertexSub, {}, { 110, 35 }, { 97, 61 }, true,
            "20,30@0.25 60,45@0.75 97,61@0.5", "Anchor (Move)" },
        { "add tool on a line's first edge", TMangaVectorKind::Line, kPathAddVertexSub, {}, { 40, 30 }, { 40, 30 },
            true, "20,30@0 40,30@0 60,30@0 110,35@0", "Anchor (Add)" },
        { "Shift adds on an outline's closing edge", TMangaVectorKind::Poly, kPathVertexSub, { VK_SHIFT }, { 20, 55 },
            { 20, 55 }, true, "20,20@0 120,20@0 120,90@0 20,90@0 20,55@0", "Anchor (Add)" },
        { "add tool on a stroke's second edge", TMangaVectorKind::Stroke, kPathAddVertexSub, {}, { 85, 30 }, { 85, 30 },
            true, "20,30@0.25 60,30@0.75 85,30@0.62 110,30@0.5", "Anchor (Add)" },
        { "delete tool on an outline's corner", TMangaVectorKind::Poly, kPathDeleteVertexSub, {}, { 120, 90 },
            { 120, 90 }, true, "20,20@0 120,20@0 20,90@0", "Remove Vertex" },
        { "Ctrl deletes a stroke's point", TMangaVectorKind::Stroke, kPathVertexSub, { VK_CONTROL }, { 60, 45 },
            { 60, 45 }, true, "20,30@0.25 110,35@0.5", "Remove Vertex", 2 },
        { "bend of a line", TMangaVectorKind::Line, kPathDeformSub, {}, { 60, 45 }, { 70, 62 }, false,
            "20,30@0 70,62@0 110,35@0", "Transform (Line)" },
        { "bend of a stroke", TMangaVectorKind::Stroke, kPathDeformSub, {}, { 60, 45 }, { 70, 62 }, false,
            "20,30@0.25 70,62@0.75 110,35@0.5", "Transform (Stroke)" },
        { "width of a stroke's point", TMangaVectorKind::Stroke, kPathWidthSub, {}, { 60, 45 }, { 50, 71 }, false,
            "20,30@0.25 60,45@0.65 110,35@0.5", "Stroke Width" },
        { "Ctrl+Alt drags a stroke's width", TMangaVectorKind::Stroke, kPathVertexSub, { VK_CONTROL, VK_MENU },
            { 60, 45 }, { 80, 40 }, false, "20,30@0.25 60,45@0.95 110,35@0.5", "Stroke Width" },
        { "corner drag of a box", TMangaVectorKind::Rect, kPathVertexSub, {}, { 100, 50 }, { 131, 57 }, true,
            "rect 40,30 91x27", "Anchor (Rect)" },
    };
    BandWindow window;
    handler.window = &window;
    const auto text = [](const CMangaVector& object) {
        std::string out;
        if (object.prop.IsBoxOrScene())
            return "rect " + std::to_string(object.rect.x) + "," + std::to_string(object.rect.y) + " "
                + std::to_string(object.rect.width) + "x" + std::to_string(object.rect.height);
        if (object.prop.IsStroke())
            for (const CStrokePoint& p : object.strokePoints)
                out += (out.empty() ? "" : " ") + LoggedCommands::Dec(p.x) + "," + LoggedCommands::Dec(p.y) + "@"
                    + LoggedCommands::Dec(p.pressure);
        else
            for (const CVector2<double>& p : object.points)
                out += (out.empty() ? "" : " ") + LoggedCommands::Dec(p.x) + "," + LoggedCommands::Dec(p.y) + "@0";
        return out;
    };
    for (const Case& c : cases) {
        while (vectors->vectors.objects.GetCount() > 0)
            vectors->vectors.RemoveAt(0);
        const bool flat = c.mode == kPathAddVertexSub;
        CMangaVector& object = c.kind == TMangaVectorKind::Rect ? AddRect(40, 30, 60, 20)
            : c.kind == TMangaVectorKind::Stroke
            ? AddStroke({ { 20, 30, 0.25 }, { 60, flat ? 30.0 : 45.0, 0.75 }, { 110, flat ? 30.0 : 35.0, 0.5 } })
            : c.kind == TMangaVectorKind::Poly
            ? AddPoints(c.kind, { { 20, 20 }, { 120, 20 }, { 120, 90 }, { 20, 90 } })
            : AddPoints(c.kind, { { 20, 30 }, { 60, flat ? 30.0 : 45.0 }, { 110, 35 } });
        const std::string before = text(object);
        tool.SetSubMode(c.mode);
        undo.Clear();
        LetGo();
        Hold(c.keys);
        handler.MouseMove(0, int32_t(c.press.x), int32_t(c.press.y));
        window.blits = 0;
        Press(c.press.x, c.press.y);
        EXPECT_EQ(window.blits > 0, c.framePressed) << c.name;
        window.blits = 0;
        handler.MouseMove(0, int32_t(c.release.x), int32_t(c.release.y));
        if (c.release.x != c.press.x) {
            EXPECT_GT(window.blits, 0) << c.name;
        }
        handler.MouseUp(0, int32_t(c.release.x), int32_t(c.release.y));
        LetGo();
        EXPECT_EQ(text(object), c.after) << c.name;
        ASSERT_EQ(undo.GetCount(), c.steps) << c.name;
        EXPECT_EQ(undo.PeekUndo()->caption, c.caption) << c.name;
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
        EXPECT_EQ(text(*vectors->vectors.objects.Get(0)), before) << c.name;
    }
}

} // namespace
} // namespace kiln
