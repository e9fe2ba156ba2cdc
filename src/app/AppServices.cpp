#include "app/AppServices.h"

#include "engine/CMangaControl.h"
#include "engine/CMangaSystem.h"

namespace kiln {

TAppServices::TAppServices()
    : system(std::make_unique<CMangaSystem>())
    , control(std::make_unique<CMangaControl>())
{
}

TAppServices::~TAppServices() = default;

} // namespace kiln
