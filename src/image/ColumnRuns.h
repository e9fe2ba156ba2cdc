#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// Runs of columns of one row, for the scan converters: the columns a row's
// spans cover fully go to the row operations as runs, and only the columns
// between them take the per-pixel path.

namespace kiln {

// Columns from..to - 1.
struct TColumnRun {
    int32_t from;
    int32_t to;
};

// Sorts runs that arrive nearly in order (rounded span ends may step back
// by a column) and joins those that overlap or touch.
inline void MergeRuns(std::vector<TColumnRun>& runs)
{
    for (size_t i = 1; i < runs.size(); ++i) {
        const TColumnRun r = runs[i];
        size_t j = i;
        for (; j > 0 && r.from < runs[j - 1].from; --j)
            runs[j] = runs[j - 1];
        runs[j] = r;
    }
    size_t kept = 0;
    for (const TColumnRun& r : runs) {
        if (kept > 0 && r.from <= runs[kept - 1].to)
            runs[kept - 1].to = std::max(runs[kept - 1].to, r.to);
        else
            runs[kept++] = r;
    }
    runs.resize(kept);
}

// The columns in both a and b (each sorted and disjoint) into out.
inline void IntersectRuns(
    const std::vector<TColumnRun>& a, const std::vector<TColumnRun>& b, std::vector<TColumnRun>& out)
{
    out.clear();
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int32_t from = std::max(a[i].from, b[j].from);
        const int32_t to = std::min(a[i].to, b[j].to);
        if (from < to)
            out.push_back(TColumnRun { from, to });
        if (a[i].to < b[j].to)
            ++i;
        else
            ++j;
    }
}

// Sets columns from..to - 1 of row to v but those inside the sorted runs
// `skip`.
template <typename T> void FillExcept(T* row, int32_t from, int32_t to, T v, const std::vector<TColumnRun>& skip)
{
    auto it
        = std::lower_bound(skip.begin(), skip.end(), from, [](const TColumnRun& r, int32_t x) { return r.to <= x; });
    for (; from < to && it != skip.end() && it->from < to; ++it) {
        if (it->from > from)
            std::fill(row + from, row + it->from, v);
        from = std::max(from, it->to);
    }
    if (from < to)
        std::fill(row + from, row + to, v);
}

// Calls gap(a, b) and run(a, b) (columns a..b) over columns from..to in
// order: run for the parts inside the sorted runs `full`, gap for the rest.
template <typename Gap, typename Run>
void WalkRuns(int32_t from, int32_t to, const std::vector<TColumnRun>& full, Gap gap, Run run)
{
    int32_t x = from;
    for (const TColumnRun& r : full) {
        const int32_t a = std::max(r.from, x);
        const int32_t b = std::min(r.to, to + 1);
        if (a >= b)
            continue;
        if (a > x)
            gap(x, a - 1);
        run(a, b - 1);
        x = b;
    }
    if (x <= to)
        gap(x, to);
}

} // namespace kiln
