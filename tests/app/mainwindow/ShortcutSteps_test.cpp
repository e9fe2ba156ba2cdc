/*
 * Checks how the shortcut table gets from disk to the menus and the held-key actions. The fixture
 * gives each test a scratch main form and a table at its defaults. The tests then run the shell's
 * load and save steps on shortcut.xml, read the View menu captions, or set key states and let the
 * main form act on them. ShortcutKeys is global state shared by all of these, so it is reset both
 * before and after each test.
 */
#include "app/document/DocumentContext.h"
#include "app/document/TMDIChild.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/ShortcutCaptions.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/ShellSteps.h"
#include "engine/CMangaAlign.h"
#include "platform/KeyState.h"
#include "shortcuts/TShortcutKeys.h"
#include "toolstate/CMangaControl.h"

#include "app/MainFormFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QAction>

namespace kiln {
namespace {

// Reads in binary mode so that comparisons see the exact bytes on disk. A file that cannot be
// opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShortcutStepsTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        ResetShortcutKeys();
        main = test::MakeScratchMainForm(scratch, services);
        path = main->settingsFolder + "shortcut.xml";
    }
    void TearDown() override
    {
        // The table outlives the form, so bindings changed by a test would otherwise carry over
        // into the next one.
        test::MainFormSuite::TearDown();
        ResetShortcutKeys();
    }
    std::string path;
};

TEST_F(ShortcutStepsTest, TheFileIsReadAtStartAndWrittenAtClose)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the load step reads it.
    std::ofstream(path) << "<Shortcuts><Data type=\"Undo\" vkey=\"90\" shift=\"false\" /></Shortcuts>";
    RunDefaultShellStep(*main, TShellStep::LoadShortcuts);
    EXPECT_EQ(ShortcutKeys.vkey[51], 90);
    // Entry 0 has a default key (66), so zero here shows that loading replaces the whole table
    // rather than merging into it.
    EXPECT_EQ(ShortcutKeys.vkey[0], 0) << "the file's bindings only";
    ShortcutKeys.vkey[52] = 89;
    RunDefaultShellStep(*main, TShellStep::SaveShortcuts);
    EXPECT_NE(ReadText(path).find("<Data type=\"Redo\" vkey=\"89\" shift=\"false\" />"), std::string::npos);
}

TEST_F(ShortcutStepsTest, AFileThatFailedToLoadIsNotOverwritten)
{
    // Cut off inside a tag, so parsing fails and the table keeps its defaults.
    std::ofstream(path) << "<Shortcuts><Data type=";
    RunDefaultShellStep(*main, TShellStep::LoadShortcuts);
    EXPECT_EQ(ShortcutKeys.vkey[0], 66) << "the defaults stay";
    RunDefaultShellStep(*main, TShellStep::SaveShortcuts);
    // The save step must leave the broken file byte for byte, so a user's damaged bindings are not
    // replaced by defaults.
    EXPECT_EQ(ReadText(path), "<Shortcuts><Data type=");

    // A missing file does not count as a failed load: loading again lifts the block on saving, and
    // the defaults are written out.
    std::filesystem::remove(path);
    RunDefaultShellStep(*main, TShellStep::LoadShortcuts);
    RunDefaultShellStep(*main, TShellStep::SaveShortcuts);
    EXPECT_NE(ReadText(path).find("type=\"ToolBrush\" vkey=\"66\""), std::string::npos) << "no file: written";
}

