#include "commands/CEditCommands.h"

#include "commands/EditBrushStraight.h"
#include "commands/EditShapeBucket.h"
#include "input/CMangaControl.h"
#include "input/CMangaEvent.h"
#include "util/Progress.h"

namespace kiln {

void CEditCommands::BrushStraight(CMangaEvent& event, double x0, double y0, double x1, double y1)
{
    EditBrushStraight(event, x0, y0, x1, y1);
}

void CEditCommands::ShapeBucket(CMangaEvent& event, int32_t x, int32_t y, uint32_t colour)
{
    if (event.control)
        EditShapeBucket(event, x, y, colour, event.control->bucketExtend, GetProgressCallback());
}

// TODO: the magic wand and the colour range, once their commands are
// written.
void CEditCommands::SelectAuto(CMangaEvent&, int32_t, int32_t, int) { }

void CEditCommands::MarkColorRange(CMangaEvent&, int32_t, int32_t) { }

} // namespace kiln
