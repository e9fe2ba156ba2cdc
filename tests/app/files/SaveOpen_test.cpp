// The save and open roads as a user reaches them: File menu, Save As
// dialog, recent lists, close question, document locks and backups.
#include "app/document/TMDIChild.h"
#include "app/files/DocumentLocks.h"
#include "app/files/DocumentSideFiles.h"
#include "app/files/FileNameBytes.h"
#include "app/files/NewDocument.h"
#include "app/files/OpenDocument.h"
#include "app/files/RecentLists.h"
#include "app/files/SaveDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/Application.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/BmpFile.h"
#include "fileio/FileTypes.h"
#include "fileio/PsdWriter.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/PixelBufferCounts.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "util/CConfigFile.h"
#include "util/CTileAllocator.h"
#include "util/MessageCatalogue.h"

#include "app/FileDialogAnswer.h"
#include "app/MainFormFixture.h"
#include "app/PageFilesSuite.h"
#include "fileio/BmpFixture.h"
#include "fileio/DocumentFixture.h"
#include "fileio/PngFixture.h"
#include "image/AllocationLimit.h"
#include "support/AnsweringBoxes.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"
#include "support/WatchedProgress.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiln {
namespace {

using Log = std::vector<std::string>;

using test::AnsweringBoxes;

// A folder no one may create files in: read-only for a user, and immutable
// for root, whom modes do not stop. Undone when the object goes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& path)
        : m_path(path)
    {
        chmod(path.c_str(), 0555);
        if (geteuid() == 0)
            SetImmutable(true);
        const std::string probe = path + "/probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        effective = fd < 0;
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
        }
    }
    ~ReadOnlyFolder()
    {
        if (geteuid() == 0)
            SetImmutable(false);
        chmod(m_path.c_str(), 0755);
    }
    bool effective = false;

private:
    void SetImmutable(bool on)
    {
        const int fd = open(m_path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }
    std::string m_path;
};

class SaveOpenTest : public test::PageFilesSuite {
protected:
    // A page through File > New's road, with a stroke's worth of pixels and
    // the undo step an edit leaves.
    TMDIChild* NewPage(uint32_t colour = 0xff204080)
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 300, 200, 600, 2, -1));
        TMDIChild* window = ActiveDocumentWindow(*main);
        if (window)
            Paint(*window, colour);
        return window;
    }
    static void Paint(TMDIChild& window, uint32_t colour)
    {
        CMangaLayer* layer = window.engine->GetActiveLayer();
        for (int32_t i = 0; i < 150; ++i)
            layer->pixels32.SetPixel(20 + i, 30 + i / 2, colour);
        window.undo.Begin();
        window.undo.Commit();
    }
    static std::vector<uint32_t> Pixels(const TMDIChild& window)
    {
        std::vector<uint32_t> out;
        const CMangaLayer* layer = window.engine->GetActiveLayer();
        for (int32_t y = 0; y < window.engine->height; ++y)
            for (int32_t x = 0; x < window.engine->width; ++x)
                out.push_back(layer->pixels32.GetPixel(x, y));
        return out;
    }
    // Answers the next file dialog with a file name (full path).
    static void SaveAsAnswer(const std::string& path, bool accept = true)
    {
        QTimer::singleShot(0, [path, accept] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    if (!accept)
                        return dialog->reject();
                    dialog->selectFile(QString::fromStdString(path));
                    // The dialog's own questions (overwrite, permissions)
                    // would wait for a user: each one fails the test.
                    QTimer::singleShot(50, [] {
                        if (QMessageBox* box = test::VisibleMessageBox()) {
                            ADD_FAILURE() << box->text().toStdString();
                            box->reject();
                        }
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                                d->reject();
                    });
                    return static_cast<QDialog*>(dialog)->accept();
                }
            ADD_FAILURE() << "no save dialog";
        });
    }
    int WindowCount() const { return int(main->MDIArea->subWindowList().size()); }
    bool SaveAt(TMDIChild& window, const std::string& path)
    {
        bool cancelled = false;
        return SaveDocument(*main, window, path, ".mdp", true, cancelled);
    }
};

TEST_F(SaveOpenTest, SavedPageClosesUnaskedAndReopensFromTheRecentListWithItsPixels)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::vector<uint32_t> drawn = Pixels(*window);
    const std::string path = scratch / "pages/page1.mdp";

    SaveAsAnswer(path);
    main->FileSaveAsItemClick();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(window->engine->GetFilePath(), path);
    EXPECT_TRUE(window->undo.IsClean());
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("page1.mdp - " + path + " ( 100% )"));
    EXPECT_EQ(main->recentFiles.GetItem(0), path);
    EXPECT_EQ(main->recentFolders.GetItem(0), scratch / "pages");
    EXPECT_EQ(main->settings.lastSaveFile, path);

    window->close();
    QApplication::processEvents();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(boxes.asked.empty());

    ASSERT_TRUE(OpenRecentFile(*main, 0));
    TMDIChild* reopened = ActiveDocumentWindow(*main);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->ready);
    EXPECT_TRUE(reopened->undo.IsClean());
    EXPECT_EQ(reopened->engine->GetFilePath(), path);
    EXPECT_EQ(Pixels(*reopened), drawn);
    EXPECT_EQ(main->settings.lastOpenFile, path);
    EXPECT_EQ(main->recentFiles.GetCount(), 1);
    EXPECT_TRUE(boxes.asked.empty());
}

// An image file takes the window's place only when it holds everything the
// page has; a flattened copy leaves the page's path and its unsaved state.
TEST_F(SaveOpenTest, ImageSavesTakeThePathOnlyWhenTheyHoldThePage)
{
    TMDIChild* window = NewPage(0xff204080);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->GetLayerCount(), 1);
    const std::string single = scratch / "single.png";
    SaveAsAnswer(single);
    main->FileSaveAsItemClick();
    ASSERT_TRUE(std::filesystem::exists(single));
    EXPECT_EQ(window->engine->GetFilePath(), single);
    EXPECT_TRUE(window->undo.IsClean());
    EXPECT_EQ(main->recentFiles.GetItem(0), single);

    // A second layer: the PNG is a flattened copy.
    CMangaLayer* top = window->engine->AddLayer32(nullptr);
    top->pixels32.Resize(window->engine->width, window->engine->height);
    top->pixels32.SetPixel(100, 10, 0xffc00000u);
    window->undo.Begin();
    window->undo.Commit();
    const std::string copy = scratch / "copy.png";
    SaveAsAnswer(copy);
    main->FileSaveAsItemClick();
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(window->engine->GetFilePath(), single);
    EXPECT_FALSE(window->undo.IsClean());
    EXPECT_TRUE(boxes.asked.empty());

    // The copy opens as a page showing both layers' pixels.
    ASSERT_TRUE(OpenDocumentFile(*main, copy, false, false));
    TMDIChild* opened = ActiveDocumentWindow(*main);
    ASSERT_NE(opened, window);
    const CMangaLayer& flat = *opened->engine->GetLayer(0);
    EXPECT_EQ(flat.pixels32.GetPixel(20, 30), 0xff204080u);
    EXPECT_EQ(flat.pixels32.GetPixel(100, 10), 0xffc00000u);
    EXPECT_EQ(flat.pixels32.GetPixel(5, 5) >> 24, 0u);
    opened->close();
    QApplication::processEvents();
    ASSERT_EQ(ActiveDocumentWindow(*main), window);

    // PSD with its layers kept holds the page: the window takes that path.
    services.config.SetBool("PSDOptionWindow", "LayerCombine", false);
    const std::string psd = scratch / "layers.psd";
    SaveAsAnswer(psd);
    main->FileSaveAsItemClick();
    ASSERT_TRUE(std::filesystem::exists(psd));
    EXPECT_EQ(window->engine->GetFilePath(), psd);
    EXPECT_TRUE(window->undo.IsClean());
}

