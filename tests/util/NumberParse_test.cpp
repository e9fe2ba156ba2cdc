/*
 * Checks the strict text-to-number parsers through tables of input and expected result. Both read
 * empty text as zero and give nullopt when any part of the text is not the number, so a caller can
 * tell bad input from a real 0.
 */
#include "util/NumberParse.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(NumberParse, StringToInt)
{
    // A single leading sign and leading zeros are accepted, but a sign alone is not. The limits
    // are exact at both ends: one past either 32-bit bound is refused, not clamped or wrapped.
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    } cases[] = {
        { "", 0 },
        { "0", 0 },
        { "-7", -7 },
        { "+7", 7 },
        { "007", 7 },
        { "-0", 0 },
        { "2147483647", 2147483647 },
        { "-2147483648", INT32_MIN },
        { "2147483648", std::nullopt },
        { "-2147483649", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { " 7", std::nullopt },
        { "7 ", std::nullopt },
        { "7px", std::nullopt },
        { "12.5", std::nullopt },
        { "0x10", std::nullopt },
        { "+", std::nullopt },
        { "-", std::nullopt },
        { "+-7", std::nullopt },
        { "++7", std::nullopt },
        { "1e3", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberParse, StringToDouble)
{
    // An exponent needs digits and the decimal mark is a point. Hexadecimal, which strtod would
    // take, is refused, and so is 1e999, which lies beyond the range of a double.
    struct Case {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        { "", 0.0 },
        { "0.5", 0.5 },
        { "5", 5.0 },
        { "1e3", 1000.0 },
        { "1E-3", 0.001 },
        { "-1", -1.0 },
        { "+2.54", 2.54 },
        { ".5", 0.5 },
        { "0.123457", 0.123457 },
        { "0,5", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "1e", std::nullopt },
        { "2cm", std::nullopt },
        { "0x10", std::nullopt },
        { "+-1", std::nullopt },
        { ".", std::nullopt },
        { "1e999", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToDouble(c.text), c.expected) << '"' << c.text << '"';
}

} // namespace
} // namespace kiln
