#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/TextOutput.h"

namespace kiln::test {

// One character a font was asked to draw, with the surface depth.
struct DrawnChar {
    char32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;
};

// Fixed glyph boxes: the cell is the requested height; '0' is 100 wide,
// the other digits 10 x their value, 'a'..'z' 1..26, anything else 13.
// A glyph is one full ink pixel at its cell's (1, 2) and, on 32-bit
// surfaces, a half-covered grey pixel right of it.
class BoxFont : public ITextFont {
public:
    BoxFont(int32_t height, std::vector<DrawnChar>& log)
        : m_height(height)
        , m_log(log)
    {
    }
    int32_t CellHeight() const override { return m_height; }
    int32_t CharWidth(char32_t c) const override
    {
        if (c == '0')
            return 100;
        if (c >= '1' && c <= '9')
            return 10 * static_cast<int32_t>(c - '0');
        if (c >= 'a' && c <= 'z')
            return static_cast<int32_t>(c - 'a') + 1;
        return 13;
    }
    void DrawChars(const TTextSurface& s, const TPlacedChar* chars, size_t count, uint32_t colour) override
    {
        for (size_t i = 0; i < count; ++i) {
            const TPlacedChar& c = chars[i];
            m_log.push_back({ c.code, c.x, c.y, s.depth });
            const int32_t x = c.x + 1, y = c.y + 2;
            if (s.depth == 1) {
                if (x >= 0 && y >= 0 && x < s.width && y < s.height)
                    s.bits[size_t(y) * s.stride + x / 8] |= uint8_t(1u << (x & 7));
                continue;
            }
            Put(s, x, y, colour | 0xFF000000u);
            Put(s, x + 1, y, 0xFF808080u);
        }
    }

private:
    static void Put(const TTextSurface& s, int32_t x, int32_t y, uint32_t v)
    {
        if (x >= 0 && y >= 0 && x < s.width && y < s.height)
            reinterpret_cast<uint32_t*>(s.bits + size_t(y) * s.stride)[x] = v;
    }
    int32_t m_height;
    std::vector<DrawnChar>& m_log;
};

class BoxOutput : public ITextOutput {
public:
    std::unique_ptr<ITextFont> CreateFont(const TTextFontRequest& request) override
    {
        requests.push_back(request);
        return std::make_unique<BoxFont>(std::abs(request.height), drawn);
    }
    ITextFont& DefaultFont() override { return defaultFont; }
    std::vector<TFontFace> Faces(int32_t) override { return {}; }

    std::vector<TTextFontRequest> requests;
    std::vector<DrawnChar> drawn;
    BoxFont defaultFont { 11, drawn };
};

} // namespace kiln::test
