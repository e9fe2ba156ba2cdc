#pragma once
#include <cstdint>
#include <optional>

#include "engine/TChange.h"
#include "engine/TLayerBlendMode.h"
#include "engine/fwd.h"

namespace kiln {

class TEditContext;

// The layer panel's edits of one layer's properties. Each runs in the edit
// frame of the page, whether the layer is shown or locked (as the panel
// allows), records the layer's properties as they were and is refused
// (the empty change, nothing recorded) while the page is busy, without
// layers or for an index outside the stack. The change names the layer
// edited, whether or not it is the active one; the caller says it.

// "Layer Property (Mode)" and "Layer Property (Opacity)" of the active
// layer: the page is composed again. The opacity is recorded even when it
// stays.
TChange LayerSetMode(TEditContext& context, TLayerBlendMode mode);
TChange LayerSetOpacity(TEditContext& context, uint8_t alpha);

// The clipping and mask marks of layer index: "Clipping" toggles
// clipping, "Mask" toggles masking or sets the mask type (recorded even
// when it has that type already). The page shows the layer blended anew.
enum class TLayerMaskEdit : uint8_t { ToggleClipping, ToggleMasking, MaskNormal, MaskInverse };
TChange LayerSetMask(TEditContext& context, int32_t index, TLayerMaskEdit edit);

// "LayerColor": layer index takes colour as its ink.
TChange LayerSetColour(TEditContext& context, int32_t index, uint32_t colour);

// "Link": layer index joins the active layer's link group, or leaves it
// when it is in it (a group never keeps one member). Nothing for the
// active layer itself. The change names every layer whose group changed.
TChange LayerToggleLink(TEditContext& context, int32_t index);

// A halftone screen asked for in a dialog: type 1 for a screen of lines
// per inch, 0 for none.
struct THalftoneChoice {
    uint8_t type = 0;
    int32_t lines = 0;
};

// The layer property dialog's OK: before (the properties the dialog was
// opened on) recorded as "Layer Property", then layer index takes chosen
// (name, opacity, mode, smoothing, draft as the dialog left them) and the
// halftone choice when it differs from before's screen.
TChange LayerSetProperties(TEditContext& context, int32_t index, const TMangaLayerProp& before,
    const TMangaLayerProp& chosen, const std::optional<THalftoneChoice>& halftone);

// The halftone dialog's OK: before recorded as "Layer Property (Halftone)",
// then the new screen when it differs from before's; otherwise the old
// screen comes back (the dialog changed it while open).
TChange LayerSetHalftone(TEditContext& context, int32_t index, const TMangaLayerProp& before,
    const std::optional<THalftoneChoice>& halftone);

// The smoothing of the active layer's objects (0 each object's own, 1
// always, 2 never), as the layer list's keys set it: unrecorded, busy page
// or not, hidden or locked layer alike. The objects are drawn anew.
TChange LayerSetSmoothing(TEditContext& context, uint8_t mode);

// A dialog cancelled (or its edit refused): what it changed while open is
// put back, unrecorded, busy page or not. The properties as before; the
// screen of type and lines.
TChange LayerRestoreProperties(TEditContext& context, int32_t index, const TMangaLayerProp& before);
TChange LayerRestoreHalftone(TEditContext& context, int32_t index, uint8_t type, int32_t lines);

} // namespace kiln
