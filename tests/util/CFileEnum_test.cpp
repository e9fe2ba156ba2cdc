/*
 * Checks the folder walks of CFileEnum and CFolderEnum on a small tree that the fixture builds
 * anew for each test. Found cuts the scratch folder off the results, so the expected lists show
 * both which files were taken and in what order. A filter is set with AddExtension before
 * Enumerate, and results pile up over several walks until Clear.
 */
#include "util/CFileEnum.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "util/CFolderEnum.h"

namespace kiln {
namespace {

using test::ScratchFolder;

// A small library tree: files beside and inside sub-folders.
class LibraryTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Covers an upper-case extension, a name with .png in the middle, a name without
        // extension, and files one and two levels down.
        for (const char* name :
            { "b.png", "A.PNG", "a.png.bak", "c.bmp", "noext", "sub/d.png", "sub/deep/e.png", "z/f.png" })
            dir.Put(name, "x");
    }
    std::vector<std::string> Found(const CFileEnum& e) const
    {
        std::vector<std::string> names;
        // Cuts by length, which is right as long as the results begin with the folder's path
        // including its final slash.
        for (int i = 0; i < e.GetCount(); ++i)
            names.push_back(e.GetFile(i).substr(dir.Path().size()));
        return names;
    }
    ScratchFolder dir;
};

TEST_F(LibraryTree, FiltersOnTheLoweredExtensionInSortedOrder)
{
    CFileEnum e;
    e.AddExtension(".png");
    e.Enumerate(dir.Path(), false);
    // "a.png.bak" is left out because just the last extension counts.
    EXPECT_EQ(Found(e), (std::vector<std::string> { "A.PNG", "b.png" }));
    // An index outside the range gives an empty string at either end.
    EXPECT_EQ(e.GetFile(-1), "");
    EXPECT_EQ(e.GetFile(e.GetCount()), "");
    EXPECT_TRUE(e.MatchExtension(".png"));
    EXPECT_FALSE(e.MatchExtension(".PNG")); // the caller lowers first
}

TEST_F(LibraryTree, RecursiveListsSubFolderFilesWhereTheyAreMet)
{
    CFileEnum e;
    e.AddExtension(".png");
    e.Enumerate(dir.Path(), true);
    EXPECT_EQ(Found(e), (std::vector<std::string> { "A.PNG", "b.png", "sub/d.png", "sub/deep/e.png", "z/f.png" }));
    // found is not cleared by another walk; Clear keeps the filter.
    e.Enumerate(dir / "z", false); // a missing trailing slash is added
    // The five files of the first walk plus "z/f.png" a second time: repeated finds are not
    // merged.
    EXPECT_EQ(e.GetCount(), 6);
    e.Clear();
    EXPECT_EQ(e.GetCount(), 0);
    e.Enumerate(dir.Path(), false);
    EXPECT_EQ(e.GetCount(), 2);
}

TEST_F(LibraryTree, EmptyFilterTakesEveryFileAndMissingFolderNothing)
{
    CFileEnum e;
    e.Enumerate(dir.Path(), false);
    EXPECT_EQ(Found(e), (std::vector<std::string> { "A.PNG", "a.png.bak", "b.png", "c.bmp", "noext" }));
    e.Enumerate(dir / "missing/", true);
    EXPECT_EQ(e.GetCount(), 5);
}

TEST_F(LibraryTree, SymbolicLinkLoopsAreWalkedOnce)
{
    // Leads from the deepest folder back to the root, so a walk that followed links without
    // remembering folders would keep going round.
    std::filesystem::create_directory_symlink(dir.Path(), dir / "sub/deep/loop");
    std::filesystem::create_directory_symlink(dir / "z", dir / "y");
    CFileEnum e;
    e.AddExtension(".png");
    e.Enumerate(dir.Path(), true);
    // "y" is the same folder as "z" and is met first.
    EXPECT_EQ(Found(e), (std::vector<std::string> { "A.PNG", "b.png", "sub/d.png", "sub/deep/e.png", "y/f.png" }));
}

TEST_F(LibraryTree, FolderEnumListsDirectSubFoldersOnly)
{
    CFolderEnum f;
    f.Enumerate(dir.Path());
    // "sub/deep" is one level too far down, and files do not count.
    ASSERT_EQ(f.GetCount(), 2);
    EXPECT_EQ(f.GetFolder(0), dir / "sub");
    EXPECT_EQ(f.GetFolder(1), dir / "z");
    EXPECT_EQ(f.GetFolder(2), "");
    EXPECT_EQ(f.GetFolder(-1), "");
}

} // namespace
} // namespace kiln
