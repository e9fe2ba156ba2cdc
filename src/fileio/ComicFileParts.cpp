/*
 * Turns comic file records, held whole in memory, into text objects on a vector layer.
 * ComicTextRecord gathers a record's fields into a TComicText, from which AddComicText makes a
 * vector object with its balloon and raster; CBalloonLayerSlot can supply the layer. Offsets are
 * not checked here, so the caller must have settled the record's length first. The Finish
 * functions refresh caches and belong after the contents are in.
 */
#include "fileio/ComicFileParts.h"

#include <cstring>
#include <memory>

#include "charset/translators.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "image/CFontList.h"
#include "image/CImageTile.h"
#include "vector/CTextBalloon.h"

namespace kiln {

int32_t ComicLe32(const std::vector<uint8_t>& record, size_t offset)
{
    uint32_t v = 0;
    // Starts at the highest byte, so the bytes 34 12 00 00 give 0x1234 whatever the machine's byte
    // order.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | record[offset + i];
    return static_cast<int32_t>(v);
}

float ComicLeFloat(const std::vector<uint8_t>& record, size_t offset)
{
    const uint32_t bits = static_cast<uint32_t>(ComicLe32(record, offset));
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string ComicName(const std::vector<uint8_t>& record, size_t offset, size_t size)
{
    const auto* begin = reinterpret_cast<const char*>(record.data() + offset);
    // strnlen stops at the field's end, so a name that fills its whole field needs no terminator.
    return babel::sjis_to_utf8(std::string(begin, strnlen(begin, size)));
}

CMangaLayer* CBalloonLayerSlot::Get(CMangaEngine& doc, const char* name)
{
    // Once made, the layer is looked up by index on each call. A failed AddVectorLayer leaves
    // m_pending set, so the next text tries again.
    if (!m_pending)
        return doc.GetLayer(m_index);
    int32_t index = -1;
    CMangaLayer* layer = doc.AddVectorLayer(&index);
    if (!layer)
        return nullptr;
    layer->prop.name = name;
    m_index = index;
    m_pending = false;
    return layer;
}

TComicText ComicTextRecord(const std::vector<uint8_t>& record, size_t styleAt, const std::vector<std::string>& lines)
{
    constexpr size_t kNameSize = 256;
    TComicText t;
    t.name = ComicName(record, 0, kNameSize);
    // The eight bytes after the 256-byte name are passed over, as are the four at styleAt + 12.
    t.x = ComicLe32(record, 264);
    t.y = ComicLe32(record, 268);
    t.size = ComicLeFloat(record, styleAt);
    t.charMargin = ComicLeFloat(record, styleAt + 4);
    t.lineMargin = ComicLeFloat(record, styleAt + 8);
    t.bold = ComicLe32(record, styleAt + 16) != 0;
    t.italic = ComicLe32(record, styleAt + 20) != 0;
    t.vertical = ComicLe32(record, styleAt + 24) != 0;
    t.face = ComicName(record, styleAt + 28, kNameSize);
    for (const std::string& line : lines)
        t.lines.push_back(babel::sjis_to_utf8(line));
    return t;
}

void FinishComicLayer(CMangaLayer& layer)
{
    layer.ResizeThumbnail();
    layer.UpdateAllCaches();
    layer.DeferHistogram();
}

void FinishVectorLayers(CMangaEngine& doc)
{
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
        if (CMangaLayer* layer = doc.GetLayer(i); layer->IsVector())
            layer->UpdateAllCaches();
}

void AddComicText(
    CMangaEngine& doc, CMangaLayer& layer, const TComicText& text, const CImageTile1& bitmap, const CFontList* fonts)
{
    CMangaVector* object = doc.AddVectorObject(&layer, layer.vectors.objects.GetCount());
    if (!object)
        return;
    object->InitText(text.name);
    CTextBalloon balloon;
    balloon.bold = text.bold;
    balloon.italic = text.italic;
    balloon.vertical = text.vertical;
    balloon.size = text.size;
    balloon.charMargin = text.charMargin;
    balloon.lineMargin = text.lineMargin;
    // Without a font list the character set is 0.
    balloon.SetFont(text.face, fonts ? fonts->GetCharSet(text.face) : 0);
    for (const std::string& line : text.lines)
        balloon.AddLine(line);
    // The object gets a shared const copy, so the balloon must be filled completely before this
    // point.
    object->balloon = std::make_shared<const CTextBalloon>(balloon);
    // The file's own picture of the text stands for it until it is edited.
    object->SetRasterTiles1(bitmap, TMangaVectorKind::Text);
    object->SetPosition(text.x, text.y);
}

} // namespace kiln
