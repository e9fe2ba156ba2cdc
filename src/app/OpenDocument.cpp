#include "app/OpenDocument.h"

namespace kiln {

namespace {
OpenDocumentHandler& Handler()
{
    static OpenDocumentHandler handler;
    return handler;
}
} // namespace

bool OpenDocumentFile(const std::string& path, bool addToRecent, bool asTemplate)
{
    // TODO: the open dispatch by extension becomes the default here; until
    // then nothing can be opened.
    if (Handler())
        return Handler()(path, addToRecent, asTemplate);
    return false;
}

void SetOpenDocumentHandler(OpenDocumentHandler handler)
{
    Handler() = std::move(handler);
}

} // namespace kiln
