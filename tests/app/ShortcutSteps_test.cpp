/*
 * Runs the main form's load and save shell steps against a scratch shortcut.xml and looks at the
 * result in the ShortcutKeys table, in the file text and in the View menu captions. Load has to
 * run before save, since how the load went decides whether save may write. The table is global, so
 * the fixture resets it around each test and no binding leaks into the next one.
 */
#include "app/DocumentContext.h"
#include "app/MainMenu.h"
#include "app/ShellSteps.h"
#include "app/ShortcutCaptions.h"
#include "app/TMainForm.h"
#include "shortcuts/TShortcutKeys.h"

#include "MainFormFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QAction>

namespace kiln {
namespace {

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
        test::MainFormSuite::TearDown();
        ResetShortcutKeys();
    }
    std::string path;
};

TEST_F(ShortcutStepsTest, TheFileIsReadAtStartAndWrittenAtClose)
{
    std::ofstream(path) << "<Shortcuts><Data type=\"Undo\" vkey=\"90\" shift=\"false\" /></Shortcuts>";
    RunDefaultShellStep(*main, TShellStep::LoadShortcuts);
    EXPECT_EQ(ShortcutKeys.vkey[51], 90);
    // Slot 0 holds 66 by default, so a zero here shows that a good load clears the slots the file
    // does not name.
    EXPECT_EQ(ShortcutKeys.vkey[0], 0) << "the file's bindings only";
    ShortcutKeys.vkey[52] = 89;
    RunDefaultShellStep(*main, TShellStep::SaveShortcuts);
    EXPECT_NE(ReadText(path).find("<Data type=\"Redo\" vkey=\"89\" shift=\"false\" />"), std::string::npos);
}

TEST_F(ShortcutStepsTest, AFileThatFailedToLoadIsNotOverwritten)
{
    std::ofstream(path) << "<Shortcuts><Data type=";
    RunDefaultShellStep(*main, TShellStep::LoadShortcuts);
    EXPECT_EQ(ShortcutKeys.vkey[0], 66) << "the defaults stay";
    RunDefaultShellStep(*main, TShellStep::SaveShortcuts);
    EXPECT_EQ(ReadText(path), "<Shortcuts><Data type=");

    // A missing file does not count as a failed load, so the same load and save pair now writes
    // the defaults.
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

    // A key of 0 drops the table's part of a caption and leaves the fixed Ctrl part; the mirror
    // item has no fixed part, so only its tab remains.
    ShortcutKeys.vkey[41] = 0;
    ShortcutKeys.vkey[42] = 'K';
    ShortcutKeys.shift[42] = true;
    ShortcutKeys.vkey[40] = 0;
    UpdateShortcutCaptions(*main);
    EXPECT_EQ(caption("ViewZoomInItem"), "放大(&I)\tCtrl+ +");
    EXPECT_EQ(caption("ViewZoomOutItem"), "缩小(&O)\tShift+K / Ctrl+ -");
    EXPECT_EQ(caption("ViewMirrorItem"), "水平翻转(&M)\t");
    EXPECT_TRUE(main->mainMenu->Item("ViewZoomInItem")->shortcut().isEmpty()) << "the key is only text";
}

TEST_F(ShortcutStepsTest, EveryDocumentHandlerAsksTheTable)
{
    TDocumentContext context(services, {});
    // Comparing addresses shows that the context points at the live table, so a changed binding
    // reaches it with no copy to refresh.
    EXPECT_EQ(context.input.shortcuts, &ShortcutKeys);
}

} // namespace
} // namespace kiln