// A PSD that keeps its layers says first what its layer records cannot
// hold, with the count of each; Cancel writes nothing, OK writes the file.
TEST_F(SaveOpenTest, ALayeredPsdSaysFirstWhatItsLayersCannotHold)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    CMangaEngine& page = *window->engine;
    page.GetActiveLayer()->prop.mode = TLayerBlendMode::Inverse;
    for (int i = 0; i < 2; ++i)
        page.AddLayer32(nullptr)->prop.masking = true;
    CMangaLayer* vectors = page.InsertLayer(1, TLayerKind::Vector);
    ASSERT_NE(vectors, nullptr);
    for (int i = 0; i < 3; ++i)
        page.AddVectorObject(vectors, i)->InitScene3D("scene");
    services.config.SetBool("PSDOptionWindow", "LayerCombine", false);
    const std::string psd = scratch / "losses.psd";
    const std::string said
        = "以下内容无法写入 PSD 文件的图层:\n\n遮罩层 (保存为普通图层): 2\n[反相] 图层 (保存为 [正常]): 1"
          "\n3D 透视 (拼合时不绘制): 3\n\n仍要保存吗?";

    boxes.answer = kResultCancel;
    SaveAsAnswer(psd);
    main->FileSaveAsItemClick();
    EXPECT_EQ(boxes.asked, std::vector<std::string> { said });
    EXPECT_FALSE(std::filesystem::exists(psd));
    EXPECT_NE(page.GetFilePath(), psd);

    boxes.answer = kResultOk;
    SaveAsAnswer(psd);
    main->FileSaveAsItemClick();
    EXPECT_EQ(boxes.asked, (std::vector<std::string> { said, said }));
    EXPECT_TRUE(std::filesystem::exists(psd));
    EXPECT_NE(page.GetFilePath(), psd) << "the file does not hold the whole page";
}

// A page taller than wide is flattened down to its last row.
TEST_F(SaveOpenTest, AnImageOfATallPageHoldsItsBottomRows)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 120, 600, 600, 2, -1));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    window->engine->GetActiveLayer()->pixels32.SetPixel(7, 583, 0xffc01020u);
    window->undo.Begin();
    window->undo.Commit();
    const std::string path = scratch / "tall.png";
    SaveAsAnswer(path);
    main->FileSaveAsItemClick();
    window->close();
    QApplication::processEvents();
    ASSERT_TRUE(OpenDocumentFile(*main, path, false, false));
    TMDIChild* opened = ActiveDocumentWindow(*main);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->engine->height, 600);
    EXPECT_EQ(opened->engine->GetLayer(0)->pixels32.GetPixel(7, 583), 0xffc01020u);
}

TEST_F(SaveOpenTest, SaveIntoAReadOnlyFolderReportsFailureAndKeepsFileAndWindow)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string path = scratch / "pages/page.mdp";
    ASSERT_TRUE(SaveAt(*window, path));
    const std::string saved = test::ScratchFolder::Slurp(path);
    Paint(*window, 0xffff0000);
    ASSERT_FALSE(window->undo.IsClean());

    ReadOnlyFolder readOnly(scratch / "pages");
    if (!readOnly.effective)
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const std::string failed = GetMessageText(13);

    // File > Save tells the user; nothing of the page's state moves.
    main->FileSaveItemClick();
    EXPECT_EQ(boxes.asked, Log { failed });
    EXPECT_EQ(test::ScratchFolder::Slurp(path), saved);
    EXPECT_FALSE(window->undo.IsClean());
    EXPECT_EQ(window->engine->GetFilePath(), path);

    // Yes to the close question saves, fails, says so, and keeps the window.
    boxes.asked.clear();
    boxes.answer = kResultYes;
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(WindowCount(), 1);
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1], failed);

    // Save As into the folder: the same message, the same page.
    boxes.asked.clear();
    SaveAsAnswer(scratch / "pages/other.mdp");
    EXPECT_FALSE(SaveDocumentAsInOwnFolder(*main, *window));
    EXPECT_EQ(boxes.asked, Log { failed });
    EXPECT_FALSE(std::filesystem::exists(scratch / "pages/other.mdp"));
    EXPECT_EQ(window->engine->GetFilePath(), path);
    EXPECT_EQ(std::filesystem::directory_iterator(scratch / "pages")->path().filename(), "page.mdp");
}

// A window made on its own belongs to no main window: Yes to its close
// question cannot save through the program's main window, so the file
// stays as it was and the window stays open.
TEST_F(SaveOpenTest, AWindowWithoutAMainWindowDoesNotSaveThroughTheProgramsOne)
{
    QPointer<TMDIChild> lone = new TMDIChild(services);
    lone->engine->NewCanvas(120, 90, TLayerKind::Bits32);
    const std::string path = scratch / "pages/lone.mdp";
    ASSERT_TRUE(SaveAt(*lone, path));
    const std::string saved = test::ScratchFolder::Slurp(path);
    Paint(*lone, 0xff00c000);
    ASSERT_FALSE(lone->undo.IsClean());

    boxes.answer = kResultYes;
    lone->close();
    QApplication::processEvents();
    ASSERT_FALSE(lone.isNull());
    EXPECT_EQ(test::ScratchFolder::Slurp(path), saved);
    EXPECT_FALSE(lone->undo.IsClean());
    delete lone.data();
}

// A page file its owner made read-only, or one with a second name, is not
// replaced behind the user's back: File > Save says it failed (the second
// name in words of its own, since no disk or name is at fault), and the
// file, its mode and its other name stay as they were.
TEST_F(SaveOpenTest, SaveOverAProtectedOrLinkedPageReportsFailureAndKeepsTheFile)
{
    const std::string linkedText = "保存已失败\n\n此文件还有其他名称（硬链接）。\n覆盖保存只会更新这一个名称，"
                                   "其他名称仍是旧内容，因此没有保存。\n\n请用“另存为”保存为新文件。";
    const struct {
        const char* name;
        mode_t mode;
        bool linked;
        std::string message;
    } cases[] = {
        { "read-only", 0444, false, GetMessageText(13) },
        { "hard link", 0640, true, linkedText },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMDIChild* window = NewPage();
        ASSERT_NE(window, nullptr);
        const std::string path = scratch / (std::string("pages/") + c.name + ".mdp");
        ASSERT_TRUE(SaveAt(*window, path));
        const std::string saved = test::ScratchFolder::Slurp(path);
        const std::string other = scratch / "pages/other name.mdp";
        if (c.linked) {
            ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        Paint(*window, 0xff10a020);

        boxes.asked.clear();
        main->FileSaveItemClick();
        EXPECT_EQ(boxes.asked, Log { c.message });
        EXPECT_TRUE(test::ScratchFolder::Slurp(path) == saved) << "the page file changed";
        struct stat st { };
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_nlink, c.linked ? 2u : 1u);
        EXPECT_FALSE(window->undo.IsClean());
        std::filesystem::remove(other);
    }
}

