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
};

} // namespace kiln
