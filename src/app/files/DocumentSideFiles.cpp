/*
 * Works out the names of the files that go beside a page and writes two of them, the thumbnail and
 * the text export. SideFilePaths derives all names from one path and one time, and both writers
 * take its result unchanged. Each writer checks its setting first, then the document, and ignores
 * the result of the final write.
 */
#include "app/files/DocumentSideFiles.h"

#include "app/document/TMDIChild.h"
#include "app/files/DocumentLocks.h"
#include "app/mainwindow/TMainForm.h"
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
#include "util/TimeText.h"
#include "vector/VectorText.h"
#include "view/CMangaView.h"

#include <algorithm>

namespace kiln {

NRECT ThumbnailBox(int32_t thumbWidth, int32_t pageWidth, int32_t pageHeight)
{
    // A 600 x 1200 page with thumbWidth 200 gets a square of 200 and so a box of 100 x 200; a 100
    // x 50 page lowers the square to 100 and keeps its size. The outer max turns a zero or
    // negative width into 1.
    const int32_t size = std::max(1, std::min(thumbWidth, std::max(pageWidth, pageHeight)));
    NRECT box;
    FitRectKeepAspect(size, size, pageWidth, pageHeight, box);
    // A long, thin page can shrink below one pixel: 10 x 10000 in a square of 200 scales to a
    // width of 0.2.
    box.width = std::max(1, box.width);
    box.height = std::max(1, box.height);
    return box;
}

std::string BackupTimestamp(const std::tm& local)
{
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become 2024 and 03.
    return std::to_string(local.tm_year + 1900) + ZeroPadNumber(local.tm_mon + 1, 2) + ZeroPadNumber(local.tm_mday, 2)
        + "-" + ZeroPadNumber(local.tm_hour, 2) + ZeroPadNumber(local.tm_min, 2) + "-" + ZeroPadNumber(local.tm_sec, 2);
}

TSideFilePaths SideFilePaths(const TSideFileSettings& settings, const std::string& path, const std::tm& local)
{
    // The page's folder and base name as the rest of the program splits a
    // path; an empty folder leaves the names relative.
    const std::filesystem::path folder(PathDirectory(path));
    const std::string stem = PathStem(path);
    TSideFilePaths paths;
    paths.backupFolder = folder / settings.autoBackupFolderName;
    paths.backup = paths.backupFolder / (stem + "_" + BackupTimestamp(local) + ".mdp");
    if (settings.thumbFolder) {
        paths.thumbnailFolder = folder / settings.thumbFolderName;
        paths.thumbnail = paths.thumbnailFolder / (stem + ".png");
    } else {
        // thumbnailFolder stays empty here, which tells WriteThumbnail that there is no folder to
        // create.
        paths.thumbnail = folder / (stem + "_t.png");
    }
    paths.textExport = folder / (stem + "_t.txt");
    paths.lock = LockFilePath(path);
    return paths;
}

bool WriteThumbnail(const TMainForm& main, TMDIChild& window, const TSideFilePaths& paths)
{
    if (!main.settings.sideFiles.thumbSave)
        return false;
    CMangaEngine* doc = window.engine.get();
    if (!doc)
        return true;
    const NRECT box = ThumbnailBox(main.settings.sideFiles.thumbWidth, doc->width, doc->height);
    CImage32 image;
    if (!image.Resize(box.width, box.height))
        return true;
    // Opaque white goes in before rendering, so pixels the renderer leaves untouched come out
    // white.
    std::fill_n(image.Data(), size_t(image.width) * size_t(image.height), 0xffffffffu);
    RenderDocumentThumbnail(*doc, image);
    if (!paths.thumbnailFolder.empty())
        CreateFolderTree(paths.thumbnailFolder.string());
    WritePngRgb(paths.thumbnail.string(), image, nullptr);
    return true;
}

bool WriteTextExport(const TMainForm& main, TMDIChild& window, const TSideFilePaths& paths)
{
    if (!main.settings.sideFiles.textSave)
        return false;
    const CMangaEngine* doc = window.engine.get();
    if (!doc)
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
            for (const std::string& line : TextObjectLines(*object)) {
                if (!line.empty()) {
                    text += line;
                    text += '\n';
                    found = true;
                }
            }
            // This blank line follows each text object, even one without lines, so text can be
            // non-empty with nothing in it to read; found records whether a real line was added.
            // Objects with lines A, B and then C give A, B, blank, C, blank.
            text += '\n';
        }
    }
    // An export left by an earlier save stays as it was.
    if (!found)
        return true;
    // The text ends at its first zero byte, as it would as a C string.
    text.resize(std::min(text.size(), text.find('\0')));
    WriteFileAtomic(paths.textExport.string(), text.data(), text.size());
    return true;
}

} // namespace kiln