// A picture whose page runs out of memory while it is made opens nothing:
// the user hears so once, and the page already open still draws and saves.
TEST_F(SaveOpenTest, APageThatRunsOutOfMemoryWhileMadeOpensNothingAndTheOtherPageWorks)
{
    TMDIChild* other = NewPage();
    ASSERT_NE(other, nullptr);
    const std::string kept = scratch / "pages/kept.mdp";
    ASSERT_TRUE(SaveAt(*other, kept));

    test::BmpFixture bmp;
    bmp.width = 300;
    bmp.height = 170;
    bmp.bits = 1;
    bmp.palette = { 0xFFFFFF, 0x000000 };
    for (int32_t y = 0; y < bmp.height; ++y) {
        std::vector<uint8_t> row(38, 0);
        row[size_t(y % 37)] = 0x81;
        bmp.rows.push_back(row);
    }
    const std::string picture = scratch.Put("pages/ink.bmp", bmp.Build());
    boxes.asked.clear();
    {
        // The picture's own 1-bit tiles can still be had; the bigger
        // buffers the page makes of it (its reduced views, its thumbnail)
        // fail as a full memory fails them.
        const AllocationLimit limit(4096);
        CImageTile1 decoded;
        int32_t dpi = 0;
        ASSERT_TRUE(ReadBmp1(&decoded, picture, dpi, nullptr));
        EXPECT_FALSE(OpenDocumentFile(*main, picture, true, false));
    }
    EXPECT_EQ(boxes.asked, Log { "可用内存不足。" });
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(ActiveDocumentWindow(*main), other);
    EXPECT_FALSE(main->recentFiles.Contains(picture));

    // The other page draws, shows and saves as before.
    Paint(*other, 0xff10a020);
    const std::vector<uint32_t> drawn = Pixels(*other);
    other->repaint();
    QApplication::processEvents();
    main->FileSaveItemClick();
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_TRUE(other->undo.IsClean());
    other->close();
    QApplication::processEvents();
    ASSERT_TRUE(OpenDocumentFile(*main, kept, true, false));
    ASSERT_NE(ActiveDocumentWindow(*main), nullptr);
    EXPECT_EQ(Pixels(*ActiveDocumentWindow(*main)), drawn);

    // With the memory back the picture opens.
    EXPECT_TRUE(OpenDocumentFile(*main, picture, true, false));
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(boxes.asked.size(), 1u);
}

// The progress window as the user sees it while memory runs out: what it
// was told after the first pixel buffer had been refused.
class ProgressAfterRefusal : public test::WatchedProgress {
public:
    bool Report(TProgressInfo info) override
    {
        if (CImageBase::AllocationFailures() != failuresAtStart)
            ++afterRefusal;
        return WatchedProgress::Report(info);
    }
    int64_t failuresAtStart = CImageBase::AllocationFailures();
    int afterRefusal = 0;
};

// A big picture whose tiles run out part-way through its rows opens
// nothing: the read ends at the refusal with nothing more reported, the
// user hears so once, and the page already open, modified, still draws and
// saves.
TEST_F(SaveOpenTest, APictureRunningOutPartWayOpensNothingAndTheModifiedPageStays)
{
    TMDIChild* other = NewPage();
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(other->undo.IsClean());
    const std::vector<uint32_t> drawn = Pixels(*other);

    constexpr int32_t kWidth = 1030, kHeight = 770;
    CImageTile32 picture;
    ASSERT_TRUE(picture.Resize(kWidth, kHeight));
    test::PngFixture grey;
    grey.width = kWidth;
    grey.height = kHeight;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    for (int32_t y = 0; y < kHeight; ++y) {
        grey.rows.emplace_back();
        for (int32_t x = 0; x < kWidth; ++x) {
            picture.SetPixel(x, y, 0xFF000000u | uint32_t(x % 251 + 1) << 16 | uint32_t(y % 241 + 1) << 8 | 0x40);
            grey.rows.back().push_back(png_byte((x * 3 + y) % 240 + 5));
        }
    }
    // An RGB PSD of the merged image alone, and a grey PNG.
    CMangaEngine page(main->align, main->system);
    page.Reset(kWidth, kHeight);
    page.AddLayer32(nullptr)->pixels32.Assign(picture);
    const struct {
        const char* name;
        std::function<bool(const std::string&)> write;
    } cases[] = {
        { ".psd", [&](const std::string& path) { return WritePsdDocument(path, page, picture, {}, nullptr); } },
        { ".png", [&](const std::string& path) { return grey.Write(path); } },
    };
    SetTickSource([] {
        static uint32_t now = 0;
        return now += 1000;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = scratch / (std::string("pages/whole") + c.name);
        const std::string cut = scratch / (std::string("pages/cut") + c.name);
        ASSERT_TRUE(c.write(whole));
        ASSERT_TRUE(c.write(cut));
        // The buffers a whole open takes, then a third of them.
        const int64_t before = PixelBufferAttempts();
        ASSERT_TRUE(OpenDocumentFile(*main, whole, false, false));
        const int64_t taken = PixelBufferAttempts() - before;
        ActiveDocumentWindow(*main)->close();
        QApplication::processEvents();
        ASSERT_EQ(ActiveDocumentWindow(*main), other);

        ProgressAfterRefusal progress;
        SetProgressWindow(&progress);
        boxes.asked.clear();
        const int32_t chunksBefore = CTileAllocator::Instance().ChunksHeld();
        SetPixelBufferCountLimit(taken / 3);
        const bool opened = OpenDocumentFile(*main, cut, true, false);
        SetPixelBufferCountLimit(-1);
        SetProgressWindow(nullptr);
        EXPECT_FALSE(opened);
        EXPECT_NE(CImageBase::AllocationFailures(), progress.failuresAtStart);
        EXPECT_GT(progress.Reports(), 0) << "rows were read before the memory ran out";
        EXPECT_EQ(progress.afterRefusal, 0);
        EXPECT_EQ(boxes.asked, Log { "可用内存不足。" });
        EXPECT_EQ(WindowCount(), 1);
        EXPECT_EQ(ActiveDocumentWindow(*main), other);
        EXPECT_FALSE(main->recentFiles.Contains(cut));
        // What the half-made page took went back to the system, not only
        // to the tile pool's spares.
        EXPECT_LE(CTileAllocator::Instance().ChunksHeld(), chunksBefore);
    }
    SetTickSource(nullptr);

    // The other page draws and saves as it was.
    other->repaint();
    QApplication::processEvents();
    EXPECT_EQ(Pixels(*other), drawn);
    const std::string kept = scratch / "pages/kept.mdp";
    boxes.asked.clear();
    ASSERT_TRUE(SaveAt(*other, kept));
    EXPECT_TRUE(boxes.asked.empty());
    other->close();
    QApplication::processEvents();
    ASSERT_TRUE(OpenDocumentFile(*main, kept, true, false));
    ASSERT_NE(ActiveDocumentWindow(*main), nullptr);
    EXPECT_EQ(Pixels(*ActiveDocumentWindow(*main)), drawn);
}

// A file name is bytes. One that is not valid UTF-8 reaches the open road
// with its bytes from the command line, a drop and the open dialog's text,
// opens, shows a readable title and saves back under the same bytes.
TEST_F(SaveOpenTest, ANameThatIsNotUtf8OpensAndSavesBackUnderItsOwnBytes)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string path = scratch / "pages/page-\xff\xfe-名.mdp";
    ASSERT_TRUE(SaveAt(*window, path));
    window->close();
    QApplication::processEvents();
    ASSERT_EQ(WindowCount(), 0);

    // Qt shows the bad bytes as replacement characters; each road gives the
    // bytes back.
    const QString shown = QString::fromStdString(path);
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(FileSystemPath(shown), path);
    EXPECT_EQ(FileSystemPath(QString::fromStdString(scratch / "pages/none-\xff.mdp")),
        scratch / "pages/none-\xef\xbf\xbd.mdp");
    const QUrl dropped = QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
    EXPECT_EQ(LocalFileBytes(dropped), path);
    std::string program = "panelwise", argument = path;
    char* argv[] = { program.data(), argument.data(), nullptr };
    EXPECT_EQ(CommandLinePath(2, argv), path);

    boxes.asked.clear();
    ASSERT_TRUE(OpenDocumentFile(*main, FileSystemPath(shown), true, false));
    EXPECT_TRUE(boxes.asked.empty());
    TMDIChild* reopened = ActiveDocumentWindow(*main);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->engine->GetFilePath(), path);
    EXPECT_TRUE(reopened->windowTitle().startsWith(QString::fromUtf8("page-\uFFFD\uFFFD-名.mdp - ")))
        << reopened->windowTitle().toStdString();

    Paint(*reopened, 0xff10a020);
    const std::vector<uint32_t> drawn = Pixels(*reopened);
    main->FileSaveItemClick();
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(reopened->undo.IsClean());
    reopened->close();
    QApplication::processEvents();
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    ASSERT_NE(ActiveDocumentWindow(*main), nullptr);
    EXPECT_EQ(Pixels(*ActiveDocumentWindow(*main)), drawn);
    // One page file, under its own bytes; no copy under a lossy name.
    size_t pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "pages"))
        pages += entry.path().extension() == ".mdp" ? 1 : 0;
    EXPECT_EQ(pages, 1u);

    // The recent list keeps the bytes over a restart: written into the
    // settings file at close, read at the next start, the entry opens the
    // page and its folder entry names the folder.
    ActiveDocumentWindow(*main)->close();
    QApplication::processEvents();
    ASSERT_EQ(main->recentFiles.GetItem(0), path);
    main->recentFiles.Save();
    main->recentFolders.Save();
    const std::string written = scratch / "restart-config.xml";
    ASSERT_TRUE(main->config.Save(written));
    CConfigFile next;
    ASSERT_TRUE(next.Load(written));
    main->recentFiles = CMRU();
    main->recentFiles.Init(&next, 16, "Config", "MRUFiles");
    main->recentFiles.Load();
    main->recentFolders = CMRU();
    main->recentFolders.Init(&next, 8, "Config", "MRUFolders");
    main->recentFolders.Load();
    EXPECT_EQ(main->recentFolders.GetItem(0), scratch / "pages");
    boxes.asked.clear();
    EXPECT_TRUE(OpenRecentFile(*main, 0));
    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0];
    ASSERT_NE(ActiveDocumentWindow(*main), nullptr);
    EXPECT_EQ(ActiveDocumentWindow(*main)->engine->GetFilePath(), path);
}

