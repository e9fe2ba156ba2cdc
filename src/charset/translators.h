#pragma once
// Whole-string translators: each converts one complete text in one call and
// never fails; malformed or unmappable input turns into "?" (or, for private-use
// characters on the way to CP932 or EUC-JP, is dropped). "sjis" is CP932,
// "jis" 7-bit JIS, "unicode" UTF-16.
#include <array>
#include <variant>

#include "charset/charset_text.h"

namespace babel {

byte_string sjis_to_euc(const byte_string& source);
byte_string sjis_to_jis(const byte_string& source);
byte_string euc_to_sjis(const byte_string& source);
byte_string euc_to_jis(const byte_string& source);
byte_string jis_to_sjis(const byte_string& source);
byte_string jis_to_euc(const byte_string& source);
byte_string jis_to_iso2022jp(const byte_string& source);
byte_string sjis_to_utf8(const byte_string& source);
wide_string sjis_to_unicode(const byte_string& source);
byte_string euc_to_utf8(const byte_string& source);
wide_string euc_to_unicode(const byte_string& source);
byte_string jis_to_utf8(const byte_string& source);
wide_string jis_to_unicode(const byte_string& source);
byte_string utf8_to_sjis(const byte_string& source);
byte_string utf8_to_euc(const byte_string& source);
byte_string utf8_to_jis(const byte_string& source);
wide_string utf8_to_unicode(const byte_string& source);
byte_string unicode_to_sjis(const wide_string& source);
byte_string unicode_to_euc(const wide_string& source);
byte_string unicode_to_jis(const wide_string& source);
byte_string unicode_to_utf8(const wide_string& source);

using byte_to_byte_translator = byte_string (*)(const byte_string&);
using byte_to_wide_translator = wide_string (*)(const byte_string&);
using wide_to_byte_translator = byte_string (*)(const wide_string&);

// One entry of translator_table: the caller takes the alternative its row names
// (std::get throws on the wrong one instead of calling through a wrong type).
using translator_entry = std::variant<byte_to_byte_translator, byte_to_wide_translator, wide_to_byte_translator>;

// The 21 translators by direction number; the order is fixed, callers index it.
extern const std::array<translator_entry, 21> translator_table;

} // namespace babel
