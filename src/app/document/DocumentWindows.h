#pragma once
#include <memory>
#include <string>

namespace kiln {

class CMangaEngine;
class TMainForm;
class TMDIChild;

// The window half of the shell as the roads that make a page see it.
class IDocumentWindows {
public:
    virtual ~IDocumentWindows() = default;
    // Makes a document window with an empty caption, gives it doc with a
    // fresh (empty) undo store, lays out its view and makes it active.
    // False when no window could be made; doc is freed then.
    virtual bool Open(std::unique_ptr<CMangaEngine> doc) = 0;
    // The active window's document; null without one.
    virtual CMangaEngine* ActiveDocument() = 0;
    // Rewrites the active window's caption and status bar.
    virtual void UpdateActiveStatus() = 0;
};

// The document windows of a main window; the main window installs one.
class TDocumentWindows : public IDocumentWindows {
public:
    explicit TDocumentWindows(TMainForm& main)
        : m_main(main)
    {
    }
    bool Open(std::unique_ptr<CMangaEngine> doc) override;
    CMangaEngine* ActiveDocument() override;
    void UpdateActiveStatus() override;

private:
    TMainForm& m_main;
};

// Fits a new page's view (with the engine settings' FitZoom, a page larger
// than the view is zoomed out to the zoom step at or below the fitting
// factor), centres it and marks the window ready.
void PrepareDocumentView(TMDIChild& window);

} // namespace kiln
