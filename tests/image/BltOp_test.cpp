/*
 * Checks by table which blit operation a layer's blend mode gives in the two lookups, LayerBlendOp
 * and LayerBlendOpAlpha.
 */
#include "image/BltOp.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(LayerBlendOp, ModesMapToTheirOperationsAndUnknownModesDrawAsNormal)
{
    struct Case {
        int mode;
        BltOp onOpaque, onTransparent;
    };
    // The lookups differ just where the first gives Normal and the second NormalAlpha. Modes 4, 7,
    // -1 and 255 take the same pair as mode 0.
    const Case cases[] = {
        { 0, BltOp::Normal, BltOp::NormalAlpha },
        { 1, BltOp::Multiply, BltOp::Multiply },
        { 2, BltOp::Add, BltOp::Add },
        { 3, BltOp::Inverse, BltOp::Inverse },
        { 4, BltOp::Normal, BltOp::NormalAlpha },
        { 7, BltOp::Normal, BltOp::NormalAlpha },
        { -1, BltOp::Normal, BltOp::NormalAlpha },
        { 255, BltOp::Normal, BltOp::NormalAlpha },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerBlendOp(c.mode), c.onOpaque) << c.mode;
        EXPECT_EQ(LayerBlendOpAlpha(c.mode), c.onTransparent) << c.mode;
    }
}

} // namespace
} // namespace kiln
