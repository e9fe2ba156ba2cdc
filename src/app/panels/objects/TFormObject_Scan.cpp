/*
 * Takes an image from a TWAIN device and adds it to the active vector layer as an image object.
 * The scan runs before any document is looked up, so a failed one touches nothing. The reported
 * depth picks which of the three buffers is read: 1 and 8 have their own, and every other value
 * uses the 32-bit one.
 */
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaVector.h"
#include "fileio/ScannerImage.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/MessageCatalogue.h"

namespace kiln {

namespace {

constexpr int kScannedName = 0; // "从 TWAIN32 设备导入"

} // namespace

void TFormObject::ObjectImportTwainItemClick()
{
    CImage32 image32;
    CImage8 image8;
    CImage1 image1;
    int32_t depth = 0;
    int32_t dpi = 0;
    if (!AcquireTwainImage(&image32, &image8, &image1, depth, dpi))
        return;
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine)
        return;
    const TChange change
        = AddVectorObject(window->input, -1, "Vector (Add)", [&](CMangaEngine&, CMangaLayer&, CMangaVector& object) {
              if (depth == 1)
                  object.SetRasterImage1(image1, TMangaVectorKind::Image);
              else if (depth == 8)
                  object.SetRasterImage8(image8, TMangaVectorKind::Image);
              else
                  object.SetRasterImage32(image32, TMangaVectorKind::Image);
              object.prop.name = GetMessageText(kScannedName);
              object.prop.dpi = dpi;
          });
    // An empty change means no object was added, so nothing is announced.
    if (change.Empty())
        return;
    // The result is const, so the layout flag is set on a copy.
    TChange shown = change;
    shown.relayout = true;
    Announce(m_main, shown, window);
}

} // namespace kiln
