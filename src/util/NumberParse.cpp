#include "util/NumberParse.h"

#include <charconv>
#include <system_error>

namespace kiln {

namespace {

// from_chars takes no leading "+"; the texts we read may carry one. A sign
// after it ("+-1") is still refused.
const char* SkipPlusSign(const char* first, const char* last)
{
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return nullptr;
    }
    return first;
}

} // namespace

std::optional<int32_t> StringToInt(std::string_view text)
{
    if (text.empty())
        return 0;
    const char* last = text.data() + text.size();
    const char* first = SkipPlusSign(text.data(), last);
    if (!first)
        return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<double> StringToDouble(std::string_view text)
{
    if (text.empty())
        return 0.0;
    const char* last = text.data() + text.size();
    const char* first = SkipPlusSign(text.data(), last);
    if (!first)
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace kiln
