#pragma once
#include <memory>
#include <string>

namespace kiln {

class CMangaEngine;

// The window half of the shell as the roads that make a page see it: the
// document windows (TMDIChild) implement it once they are in the program.
// Until then none is installed and a new page has nowhere to go.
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

// Not owned; null uninstalls.
void SetDocumentWindows(IDocumentWindows* windows);
IDocumentWindows* GetDocumentWindows();

} // namespace kiln
