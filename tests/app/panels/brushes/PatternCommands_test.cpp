// The pattern page's "图案(&P)" menu on the files of a group: adding,
// deleting, moving, renaming, opening the folder, and the rename dialog's
// name check.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/PatternLibrary.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormTextureName.h"
#include "app/panels/brushes/TFormTextureProperty.h"

#include "engine/CMangaEngine.h"
#include "fileio/ImageWriters.h"
#include "fileio/JpegFile.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "lists/CMangaTextureView.h"
#include "toolstate/TMangaToolMode.h"

#include "app/FileDialogAnswer.h"
#include "app/GreyPsdFile.h"
#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "fileio/JpegFixture.h"
#include "support/ToneFileWriter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
namespace {

namespace fs = std::filesystem;

void PutPng(const std::string& path, uint32_t colour)
{
    CImageTile32 image;
    image.Resize(12, 9);
    image.Fill(colour);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(WritePngImage(path, image, 72, nullptr));
}

class PatternCommandsTest : public test::MenuRoadSuite {
protected:
    // The brush window on the pattern page with group 0 holding the named
    // PNG files, each a colour of its own.
    void Start(std::initializer_list<const char*> names)
    {
        main = test::MakeScratchMainForm(scratch, services);
        uint32_t colour = 0xFF102030u;
        for (const char* name : names)
            PutPng(Group(0) + name, colour += 0x00201008u);
        test::CreateForms(*main, { "FormNew", "FormBrush", "FormTextureProperty", "FormTextureName" });
        brush = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
        ASSERT_NE(brush, nullptr);
        brush->RefreshGroupLists();
        services.toolMode.kind = TMangaToolMode::kBrush;
        services.toolMode.brushMode = kStampSub;
        brush->show();
        brush->SelectPageForTool();
    }
    std::string Group(int g) const
    {
        const char* const folders[] = { "--", "A", "B", "C", "D", "E" };
        return main->settingsFolder + "pattern/" + folders[g] + "/";
    }
    std::string Names() const
    {
        std::string out;
        for (const CTextureInfo& entry : brush->patterns)
            out += (out.empty() ? "" : ",") + entry.fileName;
        return out;
    }
    // The menu as it opens, then the item picked.
    bool Offered(QAction* item)
    {
        brush->TextureItemClick();
        return item->isEnabled();
    }
    TFormTextureName* NameDialog() const { return qobject_cast<TFormTextureName*>(main->FindForm("FormTextureName")); }
    // "从文件添加(&F)..." with file chosen in its dialog.
    void AddFromFile(const std::string& file)
    {
        QTimer::singleShot(0, [this, file] {
            auto* dialog = brush->findChild<QFileDialog*>(QStringLiteral("OpenPatternDialog"));
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(QString::fromStdString(file));
            static_cast<QDialog*>(dialog)->accept();
        });
        brush->TextureAddFileItem->trigger();
    }

