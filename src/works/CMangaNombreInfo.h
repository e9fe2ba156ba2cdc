#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// A work's page-number settings: where the number sits on a page, how far
// it is moved, and the face, size and edge it is drawn with.
class CMangaNombreInfo {
public:
    CMangaNombreInfo() { Reset(); }
    void Reset();

    int32_t nombrePos; // 0 centre, 1 outside edge, 2 inside (binding) edge, 3 hidden
    int32_t nombreAdjustX; // whole millimetres toward the binding edge
    int32_t nombreAdjustY; // whole millimetres upward
    double nombreSize; // points
    std::string nombreFont;
    int32_t nombreEdgePixel;
    bool nombreEdgeEnabled;
};

// The sizes a work file may state. The dialogs offer far less; these only
// keep a damaged or hostile file from asking the renderer for a number
// image of gigabytes.
constexpr double kMinNombreSize = 1.0;
constexpr double kMaxNombreSize = 1000.0;
constexpr int32_t kMaxNombreEdgePixel = 256;

} // namespace kiln
