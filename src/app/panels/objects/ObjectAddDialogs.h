#pragma once
#include <string>

#include "util/NRECT.h"

namespace kiln {

class CMangaVector;
struct TMangaVectorProp;

// What the object menu's adding commands ask of the comic-guide dialog
// ("FormObjectComic" in the form table); the dialog implements it beside
// its controls, and the command finds it through the form table.
class IObjectComicDialog {
public:
    virtual ~IObjectComicDialog() = default;
    // The guide's name field, EditName.
    virtual void SetGuideName(const std::string& name) = 0;
    virtual std::string GuideName() const = 0;
    // Modal; true on OK.
    virtual bool Execute() = 0;
    // The inner and outer sizes, bleed, spread and offset into the guide
    // sizes of props.
    virtual void GetValues(TMangaVectorProp& props) const = 0;
};

// What they ask of the 3D scene editor ("FormObject3D").
class IObject3DDialog {
public:
    virtual ~IObject3DDialog() = default;
    // The scene's rectangle on the canvas.
    virtual void SetSceneRect(const NRECT& rect) = 0;
    // Empties the editor for a new scene: the ground plane and a default
    // camera.
    virtual void InitNewScene() = 0;
    // Modal; true on OK.
    virtual bool Execute() = 0;
    // The editor's objects and scene settings into the object.
    virtual void StoreToVector(CMangaVector& object) = 0;
};

} // namespace kiln
