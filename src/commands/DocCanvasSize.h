#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/TChange.h"

namespace kiln {

class CMangaEngine;
class CMangaUndo;
class TEditContext;

// What a size dialog opens with (the page's size in pixels and its dpi)
// and the size in pixels its editors computed when OK was pressed.
struct TSizeRequest {
    int32_t width = 0;
    int32_t height = 0;
    int32_t dpi = 0;
    double newWidth = 0;
    double newHeight = 0;
};

// The image-size dialog ("图像大小") also answers the text of its dpi box.
struct TImageSizeRequest : TSizeRequest {
    std::string dpiText;
};

// The canvas-size dialog ("画布大小") also answers the anchor cell it keeps
// from use to use (0..8, column + 3 x row, 4 the centre).
struct TCanvasSizeRequest : TSizeRequest {
    int32_t anchor = 4;
};

// The two modal dialogs; false when the user did not press OK. They are
// handed the page for their previews, which render its thumbnail (and so
// its own preview image) and change nothing else.
class IImageSizeDialog {
public:
    virtual ~IImageSizeDialog() = default;
    virtual bool Execute(CMangaEngine& document, TImageSizeRequest& request) = 0;
};
class ICanvasSizeDialog {
public:
    virtual ~ICanvasSizeDialog() = default;
    virtual bool Execute(CMangaEngine& document, TCanvasSizeRequest& request) = 0;
};

// What a size command did, for the window's refresh.
enum class TCanvasSizeResult : uint8_t {
    Cancelled, // nothing changed, not even the modified flag
    Unchanged, // OK without a change
    Resolution, // only the dpi changed ("dpi")
    Resized, // the canvas took a new size
    // Memory ran out: the page and its history are as they were, and the
    // refusal is noted for the caller's first-refusal scope.
    OutOfMemory,
};

// A whole-page edit, whole or not at all: record (a Push writer of the
// store) writes the undo step aside first, then edit runs, and the step is
// recorded when edit answers that the page took the change. An edit builds
// the new page beside the old one and answers false, the page as it was,
// when memory ran out: so no step is recorded, the refusal is noted for the
// caller's first-refusal scope and the answer is false.
bool RunWholePageEdit(
    TEditContext& context, const std::function<void(CMangaUndo&)>& record, const std::function<bool()>& edit);

// A size typed in a dialog as a canvas side: rounded half away from zero,
// then held to 1..32760 (NaN and infinities included).
int32_t CanvasSideFromDialog(double value);
// The dpi box's text: a whole number of 1 or more, otherwise 600.
int32_t DpiFromDialog(const std::string& text);

// "图像大小(&R)...": every layer and selection scaled to the size asked for
// ("Resolution", which also sets the dpi), or, with the same size or an
// enlargement the user declined at the question shown over owner, only the
// dpi changed ("dpi"). The page counts as modified after OK.
TCanvasSizeResult DocResample(TEditContext& context, IImageSizeDialog& dialog, void* owner);
// "画布大小(&S)...": the canvas cut or extended to the size about the anchor
// cell, without scaling ("Resize").
TCanvasSizeResult DocResize(TEditContext& context, ICanvasSizeDialog& dialog, void* owner);
// "裁剪(&K)": the page cropped to the bounding rectangle of the selected
// pixels ("Trimming"). Records and answers the crop's refresh only when the
// crop runs: 0 while the page is busy or nothing is selected, and when
// memory ran out (RunWholePageEdit).
TChange DocTrimToSelection(TEditContext& context);

} // namespace kiln
