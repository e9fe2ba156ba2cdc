#include "app/shell/TApplication.h"

#include <new>

#include "app/files/OpenDocument.h"
#include "util/FirstRefusal.h"

namespace kiln {

namespace {

void WarnUnansweredRefusal()
{
    WarnOutOfMemory(QApplication::activeWindow());
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    const CFirstRefusalScope refusals(&WarnUnansweredRefusal);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
        return true;
    }
}

} // namespace kiln
