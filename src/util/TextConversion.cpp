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

} // namespace kiln
