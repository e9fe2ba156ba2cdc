#pragma once
#include <cstdint>

namespace kiln {

class TMainForm;

// The layer panel's hover preview and list as the document window and the
// main window ask after them. Without a main window or a layer panel no
// preview shows and nothing is hovered.

// Whether a layer is shown alone on the active page (keys then pause).
bool IsLayerPreviewShown(const TMainForm* main);
// The layer previewed, -1 for none; setting -1 forgets the preview without
// a redraw (the caller redraws).
int32_t LayerPreviewIndex(const TMainForm* main);
void SetLayerPreviewIndex(TMainForm* main, int32_t index);
// Whether the pointer lies over the layer panel's list.
bool IsLayerListHovered(const TMainForm* main);

} // namespace kiln
