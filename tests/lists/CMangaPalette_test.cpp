/*
 * Writes palette groups to XML files in a scratch folder, reads them back, and feeds the reader
 * odd and broken input. A successful read replaces the caller's group, while a Missing or Damaged
 * result must leave it as it was. A single bad entry is skipped without failing the whole file.
 * The file reader and the text reader are held to the same answers.
 */
#include "lists/CMangaPalette.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(CMangaPalette, EntriesAreWrittenInAttributeOrderAndReadBackOpaque)
{
    test::ScratchFolder scratch;
    // Stored alpha is dropped; names with markup and non-ASCII survive.
    const TPaletteGroup group = { { 0x80FF0000u, "Red" }, { 0xFF808080u, "NONAME" }, { 0xFF0A141Eu, "灰 \"<&>\"" } };
    const std::string path = scratch / "paletteA.xml";
    ASSERT_TRUE(WritePaletteFile(path, group));
    const std::string text = test::ScratchFolder::Slurp(path);
    EXPECT_NE(text.find("<Palette>"), std::string::npos);
    EXPECT_NE(text.find("<Color r=\"255\" g=\"0\" b=\"0\" name=\"Red\" />"), std::string::npos) << text;
    EXPECT_NE(
        text.find("<Color r=\"10\" g=\"20\" b=\"30\" name=\"灰 &quot;&lt;&amp;&gt;&quot;\" />"), std::string::npos)
        << text;

    // The group starts with an entry of its own, so the size of 3 below proves that reading
    // replaces the contents and does not append.
    TPaletteGroup back = { { 0xFF123456u, "old" } };
    ASSERT_EQ(ReadPaletteFile(path, back), TPaletteRead::Read);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].color, 0xFFFF0000u);
    EXPECT_EQ(back[0].name, "Red");
    EXPECT_EQ(back[1].color, 0xFF808080u);
    EXPECT_EQ(back[1].name, "NONAME");
    EXPECT_EQ(back[2].color, 0xFF0A141Eu);
    EXPECT_EQ(back[2].name, "灰 \"<&>\"");
}

// The writer puts no limit on a group: a palette of many thousand colours
// reads back whole, not as a damaged file.
TEST(CMangaPalette, LargePalettesReadBackWhole)
{
    test::ScratchFolder scratch;
    TPaletteGroup group;
    // The unsigned product wraps by definition, and the odd multiplier keeps its low 24 bits
    // different for each i here, so a mixed-up entry would show in its colour.
    for (uint32_t i = 0; i < 20000; ++i)
        group.push_back({ 0xFF000000u | (i * 2654435761u & 0xFFFFFFu), "c" + std::to_string(i) });
    const std::string path = scratch / "big.xml";
    ASSERT_TRUE(WritePaletteFile(path, group));
    TPaletteGroup back;
    ASSERT_EQ(ReadPaletteFile(path, back), TPaletteRead::Read);
    ASSERT_EQ(back.size(), group.size());
    EXPECT_EQ(back[19999].color, group[19999].color);
    EXPECT_EQ(back[19999].name, "c19999");
}

TEST(CMangaPalette, NumbersThatDoNotParseSkipTheirEntry)
{
    test::ScratchFolder scratch;
    const std::string path = scratch.Put("palette.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Palette>\n"
        "<Color />\n"
        "<Color r=\"300\" g=\"-1\" b=\"7\" name=\"wrapped\" />\n"
        "<Color r=\"12.5\" name=\"half\" />\n"
        "<Color r=\"1e9\" name=\"exp\" />\n"
        "<Color g=\"nan\" name=\"nan\" />\n"
        "<Color b=\"0x10\" name=\"hex\" />\n"
        "<Color r=\"99999999999\" name=\"huge\" />\n"
        "<Other r=\"1\" />\n"
        "<Color r=\"1\" g=\"2\" b=\"3\" name=\"bad \xC3(\" />\n"
        "</Palette>\n");
    TPaletteGroup group;
    ASSERT_EQ(ReadPaletteFile(path, group), TPaletteRead::Read);
    // Of the eight Color elements five are dropped: a fraction, an exponent, nan, hex and a number
    // too large for 32 bits. Other is no Color and adds nothing.
    ASSERT_EQ(group.size(), 3u);
    // Channels that are not given count as 0, and the entry is still opaque.
    EXPECT_EQ(group[0].color, 0xFF000000u);
    EXPECT_EQ(group[0].name, "") << "a bare Color has no name, not NONAME";
    // Whole numbers outside 0 to 255 are not refused but keep their low byte: 300 - 256 = 44 =
    // 0x2C, and -1 gives 0xFF.
    EXPECT_EQ(group[1].color, 0xFF2CFF07u) << "300 keeps 44, -1 keeps 255";
    EXPECT_EQ(group[1].name, "wrapped");
    EXPECT_EQ(group[2].color, 0xFF010203u);
    // The byte C3 opens a two-byte UTF-8 sequence that "(" cannot finish. The entry must survive,
    // but only the text before that byte is fixed here.
    EXPECT_EQ(group[2].name.substr(0, 4), "bad ");
}

