#include "app/files/CMRU.h"

#include "util/CConfigFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

std::vector<std::string> Items(const CMRU& list)
{
    std::vector<std::string> items;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetItem(i));
    return items;
}

std::string File(int n)
{
    return "/pages/p" + std::to_string(n) + ".mdp";
}

TEST(CMRU, SeventeenthFileDropsTheOldest)
{
    CConfigFile config;
    CMRU files;
    files.Init(&config, 16, "Config", "MRUFiles");
    for (int n = 1; n <= 16; ++n)
        EXPECT_TRUE(files.Add(File(n)));
    EXPECT_EQ(files.GetCount(), 16);
    EXPECT_TRUE(files.Add(File(17)));
    EXPECT_EQ(files.GetCount(), 16);
    EXPECT_EQ(files.GetItem(0), File(17));
    EXPECT_EQ(files.GetItem(15), File(2));
    EXPECT_FALSE(files.Contains(File(1)));
}

TEST(CMRU, ReAddingAnEntryMovesItToTheHead)
{
    CMRU files;
    files.Init(nullptr, 16, "Config", "MRUFiles");
    for (int n = 8; n >= 1; --n)
        files.Add(File(n)); // entry i is File(i + 1)
    EXPECT_FALSE(files.Add(File(6))); // entry 5
    EXPECT_EQ(Items(files),
        (std::vector<std::string> { File(6), File(1), File(2), File(3), File(4), File(5), File(7), File(8) }));

    // Empty texts never enter; case makes a different path.
    EXPECT_FALSE(files.Add(""));
    EXPECT_TRUE(files.Add("/pages/P6.mdp"));
    EXPECT_EQ(files.GetCount(), 9);

    EXPECT_FALSE(files.MoveToFront(9));
    EXPECT_FALSE(files.MoveToFront(-1));
    EXPECT_TRUE(files.MoveToFront(8));
    EXPECT_EQ(files.GetItem(0), File(8));
}

TEST(CMRU, LoadSkipsGapsRepeatsAndOtherTypes)
{
    CConfigFile config;
    config.SetString("Config", "MRUFiles0", "/a.mdp");
    config.SetString("Config", "MRUFiles2", "/a.mdp"); // no key 1, and a repeat
    config.SetInt("Config", "MRUFiles3", 7); // not a text
    config.SetString("Config", "MRUFiles4", "/b.mdp");
    config.SetString("Config", "MRUFiles16", "/beyond.mdp"); // past the maximum
    config.SetString("Other", "MRUFiles5", "/c.mdp");

    CMRU files;
    files.Init(&config, 16, "Config", "MRUFiles");
    EXPECT_TRUE(files.Load());
    EXPECT_EQ(Items(files), (std::vector<std::string> { "/a.mdp", "/b.mdp" }));
}

TEST(CMRU, SaveWritesTheHeldEntriesAndLeavesHigherKeys)
{
    CConfigFile config;
    config.SetString("Config", "MRUFolders2", "/old");
    CMRU folders;
    folders.Init(&config, 8, "Config", "MRUFolders");
    folders.Add("/x");
    folders.Add("/y");
    EXPECT_TRUE(folders.Save());

    std::string value;
    ASSERT_TRUE(config.GetString("Config", "MRUFolders0", value));
    EXPECT_EQ(value, "/y");
    ASSERT_TRUE(config.GetString("Config", "MRUFolders1", value));
    EXPECT_EQ(value, "/x");
    ASSERT_TRUE(config.GetString("Config", "MRUFolders2", value));
    EXPECT_EQ(value, "/old");

    // The round trip through the store keeps the order.
    CMRU again;
    again.Init(&config, 8, "Config", "MRUFolders");
    again.Load();
    EXPECT_EQ(Items(again), (std::vector<std::string> { "/y", "/x", "/old" }));
}

// A name is bytes and the settings file holds UTF-8 text: a name that is
// not UTF-8 comes back through the written file byte for byte, and every
// other name is stored as it stands.
TEST(CMRU, EveryNameComesBackThroughTheSettingsFileByteForByte)
{
    const std::vector<std::string> names = {
        "/pages/page-\xff\xfe-名.mdp", // not UTF-8
        "/pages/%41 100%.mdp", // escapes that are not
        "/pages/名前.png", "file:/looks-like-a-url.mdp",
        "/pages/\xe5\x90.tif", // a character cut short
    };
    CConfigFile config;
    CMRU files;
    files.Init(&config, 16, "Config", "MRUFiles");
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        files.Add(*name);
    files.Save();
    std::string stored;
    ASSERT_TRUE(config.GetString("Config", "MRUFiles2", stored));
    EXPECT_EQ(stored, names[2]);
    ASSERT_TRUE(config.GetString("Config", "MRUFiles1", stored));
    EXPECT_EQ(stored, names[1]);

    const std::string path = testing::TempDir() + "cmru-config.xml";
    ASSERT_TRUE(config.Save(path));
    CConfigFile read;
    ASSERT_TRUE(read.Load(path));
    CMRU again;
    again.Init(&read, 16, "Config", "MRUFiles");
    again.Load();
    EXPECT_EQ(Items(again), names);
}

} // namespace
} // namespace kiln
