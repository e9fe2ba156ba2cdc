// File > New from clipboard and File > import from a scanner.
#include "app/mainwindow/TMainForm.h"

#include "app/document/DocumentWindows.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/shell/AppServices.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/ClipboardImage.h"
#include "fileio/NewDocumentFromImage.h"
#include "fileio/ScannerImage.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/MessageCatalogue.h"

namespace kiln {

namespace {

constexpr int kMsgFromScanner = 0;
constexpr int kMsgFromClipboard = 1;

// A new window on the page, its layer named with the message; false when
// the page cannot be made.
bool OpenPicture(TMainForm& main, std::unique_ptr<CMangaEngine> doc, int message)
{
    IDocumentWindows* windows = main.services.documentWindows;
    if (!doc) {
        WarnOutOfMemory(&main);
        return false;
    }
    if (!windows)
        return false;
    if (CMangaLayer* layer = doc->GetActiveLayer())
        layer->prop.name = GetMessageText(message);
    if (!windows->Open(std::move(doc)))
        return false;
    RelayoutDocumentPanels(main);
    return true;
}

// The page of a picture of the given depth; null for another depth.
std::unique_ptr<CMangaEngine> NewPicturePage(TMainForm& main, CImageTile32* tiles32, const CImage32& image32,
    const CImage8& image8, const CImage1& image1, int32_t depth, int32_t dpi)
{
    if (depth == 32 && tiles32)
        return NewDocumentTakingImage(main.align, main.system, tiles32, nullptr, nullptr, dpi);
    if (depth != 32 && depth != 8 && depth != 1)
        return nullptr;
    return NewDocumentFromBitmap(main.align, main.system, depth == 32 ? &image32 : nullptr,
        depth == 8 ? &image8 : nullptr, depth == 1 ? &image1 : nullptr, dpi);
}

} // namespace

void TMainForm::FileNewClipItemClick()
{
    CImageTile32 tiles32;
    CImage8 image8;
    CImage1 image1;
    int32_t depth = 0;
    // The resolution of the page the image was copied from, or 600.
    if (TakeClipboardPage(nullptr, tiles32, image8, image1, depth))
        OpenPicture(*this, NewPicturePage(*this, &tiles32, CImage32(), image8, image1, depth, system->copyDpi),
            kMsgFromClipboard);
    RefreshAfterCommand(*this);
}

void TMainForm::FileTwainItemClick()
{
    CImage32 image32;
    CImage8 image8;
    CImage1 image1;
    int32_t depth = 0;
    int32_t dpi = 0;
    if (AcquireTwainImage(&image32, &image8, &image1, depth, dpi))
        OpenPicture(*this, NewPicturePage(*this, nullptr, image32, image8, image1, depth, dpi), kMsgFromScanner);
    RefreshAfterCommand(*this);
}

} // namespace kiln
