/*
 * Blanks a page, and gives the constructor the starting values of the plain number and flag
 * fields.
 */
#include "works/CMangaPage.h"

namespace kiln {

void CMangaPage::Reset()
{
    filename.clear();
    thumbnail.Resize(1, 1);
    spread = false;
    nombreDisabled = false;
    hasGuide = false;
    docWidth = 1;
    docHeight = 1;
    docDpi = 600;
    nombrePos = -1;
    nombreAdjustX = 0;
    nombreAdjustY = 0;
}

} // namespace kiln
