#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

// A font as the text renderer asks for it. The face is UTF-8; a face that
// begins with "@" is the vertical form of the face after it, for lines that
// are turned a quarter clockwise after drawing: its full-width characters
// stand turned a quarter counter-clockwise in square cells (upright once the
// line is turned), its commas and full stops move to the cell's upper right,
// and its brackets, dashes and long marks, like Latin, stay as drawn.
struct TTextFontRequest {
    std::string face;
    // > 0: the cell height (ascent + descent) in pixels; < 0: the em height.
    int32_t height = 10;
    // 400 regular, 700 bold.
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool antialias = false;
};

// Pixels text is drawn into, owned by the caller: rows of 0xAARRGGBB
// (depth 32) or of bits with the leftmost pixel in the least significant
// bit (depth 1), stride bytes apart.
struct TTextSurface {
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t depth = 32;
};

// One character placed with its cell's top-left corner.
struct TPlacedChar {
    char32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// A font made by a text output.
class ITextFont {
public:
    virtual ~ITextFont() = default;
    // The cell height: ascent plus descent.
    virtual int32_t CellHeight() const = 0;
    // The advance of one character; 0 when the font cannot say.
    virtual int32_t CharWidth(char32_t code) const = 0;
    // Draws the characters in one pass: on a 32-bit surface in the colour
    // (0xRRGGBB; alpha is ignored, the ink is opaque where the glyph covers
    // fully), on a 1-bit surface as set bits where a glyph covers at least
    // half a pixel. Nothing outside the surface is touched.
    virtual void DrawChars(const TTextSurface& surface, const TPlacedChar* chars, size_t count, uint32_t colour) = 0;
};

// A face the system offers, with its character set in the usual numbering
// (0 Latin, 128 Japanese, 134 Simplified Chinese).
struct TFontFace {
    std::string name;
    int32_t charSet = 0;
};

// The system's fonts: made per request, listed per character set.
class ITextOutput {
public:
    virtual ~ITextOutput() = default;
    // Null when no font can be made.
    virtual std::unique_ptr<ITextFont> CreateFont(const TTextFontRequest& request) = 0;
    // The font drawn with when no face is named.
    virtual ITextFont& DefaultFont() = 0;
    // The faces offering the character set (0 or 128), in the system's order.
    virtual std::vector<TFontFace> Faces(int32_t charSet) = 0;
};

} // namespace kiln
