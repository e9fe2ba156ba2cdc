#include "engine/TUndoData.h"

#include "engine/CMangaEnginePacked.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaVector.h"
#include "image/CFiller.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"

namespace kiln {

// Out of line: the owned types are complete only here.
TUndoData::TUndoData() = default;
TUndoData::~TUndoData() = default;
TUndoData& TUndoData::operator=(TUndoData&&) = default;

} // namespace kiln
