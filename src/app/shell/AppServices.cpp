/*
 * Creates the engine, vector and tool-state objects behind one owner, which deletes them with
 * itself.
 */
#include "app/shell/AppServices.h"

#include "app/files/ShowOpenDialog.h"

#include "engine/CMangaAlign.h"
#include "engine/CMangaSystem.h"
#include "fileio/FileTypes.h"
#include "toolstate/CMangaControl.h"
#include "vector/CVectorObjectOps.h"
#include "vector/CVectorRenderer.h"

namespace kiln {

// Members are built in declaration order, so both vector objects must be declared before system,
// which receives their raw pointers.
TAppServices::TAppServices()
    : vectorRenderer(std::make_unique<CVectorRenderer>())
    , vectorOps(std::make_unique<CVectorObjectOps>())
    , system(std::make_unique<CMangaSystem>(vectorRenderer.get(), vectorOps.get()))
    , align(std::make_unique<CMangaAlign>())
    , control(std::make_unique<CMangaControl>())
    , openFilters([] { return NameFilters(GetOpenFilter()); })
{
}

TAppServices::~TAppServices() = default;

} // namespace kiln
