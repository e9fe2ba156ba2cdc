#include "patterns/CTextureInfo.h"

namespace kiln {

namespace {

constexpr int32_t kIconSide = 25;
constexpr int32_t kLoopCorner = 100;

} // namespace

void CTextureInfo::MakeIcons()
{
    thumbIcon.Resize(kIconSide, kIconSide);
    thumbIcon.StretchFrom(thumbImage, 1, nullptr);
    // The corner keeps the pattern's own scale readable at icon size;
    // parts of it beyond a smaller loop picture stay transparent.
    CImage32 corner;
    corner.Resize(kLoopCorner, kLoopCorner);
    corner.Fill(0);
    corner.CopyAt(0, 0, loopImage);
    loopIcon.Resize(kIconSide, kIconSide);
    loopIcon.StretchFrom(corner, 1, nullptr);
}

std::string GetPatternCacheName(const std::string& fileName)
{
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return fileName + "_.bmp";
    return fileName.substr(0, dot) + "_" + fileName.substr(dot + 1) + ".bmp";
}

} // namespace kiln
