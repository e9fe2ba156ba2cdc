#pragma once
#include <string>

#include "image/CImage32.h"
#include "image/CImage8.h"

namespace kiln {

// One pattern of the pattern library as the brush window holds it: the
// file, the small pictures the list views draw, and for tone files the
// tone's grey sample and name. A plain value: copies are deep, and an image
// left at its default 1 x 1 stands for one that is not available.
class CTextureInfo {
public:
    // The file's name with its extension, without its folder.
    std::string fileName;
    std::string filePath;
    // 50 x 50 thumbnail.
    CImage32 thumbImage;
    // 256 x 128 picture of the pattern repeated.
    CImage32 loopImage;
    // The 8-bit grey sample of a tone file.
    CImage8 toneImage;
    // The name stored in a .ds2 file; empty for every other file.
    std::string toneName;
    // 25 x 25 icons of the thumbnail and of the loop picture's corner.
    CImage32 thumbIcon;
    CImage32 loopIcon;

    // Both icons from the thumbnail and from the loop picture's top-left
    // 100 x 100 pixels, box-filtered down.
    void MakeIcons();
};

// The name of a pattern file's two cache pictures: the name without its
// last extension, "_", that extension without its dot, ".bmp" (dots.png ->
// dots_png.bmp, plain -> plain_.bmp), so that two files differing only in
// their extension never share a cache file.
std::string GetPatternCacheName(const std::string& fileName);

} // namespace kiln
