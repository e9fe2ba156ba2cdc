#pragma once
#include "app/files/OpenDocument.h"
#include "app/files/ShowOpenDialog.h"
#include "app/mainwindow/DocumentNotifier.h"
#include "app/mainwindow/MenuCommands.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/shell/ShellSteps.h"
#include "app/shell/WindowCalls.h"
#include "lists/PanelText.h"
#include "script/CLuaScriptHost.h"
#include "toolstate/TMangaToolMode.h"
#include "util/CConfigFile.h"
#include "view/RulerFigures.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {

class CMangaAlign;
class CMangaControl;
class CMangaSystem;
class CVectorObjectOps;
class CVectorRenderer;
class ICaptureDevice;
class IDocumentWindows;
class ViewImageBackend;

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

    // The vector objects' own code (drawing, geometry edits, icons, fonts),
    // which every page reaches through the engine settings below.
    const std::unique_ptr<CVectorRenderer> vectorRenderer;
    const std::unique_ptr<CVectorObjectOps> vectorOps;
    // The engine settings every page is made with; never null.
    const std::unique_ptr<CMangaSystem> system;
    // The snapping state every page is made with and shares, which the snap
    // panel shows and edits; never null. Kept here rather than in the panel
    // so that it outlives every page and pages made without the panel
    // share one too.
    const std::unique_ptr<CMangaAlign> align;
    // The host of the program brushes' scripts, which every input handler's
    // brush, the brush window's previews and the brush files' readers run
    // them through; its folder is set once the settings folder is known.
    CLuaScriptHost scriptHost;
    // The current tool and the tool state every input handler draws with;
    // never null.
    TMangaToolMode toolMode;
    const std::unique_ptr<CMangaControl> control;
    // What changed: the tool, colour, brush and active page, said here, and
    // the pages' own changes, which every document window relays here; the
    // panels connect themselves to the changes they show when built.
    DocumentNotifier notices;
    // Timer ticks, read-outs and previews the panels answer.
    PanelRequests requests;
    // The settings stores: config.xml and label.xml of the settings folder,
    // which the main window decides, loads and writes back.
    CConfigFile config;
    CConfigFile labels;
    // The document windows new and opened pages go to: the main window's
    // while it lives (null before and after), or a test's own.
    IDocumentWindows* documentWindows = nullptr;
    // Where the document views' screen images come from; null: plain
    // images.
    ViewImageBackend* viewImages = nullptr;
    // The video-capture device of File > "捕捉(&K)" > "从设备导入(&V)...";
    // null: the system's own (a test puts in its own). Not owned.
    ICaptureDevice* captureDevice = nullptr;
    // What the document views write their ruler figures with; writes
    // nothing (the rulers show ticks alone) until the program's text output
    // gives it a writer.
    CRulerFiguresRelay rulerFigures;
    // What the panels' lists write their captions with, handed to each
    // list when its panel is built; writes nothing until the program's text
    // output gives it a writer.
    CPanelTextRelay panelText;
    // The calls of the windows not in the program yet and the commands of
    // its pending menu items: the default sets, or a test's own put in
    // before it builds a window. Not owned; never null.
    WindowCalls* windowCalls = &defaultWindowCalls;
    MenuCommands* menuCommands = &defaultMenuCommands;
    // Stand-ins for the start-up and shut-down steps and for the open road,
    // which tests put in to watch them; empty runs the program's own.
    ShellStepHandler shellSteps;
    OpenDocumentHandler openDocument;
    // The open dialog's filters, the formats the program reads (a test may
    // put in its own; empty: one filter for every file), and the
    // installed-font test, given by the font list (empty: every font counts
    // as installed).
    OpenFilterBuilder openFilters;
    FontInstalledQuery fontInstalled;

private:
    WindowCalls defaultWindowCalls;
    MenuCommands defaultMenuCommands;
};

} // namespace kiln
