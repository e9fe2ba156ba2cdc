#pragma once
#include <cstdint>
#include <string>

#include "engine/TMangaVectorProp.h"
#include "image/CImage32.h"
#include "util/NRECT.h"

namespace kiln {

// One page of a work: the bare name of its document in the work's folder
// (empty while the page has none), its page-number overrides, and what was
// read of its document (size, resolution, guide, thumbnails). Copies are
// deep, images included.
class CMangaPage {
public:
    CMangaPage() { Reset(); }

    // Makes the page blank. image, rect and guide keep what they held, so a
    // cleared page still previews the picture it had.
    void Reset();
    void ClearNombreAdjust()
    {
        nombreAdjustX = 0;
        nombreAdjustY = 0;
    }
    bool HasFile() const { return !filename.empty(); }

    std::string filename;
    NRECT rect; // where the page list last drew it; empty when not drawn
    CImage32 thumbnail; // the list's picture, fitted into the thumbnail box
    CImage32 image; // the document's own stored thumbnail, at its size
    int32_t docWidth;
    int32_t docHeight;
    int32_t docDpi;
    bool spread; // the document covers both pages of the sheet
    bool nombreDisabled;
    int32_t nombrePos; // -1: the work's position, else as CMangaNombreInfo
    int32_t nombreAdjustX; // added to the work's offsets
    int32_t nombreAdjustY;
    bool hasGuide; // the document holds exactly one comic guide
    TComicGuideProp guide; // that guide; meaningful only with hasGuide
};

} // namespace kiln
