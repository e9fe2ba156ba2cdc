#pragma once
#include <cstdint>
#include <string>

namespace kiln {

class CImage32;

// Writes text (UTF-8) into image with its top-left at (x, y), in the colour
// (0xAARRGGBB) at the given font height, bold or not: the panels' list
// captions.
using PanelTextWriter = void (*)(
    CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t colour);
// Installs the writer (nullptr for none: lists are drawn without captions).
void SetPanelTextWriter(PanelTextWriter writer);
// The installed writer's call; nothing without one.
void DrawPanelText(CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold,
    uint32_t colour = 0xFF000000u);

} // namespace kiln
