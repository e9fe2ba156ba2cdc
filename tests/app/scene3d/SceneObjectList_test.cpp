// The scene editor's object list as a hand works it, through the object
// panel's "3D 透视(&D)..." and real pointer events on the editor: a list
// longer than its place scrolls, a press on a name selects its object and
// shows its page, the selected and the hovered rows are tinted apart, the
// visibility column hides, a drag reorders, a double click opens the
// object's properties, and OK puts it all on the page in one undo step.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "app/scene3d/TFormObject3D.h"
#include "app/scene3d/TFormObject3DProperty.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "lists/CMangaViewList3D.h"
#include "platform/KeyState.h"

#include "app/MenuRoad.h"
#include "app/scene3d/SceneEditorSuite.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

using List = CMangaViewList3D;

std::string Names(const CObjects3DList& objects)
{
    std::string out;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        out += objects.Get(i)->name + (objects.Get(i)->visible ? "" : "(hidden)") + (objects.IsSelected(i) ? "*" : "")
            + " ";
    return out;
}

// What a row's tint is, read at a plain spot of its name area or of its
// visibility column: white, blue (selected), red (under the pointer) or
// both.
enum class Tint { White, Blue, Red, Both, Other };

Tint TintOf(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r == 255 && g == 255 && b == 255)
        return Tint::White;
    if (b > 240 && r < 220 && r == g)
        return Tint::Blue;
    if (r > 250 && g < r && g == b && g > 200)
        return Tint::Red;
    if (b > r && r > g && g > 180)
        return Tint::Both;
    return Tint::Other;
}

const char* TintName(Tint t)
{
    switch (t) {
    case Tint::White:
        return "white";
    case Tint::Blue:
        return "blue";
    case Tint::Red:
        return "red";
    case Tint::Both:
        return "blue+red";
    default:
        return "other";
    }
}

class SceneObjectListTest : public test::SceneEditorSuite {
protected:
    void SetUp() override
    {
        SceneEditorSuite::SetUp();
        if (HasFatalFailure())
            return;
        ClearKeyState();
    }
    void TearDown() override
    {
        ClearKeyState();
        SceneEditorSuite::TearDown();
    }

