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

} // namespace
} // namespace kiln
