#pragma once
// Small helpers for writing byte and wide texts in charset tests.
#include <initializer_list>
#include <string>

namespace charset_test {

// The JIS escape sequences: single bytes (and JIS X 0201 Roman), JIS X 0208,
// JIS X 0201 katakana, JIS X 0212.
inline const std::string ESC_B = "\x1B(B";
inline const std::string ESC_J = "\x1B(J";
inline const std::string ESC_K = "\x1B$B";
inline const std::string ESC_I = "\x1B(I";
inline const std::string ESC_D = "\x1B$(D";

inline std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(static_cast<unsigned char>(v)));
    return s;
}

inline std::u16string wide(std::initializer_list<int> values)
{
    std::u16string s;
    for (int v : values)
        s.push_back(static_cast<char16_t>(v));
    return s;
}

// Feeds source to a fresh engine in pieces of `piece` units, translating after
// each, then flushes; returns the output.
template <class Engine>
typename Engine::target_type feed_in_pieces(const typename Engine::source_type& source, std::size_t piece)
{
    Engine engine;
    for (std::size_t i = 0; i < source.size(); i += piece) {
        engine.pending_input += source.substr(i, piece);
        engine.translate();
    }
    engine.flush();
    return engine.output_text;
}

template <class Engine> typename Engine::target_type convert_whole(const typename Engine::source_type& source)
{
    return feed_in_pieces<Engine>(source, source.empty() ? 1 : source.size());
}

} // namespace charset_test
