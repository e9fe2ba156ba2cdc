#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "StrokePage.h"
#include "brush/TBrushType.h"
#include "image/TBltInfo32.h"

// Airbrush and watercolour strokes drawn as they are live, one segment per
// sample, with large soft dabs that cross tile edges and the layer's sides.
// Each sample composes only where its own dabs may have changed the colour
// work; the layer must still end as the base with the whole work image
// blended over the stroke's area, and with the very pixels, tiles and work
// image the strokes gave before the compose and the dab rows were narrowed
// to the dabs' discs (the recorded fingerprints).

namespace kiln {
namespace {

constexpr int32_t kLayerW = 700;
constexpr int32_t kLayerH = 520;

uint32_t BasePixel(int32_t x, int32_t y)
{
    uint32_t v = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    // Flat areas (as most of a page is) with noise between them, opaque,
    // translucent and clear.
    if ((x / 90 + y / 70) % 3 == 0)
        return 0xff20a0e0u;
    if ((x / 90 + y / 70) % 3 == 1)
        return v % 5 == 0 ? 0 : (v & 0x00ffffffu) | 0x7f000000u;
    return v;
}

// Folds an image's tiles and pixels into a number.
uint64_t Fingerprint(const CImageTile32& image)
{
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (int32_t r = 0; r < image.TilesDown(); ++r)
        for (int32_t c = 0; c < image.TilesAcross(); ++c)
            mix(image.FindTile(c, r) != nullptr);
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            mix(image.GetPixel(x, y));
    return h;
}

struct SoftStrokeCase {
    const char* name;
    uint8_t kind;
    double diameter; // at full pressure
    double alpha;
    uint32_t colour;
    int32_t ox, oy;
    bool protectAlpha;
    bool selection;
    bool pressure; // varying along the stroke, else full
    double step; // between samples
    uint64_t layer, work; // the recorded fingerprints
};

TEST(SoftStroke, SamplesComposeWhatTheirDabsChangedWithTheRecordedPixels)
{
    const SoftStrokeCase cases[] = {
        { "airbrush 500", kBrushAir, 500, 1.0, 0xff000000u, 0, 0, false, false, false, 2.4, 0xda64071466e64e80u,
            0xec76643d424ee171u },
        { "airbrush 500 offset", kBrushAir, 500, 1.0, 0xff3080c0u, 37, 11, false, false, false, 9.0,
            0x58cafd572dbf5425u, 0x3f21e438c0f54fbbu },
        { "airbrush pressure, part opacity", kBrushAir, 300, 0.55, 0xffc04010u, 5, 0, false, false, true, 6.0,
            0x5457f781f08e18b9u, 0x84e5c9e9523dba23u },
        { "airbrush translucent colour", kBrushAir, 240, 0.8, 0x9050a020u, 0, 9, false, false, false, 14.0,
            0x3fb8f8a692824f9eu, 0xdd89f6a8d9ccb0dau },
        { "airbrush protect alpha", kBrushAir, 400, 0.7, 0xff102030u, 0, 0, true, false, true, 5.0, 0x74725dcfd8d47219u,
            0x10264372c603af1u },
        { "airbrush selection", kBrushAir, 350, 1.0, 0xff8000ffu, 21, 3, false, true, false, 7.0, 0x74e42dc41eb3daf6u,
            0xc950f444d2c50a01u },
        { "airbrush small", kBrushAir, 30, 0.9, 0xff00ff00u, 3, 4, false, false, true, 3.0, 0xd361955daaa06108u,
            0x3a9b1279d787bedeu },
        { "watercolour 500", kBrushWatercolour, 500, 1.0, 0xff4060a0u, 0, 0, false, false, false, 8.0,
            0x6f831ae40bf1b532u, 0x385599e55ef57a67u },
        { "watercolour pressure offset", kBrushWatercolour, 260, 0.6, 0xffa0a000u, 17, 29, false, false, true, 5.0,
            0xf4da01ea34987edu, 0x7b02600b49b886u },
    };
    for (const SoftStrokeCase& c : cases) {
        const std::string what = c.name;
        test::StrokePage page(32, c.kind, kLayerW, kLayerH, c.ox, c.oy);
        if (c.kind == kBrushAir)
            page.info.SetAir();
        else
            page.info.SetWatercolour();
        page.info.alpha = c.alpha;
        page.option.scale = c.diameter;
        page.option.foreColor = c.colour;
        page.brush.SetProtectAlpha(c.protectAlpha);
        for (int32_t y = 0; y < kLayerH; ++y)
            for (int32_t x = 0; x < kLayerW; ++x)
                if (x / 128 != 2 || y / 128 != 1) // one base tile absent
                    page.base32.SetPixel(x, y, BasePixel(x, y));
        page.layer32.Assign(page.base32);
        if (c.selection) {
            for (int32_t y = 0; y < page.selection.Height(); ++y)
                for (int32_t x = 0; x < page.selection.Width(); ++x)
                    if ((x - 300) * (x - 300) + (y - 250) * (y - 250) < 200 * 200)
                        page.selection.SetPixel(x, y, static_cast<uint8_t>(x + 2 * y));
            page.Target(true);
        }
        // A wave from past the left side to past the right, the stroke
        // drawn as it arrives: each sample draws the segment behind it.
        const int32_t n = static_cast<int32_t>((kLayerW + 200) / c.step);
        for (int32_t i = 0; i < n; ++i) {
            const double pressure = c.pressure ? 0.35 + 0.65 * std::abs(std::sin(i / 23.0)) : 1.0;
            page.Add(-100 + c.step * i, kLayerH / 2.0 + 150 * std::sin(i * c.step / 260.0), pressure);
            if (i > 0)
                page.Draw(i - 1, i);
        }
        const NRECT area = page.stroke.drawnArea;
        ASSERT_FALSE(area.IsNull()) << what;

        CImageTile32 expected;
        expected.Assign(page.base32);
        TBltInfo32 over;
        over.op = c.protectAlpha ? BltOp::Normal : BltOp::NormalAlpha;
        expected.Blt(over, area.x, area.y, page.work32, area.x + c.ox, area.y + c.oy, area.width, area.height);
        int32_t differing = 0;
        for (int32_t y = 0; y < kLayerH; ++y)
            for (int32_t x = 0; x < kLayerW; ++x)
                differing += page.layer32.GetPixel(x, y) != expected.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << what;

        const uint64_t layer = Fingerprint(page.layer32), work = Fingerprint(page.work32);
        EXPECT_EQ(layer, c.layer) << what << std::hex << " layer 0x" << layer;
        EXPECT_EQ(work, c.work) << what << std::hex << " work 0x" << work;
    }
}

} // namespace
} // namespace kiln
