/*
 * Turns numbers, flags and opacities into text and reads flags and hex back. Doubles are written
 * by std::to_chars into stack buffers, so the locale cannot change the decimal point.
 * DoubleToTrimmedString picks between the integer and fixed-notation helpers to drop decimals a
 * value does not need. The readers report no errors: unknown flag text gives a fallback, and a
 * non-hex character counts as zero.
 */
#include "util/NumberText.h"

#include <boost/lexical_cast.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kiln {

namespace {

// Wide enough for any double in fixed notation (309 integer digits) with the
// decimals that DoubleToTrimmedString allows.
constexpr int kMaxDecimals = 40;
constexpr size_t kFixedBufferSize = 400;

bool FitsInt32(double value)
{
    // The bounds are exclusive and one past the int32 range, so -2147483648 and 2147483647 both
    // pass while NaN fails.
    return value > -2147483649.0 && value < 2147483648.0;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

std::string DoubleToFixedString(double value, int decimals)
{
    char buffer[kFixedBufferSize];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr);
}

std::string IntToString(int32_t value)
{
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string LexicalIntToString(int32_t value)
{
    return boost::lexical_cast<std::string>(value);
}

std::string DoubleToString(double value)
{
    // Six significant digits: 1234567 becomes "1.23457e+06", and even the longest exponent form
    // fits the buffer.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

double Frac(double value)
{
    // Truncating in floating point gives the int32 truncation's result inside
    // the int range and stays defined outside it.
    return value - std::trunc(value);
}

std::string DoubleToTrimmedString(double value, int decimals)
{
    if (decimals > kMaxDecimals)
        decimals = kMaxDecimals;
    const double fraction = std::fabs(Frac(value));
    double threshold = 1.0;
    for (int i = 0; i < decimals + 1; ++i)
        threshold *= 0.1;
    // With 2 decimals the threshold is about 0.001, so 5.0004 gives "5". Going through an integer
    // also turns -0.0004 into "0" without a minus sign.
    if (fraction < threshold) {
        const double whole = std::trunc(value);
        return FitsInt32(whole) ? IntToString(static_cast<int32_t>(whole)) : DoubleToFixedString(whole, 0);
    }
    double scale = 1.0;
    // Looks for the fewest decimals that hold the value exactly: 2.5 stops at d = 1 because 25 has
    // no fraction, giving "2.5" even when 3 decimals are allowed.
    for (int d = 1; d < decimals; ++d) {
        scale *= 10.0;
        if (Frac(value * scale) == 0.0)
            return DoubleToFixedString(value, d);
    }
    return DoubleToFixedString(value, decimals < 0 ? 0 : decimals);
}

std::string BoolToString(bool value)
{
    return value ? "true" : "false";
}

bool StringToBoolOr(std::string_view text, bool fallback)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return fallback;
}

bool StringToBool(std::string_view text)
{
    return StringToBoolOr(text, false);
}

std::string ByteToHex(uint8_t value)
{
    static const char kDigits[] = "0123456789abcdef";
    return std::string { kDigits[value >> 4], kDigits[value & 15] };
}

std::string UIntToHex(uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char nibbles[32];
    int count = 0;
    // Digits are collected lowest first and reversed at the end; the loop body runs once even for
    // 0, which gives "0".
    do {
        nibbles[count++] = kDigits[value & 15];
        value >>= 4;
    } while (value != 0);
    // A minimum width, not a limit: 0x1AB with 2 digits stays "1AB", with 6 it is "0001AB".
    const int wanted = digits > 32 ? 32 : digits;
    while (count < wanted)
        nibbles[count++] = '0';
    std::string text;
    text.reserve(count);
    while (count > 0)
        text.push_back(nibbles[--count]);
    return text;
}

uint32_t HexToInt(std::string_view text)
{
    uint32_t value = 0;
    // Longer texts keep just their last eight digits, as earlier ones shift out; "#ff" reads as
    // 255.
    for (char c : text)
        value = (value << 4) | static_cast<uint32_t>(HexDigitValue(c));
    return value;
}

std::string OpacityPercentText(int32_t opacity)
{
    // Integer division truncates, so 128 gives "50%" and 254 gives "99%".
    return IntToString(opacity * 100 / 255) + "%";
}

uint8_t OpacityOfSlider(double value)
{
    // Written so a NaN gives 0.
    return value >= 255.0 ? 255 : value > 0.0 ? static_cast<uint8_t>(value) : 0;
}

} // namespace kiln
