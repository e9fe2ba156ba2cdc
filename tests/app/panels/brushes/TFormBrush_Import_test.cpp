// Brush scripts brought in as brushes: the checks before the designer, what
// the new brush starts with, what the designer's OK and Cancel leave in the
// script folder, a ".bs" file opened like a document, and files dropped on
// either page of the brush window.
#include "app/panels/brushes/TFormBrush.h"

#include "app/files/OpenDocument.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/IBrushDesigner.h"
#include "app/panels/brushes/IPatternFiles.h"
#include "app/panels/brushes/TFormBrushDesign.h"
#include "app/shell/FormTable.h"
#include "fileio/ImageReduced.h"
#include "image/CImage32.h"
#include "util/PathText.h"

#include "app/MainFormFixture.h"
#include "support/AnsweringBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace kiln {
namespace {

const std::string kScripts = std::string(PW_TEST_DATA) + "/script/";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A designer that records the brushes it was shown and answers as set.
class RecordingDesigner : public IBrushDesigner {
public:
    // Keeps a copy, so a test can look at the brush after the import has returned.
    void LoadBrush(const CBrushInfo& brush) override { loaded.push_back(brush); }
    // False stands for Cancel and is the default, so tests using this designer look at what it was
    // shown and not at a brush being added.
    bool Execute() override { return ok; }
    void StoreBrush(CBrushInfo&) const override { }
    void OfferScript(const std::string& path) override { offered.push_back(path); }
    bool ok = false;
    std::vector<CBrushInfo> loaded;
    std::vector<std::string> offered;
};

// Path and width are stored in step: the same index in both lists belongs to one picture. Only the
// width is kept, so nothing here refers to the picture after the call.
class RecordingPatterns : public IPatternFiles {
public:
    void AddPatternFile(const TReducedPicture& picture, const std::string& path) override
    {
        added.push_back(path);
        widths.push_back(picture.width);
    }
    std::vector<std::string> added;
    std::vector<int32_t> widths;
};

class BrushImportTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        // The base goes first because the main form is built from its scratch folder and services.
        test::MainFormSuite::SetUp();
        SetMessageBoxBackend(&boxes);
        main = test::MakeScratchMainForm(scratch, services);
        // Made before the brush form, so a tone set is there to be found when the form is built.
        std::filesystem::create_directories(main->settingsFolder + "tone/dots");
        test::CreateForms(*main, { "FormBrush" });
        form = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
        ASSERT_NE(form, nullptr);
        // Kept for the tests that need the real dialog. The others run against the recorder put in
        // its place, which opens no window.
        realDesigner = form->designer;
        form->designer = &designer;
        form->patternFiles = &patterns;
        // Tests write scripts straight into this folder, and an ofstream does not create missing
        // folders.
        std::filesystem::create_directories(form->GetScriptFolder());
    }
    void TearDown() override
    {
        // The box backend is taken away last, so a message raised while the base tears down is
        // still answered.
        test::MainFormSuite::TearDown();
        SetMessageBoxBackend(nullptr);
    }
    std::string Outside(const std::string& fixture, const std::string& name)
    {
        return elsewhere.Put(name, ReadAll(kScripts + fixture));
    }
    // A reference to the form's own list, so sizes are live and the address of an entry can be
    // compared with the selected brush.
    std::vector<CBrushInfo>& Shown() { return form->brushGroups[0]; }

    test::ScratchFolder elsewhere;
    test::AnsweringBoxes boxes { kResultOk };
    RecordingDesigner designer;
    RecordingPatterns patterns;
    IBrushDesigner* realDesigner = nullptr;
    TFormBrush* form = nullptr;
};

TEST_F(BrushImportTest, OnlyBrushScriptsAreTakenWhateverTheCase)
{
    // The content is a working script and only the ending is wrong, so the refusal must come from
    // the name.
    form->ImportBrushScript(Outside("params.bs", "notes.txt"));
    ASSERT_EQ(boxes.asked, (std::vector<std::string> { "不支持的格式\n\nnotes.txt" }));
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
    EXPECT_TRUE(designer.loaded.empty());

    const std::string path = Outside("params.bs", "Spray.BS");
    form->ImportBrushScript(path);
    EXPECT_EQ(boxes.asked.size(), 1u);
    ASSERT_EQ(designer.loaded.size(), 1u);
    const CBrushInfo& b = designer.loaded[0];
    EXPECT_EQ(b.type, 14);
    EXPECT_EQ(b.name, "Spray");
    // Still the full path outside the script folder: nothing is copied at this stage, and the real
    // designer shortens it to the bare name when it stores.
    EXPECT_EQ(b.file, path);
    EXPECT_DOUBLE_EQ(b.minR, 0.5);
    EXPECT_DOUBLE_EQ(b.size, 15);
    EXPECT_EQ(b.property.count, 3);
    EXPECT_EQ(b.property.values[0], 50);
    // The path offered is the one in the brush's file. Without the offer the real designer would
    // look for the script in its own folder and not find it.
    EXPECT_EQ(designer.offered, (std::vector<std::string> { path }));
}

