/*
 * Writes a page's thumbnail and text export beside the page. In both writers only the switched-off
 * setting gives false; a missing document, a failed allocation or a failed write still gives true.
 * File names derive from the page's own path, and the text comes from the reader installed through
 * SetTextObjectLinesReader.
 */
#include "app/DocumentSideFiles.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "fileio/DocumentParts.h"
#include "fileio/WritePngRgb.h"
#include "image/CImage32.h"
#include "util/FileSystem.h"
#include "util/PathText.h"
#include "util/SafeFile.h"
#include "util/SmallMath.h"

#include <algorithm>

namespace kiln {

namespace {

TextObjectLinesReader g_linesReader = nullptr;

} // namespace

void SetTextObjectLinesReader(TextObjectLinesReader reader)
{
    g_linesReader = reader;
}

NRECT ThumbnailBox(int32_t thumbWidth, int32_t pageWidth, int32_t pageHeight)
{
    // With thumbWidth 256, a 1000 x 2000 page gets a square of 256, and a 100 x 50 page one of
    // 100. The outer max keeps the square at 1 or more for zero or negative input.
    const int32_t size = std::max(1, std::min(thumbWidth, std::max(pageWidth, pageHeight)));
    NRECT box;
    FitRectKeepAspect(size, size, pageWidth, pageHeight, box);
    // The short side of a very narrow page may come out as 0, and an image needs at least one
    // pixel each way.
    box.width = std::max(1, box.width);
    box.height = std::max(1, box.height);
    return box;
}

std::string ThumbnailPath(const TMainForm& main, const std::string& path)
{
    // The folder is joined to the name directly, so it has to carry its closing separator:
    // "/a/b.mdp" gives "/a/b_t.png".
    const std::string folder = PathDirectory(path);
    if (main.thumbFolder)
        return folder + main.thumbFolderName + "/" + PathStem(path) + ".png";
    return folder + PathStem(path) + "_t.png";
}

std::string TextExportPath(const std::string& path)
{
    return PathDirectory(path) + PathStem(path) + "_t.txt";
}

bool WriteThumbnail(const TMainForm& main, TMDIChild& window, const std::string& path)
{
    if (!main.thumbSave)
        return false;
    CMangaEngine* doc = window.engine.get();
    if (!doc)
        return true;
    const NRECT box = ThumbnailBox(main.thumbWidth, doc->width, doc->height);
    CImage32 image;
    if (!image.Resize(box.width, box.height))
        return true;
    // Filled with opaque white first, so that parts the rendering leaves untouched come out as
    // white paper.
    std::fill_n(image.Data(), size_t(image.width) * size_t(image.height), 0xffffffffu);
    RenderInstalledThumbnail(*doc, image);
    if (main.thumbFolder)
        CreateFolderTree(PathDirectory(path) + main.thumbFolderName);
    WritePngRgb(ThumbnailPath(main, path), image, nullptr);
    return true;
}

bool WriteTextExport(const TMainForm& main, TMDIChild& window, const std::string& path)
{
    if (!main.textSave)
        return false;
    const CMangaEngine* doc = window.engine.get();
    if (!doc || !g_linesReader)
        return true;
    std::string text;
    bool found = false;
    for (int32_t i = 0; i < doc->GetLayerCount(); ++i) {
        const CMangaLayer* layer = doc->GetLayer(i);
        if (!layer || !layer->IsVector())
            continue;
        for (int32_t j = 0; j < layer->vectors.objects.GetCount(); ++j) {
            const CMangaVector* object = layer->vectors.objects.Get(j);
            if (!object || object->prop.kind != TMangaVectorKind::Text)
                continue;
            for (const std::string& line : g_linesReader(*object)) {
                if (!line.empty()) {
                    text += line;
                    text += '\n';
                    found = true;
                }
            }
            // Each text object ends with a blank line, even one without any lines, so objects "A"
            // and "B" give "A", blank, "B", blank.
            text += '\n';
        }
    }
    // Tested by flag, since those blank lines make text non-empty even when no object had any
    // words.
    if (!found)
        return true;
    // The text ends at its first zero byte, as it would as a C string.
    text.resize(std::min(text.size(), text.find('\0')));
    WriteFileAtomic(TextExportPath(path), text.data(), text.size());
    return true;
}

} // namespace kiln
