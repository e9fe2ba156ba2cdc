#pragma once

#include <string>

namespace kiln {

class CBrushInfo;

// The brush designer as the brush window uses it: loaded with a brush,
// shown modally, and read back into a brush after OK. The window works
// without one: add and properties then act as if the user cancelled.
class IBrushDesigner {
public:
    virtual ~IBrushDesigner() = default;
    virtual void LoadBrush(const CBrushInfo& brush) = 0;
    // Shows the dialog; true when the user chose OK.
    virtual bool Execute() = 0;
    virtual void StoreBrush(CBrushInfo& brush) const = 0;
    // The script at path, given to the next LoadBrush as the brush's file,
    // may be copied into the script folder when that brush is stored.
    virtual void OfferScript(const std::string& /*path*/) { }
};

} // namespace kiln