TEST_F(BrushImportTest, AScriptThatDoesNotWorkIsRefusedWithoutHanging)
{
    const std::string debugging = elsewhere.Put("dbg.bs", "function main(x, y, p) debug.sethook() end\n");
    for (const std::string& path :
        { Outside("hostile/loop_top.bs", "loop.bs"), Outside("main_error.bs", "err.bs"), debugging }) {
        SCOPED_TRACE(path);
        // Cleared for each script, so each must raise exactly one box.
        boxes.asked.clear();
        form->ImportBrushScript(path);
        EXPECT_EQ(boxes.asked, (std::vector<std::string> { "该脚本不能正常运作\n\n" + PathFileName(path) }));
    }
    EXPECT_TRUE(designer.loaded.empty());
    EXPECT_FALSE(std::filesystem::exists(form->GetScriptFolder() + "loop.bs"));
}

TEST_F(BrushImportTest, ReplacingAsksAndCancelAtEitherStepKeepsTheOldScript)
{
    const std::string old = "-- old\nfunction main(x, y, p) end\n";
    const std::string target = form->GetScriptFolder() + "spray.bs";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // import looks at it.
    std::ofstream(target, std::ios::binary) << old;
    const std::string path = Outside("params.bs", "spray.bs");
    // The question comes before the designer opens, so Cancel here means no brush is shown at all.
    boxes.answer = kResultCancel;
    form->ImportBrushScript(path);
    EXPECT_EQ(boxes.asked, (std::vector<std::string> { "要替换吗？\n\nspray.bs" }));
    EXPECT_EQ(boxes.lastButtons, kButtonsOkCancel);
    EXPECT_TRUE(designer.loaded.empty());

    // OK to replacing, then Cancel in the real designer.
    form->designer = realDesigner;
    boxes.answer = kResultOk;
    const size_t before = Shown().size();
    // Execute blocks until the dialog closes, so the click is queued beforehand and runs once the
    // dialog's event loop starts.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFormBrushDesign*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->BitBtnCancel->click();
    });
    form->ImportBrushScript(path);
    EXPECT_EQ(Shown().size(), before);
    // OK to replacing is only a permission. The copy is made when the designer stores, and its
    // Cancel prevents that.
    EXPECT_EQ(ReadAll(target), old);
}

TEST_F(BrushImportTest, OkInTheDesignerCopiesTheScriptAndAddsTheBrushSelected)
{
    form->designer = realDesigner;
    const std::string path = Outside("params.bs", "spray.bs");
    const size_t before = Shown().size();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFormBrushDesign*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->BitBtnOk->click();
    });
    // Opened like a document, as a drop on the main window does.
    EXPECT_FALSE(OpenDocumentFile(*main, path, false, false));
    // The call above returns false although the brush was added: a script does not count as an
    // opened document.
    ASSERT_EQ(Shown().size(), before + 1);
    const CBrushInfo& added = Shown().back();
    EXPECT_EQ(added.name, "spray");
    EXPECT_EQ(added.file, "spray.bs");
    EXPECT_DOUBLE_EQ(added.size, 15);
    // Compares addresses, so the selection must be the new entry in the list and not an equal
    // brush elsewhere.
    EXPECT_EQ(form->SelectedBrush(), &added);
    EXPECT_EQ(ReadAll(form->GetScriptFolder() + "spray.bs"), ReadAll(path));
}

TEST_F(BrushImportTest, DropsOnTheBrushPageImportTheFirstFileOnly)
{
    form->SetPage(0);
    const std::string first = Outside("params.bs", "one.bs");
    form->HandleDropFiles({ first, Outside("params.bs", "two.bs"), Outside("params.bs", "three.bs") });
    ASSERT_EQ(designer.loaded.size(), 1u);
    EXPECT_EQ(designer.loaded[0].file, first);
    EXPECT_TRUE(patterns.added.empty());
}

TEST_F(BrushImportTest, DropsOnThePatternPageAddEveryPictureToAGroupAndNoneToATone)
{
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        const std::string path = elsewhere / ("p" + std::to_string(i) + ".png");
        // Widths 5, 6 and 7 tell the pictures apart and show the order they arrive in.
        QImage(5 + i, 4, QImage::Format_RGB32).save(QString::fromStdString(path));
        files.push_back(path);
    }
    // A script under a picture's name: the ending fits but it cannot be decoded, so it is skipped
    // and the other three still go in.
    files.push_back(Outside("params.bs", "unreadable.png"));
    form->SetPage(1);
    form->ComboBoxTexture->setCurrentIndex(1);
    form->ComboBoxTextureSelect();
    form->HandleDropFiles(files);
    EXPECT_EQ(patterns.added, std::vector<std::string>(files.begin(), files.begin() + 3));
    EXPECT_EQ(patterns.widths, (std::vector<int32_t> { 5, 6, 7 }));
    EXPECT_TRUE(designer.loaded.empty());

    patterns.added.clear();
    // The items after the six groups are tone sets.
    if (form->ComboBoxTexture->count() == 6)
        form->ComboBoxTexture->addItem(QStringLiteral("dots"));
    // The groups take indices 0 to 5, so 6 is the first tone set. The select handler is not called
    // by hand this time; the drop has to go by the item now current.
    form->ComboBoxTexture->setCurrentIndex(6);
    form->HandleDropFiles(files);
    EXPECT_TRUE(patterns.added.empty());
}

} // namespace
} // namespace kiln
