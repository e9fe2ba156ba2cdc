/*
 * Wires one page's view, input handler, undo store and analyser to each other and to the shared
 * services, then swaps pages in and out of that wiring. The constructor leaves the view without a
 * page; AttachEngine supplies one, and NewEngine only makes a page for the caller to own.
 */
#include "app/document/DocumentContext.h"

#include "app/shell/AppServices.h"
#include "engine/CMangaEngine.h"
#include "shortcuts/TShortcutKeys.h"
#include "toolstate/CMangaControl.h"
#include "view/CEngineViewDocument.h"

namespace kiln {

TDocumentContext::TDocumentContext(TAppServices& appServices, const TOptions& options)
    : services(appServices)
    , view(appServices.viewImages)
    , input(appServices.scriptHost)
{
    view.hooks = options.hooks ? options.hooks : &overlays;
    view.rulerFigures = &services.rulerFigures;
    input.Attach(&view, &services.toolMode, &undo, services.control.get(), options.tablet, &analyzer);
    input.SetSettingsFolder(options.settingsFolder);
    input.SetShortcuts(&ShortcutKeys);
    input.SetGuide3DSource(&sceneGuides);
}

TDocumentContext::~TDocumentContext()
{
    // The view drops its page before the page goes.
    input.window = nullptr;
    AttachEngine(nullptr);
}

void TDocumentContext::AttachEngine(std::unique_ptr<CMangaEngine> doc)
{
    // The view lets go first, then the adapter built on the old page is freed, and only then the
    // page itself. The new pair is set up in the opposite order.
    view.SetDocument(nullptr);
    viewDocument.reset();
    engine = std::move(doc);
    if (engine) {
        viewDocument = std::make_unique<CEngineViewDocument>(*engine);
        view.SetDocument(viewDocument.get());
    }
}

std::unique_ptr<CMangaEngine> TDocumentContext::NewEngine() const
{
    return std::make_unique<CMangaEngine>(services.align.get(), services.system.get());
}

} // namespace kiln
