#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextOutput.h"

namespace kiln {

class CImage1;
class CImage32;
struct NRECT;

// Measures and draws a line of UTF-8 text one character at a time through
// the system's text output: the balloon text, the rulers' figures and the
// panels' captions. Set it up with the setters, then call DrawString; each
// call makes its own font and gives it back. Characters are placed at their
// own computed positions, so no pair kerning applies; the letter spacing
// follows every character, the last one included.
class CTextRender {
public:
    CTextRender();

    void ResetDefaults();
    // The character set is kept for the caller; fonts are made from the face.
    void SetFace(const std::string& face, int32_t charSet);
    void SetBold(bool on) { m_bold = on; }
    void SetItalic(bool on) { m_italic = on; }
    void SetUnderline(bool on) { m_underline = on; }
    void SetStrikeOut(bool on) { m_strikeOut = on; }
    void SetAntialias(bool on) { m_antialias = on; }
    // Both 0xAARRGGBB. Text is drawn without a background; the background
    // colour is kept for the caller.
    void SetColors(uint32_t text, uint32_t background);
    // > 0: the cell height in pixels; < 0: the em height.
    void SetFontHeight(int32_t height) { m_height = height; }
    void SetLetterSpacing(int32_t spacing) { m_letterSpacing = spacing; }

    const std::string& Face() const { return m_face; }
    int32_t CharSet() const { return m_charSet; }
    int32_t FontHeight() const { return m_height; }
    uint32_t TextColor() const { return m_textColor; }
    uint32_t BackColor() const { return m_backColor; }

    // Lays the text out from (x, y), the top-left of the first cell, and sets
    // rect to what it covers (an empty text: (x, y, 1, cell height)). Draws
    // into the image only when draw is set; the measuring form touches no
    // pixels.
    void DrawString(
        ITextOutput& output, CImage32& image, std::string_view text, int32_t x, int32_t y, NRECT& rect, bool draw);
    void DrawString(
        ITextOutput& output, CImage1& image, std::string_view text, int32_t x, int32_t y, NRECT& rect, bool draw);
    void MeasureString(ITextOutput& output, std::string_view text, int32_t x, int32_t y, NRECT& rect);

private:
    void DrawOn(ITextOutput& output, const TTextSurface* surface, std::string_view text, int32_t x, int32_t y,
        NRECT& rect, bool draw);
    // Makes the font of the settings; the output's own font serves when no
    // face is named or none can be made.
    ITextFont& BeginFont(ITextOutput& output);
    void EndFont();
    // The width of the character at pos (moving pos past it), and its place
    // in the list to draw when draw is set.
    int32_t DrawChar(ITextFont& font, std::string_view text, size_t& pos, int32_t x, int32_t y, NRECT& rect, bool draw);

    std::string m_face;
    int32_t m_charSet = 128;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    bool m_antialias = false;
    uint32_t m_textColor = 0xFF000000u;
    uint32_t m_backColor = 0xFFFFFFFFu;
    int32_t m_height = 10;
    int32_t m_letterSpacing = 0;
    std::unique_ptr<ITextFont> m_font;
    std::vector<TPlacedChar> m_placed;
};

} // namespace kiln
