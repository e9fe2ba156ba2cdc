#pragma once
#include "engine/fwd.h"

namespace kiln {

class CImage32;

// The drawing of vector objects lives above the engine, with the objects'
// outline and text code; the engine reaches it through this interface, which
// a document's settings carry (CMangaSystem::vectorRenderer). Without one
// objects draw nothing.
class IVectorRenderer {
public:
    virtual ~IVectorRenderer() = default;
    virtual void Render(CMangaVector& object, CImage32& target, const TVectorRenderParam& param) = 0;
};

} // namespace kiln
