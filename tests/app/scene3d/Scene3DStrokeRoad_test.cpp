// A page with a 3D scene as a user opens and draws on it: the scene's
// perspective lines over white on the page, and in the 3D snap mode (key 4)
// a brush stroke that runs toward one of the box's vanishing points.
#include "app/panels/tools/TFormToolbar.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"
#include "fileio/StreamBuilder.h"

#include <QFileDialog>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kiln {
namespace {

using Point = CVector2<double>;

// 400 x 300 at 600 dpi: white paper (active) under a vector layer with one
// scene over the whole page, a stage and a box seen from above at an angle.
std::string ScenePage()
{
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8" ?>
<Vostel width="400" height="300" dpi="600" layerCount="2">
    <Thumb width="0" height="0" bin="thumb" />
    <Layers active="0">
        <Layer ofsx="0" ofsy="0" width="400" height="300" id="1" name="paper" binType="1" bin="layer0img" type="32bpp" />
        <Layer ofsx="0" ofsy="0" width="400" height="300" id="2" name="scene" vectorCount="1" type="vector">
            <S name="street" visible="true" alpha="255" type="3d" x="0" y="0" w="400" h="300" culling="false" shadowing="false">
                <Camera ax="0" ay="40" az="0" distance="420" rx="-0.35" ry="0.6" angle="70" />
                <Objects>
                    <Object type="plane_xz" x="900" z="900" stage="true" color="C0C0C0" />
                    <Object type="box" x="160" y="120" z="160" color="202020" />
                </Objects>
            </S>
        </Layer>
    </Layers>
</Vostel>
)";
    test::StreamBuilder paper;
    for (int y = 0; y < 300; ++y)
        paper.Int(y).Bytes(std::string(448 * 4, char(0xFF)));
    return test::Container(
        xml, test::PackerRecord("thumb", "", true) + test::PackerRecord("layer0img", paper.Str(), true));
}

// Distance of p from the line through a and b.
double FromLine(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    return length == 0 ? std::hypot(p.x - a.x, p.y - a.y) : std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

class Scene3DStrokeRoad : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormToolbar" });
        main->system->FitZoom = false;
    }
    // Answers the next file dialog with the file.
    static void Answer(const std::string& path)
    {
        QTimer::singleShot(0, [path] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    dialog->selectFile(QString::fromStdString(path));
                    return static_cast<QDialog*>(dialog)->accept();
                }
            ADD_FAILURE() << "no file dialog";
        });
    }
    // The page points the stroke left on the paper.
    static std::vector<Point> Ink(const TMDIChild& window)
    {
        std::vector<Point> ink;
        const CMangaLayer& paper = *window.engine->GetLayer(0);
        for (int32_t y = 0; y < 300; ++y)
            for (int32_t x = 0; x < 400; ++x)
                if ((paper.pixels32.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    ink.push_back({ double(x), double(y) });
        return ink;
    }
    static double Farthest(const std::vector<Point>& ink, Point a, Point b)
    {
        double most = 0;
        for (const Point& p : ink)
            most = std::max(most, FromLine(p, a, b));
        return most;
    }
};

TEST_F(Scene3DStrokeRoad, InTheSnapMode3DAStrokeRunsTowardAVanishingPoint)
{
    Answer(scratch.Put("pages/scene.mdp", ScenePage()));
    main->FileOpenItemClick();
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    QApplication::processEvents();
    ASSERT_EQ(window->engine->GetLayerCount(), 2);
    const CMangaVector& scene = *window->engine->GetLayer(1)->vectors.objects.Get(0);
    ASSERT_EQ(scene.objects3D->GetCurrentIndex(), 1) << "the box";

    // The lines over white: dark pixels, white paper and nothing in the
    // paper layer itself.
    const QImage shown = Shown(*window);
    int dark = 0, white = 0;
    for (int32_t y = 0; y < 300; y += 2)
        for (int32_t x = 0; x < 400; x += 2) {
            const QPoint at = OnWindow(*window, x, y);
            const QRgb c = shown.pixel(at);
            dark += qGray(c) < 100;
            white += qGray(c) == 255;
        }
    EXPECT_GT(dark, 50);
    EXPECT_GT(white, 5000);
    EXPECT_TRUE(Ink(*window).empty());
    // The drawn scene left the box's guides in page pixels.
    const std::vector<Point> vanishing = scene.scene.vanishingPoints;
    ASSERT_FALSE(vanishing.empty());

    // The brush and key 4, as the 100 ms tick reads the held keys.
    auto* toolbar = qobject_cast<TFormToolbar*>(main->FindForm("FormToolbar"));
    ASSERT_NE(toolbar, nullptr);
    toolbar->SelectTool(0, false);
    ASSERT_EQ(services.toolMode.kind, TMangaToolMode::kBrush);
    QTest::keyPress(window->Canvas, Qt::Key_4);
    SetKeyDown('4', true);
    main->ProcessShortcutActions();
    QTest::keyRelease(window->Canvas, Qt::Key_4);
    ClearKeyState();
    ASSERT_EQ(services.align->GetSnapMode(), kSnap3D);

    // A stroke from (200, 180) turned 12 degrees off the way to the first
    // vanishing point, about 110 pixels long.
    const Point from { 200, 180 };
    const double toward = std::atan2(vanishing[0].y - from.y, vanishing[0].x - from.x) + 12 * std::numbers::pi / 180;
    const QPoint start = OnWindow(*window, from.x, from.y);
    const QPoint step(int(std::lround(9 * std::cos(toward))), int(std::lround(9 * std::sin(toward))));
    Drag(*window, start, step);
    const std::vector<Point> ink = Ink(*window);
    ASSERT_GT(ink.size(), 40u);

    // Every inked pixel lies along the line from the press to one of the
    // vanishing points; the hand's own line would leave it far behind.
    double best = 1e9;
    for (const Point& v : vanishing)
        best = std::min(best, Farthest(ink, from, v));
    EXPECT_LT(best, 8.0); // the brush tip's own radius
    const Point hand { from.x + 12 * step.x(), from.y + 12 * step.y() };
    EXPECT_GT(Farthest(ink, from, hand), best + 8);
    SaveScreenshot(Shown(*window), "scene3d-stroke");
}

} // namespace
} // namespace kiln
