// Where the program's dialogs and its progress window appear, opened as a
// user opens them through the menus of a real start: each dialog centred
// over the main window, the progress window centred on the screen. The
// main window stands off the screen's centre, wider than high, so that a
// dialog placed by any other rule lands elsewhere.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/colour/TFormPalette.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImageTile.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

// Counts the times a window is shown.
class ShowCounter : public QObject {
public:
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        shown += event->type() == QEvent::Show;
        return false;
    }
};

class DialogPlacementTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
        // Off the screen's centre, wider than high; the window may round
        // its size to what its layout allows.
        main->setGeometry(6, 2, 740, 516);
        QApplication::processEvents();
    }
    // A 400 x 300 page with a selection of 120 x 40 at (50, 100).
    TMDIChild* NewPageWithSelection()
    {
        TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 2);
        if (!window)
            return nullptr;
        CImageTile8& mask = window->engine->GetActiveSelection()->mask;
        for (int32_t y = 100; y < 140; ++y)
            for (int32_t x = 50; x < 170; ++x)
                mask.SetPixel(x, y, 255);
        return window;
    }
    // Whether the frame's centre lies at the point, give or take the pixel
    // a window's odd size leaves, or the slack given.
    static bool CentredAt(const QRect& frame, QPoint centre, int slack = 1)
    {
        return std::abs(frame.center().x() - centre.x()) <= slack && std::abs(frame.center().y() - centre.y()) <= slack;
    }

    // Runs the hand and notes the frame of the modal window it opens,
    // which is then cancelled; an empty rectangle when none opened.
    QRect OpenedFrame(const std::function<void()>& hand)
    {
        QRect frame;
        QTimer::singleShot(0, main.get(), [&frame] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            frame = shown->frameGeometry();
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->reject();
            else
                shown->close();
        });
        hand();
        return frame;
    }
    QRect OpenedFrame(const char* item, const char* menu)
    {
        return OpenedFrame([this, item, menu] { Pick(item, menu); });
    }
    // The item of a panel's own menu, picked from its opened menu.
    static void PickPanelItem(QWidget& panel, const char* menuName, const char* item)
    {
        auto* menu = panel.findChild<QMenu*>(QString::fromLatin1(menuName));
        ASSERT_NE(menu, nullptr) << menuName;
        emit menu->aboutToShow();
        auto* action = panel.findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        QApplication::processEvents();
    }
};

TEST_F(DialogPlacementTest, MenuDialogsOpenCentredOverTheMainWindow)
{
    const QPoint centre = main->frameGeometry().center();
    const QPoint screenCentre = main->screen()->availableGeometry().center();
    ASSERT_GE(std::abs(centre.x() - screenCentre.x()), 20);
    ASSERT_GE(std::abs(centre.y() - screenCentre.y()), 20);

    // A page with a selection, for the items that work on one.
    TMDIChild* window = NewPageWithSelection();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* item;
        const char* menu;
    } cases[] = {
        { "FileNewItem", "FileItem" },
        { "FileNewProjectItem", "FileItem" },
        { "FileRasterNewItem", "FileItem" },
        { "FilePrintSetItem", "FileItem" },
        { "SelectShrinkItem", "SelectItem" },
        { "SelectGaussItem", "SelectItem" },
        { "SelectBorderItem", "SelectItem" },
        { "FileEnvItem", "FileItem" },
        { "EditResampleItem", "EditItem" },
        { "EditResizeItem", "EditItem" },
        { "SelectSettingItem", "SelectItem" },
        { "FilterColorLevelItem", "FilterItem" },
        { "FilterColorTonecurveItem", "FilterItem" },
        { "FilterColorChannelItem", "FilterItem" },
        { "FilterColorHSVItem", "FilterItem" },
        { "FilterColorBalanceItem", "FilterItem" },
        { "FilterColorPosterItem", "FilterItem" },
        { "FilterBlurGaussItem", "FilterItem" },
        { "FilterBlurMotionItem", "FilterItem" },
        { "FilterBlurRadialItem", "FilterItem" },
        { "FilterPixelMosaicItem", "FilterItem" },
        { "FilterPixelNoiseItem", "FilterItem" },
        { "FilterDrawConcentItem", "FilterItem" },
        { "FilterDrawRyusenItem", "FilterItem" },
        { "FilterDrawUniItem", "FilterItem" },
        { "ViewGridSetItem", "ViewItem" },
        { "WindowTabSettingItem", "WindowItem" },
        { "HelpVersionItem", "HelpItem" },
    };
    for (const Case& c : cases) {
        const QRect frame = OpenedFrame(c.item, c.menu);
        ASSERT_TRUE(frame.isValid()) << c.item << ": no dialog";
        EXPECT_TRUE(CentredAt(frame, centre)) << c.item << " at " << frame.x() << ", " << frame.y() << " size "
                                              << frame.width() << " x " << frame.height();
    }
    EXPECT_EQ(window->undo.GetCount(), 0);
}

