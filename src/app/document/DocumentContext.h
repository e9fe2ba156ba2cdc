#pragma once
#include "brush/CStrokeAnalyzer.h"
#include "engine/CMangaUndo.h"
#include "input/CMangaEvent.h"
#include "input/CScene3DGuideSource.h"
#include "view/CMangaViewBCB.h"
#include "view/CViewOverlayHooks.h"

#include <memory>
#include <string>

namespace kiln {

class CEngineViewDocument;
class CMangaEngine;
class CTablet;
class CViewHooks;
class TAppServices;

// Everything one open page works with: the document, its undo store, the
// view with its overlays, the stroke analyser, the edit commands and the
// input handler wired to all of them and to the shared tool state. A
// document window owns one; a test builds one on its own with fakes,
// without a window or a main window. The services must outlive it.
class TDocumentContext {
public:
    struct TOptions {
        // The pen tablet the input handler reads pressure from; null draws
        // with the mouse alone.
        CTablet* tablet = nullptr;
        // Where the input handler finds its files (ends with "/"; empty for none).
        std::string settingsFolder;
        // The overlays the view draws; null takes the context's own.
        CViewHooks* hooks = nullptr;
    };

    TDocumentContext(TAppServices& services, const TOptions& options);
    ~TDocumentContext();
    TDocumentContext(const TDocumentContext&) = delete;
    TDocumentContext& operator=(const TDocumentContext&) = delete;

    // Replaces the page (the old one is freed) and shows the new one; null
    // leaves the view without a page.
    void AttachEngine(std::unique_ptr<CMangaEngine> doc);
    // A fresh empty page made with the services' engine settings.
    std::unique_ptr<CMangaEngine> NewEngine() const;

    TAppServices& services;
    std::unique_ptr<CMangaEngine> engine;
    CMangaUndo undo;
    CStrokeAnalyzer analyzer;
    CViewOverlayHooks overlays;
    CMangaViewBCB view;
    CScene3DGuideSource sceneGuides;
    // Declared after what it points to, so it is gone first.
    CMangaEvent input;

private:
    std::unique_ptr<CEngineViewDocument> viewDocument;
};

} // namespace kiln
