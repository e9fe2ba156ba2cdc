#pragma once
#include <cstdint>

#include "image/CFillerInfo.h"
#include "image/class_array.h"

namespace kiln {

class CImage32;

// A fill style: the colour every pixel of a filled area gets, a base colour
// with up to 32 gradient or texture layers composed over it in index order.
// Every vector object owns one; before drawing, its owner moves it
// (Translate) and places it on the target (SetTransform), after which
// GetColor answers per target pixel. The placed values are valid only after
// SetTransform. Not copy-constructible; operator= copies what the user edits.
class CFiller {
public:
    static constexpr int32_t kMaxLayers = 32;

    class_array<CFillerInfo, kMaxLayers> layers;
    uint32_t baseColor = 0xFFFFFFFF;
    int32_t originX = 0;
    int32_t originY = 0;
    double scale = 1.0;

    CFiller() = default;
    CFiller(const CFiller&) = delete;
    // The base colour and every layer; origin and scale stay.
    CFiller& operator=(const CFiller& source);

    // A visible gradient layer at the end of the list, then a placement at
    // (0, 0) with scale 1. Null, nothing changed, when the list is full.
    CFillerInfo* AddGradient(
        double x0, double y0, uint32_t c0, double x1, double y1, uint32_t c1, uint8_t grad, uint8_t wrap, uint8_t fill);

    // Style point (0, 0) lands on target (ox, oy), one style unit on `scale`
    // target pixels; every layer is prepared for drawing.
    void SetTransform(int32_t ox, int32_t oy, double scale);
    // Moves every gradient by (dx, dy) style units.
    void Translate(double dx, double dy);

    // The colour at target pixel (x, y); hidden layers are skipped.
    uint32_t GetColor(int32_t x, int32_t y) const;
    // GetColor of count pixels from (x, y) to the right, into out.
    void GetColorRun(int32_t x, int32_t y, int32_t count, uint32_t* out) const;

    // Writes count pixels of target row y from column firstX on; `row`
    // points at the pixel of firstX. The preview form: every layer is
    // drawn, hidden or not, and a "forebg" gradient mixes its colours
    // without alpha. False only for a null row.
    bool FillRow(uint32_t* row, int32_t y, int32_t firstX, int32_t count) const;
    void FillImage(CImage32& image) const;
    // False when the rectangle misses the image.
    bool FillRect(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h) const;

private:
    enum class Compose { Render, Preview };
    template <Compose mode> void ComposeRun(int32_t x, int32_t y, int32_t count, uint32_t* out) const;
};

} // namespace kiln
