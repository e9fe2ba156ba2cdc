#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/TMangaLayerProp.h"
#include "engine/TMangaVectorProp.h"
#include "engine/TUndoKind.h"
#include "engine/fwd.h"
#include "image/CImageTileFwd.h"
#include "util/NRECT.h"

namespace kiln {

class CFiller;
class CMangaEnginePacked;
class CMangaLayerPacked;
template <class Tiles> class CTilePacker;

// One undo record, or its twin (the state after the edit, taken when the
// step is undone). It holds copies, packed tiles, indices and rectangles,
// never a pointer into the document, so the ring that keeps it needs no
// document. Each kind uses its own few fields; every owned object is null
// unless the kind uses it, and CMangaUndo::FreeRecord drops them all. The
// caption and the plain fields survive a free: whoever fills a record sets
// the ones its kind reads.
struct TUndoData {
    TUndoData();
    ~TUndoData();
    TUndoData(const TUndoData&) = delete;
    TUndoData& operator=(const TUndoData&) = delete;
    // Takes every field, the owned objects by move.
    TUndoData& operator=(TUndoData&&);

    TUndoKind kind = TUndoKind::UndoPixels32;
    std::string caption;
    // Uncompressed copies: a rectangle of a layer, or a whole mask.
    std::unique_ptr<CImageTile32> tiles32;
    std::unique_ptr<CImageTile8> tiles8;
    std::unique_ptr<CImageTile8> mask;
    std::unique_ptr<CImageTile1> tiles1;
    // In the pixel space of the layer or selection.
    NRECT rect;
    std::unique_ptr<CTilePacker<CImageTile32>> packer32;
    std::unique_ptr<CTilePacker<CImageTile8>> packer8;
    std::unique_ptr<CTilePacker<CImageTile1>> packer1;
    std::unique_ptr<CMangaEnginePacked> documentSnapshot;
    std::unique_ptr<CMangaLayerPacked> layerSnapshot;
    std::unique_ptr<CMangaLayerPacked> layerSnapshot2;
    std::unique_ptr<CMangaVector> vectorCopy;
    // The fill layers of one vector object.
    std::unique_ptr<CFiller> filler;
    TMangaLayerProp layerProp;
    TMangaVectorProp vectorProp;
    std::vector<int> indexList;
    int32_t number1 = 0;
    int32_t number2 = 0;
    int32_t number3 = 0;
    int32_t number4 = 0;
    double real1 = 0.0;
    double real2 = 0.0;
    double real3 = 0.0;
    uint8_t state = 0;
    uint8_t subKind = 0;
};

} // namespace kiln
