/*
 * Builds a new page engine from a picture already in memory. The three entry points differ only in
 * the lambda they hand to NewDocumentMadeBy, which takes the first non-null image in the order 32,
 * 8, 1. That shared function owns the engine until it returns it, so a failure frees it by reset
 * or by unwinding.
 */
#include "fileio/NewDocumentFromImage.h"

#include <new>

#include "engine/CMangaEngine.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "platform/Cursor.h"
#include "util/FirstRefusal.h"

namespace kiln {

std::unique_ptr<CMangaEngine> NewDocumentMadeBy(
    CMangaAlign* align, CMangaSystem* system, int32_t dpi, const std::function<bool(CMangaEngine&)>& make)
{
    const WaitCursorScope cursor;
    // Read before the engine exists, so a refusal during its construction counts too; only a
    // change matters, not the value.
    const int64_t failures = CImageBase::AllocationFailures();
    try {
        // The nothrow form covers the engine object's own memory; a bad_alloc thrown inside its
        // constructor still reaches the catch below.
        std::unique_ptr<CMangaEngine> doc(new (std::nothrow) CMangaEngine(align, system));
        {
            // The inner block ends this scope before the failure count is compared.
            const CFirstRefusalScope refusal;
            if (doc && !make(*doc))
                doc.reset();
        }
        // A tile the heap refused would be a hole in the page, not a page.
        if (CImageBase::AllocationFailures() != failures)
            doc.reset();
        if (doc)
            doc->SetDPI(dpi);
        return doc;
    } catch (const std::bad_alloc&) {
        // The half-made page is gone with the unwinding; the pages already
        // open stay.
        return nullptr;
    }
}

std::unique_ptr<CMangaEngine> NewDocumentFromImage(CMangaAlign* align, CMangaSystem* system,
    const CImageTile32* image32, const CImageTile8* image8, const CImageTile1* image1, int32_t dpi)
{
    return NewDocumentMadeBy(align, system, dpi, [&](CMangaEngine& doc) {
        if (image32)
            return doc.NewFromImage32(*image32);
        if (image8)
            return doc.NewFromImage8(*image8);
        // With all three pointers null this gives false, which becomes a null result.
        return image1 && doc.NewFromImage1(*image1);
    });
}

std::unique_ptr<CMangaEngine> NewDocumentTakingImage(CMangaAlign* align, CMangaSystem* system, CImageTile32* image32,
    CImageTile8* image8, CImageTile1* image1, int32_t dpi)
{
    return NewDocumentMadeBy(align, system, dpi, [&](CMangaEngine& doc) {
        if (image32)
            return doc.NewTakingImage32(*image32);
        if (image8)
            return doc.NewTakingImage8(*image8);
        return image1 && doc.NewTakingImage1(*image1);
    });
}

std::unique_ptr<CMangaEngine> NewDocumentFromBitmap(CMangaAlign* align, CMangaSystem* system, const CImage32* image32,
    const CImage8* image8, const CImage1* image1, int32_t dpi)
{
    return NewDocumentMadeBy(align, system, dpi, [&](CMangaEngine& doc) {
        if (image32)
            return doc.NewFromBitmap32(*image32);
        if (image8)
            return doc.NewFromBitmap8(*image8);
        return image1 && doc.NewFromBitmap1(*image1);
    });
}

} // namespace kiln
