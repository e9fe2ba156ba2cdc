#include "image/CTextRender.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "util/NRECT.h"
#include "util/SafeTrunc.h"
#include "util/TextConversion.h"

#include <algorithm>

namespace kiln {

namespace {

// The program's default face: its fonts fall back to an installed Chinese
// face where this one is missing.
constexpr const char* kDefaultFace = "黑体";

} // namespace

CTextRender::CTextRender()
{
    ResetDefaults();
}

void CTextRender::ResetDefaults()
{
    m_face = kDefaultFace;
    m_charSet = 128;
    m_bold = m_italic = m_underline = m_strikeOut = m_antialias = false;
    m_textColor = 0xFF000000u;
    m_backColor = 0xFFFFFFFFu;
    m_height = 10;
    m_letterSpacing = 0;
}

void CTextRender::SetFace(const std::string& face, int32_t charSet)
{
    m_face = face;
    m_charSet = charSet;
}

void CTextRender::SetColors(uint32_t text, uint32_t background)
{
    m_textColor = text;
    m_backColor = background;
}

ITextFont& CTextRender::BeginFont(ITextOutput& output)
{
    m_placed.clear();
    if (!m_face.empty()) {
        TTextFontRequest request;
        request.face = m_face;
        request.height = m_height;
        request.weight = m_bold ? 700 : 400;
        request.italic = m_italic;
        request.underline = m_underline;
        request.strikeOut = m_strikeOut;
        request.antialias = m_antialias;
        m_font = output.CreateFont(request);
    }
    return m_font ? *m_font : output.DefaultFont();
}

void CTextRender::EndFont()
{
    m_font.reset();
    m_placed.clear();
}

int32_t CTextRender::DrawChar(
    ITextFont& font, std::string_view text, size_t& pos, int32_t x, int32_t y, NRECT& rect, bool draw)
{
    const char32_t code = NextCodePoint(text, pos);
    int32_t width = font.CharWidth(code);
    // A font that cannot say gets two thirds of its height.
    if (width <= 0)
        width = font.CellHeight() / 3 * 2;
    rect.Set(x, y, width, font.CellHeight());
    if (draw)
        m_placed.push_back({ code, x, y });
    return width;
}

void CTextRender::DrawOn(ITextOutput& output, const TTextSurface* surface, std::string_view text, int32_t x, int32_t y,
    NRECT& rect, bool draw)
{
    rect.Clear();
    ITextFont& font = BeginFont(output);
    draw = draw && surface;
    for (size_t pos = 0; pos < text.size() && text[pos] != '\0';) {
        NRECT cell;
        const int32_t width = DrawChar(font, text, pos, x, y, cell, draw);
        const int32_t advance = width + m_letterSpacing;
        // A negative spacing overlaps the cells; each keeps its own width so
        // the line ends at the last cell's right edge.
        if (m_letterSpacing >= 0)
            cell.width = advance;
        rect.Union(cell);
        // A line from a file may be long enough to run x past int32; the
        // pen stops at the edge of every canvas instead.
        x = static_cast<int32_t>(std::clamp<int64_t>(int64_t(x) + advance, -kMaxPixelCoord, kMaxPixelCoord));
    }
    if (text.empty() || text[0] == '\0')
        rect.Union(NRECT(x, y, 1, font.CellHeight()));
    if (draw && !m_placed.empty())
        font.DrawChars(*surface, m_placed.data(), m_placed.size(), m_textColor);
    EndFont();
}

void CTextRender::DrawString(
    ITextOutput& output, CImage32& image, std::string_view text, int32_t x, int32_t y, NRECT& rect, bool draw)
{
    const TTextSurface surface { reinterpret_cast<uint8_t*>(image.Data()), image.width, image.height, image.width * 4,
        32 };
    DrawOn(output, image.Data() ? &surface : nullptr, text, x, y, rect, draw);
}

void CTextRender::DrawString(
    ITextOutput& output, CImage1& image, std::string_view text, int32_t x, int32_t y, NRECT& rect, bool draw)
{
    const TTextSurface surface { image.Data(), image.width, image.height, (image.width + 7) / 8, 1 };
    DrawOn(output, image.Data() ? &surface : nullptr, text, x, y, rect, draw);
}

void CTextRender::MeasureString(ITextOutput& output, std::string_view text, int32_t x, int32_t y, NRECT& rect)
{
    DrawOn(output, nullptr, text, x, y, rect, false);
}

} // namespace kiln