// "LastOpenFile" keeps the bytes of a name that is not UTF-8 over a
// restart, as the recent list does: written into config.xml at close, read
// at the next start, the page's name as the open road took it.
TEST_F(SaveOpenTest, TheLastOpenedNameKeepsItsBytesOverARestart)
{
    test::BmpFixture bmp;
    bmp.rows = { { 0x20, 0x40, 0xC0 } };
    const std::string path = scratch.Put("pages/picture-\xff\xfe-名.bmp", bmp.Build());
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    EXPECT_EQ(main->settings.lastOpenFile, path);
    const std::string config = main->configPath;
    main->close();
    main.reset();
    EXPECT_EQ(test::ScratchFolder::Slurp(config).find("picture-?"), std::string::npos);

    TAppServices nextRun;
    auto again = test::MakeScratchMainForm(scratch, nextRun);
    EXPECT_EQ(again->settings.lastOpenFile, path);
    EXPECT_EQ(again->recentFiles.GetItem(0), path);
    again.reset();
    EXPECT_TRUE(boxes.asked.empty());
}

// A name of 255 bytes, the most a name may hold, saves in place and through
// Save As: the safe save's temporary fits beside it.
TEST_F(SaveOpenTest, ANameOfTheFullNameLengthSavesInPlaceAndThroughSaveAs)
{
    std::string stem;
    while (stem.size() + 3 <= 251)
        stem += "页";
    stem += std::string(251 - stem.size(), 'p');
    const std::string path = scratch / ("pages/" + stem + ".mdp");
    ASSERT_EQ(std::filesystem::path(path).filename().string().size(), 255u);

    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    SaveAsAnswer(path);
    main->FileSaveAsItemClick();
    EXPECT_TRUE(boxes.asked.empty());
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(window->engine->GetFilePath(), path);
    EXPECT_TRUE(window->undo.IsClean());

    Paint(*window, 0xff10a020);
    const std::vector<uint32_t> drawn = Pixels(*window);
    const std::string before = test::ScratchFolder::Slurp(path);
    main->FileSaveItemClick();
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(window->undo.IsClean());
    EXPECT_NE(test::ScratchFolder::Slurp(path), before);
    window->close();
    QApplication::processEvents();
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    ASSERT_NE(ActiveDocumentWindow(*main), nullptr);
    EXPECT_EQ(Pixels(*ActiveDocumentWindow(*main)), drawn);
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "pages"))
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary was left";
}

// Save As starts in the page's own folder, else in the one of the file last
// saved through it, else in the one of the file last chosen in any dialog.
// The first dialog of each is taken to another folder before Cancel: Qt's
// dialog, left to itself, would start there the next time.
TEST_F(SaveOpenTest, SaveAsStartsWhereItShouldAndCancelSavesNothing)
{
    const std::string browsed = scratch / "browsed";
    std::filesystem::create_directories(browsed);
    std::filesystem::create_directories(scratch / "opened");
    std::filesystem::create_directories(scratch / "shots");
    ASSERT_TRUE(main->settings.lastSaveFile.empty());
    const auto openThroughTheDialog = [&] {
        const std::string path = scratch / "opened/old.mdp";
        TMDIChild* page = NewPage(0xff30a0c0);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(SaveAt(*page, path));
        page->close();
        QApplication::processEvents();
        QString startedIn;
        test::AnswerNextFileDialog({ path }, startedIn);
        main->FileOpenItemClick();
        ASSERT_EQ(main->settings.lastOpenFile, path);
    };
    const struct {
        const char* what;
        std::function<void()> before;
        const char* ownPath; // in scratch; none for an untitled page
        std::string folder;
        const char* name;
        const char* filter;
    } cases[] = {
        { "nothing saved yet: where a page was opened", openThroughTheDialog, nullptr, scratch / "opened", "Untitled",
            "Panelwise (*.mdp)" },
        { "where the last page was saved", [&] { main->settings.lastSaveFile = scratch / "pages/last.mdp"; }, nullptr,
            scratch / "pages", "Untitled", "Panelwise (*.mdp)" },
        { "a page read from a PNG: its own folder and type", nullptr, "shots/shot.png", scratch / "shots", "shot",
            "PNG (*.png)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        TMDIChild* window = NewPage();
        ASSERT_NE(window, nullptr);
        if (c.ownPath)
            window->engine->SetFilePath(scratch / c.ownPath);
        const std::string path = window->engine->GetFilePath();
        const int32_t recent = main->recentFiles.GetCount();

        QString folder, name, filter;
        test::AnswerNextFileDialog({ {}, browsed }, folder);
        main->FileSaveAsItemClick();
        EXPECT_EQ(folder.toStdString(), c.folder);
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                    folder = d->directory().absolutePath();
                    name = d->findChild<QLineEdit*>("fileNameEdit")->text();
                    filter = d->selectedNameFilter();
                    d->reject();
                }
        });
        main->FileSaveAsItemClick();
        EXPECT_EQ(folder.toStdString(), c.folder) << "after a folder was browsed";
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(filter, c.filter);
        EXPECT_TRUE(boxes.asked.empty());
        EXPECT_EQ(window->engine->GetFilePath(), path);
        EXPECT_EQ(main->recentFiles.GetCount(), recent);
    }
}

