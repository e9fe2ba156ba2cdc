#pragma once
#include <cstdint>

namespace kiln {

// The canvas grid of the engine settings. Fields that are stored bear their
// key names in the section "MainWindow". Spacings change only through the
// setters, which clamp a pair to its range and make its unit current.
struct TMangaGrid {
    static constexpr int32_t kMinPixel = 5;
    static constexpr int32_t kMaxPixel = 1000;
    static constexpr double kMinCm = 0.1;
    static constexpr double kMaxCm = 100.0;

    // 0 pixels, 1 centimetres, 2 the third pair.
    uint8_t GridUnit = 1;
    bool GridShow = true;
    int32_t GridPixelX = 100;
    int32_t GridPixelY = 100;
    double GridCmX = 1.0;
    double GridCmY = 1.0;
    // Spacing of unit 2; no key and no dialog page set it.
    double thirdX = 1.0;
    double thirdY = 1.0;
    // Every n-th line of the pixel grid is emphasised.
    int32_t GridZoom = 8;
    // At zoom 6 and above the grid is drawn at every pixel.
    bool GridZoomEnabled = true;

    TMangaGrid();

    void SetPixelSpacing(int32_t x, int32_t y);
    void SetCmSpacing(double x, double y);
    void SetThirdSpacing(double x, double y);
};

} // namespace kiln
