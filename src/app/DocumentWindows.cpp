/*
 * Keeps the program's one installed IDocumentWindows pointer, null until one is set; nothing here
 * frees it.
 */
#include "app/DocumentWindows.h"

namespace kiln {

namespace {
IDocumentWindows*& Installed()
{
    static IDocumentWindows* windows = nullptr;
    return windows;
}
} // namespace

void SetDocumentWindows(IDocumentWindows* windows)
{
    Installed() = windows;
}

IDocumentWindows* GetDocumentWindows()
{
    return Installed();
}

} // namespace kiln
