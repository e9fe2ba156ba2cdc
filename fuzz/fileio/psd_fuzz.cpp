// Feeds arbitrary bytes to the PSD reader as a whole file, and to the loads
// of its merged image, texture and thumbnail: each must refuse it or give a
// picture of the stated size, never read outside the bytes, hang or
// allocate more than the file can describe (the run's malloc limit is far
// below what a stated 32760 x 32760 layer would take).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/CByteSource.h"
#include "fileio/ImageReduced.h"
#include "fileio/PsdReader.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CMangaSystem system;
    kiln::CMangaEngine doc(nullptr, &system);
    kiln::CByteSource source;
    source.OpenSpan(data, size);
    if (kiln::ReadPsdDocument(source, doc, true, size % 2 == 1, nullptr)) {
        if (doc.GetLayerCount() < 1 || source.Position() > source.Size())
            std::abort();
    }
    // The loads that read without building a page.
    kiln::CImage32 composite;
    source.OpenSpan(data, size);
    if (kiln::LoadPsdComposite(source, composite) && (composite.width < 1 || composite.height < 1))
        std::abort();
    // The same merged picture into tiles, as a placed picture takes it.
    kiln::CImageTile32 tiles;
    bool damaged = false;
    source.OpenSpan(data, size);
    if (kiln::LoadPsdCompositeTiles(source, tiles, nullptr, damaged) && (tiles.Width() < 1 || tiles.Height() < 1))
        std::abort();
    kiln::CImage8 ink;
    kiln::CImage1 bits;
    source.OpenSpan(data, size);
    kiln::LoadPsdTexture(source, &ink, &bits);
    kiln::CImage32 thumbnail;
    int32_t width = 0, height = 0;
    source.OpenSpan(data, size);
    kiln::LoadPsdThumbnail(source, thumbnail, width, height,
        [](kiln::CImage32&, const uint8_t* bytes, size_t count) { return count > 0 && bytes[0] == 0xFF; });
    // The merged image read small, a few of its rows.
    kiln::TReducedPicture picture;
    source.OpenSpan(data, size);
    if (kiln::ReadPsdReduced(source, picture, 40, 16, 8) && (picture.width < 1 || picture.reduced.width < 1))
        std::abort();
    return 0;
}
