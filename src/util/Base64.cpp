/*
 * Turns bytes into padded base64 text and back. Both directions work on 24-bit groups, three bytes
 * against four characters, and the decoding table is built at compile time from the encoding
 * alphabet, so the two cannot disagree. Decoding checks the whole text before it produces a byte.
 */
#include "util/Base64.h"

#include <array>

namespace kiln {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above the digit values 0..63, so one table lookup tells digit, padding and
// foreign character apart.
constexpr uint8_t kNotBase64 = 0xFF;
constexpr uint8_t kPad = 0xFE;

constexpr std::array<uint8_t, 256> MakeDecodeTable()
{
    std::array<uint8_t, 256> table {};
    for (auto& v : table)
        v = kNotBase64;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    table['='] = kPad;
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

} // namespace

std::string Base64Encode(const void* source, int32_t length)
{
    if (length <= 0 || !source)
        return std::string();
    const auto* in = static_cast<const uint8_t*>(source);
    const size_t n = static_cast<size_t>(length);
    // Starting from all "=" lets the tail below write only the characters that carry data: 4 bytes
    // give (4 + 2) / 3 * 4 = 8 characters, of which the last two stay "=".
    std::string text((n + 2) / 3 * 4, '=');
    char* out = text.data();
    size_t i = 0;
    for (; i + 3 <= n; i += 3, out += 4) {
        const uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 63];
        out[2] = kAlphabet[(group >> 6) & 63];
        out[3] = kAlphabet[group & 63];
    }
    if (i < n) {
        // One or two bytes left: the missing ones count as zero bits and the
        // characters that would carry only them stay "=".
        const uint32_t second = i + 1 < n ? in[i + 1] : 0;
        const uint32_t group = (uint32_t(in[i]) << 16) | (second << 8);
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 63];
        if (i + 1 < n)
            out[2] = kAlphabet[(group >> 6) & 63];
    }
    return text;
}

bool Base64Decode(const char* text, int32_t length, std::vector<uint8_t>& out)
{
    if (length < 4 || !text)
        return false;
    const size_t count = static_cast<size_t>(length);
    size_t pads = 0;
    for (size_t j = 0; j < count; ++j) {
        const uint8_t v = kDecode[static_cast<uint8_t>(text[j])];
        if (v == kNotBase64)
            return false;
        if (v == kPad)
            ++pads;
        else if (pads > 0)
            return false; // a character after padding
    }
    if (pads > 2 || (pads > 0 && count % 4 != 0))
        return false;

    const size_t groups = count / 4;
    // Each "=" stands for one byte less: "QUI=" is one group with one pad, so 1 * 3 - 1 = 2 bytes,
    // "AB".
    std::vector<uint8_t> bytes(groups * 3 - pads);
    for (size_t g = 0; g < groups; ++g) {
        const char* in = text + g * 4;
        uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            const uint8_t v = kDecode[static_cast<uint8_t>(in[k])];
            group = (group << 6) | (v == kPad ? 0 : v);
        }
        const size_t at = g * 3;
        const uint8_t three[3] = { uint8_t(group >> 16), uint8_t(group >> 8), uint8_t(group) };
        // The size check drops the zero bytes that padding put at the end of the last group.
        for (size_t k = 0; k < 3 && at + k < bytes.size(); ++k)
            bytes[at + k] = three[k];
    }
    out.swap(bytes);
    return true;
}

} // namespace kiln
