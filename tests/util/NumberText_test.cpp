/*
 * Checks the conversions between numbers, booleans or hexadecimal digits and text. The expected
 * strings are exact, because letter case, trailing zeros and exponent form are all part of the
 * result.
 */
#include "util/NumberText.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(NumberText, IntegersAndRealsInCLocaleForm)
{
    EXPECT_EQ(IntToString(-5), "-5");
    EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(LexicalIntToString(2026), "2026");
    EXPECT_EQ(LexicalIntToString(-7), "-7");
    EXPECT_EQ(DoubleToString(0.1), "0.1");
    EXPECT_EQ(DoubleToString(100.0), "100");
    // Six significant digits are kept, as with printf's %g, so a seven-digit value is rounded and
    // turns to exponent form.
    EXPECT_EQ(DoubleToString(1234567.0), "1.23457e+06");
    EXPECT_EQ(DoubleToString(0.00001), "1e-05");
    EXPECT_EQ(DoubleToString(0.6), "0.6");
}

struct TrimmedCase {
    double value;
    int decimals;
    const char* text;
};

TEST(NumberText, DoubleToTrimmedStringTable)
{
    // The decimals are an upper limit: 1.5 with two stays 1.5, and 3.0 loses its point as well. A
    // small negative value that rounds to zero loses its sign too.
    const TrimmedCase cases[] = {
        { 1.5, 2, "1.5" },
        { 1.25, 2, "1.25" },
        { 1.2345, 2, "1.23" },
        { 3.0, 2, "3" },
        { 2.0000001, 2, "2" },
        { -0.0004, 2, "0" },
        { -1.5, 2, "-1.5" },
        { 2.9996, 2, "3.00" },
        { 0.25, 3, "0.25" },
        { 0.125, 3, "0.125" },
        { 7.9, 0, "8" },
        // Beyond the 32-bit range the whole part is still printed right.
        { 5e9, 2, "5000000000" },
        { -5e9 - 0.5, 1, "-5000000000.5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToTrimmedString(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

TEST(NumberText, FracKeepsTheSign)
{
    EXPECT_DOUBLE_EQ(Frac(2.75), 0.75);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    // The whole part here is far beyond 32 bits, so it cannot pass through an int32_t on the way.
    EXPECT_DOUBLE_EQ(Frac(1e12 + 0.5), 0.5);
}

TEST(NumberText, Booleans)
{
    EXPECT_EQ(BoolToString(true), "true");
    EXPECT_EQ(BoolToString(false), "false");
    EXPECT_TRUE(StringToBoolOr("True", true));
    // Text that names a boolean wins over the fallback, in both directions.
    EXPECT_FALSE(StringToBoolOr("false", true));
    EXPECT_TRUE(StringToBoolOr("true", false));
    EXPECT_FALSE(StringToBool("1"));
    EXPECT_FALSE(StringToBool("true "));
    EXPECT_TRUE(StringToBool("true"));
}

TEST(NumberText, Hexadecimal)
{
    EXPECT_EQ(ByteToHex(171), "ab");
    EXPECT_EQ(ByteToHex(5), "05");
    EXPECT_EQ(UIntToHex(0xFFFFFFFFu, 8), "FFFFFFFF");
    // The second argument is a minimum width: longer values are not cut.
    EXPECT_EQ(UIntToHex(0x1234, 2), "1234");
    EXPECT_EQ(UIntToHex(0, 0), "0");
    EXPECT_EQ(UIntToHex(171, 6), "0000AB");
    // Padding stops at 32 digits even when 40 are asked for.
    EXPECT_EQ(UIntToHex(1, 40).size(), 32u);
    EXPECT_EQ(HexToInt("0000AB"), 171u);
    EXPECT_EQ(HexToInt("ab"), 171u);
    EXPECT_EQ(HexToInt(""), 0u);
    EXPECT_EQ(HexToInt("1FFFFFFFF"), 0xFFFFFFFFu);
    // The top bit is set, so the round trip needs an unsigned result. UIntToHex writes capitals
    // and ByteToHex small letters; HexToInt reads both.
    EXPECT_EQ(HexToInt(UIntToHex(0x80FF00FFu, 8)), 0x80FF00FFu);
}

} // namespace
} // namespace kiln