// With no file opened yet the open dialog, and the new work's dialog
// always, start in the folder of the file last chosen in any dialog (here
// the page saved through Save As), not where a dialog was only browsed.
TEST_F(SaveOpenTest, OpenAndNewWorkDialogsStartWhereAFileWasLastChosen)
{
    test::CreateForms(*main, { "FormNewProject", "FormLayer" });
    const std::string browsed = scratch / "browsed";
    std::filesystem::create_directories(browsed);
    std::filesystem::create_directories(scratch / "saved");
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    QString startedIn;
    test::AnswerNextFileDialog({ scratch / "saved/p.mdp" }, startedIn);
    main->FileSaveAsItemClick();
    ASSERT_EQ(window->engine->GetFilePath(), scratch / "saved/p.mdp");
    ASSERT_TRUE(main->settings.lastOpenFile.empty());

    const struct {
        const char* what;
        std::function<void(const test::FileDialogAnswer&, QString&)> show;
    } cases[] = {
        { "File > Open",
            [&](const test::FileDialogAnswer& answer, QString& shownIn) {
                test::AnswerNextFileDialog(answer, shownIn);
                main->FileOpenItemClick();
            } },
        { "File > New Work",
            [&](const test::FileDialogAnswer& answer, QString& shownIn) {
                // The work's settings come first; its file dialog follows OK.
                QTimer::singleShot(0, [&] {
                    auto* settings = qobject_cast<QDialog*>(main->FindForm("FormNewProject"));
                    ASSERT_TRUE(settings && settings->isVisible());
                    settings->accept();
                    test::AnswerNextFileDialog(answer, shownIn);
                });
                main->FileNewProjectItemClick();
            } },
    };
    for (const auto& c : cases)
        for (int opening = 0; opening < 2; ++opening) {
            SCOPED_TRACE(std::string(c.what) + (opening ? " after a folder was browsed" : ""));
            startedIn.clear();
            c.show({ {}, browsed }, startedIn);
            EXPECT_EQ(startedIn.toStdString(), scratch / "saved");
        }
    EXPECT_EQ(main->recentFiles.GetCount(), 1);
    EXPECT_TRUE(boxes.asked.empty());
}

// Save As as a hand does it: the type chosen in the dialog's list, a name
// typed without an extension, Save. The file gets the chosen type's
// extension and is written by that type's writer.
TEST_F(SaveOpenTest, SaveAsThroughTheDialogWritesTheChosenTypeForANameWithoutExtension)
{
    const struct {
        const char* filter;
        const char* extension;
        std::string magic;
    } cases[] = {
        { "PNG (*.png)", ".png", "\x89PNG" },
        { "BMP (*.bmp)", ".bmp", "BM" },
        { "JPEG (*.jpg)", ".jpg", "\xff\xd8\xff" },
        { "TIFF (*.tif)", ".tif", std::string("II*\0", 4) },
        { "PSD (*.psd)", ".psd", "8BPS" },
        { "Panelwise (*.mdp)", ".mdp", "mdipack" },
    };
    const std::string folder = scratch / "pages";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::string stem = std::string("two") + (c.extension + 1);
        TMDIChild* window = NewPage(0x80c04020);
        ASSERT_NE(window, nullptr);
        bool answered = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                dialog->setDirectory(QString::fromStdString(folder));
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                ASSERT_TRUE(types && name && buttons);
                ASSERT_GE(types->findText(QString::fromLatin1(c.filter)), 0);
                // The type list stepped through with the arrow keys, as a
                // hand does; each step is an activation.
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Home);
                while (types->currentText() != QString::fromLatin1(c.filter))
                    QTest::keyClick(types, Qt::Key_Down);
                name->setText(QString::fromStdString(stem));
                answered = true;
                // A question of the dialog's own would wait for a user.
                QTimer::singleShot(200, [] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                            ADD_FAILURE() << "the dialog stayed open";
                            d->reject();
                        }
                });
                // The PSD options, when they come, are taken as shown.
                QTimer::singleShot(100, [] {
                    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                        d && !qobject_cast<QFileDialog*>(d))
                        d->accept();
                });
                QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
                return;
            }
        });
        main->FileSaveAsItemClick();
        ASSERT_TRUE(answered);
        const std::string made = folder + "/" + stem + c.extension;
        ASSERT_TRUE(std::filesystem::exists(made)) << made;
        std::ifstream in(made, std::ios::binary);
        std::string head(c.magic.size(), '\0');
        in.read(head.data(), std::streamsize(head.size()));
        EXPECT_EQ(head, c.magic);
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + stem)) << "no file without the extension";
        if (std::string(c.extension) != ".mdp") {
            EXPECT_FALSE(std::filesystem::exists(folder + "/" + stem + ".mdp")) << "no native file";
        }
        EXPECT_EQ(main->settings.lastSaveFile, made);
    }
}

TEST_F(SaveOpenTest, OpenRefusesMissingUnreadableAndUnknownFilesWithTheirMessages)
{
    const std::string missing = scratch / "pages/none.mdp";
    const std::string damaged = scratch.Put("pages/bad.mdp", "not a page");
    const std::string png = scratch.Put("pages/picture.png", "x");
    const std::string script = scratch.Put("pages/brush.bs", "x");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        { missing, missing + "\n\n" + GetMessageText(87) },
        { damaged, GetMessageText(85) + "\n\n" + damaged },
        { png, GetMessageText(85) + "\n\n" + png },
        { script, "" },
    };
    for (const auto& c : cases) {
        boxes.asked.clear();
        EXPECT_FALSE(OpenDocumentFile(*main, c.path, true, false)) << c.path;
        EXPECT_EQ(boxes.asked, c.message.empty() ? Log {} : Log { c.message }) << c.path;
    }
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(main->recentFiles.GetCount(), 0);
    EXPECT_TRUE(main->settings.lastOpenFile.empty());
}

// Boxes that also note how many page windows were up when each was shown.
struct WindowCountingBoxes : AnsweringBoxes {
    explicit WindowCountingBoxes(const TMainForm& main)
        : AnsweringBoxes(kResultOk)
        , main(main)
    {
    }
    MessageResult Show(void* owner, const std::string& caption, const std::string& text, MessageIcon icon,
        MessageButtons buttons) override
    {
        windowsAtShow.push_back(int(main.MDIArea->subWindowList().size()));
        return AnsweringBoxes::Show(owner, caption, text, icon, buttons);
    }
    const TMainForm& main;
    std::vector<int> windowsAtShow;
};

