#include "app/MainFormOwned.h"

#include "engine/CMangaSystem.h"
#include "input/CMangaControl.h"
#include "platform_qt/QtTablet.h"

#include <QCoreApplication>

namespace kiln {

CMangaSystem* NewEngineSettings()
{
    return new CMangaSystem;
}

void DeleteEngineSettings(CMangaSystem* system)
{
    delete system;
}

void SetNewView(CMangaSystem* system, bool on)
{
    if (system)
        system->NewView = on;
}

CMangaControl* NewToolState()
{
    return new CMangaControl();
}

void DeleteToolState(CMangaControl* control)
{
    delete control;
}

CTablet* NewTablet()
{
    auto* tablet = new QtTablet;
    // Proximity reports go to the application object and pen reports to the
    // widget under the pen, so only an application filter sees them all.
    // While the tablet is closed the filter lets every report through.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(tablet);
    return tablet;
}

bool OpenTablet(CTablet* tablet, QWidget*, int32_t mappingMode)
{
    // Qt reports pen positions for the whole desktop whichever window asks,
    // so the window plays no part.
    return tablet && tablet->Open(mappingMode);
}

bool IsTabletOpen(const CTablet* tablet)
{
    return tablet && tablet->open;
}

void DeleteTablet(CTablet* tablet)
{
    if (auto* filter = dynamic_cast<QtTablet*>(tablet); filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(filter);
    delete tablet;
}

} // namespace kiln
