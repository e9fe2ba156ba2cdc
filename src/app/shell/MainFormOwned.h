#pragma once
#include <cstdint>
#include <memory>

class QWidget;

namespace kiln {

class CTablet;

// The pen tablet of the main window, made and asked in one place so the
// main window needs only its name.

// The Qt tablet, already filtering the application's events (closed, it
// lets every report through); it stops filtering when freed.
std::unique_ptr<CTablet> MakeTablet();
// Opens the tablet for the window with the mapping mode (0 the whole
// desktop, 1 the primary monitor); false when there is no tablet.
bool OpenTablet(CTablet* tablet, QWidget* window, int32_t mappingMode);
bool IsTabletOpen(const CTablet* tablet);

} // namespace kiln
