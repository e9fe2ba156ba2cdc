// jis_writer_engine through its two engines, sjis_to_jis_engine and euc_to_jis_engine.
#include <gtest/gtest.h>

#include "charset/charset_test_text.h"
#include "charset/euc_to_jis_engine.h"
#include "charset/sjis_to_jis_engine.h"

using babel::euc_to_jis_engine;
using babel::sjis_to_jis_engine;
using charset_test::bytes;
using charset_test::ESC_B;
using charset_test::ESC_D;
using charset_test::ESC_I;
using charset_test::ESC_K;

namespace {

// One input and its expected JIS text; both suites below use this type with their own source
// encoding.
struct Case {
    const char* name;
    std::string from;
    std::string to;
};

class SjisToJis : public testing::TestWithParam<Case> { };
TEST_P(SjisToJis, Converts)
{
    EXPECT_EQ(charset_test::convert_whole<sjis_to_jis_engine>(GetParam().from), GetParam().to);
}
// Text that ends in kanji or kana gets the ASCII escape at flush. A "?" is written in ASCII, so
// after kanji the escape comes before it. A trail byte that cannot belong to the lead, such as
// 0x20 or 0x7F, is kept as its own character, while the well-formed pair 0xF0 0x9F gives a single
// "?".
INSTANTIATE_TEST_SUITE_P(Cases, SjisToJis,
    testing::Values(Case { "a_hiragana_b", bytes({ 'A', 0x82, 0xA0, 'B' }), "A" + ESC_K + "$\"" + ESC_B + "B" },
        Case { "ends_in_kanji", bytes({ 0x82, 0xA0 }), ESC_K + "$\"" + ESC_B },
        Case { "kana", bytes({ 0xB1 }), ESC_I + "1" + ESC_B },
        Case { "ibm", bytes({ 0xFA, 0x40 }), ESC_K + "|q" + ESC_B },
        Case { "replacement_in_ascii", bytes({ 0x82, 0xA0, 0x82, 0x20 }), ESC_K + "$\"" + ESC_B + "? " },
        Case { "trail_7f", bytes({ 0x88, 0x7F, 'A' }), bytes({ '?', 0x7F, 'A' }) },
        Case { "user_defined_area", bytes({ 0xF0, 0x9F }), "?" },
        Case { "cut_lead_after_kanji", bytes({ 0x82, 0xA0, 0x82 }), ESC_K + "$\"" + ESC_B + "?" },
        Case { "empty", "", "" }),
    [](const auto& info) { return std::string(info.param.name); });

class EucToJis : public testing::TestWithParam<Case> { };
TEST_P(EucToJis, Converts)
{
    EXPECT_EQ(charset_test::convert_whole<euc_to_jis_engine>(GetParam().from), GetParam().to);
}
// Two-byte and three-byte errors recover differently. In 0xA4 0x41 the lead alone becomes "?" and
// the A is kept, whereas 0x8F 0x41 0xA1 is consumed whole for one "?". If 0x8F has only one byte
// after it when the flush comes, each of the two gives its own "?".
INSTANTIATE_TEST_SUITE_P(Cases, EucToJis,
    testing::Values(Case { "x0212", bytes({ 0x8F, 0xA2, 0xAF }), ESC_D + "\"/" + ESC_B },
        Case { "kana", bytes({ 0x8E, 0xB1 }), ESC_I + "1" + ESC_B },
        Case { "kanji_then_ascii", bytes({ 0xA4, 0xA2, 'A' }), ESC_K + "$\"" + ESC_B + "A" },
        Case { "ibm_rows_pass", bytes({ 0xFC, 0xF1 }), ESC_K + "|q" + ESC_B },
        Case { "x0212_with_low_byte", bytes({ 0x8F, 0x41, 0xA1, 'B' }), "?B" },
        Case { "x0212_with_c1_byte", bytes({ 0x8F, 0xA2, 0x8A }), "?" },
        Case { "low_second_byte", bytes({ 0xA4, 0xA2, 0xA4, 0x41 }), ESC_K + "$\"" + ESC_B + "?A" },
        Case { "lead_90_to_9f", bytes({ 0x90, 0xA1 }), "?" },
        Case { "kana_prefix_bad_second", bytes({ 0x8E, 0xE0 }), "?" },
        Case { "cut_x0212", bytes({ 0x8F, 0xA2 }), "??" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JisWriters, StateChangesOnlyWhereNeeded)
{
    // Two kanji and two kana in a row share one escape each.
    EXPECT_EQ(charset_test::convert_whole<sjis_to_jis_engine>(bytes({ 0x82, 0xA0, 0x82, 0xA2, 0xB1, 0xB2, 'x' })),
        ESC_K + "$\"$$" + ESC_I + "12" + ESC_B + "x");
}

TEST(JisWriters, StateCarriesAcrossTranslateAndFlushReturnsToAscii)
{
    sjis_to_jis_engine e;
    e.pending_input = bytes({ 0x82, 0xA0 });
    e.translate();
    // Translate leaves the kanji set open, because more kanji may follow; closing it here would
    // put needless escapes between passes.
    EXPECT_EQ(e.output_text, ESC_K + "$\"");
    EXPECT_EQ(e.jis_state, 1);
    e.pending_input = bytes({ 0x82, 0xA2 });
    e.translate();
    // The state was still 1, so the second character is added without a new escape.
    EXPECT_EQ(e.output_text, ESC_K + "$\"$$");
    e.flush();
    // Flush closes the open set and returns the state to 0, so text added afterwards starts as
    // ASCII.
    EXPECT_EQ(e.output_text, ESC_K + "$\"$$" + ESC_B);
    EXPECT_EQ(e.jis_state, 0);
    e.clear();
    EXPECT_TRUE(e.output_text.empty());
    EXPECT_EQ(e.jis_state, 0);
}

TEST(JisWriters, PiecesGiveTheSameAsWholeText)
{
    std::string sjis, euc;
    // Each group mixes character sets and ends in a broken pair, so the writers must carry both an
    // open set and a waiting lead byte from one piece to the next.
    for (int i = 0; i < 1200; ++i) {
        sjis += bytes({ 'x', 0x82, 0xA0, 0xB1, 0xFA, 0x40, 0x82, 0x20 });
        euc += bytes({ 'x', 0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xA2, 0xAF, 0xA4, 0x41 });
    }
    const std::string sjis_whole = charset_test::convert_whole<sjis_to_jis_engine>(sjis);
    const std::string euc_whole = charset_test::convert_whole<euc_to_jis_engine>(euc);
    // The groups are 8 and 10 bytes long. A piece of 7 shares no factor with either, so its cuts
    // reach each position, while pieces of 1000 end on group boundaries.
    for (std::size_t piece : { 1u, 2u, 7u, 1000u }) {
        EXPECT_EQ(charset_test::feed_in_pieces<sjis_to_jis_engine>(sjis, piece), sjis_whole);
        EXPECT_EQ(charset_test::feed_in_pieces<euc_to_jis_engine>(euc, piece), euc_whole);
    }
}

} // namespace
