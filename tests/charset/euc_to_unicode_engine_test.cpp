/*
 * Checks the decoding of EUC-JP bytes to UTF-16 against two independent sources. Two-byte codes
 * are compared with a table computed from the CP932 engine, and three-byte JIS X 0212 codes with
 * the system's converter. The remaining tests cover malformed input, characters cut at the end of
 * the input, and feeding in pieces. Unmappable codes become "?", and a cut character waits in the
 * engine until more bytes or a flush arrive.
 */
#include "charset/euc_to_unicode_engine.h"

#include <gtest/gtest.h>

#include <map>

#include "charset/charset_test_text.h"
#include "charset/lead_bytes.h"
#include "charset/sjis_cp932_to_unicode_engine.h"
#include "charset/system_iconv.h"

using babel::euc_to_unicode_engine;
using charset_test::bytes;
using charset_test::wide;

namespace {

std::u16string decode(const std::string& s)
{
    return charset_test::convert_whole<euc_to_unicode_engine>(s);
}

// The EUC-JP code of a CP932 code: row and cell by the Shift_JIS arithmetic.
int cp932_to_euc(int code)
{
    if (code <= 0xFF)
        return 0x8E00 | code;
    // Each Shift_JIS lead byte covers two rows, and a trail byte from 0x9F up selects the second.
    // For 0x82A0, r = (0x82 - 0x70) * 2 = 0x24 and the cell is 0xA0 - 0x7E = 0x22, giving 0xA4A2.
    // In the lower half one more is taken off from 0x80 up, because 0x7F is not a trail byte.
    const int s1 = code >> 8, s2 = code & 0xFF;
    const int r = s1 <= 0x9F ? (s1 - 0x70) * 2 : (s1 - 0xB0) * 2;
    const int row = s2 >= 0x9F ? r : r - 1;
    const int cell = s2 >= 0x9F ? s2 - 0x7E : s2 - 0x1F - (s2 >= 0x80 ? 1 : 0);
    return (row | 0x80) << 8 | (cell | 0x80);
}

// Each character of CP932 at the EUC-JP form of its lowest CP932 code.
std::map<int, char16_t> expected_two_byte_codes()
{
    std::map<char16_t, int> lowest;
    for (int code = 0xA1; code <= 0xFCFC; ++code) {
        // Skips the numbers between the one-byte kana and the first two-byte code, and pairs whose
        // second byte is below 0x40.
        if ((code > 0xDF && code < 0x8140) || (code > 0xFF && (code & 0xFF) < 0x40))
            continue;
        const std::string b = code <= 0xFF ? bytes({ code }) : bytes({ code >> 8, code & 0xFF });
        const std::u16string u = charset_test::convert_whole<babel::sjis_cp932_to_unicode_engine>(b);
        // Numbers that are not one CP932 character decode to "?" or to two units and drop out
        // here. Codes are visited in rising order and try_emplace keeps the first, so U+2170,
        // found at 0xEEEF and 0xFA40, is kept at 0xEEEF, which becomes EUC 0xFCF1.
        if (u.size() == 1 && u[0] != u'?')
            lowest.try_emplace(u[0], code);
    }
    std::map<int, char16_t> by_euc;
    for (auto [u, code] : lowest)
        by_euc[cp932_to_euc(code)] = u;
    return by_euc;
}

TEST(EucToUnicodeEngine, EveryTwoByteCodeFollowsCp932)
{
    const std::map<int, char16_t> expected = expected_two_byte_codes();
    EXPECT_EQ(expected.size(), 7389u);
    for (int lead = 0x80; lead < 0x100; ++lead) {
        if (!babel::euc_lead_byte[lead])
            continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::u16string got = decode(bytes({ lead, trail }));
            // A byte that cannot be a second byte costs only the lead and is then decoded by
            // itself. An unassigned pair, in contrast, is consumed whole for one "?".
            if (trail < 0x40 || trail > 0xFE || trail == 0x7F) {
                EXPECT_EQ(got, u"?" + decode(bytes({ trail }))) << lead << ' ' << trail;
                continue;
            }
            const auto it = expected.find(lead << 8 | trail);
            EXPECT_EQ(got, it == expected.end() ? u"?" : std::u16string(1, it->second)) << lead << ' ' << trail;
        }
    }
}

