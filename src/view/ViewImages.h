#pragma once
#include <cstdint>
#include <memory>

namespace kiln {

class CImage32;

// The images a view shows on screen (window, rotation, margin and cursor
// buffers, ruler strips) come from the windowed layer, which makes them
// images its toolkit can paint from without a copy. A view takes the backend
// at construction; without one (null) they are plain images, which is all
// the arithmetic and the tests need.
class ViewImageBackend {
public:
    virtual ~ViewImageBackend() = default;
    virtual std::unique_ptr<CImage32> NewScreenImage(int32_t width, int32_t height) = 0;
};

// A width x height image from the backend, or a plain image without one.
std::unique_ptr<CImage32> NewScreenImage(ViewImageBackend* backend, int32_t width, int32_t height);

} // namespace kiln
