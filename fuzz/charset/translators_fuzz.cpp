// Runs every whole-string translator over arbitrary bytes (and the same bytes
// read as UTF-16), and checks that decoding UTF-8 and encoding it again always
// gives well-formed UTF-8, and that feeding a text in two pieces changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "charset/jis_to_euc_engine.h"
#include "charset/sjis_cp932_to_unicode_engine.h"
#include "charset/translators.h"
#include "charset/utf8_sequence.h"

namespace {

// The same engine takes both pieces, so input the first translate leaves pending is joined by the
// rest. flush comes once, after the last piece. cut may not exceed text.size(), or substr throws.
template <class Engine>
typename Engine::target_type in_two_pieces(const typename Engine::source_type& text, std::size_t cut)
{
    Engine e;
    e.pending_input = text.substr(0, cut);
    e.translate();
    e.pending_input += text.substr(cut);
    e.translate();
    e.flush();
    return e.output_text;
}

template <class Engine> void check_pieces(const typename Engine::source_type& text, std::size_t cut)
{
    // Cutting at text.size() leaves the second piece empty, which makes the uncut reference run.
    if (in_two_pieces<Engine>(text, cut) != in_two_pieces<Engine>(text, text.size()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::u16string units;
    // Low byte first: 0x41 0x30 gives U+3041. An odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

    for (const babel::translator_entry& entry : babel::translator_table) {
        if (auto* bb = std::get_if<babel::byte_to_byte_translator>(&entry))
            (void)(*bb)(bytes);
        else if (auto* bw = std::get_if<babel::byte_to_wide_translator>(&entry))
            (void)(*bw)(bytes);
        else
            (void)std::get<babel::wide_to_byte_translator>(entry)(units);
    }

    if (!babel::is_valid_utf8(babel::unicode_to_utf8(babel::utf8_to_unicode(bytes))))
        std::abort();
    const std::string utf8 = babel::unicode_to_utf8(units);
    // The units can hold unpaired surrogates, so the exact round trip is demanded only when the
    // first encoding is well formed.
    if (babel::is_valid_utf8(utf8) && babel::unicode_to_utf8(babel::utf8_to_unicode(utf8)) != utf8)
        std::abort();

    // Ranges from 0 to size inclusive: first byte 7 with size 4 gives 7 % 5 = 2. Empty input must
    // not read data[0].
    const std::size_t cut = size ? data[0] % (size + 1) : 0;
    check_pieces<babel::sjis_cp932_to_unicode_engine>(bytes, cut);
    check_pieces<babel::jis_to_euc_engine>(bytes, cut);
    return 0;
}
