#pragma once
#include <cstdint>

class TiXmlElement;

namespace kiln {

class CMangaVector;

// The pixels of an image object inside a vector object file: a whole image
// file embedded as Base64 ("data") with its extension ("ext").

// The size of an image or text object's raster at its depth; 0 x 0 when it
// has none.
void GetRasterSize(const CMangaVector& object, int32_t& width, int32_t& height);

// The object's file data when it has some, else a PNG of its raster (8-bit
// as black with the value as alpha, 1-bit as opaque black on clear). False
// when the PNG could not be made; the element then has neither attribute.
bool EmbedImageFile(TiXmlElement& element, const CMangaVector& object);

// Decodes the embedded file by its extension (one the image loader reads,
// any case) into an image object that keeps the bytes and extension as its
// file data. False, object untouched, for data that is not Base64, an
// extension the loader does not read, or a file it refuses.
bool ReadEmbeddedImage(const TiXmlElement* element, CMangaVector& object);

} // namespace kiln
