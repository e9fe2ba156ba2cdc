/*
 * Takes files from outside into the brush window: a script becomes a new brush, a picture becomes
 * a pattern of the shown group. A drop is reduced to local paths and handed to HandleDropFiles,
 * where the current page decides which of the two happens. A script has to pass its checks and a
 * trial run before a brush is built from it, while pictures that cannot be loaded are passed over
 * one by one.
 */
#include "app/panels/brushes/TFormBrush.h"

#include "app/panels/brushes/BrushScriptTest.h"
#include "app/panels/brushes/IBrushDesigner.h"
#include "app/panels/brushes/IPatternFiles.h"
#include "app/panels/brushes/PatternLibrary.h"
#include "image/CImage32.h"
#include "lists/CMangaTextureView.h"
#include "platform/Cursor.h"
#include "util/AppMessageBox.h"
#include "util/FileSystem.h"
#include "util/PathText.h"
#include "util/Progress.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace kiln {

void TFormBrush::ImportBrushScript(const std::string& path)
{
    const std::string name = PathFileName(path);
    if (PathExtensionLower(path) != ".bs") {
        AppMessageBox(this, "不支持的格式\n\n" + name, kIconWarning, kButtonsOk);
        return;
    }
    if (DoesFileExist(GetScriptFolder() + name)
        && AppMessageBox(this, "要替换吗？\n\n" + name, kIconInformation, kButtonsOkCancel) != kResultOk)
        return;
    if (!TestBrushScript(path)) {
        AppMessageBox(this, "该脚本不能正常运作\n\n" + name, kIconWarning, kButtonsOk);
        return;
    }
    // General values go in before LoadScriptDefaults, so the script's own defaults are applied
    // last.
    CBrushInfo brush;
    brush.SetProgramType();
    brush.file = path;
    brush.SetMinR(0.5);
    brush.SetRadius(15);
    LoadScriptDefaults(brush, path);
    brush.name = PathStem(path);
    // The designer copies the script in only when the user keeps the brush.
    if (designer)
        designer->OfferScript(path);
    AddBrush(brush);
}

void TFormBrush::HandleDropFiles(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    // Only the first file of a drop is taken as a script; further ones are ignored.
    if (page == 0) {
        ImportBrushScript(paths.front());
        return;
    }
    // Tone sets (the items after the six groups) take no files.
    if (page != 1 || ComboBoxTexture->currentIndex() < 0 || ComboBoxTexture->currentIndex() >= kBrushGroupCount)
        return;
    const int32_t n = static_cast<int32_t>(paths.size());
    // Two files or more get the progress display, a single one the wait cursor; the same flag must
    // pick the matching end after the loop.
    const bool several = n >= 2;
    SavedCursor cursor;
    if (several)
        BeginProgress(false);
    else
        cursor = SetWaitCursor();
    for (int32_t i = 0; i < n; ++i) {
        if (several)
            ReportProgressCount(GetProgressCallback(), i, n);
        TReducedPicture picture;
        const std::string& path = paths[static_cast<size_t>(i)];
        // A file that does not load is skipped without a message, and the loop goes on so that the
        // progress or the cursor is put back at the end.
        if (!LoadPatternPictures(picture, path))
            continue;
        if (patternFiles)
            patternFiles->AddPatternFile(picture, path);
        else
            AddPatternFile(picture, path);
    }
    if (several)
        EndProgress();
    else
        RestoreCursor(cursor);
    if (textureView)
        textureView->DrawPreview();
    FormResize();
}

void TFormBrush::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormBrush::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    HandleDropFiles(paths);
}

} // namespace kiln