// JIS X 0212 against the system's EUC-JP, except that 0x2237 is TILDE U+007E as
// in the published table (the C library gives U+FF5E).
TEST(EucToUnicodeEngine, EveryX0212CodeMatchesThePublishedTable)
{
    charset_test::system_decoder euc("EUC-JP");
    ASSERT_TRUE(euc.ok());
    int mapped = 0;
    for (int a = 0xA1; a <= 0xFE; ++a) {
        for (int b = 0xA1; b <= 0xFE; ++b) {
            const std::string triple = bytes({ 0x8F, a, b });
            auto system = euc.decode(triple);
            if (a == 0xA2 && b == 0xB7)
                system = wide({ 0x7E });
            const std::u16string got = decode(triple);
            if (system && system->size() == 1) {
                EXPECT_EQ(got, *system) << a << ' ' << b;
                ++mapped;
            } else {
                EXPECT_EQ(got, u"?") << a << ' ' << b;
            }
        }
    }
    // The count guards against a system converter that rejects most codes, since the loop would
    // then mainly compare replacements.
    EXPECT_EQ(mapped, 6067);
}

TEST(EucToUnicodeEngine, ListedCharacters)
{
    EXPECT_EQ(decode(bytes({ 0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xA2, 0xB7 })), wide({ 0x3042, 0xFF71, 0x7E }));
    // 0xADF0 is a second code for U+2252. Only the form of the lowest CP932 code is mapped, so
    // this one gives "?".
    EXPECT_EQ(decode(bytes({ 0xA2, 0xE2, 0xAD, 0xF0 })), wide({ 0x2252, '?' }));
    EXPECT_EQ(decode(bytes({ 0xA4, 0x41, 0xA4, 0x7F })), u"??\x7F"); // 0x41 is a possible second byte, 0x7F not
    EXPECT_EQ(decode(bytes({ 0x90, 0xA1 })), u"?");
    // A bad three-byte sequence is consumed whole for one "?", and the C after it survives.
    EXPECT_EQ(decode(bytes({ 0x8F, 0x41, 0x42, 'C' })), u"?C");
    EXPECT_EQ(decode(bytes({ 0x80, 0x8D, 0xA0, 0xFF })), wide({ 0x80, 0x8D, 0xA0, 0xFF }));
    EXPECT_EQ(decode(bytes({ 'A', 0, 0xA4, 0xA2 })), wide({ 'A', 0, 0x3042 }));
}

TEST(EucToUnicodeEngine, CutX0212CharacterWaits)
{
    euc_to_unicode_engine e;
    e.pending_input = bytes({ 'A', 0x8F, 0xA2 });
    e.translate();
    EXPECT_EQ(e.output_text, u"A");
    EXPECT_EQ(e.pending_input, bytes({ 0x8F, 0xA2 }));
    e.flush();
    // Flush writes one "?" for each byte still waiting.
    EXPECT_EQ(e.output_text, u"A??");
}

TEST(EucToUnicodeEngine, PiecesGiveTheSameAsWholeText)
{
    std::string text;
    // The group is 13 bytes long and shares no factor with 2, 3 or 1000, so the cuts move through
    // each position in it.
    for (int i = 0; i < 2000; ++i)
        text += bytes({ 'x', 0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xA2, 0xAF, 0xA4, 0x41, 0x8F, 0x41, 0x42 });
    const std::u16string whole = decode(text);
    for (std::size_t piece : { 1u, 2u, 3u, 1000u })
        EXPECT_EQ(charset_test::feed_in_pieces<euc_to_unicode_engine>(text, piece), whole) << piece;
}

} // namespace
