#pragma once
#include "engine/TChange.h"
#include "engine/fwd.h"

#include <functional>
#include <string>
#include <vector>

namespace kiln {

class TEditContext;
class CMangaUndo;

// The object panel's edits of the active vector layer's objects. Each runs
// in an edit frame that takes the active layer as it is, shown or hidden,
// locked or not, as the panel always has (the few that refuse a locked
// layer say so); a busy page refuses. A refused edit changes and records
// nothing and returns the empty change. Otherwise the undo entry is
// written first, held aside, then the objects change, and the entry
// becomes a step only when neither met a memory refusal (a refused edit
// is put back, from the entry where it records the whole layer, and
// returns the empty change); the layer's vector cache is
// drawn again and the whole page marked dirty; and the change names the
// layer's objects and its pixels over the whole canvas.

// Changes object of layer in document: fills in a new object, or applies
// the user's choice to an existing one.
using TVectorObjectEdit = std::function<void(CMangaEngine& document, CMangaLayer& layer, CMangaVector& object)>;

// A new object at position of the active layer (its insert position when
// position is -1), recorded under caption, then filled in by fill; the page
// is marked modified. Refused on a raster layer or a full one. added, when
// given, receives the object (null when refused).
TChange AddVectorObject(TEditContext& context, int32_t position, const std::string& caption,
    const TVectorObjectEdit& fill, CMangaVector** added = nullptr);

// "Vector (Copy)": the current object copied to the place after it.
TChange DuplicateVectorObject(TEditContext& context);

// "Vector (Delete)" for a lone selected object, else "Vector (Deletes)"
// with the whole layer kept. Refused on a locked layer or one without
// objects.
TChange DeleteVectorObjects(TEditContext& context);

// The whole active layer recorded under caption, then changed by edit
// (several text objects at once, a flip, a scale, a file read into the
// layer). With redraw the page is marked modified and the vector cache
// drawn again; without, both are left to the edit.
using TVectorLayerEdit = std::function<void(CMangaEngine& document, CMangaLayer& layer)>;
TChange EditVectorLayer(
    TEditContext& context, const std::string& caption, const TVectorLayerEdit& edit, bool redraw = true);

// "Transform Vector": the selected objects scaled by sx and sy, about
// their own place or, with fixedPosition, keeping it.
TChange ScaleVectorObjects(TEditContext& context, double sx, double sy, bool fixedPosition);

// The selected objects flipped by flip (the layer flip command, which
// records nothing for a vector layer), the whole layer recorded first
// under caption whatever the flip then does.
TChange FlipVectorObjects(TEditContext& context, TChange (*flip)(TEditContext&), const std::string& caption);

// The active vector layer recorded under caption, emptied of its objects
// and filled by read (a file's objects); read's answer goes to readOk.
// Refused on a raster layer.
TChange ReplaceVectorLayerObjects(TEditContext& context, const std::string& caption,
    const std::function<bool(CMangaEngine& document, CMangaLayer& layer)>& read, bool& readOk);

// Object index of the active layer recorded under caption, then changed
// by edit. The page is marked modified.
TChange EditVectorObject(
    TEditContext& context, int32_t index, const std::string& caption, const TVectorObjectEdit& edit);

// Only the properties of object index recorded (the saved ones), then
// edit; its list icon drawn again and the page marked modified. The vector
// cache is left alone: the change names the layer's pixels only.
TChange EditVectorObjectProperties(TEditContext& context, int32_t index, const TMangaVectorProp& saved,
    const std::string& caption, const TVectorObjectEdit& edit);

// "Vector Convert": the current object, the only selected one, changed in
// place by convert, recorded as it was only when convert took it (true).
// Its icon drawn anew (reset first when resetIcon) and the layer's
// thumbnail; the vector cache is left alone.
using TVectorConvert = std::function<bool(CMangaVector& object)>;
TChange ConvertVectorObject(TEditContext& context, const TVectorConvert& convert, bool resetIcon);

// "Vector (Insert)": the object list's drag, object source placed at
// target of the active layer. Refused when either is no object.
TChange MoveVectorObject(TEditContext& context, int32_t target, int32_t source);

// Where pasted objects come from: the layer and its index in its page,
// the page's own undo store, and the objects, which a cut takes away. The
// source may be the target page's layer, the target layer itself or a
// layer of another page.
struct TVectorPasteSource {
    CMangaLayer* layer = nullptr;
    int32_t layerIndex = -1;
    CMangaUndo* undo = nullptr;
    std::vector<CMangaVector*> objects;
    bool cut = false;
    // The source layer is in the target's page.
    bool samePage = false;
};

// "Paste Vector", or for a cut "Cut/Paste Vector" within one page (both
// layers in one record) and "Paste Vector" with "Cut Vector" in the
// source's page otherwise: copies of the source's objects appended to the
// active layer and selected, the first current; a cut takes away only
// what was pasted. Refused on a raster or locked layer. The change names
// the target page; a cut from another page changes that page's layer too,
// which the caller shows.
TChange PasteVectorObjects(TEditContext& context, const TVectorPasteSource& source);

} // namespace kiln
