#include "app/shell/TApplication.h"

#include <QThread>
#include <new>

#include "app/shell/CommandRoad.h"
#include "platform_qt/MemoryReserve.h"
#include "util/FirstRefusal.h"

namespace kiln {

namespace {

// Events being delivered on the window thread, the outermost first.
int g_eventDepth = 0;

// Counts the window thread's events; when the outermost ends, after its
// refusal was told, the room its windows were lent is held back again.
class COuterEvent {
public:
    explicit COuterEvent(bool windowThread)
        : m_counted(windowThread)
    {
        if (m_counted)
            ++g_eventDepth;
    }
    ~COuterEvent()
    {
        if (m_counted && --g_eventDepth == 0)
            TakeMemoryReserve();
    }
    COuterEvent(const COuterEvent&) = delete;
    COuterEvent& operator=(const COuterEvent&) = delete;

private:
    bool m_counted;
};

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    TakeMemoryReserve();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    const COuterEvent outer(QThread::currentThread() == thread());
    const CFirstRefusalScope refusals(&WarnUnansweredRefusal);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
        return true;
    }
}

} // namespace kiln
