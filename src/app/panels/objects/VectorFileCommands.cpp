/*
 * Saves the active vector layer to a file, or replaces its objects with those read from one. Both
 * commands start from the same lookup of window and layer and give up at once without a vector
 * layer. Import parses the file first, then swaps the objects in one edit, and refreshes the view
 * only if that edit changed something.
 */
#include "app/panels/objects/VectorFileCommands.h"

#include <tinyxml.h>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "fileio/VectorLayerXml.h"
#include "fileio/VectorObjectFile.h"
#include "platform/Cursor.h"
#include "platform_qt/QtTextOutput.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/Progress.h"

namespace kiln {

namespace {

constexpr int kMsgSaveFailed = 13;
constexpr int kMsgReadFailed = 85;
constexpr const char* kImportCaption = "Vector (Import)";

void Warn(TMDIChild& window, int message)
{
    AppMessageBox(static_cast<QWidget*>(&window), GetMessageText(message), kIconWarning, kButtonsOk);
}

// A result other than null also proves that the window and its engine exist, so the callers use
// both without testing them again.
CMangaLayer* ActiveVectorLayer(TMDIChild* window)
{
    if (!window || !window->engine)
        return nullptr;
    CMangaLayer* layer = window->engine->GetActiveLayer();
    return layer && layer->IsVector() ? layer : nullptr;
}

} // namespace

bool WriteVectorFile(TMainForm& main, const std::string& path)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    const CMangaLayer* layer = ActiveVectorLayer(window);
    if (!layer)
        return false;
    bool written = false;
    {
        const WaitCursorScope wait;
        written = SaveVectorLayerXml(window->engine->width, window->engine->height, *layer, path);
    }
    if (!written)
        Warn(*window, kMsgSaveFailed);
    return written;
}

bool ImportVectorFile(TMainForm& main, const std::string& path)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    CMangaLayer* layer = ActiveVectorLayer(window);
    if (!layer)
        return false;
    bool read = false;
    {
        const WaitCursorScope wait;
        // The file is parsed before anything changes, so one that is not
        // a vector object file costs the layer nothing.
        TiXmlDocument xml;
        if (!LoadVectorLayerFile(path, xml)) {
            Warn(*window, kMsgReadFailed);
            return false;
        }
        QtTextOutput output;
        const TVectorTextTools text { &main.fonts, &output };
        // Two results come back: change tells whether the layer was edited, read whether the file
        // was taken in completely. A file that breaks off halfway gives a change with read still
        // false, so the window is refreshed with the objects that were read and the warning
        // follows.
        TChange change = ReplaceVectorLayerObjects(
            window->input, kImportCaption,
            [&](CMangaEngine& doc, CMangaLayer& emptied) {
                const ProgressBracket progress(false);
                return ReadVectorLayerDocument(doc, emptied, xml, text, GetProgressCallback());
            },
            read);
        if (change.Empty())
            return false;
        window->view.UpdateLayout(true, false, -1);
        change.redraw = true;
        change.relayout = true;
        Announce(main, change, window);
    }
    if (!read)
        Warn(*window, kMsgReadFailed);
    return read;
}

} // namespace kiln
