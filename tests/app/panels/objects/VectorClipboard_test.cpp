// Copy, cut and paste of vector objects through the Edit menu's handlers:
// within a layer, between layers and documents, blocks that no longer
// resolve, full layers, cut marks, and what the clipboard holds.
#include "app/document/EditClipboardMenu.h"
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "app/panels/objects/TFormObjectText.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "fileio/ClipboardImage.h"

#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/MenuRoad.h"
#include "support/FakeClipboard.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class VectorClipboardTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormLayer", "FormObject" });
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        ASSERT_NE(panel, nullptr);
    }
    // A new page whose active layer is a vector layer holding the named
    // objects; its layer index is 1 (above the page's raster layer).
    TMDIChild* NewPage(std::initializer_list<const char*> names)
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 500, 400, 600, 2, -1));
        QApplication::processEvents();
        TMDIChild* window = ActiveDocumentWindow(*main);
        int32_t index = 0;
        CMangaLayer* layer = window->engine->AddVectorLayer(&index);
        window->engine->SetActiveLayer(index);
        int32_t i = 0;
        for (const char* name : names) {
            CMangaVector* object = window->engine->AddVectorObject(layer, i++);
            object->SetRect(10 + i, 20, 30, 40);
            object->prop.name = name;
            object->owner = window->engine.get();
        }
        return window;
    }
    static CMangaLayer& Layer(TMDIChild* window) { return *window->engine->GetActiveLayer(); }
    // The layer's objects by name, selected ones in brackets, the current
    // one with a star.
    static std::string Names(CMangaLayer& layer)
    {
        std::string out;
        auto& list = layer.vectors;
        for (int32_t i = 0; i < list.objects.GetCount(); ++i) {
            const std::string name = list.objects.Get(i)->prop.name;
            out += list.IsSelected(i) ? "[" + name + "]" : name;
            if (i == list.objects.GetCurrentIndex())
                out += "*";
            out += list.objects.Get(i)->cutMark ? "~" : "";
            out += " ";
        }
        return out;
    }
    static void Select(CMangaLayer& layer, std::initializer_list<int32_t> indices)
    {
        layer.vectors.ClearSelection();
        for (int32_t i : indices)
            layer.vectors.SetSelected(i, true);
    }
    static std::string LastCaption(TMDIChild* window)
    {
        const TUndoData* step = window->undo.PeekUndo();
        return step ? step->caption : "";
    }
    void Activate(TMDIChild* window)
    {
        main->MDIArea->setActiveSubWindow(window);
        QApplication::processEvents();
    }
    bool PasteOffered() { return test::MenuItemEnabled(*main, "EditPasteItem", "EditItem"); }

    test::FakeClipboard clipboard;
    TFormObject* panel = nullptr;
};

TEST_F(VectorClipboardTest, CopyPastesIntoTheSameLayerOnceAndElsewhereAgain)
{
    TMDIChild* window = NewPage({ "a", "b", "c" });
    CMangaLayer& layer = Layer(window);
    Select(layer, { 0, 2 });
    MenuEditCopy(*main);
    EXPECT_TRUE(panel->ClipboardHasVectors());
    EXPECT_TRUE(PasteOffered());
    EXPECT_EQ(window->undo.GetCount(), 0); // a copy changes nothing

    MenuEditPaste(*main);
    EXPECT_EQ(Names(layer), "a b c [a] [c]* ");
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(LastCaption(window), "Paste Vector");
    EXPECT_EQ(layer.vectors.objects.Get(4)->owner, window->engine.get());
    // The layer grew: the block names nothing any more and is dropped.
    EXPECT_TRUE(panel->ClipboardHasVectors());
    MenuEditPaste(*main);
    EXPECT_EQ(layer.vectors.objects.GetCount(), 5);
    EXPECT_EQ(window->undo.GetCount(), 1);
    EXPECT_FALSE(panel->ClipboardHasVectors());
    EXPECT_FALSE(PasteOffered());

    // A copy pasted into another page repeats while its source stays.
    Select(layer, { 1 });
    MenuEditCopy(*main);
    TMDIChild* other = NewPage({ "x" });
    for (int i = 0; i < 2; ++i)
        MenuEditPaste(*main);
    EXPECT_EQ(Names(Layer(other)), "x b [b]* ");
    EXPECT_EQ(other->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.GetCount(), 1);

    // Undo of a paste gives the layer back as it was.
    main->EditUndoRedo(0);
    EXPECT_EQ(Names(Layer(other)), "x [b]* ");
}

