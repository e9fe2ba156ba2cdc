/*
 * Checks how a filler layer follows edits of the canvas and what CopyFrom carries over. One table
 * of edits drives two tests: gradient layers must move both end points, while empty and texture
 * layers must keep their gradient numbers untouched. The copy test looks at the values taken, the
 * placement left behind and the halved images built for the copy.
 */
#include "image/CFillerInfo.h"

#include <functional>

#include <gtest/gtest.h>

namespace kiln {
namespace {

// One canvas edit and its expected result. Positions mirror about the full canvas size, not size -
// 1: turning right on a canvas 20 high sends (1, 1) to (20 - 1, 1) = (19, 1).
struct EditCase {
    const char* name;
    std::function<void(CFillerInfo&)> edit;
    // Where (1, 1) and (2, 2) go.
    double x0, y0, x1, y1;
};

// Canvas 10 wide and 20 high.
const EditCase kEdits[] = {
    { "Scale", [](CFillerInfo& l) { l.Scale(2, 3); }, 2, 3, 4, 6 },
    { "RotateRight90", [](CFillerInfo& l) { l.RotateRight90(20); }, 19, 1, 18, 2 },
    { "RotateLeft90", [](CFillerInfo& l) { l.RotateLeft90(10); }, 1, 9, 2, 8 },
    { "Rotate180", [](CFillerInfo& l) { l.Rotate180(10, 20); }, 9, 19, 8, 18 },
    { "FlipHorizontal", [](CFillerInfo& l) { l.FlipHorizontal(10); }, 9, 1, 8, 2 },
    { "FlipVertical", [](CFillerInfo& l) { l.FlipVertical(20); }, 1, 19, 2, 18 },
};

TEST(CFillerInfo, EditsMoveBothGradientPoints)
{
    for (const EditCase& c : kEdits) {
        CFillerInfo layer;
        layer.type = CFillerInfo::kTypeGradient;
        layer.gradient.x0 = layer.gradient.y0 = 1;
        layer.gradient.x1 = layer.gradient.y1 = 2;
        c.edit(layer);
        EXPECT_EQ(layer.gradient.x0, c.x0) << c.name;
        EXPECT_EQ(layer.gradient.y0, c.y0) << c.name;
        EXPECT_EQ(layer.gradient.x1, c.x1) << c.name;
        EXPECT_EQ(layer.gradient.y1, c.y1) << c.name;
    }
}

TEST(CFillerInfo, EditsLeaveOtherLayersAlone)
{
    for (uint8_t type : { CFillerInfo::kTypeNone, CFillerInfo::kTypeTexture }) {
        for (const EditCase& c : kEdits) {
            CFillerInfo layer;
            layer.type = type;
            layer.gradient.x0 = layer.gradient.y0 = 1;
            layer.gradient.x1 = layer.gradient.y1 = 2;
            c.edit(layer);
            // One coordinate from each point is enough to notice an edit that ignores the layer
            // type.
            EXPECT_EQ(layer.gradient.x0, 1) << c.name;
            EXPECT_EQ(layer.gradient.y1, 2) << c.name;
        }
    }
}

TEST(CFillerInfo, CopyFromTakesTextureButNotItsPlacement)
{
    CFillerInfo source;
    source.type = CFillerInfo::kTypeTexture;
    source.visible = 0;
    source.texture.opacity = 77;
    source.texture.image.Resize(8, 6);
    source.texture.image.Fill(0xFF00FF00);
    source.texture.secondImage.Resize(3, 3);
    // A step unlike that of a fresh layer, so that a copied placement would show.
    source.texture.stepX = 1234;
    CFillerInfo copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.visible, 0);
    EXPECT_EQ(copy.texture.opacity, 77);
    EXPECT_EQ(copy.texture.image.width, 8);
    EXPECT_EQ(copy.texture.secondImage.width, 3);
    EXPECT_EQ(copy.texture.stepX, 65536);
    // The levels must hang on the copy's own image; a pointer to the source's image would dangle
    // once the source is gone.
    EXPECT_EQ(copy.texture.levels.GetBase(), &copy.texture.image);
    const CImage32* level1 = copy.texture.levels.GetLevel(1);
    EXPECT_EQ(level1->width, 4);
    EXPECT_EQ(level1->height, 3);
    // Halving 8 x 6 gives 4 x 3, and averaging equal pixels must return the same colour.
    EXPECT_TRUE(level1->IsUniformValue(0xFF00FF00));
}

} // namespace
} // namespace kiln
