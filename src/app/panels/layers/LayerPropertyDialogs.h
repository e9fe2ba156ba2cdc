#pragma once
#include <string>

#include "engine/TMangaLayerProp.h"

namespace kiln {

class CMangaLayer;

// The layer property dialog as the layer panel's property command uses it.
// While it is open the dialog writes opacity, mode, anti-aliasing, draft
// and colour into the active layer at once; the name and the halftone are
// read back by the command after OK.
class ILayerPropertyDialog {
public:
    virtual ~ILayerPropertyDialog() = default;
    // Every control from the layer (null: none).
    virtual void SetFromLayer(const CMangaLayer* layer) = 0;
    // Shows the dialog modally; true for OK.
    virtual bool Execute() = 0;
    virtual std::string NameText() const = 0;
    // Opacity, blend mode, anti-aliasing and draft from the controls.
    virtual void GetProps(TMangaLayerProp& prop) const = 0;
    virtual bool HalftoneChecked() const = 0;
    virtual std::string HalftoneLineText() const = 0;

    // The layer's whole record from before the dialog, name included; the
    // panel's commands fill it and read it back, the dialog never does.
    TMangaLayerProp SavedProp;
};

// The halftone screen dialog of an 8-bit layer: it applies each change of
// its check box or ruling to the active layer at once.
class ILayerHalftoneDialog {
public:
    virtual ~ILayerHalftoneDialog() = default;
    // The check box, the ruling's text, and the ruling enabled with the box.
    virtual void Setup(bool checked, const std::string& lineText) = 0;
    virtual bool Execute() = 0;
    virtual bool HalftoneChecked() const = 0;
    virtual std::string HalftoneLineText() const = 0;
};

} // namespace kiln
