#pragma once
#include <cstdint>
#include <string>

namespace kiln {

class CImage32;

// What the panels' lists write their captions with: text (UTF-8) into image
// with its top-left at (x, y), in the colour (0xAARRGGBB) at the given font
// height, bold or not. Each list view is handed one; the program's writes
// with the system's fonts, tests hand in a recorder.
class IPanelText {
public:
    virtual void Draw(
        CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t colour)
        = 0;

protected:
    ~IPanelText() = default;
};

// Passes each caption on to the writer it is given, if any: the services
// hold one, which every panel's list is handed when it is built, so a list
// made before the program's text output exists still writes with it later.
class CPanelTextRelay final : public IPanelText {
public:
    void SetWriter(IPanelText* writer) { m_writer = writer; }
    void Draw(CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold,
        uint32_t colour) override;

private:
    IPanelText* m_writer = nullptr;
};

// Writes through writer; nothing without one (lists are then drawn without
// captions), nor for empty text.
void DrawPanelText(IPanelText* writer, CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height,
    bool bold, uint32_t colour = 0xFF000000u);

} // namespace kiln
