#include "app/AppServices.h"

#include "engine/CMangaSystem.h"
#include "input/CMangaControl.h"

namespace kiln {

TAppServices::TAppServices()
    : system(std::make_unique<CMangaSystem>())
    , control(std::make_unique<CMangaControl>())
{
}

TAppServices::~TAppServices() = default;

} // namespace kiln
