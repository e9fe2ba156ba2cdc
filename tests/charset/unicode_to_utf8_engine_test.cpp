/*
 * Checks the UTF-16 to UTF-8 encoder: sequence lengths, surrogates that are paired, unpaired or
 * cut off, and round trips through the decoder. The engine keeps a trailing high surrogate in its
 * pending input until more text or a flush arrives.
 */
#include "charset/unicode_to_utf8_engine.h"

#include <gtest/gtest.h>

#include "charset/charset_test_text.h"
#include "charset/translators.h"
#include "charset/utf8_sequence.h"

using babel::unicode_to_utf8_engine;
using charset_test::bytes;
using charset_test::wide;

namespace {

std::string encode(const std::u16string& s)
{
    return charset_test::convert_whole<unicode_to_utf8_engine>(s);
}

TEST(UnicodeToUtf8Engine, EncodesEveryLength)
{
    EXPECT_EQ(encode(wide({ 'A', 0xE9, 0x3042 })), bytes({ 'A', 0xC3, 0xA9, 0xE3, 0x81, 0x82 }));
    // 0x10000 + (0x3D << 10) + 0x200 is U+1F600, written as four bytes.
    EXPECT_EQ(encode(wide({ 0xD83D, 0xDE00 })), bytes({ 0xF0, 0x9F, 0x98, 0x80 }));
    EXPECT_EQ(encode(wide({ 0xFEFF })), bytes({ 0xEF, 0xBB, 0xBF }));
    EXPECT_EQ(encode(wide({ 'A', 0, 'B' })), bytes({ 'A', 0, 'B' }));
    EXPECT_EQ(encode(u""), "");
}

TEST(UnicodeToUtf8Engine, UnpairedSurrogatesAreWrittenAlone)
{
    // The three bytes written for a lone surrogate are not valid UTF-8, so valid output depends on
    // well-paired input.
    EXPECT_EQ(encode(wide({ 0xD83D, 'A' })), bytes({ 0xED, 0xA0, 0xBD, 'A' }));
    EXPECT_EQ(encode(wide({ 0xDE00 })), bytes({ 0xED, 0xB8, 0x80 }));
}

TEST(UnicodeToUtf8Engine, TrailingHighSurrogateWaits)
{
    unicode_to_utf8_engine e;
    e.pending_input = wide({ 'A', 0xD83D });
    e.translate();
    EXPECT_EQ(e.output_text, "A");
    EXPECT_EQ(e.pending_input, wide({ 0xD83D }));
    // Appended, not assigned, because the waiting half is still in the pending input.
    e.pending_input += wide({ 0xDE00 });
    e.translate();
    EXPECT_EQ(e.output_text, bytes({ 'A', 0xF0, 0x9F, 0x98, 0x80 }));

    unicode_to_utf8_engine cut;
    cut.pending_input = wide({ 0xD83D });
    cut.translate();
    // Only flush settles a half with nothing after it, and it gives "?" instead of the three-byte
    // form.
    cut.flush();
    EXPECT_EQ(cut.output_text, "?");
}

TEST(UnicodeToUtf8Engine, EveryWellFormedTextRoundTrips)
{
    // Every BMP unit that is not a surrogate, plus pairs across the planes.
    std::u16string text;
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            text.push_back(static_cast<char16_t>(c));
    // The step is smaller than 0x400 and odd, so the pairs use each high and each low surrogate at
    // least once.
    for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x1FF)
        text += wide(
            { 0xD800 + static_cast<int>((c - 0x10000) >> 10), 0xDC00 + static_cast<int>((c - 0x10000) & 0x3FF) });
    const std::string utf8 = encode(text);
    EXPECT_TRUE(babel::is_valid_utf8(utf8));
    EXPECT_EQ(babel::utf8_to_unicode(utf8), text);
    EXPECT_EQ(charset_test::feed_in_pieces<unicode_to_utf8_engine>(text, 7), utf8);
}

TEST(UnicodeToUtf8Engine, DecodedTextAlwaysEncodesToValidUtf8)
{
    // Whatever bytes come in, decoding and encoding again gives valid UTF-8:
    // bad sequences become "?" and no lone surrogate survives decoding.
    std::string junk;
    // A fixed formula, so the junk is the same on each run.
    for (int i = 0; i < 4096; ++i)
        junk.push_back(static_cast<char>((i * 151 + (i >> 3) * 7) & 0xFF));
    EXPECT_TRUE(babel::is_valid_utf8(babel::unicode_to_utf8(babel::utf8_to_unicode(junk))));
}

} // namespace
