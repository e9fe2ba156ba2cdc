#pragma once
#include <cstdint>
#include <memory>

namespace kiln {

class CImage32;

// The images a view shows on screen (window, rotation, margin and cursor
// buffers, ruler strips) come from the windowed layer, which makes them
// images its toolkit can paint from without a copy. Without a backend they
// are plain images, which is all the arithmetic and the tests need.
class ViewImageBackend {
public:
    virtual ~ViewImageBackend() = default;
    virtual std::unique_ptr<CImage32> NewScreenImage(int32_t width, int32_t height) = 0;
};

// Installs the backend (nullptr for none); the caller keeps ownership.
void SetViewImageBackend(ViewImageBackend* backend);

// A width x height image from the backend, or a plain image.
std::unique_ptr<CImage32> NewScreenImage(int32_t width, int32_t height);

} // namespace kiln
