// Closing a large page gives its memory back to the system: what the
// process holds resident afterwards is near what it held before the page
// was opened, not the page's size on top.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "util/CTileAllocator.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kiln {
namespace {

// Resident bytes of this process, from /proc/self/statm.
int64_t ResidentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return -1;
    long pages = 0, resident = -1;
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(file);
    return resident < 0 ? -1 : int64_t(resident) * sysconf(_SC_PAGESIZE);
}

using ClosePageMemoryTest = test::MenuRoadSuite;

TEST_F(ClosePageMemoryTest, AClosedPageLeavesNoMoreThanASmallReserveResident)
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in its own quarantine: what
    // the system holds then says nothing about the program's release.
    GTEST_SKIP() << "resident memory is the sanitizer's";
#endif
    constexpr int64_t kMB = int64_t(1) << 20;
    StartMainWindow({ "FormNew" });
    const int64_t before = ResidentBytes();
    ASSERT_GT(before, 0);

    // 9000 x 7000 pixels of a 32-bit layer filled whole: 240 MB of tiles,
    // with the page's display and undo on top.
    TMDIChild* window = test::NewPageOfSize(*main, "9000", "7000", 2);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->width, 9000);
    Pick("SelectAllItem", "SelectItem");
    Pick("EditFillItem", "EditItem");
    QApplication::processEvents();
    const int64_t open = ResidentBytes();
    ASSERT_GT(open - before, 400 * kMB) << "the page is in memory";

    // Closed without the question about saving.
    window->undo.MarkClean();
    window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_EQ(ActiveDocumentWindow(*main), nullptr);
    const int64_t after = ResidentBytes();
    EXPECT_LT(after - before, 300 * kMB) << "before " << before / kMB << " MB, open " << open / kMB << " MB, after "
                                         << after / kMB << " MB";
}

// The Gaussian blur keeps its scratch rows for its next run; a page that
// closes gives them back with its own tiles, so no tile memory stays.
TEST_F(ClosePageMemoryTest, AClosedPageThatWasBlurredLeavesNoTileMemory)
{
    CTileAllocator& tiles = CTileAllocator::Instance();
    if (!tiles.Enabled())
        GTEST_SKIP() << "tiles come from malloc in this build";
    StartMainWindow({ "FormNew", "FormFilterGauss" });
    TMDIChild* window = test::NewPageOfSize(*main, "900", "700", 2);
    ASSERT_NE(window, nullptr);
    // Soft edges everywhere: the blur's slow road, which takes scratch rows.
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    for (int32_t y = 0; y < 700; ++y)
        for (int32_t x = 0; x < 900; ++x)
            layer.pixels32.SetPixel(x, y, uint32_t(1 + (x * 7 + y * 13) % 254) << 24 | 0x204060u);
    window->engine->UpdateLayerMipmaps(layer);
    QTimer::singleShot(0, [this] {
        auto* form = main->FindForm("FormFilterGauss");
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("BitBtnOk")), Qt::LeftButton);
    });
    Pick("FilterBlurGaussItem", "FilterBlurItem");
    ASSERT_EQ(window->undo.PeekUndo()->caption, "Filter (Gauss)");
    EXPECT_GT(tiles.ChunksHeld(), 0);

    window->undo.MarkClean();
    window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(ActiveDocumentWindow(*main), nullptr);
    EXPECT_EQ(tiles.ChunksHeld(), 0);
}

} // namespace
} // namespace kiln
