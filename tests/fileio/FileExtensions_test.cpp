#include "fileio/FileExtensions.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Callers lower-case the extension first; the tests compare bytes, so an
// upper-case one is not recognised. ".bwk" shows in the open filter but
// opens nothing.
TEST(FileExtensions, OpenableAndSaveableTypes)
{
    const struct {
        const char* extension;
        bool openable;
        bool saveable;
    } cases[] = {
        { ".jpg", true, true },
        { ".jpeg", true, true },
        { ".tiff", true, true },
        { ".mdi", true, true },
        { ".psd", true, true },
        { ".hdr", true, false },
        { ".rvl", true, false },
        { ".mdps", true, false },
        { ".cf2", true, false },
        { ".cfx", true, false },
        { ".bwk", false, false },
        { ".JPG", false, false },
        { "jpg", false, false },
        { ".mdpx", false, false },
        { "", false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOpenableExtension(c.extension), c.openable) << c.extension;
        EXPECT_EQ(IsSaveableExtension(c.extension), c.saveable) << c.extension;
    }
}

} // namespace
} // namespace kiln
