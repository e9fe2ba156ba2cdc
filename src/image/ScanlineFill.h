#pragma once
// The region growing that every colour fill shares: from a seed pixel, the
// 4-connected region of pixels that match the seed's colour is marked in a
// mask, run by run. The fills differ only in where pixels come from and
// which mask they mark, so each supplies two small adapters:
//
//   Source: int32_t Width(), Height();
//           bool ReadSeed(x, y)    reads the seed colour; false stops the fill
//           void BeginRow(y)       before the runs of a seed on row y
//           bool Matches(x, y)     y is the seed's row or one next to it
//           bool LooksAhead(x, y)  whether the look-ahead runs at (x, y)
//   Mask:   bool Done(x, y);  void Mark(x, y)
//
// Seeds wait in a queue and leave it when taken: a list that kept every
// seed would grow with the number of runs met (over a gigabyte for a page of
// fine hatching), while the queue holds only the waiting front. Seeds are
// taken in the order they were pushed either way, so the mask is the same.
#include <cstdint>
#include <deque>

#include "platform/TProgressInfo.h"
#include "util/IPOINT.h"
#include "util/NRECT.h"

namespace kiln {

// Activity is reported once per this many seeds taken.
inline constexpr int32_t kFillSeedsPerReport = 256;

// False for a seed outside the source (nothing marked), when the source
// cannot read the seed, when a mask tile could not be had, or when progress
// asked to stop (the mask keeps what was marked). With a limit, runs keep to its columns and a seed is worked
// only on rows limit.y .. limit.y + limit.height, both included.
template <class Source, class Mask>
bool ScanlineFill(
    Source& source, Mask& mask, int32_t seedX, int32_t seedY, const NRECT* limit, ProgressCallback progress)
{
    const int32_t width = source.Width(), height = source.Height();
    if (seedX < 0 || seedX >= width || seedY < 0 || seedY >= height)
        return false;
    if (!source.ReadSeed(seedX, seedY))
        return false;
    const int32_t left = limit ? limit->x : 0;
    const int32_t right = limit ? limit->x + limit->width : width;

    std::deque<IPOINT> seeds;
    seeds.push_back({ seedX, seedY });
    const auto lookAhead = [&](int32_t x, int32_t row) {
        if (source.LooksAhead(x, row) && source.Matches(x, row) && !source.Matches(x + 1, row))
            seeds.push_back({ x, row });
    };
    const auto pushEnd = [&](int32_t x, int32_t row) {
        if (source.Matches(x, row))
            seeds.push_back({ x, row });
    };

    int32_t taken = 0, tick = 0;
    for (;;) {
        const IPOINT seed = seeds.front();
        seeds.pop_front();
        const int32_t y = seed.y;
        const bool skip = mask.Done(seed.x, y) || (limit && (y < limit->y || y > limit->y + limit->height));
        if (!skip) {
            source.BeginRow(y);
            int32_t x = seed.x;
            for (; x >= 0 && x >= left && source.Matches(x, y); --x) {
                mask.Mark(x, y);
                lookAhead(x, y - 1);
                lookAhead(x, y + 1);
            }
            const int32_t xl = x + 1;
            for (x = seed.x; x < width && x < right && source.Matches(x, y); ++x) {
                mask.Mark(x, y);
                lookAhead(x, y - 1);
                lookAhead(x, y + 1);
            }
            const int32_t xr = x - 1;
            // A run whose mark did not stick lies on a mask tile memory
            // refused: its pixels would be seeded again without end.
            if (xl <= xr && !mask.Done(xl, y))
                return false;
            // A seed that does not match itself (tolerance 0) has no run
            // and no ends; its "ends" would lie beside it, maybe outside.
            for (const int32_t row : { y - 1, y + 1 }) {
                if (xl > xr || row < 0 || row >= height)
                    continue;
                pushEnd(xl, row);
                pushEnd(xr, row);
            }
        }
        ++taken;
        if (seeds.empty())
            return true;
        if (progress && taken % kFillSeedsPerReport == 0) {
            tick = (tick + 1) % 100;
            TProgressInfo info;
            info.kind = 2;
            info.tick = tick;
            if (!progress(info))
                return false;
        }
    }
}

} // namespace kiln
