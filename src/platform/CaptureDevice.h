#pragma once
#include <cstdint>
#include <vector>

namespace kiln {

// A video-capture device (a camera or capture card) that delivers frames
// while connected. Each use connects anew and disconnects afterwards; the
// capture dialog reads the latest frame on its timer.
class ICaptureDevice {
public:
    virtual ~ICaptureDevice() = default;
    // Connects the first device and answers the size of its frames; false,
    // nothing connected, when there is no device.
    virtual bool Connect(int32_t& width, int32_t& height) = 0;
    // Nothing when not connected.
    virtual void Disconnect() = 0;
    // The latest frame as rows of 0xAARRGGBB pixels; false, the outputs
    // untouched, while no frame has arrived.
    virtual bool LatestFrame(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) = 0;
};

} // namespace kiln
