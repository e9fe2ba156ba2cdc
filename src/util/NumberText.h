#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

// Numbers, booleans and hexadecimal colours as the texts of the program's
// files and dialogs. Always in the C locale, whatever the user's locale, so a
// file written on one machine reads the same on every other.

// Decimal text as "%d" prints it.
std::string IntToString(int32_t value);
// The same text made through boost::lexical_cast (backup file names).
std::string LexicalIntToString(int32_t value);
// At most 6 significant digits, fixed or exponent form as "%g" chooses
// (what a default output stream prints): 0.1, 100, 1.23457e+06, 1e-05.
std::string DoubleToString(double value);
// value with only as many decimals as it needs, at most decimals of them:
// with 2, 1.5 -> "1.5", 3.0 -> "3", 1.2345 -> "1.23", 2.9996 -> "3.00".
std::string DoubleToTrimmedString(double value, int decimals);
// value with exactly decimals (0 to 40) decimals: (1.5, 2) -> "1.50".
std::string DoubleToFixedString(double value, int decimals);
// value - trunc(value), with the sign of value.
double Frac(double value);

std::string BoolToString(bool value);
// True for exactly "true", false for exactly "false", otherwise fallback.
bool StringToBoolOr(std::string_view text, bool fallback);
bool StringToBool(std::string_view text);

// Two lower-case digits, high nibble first: 171 -> "ab".
std::string ByteToHex(uint8_t value);
// Upper-case digits, zero-padded to at least digits (at most 8 are ever
// needed): (171, 6) -> "0000AB", (0x1234, 2) -> "1234".
std::string UIntToHex(uint32_t value, int digits);
// Hexadecimal digits without prefix or sign, in 32-bit arithmetic, so only
// the last eight digits count; "" -> 0. A character that is not a
// hexadecimal digit counts as the digit 0.
uint32_t HexToInt(std::string_view text);

// An opacity (0..255) as every panel and dialog shows it: opacity x 100 /
// 255 truncated, then "%" (255 "100%", 191 "74%", 1 "0%"), so a layer reads
// the same in its list row, the layer panel and its properties.
std::string OpacityPercentText(int32_t opacity);
// The opacity an opacity slider's value gives: truncated into 0..255. A
// dialog shows the percent of this, the value it stores, not of the
// slider's fraction.
uint8_t OpacityOfSlider(double value);

} // namespace kiln
