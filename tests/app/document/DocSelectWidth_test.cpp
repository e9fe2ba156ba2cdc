// The Select menu's width commands through their dialogs: the caption and
// resolution each dialog is shown with, the width and side it gives, one
// undo step, and nothing on Cancel.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/MainFormFixture.h"
#include "app/document/DocSelect.h"
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/shell/AppServices.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/TUndoData.h"
#include "image/CImageTile.h"
#include "toolstate/CMangaControl.h"

#include <QSignalSpy>

namespace kiln {
namespace {

// Dialogs that answer as set and record what they were shown with.
class ScriptedDialogs : public ISelectWidthDialogs {
public:
    // The width is written even when the answer is Cancel, so a command that ignored the returned
    // flag would go on with a usable value and be caught.
    bool AskWidth(const std::string& caption, int32_t dpi, int32_t& pixels) override
    {
        captions.push_back(caption);
        shownDpi = dpi;
        pixels = width;
        return ok;
    }
    // Records into the same caption list as the plain width question, so a test sees whichever
    // dialog was opened.
    bool AskBorder(const std::string& caption, int32_t dpi, int32_t& pixels, int& chosenSide) override
    {
        captions.push_back(caption);
        shownDpi = dpi;
        pixels = width;
        chosenSide = side;
        return ok;
    }
    // Unless a test changes them, the answers are OK, a width of 1 and side 0.
    bool ok = true;
    int32_t width = 1;
    int side = 0;
    std::vector<std::string> captions;
    int32_t shownDpi = 0;
};

class SelectWidthTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->show();
    }
    // Opens a 120 x 90 page at 350 dpi, the resolution the dialogs must be shown with, and selects
    // the square on it. Null means that no page was made.
    TMDIChild* NewPage(TLayerKind kind)
    {
        if (!NewDocumentWithPresets(services, 120, 90, 350, static_cast<int32_t>(kind), -1))
            return nullptr;
        TMDIChild* window = ActiveDocumentWindow(*main);
        if (window)
            Select(*window);
        return window;
    }
    // The selection (40 .. 60) x (30 .. 50).
    static void Select(TMDIChild& window)
    {
        // Written straight into the mask, so the selection itself adds no undo step.
        CImageTile8& mask = window.engine->GetActiveSelection()->mask;
        for (int32_t y = 30; y < 50; ++y)
            for (int32_t x = 40; x < 60; ++x)
                mask.SetPixel(x, y, 255);
    }
    static uint8_t Mask(const TMDIChild& window, int32_t x, int32_t y)
    {
        return window.engine->GetActiveSelection()->mask.GetPixel(x, y);
    }
    ScriptedDialogs dialogs;
};

// With a width of 5, extending moves the left edge from 40 to 35 and leaves column 34 out.
// Shrinking takes columns 40 to 44, so 44 is the last one lost. Feathering softens column 40 and
// must not reach column 20.
TEST_F(SelectWidthTest, ExtendShrinkAndFeatherTakeTheDialogsWidth)
{
    struct Case {
        // The three commands share one signature, so the table can hold them as plain function
        // pointers.
        void (*command)(TMainForm&, ISelectWidthDialogs&);
        const char* caption;
        const char* undo;
        // (x, y) and its mask value afterwards.
        int32_t x, y;
        // A 0 is not compared exactly: the check then asks for any value below 255, because a
        // feathered edge is partly selected.
        uint8_t after;
        // A column of row 45 left unselected.
        int32_t beyond;
    };
    const Case cases[] = {
        { DocSelectExtend, "扩展选区", "Select (Extend)", 35, 45, 255, 34 },
        { DocSelectShrink, "收缩选区", "Select (Shrink)", 44, 45, 0, 34 },
        { DocSelectGauss, "羽化选区", "Select (Gauss)", 40, 45, 0, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TMDIChild* window = NewPage(TLayerKind::Bits8);
        ASSERT_NE(window, nullptr);
        // The dialogs outlive a case; without this the list would still hold the earlier captions.
        dialogs.captions.clear();
        dialogs.width = 5;
        c.command(*main, dialogs);
        ASSERT_EQ(dialogs.captions, std::vector<std::string> { c.caption });
        EXPECT_EQ(dialogs.shownDpi, 350);
        ASSERT_EQ(window->undo.GetCount(), 1);
        EXPECT_EQ(window->undo.PeekUndo()->caption, c.undo);
        if (c.after == 0)
            EXPECT_LT(Mask(*window, c.x, c.y), 255) << "no longer fully selected";
        else
            EXPECT_EQ(Mask(*window, c.x, c.y), c.after);
        EXPECT_EQ(Mask(*window, c.beyond, 45), 0) << "beyond the width";
        // Closed so that the next page opened is the active one.
        window->close();
    }
    // Cancel: nothing.
    TMDIChild* window = NewPage(TLayerKind::Bits8);
    ASSERT_NE(window, nullptr);
    dialogs.ok = false;
    DocSelectExtend(*main, dialogs);
    EXPECT_EQ(window->undo.GetCount(), 0);
    // Column 38 is two pixels from the edge at 40. The width is still 5, so it would be selected
    // had the command run.
    EXPECT_EQ(Mask(*window, 38, 45), 0);
}

TEST_F(SelectWidthTest, TheOutsideBorderPaintsThreePixelsInTheForegroundColour)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32);
    ASSERT_NE(window, nullptr);
    // Given with alpha 0 but expected as 0xffc03010 in the layer: the border is painted opaque.
    services.control->SetForeColor(0x00c03010u);
    dialogs.width = 3;
    // Side 1 puts the border outside the selection.
    dialogs.side = 1;
    // The layer panel hears of the painted layer.
    QSignalSpy layerPanel(&services.notices, &DocumentNotifier::layerPixelsChanged);
    DocSelectBorder(*main, dialogs);
    EXPECT_EQ(dialogs.captions, std::vector<std::string> { "描边选区" });
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(layerPanel.count(), 1);
    const CImageTile32& pixels = window->engine->GetActiveLayer()->pixels32;
    // Three pixels outward from the left edge at 40 are columns 37, 38 and 39; 36 and 40 are
    // checked next as their neighbours.
    for (int32_t x = 37; x < 40; ++x)
        EXPECT_EQ(pixels.GetPixel(x, 40), 0xffc03010u) << x;
    EXPECT_NE(pixels.GetPixel(36, 40), 0xffc03010u) << "three pixels, no more";
    EXPECT_NE(pixels.GetPixel(40, 40), 0xffc03010u) << "the selection itself stays";
    // The selection ends before row 50, so the border below it covers rows 50 to 52, and this is
    // its outermost row.
    EXPECT_EQ(pixels.GetPixel(50, 52), 0xffc03010u) << "below it too";

    dialogs.ok = false;
    DocSelectBorder(*main, dialogs);
    // Both counts still hold the first run's 1, so a cancelled command that did anything would
    // make it 2.
    EXPECT_EQ(window->undo.GetCount(), 1) << "Cancel";
    EXPECT_EQ(layerPanel.count(), 1) << "Cancel tells nothing";
}

} // namespace
} // namespace kiln
