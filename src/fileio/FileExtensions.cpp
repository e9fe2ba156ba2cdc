/*
 * Answers by exact search of two fixed lists whether an extension may be saved over or opened; the
 * lists differ, so ".mdps" can be opened but not saved, and an upper-case extension matches
 * neither.
 */
#include "fileio/FileExtensions.h"

#include <algorithm>
#include <iterator>

namespace kiln {

namespace {

constexpr std::string_view kSaveable[]
    = { ".jpg", ".jpeg", ".png", ".tga", ".tif", ".tiff", ".bmp", ".mdp", ".mdi", ".psd" };
constexpr std::string_view kOpenable[] = { ".jpg", ".jpeg", ".png", ".tga", ".tif", ".tiff", ".bmp", ".rvl", ".mdp",
    ".mdi", ".cf2", ".cfx", ".psd", ".hdr", ".mdps" };

} // namespace

bool IsSaveableExtension(std::string_view extension)
{
    return std::find(std::begin(kSaveable), std::end(kSaveable), extension) != std::end(kSaveable);
}

bool IsOpenableExtension(std::string_view extension)
{
    return std::find(std::begin(kOpenable), std::end(kOpenable), extension) != std::end(kOpenable);
}

} // namespace kiln
