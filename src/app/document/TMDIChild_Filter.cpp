// What the document window tells a filter dialog about its view.
#include "app/document/TMDIChild.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "image/TFilterScope.h"
#include "view/TViewPreviewState.h"

namespace kiln {

void TMDIChild::GetFilterPreviewArea(TFilterScope& scope)
{
    // The rectangle comes first: it also finds the selection's level.
    scope.area = view.GetPreviewRect();
    const CMangaSelect* selection = engine ? engine->GetActiveSelection() : nullptr;
    scope.mask = selection && selection->mask.HasAnyTile() ? view.Preview().previewSelection : nullptr;
    view.GetPreviewOrigin(scope.maskX, scope.maskY);
}

} // namespace kiln