    TFormBrush* brush = nullptr;
};

TEST_F(PatternCommandsTest, AddingAChosenPngListsItSelectedAndDeletingRemovesFileAndEntry)
{
    Start({ "a.png" });
    const std::string source = scratch / "new.png";
    PutPng(source, 0xFF6080A0u);
    QTimer::singleShot(0, [this, source] {
        auto* dialog = brush->findChild<QFileDialog*>(QStringLiteral("OpenPatternDialog"));
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(source));
        static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(Offered(brush->TextureAddFileItem));
    brush->TextureAddFileItem->trigger();
    EXPECT_EQ(Names(), "a.png,new.png");
    EXPECT_EQ(brush->textureView->selected, 1);
    EXPECT_TRUE(fs::exists(Group(0) + "new.png"));
    EXPECT_TRUE(fs::exists(Group(0) + "thumb/new_png.bmp"));
    EXPECT_TRUE(fs::exists(Group(0) + "loop/new_png.bmp"));
    EXPECT_EQ(brush->patterns[1].thumbImage.GetPixel(25, 25), 0xFF6080A0u);

    boxes.answer = kResultOk;
    brush->TextureDeleteItem->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "要删除图案吗？\n\nnew.png");
    EXPECT_EQ(Names(), "a.png");
    EXPECT_FALSE(fs::exists(Group(0) + "new.png"));
    EXPECT_FALSE(fs::exists(Group(0) + "thumb/new_png.bmp"));
    EXPECT_FALSE(fs::exists(Group(0) + "loop/new_png.bmp"));
    EXPECT_EQ(brush->textureView->selected, 0);
}

// The next "add from file" starts where the last file was chosen, not in
// the program's working folder.
TEST_F(PatternCommandsTest, AddFromFileStartsInTheFolderOfTheLastFileChosen)
{
    Start({ "a.png" });
    fs::create_directories(scratch / "picked");
    const std::string source = scratch / "picked/new.png";
    PutPng(source, 0xFF6080A0u);
    fs::create_directories(scratch / "browsed");
    QString startedIn;
    test::AnswerNextFileDialog({ source }, startedIn);
    ASSERT_TRUE(Offered(brush->TextureAddFileItem));
    brush->TextureAddFileItem->trigger();
    ASSERT_EQ(Names(), "a.png,new.png");
    EXPECT_NE(startedIn, QDir::currentPath());

    // A folder only browsed and left with Cancel is not where the next one
    // starts.
    for (int opening = 0; opening < 2; ++opening) {
        test::AnswerNextFileDialog({ {}, scratch / "browsed" }, startedIn);
        brush->TextureAddFileItem->trigger();
        EXPECT_EQ(startedIn.toStdString(), scratch / "picked") << opening;
    }
}

TEST_F(PatternCommandsTest, AddingATakenNameOrAFileThatDoesNotCopyChangesNothing)
{
    Start({ "a.png" });
    auto* paste = qobject_cast<TFormTextureProperty*>(main->FindForm("FormTextureProperty"));
    CImage32 image;
    image.Resize(8, 8);
    image.Fill(0xFF000000u);
    TReducedPicture picture;
    ASSERT_TRUE(ReducePicture(image, 400, 256, 128, picture));
    // Another file of the same name, other contents.
    const std::string other = scratch / "a.png";
    PutPng(other, 0xFFFFFFFFu);
    EXPECT_FALSE(brush->AddPatternFile(picture, other));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "文件名重复，不能添加\n\na.png");
    EXPECT_EQ(Names(), "a.png");

    // A copy that fails lists nothing and writes no cache pictures.
    paste->path = "kept";
    EXPECT_FALSE(brush->AddPatternFile(picture, scratch / "missing.png"));
    EXPECT_EQ(Names(), "a.png");
    EXPECT_FALSE(fs::exists(Group(0) + "thumb/missing_png.bmp"));
    EXPECT_EQ(paste->path, "kept");

    // A good add makes the paste load its pattern again.
    const std::string fresh = scratch / "b.png";
    PutPng(fresh, 0xFF00FF00u);
    EXPECT_TRUE(brush->AddPatternFile(picture, fresh));
    EXPECT_TRUE(paste->path.empty());
}

