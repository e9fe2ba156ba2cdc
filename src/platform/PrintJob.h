#pragma once
#include <cstdint>

namespace kiln {

// One print job on a printer, one or more pages, drawn in the printer's
// device pixels from the corner of its printable area. The backend owns the
// printer and the copy count; tests put a recorder in its place.
class IPrintJob {
public:
    virtual ~IPrintJob() = default;
    // Starts the job on its first page; false when the printer refuses (no
    // device, a file that cannot be written): nothing is printed.
    virtual bool Begin() = 0;
    // Ends the page drawn so far and starts the next one of the same job.
    virtual bool NewPage() = 0;
    // Width x height pixels 0xAARRGGBB in rows of width, drawn opaque at
    // (x, y).
    virtual void DrawBand(int32_t x, int32_t y, const uint32_t* pixels, int32_t width, int32_t height) = 0;
    // Ends the job and sends it.
    virtual void End() = 0;
};

} // namespace kiln
