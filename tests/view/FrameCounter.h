#pragma once
#include <cstdint>

#include "view/CViewWindow.h"

namespace kiln::test {

// Counts the frames that reach the window.
class FrameCounter : public CViewWindow {
public:
    void Blit(const CImage32&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { ++frames; }
    void SetPixel(int32_t, int32_t, uint32_t) override { }
    int frames = 0;
};

} // namespace kiln::test
