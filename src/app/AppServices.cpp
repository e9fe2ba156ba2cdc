/*
 * Makes the engine settings, snapping state and tool state the windows share; constructor and
 * destructor stand here because unique_ptr needs the complete classes.
 */
#include "app/AppServices.h"

#include "app/ShowOpenDialog.h"

#include "engine/CMangaAlign.h"
#include "engine/CMangaSystem.h"
#include "input/CMangaControl.h"

namespace kiln {

TAppServices::TAppServices()
    : system(std::make_unique<CMangaSystem>())
    , align(std::make_unique<CMangaAlign>())
    , control(std::make_unique<CMangaControl>())
    , openFilters([] { return NameFilters(CMangaSystem::GetOpenFilter()); })
{
}

TAppServices::~TAppServices() = default;

} // namespace kiln
