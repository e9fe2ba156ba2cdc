#pragma once
#include "app/PanelNotifier.h"
#include "input/TMangaToolMode.h"
#include "util/CConfigFile.h"

#include <memory>

namespace kiln {

class CMangaAlign;
class CMangaControl;
class CMangaSystem;
class IDocumentWindows;

// What the program's windows share, made once at start-up and handed by
// reference to the main window, which hands it on to each document window
// and panel it builds. It outlives every window: a document window's input
// handler keeps the tool state to its last event.
class TAppServices {
public:
    TAppServices();
    ~TAppServices();
    TAppServices(const TAppServices&) = delete;
    TAppServices& operator=(const TAppServices&) = delete;

    // The engine settings every page is made with; never null.
    const std::unique_ptr<CMangaSystem> system;
    // The snapping state every page is made with and shares; never null.
    // TODO: the snap panel takes it over once it is in the program.
    const std::unique_ptr<CMangaAlign> align;
    // The current tool and the tool state every input handler draws with;
    // never null.
    TMangaToolMode toolMode;
    const std::unique_ptr<CMangaControl> control;
    // The panels hear here what changed; each connects itself when built.
    PanelNotifier panels;
    // The settings stores: config.xml and label.xml of the settings folder,
    // which the main window decides, loads and writes back.
    CConfigFile config;
    CConfigFile labels;
    // The document windows new and opened pages go to: the main window's
    // while it lives (null before and after), or a test's own.
    IDocumentWindows* documentWindows = nullptr;
};

} // namespace kiln
