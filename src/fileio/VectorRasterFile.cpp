/*
 * Stores the pixels of an image object as attributes of an XML element and reads them back.
 * Writing prefers the file bytes the object already carries; without them the raster is drawn into
 * a 32-bit image and encoded as PNG. Reading runs the other way, from Base64 text to bytes to
 * pixels, and changes the object only after every check has passed. It hands over both the pixels
 * and the bytes, so that a later write can embed the file itself instead of encoding again.
 */
#include "fileio/VectorRasterFile.h"

#include <algorithm>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "engine/CMangaVector.h"
#include "fileio/ImageFile.h"
#include "fileio/WritePngRgb.h"
#include "image/ImageLimits.h"
#include "image/TBltInfo32.h"
#include "util/Base64.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

// The raster at its depth as 0xAARRGGBB pixels on a clear image; 8- and
// 1-bit values are the coverage of black ink.
bool RasterImage(const CMangaVector& object, CImage32& image)
{
    int32_t w = 0, h = 0;
    GetRasterSize(object, w, h);
    // A depth other than 32, 8 or 1 has size 0 x 0 and ends here, so the last else below can only
    // mean 1 bit.
    if (w < 1 || h < 1 || !image.Resize(w, h))
        return false;
    // The raster is blended over what image holds, so it must start clear for its own alpha to
    // come through.
    image.Fill(0);
    if (object.bpp == 32) {
        const TBltInfo32 copy;
        object.image32.BlendOnto(copy, image, 0, 0);
        return true;
    }
    TBltInfo32 ink;
    ink.op = BltOp::NormalAlpha;
    ink.paintColor = 0xFF000000u;
    if (object.bpp == 8)
        object.image8.BltToImage32(ink, image, 0, 0);
    else
        object.image1.BltToImage32(ink, image, 0, 0);
    return true;
}

std::string Lower(std::string text)
{
    // Only ASCII capitals change, whatever the locale: "PNG" becomes "png".
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The formats the loader reads from memory; anything else (a path, an
// executable's extension) is refused before the bytes are looked at.
bool Loadable(const std::string& extension)
{
    static const char* const kExtensions[] = { "bmp", "jpg", "jpeg", "png", "tga", "tif", "tiff" };
    return std::find_if(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return extension == e; })
        != std::end(kExtensions);
}

} // namespace

void GetRasterSize(const CMangaVector& object, int32_t& width, int32_t& height)
{
    width = height = 0;
    if (object.bpp == 32) {
        width = object.image32.Width();
        height = object.image32.Height();
    } else if (object.bpp == 8) {
        width = object.image8.Width();
        height = object.image8.Height();
    } else if (object.bpp == 1) {
        width = object.image1.Width();
        height = object.image1.Height();
    }
}

bool EmbedImageFile(TiXmlElement& element, const CMangaVector& object)
{
    if (!object.fileData.empty()) {
        element.SetAttribute(
            "data", Base64Encode(object.fileData.data(), static_cast<int32_t>(object.fileData.size())));
        SetAttributeText(&element, "ext", object.fileExtension);
        return true;
    }
    CImage32 image;
    std::vector<uint8_t> png;
    if (!RasterImage(object, image) || !EncodePng(image, true, png, nullptr))
        return false;
    element.SetAttribute("data", Base64Encode(png.data(), static_cast<int32_t>(png.size())));
    element.SetAttribute("ext", "png");
    return true;
}

bool ReadEmbeddedImage(const TiXmlElement* element, CMangaVector& object)
{
    const std::string extension = GetAttributeText(element, "ext");
    const std::string lower = Lower(extension);
    if (!Loadable(lower))
        return false;
    const std::string text = GetAttributeString(element, "data");
    std::vector<uint8_t> bytes;
    // The decoder takes an int32_t length, so longer text is refused before the cast could change
    // its value.
    if (text.size() > size_t(INT32_MAX) || !Base64Decode(text.data(), static_cast<int32_t>(text.size()), bytes))
        return false;
    CImage32 image;
    int32_t dpi = 0;
    if (!LoadImageData(image, bytes.data(), bytes.size(), "." + lower, dpi) || image.width < 1 || image.height < 1
        || image.width > kMaxImageSide || image.height > kMaxImageSide)
        return false;
    // The extension is kept as the element spelled it; the lower-case copy serves only the check
    // and the loader.
    object.SetRasterImage32(image, TMangaVectorKind::Image);
    object.SetFileData(bytes.data(), bytes.size(), extension);
    return true;
}

} // namespace kiln
