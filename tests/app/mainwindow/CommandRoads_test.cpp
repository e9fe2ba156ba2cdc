// Memory a command road could not get ends the road in the program's own
// frame: a std::bad_alloc thrown in a menu pick or a layer panel action
// never reaches Qt's dispatch (nor the caller of the action), the page and
// its history stay as they were, and the user hears "可用内存不足。" once.
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "platform/Cursor.h"
#include "util/FirstRefusal.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <gtest/gtest.h>
#include <new>

namespace kiln {
namespace {

// A wait cursor memory refuses: the first one a road asks for throws, as
// the first allocation of a road would when the heap is full.
class RefusingWaitCursor : public CursorBackend {
public:
    void PushWaitCursor() override
    {
        if (armed) {
            armed = false;
            ++thrown;
            throw std::bad_alloc();
        }
    }
    void PopCursor() override { }
    bool armed = false;
    int thrown = 0;
};

class CommandRoads : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormLayer" });
        SetCursorBackend(&cursor);
    }
    void TearDown() override
    {
        SetCursorBackend(nullptr);
        test::MenuRoadSuite::TearDown();
    }
    RefusingWaitCursor cursor;
};

TEST_F(CommandRoads, ABadAllocInAMenuOrPanelRoadIsCaughtInTheProgramsOwnFrame)
{
    struct Case {
        const char* item;
        // The main menu the item is under; null for the layer panel's.
        const char* menu;
    } const cases[] = {
        { "EditCopyItem", "EditItem" },
        { "EditCutItem", "EditItem" },
        { "EditRotateMirrorItem", "EditItem" },
        { "EditRotate180Item", "EditItem" },
        { "EditRotateRightItem", "EditItem" },
        { "LayerCopyItem", nullptr },
        { "LayerDeleteItem", nullptr },
        { "EditCombineItem", nullptr },
        { "EditRotateMirrorItem", nullptr },
        { "EditRotateUpsideItem", nullptr },
    };
    TMDIChild* window = test::NewPageOfSize(*main, "300", "170");
    ASSERT_NE(window, nullptr);
    Drag(*window, OnWindow(*window, 60, 50), QPoint(37, 11));
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    QAction* add = layers->findChild<QAction*>(QStringLiteral("LayerAdd8Item"));
    ASSERT_NE(add, nullptr);
    add->trigger();
    ASSERT_EQ(window->engine->GetLayerCount(), 2);
    Pick("SelectAllItem", "SelectItem");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.menu ? " (main menu)" : " (layer panel)"));
        QAction* action = c.menu ? Item(c.item) : layers->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(action, nullptr);
        if (c.menu)
            if (QMenu* menu = main->mainMenu->Submenu(c.menu))
                emit menu->aboutToShow();
        const int layerCount = window->engine->GetLayerCount();
        const int steps = window->undo.GetCount();
        boxes.asked.clear();
        cursor.thrown = 0;
        cursor.armed = true;
        bool escaped = false;
        try {
            action->trigger();
        } catch (const std::bad_alloc&) {
            escaped = true;
        }
        cursor.armed = false;
        EXPECT_EQ(cursor.thrown, 1) << "the road asked for its wait cursor";
        EXPECT_FALSE(escaped) << "the bad_alloc left the road";
        EXPECT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
        EXPECT_EQ(window->engine->GetLayerCount(), layerCount);
        EXPECT_EQ(window->undo.GetCount(), steps);
        EXPECT_FALSE(BufferRefusedInScope()) << "the next road asks the heap again";
    }
}

} // namespace
} // namespace kiln
