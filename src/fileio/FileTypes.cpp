/*
 * Keeps one table of file types and derives from it the dialog filters, the extension lookups and
 * the choice of a save path. The open side walks the table in its own order, while the save side
 * goes through kSaveOrder, whose extensions are resolved to table rows once. Callers get pointers
 * into that constant table, so they stay valid and are not to be freed. HoldsWholePage compares
 * what a type can keep with the layers a page has.
 */
#include "fileio/FileTypes.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "util/MessageCatalogue.h"
#include "util/PathText.h"

#include <array>

namespace kiln {

namespace {

using enum TFileReader;

constexpr int kMsgImageFiles = 98;

// Row order is the order of the open dialog's entries. The reader names are unqualified through
// the using enum above, so a bare None is the reader's, and writers must be spelled out.
constexpr TFileType kTypes[] = {
    { ".mdp", "", "Panelwise标准 (*.mdp)", "Panelwise (*.mdp)", Native, TFileWriter::Native, TFileKeeps::Everything,
        false },
    { ".mdps", "", "Panelwise 作品 (*.mdps)", "", Work, TFileWriter::None, TFileKeeps::NothingExact, false },
    { ".cf2", "", "Cellforge2 (*.cf2)", "", Cellforge2, TFileWriter::None, TFileKeeps::NothingExact, false },
    { ".cfx", "", "Cellforge (*.cfx)", "", Cellforge, TFileWriter::None, TFileKeeps::NothingExact, false },
    { ".psd", "", "PSD (*.psd)", "PSD (*.psd)", Psd, TFileWriter::Psd, TFileKeeps::RasterLayers, false },
    { ".png", "", "PNG (*.png)", "PNG (*.png)", Png, TFileWriter::Png, TFileKeeps::OnePlainLayer, true },
    { ".bmp", "", "BMP (*.bmp)", "BMP (*.bmp)", Bmp, TFileWriter::Bmp, TFileKeeps::OnePlainLayer, true },
    { ".jpg", ".jpeg", "JPEG (*.jpg)", "JPEG (*.jpg)", Picture, TFileWriter::Jpeg, TFileKeeps::NothingExact, true },
    { ".tga", "", "TGA (*.tga)", "TARGA (*.tga)", Picture, TFileWriter::Tga, TFileKeeps::OnePlainLayer, true },
    { ".tif", ".tiff", "TIFF (*.tif)", "TIFF (*.tif)", Tiff, TFileWriter::Tiff, TFileKeeps::OnePlainLayer, true },
};

// The save dialog keeps its own order: the native type, then the layered
// one, then the flat pictures. Every type with a writer is named once.
constexpr std::string_view kSaveOrder[] = { ".mdp", ".psd", ".png", ".bmp", ".tga", ".jpg", ".tif" };

// "*.jpg;*.jpeg"
std::string Patterns(const TFileType& type)
{
    std::string text = "*" + std::string(type.extension);
    if (!type.alternate.empty())
        text += ";*" + std::string(type.alternate);
    return text;
}

// The all-types entry and then one entry per type that passes.
template <typename Pass> std::string Filter(std::string_view description, Pass pass)
{
    std::string all;
    std::string entries;
    // Pictures first in the all-types entry, then the program's own types.
    for (const bool pictures : { true, false })
        for (const TFileType& type : kTypes)
            if (pass(type) && type.picture == pictures)
                all += (all.empty() ? "" : ";") + Patterns(type);
    // The JPEG row, for example, adds "|JPEG (*.jpg)|*.jpg;*.jpeg".
    for (const TFileType& type : kTypes)
        if (pass(type))
            entries += "|" + std::string(type.openCaption) + "|" + Patterns(type);
    return std::string(description) + "|" + all + entries;
}

} // namespace

std::span<const TFileType> FileTypes()
{
    return kTypes;
}

const TFileType* FindFileType(std::string_view extension)
{
    // The test for an empty alternate matters: without it an empty extension would match the first
    // row that has no second extension.
    for (const TFileType& type : kTypes)
        if (extension == type.extension || (!type.alternate.empty() && extension == type.alternate))
            return &type;
    return nullptr;
}

bool IsSaveableExtension(std::string_view extension)
{
    const TFileType* type = FindFileType(extension);
    return type && type->writer != TFileWriter::None;
}

bool IsOpenableExtension(std::string_view extension)
{
    const TFileType* type = FindFileType(extension);
    return type && type->reader != None;
}

std::string GetOpenFilter()
{
    return Filter(GetCatalogueText(kMsgImageFiles), [](const TFileType& type) { return type.reader != None; });
}

std::string GetImageFilter()
{
    return Filter(
        GetCatalogueText(kMsgImageFiles), [](const TFileType& type) { return type.picture && type.reader != None; });
}

std::span<const TFileType* const> SaveFileTypes()
{
    // Built on the first call and kept, since the returned span points into it. An extension in
    // kSaveOrder that kTypes lacks would leave a null entry here, which FindSaveType would
    // dereference.
    static const auto order = [] {
        std::array<const TFileType*, std::size(kSaveOrder)> types {};
        for (size_t i = 0; i < types.size(); ++i)
            types[i] = FindFileType(kSaveOrder[i]);
        return types;
    }();
    return order;
}

const TFileType* FindSaveType(std::string_view saveCaption)
{
    for (const TFileType* type : SaveFileTypes())
        if (type->saveCaption == saveCaption)
            return type;
    return nullptr;
}

std::string SavePathOfChoice(std::string_view typed, const TFileType& chosen)
{
    std::string path(typed);
    // The test is for a type with a writer, not for the chosen one: with PNG chosen, "a.psd" stays
    // as typed, while "a.cf2" becomes "a.cf2.png" because that type has no writer.
    if (!IsSaveableExtension(PathExtensionLower(typed)))
        path += chosen.extension;
    return path;
}

bool HoldsWholePage(const CMangaEngine& doc, const TFileType& type, bool combineLayers)
{
    // A null layer counts as not raster, so the page is then reported as not fully kept.
    const auto raster = [](const CMangaLayer* layer) { return layer && layer->kind != TLayerKind::Vector; };
    switch (type.keeps) {
    case TFileKeeps::Everything:
        return true;
    case TFileKeeps::RasterLayers:
        // Two raster layers pass here when they are not combined. Combining them makes the file a
        // flat picture, so the page must then pass the single-layer test below, which two layers
        // fail.
        if (!combineLayers) {
            for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
                if (!raster(doc.GetLayer(i)))
                    return false;
            return true;
        }
        [[fallthrough]];
    case TFileKeeps::OnePlainLayer: {
        if (doc.GetLayerCount() != 1)
            return false;
        const CMangaLayer* layer = doc.GetLayer(0);
        // Hidden, translucent or blended layers would come back from a flat file as plain ones, so
        // just a visible layer at alpha 255 in normal mode counts as kept.
        return raster(layer) && layer->prop.visible && layer->prop.alpha == 255
            && layer->prop.mode == TLayerBlendMode::Normal;
    }
    case TFileKeeps::NothingExact:
        break;
    }
    return false;
}

} // namespace kiln
