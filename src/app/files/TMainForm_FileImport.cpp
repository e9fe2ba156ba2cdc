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
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "util/FirstRefusal.h"
#include "util/MessageCatalogue.h"

#include <memory>
#include <new>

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

// The clipboard's picture as a new page. From the read to the page, the
// first pixel buffer the heap refuses ends the road at the next row, with
// nothing more asked of the heap: a tile refused on the way would be a hole
// in the page, so no page is made then and shortOfMemory is set. False when
// the clipboard gave no picture (the user has been told why) or memory ran
// out; the pictures read are freed before the caller says anything.
bool TakeClipboardAsPage(TMainForm& main, std::unique_ptr<CMangaEngine>& doc, bool& shortOfMemory)
{
    CImageTile32 tiles32;
    CImage8 image8;
    CImage1 image1;
    int32_t depth = 0;
    const CFirstRefusalScope refusal;
    const int64_t failures = CImageBase::AllocationFailures();
    bool taken = false;
    try {
        taken = TakeClipboardPage(nullptr, tiles32, image8, image1, depth);
        // The resolution of the page the image was copied from, or 600.
        if (taken && CImageBase::AllocationFailures() == failures)
            doc = NewPicturePage(main, &tiles32, CImage32(), image8, image1, depth, main.system->copyDpi);
    } catch (const std::bad_alloc&) {
        doc.reset();
        shortOfMemory = true;
    }
    if (CImageBase::AllocationFailures() != failures) {
        doc.reset();
        shortOfMemory = true;
    }
    return taken && !shortOfMemory;
}

} // namespace

void TMainForm::FileNewClipItemClick()
{
    std::unique_ptr<CMangaEngine> doc;
    bool shortOfMemory = false;
    // A page that could not be made says memory ran out.
    if (TakeClipboardAsPage(*this, doc, shortOfMemory) || shortOfMemory)
        OpenPicture(*this, std::move(doc), kMsgFromClipboard);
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
