#pragma once
// The conversion loop that every engine's translate() runs. Included only by
// engine sources: the engine's wait test and character step are inlined into it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace babel::detail {

// Converted units of one pass, collected on the stack and appended to the output
// in one block. A character step adds at most a few units, so a pass stops
// filling at fill_limit and the buffer never overflows.
template <class Unit> struct chunk_buffer {
    static constexpr std::size_t capacity = 1024;
    static constexpr std::size_t fill_limit = 1000;

    Unit data[capacity];
    std::size_t size = 0;

    void put(Unit u) { data[size++] = u; }
    void put_replacement() { data[size++] = static_cast<Unit>(0x3F); }
};

// Appends a byte code of one to three bytes (lead * 256 + trail, or
// 0x8F * 65536 + first * 256 + second), high byte first.
inline void put_code_bytes(chunk_buffer<char>& out, std::uint32_t v)
{
    if (v > 0xFFFF)
        out.put(static_cast<char>(static_cast<unsigned char>(v >> 16)));
    if (v > 0xFF)
        out.put(static_cast<char>(static_cast<unsigned char>(v >> 8)));
    out.put(static_cast<char>(static_cast<unsigned char>(v)));
}

// What one character step did: how many source units it consumed, and whether
// the pass must end after it (the character is cut off, a shift state must
// change first, or a reader has just read an escape).
struct step_result {
    std::size_t advance;
    bool end_pass;
};

inline constexpr step_result stop_pass { 0, true };

inline const unsigned char* source_units(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

inline const char16_t* source_units(const std::u16string& s)
{
    return s.data();
}

// Runs passes over engine.pending_input until it is converted or only an
// unfinished tail is left. The engine supplies
//   bool waits(s, pos, end)           - the rest from pos is an unfinished character
//   step_result step(s, pos, end, chunk)
// and, if it writes shift states, bool end_of_pass() which appends the escape
// sequence of a needed state change and says whether there was one.
// The chunk is appended by length, so zero units pass through like any other.
template <class Engine> void run_passes(Engine& engine)
{
    using Unit = typename Engine::target_type::value_type;
    const auto* s = source_units(engine.pending_input);
    const std::size_t end = engine.pending_input.size();
    std::size_t pos = 0;
    chunk_buffer<Unit> chunk;
    // Room for the usual output up front (an engine that writes several units
    // per input unit says so); the string still grows geometrically past it,
    // so repeated small calls stay linear.
    std::size_t per_unit = 1;
    if constexpr (requires { Engine::output_units_per_input; })
        per_unit = Engine::output_units_per_input;
    engine.output_text.reserve(engine.output_text.size() + (end - pos) * per_unit);
    while (pos < end && !engine.waits(s, pos, end)) {
        const std::size_t pass_start = pos;
        chunk.size = 0;
        while (pos < end && chunk.size < chunk_buffer<Unit>::fill_limit) {
            const step_result r = engine.step(s, pos, end, chunk);
            pos += r.advance;
            if (r.end_pass)
                break;
        }
        engine.output_text.append(chunk.data, chunk.size);
        bool shifted = false;
        if constexpr (requires { engine.end_of_pass(); })
            shifted = engine.end_of_pass();
        // Every wait test is meant to stop a pass that could do nothing; this
        // guard keeps a gap in one from ever turning into an endless loop.
        if (pos == pass_start && !shifted)
            break;
    }
    engine.pending_input.erase(0, pos);
}

} // namespace babel::detail
