// A page with vector objects as a user opens, saves and opens it again
// through the main window's File menu.
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "app/panels/objects/VectorFileCommands.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "image/CImageTile.h"
#include "util/MessageCatalogue.h"

#include "app/MainFormFixture.h"
#include "app/PageFilesSuite.h"
#include "fileio/VectorPageFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/ImageCompare.h"
#include "support/QtTestSuite.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class VectorPageOpen : public test::PageFilesSuite {
protected:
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
    // The page's vector layer drawn over its paper.
    static CImage32 Drawn(TMDIChild& window)
    {
        CMangaEngine& doc = *window.engine;
        CImage32 image(doc.width, doc.height);
        image.Fill(0xFFFFFFFFu);
        doc.GetLayer(1)->RenderVectors(image);
        return image;
    }
};

TEST_F(VectorPageOpen, FramesTextAndPictureShowAndComeBackTheSameAfterSaving)
{
    const std::string path = scratch.Put("pages/frames.mdp", test::VectorPageContainer());
    Answer(path);
    main->FileOpenItemClick();
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->GetLayerCount(), 2);
    const CMangaLayer& layer = *window->engine->GetLayer(1);
    ASSERT_EQ(layer.vectors.objects.GetCount(), 4);
    EXPECT_EQ(layer.vectors.objects.Get(2)->prop.name, "Panel");
    // The text was drawn in the installed fonts on opening.
    EXPECT_GT(layer.vectors.objects.Get(2)->image1.CountTiles(), 0);
    const CImage32 first = Drawn(*window);
    // The red frame's top edge, the picture's grey and the paper between.
    EXPECT_EQ(first.GetPixel(200, 17), 0xFFFF0000u);
    EXPECT_EQ(first.GetPixel(300, 140), 0xFFFFFFFFu);
    EXPECT_NE(first.GetPixel(240, 225), 0xFFFFFFFFu);
    // The text's face is not installed here, which the user is told of.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], GetMessageText(15) + "\n\nSans\n");

    // Saving marks a change first, so the save writes the file anew.
    window->engine->SetModified();
    main->FileSaveItemClick();
    window->close();
    QApplication::processEvents();
    ASSERT_EQ(main->MDIArea->subWindowList().size(), 0);

    Answer(path);
    main->FileOpenItemClick();
    TMDIChild* reopened = ActiveDocumentWindow(*main);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(test::SamePixels(Drawn(*reopened), first));
    EXPECT_EQ(boxes.asked.size(), 2u);
}

// A new page with a vector layer of count ellipses, active.
TMDIChild* PageWithEllipses(TAppServices& services, TMainForm& main, int32_t count)
{
    if (!NewDocumentWithPresets(services, 1000, 1400, 600, 2, -1))
        return nullptr;
    TMDIChild* window = ActiveDocumentWindow(main);
    int32_t index = 0;
    CMangaLayer* layer = window->engine->AddVectorLayer(&index);
    window->engine->SetActiveLayer(index);
    for (int32_t i = 0; i < count; ++i)
        window->engine->AddVectorObject(layer, i)->SetEllipse(10 * i, 20, 30, 40 + i);
    return window;
}

int32_t ObjectCount(TMDIChild& window)
{
    return window.engine->GetActiveLayer()->vectors.objects.GetCount();
}

TEST_F(VectorPageOpen, PlacingAFileReplacesTheObjectsAsOneUndoStep)
{
    TMDIChild* source = PageWithEllipses(services, *main, 2);
    ASSERT_NE(source, nullptr);
    const std::string path = scratch / "pages/two.rvl";
    ASSERT_TRUE(WriteVectorFile(*main, path));
    TMDIChild* target = PageWithEllipses(services, *main, 5);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target, source);
    const int32_t steps = target->undo.GetCount();

    ASSERT_TRUE(ImportVectorFile(*main, path));
    EXPECT_EQ(ObjectCount(*target), 2);
    EXPECT_EQ(target->engine->GetActiveLayer()->vectors.objects.Get(1)->rect.height, 41);
    EXPECT_EQ(target->undo.GetCount(), steps + 1);
    main->EditUndoRedo(0);
    EXPECT_EQ(ObjectCount(*target), 5);
    EXPECT_TRUE(boxes.asked.empty());

    // Files that are no vector object file change nothing and say so.
    for (const std::string& bad :
        { scratch.Put("pages/bad.rvl", "<Vostel />"), scratch.Put("pages/text.rvl", "no xml"), scratch / "none.rvl" }) {
        boxes.asked.clear();
        EXPECT_FALSE(ImportVectorFile(*main, bad)) << bad;
        EXPECT_EQ(ObjectCount(*target), 5) << bad;
        EXPECT_EQ(target->undo.GetCount(), steps + 1) << bad;
        EXPECT_EQ(boxes.asked, std::vector<std::string> { GetMessageText(85) }) << bad;
    }
    boxes.asked.clear();
    EXPECT_FALSE(WriteVectorFile(*main, scratch / "no/such/folder/x.rvl"));
    EXPECT_EQ(boxes.asked, std::vector<std::string> { GetMessageText(13) });
}

// The object panel's export and place-file items go through their file
// dialogs: cancelled, nothing is written; confirmed, the objects travel.
TEST_F(VectorPageOpen, ObjectPanelExportsAndPlacesThroughItsDialogs)
{
    test::CreateForms(*main, { "FormObject" });
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(PageWithEllipses(services, *main, 3), nullptr);
    const std::string path = scratch / "pages/three.rvl";

    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
                return static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(panel->ExportVectorFile());
    EXPECT_FALSE(std::filesystem::exists(path));

    Answer(path);
    EXPECT_TRUE(panel->ExportVectorFile());
    ASSERT_TRUE(std::filesystem::exists(path));

    TMDIChild* target = PageWithEllipses(services, *main, 1);
    ASSERT_NE(target, nullptr);
    Answer(path);
    panel->ObjectImportFileItemClick();
    EXPECT_EQ(ObjectCount(*target), 3);
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace
} // namespace kiln
