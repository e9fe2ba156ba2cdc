#include "util/NumberParse.h"

#include <charconv>
#include <system_error>

namespace kiln {

namespace {

// The whole text as one number; from_chars alone takes no leading "+", which
// the texts we read may carry (a sign after it, "+-1", is still refused).
template <class T, class... Format> std::optional<T> ParseWhole(std::string_view text, Format... format)
{
    if (text.empty())
        return T {};
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return std::nullopt;
    }
    T value {};
    const auto [end, error] = std::from_chars(first, last, value, format...);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int32_t> StringToInt(std::string_view text)
{
    return ParseWhole<int32_t>(text);
}

std::optional<double> StringToDouble(std::string_view text)
{
    return ParseWhole<double>(text, std::chars_format::general);
}

} // namespace kiln