TEST_F(VectorClipboardTest, CutMovesWithinALayerAndAcrossPages)
{
    TMDIChild* window = NewPage({ "a", "b", "c", "d" });
    CMangaLayer& layer = Layer(window);
    Select(layer, { 0, 2 });
    MenuEditCut(*main);
    EXPECT_EQ(Names(layer), "[a]*~ b [c]~ d ");
    EXPECT_EQ(window->undo.GetCount(), 0);

    MenuEditPaste(*main);
    EXPECT_EQ(Names(layer), "b d [a] [c]* ");
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(LastCaption(window), "Cut/Paste Vector");
    EXPECT_FALSE(panel->ClipboardHasVectors());
    EXPECT_FALSE(PasteOffered());
    main->EditUndoRedo(0);
    EXPECT_EQ(Layer(window).vectors.objects.GetCount(), 4);
    EXPECT_EQ(Layer(window).vectors.objects.Get(0)->prop.name, "a");

    // Across pages: each page records its own side.
    CMangaLayer& source = Layer(window);
    Select(source, { 1, 3 });
    MenuEditCut(*main);
    TMDIChild* other = NewPage({ "x" });
    MenuEditPaste(*main);
    EXPECT_EQ(Names(Layer(other)), "x [b] [d]* ");
    EXPECT_EQ(LastCaption(other), "Paste Vector");
    EXPECT_EQ(LastCaption(window), "Cut Vector");
    EXPECT_EQ(source.vectors.objects.GetCount(), 2);
    EXPECT_EQ(source.vectors.objects.Get(1)->prop.name, "c");
    MenuEditPaste(*main);
    EXPECT_EQ(Layer(other).vectors.objects.GetCount(), 3);
}

TEST_F(VectorClipboardTest, BlocksThatNoLongerResolvePasteNothing)
{
    TMDIChild* window = NewPage({ "a", "b" });
    TMDIChild* other = NewPage({ "x" });
    Activate(window);
    Select(Layer(window), { 1 });
    MenuEditCopy(*main);
    // The source closes.
    window->close();
    QApplication::processEvents();
    ASSERT_EQ(ActiveDocumentWindow(*main), other);
    EXPECT_TRUE(PasteOffered());
    MenuEditPaste(*main);
    EXPECT_EQ(Layer(other).vectors.objects.GetCount(), 1);
    EXPECT_EQ(other->undo.GetCount(), 0);
    EXPECT_FALSE(PasteOffered());

    // An empty copy records the paste and adds nothing.
    Select(Layer(other), {});
    Layer(other).vectors.flags.SetAt(0, false);
    MenuEditCopy(*main);
    MenuEditPaste(*main);
    EXPECT_EQ(Layer(other).vectors.objects.GetCount(), 1);
    EXPECT_EQ(LastCaption(other), "Paste Vector");

    // A cut, then an image copy from a raster layer: marks and block go.
    Select(Layer(other), { 0 });
    MenuEditCut(*main);
    EXPECT_TRUE(Layer(other).vectors.objects.Get(0)->cutMark);
    other->engine->SetActiveLayer(0);
    MenuEditCopy(*main);
    EXPECT_FALSE(other->engine->GetLayer(1)->vectors.objects.Get(0)->cutMark);
    EXPECT_FALSE(panel->ClipboardHasVectors());

    // A cut whose layer was reordered since resolves no more, though the
    // count is the same: nothing moves.
    other->engine->SetActiveLayer(1);
    CMangaVector* y = other->engine->AddVectorObject(&Layer(other), 1);
    y->prop.name = "y";
    Select(Layer(other), { 1 });
    MenuEditCut(*main);
    Layer(other).vectors.objects.Move(0, 1);
    ASSERT_EQ(Layer(other).vectors.objects.Get(0)->prop.name, "y");
    TMDIChild* third = NewPage({});
    MenuEditPaste(*main);
    EXPECT_EQ(Layer(third).vectors.objects.GetCount(), 0);
    EXPECT_EQ(Layer(other).vectors.objects.GetCount(), 2);
    EXPECT_FALSE(panel->ClipboardHasVectors());
    Activate(other);

    // Another program's data, or a block an earlier run left, is no block.
    clipboard.contents.clear();
    clipboard.contents[kClipboardTextType] = { 'K', 'I', 'L', 'N' };
    EXPECT_FALSE(panel->ClipboardHasVectors());
    other->engine->SetActiveLayer(1);
    Select(Layer(other), { 0 });
    MenuEditCopy(*main);
    for (auto& [type, bytes] : clipboard.contents)
        if (type != kClipboardRecordType)
            bytes[0] ^= 1;
    EXPECT_FALSE(panel->ClipboardHasVectors());
}

