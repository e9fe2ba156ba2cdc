#pragma once

class TiXmlElement;

namespace kiln {

class CMangaVector;

// The 3D scene half of a vector object's "S" element: the scene settings,
// the per-kind counters, the scene camera and every scene object with its
// own attributes (and an imported model's vertices and faces).

// Appends the scene's attributes and its "ObjectCount", "Camera" and
// "Objects" children to e, after the common attributes.
void WriteScene3DXml(TiXmlElement& e, const CMangaVector& object);

// Makes object a 3D scene from e (name and common attributes already read).
// False when a number is malformed; the object then holds what was read so
// far. Objects past the list's capacity are skipped, faces that are neither
// triangles nor quads or name a vertex the model lacks are dropped.
bool ReadScene3DXml(const TiXmlElement* e, CMangaVector& object);

} // namespace kiln
