#pragma once

namespace kiln {

class CImage32;
class CMangaVector;
struct TVectorRenderParam;

// A 3D scene object on screen: the scene laid out over the whole of its
// box, rasterised only where the box meets the target, its faint overlay
// laid in, over opaque white at the object's alpha. Records where it was
// placed for the pointer. Nothing in layer pixels. False when the box lies
// wholly outside the target (nothing drawn).
bool DrawScene3D(CMangaVector& object, CImage32& target, const TVectorRenderParam& param);

// Brings the guide lines and vanishing points the last DrawScene3D left in
// the scene's view pixels back to document pixels, for a render at scale:
// (p - viewport offset) / scale + render origin. Directions keep their
// angles.
void SceneGuidesToDocument(CMangaVector& object, double scale);

} // namespace kiln
