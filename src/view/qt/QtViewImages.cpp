/*
 * Makes each screen image a CImageView, owned by the caller.
 */
#include "view/qt/QtViewImages.h"

#include "platform_qt/CImageView.h"

namespace kiln {

std::unique_ptr<CImage32> QtViewImages::NewScreenImage(int32_t width, int32_t height)
{
    return std::make_unique<CImageView>(width, height);
}

} // namespace kiln
