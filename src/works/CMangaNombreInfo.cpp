/*
 * Sets the default page-number settings; the constructor relies on it to initialise the numeric
 * fields.
 */
#include "works/CMangaNombreInfo.h"

namespace kiln {

void CMangaNombreInfo::Reset()
{
    nombrePos = 0;
    nombreAdjustX = 0;
    nombreAdjustY = 0;
    nombreSize = 14.0;
    nombreFont.clear();
    nombreEdgePixel = 2;
    nombreEdgeEnabled = false;
}

} // namespace kiln
