/*
 * Runs the capture dialog around a connected device and turns a picture into a new page. After OK,
 * DocCaptureDevice hands the dialog's own picture to OpenCapturedPicture, which changes it in
 * place, builds a document from it and gives that to the window list. Disconnect comes last, once
 * the picture has been used.
 */
#include "app/files/DocCaptureDevice.h"

#include "app/document/DocumentWindows.h"
#include "app/document/TMDIChild.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFormCapture.h"
#include "engine/CMangaEngine.h"
#include "fileio/NewDocumentFromImage.h"
#include "platform/Cursor.h"

namespace kiln {

namespace {

constexpr int32_t kCaptureDpi = 600;

} // namespace

void OpenCapturedPicture(TMainForm& main, CImage32& picture)
{
    // A screen or a device frame carries no alpha worth keeping.
    uint32_t* pixels = picture.Data();
    // Each side is widened before the multiplication: 50000 x 50000 is 2,500,000,000, more than an
    // int32_t holds.
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
    IDocumentWindows* windows = main.services.documentWindows;
    std::unique_ptr<CMangaEngine> doc
        = NewDocumentFromBitmap(main.align, main.system, &picture, nullptr, nullptr, kCaptureDpi);
    if (!doc) {
        WarnOutOfMemory(&main);
        return;
    }
    if (windows && windows->Open(std::move(doc))) {
        if (TMDIChild* window = ActiveDocumentWindow(main))
            window->FormResize();
        RelayoutDocumentPanels(main);
    }
}

void DocCaptureDevice(TMainForm& main, TFormCapture& dialog)
{
    {
        const WaitCursorScope wait;
        dialog.Connect();
    }
    // No Disconnect on this path: it pairs only with a Connect that set connected.
    if (!dialog.connected)
        return;
    if (dialog.exec() == QDialog::Accepted)
        OpenCapturedPicture(main, dialog.picture);
    const WaitCursorScope wait;
    dialog.Disconnect();
}

} // namespace kiln
