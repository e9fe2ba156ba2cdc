/*
 * Tests Base64 encoding and decoding against fixed texts, then against each other on inputs of
 * growing length. Two small wrappers let the tests work on strings, while the rejection test calls
 * the decoder directly to watch its output vector.
 */
#include "util/Base64.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

std::string Encode(const std::string& bytes)
{
    return Base64Encode(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Copies the result only on success, so bytes keeps its old content when the text is refused.
bool Decode(const std::string& text, std::string& bytes)
{
    std::vector<uint8_t> out;
    if (!Base64Decode(text.data(), static_cast<int32_t>(text.size()), out))
        return false;
    bytes.assign(out.begin(), out.end());
    return true;
}

TEST(Base64, EncodesWithPadding)
{
    EXPECT_EQ(Encode(""), "");
    EXPECT_EQ(Encode("A"), "QQ==");
    EXPECT_EQ(Encode("AB"), "QUI=");
    EXPECT_EQ(Encode("ABC"), "QUJD");
    // The bits regroup as 62, 63, 60, 0, which reaches both "+" and "/"; the explicit length keeps
    // the zero byte.
    EXPECT_EQ(Encode(std::string("\xFB\xFF\x00", 3)), "+/8A");
}

TEST(Base64, DecodesWhatItAccepts)
{
    struct {
        const char* text;
        std::string bytes;
    } const cases[] = {
        { "QQ==", "A" },
        { "QUI=", "AB" },
        { "QUJD", "ABC" },
        { "QUJDRA", "ABC" }, // the incomplete last group adds nothing
        { "QUJDRA==", "ABCD" },
        { "+/8A", std::string("\xFB\xFF\x00", 3) },
    };
    for (const auto& c : cases) {
        std::string bytes;
        ASSERT_TRUE(Decode(c.text, bytes)) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

TEST(Base64, RejectsShortAndForeignTextsLeavingTheOutputAlone)
{
    for (const char* bad :
        { "QQ=", "", "QUJD\n", "QU JD", "QUJ\xC3", "Q=JD", "QQ=A", "Q===", "====", "QUJDRA=", "QQ==QUJD" }) {
        // The 7 is a marker: a decoder that cleared or part-filled the vector before refusing
        // would lose it.
        std::vector<uint8_t> out { 7 };
        EXPECT_FALSE(Base64Decode(bad, static_cast<int32_t>(std::strlen(bad)), out)) << bad;
        EXPECT_EQ(out, std::vector<uint8_t> { 7 }) << bad;
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(Base64Decode("QUJD", -4, out));
}

TEST(Base64, RoundTripsEveryByteValueAndLength)
{
    // Holds i bytes in round i, so lengths 0 to 299 are tried. As 37 is odd, i * 37 takes all 256
    // byte values within 256 rounds.
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        std::string back;
        const std::string text = Encode(bytes);
        ASSERT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        if (!bytes.empty()) { // the empty text is too short to decode
            ASSERT_TRUE(Decode(text, back)) << i;
            ASSERT_EQ(back, bytes) << i;
        }
        bytes.push_back(static_cast<char>(i * 37));
    }
}

} // namespace
} // namespace kiln
