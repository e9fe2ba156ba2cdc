#include "fileio/CDecodeBudget.h"

#include <algorithm>

namespace kiln {

namespace {

// A page's content never expands beyond about 650 times its coded size: a
// tile of one flat colour, the best case of zlib, still takes about 100
// bytes with its entry head. 768 leaves room above that and stays below
// deflate's own limit of 1032, which a forged record would claim.
constexpr int64_t kBytesPerFileByte = 768;
// Every page may use this much whatever its size...
constexpr int64_t kFloor = int64_t { 64 } << 20;
// ...and as much again as one 32-bit layer of its canvas, up to this, so a
// small page of a large canvas opens even with a layer of one colour; a huge
// declared canvas buys no more.
constexpr int64_t kCanvasShareCap = int64_t { 64 } << 20;

} // namespace

CDecodeBudget CDecodeBudget::ForPage(int64_t fileBytes, int32_t canvasWidth, int32_t canvasHeight)
{
    const int64_t canvas = int64_t { std::max(canvasWidth, 0) } * std::max(canvasHeight, 0) * 4;
    return CDecodeBudget(
        kFloor + std::min(canvas, kCanvasShareCap) + std::max<int64_t>(fileBytes, 0) * kBytesPerFileByte);
}

bool CDecodeBudget::Take(int64_t bytes)
{
    if (bytes < 0 || bytes > m_left) {
        m_exceeded = true;
        return false;
    }
    m_left -= bytes;
    return true;
}

} // namespace kiln
