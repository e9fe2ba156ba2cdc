#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "image/CImageTileFwd.h"

namespace kiln {

class CImage1;
class CImage32;
class CImage8;
class CMangaAlign;
class CMangaEngine;
class CMangaSystem;

// The frame of every road that makes a new page: make(doc) builds it on a
// fresh engine, which then takes dpi (0 or less gives 600). Null when make
// fails or memory runs out meanwhile (a thrown bad_alloc, or any pixel buffer
// of the page refused), the half-made page freed and the pages already open
// untouched. The wait cursor shows meanwhile. Telling the user and opening
// the page in a window are the caller's.
std::unique_ptr<CMangaEngine> NewDocumentMadeBy(
    CMangaAlign* align, CMangaSystem* system, int32_t dpi, const std::function<bool(CMangaEngine&)>& make);

// A new page made from one decoded picture, for every road from an image
// file, the clipboard, a scanner or a capture to a document: a canvas of the
// picture's size with one layer of its depth holding a copy of its pixels,
// at dpi (0 or less gives 600). Exactly one image is given; the others are
// null. Null when none is given or memory runs out (any pixel buffer of the
// page refused counts), the half-made page freed. The wait cursor shows
// meanwhile. Opening the page in a window is the caller's.
std::unique_ptr<CMangaEngine> NewDocumentFromImage(CMangaAlign* align, CMangaSystem* system,
    const CImageTile32* image32, const CImageTile8* image8, const CImageTile1* image1, int32_t dpi);
// The same, the page taking the given image's tiles (left empty) instead
// of copying them.
std::unique_ptr<CMangaEngine> NewDocumentTakingImage(CMangaAlign* align, CMangaSystem* system, CImageTile32* image32,
    CImageTile8* image8, CImageTile1* image1, int32_t dpi);
std::unique_ptr<CMangaEngine> NewDocumentFromBitmap(CMangaAlign* align, CMangaSystem* system, const CImage32* image32,
    const CImage8* image8, const CImage1* image1, int32_t dpi);

} // namespace kiln
