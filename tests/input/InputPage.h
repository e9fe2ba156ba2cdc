#pragma once
#include "brush/BrushScriptHost.h"
#include "brush/CStrokeAnalyzer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "input/CMangaEvent.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

namespace kiln {

// The document, view and parts an input handler works on, for the handler
// fixtures to share.
struct InputPage {
    InputPage() = default;
    // A handler whose brush runs scripts through the given host.
    explicit InputPage(IBrushScriptHost& scripts)
        : handler(scripts)
    {
    }

    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    TMangaToolMode tool;
    CMangaControl control;
    CStrokeAnalyzer history;
    CMangaUndo undo;
    CMangaEvent handler;

    // A new 256 x 256 page of one 32-bit layer "Ink" in a 256 x 256 view at
    // 100 %, centred on the document point (cx, cy).
    void ShowPage(double cx, double cy)
    {
        doc.NewCanvas(256, 256, TLayerKind::Bits32);
        Layer().prop.name = "Ink";
        doc.SnapshotActiveLayer();
        view.SetDocument(&page);
        view.SetViewSize(256, 256);
        view.Info().SetZoom(1.0);
        view.CenterOn(cx, cy);
    }
    CMangaLayer& Layer() { return *doc.GetActiveLayer(); }
    // The window point of a document point.
    DPoint Screen(double x, double y) const { return view.DocToScreen(x, y); }
};

} // namespace kiln