// A chosen file no pattern reader takes, or one the group would not list
// (a TIFF named by hand past the dialog's filter), is said once, as the
// page's file is, and nothing is copied; a dropped TIFF is not copied
// either. Any case of a listed extension is added and listed, also when
// the group is opened again.
TEST_F(PatternCommandsTest, AChosenFileThatCannotBeAListedPatternIsSaidOnceAndNotCopied)
{
    Start({ "a.png" });
    const std::string broken = scratch / "broken.png";
    std::ofstream(broken) << "not an image";
    const std::string tiff = scratch / "pic.tif";
    CImageTile32 image;
    image.Resize(14, 6);
    image.Fill(0xFF304050u);
    ASSERT_TRUE(WriteTiffImage(tiff, image, 72, nullptr));
    const std::string upper = scratch / "UP.PNG";
    PutPng(upper, 0xFF6080A0u);
    struct Case {
        const std::string& path;
        const char* said;
    };
    const Case refused[] = {
        { broken, "不支持的文件格式\n\nbroken.png" },
        { tiff, "不支持的文件格式\n\npic.tif" },
    };
    for (const Case& c : refused) {
        boxes.asked.clear();
        AddFromFile(c.path);
        EXPECT_EQ(boxes.asked, std::vector<std::string> { c.said });
        EXPECT_EQ(boxes.lastIcon, kIconWarning);
        EXPECT_EQ(Names(), "a.png");
        EXPECT_FALSE(fs::exists(Group(0) + fs::path(c.path).filename().string()));
    }
    boxes.asked.clear();
    brush->HandleDropFiles({ tiff });
    EXPECT_FALSE(fs::exists(Group(0) + "pic.tif"));
    EXPECT_TRUE(boxes.asked.empty());

    AddFromFile(upper);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(Names(), "a.png,UP.PNG");
    brush->RefreshGroupLists();
    brush->ReloadPatternGroup();
    EXPECT_EQ(Names(), "UP.PNG,a.png") << "in name order";
}

// Adding a file and a start that lists it without its cache pictures judge
// it alike, each file on both sides of its border. Under the program's own
// budget, a grey PSD of 8192 x 8192 (the lists' 256 MB as the colour picture
// it is judged at) is added and listed with pictures; one a row taller is
// refused as too large, and put in the group by hand it is listed without
// pictures. A valid progressive JPEG of 320 x 200 holds 195 KB of
// coefficients while it is read, and the library its working memory beside
// them: under a budget of 192 KB (the coefficients) or 200 KB (the
// library's memory) it is refused for its size too, not as a format no
// reader takes, and listed without pictures; under 260 KB it is added and
// listed.
TEST_F(PatternCommandsTest, AddingAndAStartWithoutCachesJudgeAFileAlike)
{
    Start({ "a.png" });
    const std::string fits = scratch / "fits.psd", over = scratch / "over.psd";
    test::PutGreyPsd(fits, 8192, 8192, 0x40);
    test::PutGreyPsd(over, 8192, 8193, 0x40);
    const std::string jpeg = std::string(PW_TEST_DATA) + "/fileio/jpeg/progressive_320x200.jpg";
    const struct {
        const std::string& path;
        int64_t budget; // 0: the program's own
        const char* said; // empty: added
    } cases[] = {
        { fits, 0, "" },
        { over, 0, "图案的分辨率太大\n\nover.psd" },
        { jpeg, 192 << 10, "图案的分辨率太大\n\nprogressive_320x200.jpg" },
        { jpeg, 200 << 10, "图案的分辨率太大\n\nprogressive_320x200.jpg" },
        { jpeg, 260 << 10, "" },
    };
    for (const auto& c : cases) {
        const std::string name = fs::path(c.path).filename().string();
        SCOPED_TRACE(name + " in " + std::to_string(c.budget));
        const bool added = std::string(c.said).empty();
        std::optional<CImportBudgetScope> budget;
        if (c.budget > 0)
            budget.emplace(c.budget, false);
        boxes.asked.clear();
        AddFromFile(c.path);
        EXPECT_EQ(boxes.asked, added ? std::vector<std::string> {} : std::vector<std::string> { c.said });
        EXPECT_EQ(fs::exists(Group(0) + name), added);

        // The next start, the file in the group (by hand where the add
        // refused it) and its cache pictures gone.
        fs::copy_file(c.path, Group(0) + name, fs::copy_options::overwrite_existing);
        const std::string cache = GetPatternCacheName(name);
        fs::remove(Group(0) + "thumb/" + cache);
        fs::remove(Group(0) + "loop/" + cache);
        boxes.asked.clear();
        brush->ReloadPatternGroup();
        EXPECT_TRUE(boxes.asked.empty());
        const auto entry = std::find_if(
            brush->patterns.begin(), brush->patterns.end(), [&](const CTextureInfo& e) { return e.fileName == name; });
        ASSERT_NE(entry, brush->patterns.end());
        EXPECT_EQ(entry->thumbImage.width, added ? 50 : 1);
        EXPECT_EQ(fs::exists(Group(0) + "thumb/" + cache), added);
        fs::remove(Group(0) + name);
        brush->ReloadPatternGroup();
    }
}

