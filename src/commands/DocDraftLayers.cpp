#include "commands/DocDraftLayers.h"

#include "commands/CAntsPause.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "platform/Cursor.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// The lowest draft layer; -1 when there is none.
int32_t FirstDraft(const CMangaEngine& document)
{
    for (int32_t i = 0; i < document.GetLayerCount(); ++i)
        if (const CMangaLayer* layer = document.GetLayer(i); layer && layer->prop.draft)
            return i;
    return -1;
}

} // namespace

bool HasDraftLayers(const CMangaEngine& document)
{
    bool draft = false, plain = false;
    for (int32_t i = 0; i < document.GetLayerCount(); ++i)
        if (const CMangaLayer* layer = document.GetLayer(i))
            (layer->prop.draft ? draft : plain) = true;
    return draft && plain;
}

bool DocDeleteDraftLayers(TEditContext& context)
{
    CMangaEngine* document = context.Engine();
    // A page of drafts alone would be left without a layer; one without
    // drafts would get an empty step in its history.
    if (!document || !context.undo || !HasDraftLayers(*document))
        return false;
    {
        const WaitCursorScope wait;
        context.undo->PushDocument(*document, "Delete Draft");
    }
    const ProgressBracket bracket(false);
    const CAntsPause ants(document->system);
    for (int32_t i = FirstDraft(*document); i >= 0; i = FirstDraft(*document))
        document->DeleteLayer(i);
    document->SetActiveLayer(document->GetLayerCount() - 1);
    return true;
}

} // namespace kiln
