// The panels' default layout at the first start and after Window >
// "复位面板位置(&I)": each panel where its own reset puts it while that is
// clear, otherwise in the nearest clear place, so that no frame covers
// another and every frame is on the screen, whatever the main window's size.
#include "app/mainwindow/PanelLayout.h"
#include "app/shell/FormTable.h"
#include "dialogs/TFloatingPanel.h"

#include "app/MenuRoad.h"

#include <QScreen>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace kiln {
namespace {

// The frames of the shown panels, and what is wrong with them: one over
// another, or one off the screen.
std::vector<std::string> LayoutFaults(const TMainForm& main)
{
    const QRect screen = main.screen()->availableGeometry();
    std::vector<const TFloatingPanel*> shown;
    for (const QWidget* form : main.forms)
        if (const auto* panel = qobject_cast<const TFloatingPanel*>(form); panel && panel->isVisible())
            shown.push_back(panel);
    std::vector<std::string> faults;
    const auto name = [](const QWidget* w) { return w->objectName().toStdString(); };
    const auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
            + std::to_string(r.height());
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        const QRect a = shown[i]->frameGeometry();
        if (!screen.contains(a))
            faults.push_back(name(shown[i]) + " " + text(a) + " off the screen " + text(screen));
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (const QRect b = shown[j]->frameGeometry(); a.intersects(b))
                faults.push_back(name(shown[i]) + " " + text(a) + " over " + name(shown[j]) + " " + text(b));
    }
    return faults;
}

class PanelLayoutTest : public test::MenuRoadSuite { };

int ShownPanels(const TMainForm& main)
{
    int shown = 0;
    for (const QWidget* form : main.forms)
        if (const auto* panel = qobject_cast<const TFloatingPanel*>(form); panel && panel->isVisible())
            ++shown;
    return shown;
}

// Main windows of many sizes on the tests' 1000 x 700 screen, each framed by the
// window system (2 px a side here): a first start made at that size, then
// the reset picked from the Window menu, first at that size and again after
// the main window took the next case's size. Each time the eleven panels
// find room: none over another, all on the screen.
TEST_F(PanelLayoutTest, NoPanelOverAnotherAndAllOnTheScreen)
{
    const QRect sizes[] = {
        QRect(0, 0, 1000, 700), // the screen
        QRect(0, 0, 800, 800), // higher than the screen
        QRect(0, 100, 1200, 400), // wider than the screen, low
        QRect(300, 250, 420, 330), // small, off the screen's corner
        QRect(40, 30, 640, 480), QRect(-200, -50, 1400, 900), // past every edge
        QRect(10, 20, 260, 200), // far smaller than the panels
    };
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const QRect& geometry = sizes[i];
        const std::string size = std::to_string(geometry.x()) + "," + std::to_string(geometry.y()) + " "
            + std::to_string(geometry.width()) + "x" + std::to_string(geometry.height());
        SCOPED_TRACE(size);
        // A first start as the program makes it: the main window at its
        // size, then the windows, then shown.
        main.reset();
        std::filesystem::remove_all(scratch / "xdg");
        main = test::MakeScratchMainForm(scratch, services);
        main->setGeometry(geometry);
        kiln::CreateForms(*main);
        main->show();
        QApplication::processEvents();
        ASSERT_TRUE(main->FindForm("FormLayer")->frameGeometry() != main->FindForm("FormLayer")->geometry())
            << "panels framed";
        EXPECT_GE(ShownPanels(*main), 10) << "the panels a first start shows";
        EXPECT_EQ(LayoutFaults(*main), std::vector<std::string>()) << "the first start";

        for (const QRect& now : { geometry, sizes[(i + 1) % std::size(sizes)] }) {
            main->setGeometry(now);
            QApplication::processEvents();
            boxes.asked.clear();
            Pick("WindowInitItem", "WindowItem");
            ASSERT_EQ(boxes.asked.size(), 1u) << "the reset asks first";
            QApplication::processEvents();
            EXPECT_GE(ShownPanels(*main), 10);
            EXPECT_EQ(LayoutFaults(*main), std::vector<std::string>())
                << "the reset at " << now.width() << "x" << now.height();
        }
    }
}

// The reset puts back the panels the artist dragged too, not only those
// still where the first start put them.
TEST_F(PanelLayoutTest, TheResetPutsBackAPanelTheArtistMoved)
{
    main.reset();
    std::filesystem::remove_all(scratch / "xdg");
    main = test::MakeScratchMainForm(scratch, services);
    main->setGeometry(0, 0, 800, 600);
    kiln::CreateForms(*main);
    main->show();
    QApplication::processEvents();
    Pick("WindowInitItem", "WindowItem");
    QApplication::processEvents();
    QWidget* layers = main->FindForm("FormLayer");
    const QPoint placed = layers->frameGeometry().topLeft();
    layers->move(layers->pos() + QPoint(-137, 61));
    QApplication::processEvents();
    ASSERT_NE(layers->frameGeometry().topLeft(), placed);

    Pick("WindowInitItem", "WindowItem");
    QApplication::processEvents();
    EXPECT_EQ(layers->frameGeometry().topLeft(), placed);
}

// A clear place is kept; one taken or off the screen gives way to the
// nearest clear one beside or below a frame or at the screen's edge.
TEST(FreeFrameNearTest, KeptWhenClearOtherwiseTheNearestClearPlace)
{
    const QRect screen(0, 0, 800, 600);
    const std::vector<QRect> taken = { QRect(570, 30, 230, 220), QRect(570, 250, 230, 300) };
    struct Case {
        const char* what;
        QRect wanted;
        QRect placed;
    };
    const Case cases[] = {
        { "clear", QRect(300, 40, 200, 100), QRect(300, 40, 200, 100) },
        { "clear, touching a frame", QRect(370, 30, 200, 100), QRect(370, 30, 200, 100) },
        { "over the first frame: beside it", QRect(560, 60, 200, 100), QRect(370, 60, 200, 100) },
        { "below the screen: up to its edge", QRect(100, 550, 200, 100), QRect(100, 500, 200, 100) },
        { "over the second frame's foot: just below it", QRect(600, 540, 150, 40), QRect(600, 550, 150, 40) },
        { "past the right edge, under both frames: beside them", QRect(700, 500, 230, 90), QRect(340, 500, 230, 90) },
        { "no room at all: on the screen", QRect(-50, 700, 900, 100), QRect(0, 500, 900, 100) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeFrameNear(c.wanted, taken, screen), c.placed) << c.what;
}

} // namespace
} // namespace kiln
