/*
 * Warns with a picture's size at four bytes a pixel.
 */
#include "fileio/NotEnoughMemory.h"

#include <string>

#include "util/AppMessageBox.h"

namespace kiln {

void ShowNotEnoughMemory(int32_t width, int32_t height)
{
    // Rounds down: 1000 x 1000 shows 3 MB.
    const int64_t megabytes = int64_t { width } * height * 4 / 1024 / 1024;
    AppMessageBox(nullptr, "Not enough memory\n\n" + std::to_string(megabytes) + " MB", kIconWarning, kButtonsOk);
}

} // namespace kiln