// Hand-made pages. A whole one opens as its file. One read in part opens,
// and only then says which layers are missing; the window holds an untitled
// copy whose Save is off, so the damaged version never goes over the file
// unasked. One that is no page fails with message 85 and opens nothing.
TEST_F(SaveOpenTest, DamagedPagesOpenAsUntitledCopiesAfterSayingWhatIsMissing)
{
    const std::string xml = test::FixtureXml(), bin = test::FixtureBin();
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const std::string copy = "\n\n页面已作为未命名副本打开，只能用“另存为”保存，原文件不会被覆盖。";
    const std::string layers = "以下图层未能完整读取：";
    std::string forged = test::PackerRecord("layer0img", std::string(1 << 20, 'z'), false);
    forged[8] = 1; // mode: zlib
    const int32_t gigabyte = 1 << 30;
    std::memcpy(forged.data() + 16, &gigabyte, 4);
    // 256 layers whose pixels are all gone: the box names the first ten.
    std::string many, manyNames;
    for (int i = 0; i < 256; ++i) {
        const std::string name = "m" + std::to_string(i);
        many += R"(<Layer width="30" height="20" name=")" + name + R"(" bin="none" type="8bpp" />)";
        if (i < 10)
            manyNames += "\n" + name;
    }
    const std::string manyXml
        = replaced(xml, xml.substr(xml.find("<Layer "), xml.find("</Layers>") - xml.find("<Layer ")), many);
    const struct {
        const char* name;
        std::string xml;
        std::string bin;
        bool opens;
        std::string message; // after the path and a blank line; empty: none
        bool saveEnabled;
    } cases[] = {
        { "whole", xml, bin, true, "", true },
        { "missing", replaced(xml, R"(bin="layer1img")", R"(bin="none")"), bin, true, layers + "\ntone" + copy, false },
        { "two", replaced(replaced(xml, R"(type="1bpp")", R"(type="4bpp")"), R"(bin="layer1img")", R"(bin="x")"), bin,
            true, layers + "\ntone\nink" + copy, false },
        { "unnamed", replaced(xml, R"(name="ink" binType="2" bin="layer2img")", R"(binType="2" bin="gone")"), bin, true,
            layers + "\n" + GetMessageText(78) + " 3" + copy, false },
        { "many", manyXml, bin, true, layers + manyNames + "\n等另外 246 个" + copy, false },
        { "foreign", "<Page/>", bin, true, "文件中没有可读取的页面内容。" + copy, false },
        { "broken", replaced(xml, "</Layers>", "</Layer>"), bin, false, "", false },
        { "bomb", xml, bin.substr(0, bin.find("PAC ", 4)) + forged, false, "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.Put(std::string("pages/") + c.name + ".mdp", test::Container(c.xml, c.bin));
        WindowCountingBoxes counting(*main);
        SetMessageBoxBackend(&counting);
        const int before = WindowCount();
        ASSERT_EQ(OpenDocumentFile(*main, path, true, false), c.opens);
        SetMessageBoxBackend(&boxes);
        if (!c.opens) {
            EXPECT_EQ(counting.asked, Log { GetMessageText(85) + "\n\n" + path });
            EXPECT_EQ(WindowCount(), before);
            continue;
        }
        EXPECT_EQ(WindowCount(), before + 1);
        EXPECT_EQ(counting.asked, c.message.empty() ? Log {} : Log { path + "\n\n" + c.message });
        if (!c.message.empty()) {
            EXPECT_EQ(counting.windowsAtShow, std::vector<int> { before + 1 });
        }
        TMDIChild* window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->engine->GetFilePath(), c.saveEnabled ? path : "Untitled");
        main->FileItemClick();
        EXPECT_EQ(main->FileSaveItem->isEnabled(), c.saveEnabled);
        EXPECT_TRUE(main->FileSaveAsItem->isEnabled());
        // What could be read is there: the bottom layer's pixel survives
        // (the many damaged layers replace that layer).
        if (std::string(c.name) != "foreign" && std::string(c.name) != "many") {
            EXPECT_EQ(window->engine->GetLayer(0)->pixels32.GetPixel(260, 130), 0xFF112233u);
        }
        if (!c.saveEnabled) {
            main->FileSaveItem->trigger();
            EXPECT_EQ(test::ScratchFolder::Slurp(path), test::Container(c.xml, c.bin));
        }
    }
}

// The program's own saves of a page of noise, cut short at 10 to 90 % of
// their bytes: each is refused, or opens as an untitled copy that says it
// is one; none opens under the file's own name, where a Save would write
// the damaged read over what is left of the file.
TEST_F(SaveOpenTest, TruncatedSavesAreRefusedOrOpenAsUntitledCopies)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    uint32_t seed = 99;
    for (int32_t y = 0; y < window->engine->height; ++y)
        for (int32_t x = 0; x < window->engine->width; ++x)
            layer->pixels32.SetPixel(x, y, 0xFF000000u | ((seed = seed * 1103515245u + 12345u) >> 8));
    const std::string copy = "页面已作为未命名副本打开，只能用“另存为”保存，原文件不会被覆盖。";
    for (const char* extension : { ".psd", ".png", ".bmp", ".jpg", ".tga", ".tif", ".mdp" }) {
        SCOPED_TRACE(extension);
        const std::string whole = scratch / (std::string("whole") + extension);
        // The PSD options, when they come, are taken as shown.
        QTimer::singleShot(100, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->accept();
        });
        bool cancelled = false;
        ASSERT_TRUE(SaveDocument(*main, *window, whole, extension, false, cancelled));
        const std::string bytes = test::ScratchFolder::Slurp(whole);
        ASSERT_GT(bytes.size(), 1000u);
        int recovered = 0;
        for (int percent = 10; percent <= 90; percent += 10) {
            SCOPED_TRACE(percent);
            const std::string cut = scratch / ("cut" + std::to_string(percent) + extension);
            std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() * size_t(percent) / 100);
            boxes.asked.clear();
            const int before = WindowCount();
            const bool opened = OpenDocumentFile(*main, cut, true, false);
            EXPECT_FALSE(FindOpenDocument(*main, cut));
            ASSERT_EQ(boxes.asked.size(), 1u);
            if (!opened) {
                EXPECT_EQ(WindowCount(), before);
                continue;
            }
            ++recovered;
            EXPECT_EQ(WindowCount(), before + 1);
            EXPECT_EQ(ActiveDocumentWindow(*main)->engine->GetFilePath(), "Untitled");
            EXPECT_EQ(boxes.asked[0].rfind(cut + "\n\n", 0), 0u) << boxes.asked[0];
            EXPECT_NE(boxes.asked[0].find(copy), std::string::npos) << boxes.asked[0];
            ActiveDocumentWindow(*main)->close();
            QApplication::processEvents();
        }
        // A PSD keeps its directory in front: every cut keeps the rows read.
        if (std::string(extension) == ".psd") {
            EXPECT_EQ(recovered, 9);
        }
    }
}

TEST_F(SaveOpenTest, ExtensionCaseOpensAndTemplatesStayOutOfTheRecentLists)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string path = scratch / "pages/UPPER.MDP";
    ASSERT_TRUE(SaveAt(*window, path));
    window->close();
    main->recentFiles = CMRU();
    main->recentFiles.Init(&main->config, 16, "Config", "MRUFiles");

    ASSERT_TRUE(OpenDocumentFile(*main, path, false, true));
    TMDIChild* opened = ActiveDocumentWindow(*main);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->engine->createTime, 0);
    EXPECT_EQ(opened->engine->revision, 0);
    EXPECT_EQ(main->recentFiles.GetCount(), 0);
    EXPECT_TRUE(main->settings.lastOpenFile.empty());
}

TEST_F(SaveOpenTest, AnOpenPageAsksBeforeASecondWindowUnlessLockingRefusesSilently)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string path = scratch / "pages/page.mdp";
    ASSERT_TRUE(SaveAt(*window, path));
    EXPECT_TRUE(FindOpenDocument(*main, path));
    EXPECT_FALSE(FindOpenDocument(*main, scratch / "pages/PAGE.mdp"));

    boxes.answer = kResultCancel;
    EXPECT_FALSE(OpenDocumentFile(*main, path, true, false));
    EXPECT_EQ(boxes.asked, Log { path + "\n\n" + GetMessageText(86) });
    EXPECT_EQ(WindowCount(), 1);

    boxes.asked.clear();
    boxes.answer = kResultOk;
    // Recent lists emptied, so the open has to put the page and its
    // folder back by itself.
    main->recentFiles = CMRU();
    main->recentFiles.Init(&main->config, 16, "Config", "MRUFiles");
    main->recentFolders = CMRU();
    main->recentFolders.Init(&main->config, 8, "Config", "MRUFolders");
    EXPECT_TRUE(OpenDocumentFile(*main, path, true, false));
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(main->recentFiles.GetItem(0), path);
    EXPECT_EQ(main->recentFolders.GetItem(0), scratch / "pages");

    boxes.asked.clear();
    main->settings.sideFiles.fileLock = true;
    EXPECT_FALSE(OpenDocumentFile(*main, path, true, false));
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(WindowCount(), 2);
}

