#pragma once
#include <cstdint>

#include <gtest/gtest.h>

namespace kiln::test {

// Side lengths of any of the program's images: the plain images keep them as
// members, the tiled ones behind accessors.
template <class Image> int32_t ImageWidth(const Image& image)
{
    if constexpr (requires { image.Width(); })
        return image.Width();
    else
        return image.width;
}
template <class Image> int32_t ImageHeight(const Image& image)
{
    if constexpr (requires { image.Height(); })
        return image.Height();
    else
        return image.height;
}

// Success when a and b have the same size and every pixel; otherwise the
// first difference (size or pixel position and both values), so a failing
// comparison says where to look. Works across kinds, a tiled image against a
// plain one of the same depth included.
template <class A, class B>::testing::AssertionResult SamePixels(const A& a, const B& b)
{
    const int32_t w = ImageWidth(a), h = ImageHeight(a);
    if (w != ImageWidth(b) || h != ImageHeight(b))
        return ::testing::AssertionFailure()
            << "sizes differ: " << w << " x " << h << " against " << ImageWidth(b) << " x " << ImageHeight(b);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t pa = a.GetPixel(x, y), pb = b.GetPixel(x, y);
            if (pa != pb)
                return ::testing::AssertionFailure()
                    << "pixel " << x << ", " << y << ": 0x" << std::hex << pa << " against 0x" << pb << std::dec;
        }
    return ::testing::AssertionSuccess();
}

} // namespace kiln::test
