/*
 * Checks the decoding of Shift_JIS bytes, in Microsoft's CP932 variant, to UTF-16. Single bytes
 * are compared with a formula and all two-byte combinations with the system's converter; listed
 * characters pin down the choices that matter most. A lead byte at the end of the input waits in
 * the engine, and a flush turns it into "?".
 */
#include "charset/sjis_cp932_to_unicode_engine.h"

#include <gtest/gtest.h>

#include "charset/charset_test_text.h"
#include "charset/lead_bytes.h"
#include "charset/system_iconv.h"

using babel::sjis_cp932_to_unicode_engine;
using charset_test::bytes;
using charset_test::wide;

namespace {

std::u16string decode(const std::string& s)
{
    return charset_test::convert_whole<sjis_cp932_to_unicode_engine>(s);
}

// Tells user-defined characters apart: the system's converter may place them in U+E000 to U+F8FF,
// while the engine gives "?" for them.
bool private_use(char16_t u)
{
    return u >= 0xE000 && u <= 0xF8FF;
}

TEST(SjisCp932ToUnicodeEngine, EverySingleByte)
{
    for (int b = 0; b < 256; ++b) {
        if (babel::sjis_lead_byte[b])
            continue;
        // Half-width kana lie in one run from U+FF61, so 0xB1 gives 0xFF61 + 0x10 = 0xFF71. Other
        // single bytes keep their number, 0x80 and 0xFF included.
        const char16_t expected = b >= 0xA1 && b <= 0xDF ? static_cast<char16_t>(0xFF61 + b - 0xA1) : b;
        EXPECT_EQ(decode(bytes({ b })), std::u16string(1, expected)) << b;
    }
}

// Every lead byte with every following byte, against the system's CP932
// converter: mapped pairs give Microsoft's character, the user-defined area and
// unassigned pairs one "?", and an impossible trail byte costs only the lead.
TEST(SjisCp932ToUnicodeEngine, EveryDoubleByteCodeMatchesMicrosoftsTable)
{
    charset_test::system_decoder cp932("CP932");
    ASSERT_TRUE(cp932.ok());
    int mapped = 0;
    for (int lead = 0x80; lead < 0x100; ++lead) {
        if (!babel::sjis_lead_byte[lead])
            continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string pair = bytes({ lead, trail });
            const std::u16string got = decode(pair);
            // No character has such a trail byte, so it is expected to be decoded again as a
            // single byte after the "?".
            if (trail < 0x40 || trail > 0xFC || trail == 0x7F) {
                EXPECT_EQ(got, u"?" + decode(bytes({ trail }))) << lead << ' ' << trail;
                continue;
            }
            const auto system = cp932.decode(pair);
            if (system && system->size() == 1 && !private_use((*system)[0])) {
                EXPECT_EQ(got, *system) << lead << ' ' << trail;
                ++mapped;
            } else {
                EXPECT_EQ(got, u"?") << lead << ' ' << trail;
            }
        }
    }
    // Without this count a converter that knew few pairs would let the test pass on replacements
    // alone.
    EXPECT_EQ(mapped, 7724);
}

TEST(SjisCp932ToUnicodeEngine, ListedCharacters)
{
    EXPECT_EQ(decode(bytes({ 'A', 0x5C, 0x7E, 0x82, 0xA0, 0xB1 })), wide({ 'A', 0x5C, 0x7E, 0x3042, 0xFF71 }));
    EXPECT_EQ(decode(bytes({ 0x80, 0xA0, 0xFD, 0xFE, 0xFF })), wide({ 0x80, 0xA0, 0xFD, 0xFE, 0xFF }));
    // Microsoft's table differs from other Shift_JIS tables here: 0x8160 gives U+FF5E, not U+301C,
    // and 0x817C gives U+FF0D, not U+2212.
    EXPECT_EQ(decode(bytes({ 0x81, 0x5C, 0x81, 0x5F, 0x81, 0x60, 0x81, 0x61, 0x81, 0x7C })),
        wide({ 0x2015, 0xFF3C, 0xFF5E, 0x2225, 0xFF0D }));
    EXPECT_EQ(decode(bytes({ 0x87, 0x40, 0xED, 0x40, 0xFA, 0x40 })), wide({ 0x2460, 0x7E8A, 0x2170 }));
    EXPECT_EQ(decode(bytes({ 0x81, 0x0A })), u"?\n");
    EXPECT_EQ(decode(bytes({ 0x81, 0x7F })), wide({ '?', 0x7F }));
    // One unassigned pair and one user-defined pair, each a single "?".
    EXPECT_EQ(decode(bytes({ 0x85, 0x40, 0xF0, 0x40 })), u"??");
    EXPECT_EQ(decode(bytes({ 'A', 0, 0x82, 0xA0 })), wide({ 'A', 0, 0x3042 }));
}

TEST(SjisCp932ToUnicodeEngine, PendingLeadByte)
{
    sjis_cp932_to_unicode_engine e;
    e.pending_input = bytes({ 'A', 0x81 });
    e.translate();
    EXPECT_EQ(e.output_text, u"A");
    // The lead byte stays because its trail byte could still arrive; only flush gives it up.
    EXPECT_EQ(e.pending_input, bytes({ 0x81 }));
    e.flush();
    EXPECT_EQ(e.output_text, u"A?");
    EXPECT_TRUE(e.pending_input.empty());

    sjis_cp932_to_unicode_engine empty;
    empty.translate();
    empty.flush();
    EXPECT_TRUE(empty.output_text.empty());
}

TEST(SjisCp932ToUnicodeEngine, PiecesGiveTheSameAsWholeText)
{
    std::string text;
    // The second byte of the first pair runs from 0xA0 to 0xEF, so the pieces cut through many
    // different characters.
    for (int i = 0; i < 3000; ++i)
        text += bytes({ 'x', 0x82, 0xA0 + i % 80, 0xB1, 0x81, 0x20, 0x88, 0x9F });
    const std::u16string whole = decode(text);
    // Groups are 8 bytes long, so odd piece sizes cut at each position, while 1024 falls on group
    // boundaries.
    for (std::size_t piece : { 1u, 2u, 3u, 999u, 1024u })
        EXPECT_EQ(charset_test::feed_in_pieces<sjis_cp932_to_unicode_engine>(text, piece), whole) << piece;
}

} // namespace
