#pragma once
#include <cstdint>

namespace kiln {

// One print job on a printer, drawn in the printer's device pixels from
// the corner of its printable area. The backend owns the printer and the
// copy count; tests put a recorder in its place.
class IPrintJob {
public:
    virtual ~IPrintJob() = default;
    // Starts the job; false when the printer refuses (nothing is printed).
    virtual bool Begin() = 0;
    // Width x height pixels 0xAARRGGBB in rows of width, drawn opaque at
    // (x, y).
    virtual void DrawBand(int32_t x, int32_t y, const uint32_t* pixels, int32_t width, int32_t height) = 0;
    // Ends the job and sends it.
    virtual void End() = 0;
};

} // namespace kiln
