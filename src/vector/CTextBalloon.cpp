#include "vector/CTextBalloon.h"

#include "image/BlitRotated32.h"
#include "image/Blt1To8.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CTextRender.h"
#include "image/ImageLimits.h"
#include "image/ImageRotations.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/NRECT.h"
#include "util/PixelTypes.h"
#include "util/RectUnion.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// Point sizes above this many pixels are cut down to it.
constexpr double kMaxPointPixels = 512.0;

// A rectangle in 64 bits, united by NRECT's rule, so that many lines with
// large gaps cannot overflow before the size is checked against the image
// limit.
struct TBlockRect {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
};

// What the measuring pass gives the drawing pass.
struct TBalloonLayout {
    int32_t lineGap = 0;
    std::vector<NRECT> lines;
    // The block the lines are aligned in, italic widening included.
    int64_t width = 0;
    int64_t height = 0;
};

// Values from files reach ints here. Anything past an image side cannot
// give a drawable surface, and keeping them that small keeps the text
// renderer's sums inside int32.
int32_t PixelInt(double pixels)
{
    return ClampedTrunc<int32_t>(pixels, -kMaxImageSide, kMaxImageSide);
}

// Sets the renderer up from the balloon's face and styles and the path's
// smoothing (not its colours, which measuring does not read) and measures
// every line.
TBalloonLayout Measure(const CTextBalloon& balloon, CTextRender& text, ITextOutput& output, int32_t dpi, bool antialias)
{
    const int32_t fontHeight = PixelInt(balloon.ToPixels(balloon.size, dpi));
    TBalloonLayout layout;
    layout.lineGap = PixelInt(balloon.ToPixels(balloon.lineMargin, dpi));
    // Vertical text is set in the vertical form of its face whether or not
    // the face was chosen by its "@" name: the plain face's glyphs would all
    // lie on their sides once the line is turned.
    const bool verticalForm = balloon.vertical && balloon.Face().rfind('@', 0) != 0;
    text.SetFace(verticalForm ? "@" + balloon.Face() : balloon.Face(), balloon.CharSet());
    text.SetBold(balloon.bold);
    text.SetItalic(balloon.italic);
    text.SetStrikeOut(balloon.strikeOut);
    text.SetUnderline(balloon.underline);
    text.SetFontHeight(fontHeight);
    text.SetLetterSpacing(PixelInt(balloon.ToPixels(balloon.charMargin, dpi)));
    text.SetAntialias(antialias);

    const int32_t count = balloon.GetLineCount();
    layout.lines.resize(static_cast<size_t>(count));
    TBlockRect block;
    int64_t y = 0;
    for (int32_t i = 0; i < count; ++i) {
        NRECT& line = layout.lines[static_cast<size_t>(i)];
        text.MeasureString(output, balloon.GetLine(i), 0, 0, line);
        UniteRects(block, TBlockRect { line.x, line.y + y, line.width, int64_t(line.height) + layout.lineGap });
        y += int64_t(line.height) + layout.lineGap;
    }
    // Overlapping lines never make the block shorter than their heights.
    if (layout.lineGap < 0)
        block.height -= int64_t(count) * layout.lineGap;
    if (balloon.italic)
        block.width += fontHeight / 2;
    layout.width = block.width;
    layout.height = block.height;
    return layout;
}

// Sizes the surface to the block grown by margin on every side; false, the
// surface left empty, when that is past the image limit.
template <class Image> bool SizeSurface(Image& surface, const TBalloonLayout& layout, int32_t margin)
{
    const int64_t w = std::max<int64_t>(layout.width + 2 * int64_t(margin), 1);
    const int64_t h = std::max<int64_t>(layout.height + 2 * int64_t(margin), 1);
    if (w > kMaxImageSide || h > kMaxImageSide || !surface.Resize(int32_t(w), int32_t(h))) {
        surface.Free();
        return false;
    }
    return true;
}

// Draws every line aligned in the block, the block's top-left at
// (margin, margin). Lines wholly off the surface are only stepped over.
template <class Image>
void DrawLines(const CTextBalloon& balloon, CTextRender& text, ITextOutput& output, const TBalloonLayout& layout,
    Image& surface, int32_t margin)
{
    int64_t y = margin;
    for (int32_t i = 0; i < balloon.GetLineCount(); ++i) {
        const NRECT& line = layout.lines[static_cast<size_t>(i)];
        int64_t x = 0;
        if (balloon.align == 1)
            x = layout.width / 2 - line.width / 2;
        else if (balloon.align == 2)
            x = layout.width - line.width;
        x += margin;
        NRECT drawn = line;
        if (y < surface.height && y + line.height > 0)
            text.DrawString(output, surface, balloon.GetLine(i), int32_t(x), int32_t(y), drawn, true);
        y += int64_t(drawn.height) + layout.lineGap;
    }
}

// The edge colour through the coverage widened by the edge, then the text
// colour through the coverage itself, both over a transparent image.
void PaintCoverage(CImage32& out, const CImage8& coverage, int32_t edge, uint32_t edgeColor, uint32_t color)
{
    if (!coverage.Data()) {
        out.Free();
        return;
    }
    CImage8 widened(coverage);
    widened.MaxFilter(edge, nullptr);
    out.Resize(coverage.width, coverage.height);
    out.Fill(0);
    TBltInfo32 info;
    info.op = BltOp::NormalAlpha;
    info.paintColor = edgeColor;
    out.BltImage8(&info, 0, 0, widened);
    info.paintColor = color;
    out.BltImage8(&info, 0, 0, coverage);
}

