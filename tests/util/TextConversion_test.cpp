#include "util/TextConversion.h"

#include <gtest/gtest.h>

#include "charset/utf8_sequence.h"

#include <vector>

namespace kiln {
namespace {

TEST(TextConversion, ValidUtf8PassesUnchanged)
{
    for (const std::string text : { "", "plain ASCII", "中文的图层名", "🎨 é ß",
             "\xEF\xBB\xBF"
             "bom kept" }) {
        EXPECT_EQ(AnsiToUtf8(text), text);
        EXPECT_EQ(Utf8ToAnsi(text), text);
    }
}

// Each malformed sequence turns into one "?" and the result is always valid;
// an overlong "/" or "." stays a "?", so no decoding trick can smuggle a path
// separator into a name.
TEST(TextConversion, MalformedSequencesAreReplaced)
{
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        { "a\xFF"
          "b",
            "a?b" },
        { "\x80", "?" },
        { "x\xC0\xAFy", "x?y" },
        { "\xE0\x80\xAE", "?" },
        { "\xED\xA0\x80", "?" },
        { "\xF4\x90\x80\x80", "?" },
        { "\xE4\xB8"
          "A",
            "?A" },
    };
    for (const Case& c : cases) {
        for (const std::string& out : { AnsiToUtf8(c.text), Utf8ToAnsi(c.text) }) {
            EXPECT_EQ(out, c.expected);
            EXPECT_TRUE(babel::is_valid_utf8(out));
        }
    }
}

// Each text read character by character: the code points and the byte where
// each ends.
TEST(NextCodePoint, CharactersAndReplacements)
{
    const struct {
        const char* text;
        std::vector<char32_t> codes;
        std::vector<size_t> ends;
    } cases[] = {
        { "a\xe6\xbc\xab", { U'a', U'\u6f2b' }, { 1, 4 } },
        // A lone continuation byte, then ASCII.
        { "\x80z", { 0xFFFD, U'z' }, { 1, 2 } },
        // A three-byte lead cut short by the end: one replacement for both.
        { "q\xe6\xbc", { U'q', 0xFFFD }, { 1, 3 } },
        // A lead whose sequence breaks off before an ASCII byte keeps it.
        { "\xe6Z", { 0xFFFD, U'Z' }, { 1, 2 } },
        // Overlong and four-byte forms.
        { "\xc0\xaf\xf0\x9f\x98\x80", { 0xFFFD, U'\U0001F600' }, { 2, 6 } },
    };
    for (const auto& c : cases) {
        const std::string_view text(c.text);
        std::vector<char32_t> codes;
        std::vector<size_t> ends;
        for (size_t pos = 0; pos < text.size();) {
            codes.push_back(NextCodePoint(text, pos));
            ends.push_back(pos);
        }
        EXPECT_EQ(codes, c.codes) << c.text;
        EXPECT_EQ(ends, c.ends) << c.text;
    }
}

// A text is shown whole up to the bound; past it, its first characters
// less one and "…", never cut inside a character, however long the text.
TEST(BoundedText, KeepsTheFirstCharactersOfALongText)
{
    const std::string han = "图层"; // two characters of three bytes
    const struct {
        const char* name;
        std::string text;
        size_t maxChars;
        std::string shown;
    } cases[] = {
        { "empty", "", 4, "" },
        { "shorter", "abc", 4, "abc" },
        { "as long as the bound", "abcd", 4, "abcd" },
        { "one past", "abcde", 4, "abc…" },
        { "characters of three bytes within the bound", han + han, 4, han + han },
        { "characters of three bytes past it", han + han + "x", 4, han + "图…" },
        { "a cut inside a character", "ab" + han + han, 4, "ab图…" },
        // A stray byte counts as one character.
        { "a stray byte", std::string("a\xFF") + han + "cd", 4, std::string("a\xFF") + "图…" },
        { "a megabyte", std::string(1 << 20, 'n'), 200, std::string(199, 'n') + "…" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundedText(c.text, c.maxChars), c.shown) << c.name;
    EXPECT_EQ(BoundedText(std::string(300, 'q')), std::string(kShownTextChars - 1, 'q') + "…");
}

} // namespace
} // namespace kiln
