/*
 * Offers every conversion as a plain function over a complete text and lists them in a table
 * indexed by direction. Each function runs one engine through run_engine() or chains several, with
 * UTF-16 or EUC-JP as the intermediate form. Engines are created per call, so no shift state or
 * unfinished tail carries over from one text to the next.
 */
#include "charset/translators.h"

#include <utility>

#include "charset/euc_to_jis_engine.h"
#include "charset/euc_to_sjis_engine.h"
#include "charset/euc_to_unicode_engine.h"
#include "charset/jis_to_euc_engine.h"
#include "charset/jis_to_iso2022jp_engine.h"
#include "charset/jis_to_sjis_engine.h"
#include "charset/sjis_cp932_to_unicode_engine.h"
#include "charset/sjis_to_euc_engine.h"
#include "charset/sjis_to_jis_engine.h"
#include "charset/unicode_to_euc_engine.h"
#include "charset/unicode_to_sjis_cp932_engine.h"
#include "charset/unicode_to_utf8_engine.h"
#include "charset/utf8_to_unicode_engine.h"

namespace babel {

namespace {

// One engine over the whole text. The engine is a local, so it is destroyed
// also when the output cannot grow. The source is taken by value so that the
// second stage of a chain takes over the intermediate text without a copy.
template <class Engine> typename Engine::target_type run_engine(typename Engine::source_type source)
{
    Engine engine;
    engine.pending_input = std::move(source);
    engine.translate();
    // translate() may leave a cut-off character in pending_input, and a JIS writer may still be in
    // a two-byte state; flush() settles both, so it must come last.
    engine.flush();
    // output_text is a member, not a local, so without the move it would be copied on return.
    return std::move(engine.output_text);
}

} // namespace

byte_string sjis_to_euc(const byte_string& source)
{
    // The caller's text is copied into the by-value parameter here, because the engine erases its
    // input as it goes.
    return run_engine<sjis_to_euc_engine>(source);
}
byte_string sjis_to_jis(const byte_string& source)
{
    return run_engine<sjis_to_jis_engine>(source);
}
byte_string euc_to_sjis(const byte_string& source)
{
    return run_engine<euc_to_sjis_engine>(source);
}
byte_string euc_to_jis(const byte_string& source)
{
    return run_engine<euc_to_jis_engine>(source);
}
byte_string jis_to_sjis(const byte_string& source)
{
    return run_engine<jis_to_sjis_engine>(source);
}
byte_string jis_to_euc(const byte_string& source)
{
    return run_engine<jis_to_euc_engine>(source);
}
byte_string jis_to_iso2022jp(const byte_string& source)
{
    return run_engine<jis_to_iso2022jp_engine>(source);
}
byte_string sjis_to_utf8(const byte_string& source)
{
    // The temporary UTF-16 text moves straight into the second engine. The first stage has already
    // been flushed, so a cut-off character is resolved before UTF-8 is written.
    return run_engine<unicode_to_utf8_engine>(sjis_to_unicode(source));
}
wide_string sjis_to_unicode(const byte_string& source)
{
    return run_engine<sjis_cp932_to_unicode_engine>(source);
}
byte_string euc_to_utf8(const byte_string& source)
{
    return run_engine<unicode_to_utf8_engine>(euc_to_unicode(source));
}
wide_string euc_to_unicode(const byte_string& source)
{
    return run_engine<euc_to_unicode_engine>(source);
}
byte_string jis_to_utf8(const byte_string& source)
{
    return run_engine<unicode_to_utf8_engine>(jis_to_unicode(source));
}
wide_string jis_to_unicode(const byte_string& source)
{
    // Goes through EUC-JP, so the escape sequences are gone before the Unicode stage, which then
    // needs no shift state.
    return run_engine<euc_to_unicode_engine>(jis_to_euc(source));
}
byte_string utf8_to_sjis(const byte_string& source)
{
    return run_engine<unicode_to_sjis_cp932_engine>(utf8_to_unicode(source));
}
byte_string utf8_to_euc(const byte_string& source)
{
    return run_engine<unicode_to_euc_engine>(utf8_to_unicode(source));
}
byte_string utf8_to_jis(const byte_string& source)
{
    // Three engines run in turn: UTF-8 to UTF-16, to EUC-JP, to JIS. What the EUC-JP stage
    // replaces or drops is already lost when the JIS writer starts.
    return run_engine<euc_to_jis_engine>(utf8_to_euc(source));
}
wide_string utf8_to_unicode(const byte_string& source)
{
    return run_engine<utf8_to_unicode_engine>(source);
}
byte_string unicode_to_sjis(const wide_string& source)
{
    return run_engine<unicode_to_sjis_cp932_engine>(source);
}
byte_string unicode_to_euc(const wide_string& source)
{
    return run_engine<unicode_to_euc_engine>(source);
}
byte_string unicode_to_jis(const wide_string& source)
{
    return run_engine<euc_to_jis_engine>(unicode_to_euc(source));
}
byte_string unicode_to_utf8(const wide_string& source)
{
    return run_engine<unicode_to_utf8_engine>(source);
}

// Constant-initialised, so it can be used during static initialisation elsewhere. The position is
// the direction number: 0 is sjis_to_euc, 8 sjis_to_unicode, 20 unicode_to_utf8. Swapping two rows
// of the same function type still compiles but silently changes what callers get.
constinit const std::array<translator_entry, 21> translator_table = {
    &sjis_to_euc,
    &sjis_to_jis,
    &euc_to_sjis,
    &euc_to_jis,
    &jis_to_sjis,
    &jis_to_euc,
    &jis_to_iso2022jp,
    &sjis_to_utf8,
    &sjis_to_unicode,
    &euc_to_utf8,
    &euc_to_unicode,
    &jis_to_utf8,
    &jis_to_unicode,
    &utf8_to_sjis,
    &utf8_to_euc,
    &utf8_to_jis,
    &utf8_to_unicode,
    &unicode_to_sjis,
    &unicode_to_euc,
    &unicode_to_jis,
    &unicode_to_utf8,
};

} // namespace babel
