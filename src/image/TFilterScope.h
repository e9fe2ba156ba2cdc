#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/NRECT.h"

namespace kiln {

class CTaskPool;

// What a filter kernel works on, handed to it first by reference: the area
// in pixels of the image given to the kernel (clipped by the kernel), the
// selection strength that governs image pixel (x, y) at mask pixel
// (x + maskX, y + maskY) (null: everything fully selected; outside the mask
// or in an absent tile it reads 0), and the progress callback (null: no
// reports). The caller owns it and the images; a kernel keeps no pointer.
// A kernel that can split its work runs it on the pool's threads when one
// is given (null: on the calling thread alone); progress still goes out on
// the calling thread.
struct TFilterScope {
    ProgressCallback progress = nullptr;
    NRECT area;
    const CImageTile8* mask = nullptr;
    int32_t maskX = 0;
    int32_t maskY = 0;
    CTaskPool* pool = nullptr;
};

} // namespace kiln
