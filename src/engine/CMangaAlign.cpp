#include "engine/CMangaAlign.h"

#include <numbers>

namespace kiln {

CMangaAlign::CMangaAlign()
    : parallelAngle(std::numbers::pi / 4)
{
    markPoints.fill(CVector2<double>(-1.0, -1.0));
    for (CImage32& icon : icons) {
        icon.Resize(kIconSide, kIconSide);
        icon.Fill(0xffffffffu);
    }
}

} // namespace kiln
