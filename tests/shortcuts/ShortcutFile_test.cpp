/*
 * Checks how the shortcut table is written to XML and read back, as text and through files. The
 * table under test is the global ShortcutKeys, so the fixture puts the defaults back before and
 * after each test. Tests set up bindings in it, save or load, then look at the table itself or at
 * the bytes written. Fixed inputs come from the test data folder, while written files go to a
 * scratch folder owned by the fixture.
 */
#include "shortcuts/ShortcutFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shortcuts/TShortcutKeys.h"
#include "support/ScratchFolder.h"

namespace kiln {
namespace {

std::string ReadText(const std::string& path)
{
    // Binary mode leaves line ends alone, so the golden comparison is byte for byte. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kData = std::string(PW_TEST_DATA) + "/shortcuts/";

class ShortcutFileTest : public ::testing::Test {
protected:
    void SetUp() override { ResetShortcutKeys(); }
    void TearDown() override { ResetShortcutKeys(); }
    static void Bind(size_t action, int32_t key, bool shift)
    {
        ShortcutKeys.vkey[action] = key;
        ShortcutKeys.shift[action] = shift;
    }
    static void ExpectBinding(size_t action, int32_t key, bool shift)
    {
        EXPECT_EQ(ShortcutKeys.vkey[action], key) << action;
        EXPECT_EQ(ShortcutKeys.shift[action], shift) << action;
    }
    test::ScratchFolder folder;
};

TEST_F(ShortcutFileTest, DefaultsWriteTheGoldenFileAndReadBack)
{
    const std::string golden = ReadText(kData + "default.xml");
    EXPECT_EQ(ShortcutXmlText(), golden);
    const std::string path = folder / "shortcut.xml";
    ASSERT_TRUE(SaveShortcutXml(path));
    EXPECT_EQ(ReadText(path), golden);

    // With the table emptied first, the defaults seen below can only have come from the file.
    ClearShortcutKeys();
    ASSERT_TRUE(LoadShortcutXml(path));
    const TShortcutKeys defaults;
    EXPECT_EQ(ShortcutKeys.vkey, defaults.vkey);
    EXPECT_EQ(ShortcutKeys.shift, defaults.shift);
}

TEST_F(ShortcutFileTest, NothingBoundAndAShiftWithoutKey)
{
    ClearShortcutKeys();
    // A Shift flag with key 0 counts as unbound, so it leaves no element in the text.
    Bind(5, 0, true);
    EXPECT_EQ(ShortcutXmlText(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Shortcuts />\n");
    Bind(7, 300, true);
    // The load replaces the whole table: action 5 still has its Shift flag in memory here and
    // loses it, as the text holds nothing for it.
    ASSERT_TRUE(LoadShortcutXmlText(ShortcutXmlText()));
    ExpectBinding(5, 0, false);
    ExpectBinding(7, 300, true);
}

TEST_F(ShortcutFileTest, ElementsThatBindAndElementsThatDoNot)
{
    // Both actions start with another key and Shift on, so the expected 66 without Shift shows
    // that key and flag are both overwritten.
    Bind(2, 11, true);
    Bind(13, 12, true);
    ASSERT_TRUE(LoadShortcutXml(kData + "nested_and_bad.xml"));
    ExpectBinding(0, 0, false); // the defaults are gone
    ExpectBinding(2, 66, false); // "+66", "TRUE" is no true
    ExpectBinding(13, 66, false); // "066", "1"
    ExpectBinding(25, 0, false); // " 66" skips the element
    ExpectBinding(15, 0, false); // "0x42"
    ExpectBinding(28, 0, false); // past 32 bits
    ExpectBinding(29, 0, false); // nested deeper
    ExpectBinding(51, 90, false); // the later element decides; no vkey case rule
    for (size_t a = 0; a < size_t(kShortcutActionCount); ++a) {
        if (a != 2 && a != 13 && a != 51) {
            EXPECT_EQ(ShortcutKeys.vkey[a], 0) << "unknown or empty types bind nothing: " << a;
        }
    }
}

TEST_F(ShortcutFileTest, FilesThatKeepOrEmptyTheTable)
{
    struct Case {
        const char* text;
        bool loads;
        bool keeps;
        const char* what;
    } cases[] = {
        { "", false, true, "an empty file" },
        { "<?xml version=\"1.0\" ?>\n<Shortcuts>\n    <Data type=\"ToolBrush\" vk", false, true, "cut in a tag" },
        { "<Other><Data type=\"ToolBrush\" vkey=\"70\" /></Other>", true, false, "another root" },
        { "<Shortcuts />", true, false, "nothing bound" },
    };
    for (const Case& c : cases) {
        // Action 0 on key 66 and the Shift flag of action 37 are defaults, so these two tell a
        // kept table from an emptied one. Text that fails to parse keeps the table; text that
        // parses replaces it, even when its root is not Shortcuts.
        ResetShortcutKeys();
        EXPECT_EQ(LoadShortcutXmlText(c.text), c.loads) << c.what;
        EXPECT_EQ(ShortcutKeys.vkey[0], c.keeps ? 66 : 0) << c.what;
        EXPECT_EQ(ShortcutKeys.shift[37], c.keeps) << c.what;
    }

    ResetShortcutKeys();
    EXPECT_TRUE(LoadShortcutXml(folder / "missing.xml")) << "no file: the defaults stay";
    ExpectBinding(0, 66, false);
    const std::string broken = folder / "broken.xml";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // load reads it.
    std::ofstream(broken) << "<Shortcuts><Data";
    EXPECT_FALSE(LoadShortcutXml(broken));
    ExpectBinding(0, 66, false);
}

TEST_F(ShortcutFileTest, AFailedSaveReportsItAndKeepsWhatWasThere)
{
    EXPECT_FALSE(SaveShortcutXml(folder / "missing/shortcut.xml"));
    // A folder in the file's place cannot be replaced; what it holds stays.
    const std::string path = folder / "shortcut.xml";
    std::filesystem::create_directory(path);
    // The file inside makes the folder non-empty, so neither a plain remove nor a rename can put a
    // file in its place.
    std::ofstream(path + "/kept") << "old";
    EXPECT_FALSE(SaveShortcutXml(path));
    EXPECT_EQ(ReadText(path + "/kept"), "old");
    // The one entry is the shortcut.xml folder. A leftover temporary, or a "missing" folder made
    // by the first save, would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary left";
}

} // namespace
} // namespace kiln
