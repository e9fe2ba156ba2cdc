// Memory running out in a command a user starts: the program's own
// application delivers the menu pick, the command leaves the page as it was,
// and the user is told "可用内存不足。" once.
#include "app/shell/TApplication.h"

#include "app/document/TMDIChild.h"
#include "app/files/SaveDocument.h"
#include "app/filters/TFormFilterGauss.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/CImageTile.h"
#include "image/PixelBufferCounts.h"
#include "util/FirstRefusal.h"
#include "util/TaskPoolFaults.h"

#include "app/FileDialogAnswer.h"
#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/files/OpenDocument.h"
#include "platform_qt/QtMessageBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace kiln {
namespace {

// FNV-1a over every pixel of the layer.
uint64_t LayerHash(const CMangaLayer& layer)
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < layer.pixels32.Height(); ++y)
        for (int32_t x = 0; x < layer.pixels32.Width(); ++x) {
            h ^= layer.pixels32.GetPixel(x, y);
            h *= 1099511628211ull;
        }
    return h;
}

// The main window under the program's own application object, not the
// plain one the other window tests share.
class OwnApplicationSuite : public test::MenuRoadSuite {
public:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "panelwise_tests";
        static char* argv[] = { name, nullptr };
        test::UseWideTestScreen();
        app_ = new TApplication(argc, argv);
    }

protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormFilterGauss" });
    }
    void TearDown() override
    {
        SetPoolItemCountLimit(-1);
        SetPixelBufferCountLimit(-1);
        test::MenuRoadSuite::TearDown();
    }
    // Filter > Blur > Gaussian blur at radius 20, OK, with the pool's
    // bands given out as `bands` and the pixel buffers as `buffers` from
    // the press on OK; the pick reaches the window as an event does.
    void BlurRefused(int64_t bands, int64_t buffers)
    {
        auto* form = qobject_cast<TFormFilterGauss*>(main->FindForm("FormFilterGauss"));
        ASSERT_NE(form, nullptr);
        if (QMenu* menu = main->mainMenu->Submenu("FilterItem"))
            emit menu->aboutToShow();
        QAction* action = Item("FilterBlurGaussItem");
        ASSERT_NE(action, nullptr);
        // The pick is an event of its own; the dialog's answer comes from
        // inside the dialog's loop, once it shows.
        QTimer::singleShot(0, main.get(), [form, action, bands, buffers] {
            QTimer::singleShot(0, form, [form, bands, buffers] {
                form->TrackBarValue->setValue(20);
                SetPoolItemCountLimit(bands);
                SetPixelBufferCountLimit(buffers);
                form->BitBtnOk->click();
            });
            action->trigger();
        });
        QApplication::processEvents();
        QApplication::processEvents();
        SetPoolItemCountLimit(-1);
        SetPixelBufferCountLimit(-1);
    }
};

TEST_F(OwnApplicationSuite, ABlurMemoryRefusesLeavesThePageAndSaysSoOnce)
{
    struct Case {
        const char* name;
        int64_t bands, buffers;
    } cases[] = {
        { "the pool's third band throws", 2, -1 },
        { "the first pixel buffer refused", -1, 0 },
        { "the fifth pixel buffer refused", -1, 4 },
    };
    test::NewPageOfSize(*main, "900", "500", 2);
    // At 50 % the whole page fits the window.
    Pick("ViewZoom50Item", "ViewItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    Drag(*window, OnWindow(*window, 130, 170), QPoint(37, 11));
    ASSERT_EQ(window->undo.GetCount(), 1);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    const uint64_t before = LayerHash(layer);
    const std::string stroke = window->undo.PeekUndo()->caption;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.asked.clear();
        BlurRefused(c.bands, c.buffers);
        EXPECT_EQ(window->undo.GetCount(), 1) << "no undo step";
        EXPECT_EQ(window->undo.PeekUndo()->caption, stroke);
        EXPECT_EQ(LayerHash(layer), before) << "the layer as it was";
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0], "可用内存不足。");
        EXPECT_FALSE(BufferRefusedInScope()) << "the next event asks the heap again";
    }
    // With memory to spare the same road blurs the layer as one step.
    boxes.asked.clear();
    BlurRefused(-1, -1);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(window->undo.GetCount(), 2);
    EXPECT_NE(LayerHash(layer), before);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A save in place that memory ends, delivered as an event: the save-failed
