#pragma once

namespace kiln {

// The document engine's types, for headers that only pass them along.
class CMangaAlign;
class CMangaCore;
class CMangaEngine;
class CMangaLayer;
class CMangaSelect;
class CMangaSystem;
class CMangaVector;
class IVectorObjectOps;
class IVectorRenderer;
struct TMangaLayerProp;
struct TMangaVectorProp;
struct TVectorRenderParam;

} // namespace kiln
