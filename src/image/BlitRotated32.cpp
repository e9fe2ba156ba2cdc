#include "image/BlitRotated32.h"

#include "image/CImage32.h"
#include "image/PixelKernels.h"
#include "image/ScaledDrawClip.h"
#include "image/TextureSampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiln {

namespace {

constexpr double kOne = 65536.0;
// Positions and steps stay below 2^47 in 16.16 fixed point, so a row's
// start plus up to 32760 steps never leaves 64 bits, and every double is
// exact enough to convert.
constexpr double kMaxFixed = 140737488355328.0;

bool ToFixed(double v, int64_t& out)
{
    if (!(std::fabs(v) < kMaxFixed))
        return false;
    out = static_cast<int64_t>(v);
    return true;
}

struct Turn {
    double c, s;
    void Apply(double& x, double& y) const
    {
        const double tx = x * c - y * s;
        y = x * s + y * c;
        x = tx;
    }
};

} // namespace

uint32_t SampleBilinear32(const CImage32& source, int64_t x, int64_t y)
{
    const int64_t ix = x >> 16, iy = y >> 16;
    const int64_t w = source.width, h = source.height;
    const size_t stride = static_cast<size_t>(w);
    const uint32_t* pixels = source.Data();
    uint32_t c[4];
    if (ix >= 0 && iy >= 0 && ix + 1 < w && iy + 1 < h) {
        const uint32_t* p = pixels + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix);
        c[0] = p[0];
        c[1] = p[1];
        c[2] = p[stride];
        c[3] = p[stride + 1];
    } else {
        // At the edges the pixels outside count as transparent black.
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                const int64_t px = ix + i, py = iy + j;
                const bool inside = px >= 0 && py >= 0 && px < w && py < h;
                c[j * 2 + i] = inside ? pixels[static_cast<size_t>(py) * stride + static_cast<size_t>(px)] : 0;
            }
        }
    }
    return MixBilinear32(c, static_cast<uint32_t>((x >> 8) & 255), static_cast<uint32_t>((y >> 8) & 255));
}

void BlitRotatedRect32(CImage32& dest, const CImage32& source, double angle, double scale, bool bilinear,
    const CVector2<double>* factors, int32_t x, int32_t y, int32_t w, int32_t h, int32_t cx, int32_t cy,
    TRotatedWrite write)
{
    if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(angle))
        return;
    if (!dest.Data() || !source.Data() || !ClipBlitRect(dest.width, dest.height, x, y, w, h))
        return;
    const Turn turn { std::cos(angle), std::sin(angle) };
    const double kx = factors ? factors->x : 1.0, ky = factors ? factors->y : 1.0;
    double qx = kx / scale, qy = 0;
    turn.Apply(qx, qy);
    int64_t su = 0, sv = 0;
    if (!ToFixed(qx * kOne, su) || !ToFixed(qy * kOne, sv))
        return;
    const int32_t halfW = dest.width / 2, halfH = dest.height / 2;
    // Each row's start in the source; a row too far out is skipped.
    std::vector<int64_t> startU(static_cast<size_t>(h)), startV(static_cast<size_t>(h));
    std::vector<uint8_t> rowValid(static_cast<size_t>(h));
    for (int32_t j = 0; j < h; ++j) {
        double px = static_cast<double>(x - halfW) * kx / scale;
        double py = static_cast<double>(y + j - halfH) * ky / scale;
        turn.Apply(px, py);
        rowValid[j] = ToFixed((cx + 0.5 + px) * kOne, startU[j]) && ToFixed((cy + 0.5 + py) * kOne, startV[j]);
    }
    // Columns of kColumnBlock pixels, top to bottom: a turned row crosses
    // many source rows, and a narrow column keeps the source pixels it
    // reads in cache for the rows below. A pixel's position is its row's
    // start plus whole steps, as if the row were walked from its start.
    constexpr int32_t kColumnBlock = 64;
    const size_t destStride = static_cast<size_t>(dest.width);
    for (int32_t bx = 0; bx < w; bx += kColumnBlock) {
        const int32_t count = std::min(kColumnBlock, w - bx);
        for (int32_t j = 0; j < h; ++j) {
            if (!rowValid[j])
                continue;
            int64_t u = startU[j] + bx * su, v = startV[j] + bx * sv;
            uint32_t* out = dest.Data() + static_cast<size_t>(y + j) * destStride + static_cast<size_t>(x + bx);
            for (int32_t i = 0; i < count; ++i, u += su, v += sv) {
                uint32_t sample = 0;
                if (bilinear) {
                    sample = SampleBilinear32(source, u, v);
                } else {
                    const int64_t sx = u >> 16, sy = v >> 16;
                    if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height)
                        continue;
                    sample = source.Data()[static_cast<size_t>(sy) * static_cast<size_t>(source.width)
                        + static_cast<size_t>(sx)];
                }
                if (write == TRotatedWrite::Replace)
                    out[i] = sample;
                else if (sample != 0)
                    PaintPixelOn(out + i, sample, 255);
            }
        }
    }
}

void DrawRotatedAbout(CImage32& dest, const CImage32& source, double angle, double zoom, bool smooth, double scaleX,
    double scaleY, int32_t centreX, int32_t centreY)
{
    const CVector2<double> scale { scaleX, scaleY };
    BlitRotatedRect32(dest, source, angle, zoom, smooth, &scale, 0, 0, dest.width, dest.height, centreX, centreY,
        TRotatedWrite::Paint);
}

void BlitRotated32(CImage32& dest, const CImage32& source, double angle, double scale, bool bilinear,
    const CVector2<double>* factors, int32_t cx, int32_t cy)
{
    BlitRotatedRect32(dest, source, angle, scale, bilinear, factors, 0, 0, dest.width, dest.height, cx, cy);
}

} // namespace kiln
