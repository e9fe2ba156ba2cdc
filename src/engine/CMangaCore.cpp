/*
 * Manages a document's basic record: size, resolution, counters and stroke buffers. Each object
 * takes a fresh serial when constructed; Assign copies neither that nor the align and system
 * pointers, so the target keeps its own identity.
 */
#include "engine/CMangaCore.h"

#include <algorithm>

namespace kiln {

namespace {

// 0 is never handed out, so it can stand for "no document".
uint64_t g_lastSerial = 0;

} // namespace

void ClampCanvasSize(int32_t& width, int32_t& height)
{
    // Both sides are changed in place, each on its own, so the proportions may change.
    width = std::clamp(width, kMinCanvasSide, kMaxImageSide);
    height = std::clamp(height, kMinCanvasSide, kMaxImageSide);
}

CMangaCore::CMangaCore(CMangaAlign* align_, CMangaSystem* system_)
    : align(align_)
    , system(system_)
    , serial(++g_lastSerial)
{
}

CMangaCore::~CMangaCore() = default;

void CMangaCore::Assign(const CMangaCore& source)
{
    modified = source.modified;
    name = source.name;
    createTime = source.createTime;
    revision = source.revision;
    width = source.width;
    height = source.height;
    SetDPI(source.GetDPI());
    layerIdCounter = source.layerIdCounter;
    spareCounter = source.spareCounter;
}

void CMangaCore::FreeStrokeScratch()
{
    strokeMask.FreeTiles();
    canvasMask.FreeTiles();
    strokeImage.FreeTiles();
}

void CMangaCore::SetDPI(int32_t value)
{
    // Zero and negative values become the default, so conversions never divide by them.
    dpi = value > 0 ? value : kDefaultDpi;
}

} // namespace kiln
