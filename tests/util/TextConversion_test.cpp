#include "util/TextConversion.h"

#include <gtest/gtest.h>

#include "charset/utf8_sequence.h"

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

} // namespace
} // namespace kiln
