#pragma once
// Small helpers for writing byte and wide texts in charset tests.
#include <initializer_list>
#include <string>

namespace charset_test {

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
