// The PSD save options: the flatten choice kept in config.xml, the depth and
// halftone boxes following the active page, and the dialog on a PSD save.
#include "dialogs/TFormPSDOption.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/files/SaveDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"
#include "app/shell/ShellSteps.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/PsdReader.h"
#include "support/AnsweringBoxes.h"

#include "app/MainFormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class PsdOptionTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->show();
        test::CreateForms(*main, { "FormPSDOption" });
        form = qobject_cast<TFormPSDOption*>(main->FindForm("FormPSDOption"));
    }
    TFormPSDOption* form = nullptr;
};

TEST_F(PsdOptionTest, FlattenChoiceIsKeptAndFollowsThePage)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle().toStdString(), "PSD 保存选项");
    // No config.xml: checked; the first depth item.
    EXPECT_TRUE(form->CheckBoxCombine->isChecked());
    EXPECT_EQ(form->ComboBoxBpp->currentIndex(), 0);

    // A click without a page changes nothing else.
    form->ComboBoxBpp->setCurrentIndex(1);
    QTest::mouseClick(form->CheckBoxCombine, Qt::LeftButton);
    EXPECT_FALSE(form->CheckBoxCombine->isChecked());
    EXPECT_EQ(form->ComboBoxBpp->currentIndex(), 1);
    EXPECT_TRUE(form->ComboBoxBpp->isEnabled());

    // Closing writes it; the next start reads it back unchecked.
    RunShellStep(*main, TShellStep::SavePanelSettings);
    TFormPSDOption again(nullptr, nullptr);
    again.FormCreate(main->config);
    EXPECT_FALSE(again.CheckBoxCombine->isChecked());

    // Black layers export as grey, a coloured 32-bit layer as colour.
    ASSERT_TRUE(NewDocumentWithPresets(services, 120, 80, 600, 1, -1));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->GetExportDepth(), 8);
    QTest::mouseClick(form->CheckBoxCombine, Qt::LeftButton);
    EXPECT_EQ(form->ComboBoxBpp->currentIndex(), 1);
    EXPECT_TRUE(form->LabelDepth->isEnabled());
    EXPECT_EQ(form->CheckBoxHalftone->isEnabled(), window->engine->HasHalftoneLayer());
    QTest::mouseClick(form->CheckBoxCombine, Qt::LeftButton);
    EXPECT_FALSE(form->ComboBoxBpp->isEnabled());
    EXPECT_FALSE(form->LabelDepth->isEnabled());
    CMangaLayer* colour = window->engine->AddLayer32(nullptr);
    colour->pixels32.Resize(120, 80);
    colour->pixels32.SetPixel(10, 10, 0xFF20C040u);
    ASSERT_EQ(window->engine->GetExportDepth(), 32);
    QTest::mouseClick(form->CheckBoxCombine, Qt::LeftButton);
    EXPECT_EQ(form->ComboBoxBpp->currentIndex(), 0);
}

// Answers the options dialog when it shows: flatten and ignore the screens
// as asked, then OK, or Cancel.
void AnswerOptions(TFormPSDOption* form, bool combine, bool accept, bool ignoreHalftone = false)
{
    QTimer::singleShot(0, [form, combine, accept, ignoreHalftone] {
        ASSERT_TRUE(form->isVisible());
        form->CheckBoxCombine->setChecked(combine);
        form->CheckBoxHalftone->setChecked(ignoreHalftone);
        QTest::mouseClick(accept ? form->BitBtnOk : form->BitBtnCancel, Qt::LeftButton);
    });
}