TEST_F(SaveOpenTest, LocksFollowOpenSaveAsAndClose)
{
    main->settings.sideFiles.fileLock = true;
    main->settings.sideFiles.fileLockUser = "作者 A";
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string a = scratch / "pages/a.mdp", b = scratch / "pages/b.mdp";
    ASSERT_TRUE(SaveAt(*window, a));
    window->close();
    QApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(a + ".lock"));

    ASSERT_TRUE(OpenDocumentFile(*main, a, true, false));
    EXPECT_EQ(test::ScratchFolder::Slurp(a + ".lock"), "作者 A");
    std::vector<std::string> list;
    ReadLockList(*main, list);
    EXPECT_EQ(list, Log { a + ".lock" });

    // Locking again keeps one entry and leaves the file alone.
    scratch.Put("pages/a.mdp.lock", "kept");
    LockDocument(*main, a);
    list.clear();
    ReadLockList(*main, list);
    EXPECT_EQ(list, Log { a + ".lock" });
    EXPECT_EQ(test::ScratchFolder::Slurp(a + ".lock"), "kept");

    window = ActiveDocumentWindow(*main);
    ASSERT_TRUE(SaveAt(*window, b));
    EXPECT_FALSE(std::filesystem::exists(a + ".lock"));
    EXPECT_TRUE(std::filesystem::exists(b + ".lock"));

    window->close();
    QApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(b + ".lock"));
    list.clear();
    ReadLockList(*main, list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(std::filesystem::exists(main->settingsFolder + "lock.xml"));

    // An untitled page is never locked.
    LockDocument(*main, "Untitled");
    EXPECT_FALSE(std::filesystem::exists(scratch / "bin/Untitled.lock"));
    list.clear();
    ReadLockList(*main, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(SaveOpenTest, AFailedSaveKeepsTheOldLock)
{
    main->settings.sideFiles.fileLock = true;
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string a = scratch / "pages/a.mdp";
    ASSERT_TRUE(SaveAt(*window, a));
    std::filesystem::create_directories(scratch / "locked");
    ReadOnlyFolder readOnly(scratch / "locked");
    if (!readOnly.effective)
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_FALSE(SaveAt(*window, scratch / "locked/b.mdp"));
    EXPECT_TRUE(std::filesystem::exists(a + ".lock"));
    EXPECT_EQ(window->engine->GetFilePath(), a);
}

TEST_F(SaveOpenTest, AnotherUsersLockIsAskedAboutWithItsTextCapped)
{
    main->settings.sideFiles.fileLock = true;
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string path = scratch / "pages/page.mdp";
    {
        main->settings.sideFiles.fileLock = false;
        ASSERT_TRUE(SaveAt(*window, path));
        window->close();
        QApplication::processEvents();
        main->settings.sideFiles.fileLock = true;
    }
    const std::string question = "文件已被其他用户锁定。\n是否继续该操作？\n\n";
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        { "Ito", "Ito" },
        { "", "" },
        { std::string(100000, 'x'), std::string(kMaxLockTextBytes, 'x') },
        { std::string("Mo\0ri", 5), "Mo" },
    };
    boxes.answer = kResultCancel;
    for (const auto& c : cases) {
        scratch.Put("pages/page.mdp.lock", c.text);
        boxes.asked.clear();
        EXPECT_FALSE(OpenDocumentFile(*main, path, true, false));
        EXPECT_EQ(boxes.asked, Log { question + c.shown + " 正在编辑" }) << c.shown.size();
    }
    // A pipe at the lock's name is not waited on.
    std::filesystem::remove(path + ".lock");
    ASSERT_EQ(mkfifo((path + ".lock").c_str(), 0644), 0);
    boxes.asked.clear();
    EXPECT_FALSE(OpenDocumentFile(*main, path, true, false));
    EXPECT_EQ(boxes.asked, Log { question + " 正在编辑" });
    std::filesystem::remove(path + ".lock");
    EXPECT_EQ(WindowCount(), 0);

    // OK opens it; the other user's lock is then written over by ours.
    boxes.answer = kResultOk;
    EXPECT_TRUE(OpenDocumentFile(*main, path, true, false));
    EXPECT_EQ(test::ScratchFolder::Slurp(path + ".lock"), "UserName");
}

TEST_F(SaveOpenTest, PurgeRemovesOnlyListedLockFiles)
{
    const std::string mine = scratch.Put("pages/a.mdp.lock", "me");
    const std::string theirs = scratch.Put("pages/b.mdp.lock", "them");
    const std::string userFile = scratch.Put("pages/notes.lock.txt", "keep");
    const std::string plain = scratch.Put("pages/page.mdp", "keep");
    WriteLockList(*main, { mine, userFile, plain, scratch / "pages/gone.mdp.lock" });
    PurgeStaleLocks(*main);
    EXPECT_FALSE(std::filesystem::exists(mine));
    EXPECT_TRUE(std::filesystem::exists(theirs));
    EXPECT_TRUE(std::filesystem::exists(userFile));
    EXPECT_TRUE(std::filesystem::exists(plain));
    EXPECT_FALSE(std::filesystem::exists(main->settingsFolder + "lock.xml"));

    // A list far larger than any run makes is not read.
    std::string huge = "<Files><File name=\"" + theirs + "\" />";
    huge += std::string(2u << 20, ' ') + "</Files>";
    scratch.Put("xdg/panelwise/lock.xml", huge);
    std::vector<std::string> big;
    ReadLockList(*main, big);
    EXPECT_TRUE(big.empty());

    // A damaged list reads as empty and is still removed.
    scratch.Put("xdg/panelwise/lock.xml", "<Files><File name=\"" + theirs + "\"");
    std::vector<std::string> list;
    ReadLockList(*main, list);
    EXPECT_TRUE(list.empty());
    PurgeStaleLocks(*main);
    EXPECT_TRUE(std::filesystem::exists(theirs));
}

TEST_F(SaveOpenTest, LockListRoundTripsAndLocksAreWrittenAtomically)
{
    const Log names = { scratch / "pages/a \"q\" & <b>.mdp.lock", scratch / "pages/页.mdp.lock" };
    WriteLockList(*main, names);
    std::vector<std::string> list;
    ReadLockList(*main, list);
    EXPECT_EQ(list, names);
    WriteLockList(*main, {});
    EXPECT_EQ(test::ScratchFolder::Slurp(main->settingsFolder + "lock.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Files />\n");
    EXPECT_EQ(scratch.CountEntries("xdg/panelwise"), 2u); // config folder: lock.xml and template/
}

TEST_F(SaveOpenTest, SecondSaveWithBackupsCopiesTheFirstVersion)
{
    main->settings.sideFiles.autoBackup = true;
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string path = scratch / "pages/page01.mdp";
    ASSERT_TRUE(SaveAt(*window, path));
    EXPECT_FALSE(std::filesystem::exists(scratch / "pages/_backup_"));
    const std::string first = test::ScratchFolder::Slurp(path);
    Paint(*window, 0xff00ff00);
    ASSERT_TRUE(SaveAt(*window, path));
    std::vector<std::string> backups;
    for (const auto& e : std::filesystem::directory_iterator(scratch / "pages/_backup_"))
        backups.push_back(e.path().filename().string());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].rfind("page01_", 0), 0u);
    EXPECT_EQ(backups[0].size(), std::string("page01_20120304-0905-07.mdp").size());
    EXPECT_EQ(test::ScratchFolder::Slurp(scratch / "pages/_backup_/" + backups[0]), first);
    EXPECT_NE(test::ScratchFolder::Slurp(path), first);

    std::tm t {};
    t.tm_year = 112;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(BackupTimestamp(t), "20120304-0905-07");
    // Every file beside one page, from one value.
    main->settings.sideFiles.thumbFolder = true;
    main->settings.sideFiles.thumbFolderName = "thumbs";
    main->settings.sideFiles.autoBackupFolderName = "old";
    const TSideFilePaths paths = SideFilePaths(main->settings.sideFiles, "/comic/page01.mdp", t);
    EXPECT_EQ(paths.backupFolder, "/comic/old");
    EXPECT_EQ(paths.backup, "/comic/old/page01_20120304-0905-07.mdp");
    EXPECT_EQ(paths.thumbnailFolder, "/comic/thumbs");
    EXPECT_EQ(paths.thumbnail, "/comic/thumbs/page01.png");
    EXPECT_EQ(paths.textExport, "/comic/page01_t.txt");
    EXPECT_EQ(paths.lock, "/comic/page01.mdp.lock");
    // A bare name keeps its side files beside it, relative.
    EXPECT_EQ(SideFilePaths(main->settings.sideFiles, "page01.mdp", t).textExport, "page01_t.txt");
}

