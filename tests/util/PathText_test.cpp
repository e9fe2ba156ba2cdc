/*
 * Checks the functions that split, change and judge paths held as byte strings. The forward slash
 * alone separates folders, and the directory part keeps its final slash, so directory plus file
 * name gives the path back. Names may hold multi-byte characters, which must come through
 * unbroken.
 */
#include "util/PathText.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(PathText, SplitsAtTheLastSlash)
{
    EXPECT_EQ(PathFileName("abc"), "abc");
    EXPECT_EQ(PathDirectory("abc"), "");
    EXPECT_EQ(PathFileName("/doc/a.mdp"), "a.mdp");
    EXPECT_EQ(PathDirectory("/doc/a.mdp"), "/doc/");
    EXPECT_EQ(PathFileName("/doc/"), "");
    // The dot belongs to the folder, so the file has no extension.
    EXPECT_EQ(PathExtension("/x.y/file"), "");
    EXPECT_EQ(PathExtension("a.tar.gz"), ".gz");
    EXPECT_EQ(PathExtension("/doc/A.PNG"), ".PNG");
    // The backslash is an ordinary character of a file name here.
    EXPECT_EQ(PathFileName("/doc/a\\b.mdp"), "a\\b.mdp");
}

TEST(PathText, MultiByteNamesStayWhole)
{
    const std::string name = "\xE6\xBC\xAB\xE7\x94\xBB.mdp"; // "manga" in kanji
    EXPECT_EQ(PathFileName("/\xE4\xBD\x9C/" + name), name);
    EXPECT_EQ(PathDirectory("/\xE4\xBD\x9C/" + name), "/\xE4\xBD\x9C/");
    // The index counts bytes: two characters of three bytes each put the dot at 6.
    EXPECT_EQ(FindLastCharDbcs(name, '.'), 6);
    EXPECT_EQ(FindLastCharDbcs("a/b", '\\'), -1);
    // The search ends at the embedded NUL, so it finds the dot at 1 and not the one at 4.
    EXPECT_EQ(FindLastCharDbcs(std::string("a.b\0.c", 6), '.'), 1);
}

TEST(PathText, ReplaceExtensionLooksOnlyAtTheFileName)
{
    EXPECT_EQ(ReplaceExtension("/doc/a.mdp", ".mdibin"), "/doc/a.mdibin");
    // No dot in the name: the extension is added, never the source returned.
    EXPECT_EQ(ReplaceExtension("/doc/a", ".mdibin"), "/doc/a.mdibin");
    EXPECT_EQ(ReplaceExtension("/x.y/a", ".mdibin"), "/x.y/a.mdibin");
    EXPECT_EQ(ReplaceExtension("a.b.c", ".d"), "a.b.d");
    // With no file name after the slash there is nothing to extend, and the path comes back
    // unchanged.
    EXPECT_EQ(ReplaceExtension("/doc/", ".mdibin"), "/doc/");
    EXPECT_EQ(ReplaceExtension("", ".mdibin"), "");
}

TEST(PathText, LowerCasesOnlyAscii)
{
    std::string text = "A.PNG \xC3\x84";
    ToLowerInPlace(text);
    // The last two bytes are a capital A with diaeresis in UTF-8, which stays a capital.
    EXPECT_EQ(text, "a.png \xC3\x84");
}

TEST(PathText, ValidFileNames)
{
    EXPECT_FALSE(IsValidFileName(""));
    EXPECT_FALSE(IsValidFileName("a:b"));
    for (const char* bad : { "a\\b", "a/b", "a*", "?", "<a", "a>", "a|b" })
        EXPECT_FALSE(IsValidFileName(bad)) << bad;
    EXPECT_TRUE(IsValidFileName("a.b"));
    EXPECT_TRUE(IsValidFileName("\xE6\xBC\xAB"));
}

} // namespace
} // namespace kiln
