#include "commands/CEditCommands.h"

#include "commands/EditBrushStraight.h"
#include "commands/EditSelectAuto.h"
#include "commands/EditSelectRange.h"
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

void CEditCommands::SelectAuto(CMangaEvent& event, int32_t x, int32_t y, int mode)
{
    const TSelectMode combine = mode == 1 ? TSelectMode::Add : mode == 2 ? TSelectMode::Subtract : TSelectMode::New;
    const int32_t widening = event.control ? event.control->wandExtend : 0;
    EditSelectAuto(event, x, y, combine, widening, GetProgressCallback());
}

void CEditCommands::MarkColorRange(CMangaEvent& event, int32_t x, int32_t y)
{
    BeginProgress(true);
    EditMarkColorRange(event, x, y, GetProgressCallback());
    EndProgress();
}

} // namespace kiln
