// A rectangle's opacity changed through the object panel's property item in
// the shown main window, and taken back with Edit > Undo.
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFormObjectProperty.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"

#include "app/MenuDriver.h"
#include "app/MenuRoad.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Carries one black rectangle through the running application: code places it on a new page, the
// property dialog halves its opacity, and the undo menu restores it. A patch inside the rectangle
// is averaged after each stage, so the stored alpha and the visible page are checked together. The
// dialog's handler must be queued before the menu item is triggered.
class ShapePropertyRoadTest : public test::MenuRoadSuite {
protected:
};

// The mean red of the window's pixels inside the page rectangle given.
int MeanRed(const QImage& shown, QPoint from, QPoint to)
{
    int64_t sum = 0, count = 0;
    for (int y = from.y(); y < to.y(); ++y)
        for (int x = from.x(); x < to.x(); ++x, ++count)
            sum += qRed(shown.pixel(x, y));
    // An empty or reversed rectangle visits no pixel; -1 avoids the division by zero and lies
    // outside a real mean's 0 to 255.
    return count ? static_cast<int>(sum / count) : -1;
}

TEST_F(ShapePropertyRoadTest, HalfOpacityShowsOnThePageAndUndoTakesItBack)
{
    StartMainWindow({});
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* dialog = qobject_cast<TFormObjectProperty*>(main->FindForm("FormObjectProperty"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(dialog, nullptr);
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_TRUE(layer && layer->IsVector());
    // Zoom comes first because the centre and the window positions below depend on it.
    Pick("ViewZoom100Item", "ViewItem");
    CMangaVector* rect = window->engine->AddVectorObject(layer, 0);
    const DPoint centre = window->view.GetCenterDocPoint();
    rect->SetRect(centre.x - 60, centre.y - 40, 120, 80);
    rect->prop.color = 0xFF000000u;
    rect->prop.alpha = 255;
    panel->RefreshAfterVectorEdit(*window, *layer);
    main->TimerWatchTimer();
    // The patch stays 10 page pixels inside each edge of the 120 x 80 box, keeping edge pixels out
    // of the mean.
    const QPoint from = OnWindow(*window, centre.x - 50, centre.y - 30);
    const QPoint to = OnWindow(*window, centre.x + 50, centre.y + 30);
    const int solid = MeanRed(Shown(*window), from, to);
    EXPECT_LT(solid, 20);

    int shownPercent = -1;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(dialog->isVisible());
        const NRECT& bar = dialog->alphaSlider.Bounds();
        // Alpha starts at 255, so the drag begins on the bar's last pixel and ends at its middle.
        const QPoint start(bar.x + bar.width - 1, bar.y + 10);
        const QPoint half(bar.x + bar.width / 2, bar.y + 10);
        test::DragMouse(dialog, Qt::LeftButton, { start, half });
        shownPercent = dialog->LabelAlpha->text().chopped(1).toInt();
        SaveScreenshot(main->grab().toImage(), "shape-property-half");
        dialog->accept();
    });
    // The menu is not opened on screen, so its signal is sent by hand before the item's state is
    // read.
    emit panel->ObjectItem->aboutToShow();
    auto* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectPropertyItem"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    main->TimerWatchTimer();

    EXPECT_NEAR(shownPercent, 50, 2);
    // Half of 255 is 127.5, and one percent is about 2.55, hence the tolerance of 3.
    EXPECT_NEAR(layer->vectors.objects.Get(0)->prop.alpha, 128, 3);
    const int half = MeanRed(Shown(*window), from, to);
    // Black at alpha 128 over white leaves 255 - 128 = 127, well away from both solid black and
    // bare page.
    EXPECT_GT(half, 100);
    EXPECT_LT(half, 155);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector Property");

    Pick("EditUndoItem", "EditItem");
    main->TimerWatchTimer();
    EXPECT_EQ(layer->vectors.objects.Get(0)->prop.alpha, 255);
    EXPECT_EQ(MeanRed(Shown(*window), from, to), solid);
}

} // namespace
} // namespace kiln
