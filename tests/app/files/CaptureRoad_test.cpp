// Importing from a capture device on a machine without one, as a user
// does: File > "捕捉(&K)" > "从设备导入(&V)..." tells "找不到捕捉设备", shows no
// dialog and opens no page.
#include "app/files/DesktopCapture.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFormCapture.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/AllocationLimit.h"
#include "image/CImage32.h"

#include "app/MenuRoad.h"
#include "support/MallocPeak.h"

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace kiln {
namespace {

class CaptureRoadTest : public test::MenuRoadSuite { };

TEST_F(CaptureRoadTest, NoCameraTellsSoAndOpensNothing)
{
    // The system's own device: this machine has no camera.
    StartMainWindow({ "FormCapture" });
    auto* form = qobject_cast<TFormCapture*>(main->FindForm("FormCapture"));
    ASSERT_NE(form, nullptr);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = form->isVisible();
        form->reject();
    });
    ASSERT_TRUE(Enabled("FileCaptureDeviceItem", "FileItem"));
    Pick("FileCaptureDeviceItem", "FileItem");
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "找不到捕捉设备" });
    EXPECT_FALSE(shown);
    EXPECT_FALSE(form->connected);
    EXPECT_TRUE(DocumentWindows(*main).empty());
    SaveScreenshot(main->grab().toImage(), "capture-no-device");
}

// The desktop capture waits five seconds; choosing it again meanwhile
// changes nothing.
TEST_F(CaptureRoadTest, DesktopCaptureCountsDownOnceWhateverTheRepeats)
{
    StartMainWindow({ "FormCapture" });
    ASSERT_TRUE(Enabled("FileCaptureDesktopItem", "FileItem"));
    Pick("FileCaptureDesktopItem", "FileItem");
    ASSERT_TRUE(main->TimerCapture->isActive());
    EXPECT_EQ(main->TimerCapture->interval(), 5000);
    EXPECT_TRUE(main->TimerCapture->isSingleShot());
    const int counting = main->TimerCapture->timerId();
    Pick("FileCaptureDesktopItem", "FileItem");
    EXPECT_EQ(main->TimerCapture->timerId(), counting); // not started afresh
    main->TimerCapture->stop();
}

// A grabbed desktop opens as a 600 dpi page of its size, every pixel
// opaque and its colour kept.
TEST_F(CaptureRoadTest, GrabbedDesktopOpensAsAnOpaquePage)
{
    StartMainWindow({ "FormCapture" });
    CImage32 desktop(3, 2);
    uint32_t* pixels = desktop.Data();
    const uint32_t given[] = { 0x00102030u, 0x80405060u, 0xFF708090u, 0x01A0B0C0u, 0x7FD0E0F0u, 0xFF010203u };
    std::copy(std::begin(given), std::end(given), pixels);
    OpenDesktopPicture(*main, &desktop);
    ASSERT_EQ(DocumentWindows(*main).size(), 1u);
    const CMangaEngine& doc = *ActiveDocumentWindow(*main)->engine;
    EXPECT_EQ(doc.width, 3);
    EXPECT_EQ(doc.height, 2);
    EXPECT_EQ(doc.GetDPI(), 600);
    ASSERT_EQ(doc.GetLayerCount(), 1);
    const CMangaLayer& layer = *doc.GetLayer(0);
    ASSERT_EQ(layer.kind, TLayerKind::Bits32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(layer.pixels32.GetPixel(x, y), given[y * 3 + x] | 0xFF000000u) << x << "," << y;
    EXPECT_TRUE(boxes.asked.empty());
}

// A grabbed desktop that memory cannot make a page of is told, and opens
// no page.
TEST_F(CaptureRoadTest, AGrabbedDesktopShortOfMemoryTellsSoAndOpensNothing)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "the sanitizers keep their own malloc";
    StartMainWindow({ "FormCapture" });
    CImage32 desktop(700, 500);
    desktop.Fill(0xFF708090u);
    {
        // The picture is had; the page's tiles are not.
        const malloc_peak::RefuseFrom full(4 * 1024);
        OpenDesktopPicture(*main, &desktop);
    }
    EXPECT_TRUE(DocumentWindows(*main).empty());
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
}

// Once its seconds are up, the desktop capture grabs the whole screen, every
// window at its place, and opens it as a page of the screen's size.
TEST_F(CaptureRoadTest, TheDesktopOpensWithEveryWindowAtItsPlace)
{
    StartMainWindow({ "FormCapture" });
    // A window of one colour, off the main window, at unequal x and y.
    QWidget marker(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    marker.setAutoFillBackground(true);
    QPalette palette = marker.palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x60, 0xC0));
    marker.setPalette(palette);
    const QRect place(530, 370, 90, 40);
    marker.setGeometry(place);
    marker.show();
    marker.raise();
    QApplication::processEvents();
    ASSERT_EQ(marker.geometry(), place);

    CaptureDesktop(*main);
    ASSERT_EQ(DocumentWindows(*main).size(), 1u);
    EXPECT_TRUE(boxes.asked.empty());
    const CMangaEngine& doc = *ActiveDocumentWindow(*main)->engine;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(doc.width, screen.width());
    EXPECT_EQ(doc.height, screen.height());
    ASSERT_EQ(doc.GetLayerCount(), 1);
    const CMangaLayer& layer = *doc.GetLayer(0);
    const QPoint at = place.topLeft() - screen.topLeft();
    for (const QPoint corner : { QPoint(0, 0), QPoint(89, 0), QPoint(0, 39), QPoint(89, 39) })
        EXPECT_EQ(layer.pixels32.GetPixel(at.x() + corner.x(), at.y() + corner.y()), 0xFF2060C0u)
            << corner.x() << "," << corner.y();
    // Just past the window's right and bottom edges the desktop shows
    // something else.
    EXPECT_NE(layer.pixels32.GetPixel(at.x() + 90, at.y() + 20), 0xFF2060C0u);
    EXPECT_NE(layer.pixels32.GetPixel(at.x() + 45, at.y() + 40), 0xFF2060C0u);
}

// When neither the grab nor the portal gives a picture, the user is told
// the picture could not be read and no page opens.
TEST_F(CaptureRoadTest, DesktopThatCannotBeHadTellsSoAndOpensNothing)
{
    StartMainWindow({ "FormCapture" });
    CImage32 picture(2, 3);
    {
        // A desktop the memory cannot hold is no picture, so the portal is
        // asked next.
        const AllocationLimit limit(4096);
        EXPECT_FALSE(GrabScreens(picture));
    }
    EXPECT_FALSE(GrabThroughPortal(QDBusConnection(QStringLiteral("panelwise-no-bus")), picture));
    OpenDesktopPicture(*main, nullptr);
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "读取文件失败" });
    EXPECT_TRUE(DocumentWindows(*main).empty());
}

} // namespace
} // namespace kiln