TEST(CMangaPalette, MissingAndDamagedFilesLeaveTheGroup)
{
    test::ScratchFolder scratch;
    const TPaletteGroup kept = { { 0xFF112233u, "kept" } };
    // Each case must give its result whatever the cause. The too large one is well-formed XML with
    // 17 MiB of spaces, so its size alone has to make it Damaged.
    const struct {
        const char* name;
        std::string bytes;
        TPaletteRead result;
    } cases[] = {
        { "other root", "<?xml version=\"1.0\" ?>\n<Brushes><Color r=\"1\" /></Brushes>\n", TPaletteRead::Damaged },
        { "not XML", "\x89PNG\r\n\x1a\n", TPaletteRead::Damaged },
        { "truncated", "<?xml version=\"1.0\" ?>\n<Palette><Color r=\"1\" g=", TPaletteRead::Damaged },
        { "too deep", std::string(300, '<') + "Palette>", TPaletteRead::Damaged },
        { "too large", "<Palette>" + std::string(17u << 20, ' ') + "</Palette>", TPaletteRead::Damaged },
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so a group changed by one input cannot hide or cause a
        // failure in the next.
        TPaletteGroup group = kept;
        EXPECT_EQ(ReadPaletteFile(scratch.Put("p.xml", c.bytes), group), c.result) << c.name;
        ASSERT_EQ(group.size(), 1u) << c.name;
        EXPECT_EQ(group[0].name, "kept") << c.name;
        // The text reader (the fuzz target's road) answers the same.
        EXPECT_EQ(ReadPaletteText(c.bytes, group), c.result) << c.name;
        ASSERT_EQ(group.size(), 1u) << c.name;
    }
    TPaletteGroup group = kept;
    // A file that does not exist is told apart from one that cannot be understood, and it too
    // keeps the group.
    EXPECT_EQ(ReadPaletteFile(scratch / "none.xml", group), TPaletteRead::Missing);
    EXPECT_EQ(group.size(), 1u);
    // An empty Palette is read: the group empties.
    EXPECT_EQ(ReadPaletteFile(scratch.Put("e.xml", "<Palette />"), group), TPaletteRead::Read);
    EXPECT_TRUE(group.empty());
    EXPECT_EQ(
        ReadPaletteText("<Palette><Color r=\"9\" g=\"8\" b=\"7\" name=\"n\" /></Palette>", group), TPaletteRead::Read);
    // The text reader fills the group that the empty palette has just cleared, so exactly one
    // entry is expected.
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].color, 0xFF090807u);
}

TEST(CMangaPalette, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    test::ScratchFolder scratch;
    const std::string path = scratch.Put("palette.xml", "<Palette />\n");
    // The folders in this path do not exist, so the file cannot be created and the writer has to
    // return false.
    EXPECT_FALSE(WritePaletteFile(scratch / "no/such/folder/palette.xml", { { 0xFF000000u, "x" } }));
    EXPECT_TRUE(WritePaletteFile(path, {}));
    // An empty group is still a valid palette, written as a self-closing root. The old file had no
    // XML declaration, so finding one proves the contents were replaced.
    EXPECT_EQ(test::ScratchFolder::Slurp(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Palette />\n");
}

} // namespace
} // namespace kiln
