#include "util/SafeFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "support/ScratchFolder.h"

namespace kiln {
namespace {

using test::ScratchFolder;

TEST(SafeFile, WritesNewFileAndReplacesOldOneLeavingNoTemporary)
{
    ScratchFolder dir;
    const std::string path = dir / "doc.mdp";
    ASSERT_TRUE(WriteFileAtomic(path, "first", 5));
    EXPECT_EQ(ScratchFolder::Slurp(path), "first");
    ASSERT_TRUE(WriteFileAtomic(path, "second!", 7));
    EXPECT_EQ(ScratchFolder::Slurp(path), "second!");
    ASSERT_TRUE(WriteFileAtomic(path, nullptr, 0));
    EXPECT_EQ(ScratchFolder::Slurp(path), "");
    EXPECT_EQ(dir.CountEntries(), 1u);
}

TEST(SafeFile, FailureLeavesTargetAndFolderAsTheyWere)
{
    ScratchFolder dir;
    // Missing folder: nothing can be created.
    EXPECT_FALSE(WriteFileAtomic(dir / "missing/doc.mdp", "x", 1));
    // A folder in the target's place: the final rename fails.
    std::filesystem::create_directory(dir / "busy");
    dir.Put("busy/keep", "kept");
    EXPECT_FALSE(WriteFileAtomic(dir / "busy", "x", 1));
    EXPECT_EQ(ScratchFolder::Slurp(dir / "busy/keep"), "kept");
    EXPECT_EQ(dir.CountEntries(), 1u);
    EXPECT_FALSE(WriteFileAtomic(dir.Path(), "x", 1));
    EXPECT_FALSE(WriteFileAtomic("", "x", 1));
}

TEST(SafeFile, DiscardedStreamKeepsOldContents)
{
    ScratchFolder dir;
    const std::string path = dir.Put("a.xml", "old");
    TSafeWrite w;
    ASSERT_TRUE(BeginSafeWrite(path, w));
    std::fputs("new contents", w.file);
    EXPECT_EQ(ScratchFolder::Slurp(path), "old");
    DiscardSafeWrite(w);
    EXPECT_EQ(w.file, nullptr);
    EXPECT_EQ(ScratchFolder::Slurp(path), "old");
    EXPECT_EQ(dir.CountEntries(), 1u);
    EXPECT_FALSE(CommitSafeWrite(w));
}

TEST(SafeFile, KeepsPermissionsAndWritesThroughSymbolicLink)
{
    ScratchFolder dir;
    const std::string real = dir.Put("real.xml", "old");
    chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, dir / "link.xml");
    ASSERT_TRUE(WriteFileAtomic(dir / "link.xml", "new", 3));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.xml"));
    EXPECT_EQ(ScratchFolder::Slurp(real), "new");
    struct stat st { };
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
} // namespace kiln
