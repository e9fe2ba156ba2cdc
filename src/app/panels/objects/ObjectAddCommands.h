#pragma once
#include <cstdint>

#include "util/CVector2.h"
#include "util/NRECT.h"

namespace kiln {

class TFormObject;
class TMainForm;

// The object menu's Add items but the text and image ones: each adds one
// object to the active layer of the active document window, as one undo
// step, and does nothing without a document window. The box shapes and the
// star ask for their numbers in the dialogs of the form table and end in
// the shape commands of the drawing tools; the comic guide and the 3D scene
// make the object here, through their own dialogs.
void ObjectAddRectItemClick(TMainForm& main);
void ObjectAddEllipseItemClick(TMainForm& main);
void ObjectAddRectFrameItemClick(TMainForm& main);
void ObjectAddFrameItemClick(TMainForm& main);
void ObjectAddPolygonItemClick(TMainForm& main);
void ObjectAddComicItemClick(TMainForm& main, TFormObject& panel);
void ObjectAdd3DItemClick(TMainForm& main, TFormObject& panel);
// The comic-guide and 3D items act once their dialogs are in the form
// table; called when every window is made.
void ConnectDialogAddItems(TMainForm& main);

// Where a box of the adding dialog lands: the entered x, y (mode 0), centred
// on the view's centre (1) or on the canvas (2), with integer halves of the
// size. Every value is truncated and held to +-kMaxPixelCoord.
NRECT PlaceAddedBox(int32_t mode, double x, double y, double w, double h, CVector2<double> viewCentre, int32_t canvasW,
    int32_t canvasH);
// A canvas point truncated and held to 0..canvasW, 0..canvasH (ends
// included).
CVector2<int32_t> ClampToCanvas(CVector2<double> point, int32_t canvasW, int32_t canvasH);

} // namespace kiln