TEST_F(PsdOptionTest, APsdSaveAsksItsOptions)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 120, 80, 600, 2, -1));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    window->engine->AddLayer32(nullptr)->prop.name = "上层";
    const std::string path = scratch / "page.psd";

    // Cancel writes nothing and is no failure.
    AnswerOptions(form, false, false);
    bool cancelled = false;
    EXPECT_FALSE(SaveDocument(*main, *window, path, ".psd", true, cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(std::filesystem::exists(path));

    // Layers kept: the file holds the page, which takes its path.
    AnswerOptions(form, false, true);
    ASSERT_TRUE(SaveDocument(*main, *window, path, ".psd", true, cancelled));
    EXPECT_EQ(window->engine->GetFilePath(), path);
    CMangaSystem system;
    CMangaEngine back(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(path, back, false, false, nullptr));
    ASSERT_EQ(back.GetLayerCount(), 2);
    EXPECT_EQ(back.GetLayer(1)->prop.name, "上层");

    // Flattened: a copy; the window keeps the path it has.
    AnswerOptions(form, true, true);
    const std::string flat = scratch / "flat.psd";
    ASSERT_TRUE(SaveDocument(*main, *window, flat, ".psd", true, cancelled));
    EXPECT_EQ(window->engine->GetFilePath(), path);
    CMangaEngine flatBack(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(flat, flatBack, false, false, nullptr));
    EXPECT_EQ(flatBack.GetLayerCount(), 1);
}

// Kept layers hold the vector layer as its drawn pixels; a 3D scene, which a
// flattening does not draw, is named before anything is written, and the
// user may stop there.
TEST_F(PsdOptionTest, WhatTheLayersCannotHoldIsSaidBeforeWriting)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 120, 80, 600, 2, -1));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    CMangaEngine& page = *window->engine;
    const std::string own = page.GetFilePath();
    CMangaLayer* vectors = page.InsertLayer(1, TLayerKind::Vector);
    CMangaVector& rect = *page.AddVectorObject(vectors, 0);
    rect.SetRect(30, 12, 50, 20);
    rect.prop.color = 0xFF336699u;
    page.AddVectorObject(vectors, 1)->InitScene3D("scene");
    test::AnsweringBoxes boxes(kResultCancel);
    SetMessageBoxBackend(&boxes);
    const std::string path = scratch / "scene.psd";

    AnswerOptions(form, false, true);
    bool cancelled = false;
    EXPECT_FALSE(SaveDocument(*main, *window, path, ".psd", true, cancelled));
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].find("3D 透视"), std::string::npos) << boxes.asked[0];
    EXPECT_EQ(boxes.lastButtons, kButtonsOkCancel);
    EXPECT_FALSE(std::filesystem::exists(path));

    // Saved all the same: the rectangle is its layer's pixels, and the page
    // keeps its own path, since the file lacks the scene.
    boxes.answer = kResultOk;
    AnswerOptions(form, false, true);
    ASSERT_TRUE(SaveDocument(*main, *window, path, ".psd", true, cancelled));
    EXPECT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(page.GetFilePath(), own);
    CMangaSystem system;
    CMangaEngine back(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(path, back, false, false, nullptr));
    ASSERT_EQ(back.GetLayerCount(), 2);
    EXPECT_EQ(back.GetLayer(1)->pixels32.GetPixel(31, 13), 0xFF336699u);
    EXPECT_EQ(back.GetLayer(1)->pixels32.GetPixel(13, 31), 0u);

    // Flattened, the merged image is the whole file: nothing to say.
    AnswerOptions(form, true, true);
    ASSERT_TRUE(SaveDocument(*main, *window, scratch / "flat.psd", ".psd", true, cancelled));
    EXPECT_EQ(boxes.asked.size(), 2u);

    // Without the vector layer, a screen written as dots, which the user
    // asked for, needs no word; but the file holds the dots, not the greys,
    // so the page keeps its own path unless the screens were ignored.
    page.DeleteLayer(1);
    CMangaLayer* tone = page.InsertLayer(1, TLayerKind::Bits8);
    tone->pixels8.Resize(120, 80);
    tone->pixels8.SetPixel(17, 9, 100);
    tone->SetHalftone(1, 40, true);
    tone->RebuildHalftonePreview();
    AnswerOptions(form, false, true);
    ASSERT_TRUE(SaveDocument(*main, *window, scratch / "dots.psd", ".psd", true, cancelled));
    EXPECT_EQ(page.GetFilePath(), own);
    AnswerOptions(form, false, true, true);
    ASSERT_TRUE(SaveDocument(*main, *window, scratch / "grey.psd", ".psd", true, cancelled));
    EXPECT_EQ(page.GetFilePath(), scratch / "grey.psd");
    EXPECT_EQ(boxes.asked.size(), 2u);
    SetMessageBoxBackend(nullptr);
}

} // namespace
} // namespace kiln