TEST_F(VectorClipboardTest, AFullLayerTakesWhatFitsAndACutMovesOnlyThat)
{
    TMDIChild* window = NewPage({});
    CMangaLayer& source = Layer(window);
    for (int i = 0; i < 10; ++i) {
        CMangaVector* object = window->engine->AddVectorObject(&source, i);
        object->prop.name = "s" + std::to_string(i);
    }
    for (int i = 0; i < 10; ++i)
        source.vectors.SetSelected(i, true);
    MenuEditCut(*main);
    TMDIChild* other = NewPage({});
    CMangaLayer& target = Layer(other);
    for (int i = 0; i < 1020; ++i)
        other->engine->AddVectorObject(&target, i);
    MenuEditPaste(*main);
    ASSERT_EQ(target.vectors.objects.GetCount(), 1024);
    EXPECT_EQ(target.vectors.objects.Get(1020)->prop.name, "s0");
    EXPECT_EQ(target.vectors.objects.Get(1023)->prop.name, "s3");
    EXPECT_EQ(target.vectors.CountSelected(), 4);
    // The six that found no room stay in the source.
    ASSERT_EQ(source.vectors.objects.GetCount(), 6);
    EXPECT_EQ(source.vectors.objects.Get(0)->prop.name, "s4");
}

} // namespace
} // namespace kiln

namespace kiln {
namespace {

// File > New with a vector layer, a text "A" from the object menu, then
// Edit > Copy and Edit > Paste: a second "A", selected.
class VectorClipboardRoadTest : public test::MenuRoadSuite {
protected:
    test::FakeClipboard clipboard;
};

TEST_F(VectorClipboardRoadTest, ATextCopiedAndPasted)
{
    StartMainWindow({});
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* dialog = qobject_cast<TFormObjectText*>(main->FindForm("FormObjectText"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(dialog, nullptr);
    emit panel->ObjectItem->aboutToShow();
    QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAddNameItem"));
    ASSERT_TRUE(item && item->isEnabled());
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->Memo->setPlainText(QStringLiteral("A"));
        dialog->accept();
    });
    item->trigger();
    QApplication::processEvents();
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    ASSERT_EQ(layer.vectors.objects.GetCount(), 1);

    Pick("EditCopyItem", "EditItem");
    Pick("EditPasteItem", "EditItem");
    ASSERT_EQ(layer.vectors.objects.GetCount(), 2);
    EXPECT_EQ(layer.vectors.objects.Get(1)->prop.name, "A");
    EXPECT_FALSE(layer.vectors.IsSelected(0));
    EXPECT_TRUE(layer.vectors.IsSelected(1));
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Paste Vector");
    SaveScreenshot(main->grab().toImage(), "vector-paste");
}

} // namespace
} // namespace kiln
