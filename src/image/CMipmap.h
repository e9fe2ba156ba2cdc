#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>

namespace kiln {

// A chain of N owned halved copies of a base image it does not own: level k
// (1..N) is 1 / 2^k of the base size, at least 1 x 1. Fill-style textures
// keep one so that a zoomed-out drawing reads a reduced copy instead of
// skipping pixels. The levels are valid after ResizeLevels and BuildLevels
// following any change of the base. TImage needs Resize, Fill,
// Average2x2 and SetPixel; TBpp names its pixel value type.
template <typename TImage, int32_t N, typename TBpp> class CMipmap {
    static_assert(N > 0, "a chain needs at least one level");

public:
    CMipmap()
    {
        for (auto& level : levels) {
            level = std::make_unique<TImage>(1, 1);
            level->Fill(0);
        }
    }

    CMipmap(const CMipmap&) = delete;
    CMipmap& operator=(const CMipmap&) = delete;

    void SetBase(const TImage* image) { base = image; }
    const TImage* GetBase() const { return base; }

    // Level 0 is the base itself (null when unset); 1..N the copies; null
    // beyond.
    const TImage* GetLevel(int32_t k) const
    {
        if (k == 0)
            return base;
        return k >= 1 && k <= N ? levels[k - 1].get() : nullptr;
    }

    // Sizes every level from the base and clears it. Always true; nothing
    // happens without a base.
    bool ResizeLevels()
    {
        if (!base)
            return true;
        double factor = 1.0;
        for (int32_t k = 1; k <= N; ++k) {
            factor *= 0.5;
            const int32_t w = std::max(static_cast<int32_t>(base->width * factor), int32_t { 1 });
            const int32_t h = std::max(static_cast<int32_t>(base->height * factor), int32_t { 1 });
            levels[k - 1]->Resize(w, h);
            levels[k - 1]->Fill(0);
        }
        return true;
    }

    // Each level from the one above it: the mean of every 2 x 2 block,
    // written only where it is not 0. False without a base.
    bool BuildLevels()
    {
        if (!base)
            return false;
        const TImage* source = base;
        for (int32_t k = 1; k <= N; ++k) {
            TImage& level = *levels[k - 1];
            level.Fill(0);
            for (int32_t y = 0; y + 1 < source->height; y += 2) {
                for (int32_t x = 0; x + 1 < source->width; x += 2) {
                    const typename TBpp::Value c = source->Average2x2Unchecked(x, y);
                    if (c != 0)
                        level.SetPixel(x / 2, y / 2, c);
                }
            }
            source = &level;
        }
        return true;
    }

private:
    const TImage* base = nullptr;
    std::unique_ptr<TImage> levels[N];
};

} // namespace kiln
