/*
 * Checks the colour filters as run descriptions, by caption and by the layer depths they have a
 * function for, and then applies the two grey filters to a 32-bit layer and undoes them.
 */
#include "commands/ApplyColorFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/CommandPage.h"
#include "engine/TUndoData.h"

namespace kiln {
namespace {

TEST(ApplyColorFilter, CaptionsAndDepths)
{
    struct Case {
        TFilterRun run;
        std::string caption;
        bool takes8;
    };
    const Case cases[] = {
        { HsvFilterRun(10, 1, 1), "Filter (HSV)", false },
        { PosterizeFilterRun(4), "Filter (Poster)", true },
        { ChannelFilterRun(1, 2, 3), "Filter (Channel)", false },
        { MonoFilterRun(0), "Filter (Mono/Y)", false },
        { MonoFilterRun(1), "Filter (Mono/RGB)", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run.caption, c.caption);
        EXPECT_TRUE(c.run.run32) << c.caption;
        // An empty function marks a depth the filter does not take. Of these filters only the
        // poster one works on 8 bits, and none on 1 bit.
        EXPECT_EQ(bool(c.run.run8), c.takes8) << c.caption;
        EXPECT_FALSE(c.run.run1) << c.caption;
    }
}

// The grey kinds on the active layer through the apply sequence: one undo
// step each, and undo brings the colour back.
TEST(ApplyColorFilter, MonoOnTheActiveLayer)
{
    for (const int kind : { 0, 1 }) {
        CommandPage page(300, 200, TLayerKind::Bits32);
        page.Layer().pixels32.SetPixel(250, 150, 0xc0ffff00u);
        ApplyFilter(page.context, MonoFilterRun(kind));
        // Asserted, since the next line dereferences the undo step.
        ASSERT_EQ(page.undo.GetCount(), 1);
        EXPECT_EQ(page.undo.PeekUndo()->caption, kind == 0 ? "Filter (Mono/Y)" : "Filter (Mono/RGB)");
        // Yellow has red and green at 255 and blue at 0. The plain mean is 510 / 3 = 170, or 0xaa;
        // green and red weigh more in the Y kind, giving 0xe1. Alpha stays 0xc0.
        EXPECT_EQ(page.Layer().pixels32.GetPixel(250, 150), kind == 0 ? 0xc0e1e1e1u : 0xc0aaaaaau);
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, page.doc, page.undo, display);
        EXPECT_EQ(page.Layer().pixels32.GetPixel(250, 150), 0xc0ffff00u);
    }
}

} // namespace
} // namespace kiln