    QWidget* Client() const { return editor->findChild<QWidget*>(QStringLiteral("ClientArea")); }
    int32_t ListLeft() const { return editor->ViewportWidth(); }
    static constexpr int32_t kListTop = TFormObject3D::kPageHeight + TFormObject3D::kToolRowHeight;
    // The client point x, y of the list's row g (0 at the top, scrolled).
    QPoint RowPoint(int32_t g, int32_t x, int32_t y) const
    {
        return { ListLeft() + x, kListTop + List::kRowHeight * g + y - editor->ScrollBar->value() };
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), QPointF(Client()->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(Client(), &event);
    }
    void MoveTo(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Click(QPoint at)
    {
        MoveTo(at);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    QImage Screen() const { return Client()->grab().toImage(); }
    QImage Viewport() const
    {
        return Client()->grab(QRect(0, 0, editor->ViewportWidth(), editor->ViewportHeight())).toImage();
    }
    // The tints of the rows first to last - 1 on the screen: name area,
    // then visibility column, as "blue/white".
    std::string Tints(int32_t first, int32_t last) const
    {
        const QImage screen = Screen();
        std::string out;
        for (int32_t g = first; g < last; ++g) {
            const QPoint name = RowPoint(g, 100, 37);
            const QPoint eye = RowPoint(g, 3, 3);
            out += std::string(TintName(TintOf(screen.pixel(name)))) + "/" + TintName(TintOf(screen.pixel(eye))) + " ";
        }
        return out;
    }
};

TEST_F(SceneObjectListTest, TheListSelectsTintsHidesReordersAndScrollsByHand)
{
    emit panel->ObjectItem->aboutToShow();
    QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAdd3DItem"));
    ASSERT_TRUE(item && item->isEnabled());
    std::string dialogName;
    // The editor's work apart, so that a failed assertion still leaves
    // the editor by OK.
    const auto work = [&] {
        // Stage, a camera, three boxes, a plane, a roof and a stairway: eight
        // rows of 40 in a list of 280.
        // Each new object at once in the top row, selected, the rows before
        // it moved down.
        int32_t count = 1;
        for (QAction* add :
            { editor->CameraAddItem, editor->ObjectAddBoxItem, editor->ObjectAddBoxItem, editor->ObjectAddBoxItem,
                editor->ObjectAddPlaneItem, editor->ObjectAddRoofItem, editor->ObjectAddStairwayItem }) {
            add->trigger();
            if (++count > 7)
                continue;
            const QImage screen = Screen();
            EXPECT_EQ(TintOf(screen.pixel(RowPoint(0, 100, 37))), Tint::Blue) << count;
            EXPECT_EQ(TintOf(screen.pixel(RowPoint(count - 1, 100, 37))), Tint::White) << count;
            if (count < 7) {
                EXPECT_EQ(screen.pixel(RowPoint(count, 100, 37)), qRgb(0x80, 0x80, 0x80)) << count;
            }
        }
        QApplication::processEvents();
        // The window can be sized from its corner.
        const QSizeGrip* grip = editor->findChild<QSizeGrip*>();
        EXPECT_TRUE(grip && grip->isVisible());
        ASSERT_EQ(editor->objects.GetCount(), 8);
        ASSERT_EQ(Names(editor->objects), "Stage Camera1 Box1 Box2 Box3 Plane1 Roof1 Stairway1* ");
        ASSERT_EQ(editor->list->image->height, 280);
        ASSERT_EQ(editor->list->image->width, TFormObject3D::kPageWidth - TFormObject3D::kScrollWidth);

        // The scroll bar beside the list, enabled, one row's pixels to go.
        QScrollBar* bar = editor->ScrollBar;
        EXPECT_TRUE(bar->isEnabled());
        EXPECT_EQ(bar->geometry().x(), ListLeft() + TFormObject3D::kPageWidth - TFormObject3D::kScrollWidth);
        EXPECT_EQ(bar->geometry().y(), kListTop - 1);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(bar->maximum(), 40);

        // A press on Box2's name (row 4 from the top): Box2 selected, its
        // page shown, the view redrawn with it picked.
        const QImage before = Viewport();
        Click(RowPoint(4, 60, 20));
        EXPECT_EQ(Names(editor->objects), "Stage Camera1 Box1 Box2* Box3 Plane1 Roof1 Stairway1 ");
        EXPECT_EQ(editor->PageControl->currentWidget(), editor->TabSheetBox);
        EXPECT_NE(Viewport(), before);
        // Selected and hovered rows apart: Box2's row blue and, under the
        // pointer, red as well; then blue alone and the pointer's row red;
        // the rest white; no visibility column tinted.
        EXPECT_EQ(
            Tints(0, 7), "white/white white/white white/white white/white blue+red/white white/white white/white ");
        MoveTo(RowPoint(2, 60, 20));
        EXPECT_EQ(Tints(0, 7), "white/white white/white red/white white/white blue/white white/white white/white ");
        // Over a visibility column: only that column tinted; with Ctrl every
        // other row's column instead.
        MoveTo(RowPoint(3, 5, 20));
        EXPECT_EQ(Tints(0, 7), "white/white white/white white/white white/red blue/white white/white white/white ");
        SetKeyDown(VK_CONTROL, true);
        MoveTo(RowPoint(3, 6, 20));
        EXPECT_EQ(Tints(0, 7), "white/red white/red white/red white/white blue/red white/red white/red ");
        SetKeyDown(VK_CONTROL, false);

        // A press in Roof1's column hides it and the view shows it gone; a
        // Ctrl press in Box1's column hides and shows every other object but
        // the camera.
        const QImage shown = Viewport();
        Click(RowPoint(1, 5, 20));
        EXPECT_EQ(Names(editor->objects), "Stage Camera1 Box1 Box2* Box3 Plane1 Roof1(hidden) Stairway1 ");
        EXPECT_NE(Viewport(), shown);
        SetKeyDown(VK_CONTROL, true);
        Click(RowPoint(5, 5, 20));
        SetKeyDown(VK_CONTROL, false);
        EXPECT_EQ(Names(editor->objects),
            "Stage(hidden) Camera1 Box1 Box2(hidden)* Box3(hidden) Plane1(hidden) Roof1 Stairway1(hidden) ");
        SetKeyDown(VK_CONTROL, true);
        Click(RowPoint(5, 5, 20));
        SetKeyDown(VK_CONTROL, false);
        Click(RowPoint(1, 5, 20));
        EXPECT_EQ(Names(editor->objects), "Stage Camera1 Box1 Box2* Box3 Plane1 Roof1 Stairway1 ");
        EXPECT_EQ(Viewport(), shown);

        // Scrolled one row: the top row is Roof1's, a press there selects it
        // and shows the roof page; the Stage's row came into view.
        bar->setValue(40);
        QApplication::processEvents();
        EXPECT_EQ(editor->list->ScrollOffset(), 40);
        Click(RowPoint(1, 60, 20));
        EXPECT_EQ(Names(editor->objects), "Stage Camera1 Box1 Box2 Box3 Plane1 Roof1* Stairway1 ");
        EXPECT_EQ(editor->PageControl->currentWidget(), editor->TabSheetRoof);
        MoveTo(RowPoint(7, 60, 20));
        EXPECT_EQ(Tints(1, 8), "blue/white white/white white/white white/white white/white white/white red/white ");
        EXPECT_EQ(editor->list->RowAt(), 0);

        // Roof1 dragged down onto Camera1's row: while dragging the rows
        // between rise aside; dropped, it takes Camera1's place and stays
        // selected.
        const QPoint from = RowPoint(1, 60, 20);
        const QPoint to = RowPoint(6, 60, 22);
        MoveTo(from);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        const QImage dragging = Screen();
        // Camera1's row moved up by 10: its outline at 29, not at 39.
        EXPECT_EQ(dragging.pixel(RowPoint(6, 2, 29)), qRgb(0, 0, 0));
        EXPECT_NE(dragging.pixel(RowPoint(6, 2, 39)), qRgb(0, 0, 0));
        // The Stage's row, out of the drag, stays in place.
        EXPECT_EQ(dragging.pixel(RowPoint(7, 2, 39)), qRgb(0, 0, 0));
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(Names(editor->objects), "Stage Roof1* Camera1 Box1 Box2 Box3 Plane1 Stairway1 ");
        EXPECT_EQ(editor->PageControl->currentWidget(), editor->TabSheetRoof);

        // A double click on Plane1's name opens its properties.
        bar->setValue(0);
        QApplication::processEvents();
        const QPoint plane = RowPoint(1, 60, 20);
        MoveTo(plane);
        Mouse(QEvent::MouseButtonPress, plane, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, plane, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(Names(editor->objects), "Stage Roof1 Camera1 Box1 Box2 Box3 Plane1* Stairway1 ");
        QTimer::singleShot(0, editor, [&] {
            dialogName = property->EditName->text().toStdString();
            property->reject();
        });
        Mouse(QEvent::MouseButtonDblClick, plane, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, plane, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(Names(editor->objects), "Stage Roof1 Camera1 Box1 Box2 Box3 Plane1* Stairway1 ");
    };
    QTimer::singleShot(0, editor, [&] {
        work();
        QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
    });
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialogName, "Plane1");
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    const CMangaVector& stored = *layer->vectors.objects.Get(0);
    ASSERT_NE(stored.objects3D, nullptr);
    EXPECT_EQ(Names(*stored.objects3D), "Stage Roof1 Camera1 Box1 Box2 Box3 Plane1* Stairway1 ");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (3D)");
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(layer->vectors.objects.GetCount(), 0);
}

// A camera saved as the row that no longer fits lets the list scroll to it
// at once, as an added shape does.
TEST_F(SceneObjectListTest, ACameraAddedPastThePlaceLetsTheListScrollToIt)
{
    emit panel->ObjectItem->aboutToShow();
    QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAdd3DItem"));
    ASSERT_TRUE(item && item->isEnabled());
    int32_t maximumBefore = -1, maximumAfter = -1;
    bool enabledAfter = false;
    QTimer::singleShot(0, editor, [&] {
        // The stage and six boxes fill the list's seven rows of 40.
        for (int i = 0; i < 6; ++i)
            editor->ObjectAddBoxItem->trigger();
        maximumBefore = editor->ScrollBar->maximum();
        editor->CameraAddItem->trigger();
        maximumAfter = editor->ScrollBar->maximum();
        enabledAfter = editor->ScrollBar->isEnabled();
        QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
    });
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(maximumBefore, 0);
    EXPECT_EQ(maximumAfter, 40);
    EXPECT_TRUE(enabledAfter);
}

// The standard camera box offers a camera the mark only beside another
// camera; when the standard one is deleted the mark passes to the camera
// left, whose box shows it ticked and greyed.
TEST_F(SceneObjectListTest, TheStandardMarkPassesToTheCameraLeft)
{
    emit panel->ObjectItem->aboutToShow();
    QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAdd3DItem"));
    ASSERT_TRUE(item && item->isEnabled());
    std::string names;
    bool pairEnabled = false, aloneEnabled = true, aloneTicked = false;
    QTimer::singleShot(0, editor, [&] {
        // Rows from the top: Camera2, Camera1 (the standard one), Stage.
        editor->CameraAddItem->trigger();
        editor->CameraAddItem->trigger();
        Click(RowPoint(0, 60, 20));
        pairEnabled = editor->CheckBoxDefaultCamera->isEnabled();
        Click(RowPoint(1, 60, 20));
        editor->ObjectDeleteItem->trigger();
        Click(RowPoint(0, 60, 20));
        names = Names(editor->objects);
        aloneEnabled = editor->CheckBoxDefaultCamera->isEnabled();
        aloneTicked = editor->CheckBoxDefaultCamera->isChecked();
        QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
    });
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(pairEnabled);
    EXPECT_EQ(names, "Stage Camera2* ");
    EXPECT_FALSE(aloneEnabled);
    EXPECT_TRUE(aloneTicked);
}

} // namespace
} // namespace kiln
