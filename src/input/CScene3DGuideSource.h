#pragma once
#include "input/IGuide3DSource.h"

namespace kiln {

// The 3D-scene objects of a document's vector layers as stroke guides:
// each one's rectangle with the vanishing points and directions of its
// current object, as its last on-screen render left them in document
// pixels. A scene drawn nowhere yet offers none.
class CScene3DGuideSource final : public IGuide3DSource {
public:
    void Collect(const CMangaEngine& document, std::vector<TGuide3DObject>& out) const override;
};

} // namespace kiln
