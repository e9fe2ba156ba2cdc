/*
 * Checks the UTF-16 to CP932 encoder against the decoder. Decoding the codes in rising order gives
 * the lowest code of each character, and the sweep holds the encoder to that map, to seven extra
 * characters, and to the rules for private use and unmappable units. Literal cases and a direct
 * run of the engine follow.
 */
#include "charset/unicode_to_sjis_cp932_engine.h"

#include <gtest/gtest.h>

#include <map>

#include "charset/charset_test_text.h"
#include "charset/sjis_cp932_to_unicode_engine.h"

using babel::unicode_to_sjis_cp932_engine;
using charset_test::bytes;
using charset_test::wide;

namespace {

std::string encode(const std::u16string& s)
{
    return charset_test::convert_whole<unicode_to_sjis_cp932_engine>(s);
}

// A code up to 0xFF is a single byte, such as half-width kana; a larger one is lead, then trail.
std::string code_bytes(int code)
{
    return code <= 0xFF ? bytes({ code }) : bytes({ code >> 8, code & 0xFF });
}

// For every character CP932 can decode to, its numerically lowest code.
std::map<char16_t, int> lowest_codes()
{
    std::map<char16_t, int> lowest;
    for (int code = 0xA1; code <= 0xFCFC; ++code) {
        const std::string b = code_bytes(code);
        // 0xE0 to 0x813F holds neither single-byte kana nor a pair with a valid lead.
        if (code > 0xDF && code < 0x8140)
            continue;
        const std::u16string u = charset_test::convert_whole<babel::sjis_cp932_to_unicode_engine>(b);
        // try_emplace keeps the entry already there, so with codes rising the first and lowest one
        // stays.
        if (u.size() == 1 && u[0] != u'?' && (code <= 0xFF || (code & 0xFF) >= 0x40))
            lowest.try_emplace(u[0], code);
    }
    return lowest;
}

// Every unit of the BMP: the lowest CP932 code of its character, the seven
// JIS-form characters on the codes of their Microsoft twins, nothing for
// private use, "?" for the rest.
TEST(UnicodeToSjisCp932Engine, EveryUnitFollowsTheLowestCodeRule)
{
    const std::map<char16_t, int> lowest = lowest_codes();
    EXPECT_EQ(lowest.size(), 7389u);
    const std::map<char16_t, int> jis_forms = { { 0x00A2, 0x8191 }, { 0x00A3, 0x8192 }, { 0x00AC, 0x81CA },
        { 0x2014, 0x815C }, { 0x2016, 0x8161 }, { 0x2212, 0x817C }, { 0x301C, 0x8160 } };
    int mapped = 0;
    for (int u = 0x80; u <= 0xFFFF; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        std::string expected = "?";
        // The seven extras are looked up only after the decoder's own characters. They are
        // encode-only: U+2014 goes to 0x815C, which decodes to U+2015.
        if (auto it = lowest.find(c); it != lowest.end())
            expected = code_bytes(it->second);
        else if (auto jt = jis_forms.find(c); jt != jis_forms.end())
            expected = code_bytes(jt->second);
        else if (u >= 0xE000 && u <= 0xF8FF)
            expected.clear();
        if (expected.size() && expected != "?")
            ++mapped;
        EXPECT_EQ(encode(std::u16string(1, c)), expected) << std::hex << u;
    }
    // 7389 characters from the decoder and the 7 extras.
    EXPECT_EQ(mapped, 7396);
    for (int u = 0; u < 0x80; ++u)
        EXPECT_EQ(encode(wide({ u })), bytes({ u }));
}

// Where a character has several codes the lowest is written: U+2160 becomes 0x8754, although
// 0xFA4A holds it too.
TEST(UnicodeToSjisCp932Engine, ListedExceptions)
{
    EXPECT_EQ(encode(wide({ 0x2014, 0x2015 })), bytes({ 0x81, 0x5C, 0x81, 0x5C }));
    EXPECT_EQ(encode(wide({ 0x301C, 0xFF5E })), bytes({ 0x81, 0x60, 0x81, 0x60 }));
    EXPECT_EQ(
        encode(wide({ 0x2252, 0x2160, 0x7E8A, 0xFFE2 })), bytes({ 0x81, 0xE0, 0x87, 0x54, 0xED, 0x40, 0x81, 0xCA }));
    EXPECT_EQ(encode(wide({ 0x3042, 0xFF71 })), bytes({ 0x82, 0xA0, 0xB1 }));
    EXPECT_EQ(encode(wide({ 0x00A5, 0x0080, 0x203E, 0xD800 })), "????");
    EXPECT_EQ(encode(wide({ 0xD83D, 0xDE00 })), "??");
    EXPECT_EQ(encode(wide({ 'A', 0xE000, 0xF8F3, 'B' })), "AB");
    EXPECT_EQ(encode(wide({ 'A', 0, 'B' })), bytes({ 'A', 0, 'B' }));
}

TEST(UnicodeToSjisCp932Engine, NothingWaits)
{
    // The high surrogate is replaced at once, without flush. No pair has a CP932 code, so there is
    // nothing to wait for.
    unicode_to_sjis_cp932_engine e;
    e.pending_input = wide({ 0x3042, 0xD83D });
    e.translate();
    EXPECT_TRUE(e.pending_input.empty());
    EXPECT_EQ(e.output_text, bytes({ 0x82, 0xA0, '?' }));
}

} // namespace
