/*
 * Tests reading whole files into memory with CFileRead, together with the small path queries of
 * FileSystem. A successful Load replaces the earlier bytes, while a failed one keeps them and
 * records a reason; Contents turns the held bytes into a string for comparison. Small and large
 * files are mixed because they are kept in different kinds of memory, which Free, a new Load and
 * Discard have to handle.
 */
#include "util/CFileRead.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "support/ScratchFolder.h"
#include "util/FileSystem.h"
#include "util/HugePages.h"

namespace kiln {
namespace {

using test::ScratchFolder;

// Takes the length from GetSize, so zero bytes inside the file are kept. The callers use it while
// a file is loaded, as there is no data pointer otherwise.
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
    // The length is given because the text holds a zero byte, where a plain literal would end.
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
    // Five bytes and five mebibytes, one on each side of the huge-page threshold.
    for (const size_t size : { size_t { 5 }, size_t { 5 } << 20 }) {
        CFileRead f;
        ASSERT_TRUE(f.Load(dir.Put("a.bin", std::string(size, 'q'))));
        EXPECT_EQ(f.GetSize(), int64_t(size));
        f.Free();
        EXPECT_EQ(f.GetData(), nullptr);
        EXPECT_EQ(f.GetSize(), 0);
        // A second Free must do nothing, and the Load after it must work as on a new object.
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
    // The order matters: the first case loads the file whose bytes the failing cases must then
    // keep. The cap is inclusive, so 5 bytes pass under a cap of 5 and fail under 4. The last case
    // succeeds after a failure and shows that the reason is reset.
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
    // Zero stands for a missing file and for a folder alike, so the size alone cannot tell them
    // from an empty file.
    EXPECT_EQ(GetFileSizeByName(dir / "nothing"), 0);
    EXPECT_EQ(GetFileSizeByName(dir.Path()), 0);
    const std::string temp = GetTempFolderPath();
    ASSERT_FALSE(temp.empty());
    // The trailing slash lets callers append a file name directly.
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
        // The first term repeats after 256 bytes, so alone it would make all 4096-byte blocks
        // equal. The second term shifts each block: byte 0 is 0 and byte 4096 is 1, so swapped or
        // repeated blocks are noticed.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 4096) & 255);
        return bytes;
    };
    // One byte below the threshold, exactly on it, above it with a tail of five bytes, and tiny.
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
        // Loads the patterned file again, so that the small file's bytes are replaced by each size
        // in turn.
        ASSERT_TRUE(f.Load(dir / "f.bin"));
        EXPECT_EQ(Contents(f), bytes);
    }
}

// A reader done with part of a big file gives back the whole system pages
// inside it (they read as zero); anything not wholly inside the bytes of a
// file read into pages of its own is left alone: a range past the end,
// memory elsewhere, a small file's block.
TEST(CFileRead, DiscardGivesBackOnlyWholePagesInsideABigFilesBytes)
{
    ScratchFolder dir;
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::string bytes(5 << 20, '\0');
    // Values run from 1 to 251, so a zero found later can come only from a discard.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(1 + i % 251);
    CFileRead big, small;
    ASSERT_TRUE(big.Load(dir.Put("big.bin", bytes)));
    ASSERT_TRUE(small.Load(dir.Put("small.bin", bytes.substr(0, 3 * page))));
    std::string elsewhere = bytes.substr(0, 16 * page);
    const std::string elsewhereWas = elsewhere;
    // Example for the first case with pages of 4096 bytes: the range runs from 1000 to 13788, and
    // the whole pages inside it are bytes 4096 to 12288, which is page to 3 * page. Equal bounds
    // mean that nothing changes.
    const struct {
        const char* what;
        size_t offset, length;
        // Bytes [zeroFrom, zeroTo) of the big file read as zero after.
        size_t zeroFrom, zeroTo;
    } cases[] = {
        { "inside, off the page edges", 1000, 3 * page + 500, page, 3 * page },
        { "on page edges", 8 * page, 2 * page, 8 * page, 10 * page },
        { "less than a page", 20 * page + 10, page - 20, 0, 0 },
        { "past the end", bytes.size() - 100, 2 * page, 0, 0 },
        { "nothing", 30 * page, 0, 0, 0 },
    };
    // Carried from case to case like the big file itself, so earlier discards must stay visible
    // and nothing else may change.
    std::string expected = bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        big.Discard(big.GetData() + c.offset, int64_t(c.length));
        // In a build without huge pages the discards are expected to leave the bytes alone.
        if (kHugePagesInBuild)
            std::fill(expected.begin() + std::ptrdiff_t(c.zeroFrom), expected.begin() + std::ptrdiff_t(c.zeroTo), '\0');
        // Compares inside EXPECT_TRUE so that a failure does not print megabytes.
        EXPECT_TRUE(Contents(big) == expected);
    }
    big.Discard(reinterpret_cast<const uint8_t*>(elsewhere.data()), int64_t(elsewhere.size()));
    EXPECT_TRUE(elsewhere == elsewhereWas);
    // The range starts at the block's first byte and is three pages long, so it is the kind of
    // memory, not the length, that keeps it untouched.
    small.Discard(small.GetData(), small.GetSize());
    EXPECT_TRUE(Contents(small) == bytes.substr(0, 3 * page));
}

} // namespace
} // namespace kiln
