#pragma once
#include <cstdint>
#include <string>

namespace kiln {

class CImage32;
class TEditContext;

// What the rotate dialog ("任意角度旋转") answers: the angle in radians
// (clockwise turns negative) and whether "高品质处理" is ticked.
struct TRotateRequest {
    double angle = 0;
    bool highQuality = true;
};

// The modal rotate dialog, which shows the layer's picture in its preview
// area and opens at 0 degrees; false when the user did not press OK.
class IRotateLayerDialog {
public:
    virtual ~IRotateLayerDialog() = default;
    // The size of the preview area the picture is fitted into.
    virtual void GetPreviewArea(int32_t& width, int32_t& height) const = 0;
    virtual bool Execute(const CImage32& preview, TRotateRequest& request) = 0;
};

// The dialog's angle from its degree box and "顺时针": degrees x 2π / 360,
// negated for clockwise; a text that is not a number keeps previous.
double RotateDialogAngle(const std::string& degrees, bool clockwise, double previous);

// Edit > "图像旋转(&K)": the whole page turned or mirrored, every layer,
// object and stored selection with it (kind 0 right, 1 left, 2 mirror,
// 3 upside down, 4 half turn), recorded as a turn the history can undo
// without pixels. False, nothing recorded, for another kind, and when
// memory ran out (RunWholePageEdit: the page as it was, the refusal noted).
bool RotateCanvas(TEditContext& context, int32_t kind);

// The layer panel's turns of the active raster layer within its own frame
// (kind 0 clockwise, 1 counter-clockwise, 2 half turn), from its old
// offset, clipped to the canvas: "Layer (Rotate)". False, nothing recorded,
// for a vector layer, no layer or another kind.
bool DocRotateLayer90(TEditContext& context, int32_t kind);
// The same by the dialog's angle about the layer's centre; Cancel and an
// angle of 0 change and record nothing.
bool DocRotateLayerAngle(TEditContext& context, IRotateLayerDialog& dialog);

} // namespace kiln
