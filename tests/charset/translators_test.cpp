/*
 * Checks the public conversion functions and the table that lists them by direction number. The
 * table tests pin the place and the signature of each entry and run each one on empty text. The
 * others call the functions by name: on exact bytes for CP932, UTF-8 and JIS text, and on mixed
 * input where a direct conversion must equal the same conversion made in two stages.
 */
#include "charset/translators.h"

#include <gtest/gtest.h>

#include "charset/charset_test_text.h"

using charset_test::bytes;
using charset_test::ESC_B;
using charset_test::ESC_K;
using charset_test::wide;
namespace b = babel;

namespace {

const std::string utf8_a_hiragana_b = bytes({ 'A', 0xE3, 0x81, 0x82, 'B' });

TEST(TranslatorTable, EntriesAreInTheirFixedOrder)
{
    using bb = b::byte_to_byte_translator;
    using bw = b::byte_to_wide_translator;
    using wb = b::wide_to_byte_translator;
    // Callers index the table by direction number, so every entry is pinned:
    // two entries of one type swapped would convert silently the wrong way.
    const b::translator_entry expected[21] = {
        bb { &b::sjis_to_euc },
        bb { &b::sjis_to_jis },
        bb { &b::euc_to_sjis },
        bb { &b::euc_to_jis },
        bb { &b::jis_to_sjis },
        bb { &b::jis_to_euc },
        bb { &b::jis_to_iso2022jp },
        bb { &b::sjis_to_utf8 },
        bw { &b::sjis_to_unicode },
        bb { &b::euc_to_utf8 },
        bw { &b::euc_to_unicode },
        bb { &b::jis_to_utf8 },
        bw { &b::jis_to_unicode },
        bb { &b::utf8_to_sjis },
        bb { &b::utf8_to_euc },
        bb { &b::utf8_to_jis },
        bw { &b::utf8_to_unicode },
        wb { &b::unicode_to_sjis },
        wb { &b::unicode_to_euc },
        wb { &b::unicode_to_jis },
        wb { &b::unicode_to_utf8 },
    };
    // The loop runs to the table's size and indexes the expected list with it, so an entry added
    // to the table needs its line above as well.
    const auto& t = b::translator_table;
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_TRUE(t[i] == expected[i]) << "entry " << i;
    // Entry 8 yields UTF-16, so asking for the byte-to-byte alternative has to throw. The
    // signature is part of what a direction number promises.
    EXPECT_THROW((void)std::get<bb>(t[8]), std::bad_variant_access);
}

TEST(TranslatorTable, EmptyTextGivesEmptyTextEverywhere)
{
    // get_if gives null for an alternative the entry does not hold. The closing std::get throws if
    // the entry is of no known kind, which fails the test.
    for (const b::translator_entry& entry : b::translator_table) {
        if (auto* bb = std::get_if<b::byte_to_byte_translator>(&entry))
            EXPECT_TRUE((*bb)("").empty());
        else if (auto* bw = std::get_if<b::byte_to_wide_translator>(&entry))
            EXPECT_TRUE((*bw)("").empty());
        else
            EXPECT_TRUE(std::get<b::wide_to_byte_translator>(entry)(u"").empty());
    }
}

TEST(Translators, Cp932AndUtf8BothWays)
{
    EXPECT_EQ(b::sjis_to_utf8(bytes({ 'A', 0x82, 0xA0 })), bytes({ 'A', 0xE3, 0x81, 0x82 }));
    EXPECT_EQ(b::utf8_to_sjis(bytes({ 'A', 0xE3, 0x81, 0x82 })), bytes({ 'A', 0x82, 0xA0 }));
    // A cut CP932 lead is one "?", while a cut UTF-8 sequence gives one for each byte left over,
    // so two in the next line.
    EXPECT_EQ(b::sjis_to_utf8(bytes({ 'A', 0x81 })), "A?");
    EXPECT_EQ(b::utf8_to_sjis(bytes({ 'A', 0xE3, 0x81 })), "A??");
    EXPECT_EQ(b::sjis_to_utf8(bytes({ 0x81, 0x5C })), bytes({ 0xE2, 0x80, 0x95 }));
    // U+2014 and U+2015 share the code 0x815C, which decodes to U+2015 only. U+2014 therefore does
    // not survive a round trip.
    EXPECT_EQ(b::utf8_to_sjis(bytes({ 0xE2, 0x80, 0x94, 0xE2, 0x80, 0x95 })), bytes({ 0x81, 0x5C, 0x81, 0x5C }));
    // Nothing after a NUL is lost.
    EXPECT_EQ(b::sjis_to_utf8(bytes({ 'A', 0, 0x82, 0xA0 })), bytes({ 'A', 0, 0xE3, 0x81, 0x82 }));
    EXPECT_EQ(b::utf8_to_sjis(bytes({ 'A', 0, 0xE3, 0x81, 0x82 })), bytes({ 'A', 0, 0x82, 0xA0 }));
}

TEST(Translators, ByteOrderMarkIsNeitherAddedNorStripped)
{
    // The mark is converted as the character U+FEFF, which has no CP932 code and so becomes "?".
    EXPECT_EQ(b::utf8_to_sjis(bytes({ 0xEF, 0xBB, 0xBF, 'A' })), "?A");
    EXPECT_EQ(b::sjis_to_utf8("A"), "A");
}

TEST(Translators, UnmappableCharactersToCp932)
{
    EXPECT_EQ(b::utf8_to_sjis(bytes({ 0xE2, 0x82, 0xAC })), "?"); // U+20AC
    EXPECT_EQ(b::utf8_to_sjis(bytes({ 0xF0, 0x9F, 0x98, 0x80 })), "??"); // U+1F600, two units
    EXPECT_EQ(b::utf8_to_sjis(bytes({ 'a', 0xEE, 0x80, 0x80, 'b' })), "ab"); // U+E000 dropped
    // Decoding never makes a path separator out of an overlong form.
    EXPECT_EQ(b::utf8_to_sjis(bytes({ '.', 0xC0, 0xAE, 0xC0, 0xAF })), ".??");
}

TEST(Translators, JisEscapesOfTextWithKana)
{
    // U+3042 is 0xA4 0xA2 in EUC-JP; without the high bits that is 0x24 0x22, the "$" and the
    // quote. The escape back to ASCII must come before the "B", or it would be read as half of a
    // kanji.
    EXPECT_EQ(b::utf8_to_jis(utf8_a_hiragana_b), "A" + ESC_K + "$\"" + ESC_B + "B");
    EXPECT_EQ(b::unicode_to_jis(wide({ 'A', 0x3042, 'B' })), "A" + ESC_K + "$\"" + ESC_B + "B");
    EXPECT_EQ(b::sjis_to_jis(bytes({ 'A', 0x82, 0xA0, 'B' })), "A" + ESC_K + "$\"" + ESC_B + "B");
    EXPECT_EQ(b::jis_to_utf8("A" + ESC_K + "$\"" + ESC_B + "B"), utf8_a_hiragana_b);
}

TEST(Translators, ChainsEqualTheirTwoStages)
{
    // Passes through two-byte text, half-width kana and JIS X 0212, and ends inside an escape, so
    // the chain must also treat unfinished input as the two stages do.
    const std::string jis = "A" + ESC_K + "$\"F|" + ESC_B + "\x1B(I16^" + ESC_B + "\x1B$(D\"/" + ESC_B + "\x1B$";
    EXPECT_EQ(b::jis_to_unicode(jis), b::euc_to_unicode(b::jis_to_euc(jis)));
    EXPECT_EQ(b::jis_to_utf8(jis), b::unicode_to_utf8(b::jis_to_unicode(jis)));
    const std::string utf8 = utf8_a_hiragana_b + bytes({ 0xCB, 0x98, 0xEF, 0xBD, 0xB1, 0xE3 });
    EXPECT_EQ(b::utf8_to_jis(utf8), b::euc_to_jis(b::utf8_to_euc(utf8)));
    EXPECT_EQ(b::utf8_to_euc(utf8), b::unicode_to_euc(b::utf8_to_unicode(utf8)));
    // U+2014 has no EUC-JP code, so a replacement made in the first stage has to pass the second
    // unchanged.
    const std::u16string u = wide({ 'A', 0x3042, 0x02D8, 0xFF71, 0x2014 });
    EXPECT_EQ(b::unicode_to_jis(u), b::euc_to_jis(b::unicode_to_euc(u)));
    EXPECT_EQ(b::euc_to_utf8(bytes({ 0xA4, 0xA2, 0x8F, 0xA2, 0xAF })), bytes({ 0xE3, 0x81, 0x82, 0xCB, 0x98 }));
}

} // namespace
