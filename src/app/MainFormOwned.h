#pragma once
#include <cstdint>

class QWidget;

namespace kiln {

class CMangaControl;
class CMangaSystem;
class CTablet;

// Making and freeing the application-wide objects the main window owns,
// kept in one place so the main window needs only their names. Each
// answers what the object itself answers; an object whose class is not in
// the program yet is null, and the calls on a null object do nothing.

CMangaSystem* NewEngineSettings();
void DeleteEngineSettings(CMangaSystem* system);
// The display priority NewView of the engine settings.
void SetNewView(CMangaSystem* system, bool on);

CMangaControl* NewToolState();
void DeleteToolState(CMangaControl* control);

CTablet* NewTablet();
// Opens the tablet for the window with the mapping mode (0 the whole
// desktop, 1 the primary monitor); false when there is no tablet.
bool OpenTablet(CTablet* tablet, QWidget* window, int32_t mappingMode);
bool IsTabletOpen(const CTablet* tablet);
void DeleteTablet(CTablet* tablet);

} // namespace kiln