// A backup copy that fails part way (here the page's name is a folder,
// which opens but gives no bytes) says so before the save goes on.
TEST_F(SaveOpenTest, ABackupThatFailsWhileCopyingSaysSo)
{
    main->settings.sideFiles.autoBackup = true;
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::filesystem::path path = scratch / "pages/folder.mdp";
    std::filesystem::create_directories(path);
    SaveAt(*window, path.string());
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_EQ(boxes.asked[0], GetMessageText(12));
}

// A save into a network folder that takes no file is refused before any
// writing, with the folder named; one that takes files saves quietly.
TEST_F(SaveOpenTest, ANetworkFolderThatTakesNoFileRefusesTheSaveAndNamesTheFolder)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const std::string before = window->engine->GetFilePath();
    // "//" spells a network path; the folder is not there, so nothing can
    // be created in it.
    const std::string missing = "/" + std::string(scratch / "missing");
    bool cancelled = false;
    EXPECT_FALSE(SaveDocument(*main, *window, missing + "/page.mdp", ".mdp", true, cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(boxes.asked, Log { "Access Failed\n\n" + missing });
    EXPECT_EQ(window->engine->GetFilePath(), before);

    scratch.Put("pages/other.txt", "x");
    const std::string pages = "/" + std::string(scratch / "pages");
    EXPECT_TRUE(SaveDocument(*main, *window, pages + "/page.mdp", ".mdp", true, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(std::string(scratch / "pages/page.mdp")));
}

TEST_F(SaveOpenTest, NetworkFoldersAreProbedWithAFreshNameThatIsRemoved)
{
    // "//" spells a network path; it names the scratch folder all the same.
    const std::string folder = scratch / "pages";
    scratch.Put("pages/12345.tmp", "user's");
    EXPECT_TRUE(CanWriteFolder("/" + folder + "/page.mdp"));
    EXPECT_EQ(scratch.CountEntries("pages"), 1u);
    EXPECT_EQ(test::ScratchFolder::Slurp(folder + "/12345.tmp"), "user's");
    EXPECT_TRUE(CanWriteFolder(scratch / "missing/page.mdp")); // local: not probed
    // A read-only page in a folder that can be written is the save's to refuse.
    chmod(scratch.Put("pages/locked.mdp", "page").c_str(), 0444);
    EXPECT_TRUE(CanWriteFolder("/" + folder + "/locked.mdp"));
    EXPECT_EQ(scratch.CountEntries("pages"), 2u);
    ReadOnlyFolder readOnly(folder);
    if (readOnly.effective) {
        EXPECT_FALSE(CanWriteFolder("/" + folder + "/page.mdp"));
    }
}

TEST_F(SaveOpenTest, FileMenuShowsRecentEntriesAndTheCommandsThePageAllows)
{
    for (int i = 0; i < 17; ++i)
        main->recentFiles.Add("/pages/p" + std::to_string(i) + ".mdp");
    EXPECT_EQ(main->recentFiles.GetCount(), 16);
    EXPECT_FALSE(main->recentFiles.Contains("/pages/p0.mdp"));
    main->FileItemClick();
    EXPECT_EQ(main->recentFileItems[0]->text(), "&1  /pages/p16.mdp");
    EXPECT_EQ(main->recentFileItems[9]->text(), "&0  /pages/p7.mdp");
    EXPECT_EQ(main->recentFileItems[10]->text(), "&q  /pages/p6.mdp");
    EXPECT_EQ(main->recentFileItems[15]->text(), "&y  /pages/p1.mdp");
    EXPECT_TRUE(main->recentFileItems[15]->isVisible());

    // No page: nothing to save; no recent folder: no save into one.
    EXPECT_FALSE(main->FileSaveItem->isEnabled());
    EXPECT_FALSE(main->FileSaveAsItem->isEnabled());
    EXPECT_FALSE(main->FileRecentFolderItem->isEnabled());

    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    main->FileItemClick();
    EXPECT_FALSE(main->FileSaveItem->isEnabled()); // Untitled
    EXPECT_TRUE(main->FileSaveAsItem->isEnabled());
    EXPECT_TRUE(main->FileCloseItem->isEnabled());
    EXPECT_FALSE(main->FileSaveAsFolderItem->isEnabled());

    main->recentFolders.Add("/pages");
    main->recentFolders.Add("/comic");
    window->engine->SetFilePath("/comic/page.PNG");
    main->FileItemClick();
    EXPECT_TRUE(main->FileSaveItem->isEnabled());
    EXPECT_TRUE(main->FileSaveAsFolderItem->isEnabled());
    EXPECT_EQ(main->saveFolderItems[1]->text(), "&2  /pages");
    EXPECT_EQ(main->recentFolderItems[0]->text(), "&1  /comic");
    EXPECT_TRUE(main->saveFolderItems[1]->isVisible());
    EXPECT_FALSE(main->saveFolderItems[2]->isVisible());

    window->engine->SetFilePath("/comic/page.gif");
    main->FileItemClick();
    EXPECT_FALSE(main->FileSaveItem->isEnabled());
}

// Each entry of both recent folder menus, the first one too, opens its
// dialog in its own folder.
TEST_F(SaveOpenTest, EachRecentFolderEntryOpensItsDialogThere)
{
    std::filesystem::create_directories(scratch / "older");
    std::filesystem::create_directories(scratch / "newer");
    main->recentFolders.Add(scratch / "older");
    main->recentFolders.Add(scratch / "newer");
    ASSERT_NE(NewPage(), nullptr);
    main->FileItemClick();
    const struct {
        QAction* item;
        const char* folder;
    } cases[] = {
        { main->recentFolderItems[0], "newer" },
        { main->recentFolderItems[1], "older" },
        { main->saveFolderItems[0], "newer" },
        { main->saveFolderItems[1], "older" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString() + " " + c.folder);
        QString shownIn;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                shownIn = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        c.item->trigger();
        EXPECT_EQ(shownIn.toStdString(), scratch / c.folder);
    }
}

TEST_F(SaveOpenTest, RecentEntriesOutOfRangeOrOfUnknownTypeOpenNothing)
{
    EXPECT_FALSE(OpenRecentFile(*main, 0));
    EXPECT_FALSE(OpenRecentFolder(*main, -1));
    EXPECT_FALSE(SaveToRecentFolder(*main, 0));
    main->recentFiles.Add(scratch.Put("pages/notes.txt", "x"));
    EXPECT_FALSE(OpenRecentFile(*main, 0));
    EXPECT_EQ(boxes.asked, Log { GetMessageText(6) });
    boxes.asked.clear();
    // A type no reader opens as a page is not offered, like any other.
    main->recentFiles.Add(scratch.Put("pages/shapes.rvl", "x"));
    EXPECT_FALSE(OpenRecentFile(*main, 0));
    EXPECT_EQ(boxes.asked, Log { GetMessageText(6) });
    boxes.asked.clear();
    // A type the menu accepts whose reader refuses the file ends in the read
    // failure.
    const std::string png = scratch.Put("pages/shapes.png", "x");
    main->recentFiles.Add(png);
    EXPECT_FALSE(OpenRecentFile(*main, 0));
    EXPECT_EQ(boxes.asked, Log { GetMessageText(85) + "\n\n" + png });
}

} // namespace
} // namespace kiln
