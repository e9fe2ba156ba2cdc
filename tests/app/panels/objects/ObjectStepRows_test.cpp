// The panels round a vector layer's object steps as a user meets them in
// the shown main window: right after an object edit, its undo or its redo
// the layer's row and the navigator show what drawing them afresh shows,
// and so they do after a press on an object's eye in the object list; the
// current object after undo and redo is the one the step puts back; an
// object's list icon after redo is the one the edit drew.
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/panels/navigator/TFormNavi.h"
#include "app/panels/objects/TFormObjectAdd.h"
#include "app/scene3d/TFormObject3D.h"
#include "dialogs/TFormObjectProperty.h"
#include "dialogs/TFormZoom.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "lists/CMangaViewObject.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Where the layer list's rows begin, below its tab and column heads.
constexpr int kLayerRowsTop = 53;

class ObjectStepRowsTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
        layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        objects = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        navi = qobject_cast<TFormNavi*>(main->FindForm("FormNavi"));
        add = qobject_cast<TFormObjectAdd*>(main->FindForm("FormObjectAdd"));
        ASSERT_TRUE(layers && objects && navi && add);
        for (QWidget* panel :
            { static_cast<QWidget*>(layers), static_cast<QWidget*>(objects), static_cast<QWidget*>(navi) })
            panel->show();
        layerList = layers->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
        objectList = objects->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
        ASSERT_TRUE(layerList && objectList);
        services.control->fillAlpha = 255;
        window = test::NewPageOfSize(*main, "600", "400", 3);
        ASSERT_NE(window, nullptr);
        main->TimerWatchTimer();
        layer = window->engine->GetActiveLayer();
        ASSERT_TRUE(layer && layer->IsVector());
        // Three rectangles, each of its own colour, the last over a corner
        // of the middle one, which is current.
        AddRect(40, 30, 150, 90, 0xFFC02020u);
        AddRect(250, 210, 120, 70, 0xFF20A040u);
        AddRect(330, 60, 110, 260, 0xFF2040C0u);
        ASSERT_EQ(layer->vectors.objects.GetCount(), 3);
        ClickObject(1);
        steps = window->undo.GetCount();
    }
    void TearDown() override
    {
        ClearKeyState();
        test::MenuRoadSuite::TearDown();
    }

    // An item of the object panel's menu picked as it opens; a dialog it
    // opens gets hand, then OK.
    void PickObjectItem(const char* item, QDialog* dialog = nullptr, std::function<void()> hand = {})
    {
        emit objects->ObjectItem->aboutToShow();
        QAction* action = objects->ObjectItem->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        if (dialog)
            QTimer::singleShot(0, dialog, [dialog, hand] {
                if (hand)
                    hand();
                dialog->accept();
            });
        action->trigger();
        QApplication::processEvents();
    }
    static void Type(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    // The rectangle item: w x h at (x, y) in the foreground colour.
    void AddRect(int x, int y, int w, int h, uint32_t colour)
    {
        services.control->foreColor = colour;
        PickObjectItem("ObjectAddRectItem", add, [&] {
            add->ComboBoxPos->setCurrentIndex(TFormObjectAdd::PositionGiven);
            emit add->ComboBoxPos->activated(TFormObjectAdd::PositionGiven);
            Type(add->EditX, std::to_string(x).c_str());
            Type(add->EditY, std::to_string(y).c_str());
            Type(add->EditW, std::to_string(w).c_str());
            Type(add->EditH, std::to_string(h).c_str());
        });
    }
    // A press on object i's row of the object list, right of its eye or on
    // the eye; the rows stack the last object on top.
    void ClickObject(int32_t i, bool eye = false)
    {
        const int32_t count = layer->vectors.objects.GetCount();
        const QPoint p(eye ? 8 : 80, (count - 1 - i) * CMangaViewObject::kRowHeight + 20);
        for (QEvent::Type type : { QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            Send(objectList, QMouseEvent(type, p, objectList->mapToGlobal(p), button, held, {}));
        }
        QApplication::processEvents();
    }
    // Object from's row dragged onto object to's row.
    void DragObject(int32_t from, int32_t to)
    {
        const int32_t count = layer->vectors.objects.GetCount();
        const auto row = [count](int32_t i) { return QPoint(80, (count - 1 - i) * CMangaViewObject::kRowHeight + 20); };
        const auto send = [this](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
            Send(objectList, QMouseEvent(type, p, objectList->mapToGlobal(p), button, held, {}));
        };
        send(QEvent::MouseMove, row(from), Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, row(from), Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, row(from) + (row(to) - row(from)) * step / 4, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, row(to), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    void CtrlClickObject(int32_t i)
    {
        SetKeyDown(VK_CONTROL, true);
        ClickObject(i);
        SetKeyDown(VK_CONTROL, false);
    }
    // The current object and the selected ones, as the object list shows
    // them.
    std::string Current() const
    {
        const auto& list = layer->vectors;
        std::string selected;
        for (int32_t i = 0; i < list.objects.GetCount(); ++i)
            if (list.IsSelected(i))
                selected += std::to_string(i);
        return "current " + std::to_string(list.objects.GetCurrentIndex()) + ", selected " + selected;
    }
    // The vector layer's thumbnail box in its row.
    QRect RowThumbnail() const
    {
        const int32_t count = window->engine->GetLayerCount();
        const int32_t index = window->engine->GetActiveLayerIndex();
        return QRect(22, kLayerRowsTop + (count - 1 - index) * 50, 50, 50);
    }
    QImage ShownRow() const { return layerList->grab().toImage().copy(RowThumbnail()); }
    // The layer's row and the navigator as shown now, against both drawn
    // afresh from the objects; the row's thumbnail as shown.
    QImage ExpectShownFresh(const std::string& what)
    {
        const QImage list = layerList->grab().toImage();
        const QImage picture = navi->PaintBox->grab().toImage();
        layer->UpdateAllCaches();
        layers->Repaint();
        navi->FormResize();
        EXPECT_TRUE(list == layerList->grab().toImage()) << what << ": the layer's row is stale";
        EXPECT_TRUE(picture == navi->PaintBox->grab().toImage()) << what << ": the navigator is stale";
        return list.copy(RowThumbnail());
    }
    // A whole-layer undo puts a layer made from its record in the place of
    // the active one.
    void Undo()
    {
        Pick("EditUndoItem", "EditItem");
        layer = window->engine->GetActiveLayer();
    }
    void Redo()
    {
        Pick("EditRedoItem", "EditItem");
        layer = window->engine->GetActiveLayer();
    }

    TFormLayer* layers = nullptr;
    TFormObject* objects = nullptr;
    TFormNavi* navi = nullptr;
    TFormObjectAdd* add = nullptr;
    CBitmapWindow* layerList = nullptr;
    CBitmapWindow* objectList = nullptr;
    TMDIChild* window = nullptr;
    CMangaLayer* layer = nullptr;
    int32_t steps = 0;
};

// Each object step, then Edit > Undo and Edit > Redo: after each the row's
// thumbnail and the navigator are what drawing them afresh gives, the
// undone row is the one before the edit and the redone row the edited one.
TEST_F(ObjectStepRowsTest, TheRowAndTheNavigatorFollowEachObjectStepAtOnce)
{
    const std::string picture = scratch / "green.png";
    {
        QImage green(160, 120, QImage::Format_ARGB32);
        green.fill(0xFF10E010u);
        ASSERT_TRUE(green.save(QString::fromStdString(picture)));
    }
    auto* zoom = qobject_cast<TFormZoom*>(main->FindForm("FormZoom"));
    ASSERT_NE(zoom, nullptr);
    const struct {
        const char* name;
        std::function<void()> edit;
        const char* caption;
    } cases[] = {
        { "add shape", [&] { AddRect(60, 250, 200, 110, 0xFF101010u); }, "Add (Rect)" },
        { "add image", [&] { objects->AddImageObject(picture); }, "Vector (Add)" },
        { "delete", [&] { PickObjectItem("ObjectDeleteItem"); }, "Vector (Delete)" },
        { "duplicate and move",
            [&] {
                PickObjectItem("ObjectCopyItem");
                PickObjectItem("ObjectCenterItem");
            },
            "Vector Centering" },
        { "scale",
            [&] {
                PickObjectItem("ObjectZoomItem", zoom, [&] {
                    Type(zoom->EditX, "250");
                    Type(zoom->EditY, "40");
                });
            },
            "Transform Vector" },
        { "mirror", [&] { PickObjectItem("ObjectMirrorItem"); }, "Vector Mirror" },
        { "centre", [&] { PickObjectItem("ObjectCenterItem"); }, "Vector Centering" },
        { "reorder", [&] { DragObject(2, 0); }, "Vector (Insert)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = ExpectShownFresh("before");
        c.edit();
        ASSERT_GT(window->undo.GetCount(), steps);
        EXPECT_EQ(window->undo.PeekUndo()->caption, c.caption);
        const QImage edited = ExpectShownFresh("the edit");
        EXPECT_NE(edited, before) << "the edit shows in the row";
        const int32_t made = window->undo.GetCount() - steps;
        for (int32_t i = 0; i < made; ++i)
            Undo();
        EXPECT_EQ(ExpectShownFresh("undo"), before);
        for (int32_t i = 0; i < made; ++i)
            Redo();
        EXPECT_EQ(ExpectShownFresh("redo"), edited);
        for (int32_t i = 0; i < made; ++i)
            Undo();
        ASSERT_EQ(layer->vectors.objects.GetCount(), 3);
        ClickObject(1);
    }
}

// A press on an object's eye hides it in the layer's row and the navigator
// at once, and a second press shows it again.
TEST_F(ObjectStepRowsTest, TheObjectsEyeShowsInTheRowAndTheNavigatorAtOnce)
{
    const QImage shown = ExpectShownFresh("before");
    for (const int32_t i : { 2, 0 }) {
        ClickObject(i, true);
        EXPECT_FALSE(layer->vectors.objects.Get(i)->prop.visible);
        EXPECT_NE(ExpectShownFresh("hidden " + std::to_string(i)), shown);
        ClickObject(i, true);
        EXPECT_TRUE(layer->vectors.objects.Get(i)->prop.visible);
        EXPECT_EQ(ExpectShownFresh("shown " + std::to_string(i)), shown);
    }
}

// The current object after undo and redo of a scale, a centring and a 3D
// add is the one the step puts back: a middle row, neither the first nor
// the last, so a pick of either end fails.
TEST_F(ObjectStepRowsTest, TheCurrentObjectIsTheOneTheStepPutsBack)
{
    auto* zoom = qobject_cast<TFormZoom*>(main->FindForm("FormZoom"));
    auto* scene = qobject_cast<TFormObject3D*>(main->FindForm("FormObject3D"));
    ASSERT_TRUE(zoom && scene);
    AddRect(300, 40, 60, 50, 0xFF808000u);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 4);
    const struct {
        const char* name;
        // Chooses the objects to edit.
        std::function<void()> choose;
        std::function<void()> edit;
        const char* caption;
        const char* chosen;
        const char* edited;
    } cases[] = {
        { "scale",
            [&] {
                ClickObject(0);
                CtrlClickObject(2);
                CtrlClickObject(1);
            },
            [&] {
                PickObjectItem("ObjectZoomItem", zoom, [&] {
                    Type(zoom->EditX, "150");
                    Type(zoom->EditY, "80");
                });
            },
            "Transform Vector", "current 1, selected 012", "current 1, selected 012" },
        { "centre",
            [&] {
                ClickObject(3);
                CtrlClickObject(1);
                CtrlClickObject(2);
            },
            [&] { PickObjectItem("ObjectCenterItem"); }, "Vector Centering", "current 2, selected 123",
            "current 2, selected 123" },
        { "3D add", [&] { ClickObject(1); }, [&] { PickObjectItem("ObjectAdd3DItem", scene); }, "Vector (3D)",
            "current 1, selected 1", "current 2, selected 2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        ASSERT_EQ(Current(), c.chosen);
        c.edit();
        // Recorded: the step undone before is no longer there to redo.
        ASSERT_FALSE(window->undo.CanRedo());
        EXPECT_EQ(window->undo.PeekUndo()->caption, c.caption);
        EXPECT_EQ(Current(), c.edited);
        Undo();
        EXPECT_EQ(Current(), c.chosen) << "undone";
        Redo();
        EXPECT_EQ(Current(), c.edited) << "redone";
        Undo();
        ASSERT_EQ(layer->vectors.objects.GetCount(), 4);
    }
}

// A line's width changed in its property dialog: its list icon after redo
// is the icon the edit drew, and after undo the one it had before.
TEST_F(ObjectStepRowsTest, TheListIconAfterRedoIsTheOneTheEditDrew)
{
    auto* dialog = qobject_cast<TFormObjectProperty*>(main->FindForm("FormObjectProperty"));
    ASSERT_NE(dialog, nullptr);
    CMangaVector* line = window->engine->AddVectorObject(layer, 3);
    ASSERT_NE(line, nullptr);
    line->SetPolyline({ { 60, 330 }, { 520, 360 } }, false, 0.0, 3);
    line->prop.color = 0xFF000000u;
    line->ResetIcon();
    line->UpdateIcon();
    objects->RefreshAfterVectorEdit(*window, *layer);
    ClickObject(3);
    // The icon's size, its inked pixels and their summed cover: a line
    // drawn thinner has fewer.
    const auto icon = [line] {
        const CImage32& image = line->icon;
        int64_t inked = 0, cover = 0;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x) {
                const uint32_t alpha = image.GetPixel(x, y) >> 24;
                inked += alpha != 0;
                cover += alpha;
            }
        return std::to_string(image.width) + "x" + std::to_string(image.height) + " inked " + std::to_string(inked)
            + " cover " + std::to_string(cover);
    };
    const std::string before = icon();
    PickObjectItem("ObjectPropertyItem", dialog, [&] { Type(dialog->EditLineWidth, "14"); });
    ASSERT_EQ(line->prop.lineWidth, 14);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector Property");
    const std::string edited = icon();
    EXPECT_NE(edited, before);
    Undo();
    EXPECT_EQ(line->prop.lineWidth, 3);
    EXPECT_EQ(icon(), before);
    Redo();
    EXPECT_EQ(icon(), edited);
}

} // namespace
} // namespace kiln
