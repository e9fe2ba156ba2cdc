#pragma once
// Whole-string translators: each converts one complete text in one call and
// never fails; malformed or unmappable input turns into "?" (or, for private-use
// characters on the way to CP932 or EUC-JP, is dropped). "sjis" is CP932,
// "unicode" is UTF-16.
#include "charset/charset_text.h"

namespace babel {

byte_string sjis_to_utf8(const byte_string& source);
wide_string sjis_to_unicode(const byte_string& source);
byte_string euc_to_utf8(const byte_string& source);
wide_string euc_to_unicode(const byte_string& source);
byte_string utf8_to_sjis(const byte_string& source);
byte_string utf8_to_euc(const byte_string& source);
wide_string utf8_to_unicode(const byte_string& source);
byte_string unicode_to_sjis(const wide_string& source);
byte_string unicode_to_euc(const wide_string& source);
byte_string unicode_to_utf8(const wide_string& source);

} // namespace babel
