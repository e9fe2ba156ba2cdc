/*
 * The lookups go through Engine(), so a context without a view answers null, false or its own
 * guide instead of dereferencing null.
 */
#include "commands/TEditContext.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "view/CMangaView.h"

namespace kiln {

CMangaEngine* TEditContext::Engine() const
{
    return view ? view->Engine() : nullptr;
}

CMangaLayer* TEditContext::ActiveLayer() const
{
    const CMangaEngine* engine = Engine();
    return engine ? engine->GetActiveLayer() : nullptr;
}

bool TEditContext::InQuickMask() const
{
    const CMangaEngine* engine = Engine();
    return engine && engine->system && engine->system->quickMask;
}

CMangaAlign& TEditContext::Guide() const
{
    CMangaEngine* engine = Engine();
    // ownGuide is mutable, which lets this const method return it as a writable reference.
    return engine && engine->align ? *engine->align : ownGuide;
}

} // namespace kiln
