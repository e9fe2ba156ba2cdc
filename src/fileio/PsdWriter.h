#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CMangaEngine;

// The choices of the PSD save options.
struct TPsdSaveOptions {
    // PackBits rows; raw planes otherwise.
    bool compress = true;
    // The merged image alone, without layer records.
    bool combineLayers = true;
    // With combineLayers: one grey channel instead of RGB with alpha.
    bool greyscale = false;
};

// Writes the page as an 8-bit PSD: the merged image (the page composite
// given, straight 0xAARRGGBB, written over white with its alpha as a
// fourth channel, or as grey), the resolution and the active layer; without
// combineLayers, also every raster layer as a layer record, bottom first,
// with its name, opacity, visibility, clipping, alpha lock and the blend mode
// where the format has one (8- and 1-bit layers in their layer colour).
// Vector layers live only in the merged image. Written beside the target and
// renamed over it only when complete: false leaves the old file as it was.
bool WritePsdDocument(const std::string& path, const CMangaEngine& doc, const CImageTile32& composite,
    const TPsdSaveOptions& options, ProgressCallback progress);

// PackBits of one row: runs of three or more equal bytes as run packets,
// the rest as literals, never the -128 header.
void EncodePackBits(const uint8_t* row, int32_t n, std::vector<uint8_t>& out);

} // namespace kiln
