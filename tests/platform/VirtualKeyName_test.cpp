/*
 * Checks the names of key codes at the ends of runs such as A to Z, Num0 to Num9 and F1 to F24,
 * and in the gaps between them, where a code without a name gives an empty string, up to 65535,
 * the largest uint16_t.
 */
#include "platform/VirtualKeyName.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(VirtualKeyName, NamesRunsAndGaps)
{
    struct Case {
        uint16_t code;
        const char* name;
    };
    const Case cases[] = {
        { 32, "Space" },
        { 18, "Alt" },
        { 16, "Shift" },
        { 29, "无变换" },
        { 65, "A" },
        { 90, "Z" },
        { 48, "0" },
        { 96, "Num0" },
        { 105, "Num9" },
        { 112, "F1" },
        { 135, "F24" },
        { 171, "Browser Favorite" },
        { 183, "App2" },
        { 0, "" },
        { 12, "" },
        { 41, "" },
        { 94, "" },
        { 136, "" },
        { 159, "" },
        { 184, "" },
        { 186, "" },
        { 65535, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyName(c.code), c.name) << c.code;
}

} // namespace
} // namespace kiln