// box names memory, and it is the only box; the event's own scope does not
// tell the refusal a second time.
TEST_F(OwnApplicationSuite, ASaveMemoryRefusesSaysSoInOneBox)
{
    test::NewPageOfSize(*main, "700", "300", 2);
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    const std::string path = scratch / "page.png";
    ASSERT_TRUE(SaveDocumentInPlace(*main, *window, path, false));
    const std::string before = FileBytes(path);
    Drag(*window, OnWindow(*window, 130, 170), QPoint(37, 11));
    for (const int64_t buffers : { 0, 3 }) {
        SCOPED_TRACE(buffers);
        boxes.asked.clear();
        bool saved = true;
        QTimer::singleShot(0, main.get(), [&] {
            SetPixelBufferCountLimit(buffers);
            saved = SaveDocumentInPlace(*main, *window, path, false);
            SetPixelBufferCountLimit(-1);
        });
        QApplication::processEvents();
        EXPECT_FALSE(saved);
        EXPECT_EQ(boxes.asked, std::vector<std::string> { "保存已失败\n\n可用内存不足。" });
        EXPECT_EQ(FileBytes(path), before);
    }
}

// The address space the process holds now, in bytes.
rlim_t AddressSpaceHeld()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

// Memory full as a page that filled the address space leaves it: the
// system grants no more address space than the process holds, and the
// heap's free blocks are taken but a pocket of small ones the test's own
// timers take, so a window's buffers are refused. Everything goes back at
// the end of the scope.
class FullMemory {
public:
    FullMemory()
    {
        m_taken.reserve(size_t { 1 } << 20);
        getrlimit(RLIMIT_AS, &m_before);
        rlimit full = m_before;
        full.rlim_cur = AddressSpaceHeld();
        setrlimit(RLIMIT_AS, &full);
        for (size_t bytes = size_t { 1 } << 20; bytes >= 32; bytes /= 4)
            while (void* p = std::malloc(bytes))
                m_taken.push_back(p);
        for (size_t pocket = 0; pocket < kPocketBytes && !m_taken.empty(); m_taken.pop_back()) {
            pocket += malloc_usable_size(m_taken.back());
            std::free(m_taken.back());
        }
    }
    ~FullMemory()
    {
        for (void* p : m_taken)
            std::free(p);
        setrlimit(RLIMIT_AS, &m_before);
    }
    FullMemory(const FullMemory&) = delete;
    FullMemory& operator=(const FullMemory&) = delete;

private:
    static constexpr size_t kPocketBytes = 64 << 10;
    rlimit m_before {};
    std::vector<void*> m_taken;
};

// After an edit memory refused, with the memory then full to the last
// byte, the program's own windows still open and answer: File > Save As
// shows its dialog and saves (or says the save failed for memory), and the
// memory box shows over the window and takes its OK.
TEST_F(OwnApplicationSuite, AfterARefusalWithMemoryFullTheSaveDialogAndTheMessageBoxStillWork)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers hold the address space their own way";
#endif
    test::NewPageOfSize(*main, "700", "300", 2);
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    Drag(*window, OnWindow(*window, 130, 170), QPoint(37, 11));
    BlurRefused(-1, 0);
    ASSERT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
    boxes.asked.clear();

    const std::string path = scratch / "full.mdp";
    bool dialogShown = false, saved = false;
    std::string boxText;
    {
        const FullMemory full;
        QTimer::singleShot(0, main.get(), [&] {
            QTimer::singleShot(0, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    dialogShown = dialogShown || (qobject_cast<QFileDialog*>(w) && w->isVisible());
            });
            QString startedIn;
            test::AnswerNextFileDialog({ path }, startedIn);
            saved = SaveDocumentAs(*main, *window, scratch.Path());
        });
        QApplication::processEvents();
        // The memory box itself, as the program shows it.
        QtMessageBox realBoxes;
        SetMessageBoxBackend(&realBoxes);
        QTimer::singleShot(0, main.get(), [&] {
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    boxText = box->text().toStdString();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            WarnOutOfMemory(main.get());
        });
        QApplication::processEvents();
        SetMessageBoxBackend(&boxes);
    }
    EXPECT_TRUE(dialogShown);
    if (saved) {
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_TRUE(boxes.asked.empty());
    } else {
        EXPECT_EQ(boxes.asked, std::vector<std::string> { "保存已失败\n\n可用内存不足。" });
    }
    EXPECT_EQ(boxText, "可用内存不足。");
}

} // namespace
} // namespace kiln
