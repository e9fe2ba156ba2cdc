#include "commands/CEditCommands.h"

#include "commands/EditShapeBucket.h"
#include "input/CMangaControl.h"
#include "input/CMangaEvent.h"
#include "util/Progress.h"

namespace kiln {

// TODO: the straight brush line, the magic wand and the colour range, once
// their commands are written.
void CEditCommands::BrushStraight(CMangaEvent&, double, double, double, double) { }

void CEditCommands::ShapeBucket(CMangaEvent& event, int32_t x, int32_t y, uint32_t colour)
{
    if (event.control)
        EditShapeBucket(event, x, y, colour, event.control->bucketExtend, GetProgressCallback());
}

void CEditCommands::SelectAuto(CMangaEvent&, int32_t, int32_t, int) { }

void CEditCommands::MarkColorRange(CMangaEvent&, int32_t, int32_t) { }

} // namespace kiln
