// jis_reader_engine through its two engines, jis_to_sjis_engine and jis_to_euc_engine.
#include <gtest/gtest.h>

#include "charset/charset_test_text.h"
#include "charset/euc_to_jis_engine.h"
#include "charset/jis_to_euc_engine.h"
#include "charset/jis_to_sjis_engine.h"
#include "charset/sjis_to_jis_engine.h"

using babel::jis_to_euc_engine;
using babel::jis_to_sjis_engine;
using charset_test::bytes;
using charset_test::ESC_B;
using charset_test::ESC_D;
using charset_test::ESC_I;
using charset_test::ESC_J;
using charset_test::ESC_K;

namespace {

// One JIS input with the output expected from each of the two engines.
struct Case {
    const char* name;
    std::string jis;
    std::string sjis;
    std::string euc;
};

class JisReaders : public testing::TestWithParam<Case> { };

// Both engines read the same input, so a row shows where they must differ: in the target code, not
// in how escapes are followed.
TEST_P(JisReaders, Convert)
{
    EXPECT_EQ(charset_test::convert_whole<jis_to_sjis_engine>(GetParam().jis), GetParam().sjis);
    EXPECT_EQ(charset_test::convert_whole<jis_to_euc_engine>(GetParam().jis), GetParam().euc);
}

// In the kanji state "$\"" is 0x24 0x22; EUC sets the high bit of both bytes, giving 0xA4 0xA2,
// and Shift_JIS gives 0x82 0xA0. The pair "|q" becomes 0xFA40 in Shift_JIS, not the 0xEEEF that
// row arithmetic would give, and "|o" has no such entry, so each of its bytes turns into "?". A
// JIS X 0212 character has no Shift_JIS form and costs one "?". Byte 0x0F switches to kana and
// 0x0E back. Cut escapes leave one "?" per byte.
INSTANTIATE_TEST_SUITE_P(Cases, JisReaders,
    testing::Values(Case { "kanji_then_ascii", ESC_K + "$\"" + ESC_B + "A", bytes({ 0x82, 0xA0, 'A' }),
                        bytes({ 0xA4, 0xA2, 'A' }) },
        Case { "roman_returns_to_ascii", ESC_K + "$\"" + ESC_J + "A", bytes({ 0x82, 0xA0, 'A' }),
            bytes({ 0xA4, 0xA2, 'A' }) },
        Case { "ibm_row", ESC_K + "|q", bytes({ 0xFA, 0x40 }), bytes({ 0xFC, 0xF1 }) },
        Case { "ibm_row_without_entry", ESC_K + "|o", "??", bytes({ 0xFC, 0xEF }) },
        Case { "kana_escape", ESC_I + "1", bytes({ 0xB1 }), bytes({ 0x8E, 0xB1 }) },
        Case {
            "shift_out_and_in", bytes({ 0x0F, 0x31, 0x0E, 0x41 }), bytes({ 0xB1, 'A' }), bytes({ 0x8E, 0xB1, 'A' }) },
        Case { "x0212", ESC_D + "\"/", "?", bytes({ 0x8F, 0xA2, 0xAF }) },
        Case { "unknown_escape_skipped", ESC_K + "$\"" + "\x1B$@" + "$\"", bytes({ 0x82, 0xA0, 0x82, 0xA0 }),
            bytes({ 0xA4, 0xA2, 0xA4, 0xA2 }) },
        Case { "cut_escape", bytes({ 'A', 0x1B, '$' }), "A??", "A??" },
        Case { "cut_x0212_escape_waits", bytes({ 'A', 0x1B, '$', '(' }), "A???", "A???" },
        Case { "lone_byte_in_kanji_state", ESC_K + "$\"$", bytes({ 0x82, 0xA0, '?' }), bytes({ 0xA4, 0xA2, '?' }) },
        Case { "trailing_kana_after_si", bytes({ 0x0F, 0x31 }), bytes({ 0xB1 }), bytes({ 0x8E, 0xB1 }) },
        // A shift byte needs no second byte, in a two-byte state too: it ends
        // the text without a replacement, wherever a pass happened to start.
        Case { "shift_in_ends_kanji_text", ESC_K + "\x0F", "", "" },
        Case {
            "shift_out_ends_kanji_text", ESC_K + "$\"" + ESC_K + "\x0E", bytes({ 0x82, 0xA0 }), bytes({ 0xA4, 0xA2 }) },
        Case { "shift_in_ends_x0212_text", ESC_D + "\x0F", "", "" },
        Case { "nul_passes", bytes({ 'A', 0, 'B' }), bytes({ 'A', 0, 'B' }), bytes({ 'A', 0, 'B' }) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JisReaders, StateCarriesAcrossTranslateAndFlushResetsIt)
{
    jis_to_sjis_engine e;
    e.pending_input = ESC_K + "$";
    e.translate();
    EXPECT_TRUE(e.output_text.empty());
    // The escape has been consumed and survives only as jis_state; half a character stays pending.
    EXPECT_EQ(e.pending_input, "$");
    EXPECT_EQ(e.jis_state, 1);
    // The second half must be appended, as assigning would drop the waiting first byte.
    e.pending_input += "\"";
    e.translate();
    EXPECT_EQ(e.output_text, bytes({ 0x82, 0xA0 }));
    e.flush();
    EXPECT_EQ(e.jis_state, 0);
    // After the flush the same two bytes are plain ASCII, which proves that the kanji state is
    // gone. The earlier output is kept, since flush does not empty it.
    e.pending_input = "$\"";
    e.translate();
    EXPECT_EQ(e.output_text, bytes({ 0x82, 0xA0, '$', '"' }));
    e.clear();
    EXPECT_TRUE(e.output_text.empty());
    EXPECT_EQ(e.jis_state, 0);
}

// What the writers produce, the readers take back, also when fed in pieces split
// inside escapes and characters (ESC $ ( D included).
TEST(JisReaders, ReadBackWhatTheWritersWrite)
{
    std::string sjis, euc;
    // The round trip can be exact because these characters come back at the codes they started
    // from, such as 0xFA40 for the IBM character. The EUC text adds a JIS X 0212 character, which
    // Shift_JIS cannot hold.
    for (int i = 0; i < 800; ++i) {
        sjis += bytes({ 'x', 0x82, 0xA0, 0xB1, 0xB2, 0xFA, 0x40, 0x88, 0x9F, 'y' });
        euc += bytes({ 'x', 0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xA2, 0xAF, 0xFC, 0xF1, 'y' });
    }
    const std::string from_sjis = charset_test::convert_whole<babel::sjis_to_jis_engine>(sjis);
    const std::string from_euc = charset_test::convert_whole<babel::euc_to_jis_engine>(euc);
    // The writers run once on whole text, so a mismatch at one piece size points to the readers.
    // One-byte pieces cut each escape and each two-byte character.
    for (std::size_t piece : { 1u, 2u, 3u, 5u, 4096u }) {
        EXPECT_EQ(charset_test::feed_in_pieces<jis_to_sjis_engine>(from_sjis, piece), sjis) << piece;
        EXPECT_EQ(charset_test::feed_in_pieces<jis_to_euc_engine>(from_euc, piece), euc) << piece;
    }
}

} // namespace
