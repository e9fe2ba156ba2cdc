#include "commands/CEditCommands.h"

#include "commands/EditSelectAuto.h"
#include "commands/EditSelectRange.h"
#include "input/CMangaControl.h"
#include "input/CMangaEvent.h"
#include "util/Progress.h"

namespace kiln {

// TODO: the straight brush line and the bucket fill, once their commands
// are written.
void CEditCommands::BrushStraight(CMangaEvent&, double, double, double, double) { }

void CEditCommands::ShapeBucket(CMangaEvent&, int32_t, int32_t, uint32_t) { }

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
