#pragma once
#include <cstdint>
#include <string>

#include "engine/fwd.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"

namespace kiln {

// Canvas sides stay within 1..32760 pixels.
inline constexpr int32_t kMinCanvasSide = 1;
inline constexpr int32_t kDefaultDpi = 600;

// Each side below 1 becomes 1, above 32760 becomes 32760.
void ClampCanvasSize(int32_t& width, int32_t& height);

// The header of a page (name, size, resolution, counters, modified flag)
// and the scratch and snapshot images that strokes and edit commands
// borrow. CMangaEngine adds the layers. Not copyable: the header is copied
// by Assign, a whole page by the snapshot packer.
//
// Every instance takes a serial number no other instance of this run
// shares, so a document can be recognised later without keeping its
// address (CMangaSystem::copySource).
class CMangaCore {
public:
    CMangaCore(CMangaAlign* align, CMangaSystem* system);
    ~CMangaCore();
    CMangaCore(const CMangaCore&) = delete;
    CMangaCore& operator=(const CMangaCore&) = delete;

    // Copies the header fields; images and layers stay.
    void Assign(const CMangaCore& source);

    // 0 or less stores 600.
    void SetDPI(int32_t value);
    int32_t GetDPI() const { return dpi; }

    std::string GetFilePath() const { return name; }
    void SetFilePath(const std::string& path) { name = path; }

    uint64_t GetSerial() const { return serial; }

    // Not owned.
    CMangaAlign* align;
    CMangaSystem* system;
    bool modified = false;
    // The file's full path once opened or saved.
    std::string name = "Untitled";
    // Seconds since 1970; the document writer sets it at the first save.
    int32_t createTime = 0;
    int32_t revision = 0;
    // The last layer id handed out.
    int32_t layerIdCounter = 0;
    // Reset and copied with layerIdCounter; nothing in the engine reads it.
    int32_t spareCounter = 0;
    int32_t width = 10;
    int32_t height = 10;
    int32_t dpi = kDefaultDpi;
    // The page reduced to the navigator's box.
    CImage32 previewImage;
    // The page rendered at reducedScale (a power of two, 1/32..1), also the
    // scale of every vector layer's cache.
    CImage32 reducedImage;
    double reducedScale = 0.25;
    // Scratch of strokes and selection commands, sized to the active layer.
    CImageTile8 strokeMask;
    // Scratch of strokes, canvas size.
    CImageTile8 canvasMask;
    // Scratch of strokes, sized to the active layer.
    CImageTile32 strokeImage;
    // Empties the three stroke scratch images (they keep their sizes).
    void FreeStrokeScratch();
    // The active layer before the current edit, in the image of its kind
    // (the other two empty).
    CImageTile32 snapshot32;
    CImageTile8 snapshot8;
    CImageTile1 snapshot1;
    // The active selection's mask before the current edit.
    CImageTile8 selectionSnapshot;
    // Scratch of the colour-range command and the input handler.
    CImageTile8 rangeMask;

private:
    uint64_t serial;
};

} // namespace kiln
