#include "util/CFileRead.h"

#include <gtest/gtest.h>
#include <string>

#include "support/ScratchFolder.h"
#include "util/FileSystem.h"
#include "util/HugePages.h"

namespace kiln {
namespace {

using test::ScratchFolder;

std::string Contents(const CFileRead& f)
{
    return std::string(reinterpret_cast<const char*>(f.GetData()), static_cast<size_t>(f.GetSize()));
}

TEST(CFileRead, LoadsWholeFilesAndKeepsThePreviousOnFailure)
{
    ScratchFolder dir;
    CFileRead f;
    EXPECT_EQ(f.GetData(), nullptr);
    EXPECT_FALSE(f.Load(dir / "missing"));
    ASSERT_TRUE(f.Load(dir.Put("a.bin", std::string("ab\0c", 4))));
    EXPECT_EQ(Contents(f), std::string("ab\0c", 4));
    EXPECT_FALSE(f.Load(dir.Put("empty.bin", "")));
    EXPECT_FALSE(f.Load(dir.Path())); // a folder
    EXPECT_FALSE(f.Load(dir / "missing"));
    EXPECT_EQ(Contents(f), std::string("ab\0c", 4));
    ASSERT_TRUE(f.Load(dir.Put("b.bin", "xyz")));
    EXPECT_EQ(Contents(f), "xyz");
}

// Freeing early hands back small and huge-page blocks alike, once.
TEST(CFileRead, FreeHandsTheBytesBackEarly)
{
    ScratchFolder dir;
    for (const size_t size : { size_t { 5 }, size_t { 5 } << 20 }) {
        CFileRead f;
        ASSERT_TRUE(f.Load(dir.Put("a.bin", std::string(size, 'q'))));
        EXPECT_EQ(f.GetSize(), int64_t(size));
        f.Free();
        EXPECT_EQ(f.GetData(), nullptr);
        EXPECT_EQ(f.GetSize(), 0);
        f.Free();
        ASSERT_TRUE(f.Load(dir.Put("b.bin", "xyz")));
        EXPECT_EQ(Contents(f), "xyz");
    }
}

TEST(CFileRead, TellsWhyALoadFailedAndHonoursTheSizeCap)
{
    ScratchFolder dir;
    CFileRead f;
    const std::string file = dir.Put("a.bin", "12345");
    const struct {
        const char* what;
        std::string path;
        int64_t maxBytes;
        CFileRead::Failure failure;
    } cases[] = {
        { "at the cap", file, 5, CFileRead::Failure::kNone },
        { "missing", dir / "missing", INT64_MAX, CFileRead::Failure::kMissing },
        { "empty", dir.Put("empty.bin", ""), INT64_MAX, CFileRead::Failure::kEmpty },
        { "folder", dir.Path(), INT64_MAX, CFileRead::Failure::kUnreadable },
        { "over the cap", file, 4, CFileRead::Failure::kTooLarge },
        { "under the cap", file, 6, CFileRead::Failure::kNone },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.Load(c.path, c.maxBytes), c.failure == CFileRead::Failure::kNone);
        EXPECT_EQ(f.GetFailure(), c.failure);
        EXPECT_EQ(Contents(f), "12345");
    }
}

TEST(FileSystem, ExistenceAndSize)
{
    ScratchFolder dir;
    const std::string file = dir.Put("f.txt", "12345");
    EXPECT_TRUE(DoesFileExist(file));
    EXPECT_TRUE(DoesFileExist(dir.Path())); // a folder counts
    EXPECT_FALSE(DoesFileExist(dir / "nothing"));
    EXPECT_FALSE(DoesFileExist(""));
    EXPECT_TRUE(DoesFolderExist(dir.Path()));
    EXPECT_FALSE(DoesFolderExist(file));
    EXPECT_EQ(GetFileSizeByName(file), 5);
    EXPECT_EQ(GetFileSizeByName(dir / "nothing"), 0);
    EXPECT_EQ(GetFileSizeByName(dir.Path()), 0);
    const std::string temp = GetTempFolderPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(DoesFolderExist(temp));
}

// Files of megabytes are read into huge pages, smaller ones into malloc's
// memory; whichever a load replaces, and whichever a failure keeps, the
// bytes are the file's.
TEST(CFileRead, LargeAndSmallFilesReplaceEachOther)
{
    ScratchFolder dir;
    auto pattern = [](size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 4096) & 255);
        return bytes;
    };
    const size_t sizes[] = { kHugePageBytes - 1, kHugePageBytes, 2 * kHugePageBytes + 5, 7 };
    CFileRead f;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string bytes = pattern(size);
        ASSERT_TRUE(f.Load(dir.Put("f.bin", bytes)));
        EXPECT_EQ(Contents(f), bytes);
        EXPECT_FALSE(f.Load(dir.Put("empty.bin", "")));
        EXPECT_EQ(Contents(f), bytes);
        ASSERT_TRUE(f.Load(dir.Put("small.bin", "xyz")));
        EXPECT_EQ(Contents(f), "xyz");
        ASSERT_TRUE(f.Load(dir / "f.bin"));
        EXPECT_EQ(Contents(f), bytes);
    }
}

} // namespace
} // namespace kiln
