/*
 * Renders a text object's balloon into the object's raster and reads the balloon's lines and font
 * face. BalloonOf guards all three entry points, so objects of other kinds, or without a balloon,
 * give nothing.
 */
#include "vector/VectorText.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaVector.h"
#include "image/CImage1.h"
#include "vector/CTextBalloon.h"

namespace kiln {

namespace {

// The result still belongs to the object and may be null even for a text object.
const CTextBalloon* BalloonOf(const CMangaVector& object)
{
    return object.prop.kind == TMangaVectorKind::Text ? object.balloon.get() : nullptr;
}

} // namespace

void RenderText(CMangaVector& object, ITextOutput& output)
{
    const CTextBalloon* balloon = BalloonOf(object);
    if (!balloon)
        return;
    // Only the corner is put back after the raster is replaced; a size set along with the new
    // raster stays.
    const int32_t x = object.rect.x;
    const int32_t y = object.rect.y;
    const int32_t dpi = object.owner ? object.owner->GetDPI() : kDefaultDpi;
    if (object.prop.aa || balloon->edgeWidth != 0 || balloon->rotation != 0.0) {
        // A copy takes the object's colour, so the balloon's own colours are left unchanged.
        CTextBalloon coloured = *balloon;
        coloured.color = object.prop.color;
        coloured.color2 = 0xFFFFFFFFu;
        CImage32 image;
        coloured.Render(output, image, dpi, object.prop.aa);
        object.SetRasterImage32(image, TMangaVectorKind::Text);
    } else {
        CImage1 image;
        balloon->Render1bpp(output, image, dpi);
        object.SetRasterImage1(image, TMangaVectorKind::Text);
    }
    object.rect.x = x;
    object.rect.y = y;
}

std::vector<std::string> TextObjectLines(const CMangaVector& object)
{
    std::vector<std::string> lines;
    if (const CTextBalloon* balloon = BalloonOf(object))
        for (int32_t i = 0; i < balloon->GetLineCount(); ++i)
            lines.push_back(balloon->GetLine(i));
    return lines;
}

std::string TextObjectFont(const CMangaVector& object)
{
    const CTextBalloon* balloon = BalloonOf(object);
    return balloon ? balloon->Face() : std::string();
}

} // namespace kiln
