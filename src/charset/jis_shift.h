#pragma once
// Shift states and escape sequences of 7-bit JIS text, shared by its readers
// and writers.
#include <cstdint>
#include <string>
#include <string_view>

namespace babel::detail {

enum jis_mode : std::int32_t {
    jis_ascii = 0, // ESC ( B (read also: ESC ( J, SO)
    jis_x0208 = 1, // ESC $ B
    jis_kana = 2, // ESC ( I
    jis_x0212 = 3, // ESC $ ( D
    jis_kana_si = 4, // entered by SI (0x0F); never written
};

inline constexpr unsigned char jis_esc = 0x1B;
inline constexpr unsigned char jis_so = 0x0E;
inline constexpr unsigned char jis_si = 0x0F;

// SO and SI change the state on their own; they never start a two-byte character.
inline constexpr bool is_jis_shift_byte(unsigned char c)
{
    return c == jis_so || c == jis_si;
}

inline constexpr std::string_view jis_escape_of[4] = { "\x1B(B", "\x1B$B", "\x1B(I", "\x1B$(D" };

// A writer's output state: a character step asks for the state it needs; when
// that differs, the pass ends and the escape goes out right after the chunk, so
// it stands just before the first character of the new state.
struct jis_output_shift {
    std::int32_t wanted = jis_ascii;

    // True when the output is already in state; otherwise remembers the wish.
    bool in(std::int32_t& current, std::int32_t state)
    {
        wanted = state;
        return current == state;
    }

    // Appends the escape of a pending change; true when there was one.
    bool write_change(std::string& out, std::int32_t& current)
    {
        if (wanted == current)
            return false;
        out.append(jis_escape_of[wanted]);
        current = wanted;
        return true;
    }

    // Back to single bytes at the end of a text.
    void finish(std::string& out, std::int32_t& current)
    {
        wanted = jis_ascii;
        write_change(out, current);
    }
};

} // namespace babel::detail
