#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

class CImage1;
class CImage32;
class ITextOutput;

// The text of a text object: face, size and styles, the spacing between
// characters and lines, alignment, an optional edge and a rotation, and the
// lines themselves (UTF-8, never broken further). It lays the lines out
// through the text renderer and rasterises them: Render gives a 32-bit image
// with alpha, Render1bpp a 1-bit one. Vertical text is the horizontal layout
// turned a quarter clockwise after drawing, set in the face's vertical ("@")
// form, which stands full-width characters upright in it. A value object:
// renders keep no state.
class CTextBalloon {
public:
    // The character set before the first SetFont: nothing reads it then.
    static constexpr int32_t kCharSetUnset = -1;

    CTextBalloon() = default;
    CTextBalloon(const CTextBalloon& other) { *this = other; }
    CTextBalloon& operator=(const CTextBalloon& other);

    void SetFont(const std::string& face, int32_t charSet);
    const std::string& Face() const { return m_face; }
    int32_t CharSet() const { return m_charSet; }

    void AddLine(const std::string& line);
    int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }
    // Empty for an index outside the list.
    const std::string& GetLine(int32_t index) const;

    // A size or margin in pixels at dpi: points are value / 72 x dpi, capped
    // at 512; pixel units pass through unchanged.
    double ToPixels(double value, int32_t dpi) const;

    // Resizes out and draws the balloon into it. antialias chooses smooth
    // glyphs and bilinear sampling in the rotation. A layout too large for
    // an image (past kMaxImageSide a side) leaves out empty (0 x 0).
    void Render(ITextOutput& output, CImage32& out, int32_t dpi, bool antialias) const;
    // The text as set pixels, without edge, colours or rotation.
    void Render1bpp(ITextOutput& output, CImage1& out, int32_t dpi) const;

    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    bool underline = false;
    bool vertical = false;
    // False: size and margins in points; true: in pixels.
    bool unitPixels = false;
    double size = 10.0;
    // Extra space after every character; may be negative.
    double charMargin = 0.0;
    // Extra space after every line; may be negative.
    double lineMargin = 0.0;
    // 0 start, 1 centre, 2 end; any other value acts as 0.
    int8_t align = 0;
    // 0xAARRGGBB; the text colour's own alpha plays no part.
    uint32_t color = 0xFF000000u;
    uint32_t color2 = 0xFFFFFFFFu;
    uint32_t edgeColor = 0xFFFFFFFFu;
    // Pixels; 0 or less draws no edge.
    int32_t edgeWidth = 0;
    // Radians, clockwise on screen, about the image centre.
    double rotation = 0.0;

private:
    std::string m_face;
    int32_t m_charSet = kCharSetUnset;
    std::vector<std::string> m_lines;
};

} // namespace kiln
