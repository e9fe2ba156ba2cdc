#pragma once
#include <cstdint>
#include <functional>

namespace kiln {

class CMangaVector;

// A modal editor of one vector object that the object panel's property
// command opens: it fills its controls from the object and keeps a copy of
// what its live preview may change in it; the command decides between
// Restore and Store and writes the undo record between them.
class IObjectEditDialog {
public:
    virtual ~IObjectEditDialog() = default;
    // The controls from object; the copy of what the dialog may change.
    virtual void Load(CMangaVector& object) = 0;
    // Shown modally; true on OK.
    virtual bool Run() = 0;
    // Cancel: the kept copy back into object.
    virtual void Restore(CMangaVector& object) = 0;
    // OK: the dialog's name and values into object.
    virtual void Store(CMangaVector& object) = 0;
};

// The editors the property command reaches beyond the panel's own forms.
// A missing one opens nothing.
struct TObjectDialogs {
    // Comic guide (kind 30).
    IObjectEditDialog* comicGuide = nullptr;
    // 3D scene (kind 31).
    IObjectEditDialog* scene = nullptr;
    // Every other shape: rectangles, polygons, ellipses, frames, strokes
    // and lines.
    IObjectEditDialog* shape = nullptr;
    // The layer panel's halftone command for the layer at the index.
    std::function<void(int32_t)> layerHalftone;
};

} // namespace kiln
