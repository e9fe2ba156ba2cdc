#include "image/CColorPalette.h"

#include "image/ColorModels.h"
#include "image/PixelKernels.h"
#include "image/TBltInfo32.h"
#include "util/PixelTypes.h"

#include <algorithm>
#include <limits>

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
// The marker's pixels of this colour are not drawn.
constexpr uint32_t kMarkerKey = 0xFF0000FFu;
constexpr int32_t kMarkerSide = 8;

// How far a press may land outside the square and still pick its edge: a
// hand aiming at a corner lands a pixel or two off.
constexpr int32_t kSquareReach = 2;

// Weight 0 on the first of n pixels to 255 on the last, so that both ends
// of a ramp are reached: pure white, the pure hue and black.
int Ramp(int32_t i, int32_t n)
{
    return n > 1 ? static_cast<int>(255 * static_cast<int64_t>(i) / (n - 1)) : 0;
}

// The strip's hue rows: red on row 0, the hue falling as the row grows.
void ComputeHueStrip(CImage32& strip, int32_t size)
{
    for (int32_t j = 0; j < size; ++j) {
        uint32_t colour = kBlack;
        HsvToRgbReal(360.0 - 360.0 * j / size, 1.0, 1.0, &colour);
        strip.FillRect(0, j, strip.width, 1, colour);
    }
}

} // namespace

void CColorPalette::Create(int32_t size_, int32_t stripWidth_, const NRECT& squareRect_, const NRECT& hueRect_)
{
    squareRect = squareRect_;
    hueRect = hueRect_;
    size = std::max(size_, 1);
    stripWidth = std::max(stripWidth_, 1);
    square.Resize(size, size);
    squareDisplay.Resize(size, size);
    hueStrip.Resize(stripWidth, size);
    hueDisplay.Resize(stripWidth, size);
    marker.Resize(kMarkerSide, kMarkerSide);
    marker.Fill(kMarkerKey);
    marker.DrawRectOutline(0, 0, kMarkerSide, kMarkerSide, kWhite, 255);
    marker.DrawRectOutline(1, 1, kMarkerSide - 2, kMarkerSide - 2, kBlack, 255);
    squareDrag = false;
    hueDrag = false;
    ComputeHueStrip(hueStrip, size);
    Reset();
}

void CColorPalette::Reset()
{
    hueRow[0] = hueRow[1] = 0;
    x[0] = x[1] = 0;
    y[0] = size - 1;
    y[1] = 0;
    slot = 0;
    Update(true);
}

void CColorPalette::RenderSquare(uint32_t hue, CImage32& image)
{
    const int32_t w = image.width;
    const int32_t n = image.height;
    uint32_t* p = image.Data();
    if (!p)
        return;
    const uint32_t black = kBlack;
    image.Fill(kWhite);
    for (int32_t y = 0; y < n; ++y) {
        uint32_t* row = p + static_cast<size_t>(y) * w;
        row[w - 1] = hue;
        if (y > 0) {
            BlendRgbConstExact(&row[0], &black, Ramp(y, n));
            BlendRgbConstExact(&row[w - 1], &black, Ramp(y, n));
        }
    }
    for (int32_t y = 0; y < n; ++y) {
        uint32_t* row = p + static_cast<size_t>(y) * w;
        const uint32_t right = row[w - 1];
        // Each pixel starts from the left end, so the row is independent
        // of what lies between.
        for (int32_t x = 1; x < w - 1; ++x) {
            row[x] = row[0];
            BlendRgbConstExact(&row[x], &right, Ramp(x, w));
        }
    }
}

void CColorPalette::Update(bool render)
{
    if (render || hueDrag)
        RenderSquare(hueStrip.GetPixel(0, hueRow[slot]), square);
    squareDisplay.Copy(square);
    squareDisplay.DrawRectOutline(x[slot] - 4, y[slot] - 4, 8, 8, kBlack, 255);
    squareDisplay.DrawRectOutline(x[slot] - 3, y[slot] - 3, 6, 6, kWhite, 255);
    hueDisplay.Copy(hueStrip);
    TBltInfo32 keyed;
    keyed.op = BltOp::ColorKey;
    keyed.keyColor = kMarkerKey;
    hueDisplay.Blt(&keyed, 2, hueRow[slot] - 3, marker);
}

void CColorPalette::MouseDown(int32_t px, int32_t py)
{
    const NRECT reach(squareRect.x - kSquareReach, squareRect.y - kSquareReach, squareRect.width + 2 * kSquareReach,
        squareRect.height + 2 * kSquareReach);
    if (hueRect.Contains(px, py))
        hueDrag = true;
    else if (reach.Contains(px, py))
        squareDrag = true;
    MouseMove(px, py);
}

void CColorPalette::MouseMove(int32_t px, int32_t py)
{
    // 64-bit differences: a pointer far outside cannot wrap around.
    const auto held = [this](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, size - 1)); };
    const int32_t dx = held(static_cast<int64_t>(px) - squareRect.x);
    const int32_t dy = held(static_cast<int64_t>(py) - squareRect.y);
    if (squareDrag) {
        x[slot] = dx;
        y[slot] = dy;
        Update(false);
    }
    if (hueDrag) {
        hueRow[slot] = dy;
        Update(true);
    }
}

void CColorPalette::MouseUp()
{
    squareDrag = false;
    hueDrag = false;
}

uint32_t CColorPalette::GetColor() const
{
    return square.GetPixel(x[slot], y[slot]) | 0xFF000000u;
}

void CColorPalette::SetColor(uint32_t colour)
{
    double hue = -1.0, saturation = 0.0, value = 0.0;
    RgbToHsvReal(colour, &hue, &saturation, &value);
    const int32_t start = size - 1 - static_cast<int32_t>(hue / 360.0 * size);
    CImage32 candidate(size, size);
    uint32_t best = std::numeric_limits<uint32_t>::max();
    int32_t bestRow = hueRow[slot], bestX = x[slot], bestY = y[slot];
    for (int32_t k = -2; k <= 2; ++k) {
        // Around the circle of hues: the last row neighbours the first.
        const int32_t row = ((start + k) % size + size) % size;
        RenderSquare(hueStrip.GetPixel(1, row), candidate);
        const uint32_t* p = candidate.Data();
        if (!p)
            continue;
        for (int32_t cy = 0; cy < size; ++cy)
            for (int32_t cx = 0; cx < size; ++cx) {
                const auto d
                    = static_cast<uint32_t>(PixelDistanceSquared(&p[static_cast<size_t>(cy) * size + cx], &colour));
                if (d < best) {
                    best = d;
                    bestRow = row;
                    bestX = cx;
                    bestY = cy;
                }
            }
    }
    hueRow[slot] = bestRow;
    x[slot] = bestX;
    y[slot] = bestY;
    Update(true);
}

} // namespace kiln
