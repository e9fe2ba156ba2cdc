// The shape commands in a real document window of the main window: what a
// release of the polygon and frame tools hands them (the clicked points,
// the foreground colour and the fill opacity of the tool state) shows on
// the canvas after the release's refresh, and Edit > Undo takes it away.
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"

#include "commands/EditShape.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"

#include "app/MainFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kiln {
namespace {

using Points = std::vector<CVector2<double>>;

class ShapeCommandsTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->resize(700, 500);
        main->show();
        // A plain white page at its own size, without checkerboard or grid.
        main->system->FitZoom = false;
        main->system->CheckerBG = false;
        main->system->grid.GridShow = false;
        main->system->grid.GridZoomEnabled = false;
    }
    void TearDown() override
    {
        main->system->CheckerBG = true;
        test::MainFormSuite::TearDown();
    }

    // An 8-bit page through File > New's road.
    TMDIChild* NewPage()
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 240, 160, 350, 1, -1));
        QApplication::processEvents();
        return ActiveDocumentWindow(*main);
    }
    // What the release of a shape tool does once its command ran.
    void Release() { UpdatePanels(*main, RefreshDocument | RefreshLayerPanel); }
    void Pick(const char* name, const char* menuName)
    {
        if (QMenu* menu = main->mainMenu->Submenu(menuName))
            emit menu->aboutToShow();
        QAction* action = main->mainMenu->Item(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        QApplication::processEvents();
    }

    static QImage Shown(TMDIChild& window)
    {
        return window.Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The grey of the canvas where document point (x, y) shows.
    static int GreyAt(TMDIChild& window, const QImage& shown, double x, double y)
    {
        const CVector2<double> p = window.view.DocToScreen(x, y);
        return qGray(shown.pixel(int(std::floor(p.x)), int(std::floor(p.y))));
    }
    static int CountDark(const QImage& image)
    {
        int count = 0;
        for (int y = 20; y < image.height(); ++y)
            for (int x = 20; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 64;
        return count;
    }
};

// A five-pointed star in one stroke about (120, 80).
Points Pentagram()
{
    Points star;
    for (int k = 0; k < 5; ++k) {
        const double a = (-90.0 + 144.0 * k) * std::numbers::pi / 180.0;
        star.push_back({ 120.0 + 70.0 * std::cos(a), 80.0 + 70.0 * std::sin(a) });
    }
    return star;
}

TEST_F(ShapeCommandsTest, ClickedStarAndFrameShowOnTheCanvasAndGoWithEditUndo)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    CMangaControl& tools = *services.control;
    EXPECT_EQ(CountDark(Shown(*window)), 0);

    // A star clicked in with the polygon tool: filled whole, centre too.
    Points star = Pentagram();
    EditShapePolygon(window->input, star, tools.GetForeColor(), static_cast<uint8_t>(tools.fillAlpha));
    Release();
    EXPECT_TRUE(star.empty());
    ASSERT_NE(window->undo.PeekUndo(), nullptr);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Fill (Polygon)");
    QImage shown = Shown(*window);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        shown.save(QString::fromUtf8(shots) + "/shape-star.png");
    EXPECT_LT(GreyAt(*window, shown, 120.5, 80.5), 64);
    EXPECT_LT(GreyAt(*window, shown, 120.5, 20.5), 64);
    EXPECT_GT(GreyAt(*window, shown, 20.5, 150.5), 192);

    // Edit > Undo: the page is blank again.
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(CountDark(Shown(*window)), 0);

    // With the odd-even rule the star's centre stays open.
    tools.fillOddEven = true;
    star = Pentagram();
    EditShapePolygon(window->input, star, tools.GetForeColor(), static_cast<uint8_t>(tools.fillAlpha));
    Release();
    shown = Shown(*window);
    EXPECT_GT(GreyAt(*window, shown, 120.5, 80.5), 192);
    EXPECT_LT(GreyAt(*window, shown, 120.5, 20.5), 64);
    tools.fillOddEven = false;
    Pick("EditUndoItem", "EditItem");

    // A rectangular frame: a band inside the box, the middle open.
    tools.lineWidth = 8;
    EditShapeRectFrame(
        window->input, 30, 20, 150, 110, 150, 110, tools.GetForeColor(), static_cast<uint8_t>(tools.fillAlpha));
    Release();
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Fill (RectFrame)");
    shown = Shown(*window);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        shown.save(QString::fromUtf8(shots) + "/shape-frame.png");
    EXPECT_LT(GreyAt(*window, shown, 33.5, 70.5), 64);
    EXPECT_LT(GreyAt(*window, shown, 100.5, 126.5), 64);
    EXPECT_GT(GreyAt(*window, shown, 100.5, 70.5), 192);
    EXPECT_GT(GreyAt(*window, shown, 26.5, 70.5), 192);
}

} // namespace
} // namespace kiln
