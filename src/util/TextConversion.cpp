#include "util/TextConversion.h"

#include "charset/translators.h"
#include "charset/utf8_sequence.h"

namespace kiln {

namespace {

// The charset engines' strict decoder decides what is malformed, so this and
// every other UTF-8 reader of the program agree on it.
std::string ReplaceMalformedUtf8(std::string text)
{
    if (babel::is_valid_utf8(text))
        return text;
    return babel::unicode_to_utf8(babel::utf8_to_unicode(text));
}

} // namespace

std::string AnsiToUtf8(std::string text)
{
    return ReplaceMalformedUtf8(std::move(text));
}

std::string Utf8ToAnsi(std::string text)
{
    return ReplaceMalformedUtf8(std::move(text));
}

char32_t NextCodePoint(std::string_view text, size_t& pos)
{
    constexpr char32_t kReplacement = 0xFFFD;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int32_t length = babel::utf8_sequence_length[bytes[pos]];
    if (length == 0) {
        ++pos;
        return kReplacement;
    }
    const size_t left = text.size() - pos;
    if (static_cast<size_t>(length) > left) {
        // Cut short: the continuation bytes that are there belong to it.
        size_t end = pos + 1;
        while (end < text.size() && (bytes[end] & 0xC0) == 0x80)
            ++end;
        pos = end;
        return kReplacement;
    }
    const babel::utf8_decoded decoded = babel::decode_utf8_sequence(bytes + pos, length);
    pos += decoded.length;
    return decoded.valid ? static_cast<char32_t>(decoded.code) : kReplacement;
}

std::string BoundedText(std::string_view text, size_t maxChars)
{
    // No more bytes than characters allowed: nothing to count.
    if (text.size() <= maxChars)
        return std::string(text);
    size_t pos = 0, kept = 0;
    for (size_t chars = 0; pos < text.size(); ++chars) {
        if (chars + 1 == maxChars)
            kept = pos;
        if (chars == maxChars)
            return std::string(text.substr(0, kept)) + "…";
        NextCodePoint(text, pos);
    }
    return std::string(text);
}

} // namespace kiln