// The dialogs the panels open from their own menus and buttons stand over
// the main window as the main menu's do.
TEST_F(DialogPlacementTest, PanelDialogsOpenCentredOverTheMainWindow)
{
    const QPoint centre = main->frameGeometry().center();
    TMDIChild* window = test::NewPageOfSize(*main, "400", "300", 2);
    ASSERT_NE(window, nullptr);
    QWidget* layers = main->FindForm("FormLayer");
    auto* palette = qobject_cast<TFormPalette*>(main->FindForm("FormPalette"));
    QWidget* objects = main->FindForm("FormObject");
    ASSERT_TRUE(layers && palette && objects);

    QRect frame = OpenedFrame([&] { PickPanelItem(*layers, "LayerItem", "LayerPropertyItem"); });
    EXPECT_TRUE(CentredAt(frame, centre)) << "layer properties at " << frame.x() << ", " << frame.y();
    frame = OpenedFrame([&] { QTest::mouseClick(palette->SpeedButtonAdd, Qt::LeftButton); });
    EXPECT_TRUE(CentredAt(frame, centre)) << "palette entry at " << frame.x() << ", " << frame.y();

    int32_t index = 0;
    window->engine->AddVectorLayer(&index);
    window->engine->SetActiveLayer(index);
    UpdatePanels(*main, RefreshObjectPanelLayout | RefreshLayerPanelLayout);
    for (const char* item : { "ObjectAddRectItem", "ObjectAddPolygonItem", "ObjectAddComicItem" }) {
        frame = OpenedFrame([&] { PickPanelItem(*objects, "ObjectItem", item); });
        EXPECT_TRUE(CentredAt(frame, centre)) << item << " at " << frame.x() << ", " << frame.y();
    }
    EXPECT_EQ(window->engine->GetActiveLayer()->vectors.objects.GetCount(), 0);
}

// Select > Extend: its width dialog over the main window, then the progress
// window of the run, which cannot be stopped and so shows at once, in the
// middle of the screen.
TEST_F(DialogPlacementTest, TheProgressWindowShowsInTheMiddleOfTheScreen)
{
    // A page with a selection, for the items that work on one.
    TMDIChild* window = NewPageWithSelection();
    ASSERT_NE(window, nullptr);
    QWidget* progress = main->FindForm("FormProgress");
    ASSERT_NE(progress, nullptr);
    ShowCounter counter;
    progress->installEventFilter(&counter);
    QRect widthFrame;
    QTimer::singleShot(0, main.get(), [&widthFrame] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        widthFrame = dialog->frameGeometry();
        dialog->accept();
    });
    Pick("SelectExtendItem", "SelectItem");
    progress->removeEventFilter(&counter);
    ASSERT_TRUE(widthFrame.isValid());
    EXPECT_TRUE(CentredAt(widthFrame, main->frameGeometry().center()));
    EXPECT_EQ(counter.shown, 1);
    EXPECT_FALSE(progress->isVisible());
    const QPoint screenCentre = main->screen()->availableGeometry().center();
    ASSERT_FALSE(CentredAt(main->frameGeometry(), screenCentre, 16));
    // It is placed before it shows, and its layout may then settle its
    // size by a few pixels with the font.
    EXPECT_TRUE(CentredAt(progress->frameGeometry(), screenCentre, 8))
        << progress->frameGeometry().x() << ", " << progress->frameGeometry().y();
    EXPECT_EQ(window->engine->GetActiveSelection()->mask.GetPixel(49, 99), 255) << "the selection grew";
}

} // namespace
} // namespace kiln
