#pragma once
#include <cstdint>

namespace kiln {

class ICanvasSizeDialog;
class IImageSizeDialog;
class IRasterizeOptionDialog;
class TMainForm;
class TMDIChild;

// The main window's commands that replace a page's content or size as a
// whole, on the active document window; each does nothing without one.
// The dialogs they ask are passed in.

// After such a command: the view laid out again (and centred on the canvas
// on request), the window fitted, the page marked modified, the panels told
// of the new canvas.
void DocRefreshAfterCanvasChange(TMDIChild& window, bool recentre);

// Edit > "拼合图像(&L)...".
void DocCombineLayers(TMainForm& main, IRasterizeOptionDialog& dialog);
// File > "栅格化(&I)" > "输出为新建图像(&N)...": the rasterised picture as
// a new page at the source's dpi.
void DocNewFromRasterized(TMainForm& main, IRasterizeOptionDialog& dialog);
// File > "栅格化(&I)" > "将结果拷贝到剪贴板(&C)...": the rasterised picture
// onto the clipboard at its chosen depth; false when nothing was put there.
bool DocCopyRasterized(TMainForm& main, IRasterizeOptionDialog& dialog);
// Edit > "图像大小(&R)..." and "画布大小(&S)...".
void DocResample(TMainForm& main, IImageSizeDialog& dialog);
void DocResize(TMainForm& main, ICanvasSizeDialog& dialog);
// Edit > "裁剪(&K)".
void DocTrimToSelection(TMainForm& main);
// Edit > "删除全部底稿图层(&J)", and whether the active page allows it.
void DocDeleteDraftLayers(TMainForm& main);
bool DocHasDraftLayers(const TMainForm& main);
// Edit > "图像旋转(&K)": kind 0 right, 1 left, 2 mirror, 3 upside down,
// 4 half turn.
void RotateCanvas(TMainForm& main, int32_t kind);

} // namespace kiln