// Black text on white becomes coverage: 255 - luminance.
void CoverageOfInk(const CImage32& surface, CImage8& coverage)
{
    if (!coverage.Resize(surface.width, surface.height) || !surface.Data())
        return;
    const uint32_t* src = surface.Data();
    uint8_t* dst = coverage.Data();
    const size_t count = size_t(surface.width) * size_t(surface.height);
    for (size_t i = 0; i < count; ++i)
        dst[i] = static_cast<uint8_t>(255 - PixelLuminance(&src[i]));
}

// Every pixel the colour with alpha = its coverage, in place.
void TintByInk(CImage32& image, uint32_t color)
{
    if (!image.Data())
        return;
    uint32_t* p = image.Data();
    const uint32_t rgb = color & 0x00FFFFFFu;
    const size_t count = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < count; ++i)
        p[i] = rgb | static_cast<uint32_t>(255 - PixelLuminance(&p[i])) << 24;
}

// Turns the image by angle about its centre into an image sized to the
// turned box; empty when that box is past the image limit or undefined.
void RotateOutput(CImage32& out, double angle, bool bilinear)
{
    if (!std::isfinite(angle)) {
        out.Free();
        return;
    }
    const CImage32 turned(out);
    double w = 0.0;
    double h = 0.0;
    RotatedBoundingSize(NRECT(0, 0, turned.width, turned.height), angle, w, h);
    w = std::ceil(w);
    h = std::ceil(h);
    if (!(w <= kMaxImageSide && h <= kMaxImageSide) || !out.Resize(std::max(1, int32_t(w)), std::max(1, int32_t(h)))) {
        out.Free();
        return;
    }
    out.Fill(0);
    BlitRotated32(
        out, turned, -angle, 1.0, bilinear, nullptr, int32_t(turned.width * 0.5), int32_t(turned.height * 0.5));
}

} // namespace

CTextBalloon& CTextBalloon::operator=(const CTextBalloon& other)
{
    if (&other == this)
        return *this;
    SetFont(other.m_face, other.m_charSet);
    bold = other.bold;
    italic = other.italic;
    strikeOut = other.strikeOut;
    underline = other.underline;
    vertical = other.vertical;
    unitPixels = other.unitPixels;
    size = other.size;
    charMargin = other.charMargin;
    lineMargin = other.lineMargin;
    color = other.color;
    color2 = other.color2;
    edgeColor = other.edgeColor;
    edgeWidth = other.edgeWidth;
    rotation = other.rotation;
    align = other.align;
    m_lines.clear();
    for (const std::string& line : other.m_lines)
        AddLine(line);
    return *this;
}

void CTextBalloon::SetFont(const std::string& face, int32_t charSet)
{
    m_face = face;
    m_charSet = charSet;
}

void CTextBalloon::AddLine(const std::string& line)
{
    m_lines.push_back(line);
}

const std::string& CTextBalloon::GetLine(int32_t index) const
{
    static const std::string kNone;
    if (index < 0 || index >= GetLineCount())
        return kNone;
    return m_lines[static_cast<size_t>(index)];
}

double CTextBalloon::ToPixels(double value, int32_t dpi) const
{
    if (unitPixels)
        return value;
    const double pixels = value * (1.0 / 72.0) * dpi;
    return pixels > kMaxPointPixels ? kMaxPointPixels : pixels;
}

void CTextBalloon::Render(ITextOutput& output, CImage32& out, int32_t dpi, bool antialias) const
{
    CTextRender text;
    const TBalloonLayout layout = Measure(*this, text, output, dpi, antialias);
    const int32_t edge = std::clamp(edgeWidth, 0, kMaxImageSide);
    CImage8 coverage;
    if (antialias) {
        text.SetColors(0xFF000000u, 0xFFFFFFFFu);
        if (!SizeSurface(out, layout, edge))
            return;
        out.Fill(0xFFFFFFFFu);
        DrawLines(*this, text, output, layout, out, edge);
        if (edge == 0)
            TintByInk(out, color);
        else
            CoverageOfInk(out, coverage);
    } else {
        text.SetColors(0xFFFFFFFFu, 0xFF000000u);
        CImage1 surface;
        if (!SizeSurface(surface, layout, edge)) {
            out.Free();
            return;
        }
        surface.Fill(0);
        DrawLines(*this, text, output, layout, surface, edge);
        if (coverage.Resize(surface.width, surface.height))
            Blt1To8(TBltInfo8 {}, coverage, 0, 0, surface);
    }
    if (!antialias || edge > 0)
        PaintCoverage(out, coverage, edge, edgeColor, color);
    if (vertical)
        RotateImage32Right90(out, nullptr);
    if (rotation != 0.0)
        RotateOutput(out, rotation, antialias);
}

void CTextBalloon::Render1bpp(ITextOutput& output, CImage1& out, int32_t dpi) const
{
    CTextRender text;
    const TBalloonLayout layout = Measure(*this, text, output, dpi, false);
    text.SetColors(0xFFFFFFFFu, 0xFF000000u);
    if (!SizeSurface(out, layout, 0))
        return;
    out.Fill(0);
    DrawLines(*this, text, output, layout, out, 0);
    if (vertical)
        RotateImage1Right90(out, nullptr);
}

} // namespace kiln
