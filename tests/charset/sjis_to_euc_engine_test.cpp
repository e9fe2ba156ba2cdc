/*
 * Checks the CP932 and EUC-JP converters in both directions. Named byte cases pin single rules,
 * above all how many bytes a bad or cut sequence costs. A sweep over the two-byte codes then
 * compares characters after a round trip, with the Unicode engines as referee, and the last test
 * expects text fed in pieces to convert like the whole.
 */
#include "charset/sjis_to_euc_engine.h"

#include <gtest/gtest.h>

#include "charset/charset_test_text.h"
#include "charset/euc_to_sjis_engine.h"
#include "charset/sjis_cp932_to_unicode_engine.h"
#include "charset/unicode_to_euc_engine.h"

using babel::euc_to_sjis_engine;
using babel::sjis_to_euc_engine;
using charset_test::bytes;

namespace {

std::string to_euc(const std::string& s)
{
    return charset_test::convert_whole<sjis_to_euc_engine>(s);
}
std::string to_sjis(const std::string& s)
{
    return charset_test::convert_whole<euc_to_sjis_engine>(s);
}

// The name ends up in the test's name, so it must be unique within its suite and use only letters,
// digits and underscores.
struct Case {
    const char* name;
    std::string from;
    std::string to;
};

class SjisToEuc : public testing::TestWithParam<Case> { };
TEST_P(SjisToEuc, Converts)
{
    EXPECT_EQ(to_euc(GetParam().from), GetParam().to);
}
// A bad trail costs the lead alone, so 0xFC 0x4C gives "?" and the 0x4C is read again as "L". A
// user-defined code is swallowed whole: 0xF9 0x40 gives one "?" and no "@".
INSTANTIATE_TEST_SUITE_P(Cases, SjisToEuc,
    testing::Values(Case { "hiragana", bytes({ 0x82, 0xA0 }), bytes({ 0xA4, 0xA2 }) },
        Case { "kanji", bytes({ 0x88, 0x9F }), bytes({ 0xB0, 0xA1 }) },
        Case { "halfwidth_kana", bytes({ 0xB1 }), bytes({ 0x8E, 0xB1 }) },
        Case { "passes_through", bytes({ 'A', 0, 0x80, 0xA0, 0xFD, 0xFF }), bytes({ 'A', 0, 0x80, 0xA0, 0xFD, 0xFF }) },
        Case { "bad_trail_costs_lead", bytes({ 0x82, 0x20 }), bytes({ '?', 0x20 }) },
        // 0x7F sits inside the trail range but is no trail byte.
        Case { "trail_7f_costs_lead", bytes({ 0x88, 0x7F, 'A' }), bytes({ '?', 0x7F, 'A' }) },
        Case { "ibm_by_table", bytes({ 0xFA, 0x40 }), bytes({ 0xFC, 0xF1 }) },
        Case { "nec_selected_ibm", bytes({ 0xEE, 0xEF }), bytes({ 0xFC, 0xF1 }) },
        Case { "ibm_without_entry", bytes({ 0xFC, 0x4C }), "?L" },
        Case { "user_defined_area", bytes({ 0xF0, 0x9F, 'A', 0xF9, 0x40 }), "?A?" },
        Case { "cut_lead", bytes({ 'A', 0x82 }), "A?" }),
    [](const auto& info) { return std::string(info.param.name); });

class EucToSjis : public testing::TestWithParam<Case> { };
TEST_P(EucToSjis, Converts)
{
    EXPECT_EQ(to_sjis(GetParam().from), GetParam().to);
}
// In ibm_row_without_entry only 0xFC is replaced. Reading resumes at 0xEF 0xA4, which is a good
// pair and becomes 0xE8 0x43, and the 0xA2 left over is a cut lead, hence the second "?".
INSTANTIATE_TEST_SUITE_P(Cases, EucToSjis,
    testing::Values(Case { "hiragana", bytes({ 0xA4, 0xA2 }), bytes({ 0x82, 0xA0 }) },
        Case { "katakana_odd_row", bytes({ 0xA5, 0xA2 }), bytes({ 0x83, 0x41 }) },
        Case { "halfwidth_kana", bytes({ 0x8E, 0xB1 }), bytes({ 0xB1 }) },
        Case { "x0212_is_one_replacement", bytes({ 0x8F, 0xA2, 0xAF, 'A' }), "?A" },
        Case { "cut_x0212", bytes({ 0x8F, 0xA2 }), "??" },
        Case { "ibm_row", bytes({ 0xFC, 0xF1 }), bytes({ 0xFA, 0x40 }) },
        Case { "ibm_row_without_entry", bytes({ 0xFC, 0xEF, 0xA4, 0xA2 }), bytes({ '?', 0xE8, 0x43, '?' }) },
        Case { "nec_selected_round_trip_gap", bytes({ 0xFC, 0xFB }), "??" },
        Case { "low_second_byte", bytes({ 0xA4, 0x41 }), "?A" },
        Case { "lead_90_to_9f", bytes({ 0x90, 0xA1, 'A' }), "?A" },
        Case { "kana_prefix_bad_second", bytes({ 0x8E, 0xE0 }), "?" },
        Case { "second_byte_out_of_range", bytes({ 0xA5, 0x80, 0xA5, 0xFF }), "??" },
        Case { "cut_lead", bytes({ 'A', 0xA4 }), "A?" }),
    [](const auto& info) { return std::string(info.param.name); });

// Every assigned CP932 code outside the user-defined area goes to EUC-JP and
// back to a code of the same character; the IBM extensions land where the code
// tables put their characters. 0xEEF9 is the one code whose EUC-JP form (0xFCFB)
// has no way back.
TEST(SjisToEucEngine, EveryCodeComesBackAsTheSameCharacter)
{
    // The round trip is judged on characters because two codes may share one: 0xEE 0xEF goes to
    // 0xFC 0xF1 and comes back as 0xFA 0x40.
    auto decode
        = [](const std::string& b) { return charset_test::convert_whole<babel::sjis_cp932_to_unicode_engine>(b); };
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // 0xA0 to 0xDF start no two-byte code, and 0xF0 to 0xF9 are the user-defined leads.
        if ((lead > 0x9F && lead < 0xE0) || (lead >= 0xF0 && lead <= 0xF9))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string code = bytes({ lead, trail });
            const std::u16string u = decode(code);
            if (trail == 0x7F || u == u"?")
                continue;
            const std::string euc = to_euc(code);
            // For these leads the EUC-JP bytes themselves are checked too, against what the
            // Unicode encoder writes for the same character.
            if (lead >= 0xFA) {
                EXPECT_EQ(euc, charset_test::convert_whole<babel::unicode_to_euc_engine>(u)) << lead << ' ' << trail;
            }
            if (lead == 0xEE && trail == 0xF9) {
                EXPECT_EQ(to_sjis(euc), "??");
                continue;
            }
            EXPECT_EQ(decode(to_sjis(euc)), u) << lead << ' ' << trail;
            ++checked;
        }
    }
    // Unassigned codes are skipped silently, so the count is what catches a decoder that starts
    // answering "?" too often.
    EXPECT_EQ(checked, 7723);
}

TEST(SjisToEucEngine, PiecesGiveTheSameAsWholeText)
{
    // Each repeat is 8 bytes with good pairs, a kana and a bad pair. Pieces of 3 shift against
    // that length, so the cuts reach each offset in turn.
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += bytes({ 'x', 0x82, 0xA0, 0xB1, 0xFA, 0x40, 0x82, 0x20 });
    const std::string whole = to_euc(text);
    for (std::size_t piece : { 1u, 3u, 1000u })
        EXPECT_EQ(charset_test::feed_in_pieces<sjis_to_euc_engine>(text, piece), whole);
    const std::string euc_whole = to_sjis(whole);
    EXPECT_EQ(charset_test::feed_in_pieces<euc_to_sjis_engine>(whole, 1), euc_whole);
}

} // namespace
