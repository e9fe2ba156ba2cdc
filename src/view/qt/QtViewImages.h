#pragma once
#include "view/ViewImages.h"

namespace kiln {

// Makes the view's screen images CImageViews, which Qt paints from without
// a copy. The windowed layer installs one at start-up.
class QtViewImages : public ViewImageBackend {
public:
    std::unique_ptr<CImage32> NewScreenImage(int32_t width, int32_t height) override;
};

} // namespace kiln
