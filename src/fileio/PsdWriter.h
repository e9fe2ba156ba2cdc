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
    // Screened 8-bit layers go out as their greys, not their dots.
    bool ignoreHalftone = false;
};

// What layer records cannot hold of the page, counted so that a save can
// say so before it writes: the format has no masking layers and no inverse
// blend mode (such layers go out as plain layers of the normal mode), and a
// 3D scene draws nothing into a flattened layer. Nothing is lost when the
// layers are combined.
struct TPsdLosses {
    int32_t maskingLayers = 0;
    int32_t inverseLayers = 0;
    int32_t scenes = 0;
    // Screened 8-bit layers going out as their dots: asked for, so not
    // worth a word, but the file then holds the dots, not the greys.
    int32_t screenedLayers = 0;
    bool Any() const { return maskingLayers > 0 || inverseLayers > 0 || scenes > 0; }
    // The layer records give every layer back as the page holds it.
    bool KeepsLayers() const { return !Any() && screenedLayers == 0; }
};
TPsdLosses FindPsdLosses(const CMangaEngine& doc, const TPsdSaveOptions& options);

// Writes the page as an 8-bit PSD: the merged image (the page composite
// given, straight 0xAARRGGBB, written over white with its alpha as a
// fourth channel, or as grey), the resolution and the active layer; without
// combineLayers, also every layer as a layer record, bottom first, with its
// name, opacity, visibility, clipping, alpha lock and the blend mode where
// the format has one: 8- and 1-bit layers in their layer colour, a screened
// 8-bit layer as its dots unless ignoreHalftone, a vector layer as the
// pixels its objects draw in a flattening. Written beside the target and
// renamed over it only when complete: false leaves the old file as it was.
bool WritePsdDocument(const std::string& path, const CMangaEngine& doc, const CImageTile32& composite,
    const TPsdSaveOptions& options, ProgressCallback progress);

// PackBits of one row: runs of three or more equal bytes as run packets,
// the rest as literals, never the -128 header.
void EncodePackBits(const uint8_t* row, int32_t n, std::vector<uint8_t>& out);

} // namespace kiln
