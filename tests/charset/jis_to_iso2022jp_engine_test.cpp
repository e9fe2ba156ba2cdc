/*
 * Checks the rewriting of JIS text so that half-width kana come out as two-byte JIS X 0208
 * characters, with a following sound mark merged into the kana where a pair exists. The engine
 * tracks the character set of its input and of its output separately, since kana input is written
 * in the kanji set. A kana at the end of the input is held back until the next byte or a flush
 * settles whether a mark follows. The last test covers the pair tables behind the merging.
 */
#include "charset/jis_to_iso2022jp_engine.h"

#include <gtest/gtest.h>

#include "charset/charset_test_text.h"
#include "charset/kana_maps.h"

using babel::jis_to_iso2022jp_engine;
using charset_test::bytes;
using charset_test::ESC_B;
using charset_test::ESC_I;
using charset_test::ESC_K;

namespace {

std::string convert(const std::string& s)
{
    return charset_test::convert_whole<jis_to_iso2022jp_engine>(s);
}

struct Case {
    const char* name;
    std::string jis;
    std::string iso;
};

class JisToIso2022jp : public testing::TestWithParam<Case> { };
TEST_P(JisToIso2022jp, Converts)
{
    EXPECT_EQ(convert(GetParam().jis), GetParam().iso);
}
// In "6^" the kana 0x36 and the mark 0x5E merge into 0x252C, written "%,". "6_" has no merged
// form, so kana and mark are written as two characters, "%+" and "!,". Output that ends in the
// kanji set is closed with the ASCII escape at flush. The escape for JIS X 0212 is dropped up to
// its last letter, so the D passes as text.
INSTANTIATE_TEST_SUITE_P(Cases, JisToIso2022jp,
    testing::Values(Case { "voiced_kana", ESC_I + "6^" + ESC_B, ESC_K + "%," + ESC_B },
        Case { "semi_voiced_kana", ESC_I + "J_", ESC_K + "%Q" + ESC_B },
        Case { "vu", ESC_I + "3^", ESC_K + "%t" + ESC_B },
        Case { "semi_mark_without_pair", ESC_I + "6_", ESC_K + "%+!," + ESC_B },
        Case { "trailing_kana_at_flush", ESC_I + "6", ESC_K + "%+" + ESC_B },
        Case { "line_feed_in_kana_state", ESC_I + "1\n", ESC_K + "%\"" + ESC_B + "?" },
        Case { "plain_kana_then_ascii", ESC_I + "12" + ESC_B + "A", ESC_K + "%\"%$" + ESC_B + "A" },
        Case { "kanji_passes", ESC_K + "$\"F|" + ESC_B + "A", ESC_K + "$\"F|" + ESC_B + "A" },
        Case { "shift_in_kana", bytes({ 0x0F, 0x31, 0x0E, 'A' }), ESC_K + "%\"" + ESC_B + "A" },
        // A trailing shift byte changes the state and writes nothing, however
        // the passes fell.
        Case { "shift_out_ends_kana_text", ESC_I + "\x0E", "" },
        Case { "shift_in_ends_kanji_text", ESC_K + "$\"" + ESC_K + "\x0F", ESC_K + "$\"" + ESC_B },
        Case { "x0212_escape_not_read",
            "\x1B$(D"
            "A",
            "DA" },
        Case { "ascii_only", "abc", "abc" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JisToIso2022jpEngine, KanaWaitsForAPossibleSoundMark)
{
    jis_to_iso2022jp_engine e;
    e.pending_input = ESC_I + "6";
    e.translate();
    EXPECT_TRUE(e.output_text.empty());
    EXPECT_EQ(e.pending_input, "6");
    e.pending_input += "^";
    e.translate();
    // No closing escape yet, because flush has not run. The output is in the kanji set (1) while
    // the input is still in the kana set (2).
    EXPECT_EQ(e.output_text, ESC_K + "%,");
    EXPECT_EQ(e.output_jis_state, 1);
    EXPECT_EQ(e.input_jis_state, 2);
    e.clear();
    EXPECT_EQ(e.output_jis_state, 0);
    EXPECT_EQ(e.input_jis_state, 0);
}

TEST(JisToIso2022jpEngine, PiecesGiveTheSameAsWholeText)
{
    std::string text;
    // Each group holds a voiced pair, a semi-voiced pair and a kana followed directly by an
    // escape, so small pieces separate kana from their marks.
    for (int i = 0; i < 700; ++i)
        text += ESC_I + "6^J_1" + ESC_B + "ab" + ESC_K + "$\"" + ESC_B;
    const std::string whole = convert(text);
    for (std::size_t piece : { 1u, 2u, 3u, 1000u })
        EXPECT_EQ(charset_test::feed_in_pieces<jis_to_iso2022jp_engine>(text, piece), whole) << piece;

    // A piece that ends in a shift byte: it must not wait for a second byte.
    const std::string shifts = bytes({ 0x0F, 0xDE, 0xDE, 0x0F });
    EXPECT_EQ(convert(shifts), "??");
    EXPECT_EQ(charset_test::feed_in_pieces<jis_to_iso2022jp_engine>(shifts, 3), "??");
}

TEST(VoicedKanaMaps, FilledOnceWithEveryPair)
{
    babel::init_voiced_kana_maps();
    // These copies are the reference for the later comparisons.
    const auto voiced = babel::voiced_kana_map();
    const auto semi = babel::semi_voiced_kana_map();
    EXPECT_EQ(voiced.size(), 21u);
    EXPECT_EQ(semi.size(), 5u);
    EXPECT_EQ(voiced.at(0x36), 0x252Cu);
    EXPECT_EQ(semi.at(0x4E), 0x255Du);
    babel::init_voiced_kana_maps();
    EXPECT_EQ(babel::voiced_kana_map(), voiced);
    EXPECT_EQ(babel::semi_voiced_kana_map(), semi);
    // Lookups during conversion only search.
    convert(ESC_I + "1^2_");
    EXPECT_EQ(babel::voiced_kana_map(), voiced);
}

} // namespace