TEST_F(ShortcutStepsTest, ViewMenuCaptionsShowTheKeys)
{
    const auto caption = [this](const char* item) { return main->mainMenu->Item(item)->text().toStdString(); };
    RunDefaultShellStep(*main, TShellStep::LoadShortcuts); // no file: the defaults
    EXPECT_EQ(caption("ViewZoomInItem"), "放大(&I)\tPageUp / Ctrl+ +");
    EXPECT_EQ(caption("ViewZoomOutItem"), "缩小(&O)\tPageDown / Ctrl+ -");
    EXPECT_EQ(caption("ViewMirrorItem"), "水平翻转(&M)\tDown");
    EXPECT_EQ(caption("ViewAllEndItem"), "复位旋转/翻转(&N)\tUp");

    // Entries 41, 42 and 40 belong to zoom in, zoom out and mirror. Key 0 means unbound: its text
    // disappears, while the fixed "Ctrl+ +" part and the tab stay.
    ShortcutKeys.vkey[41] = 0;
    ShortcutKeys.vkey[42] = 'K';
    ShortcutKeys.shift[42] = true;
    ShortcutKeys.vkey[40] = 0;
    // Writing to the table directly does not change the menu texts; they have to be rebuilt.
    UpdateShortcutCaptions(*main);
    EXPECT_EQ(caption("ViewZoomInItem"), "放大(&I)\tCtrl+ +");
    EXPECT_EQ(caption("ViewZoomOutItem"), "缩小(&O)\tShift+K / Ctrl+ -");
    EXPECT_EQ(caption("ViewMirrorItem"), "水平翻转(&M)\t");
    EXPECT_TRUE(main->mainMenu->Item("ViewZoomInItem")->shortcut().isEmpty()) << "the key is only text";
}

TEST_F(ShortcutStepsTest, HeldKeysRunTheirActions)
{
    CMangaAlign& align = *services.align;
    TMangaToolMode& tool = services.toolMode;
    // Clears the key state on both sides, so no key leaks from one press into the next.
    const auto press = [this](std::initializer_list<int> keys) {
        ClearKeyState();
        for (int k : keys)
            SetKeyDown(k, true);
        main->ProcessShortcutActions();
        ClearKeyState();
    };
    tool.SelectToolButton(0); // brush
    press({ '2' });
    EXPECT_EQ(align.GetSnapMode(), kSnapParallel);
    EXPECT_EQ(align.GetGuide(), kGuideNone) << "a brush sets the snap mode only";
    press({ '7' });
    EXPECT_EQ(align.GetSnapMode(), kSnapCurve);

    // With a selection tool the digit keys choose the shape guide instead, and the snap mode stays
    // at the curve set above.
    tool.SelectToolButton(16); // rectangle selection
    press({ '3' });
    EXPECT_EQ(align.GetGuide(), kGuideRulerCm);
    EXPECT_EQ(align.GetSnapMode(), kSnapCurve);
    press({ '4' });
    EXPECT_EQ(align.GetGuide(), kGuideRulerMm);
    press({ '5' });
    EXPECT_EQ(align.GetGuide(), kGuideRulerMm) << "no fifth shape guide";

    services.control->ResetColors();
    services.control->SetForeColor(0xff112233u);
    press({ 'X' });
    EXPECT_EQ(services.control->GetForeColor(), 0xffffffffu);
    EXPECT_EQ(services.control->GetBackColor(), 0xff112233u);
    // A swap here would bring back 0xff112233, so an unchanged white foreground proves that
    // nothing ran.
    press({ VK_CONTROL, 'X' });
    EXPECT_EQ(services.control->GetForeColor(), 0xffffffffu) << "Ctrl held: no action";

    press({ 'E' });
    EXPECT_EQ(tool.kind, TMangaToolMode::kBrush) << "the eraser is a brush-kind tool button";
    press({ 'M' });
    EXPECT_EQ(tool.kind, TMangaToolMode::kSelect);

    TMDIChild* window = CreateDocumentWindow(*main, "a.mdp");
    ASSERT_EQ(ActiveDocumentWindow(*main), window);
    // The held button is read from the active document's input, hence the window opened first.
    window->input.buttonHeld = true;
    press({ 'X' });
    EXPECT_EQ(services.control->GetForeColor(), 0xffffffffu) << "nothing while a button is held";
    window->input.buttonHeld = false;
    press({ 'D' });
    EXPECT_EQ(services.control->GetForeColor(), 0xff000000u);
    EXPECT_EQ(services.control->GetBackColor(), 0xffffffffu);
}

TEST_F(ShortcutStepsTest, EveryDocumentHandlerAsksTheTable)
{
    // Comparing addresses shows that the handler uses the global table itself, not a copy that
    // would miss later rebinding.
    TDocumentContext context(services, {});
    EXPECT_EQ(context.input.Shortcuts(), &ShortcutKeys);
}

} // namespace
} // namespace kiln
