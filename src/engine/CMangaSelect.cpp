/*
 * Ties a selection's display levels to its mask, and looks after the thumbnail's size, the change
 * stamp and the memory count.
 */
#include "engine/CMangaSelect.h"

#include "engine/ChangeStamp.h"
#include "engine/MemoryCount.h"
#include "platform/Clock.h"
#include "util/NRECT.h"
#include "util/SmallMath.h"

namespace kiln {

CMangaSelect::CMangaSelect()
{
    // The levels refer to the mask member itself, so the base is set before they are sized.
    mipmap.SetBase(&mask);
    mipmap.Resize();
}

CMangaSelect::~CMangaSelect() = default;

void CMangaSelect::ResizeThumbnail()
{
    NRECT fitted;
    FitRectKeepAspect(kThumbnailBox, kThumbnailBox, mask.Width(), mask.Height(), fitted);
    thumbnail.Resize(fitted.width, fitted.height);
}

void CMangaSelect::ClearThumbnail()
{
    thumbnail.Fill(0);
}

void CMangaSelect::MarkChanged()
{
    changed = true;
    changeTime = GetTickMs();
}

bool CMangaSelect::IsRefreshDue() const
{
    return IsChangeDue(changed, changeTime);
}

int64_t CMangaSelect::GetMemorySize() const
{
    // The thumbnail and the outline are not counted.
    return TileMemorySize(mask) + MipmapMemorySize(mipmap);
}

} // namespace kiln
