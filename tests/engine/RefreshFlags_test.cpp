/*
 * Checks which refresh bits are served for a mask and in what order. Served records the bits as
 * the callback receives them, so comparing vectors tests the order as well as the choice.
 */
#include "engine/RefreshFlags.h"

#include <vector>

#include <gtest/gtest.h>

namespace kiln {
namespace {

std::vector<RefreshFlags> Served(RefreshFlags mask, bool documentWindow)
{
    std::vector<RefreshFlags> served;
    ForEachServedRefresh(mask, documentWindow, [&](RefreshFlags bit) { served.push_back(bit); });
    return served;
}

TEST(RefreshFlags, ServedInTheDispatcherOrder)
{
    using V = std::vector<RefreshFlags>;
    struct Case {
        RefreshFlags mask;
        bool documentWindow;
        V want;
    };
    // The order is not numeric: 0x101 serves 0x100 before 0x1. Without a document window 0x100 is
    // dropped and 0x1 remains. Bit 0x2000 and those from 0x800000 up serve nothing.
    const Case cases[] = {
        { 0x0, true, {} },
        { 0x2000, true, {} },
        { 0xff800000, true, {} },
        { 0x300, true, { 0x100, 0x200 } },
        { 0x100, false, {} },
        { 0x101, false, { 0x1 } },
        { 0x101, true, { 0x100, 0x1 } },
        { 0x21, true, { 0x1, 0x20 } },
        { 0x8080, true, { 0x80, 0x8000 } },
        { 0x40404, true, { 0x400, 0x4, 0x40000 } },
        { 0xb0000, true, { 0x80000, 0x10000, 0x20000 } },
        { 0x700000, true, { 0x200000, 0x400000, 0x100000 } },
        { 0x1809, true, { 0x8, 0x1000, 0x1, 0x800 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Served(c.mask, c.documentWindow), c.want) << std::hex << c.mask;
}

TEST(RefreshFlags, EveryMeaningfulBitIsServedOnce)
{
    const std::vector<RefreshFlags> all = Served(0xffffffff, true);
    EXPECT_EQ(all.size(), 22u);
    RefreshFlags seen = 0;
    for (RefreshFlags bit : all) {
        EXPECT_EQ(seen & bit, 0u);
        seen |= bit;
    }
    // Bits 0 to 22 without 0x2000, which makes the 22 calls counted above.
    EXPECT_EQ(seen, 0x007fdfffu);
}

} // namespace
} // namespace kiln
