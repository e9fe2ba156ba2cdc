#pragma once
// The motion blur's own samples as a kernel for OpenCV's filter2D: 2n + 1
// offsets (n = 2 x strength) along the 16.16 half-pixel step, each adding
// 1 / (2n + 1) to the kernel cell it lands on. OpenCV takes a kernel this
// large through its Fourier transform.
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kiln::bench {

struct MotionKernel {
    cv::Mat kernel;
    cv::Point anchor;
};

inline MotionKernel MotionLineKernel(double strength, double angle)
{
    const auto n = static_cast<int32_t>(2 * strength);
    const auto dx = static_cast<int64_t>(std::cos(angle) * 32768), dy = static_cast<int64_t>(std::sin(angle) * 32768);
    // The offsets round toward minus infinity, so the kernel spans from the
    // lowest of them to the highest, which need not lie evenly around 0.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int32_t k = -n; k <= n; ++k) {
        minX = std::min(minX, static_cast<int>((dx * k) >> 16));
        maxX = std::max(maxX, static_cast<int>((dx * k) >> 16));
        minY = std::min(minY, static_cast<int>((dy * k) >> 16));
        maxY = std::max(maxY, static_cast<int>((dy * k) >> 16));
    }
    MotionKernel line { cv::Mat::zeros(maxY - minY + 1, maxX - minX + 1, CV_32F), cv::Point(-minX, -minY) };
    for (int32_t k = -n; k <= n; ++k)
        line.kernel.at<float>(static_cast<int>((dy * k) >> 16) - minY, static_cast<int>((dx * k) >> 16) - minX)
            += 1.0f / static_cast<float>(2 * n + 1);
    return line;
}

} // namespace kiln::bench
