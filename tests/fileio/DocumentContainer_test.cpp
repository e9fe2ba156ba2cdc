/*
 * Checks the page file's outer layer, a 20-byte header followed by an XML part and a binary part.
 * Hand-built containers go through the splitter first, good ones and then ones with a single
 * header fault each; after that whole files are written, compared byte for byte and loaded back.
 * The parts point into the bytes they were split from, so the string or CFileRead behind them has
 * to stay alive and unchanged while they are read.
 */
#include "fileio/DocumentContainer.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

#include "fileio/StreamBuilder.h"
#include "support/ScratchFolder.h"
#include "util/CFileRead.h"

namespace kiln {
namespace {

using test::Container;
using test::ScratchFolder;
using test::StreamBuilder;

bool Split(const std::string& file, TDocumentParts& parts)
{
    return SplitDocumentContainer(reinterpret_cast<const uint8_t*>(file.data()), int64_t(file.size()), parts);
}

// Copies by size, not up to a terminator, as the binary part may hold zero bytes.
std::string Bin(const TDocumentParts& parts)
{
    return std::string(reinterpret_cast<const char*>(parts.bin), size_t(parts.binSize));
}

TEST(DocumentContainer, HandWrittenContainerSplitsIntoItsParts)
{
    // The parts are views: each file outlives them.
    TDocumentParts parts;
    const std::string file = Container("<x/>", "PAC bytes");
    ASSERT_TRUE(Split(file, parts));
    EXPECT_EQ(parts.xml, "<x/>");
    EXPECT_EQ(Bin(parts), "PAC bytes");

    // Exactly 20 bytes with both sizes 0: two empty parts (the part reader
    // refuses them later).
    const std::string empty = Container("", "");
    ASSERT_TRUE(Split(empty, parts));
    EXPECT_TRUE(parts.xml.empty());
    EXPECT_EQ(parts.binSize, 0);

    // Trailing bytes are no part of either.
    const std::string tailed = Container("ab", "cd") + "tail";
    ASSERT_TRUE(Split(tailed, parts));
    EXPECT_EQ(parts.xml, "ab");
    EXPECT_EQ(Bin(parts), "cd");
}

TEST(DocumentContainer, RefusesBadHeaders)
{
    const auto header = [](const std::string& magic, int32_t reserved, int32_t xml, int32_t bin) {
        return StreamBuilder().Bytes(magic).Int(reserved).Int(xml).Int(bin).Str();
    };
    // The length is given because the eighth byte is a zero; built from the literal alone, the
    // string would stop after seven.
    const std::string magic("mdipack\0", 8);
    const std::string body(16, 'x');
    struct Case {
        const char* what;
        std::string file;
    };
    // With a 16-byte body, 17 is one byte too many, as is 8 + 9. A size of -16 would slip past a
    // test of the sum alone, so the sign needs its own check. Two INT32_MAX sizes add up to -2 in
    // 32 bits, so the sum has to be made in a wider type.
    const Case cases[] = {
        { "empty", "" },
        { "19 bytes", header(magic, 0, 0, 0).substr(0, 19) },
        { "eighth magic byte", header(std::string("mdipack\1", 8), 0, 0, 0) },
        { "other magic", header(std::string("mdipacK\0", 8), 0, 0, 0) },
        { "reserved word 1", header(magic, 1, 0, 0) },
        { "negative xml size", header(magic, 0, -1, 0) + body },
        { "negative binary size", header(magic, 0, 0, -16) + body },
        { "xml past the end", header(magic, 0, 17, 0) + body },
        { "parts past the end", header(magic, 0, 8, 9) + body },
        { "sizes wrapping 32 bits", header(magic, 0, INT32_MAX, INT32_MAX) + body },
    };
    for (const Case& c : cases) {
        TDocumentParts parts;
        EXPECT_FALSE(Split(c.file, parts)) << c.what;
    }
    TDocumentParts parts;
    // The same header with 8 + 8 = 16 fits the body exactly, which shows that the refusals above
    // come from the faults and not from the helper.
    EXPECT_TRUE(Split(header(magic, 0, 8, 8) + body, parts));
}

TEST(DocumentContainer, WrittenFileHoldsHeaderAndPartsAndLoadsBack)
{
    ScratchFolder dir;
    const std::string bin = "PAC \x01\x02";
    const std::string path = dir / "page.mdp";
    ASSERT_TRUE(WriteDocumentContainer(path, "<Vostel/>", reinterpret_cast<const uint8_t*>(bin.data()), 6));
    EXPECT_EQ(ScratchFolder::Slurp(path), Container("<Vostel/>", bin));

    CFileRead file;
    TDocumentParts parts;
    ASSERT_TRUE(LoadDocumentContainer(path, file, parts));
    EXPECT_EQ(parts.xml, "<Vostel/>");
    EXPECT_EQ(Bin(parts), bin);
    EXPECT_EQ(dir.CountEntries(), 1u);
    // Kept last because it reuses file and parts, whose views the checks above still read.
    EXPECT_FALSE(LoadDocumentContainer(dir / "missing.mdp", file, parts));
}

// A disk that fills up half way through the save: the old page stays whole
// and no temporary is left beside it.
TEST(DocumentContainer, FailedWriteKeepsTheOldFile)
{
    ScratchFolder dir;
    const std::string path = dir.Put("page.mdp", "old page");
    const std::string big(1 << 16, 'b');

    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Passing the size limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the code under test can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be put back without privileges. 4096
    // bytes is far below the 65536 of the binary part, so the write fails partway.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written
        = WriteDocumentContainer(path, "<x/>", reinterpret_cast<const uint8_t*>(big.data()), int64_t(big.size()));
    // The limit holds for the whole process, so it and the handler are restored before any
    // expectation can write output of its own.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ScratchFolder::Slurp(path), "old page");
    EXPECT_EQ(dir.CountEntries(), 1u);
    EXPECT_FALSE(WriteDocumentContainer(dir / "missing/page.mdp", "<x/>", nullptr, 0));
}

} // namespace
} // namespace kiln
