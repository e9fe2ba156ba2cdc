// The scene renderer at 1600 x 1200: 1024 boxes on a stage, and one plane
// cut by 1024 division lines each way; the hit test over the 1024 boxes.
// The reference in the same run is QPainter drawing the same projected
// segments (thick outlines with a pen 2 pixels wide, thin division lines
// with its one-pixel cosmetic pen) into a premultiplied ARGB32 QImage
// without anti-aliasing. A box 10^9 cm away (far ahead, and
// far aside where its lines project to huge coordinates) is timed beside a
// near one.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <vector>

#include "image/CImage32.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

namespace {

using namespace kiln;

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1200;

// 32 x 32 boxes of varied sizes on a 1200 x 1200 stage.
void FillBoxes(CObjects3DList& list)
{
    CObject3D& stage = *list.Add(nullptr);
    stage.planeSize.stage = true;
    stage.MakePlane(1200, 1200, 1, 1);
    for (int32_t i = 0; i < 1023; ++i) {
        CObject3D& box = *list.Add(nullptr);
        box.MakeBox(14 + i % 7 * 2, 10 + i % 5 * 6, 12 + i % 3 * 4);
        box.px = (i % 32) * 36.0 - 560;
        box.pz = (i / 32) * 36.0 - 560;
        box.ry = i * 0.1;
    }
}

void MakeDividedPlane(CObjects3DList& list)
{
    CObject3D& plane = *list.Add(nullptr);
    plane.MakePlane(900, 700, 1, 1);
    plane.SetDivLong(1024);
    plane.SetDivShort(1024);
}

struct TSegments {
    std::vector<QLineF> thick;
    std::vector<QLineF> thin;
};

void AddSegment(const CScene3D& scene, CVector3D a, CVector3D b, std::vector<QLineF>& out)
{
    if (!scene.ClipToNear(a, b))
        return;
    const CVector2<double> p = scene.Project(a), q = scene.Project(b);
    out.emplace_back(p.x, p.y, q.x, q.y);
}

CVector3D Cut(const CVector3D& a, const CVector3D& b, double t)
{
    return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t };
}

// The segments the renderer draws for these scenes (no culling; every quad
// of the divided plane cut n ways along both sides).
TSegments Segments(CScene3D& scene, const CObjects3DList& list)
{
    scene.SetViewport(NRECT(0, 0, kWidth, kHeight));
    TSegments s;
    const CMatrix3D view = scene.ViewMatrix();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const CObject3D& o = *list.Get(i);
        const CMatrix3D m = CMatrix3D::Multiply(scene.ObjectMatrix(o), view);
        for (int32_t f = 0; f < o.mesh.GetCount(); ++f) {
            const CFace3D& face = *o.mesh.At(f);
            const int32_t idx[4] = { face.idx0, face.idx1, face.idx2, face.idx3 };
            CVector3D p[4];
            for (int32_t k = 0; k < face.num; ++k) {
                const CVertex3D& v = *o.vertices.At(idx[k]);
                p[k] = CMatrix3D::TransformPoint(m, { v.x, v.y, v.z });
            }
            for (int32_t k = 0; k < face.num; ++k)
                AddSegment(scene, p[k], p[(k + 1) % face.num], s.thick);
            const int32_t n = o.GetDivLong();
            for (int32_t k = 1; k < n && face.num == 4; ++k) {
                const double t = static_cast<double>(k) / n;
                AddSegment(scene, Cut(p[0], p[1], t), Cut(p[3], p[2], t), s.thin);
                AddSegment(scene, Cut(p[1], p[2], t), Cut(p[0], p[3], t), s.thin);
            }
        }
    }
    return s;
}

void RenderScene(benchmark::State& state, void (*fill)(CObjects3DList&), bool shadows)
{
    CObjects3DList list;
    fill(list);
    CScene3D scene;
    scene.SetObjects(&list);
    scene.shadowing = shadows;
    CImage32 picture(kWidth, kHeight), shadow(kWidth, kHeight);
    for (auto _ : state) {
        // Like the reference, each run starts from a cleared picture; the
        // shadow image is cleared only when shadows are drawn.
        picture.Fill(0xFFFFFFFF);
        if (shadows)
            shadow.Fill(0xFFFF0000);
        scene.Render(&picture, &shadow, NRECT(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(picture.Data());
    }
}

void QPainterScene(benchmark::State& state, void (*fill)(CObjects3DList&))
{
    CObjects3DList list;
    fill(list);
    CScene3D scene;
    const TSegments segments = Segments(scene, list);
    // QPainter's own format: into plain ARGB32 it draws lines a hundred
    // times slower.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(0xFFFFFFFF);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(0xFF, 0, 0), 2));
        painter.drawLines(segments.thick.data(), static_cast<int>(segments.thick.size()));
        // Width 0: QPainter's own one-pixel line, far faster than a stroked
        // pen of width 1.
        painter.setPen(QPen(QColor(0xFF, 0, 0), 0));
        painter.drawLines(segments.thin.data(), static_cast<int>(segments.thin.size()));
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["segments"] = static_cast<double>(segments.thick.size() + segments.thin.size());
}

void BM_Render1024Boxes(benchmark::State& state)
{
    RenderScene(state, FillBoxes, false);
}
void BM_Render1024BoxesWithShadows(benchmark::State& state)
{
    RenderScene(state, FillBoxes, true);
}
void BM_QPainter1024Boxes(benchmark::State& state)
{
    QPainterScene(state, FillBoxes);
}
void BM_RenderPlane1024Divisions(benchmark::State& state)
{
    RenderScene(state, MakeDividedPlane, false);
}
void BM_QPainterPlane1024Divisions(benchmark::State& state)
{
    QPainterScene(state, MakeDividedPlane);
}

void BM_HitTest1024Boxes(benchmark::State& state)
{
    CObjects3DList list;
    FillBoxes(list);
    CScene3D scene;
    scene.SetObjects(&list);
    int32_t x = 0;
    for (auto _ : state) {
        x = (x + 37) % kWidth;
        benchmark::DoNotOptimize(scene.HitTest(NRECT(0, 0, kWidth, kHeight), x, 600));
    }
}

// One box cut 64 ways, near enough to fill the view, or 10^9 cm away.
void BM_RenderOneBox(benchmark::State& state)
{
    CObjects3DList list;
    CObject3D& box = *list.Add(nullptr);
    box.MakeBox(400, 300, 400);
    box.SetDivLong(64);
    box.SetDivShort(64);
    if (state.range(0) == 1)
        box.pz = 1e9;
    if (state.range(0) == 2)
        box.px = 1e9;
    CScene3D scene;
    scene.SetObjects(&list);
    CImage32 picture(kWidth, kHeight), shadow(kWidth, kHeight);
    for (auto _ : state) {
        scene.Render(&picture, &shadow, NRECT(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(picture.Data());
    }
}

BENCHMARK(BM_Render1024Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render1024BoxesWithShadows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainter1024Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPlane1024Divisions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterPlane1024Divisions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest1024Boxes)->Unit(benchmark::kMicrosecond);
// 0 near, 1 far ahead, 2 far aside.
BENCHMARK(BM_RenderOneBox)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
