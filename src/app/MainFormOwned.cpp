#include "app/MainFormOwned.h"

#include "engine/CMangaControl.h"

namespace kiln {

// TODO: the engine settings and the tablet wrapper are made here once their
// classes are in the program (see PENDING.md); until then there are none,
// and the tablet counts as absent, as on a machine without one.

CMangaSystem* NewEngineSettings()
{
    return nullptr;
}

void DeleteEngineSettings(CMangaSystem*) { }

void SetNewView(CMangaSystem*, bool) { }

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
    return nullptr;
}

bool OpenTablet(CTablet*, QWidget*, int32_t)
{
    return false;
}

bool IsTabletOpen(const CTablet*)
{
    return false;
}

void DeleteTablet(CTablet*) { }

} // namespace kiln