// Two good reasons where "unsupported format" was said: a good progressive
// JPEG whose coefficient buffer the heap refuses says memory ran short,
// and a 64 KB progressive stream stating 16384 x 16384 pixels, whose
// coefficients no pattern budget holds, says the pattern is too large, as
// a file over the budget does. Neither is copied into the group.
TEST_F(PatternCommandsTest, AJpegRefusedForMemoryOrItsStatedSizeSaysWhich)
{
    Start({ "a.png" });
    const std::string jpeg = std::string(PW_TEST_DATA) + "/fileio/jpeg/progressive_320x200.jpg";
    const std::vector<uint8_t> bomb = test::JpegClaiming(16384, 16384, 65536, "progressive");
    ASSERT_LE(bomb.size(), 70000u);
    const std::string bombPath = scratch / "bomb.jpg";
    std::ofstream(bombPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bomb.data()), std::streamsize(bomb.size()));
    const struct {
        const std::string& path;
        bool refuse;
        const char* said;
    } cases[] = {
        { jpeg, true, "可用内存不足。" },
        { bombPath, false, "图案的分辨率太大\n\nbomb.jpg" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        boxes.asked.clear();
        RefuseJpegCoefficientBuffers(c.refuse);
        AddFromFile(c.path);
        RefuseJpegCoefficientBuffers(false);
        EXPECT_EQ(boxes.asked, std::vector<std::string> { c.said });
        EXPECT_EQ(Names(), "a.png");
        EXPECT_FALSE(fs::exists(Group(0) + fs::path(c.path).filename().string()));
    }
    AddFromFile(jpeg);
    EXPECT_EQ(Names(), "a.png,progressive_320x200.jpg");
}

TEST_F(PatternCommandsTest, OnlyALowerCaseDs2GivesItsToneSampleAtOnce)
{
    Start({});
    const std::string tone = std::string(PW_TEST_DATA) + "/patterns/ds2/tone.ds2";
    for (const char* name : { "t.ds2", "U.DS2" }) {
        const std::string source = scratch / name;
        fs::copy_file(tone, source);
        TReducedPicture picture;
        ASSERT_TRUE(LoadPatternPictures(picture, source));
        ASSERT_TRUE(brush->AddPatternFile(picture, source));
    }
    ASSERT_EQ(brush->patterns.size(), 2u);
    // The tone's grey sample is 4 x 3.
    EXPECT_EQ(brush->patterns[0].toneImage.width, 4);
    EXPECT_EQ(brush->patterns[0].toneImage.height, 3);
    EXPECT_NE(brush->patterns[1].toneImage.width, 4);
}

TEST_F(PatternCommandsTest, ThePagesFileIsAddedAsSavedAndAFileNoReaderTakesIsRefused)
{
    Start({ "a.png" });
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 2);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Offered(brush->TextureAddDocumentItem)) << "never saved";
    // The file on disk is blue; the page itself is empty.
    const std::string saved = scratch / "page.png";
    PutPng(saved, 0xFF2040C0u);
    window->engine->SetFilePath(saved);
    ASSERT_TRUE(Offered(brush->TextureAddDocumentItem));
    brush->TextureAddDocumentItem->trigger();
    EXPECT_EQ(Names(), "a.png,page.png");
    EXPECT_EQ(brush->patterns[1].thumbImage.GetPixel(25, 25), 0xFF2040C0u);

    const std::string unreadable = scratch / "page.mdp";
    std::ofstream(unreadable) << "not an image";
    window->engine->SetFilePath(unreadable);
    brush->TextureAddDocumentItem->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "不支持的文件格式\n\npage.mdp");
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
    EXPECT_EQ(Names(), "a.png,page.png");
}

