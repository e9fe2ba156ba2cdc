/*
 * Checks the UTF-8 to UTF-16 decoder and the separate validity function. A table of cases pins how
 * much input each bad sequence consumes, and direct runs of the engine show what stays in the
 * pending input between translate calls, what flush makes of it and what clear drops. A long mixed
 * text is then fed in several piece sizes to show that cuts inside a character change nothing.
 */
#include "charset/utf8_to_unicode_engine.h"

#include <gtest/gtest.h>

#include "charset/charset_test_text.h"
#include "charset/utf8_sequence.h"

using babel::utf8_to_unicode_engine;
using charset_test::bytes;
using charset_test::wide;

namespace {

std::u16string decode(const std::string& s)
{
    return charset_test::convert_whole<utf8_to_unicode_engine>(s);
}

// Both strings carry their own length, so cases can hold NUL.
struct DecodeCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class Utf8Decode : public testing::TestWithParam<DecodeCase> { };

// How much a bad sequence takes depends on its lead. 0xF8 announces five bytes and all five go
// into one "?", while 0xE3 0x81 0x41 loses two bytes and keeps the "A". An encoded surrogate pair
// is two bad sequences, not one character.
TEST_P(Utf8Decode, GivesExpectedUnits)
{
    EXPECT_EQ(decode(GetParam().utf8), GetParam().utf16);
}

// Good sequences decode; each bad sequence gives exactly one "?" and never takes
// an ASCII byte with it.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode,
    testing::Values(DecodeCase { "ascii", "A", u"A" }, DecodeCase { "two_byte", bytes({ 0xC3, 0xA9 }), wide({ 0xE9 }) },
        DecodeCase { "three_byte", bytes({ 0xE3, 0x81, 0x82 }), wide({ 0x3042 }) },
        DecodeCase { "four_byte_pair", bytes({ 0xF0, 0x9F, 0x98, 0x80 }), wide({ 0xD83D, 0xDE00 }) },
        DecodeCase { "bom_is_a_character", bytes({ 0xEF, 0xBB, 0xBF, 'A' }), wide({ 0xFEFF, 'A' }) },
        DecodeCase { "nul_passes", bytes({ 'A', 0, 'B' }), wide({ 'A', 0, 'B' }) },
        DecodeCase { "lone_continuations", bytes({ 0x80, 'A', 0xBF, 0xFE, 0xFF }), u"?A???" },
        DecodeCase { "overlong_two", bytes({ 0xC1, 0x81 }), u"?" },
        DecodeCase { "overlong_slash", bytes({ 0xC0, 0xAF, 0xC0, 0xAE, 0xC0, 0xAE }), u"???" },
        DecodeCase { "overlong_nul", bytes({ 0xC0, 0x80 }), u"?" },
        DecodeCase { "overlong_three", bytes({ 0xE0, 0x81, 0x81 }), u"?" },
        DecodeCase { "overlong_four", bytes({ 0xF0, 0x80, 0x80, 0xAF }), u"?" },
        DecodeCase { "encoded_surrogate", bytes({ 0xED, 0xA0, 0x80 }), u"?" },
        DecodeCase { "encoded_pair_is_two_bad", bytes({ 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80 }), u"??" },
        DecodeCase { "above_max", bytes({ 0xF4, 0x90, 0x80, 0x80, 'A' }), u"?A" },
        DecodeCase { "five_byte", bytes({ 0xF8, 0x88, 0x80, 0x80, 0x80, 'A' }), u"?A" },
        DecodeCase { "six_byte", bytes({ 0xFC, 0x84, 0x80, 0x80, 0x80, 0x80, 'A' }), u"?A" },
        DecodeCase { "missing_continuation", bytes({ 0xE3, 0x41, 0x42 }), u"?AB" },
        DecodeCase { "short_then_good", bytes({ 0xE3, 0x81, 0x41, 0xC3, 0xA9 }), wide({ '?', 'A', 0xE9 }) },
        DecodeCase { "max_code", bytes({ 0xF4, 0x8F, 0xBF, 0xBF }), wide({ 0xDBFF, 0xDFFF }) },
        DecodeCase { "cut_at_end", bytes({ 'A', 0xE3, 0x81 }), u"A??" },
        DecodeCase { "four_lead_waits_for_three", bytes({ 0xF0, 0x41, 0x42 }), u"???" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8ToUnicodeEngine, CutSequenceWaitsForItsLastByte)
{
    utf8_to_unicode_engine e;
    e.pending_input = bytes({ 'A', 0xE3, 0x81 });
    e.translate();
    EXPECT_EQ(e.output_text, u"A");
    // Both bytes are kept, lead included, so that the next piece can simply be appended to them.
    EXPECT_EQ(e.pending_input, bytes({ 0xE3, 0x81 }));
    e.pending_input += bytes({ 0x82 });
    e.translate();
    EXPECT_EQ(e.output_text, wide({ 'A', 0x3042 }));
    EXPECT_TRUE(e.pending_input.empty());
}

TEST(Utf8ToUnicodeEngine, FlushReplacesEachWaitingByte)
{
    utf8_to_unicode_engine e;
    // 0xF0 announces four bytes and only three are here, so the engine waits without looking at
    // them, and flush then replaces even the "A" and "B". With 0xE3 in front the three bytes would
    // be enough to judge, and the letters would survive as "?AB".
    e.pending_input = bytes({ 0xF0, 0x41, 0x42 });
    e.translate();
    EXPECT_TRUE(e.output_text.empty());
    EXPECT_EQ(e.pending_input.size(), 3u);
    e.flush();
    EXPECT_EQ(e.output_text, u"???");
    EXPECT_TRUE(e.pending_input.empty());
}

TEST(Utf8ToUnicodeEngine, PiecesGiveTheSameAsWholeText)
{
    // Long enough to cross several chunks, with sequences of every length and
    // bad ones mixed in, so piece boundaries fall inside characters.
    std::string text;
    for (int i = 0; i < 900; ++i)
        text += bytes({ 'a', 0xC3, 0xA9, 0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80, 0xC0, 0xAF, 0xE3, 0x41 });
    const std::u16string whole = decode(text);
    EXPECT_EQ(whole.size(), 900u * 8);
    for (std::size_t piece : { 1u, 2u, 3u, 5u, 7u, 1000u, 4093u })
        EXPECT_EQ(charset_test::feed_in_pieces<utf8_to_unicode_engine>(text, piece), whole) << piece;
}

TEST(Utf8ToUnicodeEngine, ClearStartsAfresh)
{
    utf8_to_unicode_engine e;
    e.pending_input = bytes({ 'A', 0xE3 });
    e.translate();
    e.clear();
    EXPECT_TRUE(e.pending_input.empty());
    EXPECT_TRUE(e.output_text.empty());
    EXPECT_EQ(e.ref_count, 0);
    // Had the 0xE3 survived clear, it would take this "B" as its second byte and go on waiting,
    // and the output would stay empty.
    e.pending_input = "B";
    e.translate();
    EXPECT_EQ(e.output_text, u"B");
}

TEST(Utf8Sequence, ValidityMatchesTheDecoder)
{
    EXPECT_TRUE(babel::is_valid_utf8(""));
    EXPECT_TRUE(babel::is_valid_utf8(bytes({ 'A', 0, 0xC3, 0xA9, 0xE3, 0x81, 0x82, 0xF4, 0x8F, 0xBF, 0xBF })));
    EXPECT_TRUE(babel::is_valid_utf8(bytes({ 0xEF, 0xBB, 0xBF })));
    // 0xE0 0x9F 0xBF is the overlong form of U+07FF, just under the lowest three-byte character.
    // 0xE3 0x81 is merely cut: the engine would wait for more, but a whole text ending there is
    // invalid.
    for (const std::string& bad :
        { bytes({ 0x80 }), bytes({ 0xC0, 0xAF }), bytes({ 0xC1, 0x81 }), bytes({ 0xE0, 0x9F, 0xBF }),
            bytes({ 0xED, 0xA0, 0x80 }), bytes({ 0xF4, 0x90, 0x80, 0x80 }), bytes({ 0xF8, 0x88, 0x80, 0x80, 0x80 }),
            bytes({ 0xE3, 0x81 }), bytes({ 0xE3, 0x41, 0x42 }), bytes({ 0xFE }), bytes({ 'A', 0xFF }) })
        EXPECT_FALSE(babel::is_valid_utf8(bad)) << testing::PrintToString(bad);
}

} // namespace
