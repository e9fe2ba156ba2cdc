#include "app/shell/MainFormOwned.h"

#include "platform_qt/QtTablet.h"

#include <QCoreApplication>

namespace kiln {

std::unique_ptr<CTablet> MakeTablet()
{
    auto tablet = std::make_unique<QtTablet>();
    // Proximity reports go to the application object and pen reports to the
    // widget under the pen, so only an application filter sees them all.
    // While the tablet is closed the filter lets every report through; a
    // freed filter leaves the application's list by itself.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(tablet.get());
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

} // namespace kiln
