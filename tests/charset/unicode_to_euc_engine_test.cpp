/*
 * Checks the UTF-16 to EUC-JP encoder against the decoder. The sweep decodes the candidate codes
 * to build reverse maps, then encodes each unit from 0x80 up and expects the mapped code, "?" or
 * nothing. A short test with literal bytes stands beside it, since the sweep alone would accept an
 * error shared by both engines.
 */
#include "charset/unicode_to_euc_engine.h"

#include <gtest/gtest.h>

#include <map>

#include "charset/charset_test_text.h"
#include "charset/euc_to_unicode_engine.h"

using babel::unicode_to_euc_engine;
using charset_test::bytes;
using charset_test::wide;

namespace {

std::string encode(const std::u16string& s)
{
    return charset_test::convert_whole<unicode_to_euc_engine>(s);
}

// Every unit of the BMP goes to the code that decodes back to it: the two-byte
// code when there is one, else the JIS X 0212 triple; private use vanishes.
TEST(UnicodeToEucEngine, EveryUnitIsTheInverseOfDecoding)
{
    std::map<char16_t, std::string> two_byte, three_byte;
    for (int a = 0x8E; a <= 0xFE; ++a) {
        for (int b = 0xA1; b <= 0xFE; ++b) {
            const std::string pair = bytes({ a, b });
            const std::u16string u = charset_test::convert_whole<babel::euc_to_unicode_engine>(pair);
            // Cut or unassigned codes decode to "?" or to more than one unit, and neither may
            // enter the maps.
            if (u.size() == 1 && u[0] != u'?') {
                EXPECT_TRUE(two_byte.emplace(u[0], pair).second) << "one code per character";
            }
            const std::string triple = bytes({ 0x8F, a, b });
            const std::u16string v = charset_test::convert_whole<babel::euc_to_unicode_engine>(triple);
            if (v.size() == 1 && v[0] != u'?')
                three_byte.emplace(v[0], triple);
        }
    }
    EXPECT_EQ(two_byte.size(), 7389u);
    EXPECT_EQ(three_byte.size(), 6067u);
    int mapped = 0, in_both = 0;
    for (int u = 0x80; u <= 0xFFFF; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        std::string expected = "?";
        const auto two = two_byte.find(c);
        const auto three = three_byte.find(c);
        // The order of these branches is the rule under test: a two-byte code wins over a triple
        // for the characters that have both.
        if (two != two_byte.end())
            expected = two->second;
        else if (three != three_byte.end())
            expected = three->second;
        else if (u >= 0xE000 && u <= 0xF8FF)
            expected.clear();
        in_both += two != two_byte.end() && three != three_byte.end();
        // A replacement has length 1 and dropped private use length 0, so only real codes count.
        // The total is 7389 + 6067 - 280 = 13176, with U+007E added by hand because the loop
        // starts at 0x80.
        mapped += expected.size() > 1;
        EXPECT_EQ(encode(std::u16string(1, c)), expected) << std::hex << u;
    }
    EXPECT_EQ(in_both, 280);
    // U+007E decodes from 0x8F 0xA2 0xB7 too, but ASCII is always written as ASCII.
    EXPECT_EQ(mapped + 1, 13176);
    EXPECT_EQ(encode(u"~"), "~");
}

TEST(UnicodeToEucEngine, ListedCharacters)
{
    EXPECT_EQ(encode(wide({ 0x3042, 0xFF71 })), bytes({ 0xA4, 0xA2, 0x8E, 0xB1 }));
    EXPECT_EQ(encode(wide({ 0x2015, 0xFF5E, 0x2014, 0x301C })), bytes({ 0xA1, 0xBD, 0xA1, 0xC1, '?', '?' }));
    EXPECT_EQ(encode(wide({ 0x4E28, 0x02D8 })), bytes({ 0xF9, 0xAD, 0x8F, 0xA2, 0xAF }));
    // Four units give three marks: each surrogate half is replaced by itself, and U+E000 vanishes.
    EXPECT_EQ(encode(wide({ 0x00A5, 0xD83D, 0xDE00, 0xE000 })), "???");
}

} // namespace