TEST_F(PatternCommandsTest, DeletingKeepsTheIndexOnTheNextEntryOrFallsBackToTheFirst)
{
    struct Case {
        std::initializer_list<const char*> names;
        int32_t selected;
        const char* left;
        int32_t selectedAfter;
    };
    const Case cases[] = {
        { { "a.png" }, 0, "", -1 },
        { { "a.png", "b.png", "c.png" }, 1, "a.png,c.png", 1 },
        { { "a.png", "b.png", "c.png" }, 2, "a.png,b.png", 0 },
    };
    boxes.answer = kResultOk;
    for (const Case& c : cases) {
        fs::remove_all(scratch / "xdg");
        Start(c.names);
        brush->textureView->Select(c.selected);
        brush->TextureDeleteItemClick();
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(brush->textureView->selected, c.selectedAfter) << c.left;
        main.reset();
    }
}

TEST_F(PatternCommandsTest, MovingOntoASameNamedFileWarnsAndLeavesBoth)
{
    Start({ "a.png", "b.png" });
    PutPng(Group(1) + "a.png", 0xFF000000u);
    brush->textureView->Select(0);
    brush->TextureMoveItems[1]->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "移动的目标位置已经存在同名的文件");
    EXPECT_TRUE(fs::exists(Group(0) + "a.png"));
    EXPECT_TRUE(fs::exists(Group(1) + "a.png"));
    EXPECT_EQ(Names(), "a.png,b.png");

    // b moves: it leaves the list and its cache pictures go with it.
    brush->textureView->Select(1);
    brush->MovePattern(2);
    EXPECT_EQ(Names(), "a.png");
    EXPECT_TRUE(fs::exists(Group(2) + "b.png"));
    EXPECT_FALSE(fs::exists(Group(0) + "thumb/b_png.bmp"));
}

TEST_F(PatternCommandsTest, AfterAMoveTheGroupComesBackOnTheSelectionTheMoveLeft)
{
    Start({ "a.png", "b.png", "c.png" });
    brush->textureView->Select(2);
    brush->SavePatternGroupView(); // as a press on it does
    brush->MovePattern(1);
    ASSERT_EQ(Names(), "a.png,b.png");
    const int32_t left = brush->textureView->selected;
    brush->ComboBoxTexture->setCurrentIndex(1);
    brush->ComboBoxTextureSelect();
    EXPECT_EQ(Names(), "c.png");
    brush->ComboBoxTexture->setCurrentIndex(0);
    brush->ComboBoxTextureSelect();
    EXPECT_EQ(brush->textureView->selected, left);
    EXPECT_EQ(left, 0);
}

TEST_F(PatternCommandsTest, EachGroupComesBackScrolledWhereItWasLeft)
{
    Start({ "a.png" });
    for (int i = 0; i < 160; ++i)
        PutPng(Group(0) + "p" + std::to_string(i) + ".png", 0xFF204060u + static_cast<uint32_t>(i));
    PutPng(Group(1) + "other.png", 0xFF806040u);
    brush->RefreshGroupLists();
    brush->ComboBoxTexture->setCurrentIndex(0);
    brush->ComboBoxTextureSelect();
    brush->resize(240, 200);
    brush->FormResize();
    ASSERT_GT(brush->ScrollBarY->maximum(), 60);
    brush->ScrollBarY->setValue(57); // as the user drags the bar
    brush->ComboBoxTexture->setCurrentIndex(1);
    brush->ComboBoxTextureSelect();
    ASSERT_EQ(Names(), "other.png");
    brush->ComboBoxTexture->setCurrentIndex(0);
    brush->ComboBoxTextureSelect();
    EXPECT_EQ(brush->ScrollBarY->value(), 57);
}

