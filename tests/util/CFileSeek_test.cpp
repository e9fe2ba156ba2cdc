/*
 * Tests CFileSeek as a reader and as a writer: its position, its two error flags and the way a
 * written file takes the place of an old one. Reading and writing have separate flags, both set
 * until an open in that direction succeeds. New bytes do not show under the target name before
 * Close, and the tests count folder entries to see that nothing else remains.
 */
#include "util/CFileSeek.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>

#include <sys/resource.h>

#include "support/ScratchFolder.h"

namespace kiln {
namespace {

using test::ScratchFolder;

TEST(CFileSeek, ErrorFlagsStartSetAndOpenClearsOnlyItsOwn)
{
    ScratchFolder dir;
    CFileSeek f;
    EXPECT_TRUE(f.HasReadError());
    EXPECT_TRUE(f.HasWriteError());
    ASSERT_TRUE(f.OpenWrite(dir / "out.bin"));
    EXPECT_TRUE(f.HasReadError());
    EXPECT_FALSE(f.HasWriteError());
    f.Close();
    EXPECT_FALSE(f.HasWriteError());
    // A failed open keeps the flags: a writer that never got its file fails.
    CFileSeek g;
    EXPECT_FALSE(g.OpenWrite(dir / "missing/out.bin"));
    // Nothing is open after the failed OpenWrite, so the write is refused and the flag is still
    // set after Close.
    EXPECT_FALSE(g.Write("x", 1));
    g.Close();
    EXPECT_TRUE(g.HasWriteError());
    EXPECT_FALSE(g.OpenRead(dir / "missing.bin"));
    EXPECT_TRUE(g.HasReadError());
}

TEST(CFileSeek, PositionCountsRequestedBytesEvenWhenShort)
{
    ScratchFolder dir;
    const std::string path = dir.Put("ten.bin", "0123456789");
    CFileSeek f;
    ASSERT_TRUE(f.OpenRead(path));
    char buffer[16] = {};
    // A request for zero bytes answers false but is not an error: position and flag stay as they
    // were.
    EXPECT_FALSE(f.Read(buffer, 0));
    EXPECT_EQ(f.GetPosition(), 0);
    EXPECT_FALSE(f.HasReadError());
    ASSERT_TRUE(f.Read(buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "0123");
    ASSERT_TRUE(f.Skip(2));
    ASSERT_TRUE(f.Read(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "67");
    EXPECT_FALSE(f.Read(buffer, 5)); // only 2 left
    EXPECT_TRUE(f.HasReadError());
    // 4 read, 2 skipped and 2 read make 8. The failed request for 5 is counted in full, giving 13
    // in a file of 10 bytes.
    EXPECT_EQ(f.GetPosition(), 13);
    ASSERT_TRUE(f.Rewind());
    EXPECT_EQ(f.GetPosition(), 0);
    EXPECT_TRUE(f.HasReadError()); // sticky until the next OpenRead
    ASSERT_TRUE(f.OpenRead(path));
    EXPECT_FALSE(f.HasReadError());
}

TEST(CFileSeek, AlignToSkipsToTheNextMultiple)
{
    ScratchFolder dir;
    CFileSeek f;
    ASSERT_TRUE(f.OpenWrite(dir / "a.bin"));
    f.Write("0123456789abc", 13);
    // 13 moves up to 16; the second call finds a multiple of 4 and stays. The three skipped bytes
    // read as zero in the finished file.
    f.AlignTo(4);
    EXPECT_EQ(f.GetPosition(), 16);
    f.AlignTo(4);
    EXPECT_EQ(f.GetPosition(), 16);
    f.Write("Z", 1);
    f.Close();
    EXPECT_FALSE(f.HasWriteError());
    EXPECT_EQ(ScratchFolder::Slurp(dir / "a.bin"), std::string("0123456789abc\0\0\0Z", 17));
}

TEST(CFileSeek, WriteReplacesTheFileOnlyOnASuccessfulClose)
{
    ScratchFolder dir;
    const std::string path = dir.Put("doc.mdp", "old");
    {
        CFileSeek f;
        ASSERT_TRUE(f.OpenWrite(path));
        f.Write("new", 3);
        // While writing goes on, the target still shows the old bytes.
        EXPECT_EQ(ScratchFolder::Slurp(path), "old");
        // Given up without Close: the old file stays.
    }
    EXPECT_EQ(ScratchFolder::Slurp(path), "old");
    EXPECT_EQ(dir.CountEntries(), 1u);

    CFileSeek f;
    ASSERT_TRUE(f.OpenWrite(path));
    f.Write("new", 3);
    f.Close();
    EXPECT_FALSE(f.HasWriteError());
    EXPECT_EQ(ScratchFolder::Slurp(path), "new");
    EXPECT_EQ(dir.CountEntries(), 1u);
}

// Lowers the file size limit for the test, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error that the code under test can see.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_saved;
        // Just the soft limit is lowered, so the destructor may raise it again without special
        // rights.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(CFileSeek, FailedWriteKeepsTheOldFile)
{
    ScratchFolder dir;
    const std::string path = dir.Put("doc.mdp", "old");
    const std::string big(1 << 16, 'x');
    CFileSeek f;
    ASSERT_TRUE(f.OpenWrite(path));
    {
        // Four writes of 65536 bytes run far past 4096. Close belongs inside the block too, so
        // that bytes still buffered meet the limit; the checks after it run under the old limit
        // again.
        FileSizeLimit limit(4096);
        for (int i = 0; i < 4; ++i)
            f.Write(big.data(), static_cast<int32_t>(big.size()));
        f.Close();
    }
    EXPECT_TRUE(f.HasWriteError());
    EXPECT_EQ(ScratchFolder::Slurp(path), "old");
    EXPECT_EQ(dir.CountEntries(), 1u);
}

TEST(CFileSeek, WrongDirectionTransfersFail)
{
    ScratchFolder dir;
    const std::string path = dir.Put("doc.mdp", "old");
    CFileSeek w;
    ASSERT_TRUE(w.OpenWrite(dir / "new.bin"));
    char byte = 0;
    EXPECT_FALSE(w.Read(&byte, 1));
    // This flag was already set before the Read, as no OpenRead took place; the refusal itself
    // shows in the false returned above.
    EXPECT_TRUE(w.HasReadError());
    CFileSeek r;
    ASSERT_TRUE(r.OpenRead(path));
    EXPECT_FALSE(r.Write("x", 1));
    EXPECT_TRUE(r.HasWriteError());
    EXPECT_FALSE(r.Write("x", -1));
    EXPECT_FALSE(r.Skip(-100)); // before the start
}

} // namespace
} // namespace kiln
