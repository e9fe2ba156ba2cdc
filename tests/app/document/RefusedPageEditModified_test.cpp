// A page-wide command the heap refused, as the main window runs it on its
// active page: the memory message shows, and whether the page counts as
// changed (for Save and for the question on closing) is what it was before
// the command, on a page saved just now and on one changed since.
#include "app/document/DocCanvasCommands.h"

#include "commands/DocCanvasSize.h"
#include "commands/DocRasterize.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "image/PixelBufferCounts.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "commands/SizeDialogStubs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kiln {
namespace {

// The page starts at 300 x 220, and the two size dialogs below ask for twice that, 600 x 440, so a
// size change that got through would show in the width.
constexpr int32_t kPageWidth = 300;
constexpr int32_t kPageHeight = 220;

// Accepts without touching the request, so the combine runs with whatever options it was handed
// and no window opens.
class CombineOk final : public IRasterizeOptionDialog {
public:
    bool Execute(TRasterizeRequest&) override { return true; }
};

// The name becomes the suffix of the test's name as well as part of the failure labels, so it must
// be unique and hold only letters and digits, as GoogleTest demands.
struct RefusedRow {
    const char* name;
    void (*command)(TMainForm&);
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// the row. Each command has to get as far as asking for pixel memory: one that gave up earlier
// would show no memory message and fail its case.
const RefusedRow kRefusedRows[] = {
    { "ImageSize",
        [](TMainForm& main) {
            ImageSizeStub dialog(2 * kPageWidth, 2 * kPageHeight, "350");
            DocResample(main, dialog);
        } },
    { "CanvasSize",
        [](TMainForm& main) {
            CanvasSizeStub dialog(2 * kPageWidth, 2 * kPageHeight, 2);
            DocResize(main, dialog);
        } },
    { "Trim", [](TMainForm& main) { DocTrimToSelection(main); } },
    { "TurnRight", [](TMainForm& main) { RotateCanvas(main, 0); } },
    { "Flip", [](TMainForm& main) { RotateCanvas(main, 2); } },
    { "CombineLayers",
        [](TMainForm& main) {
            CombineOk dialog;
            DocCombineLayers(main, dialog);
        } },
};

class RefusedPageEditModified : public test::MenuRoadSuite, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
        test::NewPageOfSize(*main, std::to_string(kPageWidth).c_str(), std::to_string(kPageHeight).c_str());
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        CMangaEngine& page = *window->engine;
        // Pixels and mask are written straight into the page, past the commands, so the history is
        // still empty when the test counts its steps.
        page.GetLayer(0)->pixels32.SetPixel(30, 20, 0xffff0000u);
        page.AddLayer8(nullptr)->pixels8.SetPixel(140, 170, 99);
        CMangaSelect& selection = *page.GetActiveSelection();
        for (int32_t y = 40; y < 90; ++y)
            for (int32_t x = 25; x < 160; ++x)
                selection.mask.SetPixel(x, y, 255);
        selection.state = 2;
    }
    TMDIChild* window = nullptr;
};

TEST_P(RefusedPageEditModified, ChangedStateStaysAsItWas)
{
    const RefusedRow& row = kRefusedRows[GetParam()];
    for (const bool changedSince : { false, true }) {
        // As a save leaves the page, then perhaps a change not in the
        // history.
        window->undo.MarkClean();
        window->engine->modified = false;
        if (changedSince) {
            // This makes the history unclean without adding a step: IsClean is expected to be
            // false below while GetCount is still 0.
            window->undo.MarkUnrecordedChange();
            window->engine->modified = true;
        }
        const int32_t width = window->engine->width;
        // Both passes of the loop share one list of messages, so the check is on the increase: the
        // second pass starts from 1 and expects 2.
        const auto warned = [&] { return std::count(boxes.asked.begin(), boxes.asked.end(), "可用内存不足。"); };
        const auto before = warned();
        // The limit is 0 only while the command runs. Building the page, the checks and the next
        // pass must not meet the refusal.
        SetPixelBufferCountLimit(0);
        row.command(*main);
        SetPixelBufferCountLimit(-1);
        const std::string label = std::string(row.name) + (changedSince ? " on a changed page" : " on a saved page");
        EXPECT_EQ(window->engine->width, width) << label;
        EXPECT_EQ(warned(), before + 1) << label << ": the memory message, once";
        EXPECT_EQ(window->undo.GetCount(), 0) << label;
        EXPECT_EQ(window->undo.IsClean(), !changedSince) << label;
        EXPECT_EQ(window->engine->modified, changedSince) << label;
    }
}

// The parameter is an index into the table, from 0 up to but not including its size, so a new row
// becomes a test without any change here.
INSTANTIATE_TEST_SUITE_P(Table, RefusedPageEditModified, ::testing::Range(size_t { 0 }, std::size(kRefusedRows)),
    [](const ::testing::TestParamInfo<size_t>& info) { return std::string(kRefusedRows[info.param].name); });

} // namespace
} // namespace kiln