TEST_F(PatternCommandsTest, TheRenameDialogChecksTheNameAndTheRenameMovesTheCachePictures)
{
    Start({ "a.png", "b.png" });
    std::ofstream(Group(0) + "c.txt") << "not a pattern";
    brush->textureView->Select(0);
    TFormTextureName& dialog = *NameDialog();
    struct Case {
        const char* typed;
        bool ok;
        const char* status;
    };
    const Case cases[] = {
        { "a", false, "文件名重复" }, // its own name
        { "a\\b", false, "文件名不正确" },
        { "", false, "文件名不正确" },
        { "b", false, "文件名重复" },
        { "c", true, "" }, // only c.txt exists
        { "d", true, "" },
    };
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = dialog.isVisible();
        // Of its own fixed size: the status line at its foot stays in view.
        EXPECT_EQ(dialog.size(), QSize(188, 97));
        EXPECT_EQ(dialog.maximumSize(), dialog.minimumSize());
        EXPECT_EQ(dialog.EditName->text().toStdString(), "a");
        EXPECT_EQ(dialog.LabelExt->text().toStdString(), ".png");
        EXPECT_EQ(dialog.StatusBar->currentMessage().toStdString(), "文件名重复");
        EXPECT_FALSE(dialog.BitBtnOk->isEnabled());
        for (const Case& c : cases) {
            dialog.EditName->setText(QString::fromUtf8(c.typed));
            EXPECT_EQ(dialog.BitBtnOk->isEnabled(), c.ok) << c.typed;
            EXPECT_EQ(dialog.StatusBar->currentMessage().toStdString(), c.status) << c.typed;
        }
        QTest::mouseClick(dialog.BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(Offered(brush->TextureNameItem));
    brush->TextureNameItem->trigger();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(fs::exists(Group(0) + "a.png"));
    EXPECT_TRUE(fs::exists(Group(0) + "d.png"));
    EXPECT_TRUE(fs::exists(Group(0) + "thumb/d_png.bmp"));
    EXPECT_FALSE(fs::exists(Group(0) + "thumb/a_png.bmp"));
    EXPECT_EQ(Names(), "b.png,d.png");
    EXPECT_EQ(brush->textureView->selected, 0);
}

TEST_F(PatternCommandsTest, WithAToneSetShownOnlyTheFolderItemIsOfferedAndItOpensTheSet)
{
    Start({ "a.png" });
    // A set lists its tone files only, never a picture left in its folder.
    PutPng(main->settingsFolder + "tone/set1/stray.png", 0xFF405060u);
    brush->RefreshGroupLists();
    const int set = brush->ComboBoxTexture->findText(QStringLiteral("set1"));
    ASSERT_GE(set, 6);
    brush->ComboBoxTexture->setCurrentIndex(set);
    brush->ComboBoxTextureSelect();
    EXPECT_EQ(Names(), "");
    EXPECT_FALSE(fs::exists(main->settingsFolder + "tone/set1/thumb"));
    for (QAction* item : { brush->TextureAddFileItem, brush->TextureNameItem, brush->TextureDeleteItem })
        EXPECT_FALSE(Offered(item)) << item->objectName().toStdString();
    EXPECT_FALSE(brush->TextureMoveItem->isEnabled());
    EXPECT_TRUE(Offered(brush->TextureFolderItem));
    std::vector<std::string> opened;
    brush->openFolder = [&opened](const std::string& folder) { opened.push_back(folder); };
    brush->TextureFolderItem->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], main->settingsFolder + "tone/set1/");

    // Back on group 0 the item opens the group's folder; the others return.
    brush->ComboBoxTexture->setCurrentIndex(0);
    brush->ComboBoxTextureSelect();
    EXPECT_TRUE(Offered(brush->TextureDeleteItem));
    EXPECT_FALSE(Offered(brush->TextureAddDocumentItem)) << "no page";
    brush->TextureFolderItem->trigger();
    EXPECT_EQ(opened.back(), Group(0));
}

} // namespace
} // namespace kiln
