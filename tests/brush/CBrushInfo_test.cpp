/*
 * Checks the brush description in memory: the values of a new brush, what a type setter changes or
 * leaves, clamping, the pressure arithmetic and the predicates derived from the type. Much of it
 * turns on the ten parameter slots outliving a change of type: setters rewrite the slots they use,
 * and the count says how many are in force. Shorter tests cover the stroke's brush pointer, the
 * ink value of a colour, and the tables that hold the XML attribute names and type words.
 */
#include "brush/CBrushInfo.h"

#include "brush/CBrushStroke.h"
#include "brush/ColorInk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kiln {
namespace {

// Serves as input only. NaN is unequal to itself, so EXPECT_EQ could not check for it as a result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Checks that the slots from the given index on still hold their reset texts, value and range.
// Callers pass the first slot that no setter has written.
void ExpectResetSlots(const CBrushProperty& p, int from)
{
    for (int i = from; i < CBrushProperty::kSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.names[i], "name");
        EXPECT_EQ(p.hints[i], "hint");
        EXPECT_EQ(p.values[i], 50);
        EXPECT_EQ(p.mins[i], 0);
        EXPECT_EQ(p.maxs[i], 100);
    }
}

TEST(CBrushInfoTest, NewBrushIsADefaultPen)
{
    const CBrushInfo b;
    EXPECT_EQ(b.type, kBrushPen);
    EXPECT_EQ(b.name, "NONAME");
    EXPECT_EQ(b.size, 10.0);
    EXPECT_EQ(b.R, 10.0);
    EXPECT_EQ(b.alpha, 1.0);
    EXPECT_EQ(b.minR, 0.0);
    EXPECT_TRUE(b.pressWidth);
    EXPECT_FALSE(b.pressTrans);
    EXPECT_EQ(b.control, 1.0);
    EXPECT_FALSE(b.softEdge);
    EXPECT_EQ(b.cloneOffsetX, 0);
    EXPECT_EQ(b.cloneOffsetY, 0);
    EXPECT_EQ(b.dotSize, 1);
    EXPECT_TRUE(b.file.empty());
    EXPECT_FALSE(b.useBase);
    // No slot is in use, yet all ten are already filled. A setter that writes no range therefore
    // leaves a new brush with 0 to 100.
    EXPECT_EQ(b.property.count, 0);
    ExpectResetSlots(b.property, 0);
}

TEST(CBrushInfoTest, RoundThenEdgeKeepsTheUnusedSlots)
{
    CBrushInfo b;
    b.SetRound();
    EXPECT_EQ(b.type, kBrushRound);
    // SetRound raises size to the type's floor of 20 but leaves R at 10, so the two can differ.
    // SetSizeAndPressure brings them together again.
    EXPECT_EQ(b.size, 20.0);
    EXPECT_EQ(b.R, 10.0);
    // Raised from the pen's 0 to the round type's floor.
    EXPECT_EQ(b.minR, 0.6);
    ASSERT_EQ(b.property.count, 3);
    EXPECT_EQ(b.property.names[0], "密度");
    EXPECT_EQ(b.property.values[0], 60);
    EXPECT_EQ(b.property.mins[0], 5);
    EXPECT_EQ(b.property.names[1], "粗细");
    EXPECT_EQ(b.property.mins[1], 20);
    EXPECT_EQ(b.property.names[2], "浓度");
    EXPECT_EQ(b.property.values[2], 20);
    // The third parameter writes no range: the slot's stays.
    EXPECT_EQ(b.property.mins[2], 0);
    EXPECT_EQ(b.property.maxs[2], 100);
    ExpectResetSlots(b.property, 3);

    // A second call keeps what the user changed.
    b.property.values[0] = 99;
    b.size = 30.0;
    b.SetRound();
    EXPECT_EQ(b.property.values[0], 99);
    EXPECT_EQ(b.size, 30.0);

    b.SetEdge();
    EXPECT_EQ(b.type, kBrushEdge);
    ASSERT_EQ(b.property.count, 1);
    EXPECT_EQ(b.property.names[0], "边宽");
    // Unlike the repeated SetRound above, a change of type replaces the value: the user's 99
    // becomes 25. Slots 1 and 2 lie beyond the new count and keep the round pen's names.
    EXPECT_EQ(b.property.values[0], 25);
    EXPECT_EQ(b.property.mins[0], 5);
    EXPECT_EQ(b.property.maxs[0], 80);
    EXPECT_EQ(b.property.names[1], "粗细");
    EXPECT_EQ(b.property.names[2], "浓度");
    EXPECT_EQ(b.property.hints[0], "hint");
}

TEST(CBrushInfoTest, WatercolourAfterEdgeKeepsTheEdgeRange)
{
    CBrushInfo b;
    b.SetEdge();
    // Writes a name and value for the first slot but no range, so the range depends on the type
    // before: 5 to 80 after an edge brush, 0 to 100 on a new one. The value 55 fits both.
    b.SetWatercolour();
    ASSERT_EQ(b.property.count, 2);
    EXPECT_EQ(b.property.names[0], "影响周边");
    EXPECT_EQ(b.property.values[0], 55);
    EXPECT_EQ(b.property.mins[0], 5);
    EXPECT_EQ(b.property.maxs[0], 80);
    EXPECT_EQ(b.property.names[1], "色补充");
    EXPECT_EQ(b.property.values[1], 50);
}

TEST(CBrushInfoTest, EachSetterGivesItsTypeAndParameterCount)
{
    struct Case {
        void (CBrushInfo::*set)();
        uint8_t code;
        int count;
        // Types without parameters do not touch slot 0, so its name is still the reset text
        // "name".
        const char* first;
    };
    const Case cases[] = {
        { &CBrushInfo::SetErase, kBrushErase, 0, "name" },
        { &CBrushInfo::SetEdge, kBrushEdge, 1, "边宽" },
        { &CBrushInfo::SetBlur, kBrushBlur, 1, "模糊度" },
        { &CBrushInfo::SetWatercolour, kBrushWatercolour, 2, "影响周边" },
        { &CBrushInfo::SetAir, kBrushAir, 0, "name" },
        { &CBrushInfo::SetRound, kBrushRound, 3, "密度" },
        { &CBrushInfo::SetProgramType, kBrushProgram, 0, "name" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        CBrushInfo b;
        b.property.count = 7; // a stale count from an earlier type
        (b.*c.set)();
        EXPECT_EQ(b.type, c.code);
        EXPECT_EQ(b.property.count, c.count);
        EXPECT_EQ(b.property.names[0], c.first);
        // Going back to a pen must bring the count to 0 from any of these types, or the pen would
        // appear to have parameters.
        b.SetPen();
        EXPECT_EQ(b.type, kBrushPen);
        EXPECT_EQ(b.property.count, 0);
    }
}

TEST(CBrushInfoTest, SetRadiusAndSetMinRClampToTheTypeRange)
{
    CBrushInfo pen;
    pen.SetRadius(0.5);
    EXPECT_EQ(pen.size, 1.0);
    pen.SetRadius(800);
    EXPECT_EQ(pen.size, 500.0);
    // NaN ends at the lower bound of the type: 1 for a pen, and 20 for the round pen below.
    pen.SetRadius(kNaN);
    EXPECT_EQ(pen.size, 1.0);
    pen.SetMinR(-0.5);
    EXPECT_EQ(pen.minR, 0.0);
    pen.SetMinR(2.0);
    EXPECT_EQ(pen.minR, 1.0);
    pen.SetMinR(kNaN);
    EXPECT_EQ(pen.minR, 0.0);

    CBrushInfo round;
    round.SetRound();
    round.SetRadius(0.5);
    EXPECT_EQ(round.size, 20.0);
    round.SetRadius(kNaN);
    EXPECT_EQ(round.size, 20.0);
    round.SetMinR(0.1);
    EXPECT_EQ(round.minR, 0.6);
    round.SetMinR(kNaN);
    EXPECT_EQ(round.minR, 0.6);
}

TEST(CBrushInfoTest, SetSizeAndPressureDoesNotClamp)
{
    CBrushInfo b;
    b.SetRound();
    // Both numbers lie below the round pen's floors of 20 and 0.6, which SetRadius and SetMinR
    // enforce. Here they are stored as given, and size and R are set together.
    b.SetSizeAndPressure(3.0, false, true, 0.1);
    EXPECT_EQ(b.size, 3.0);
    EXPECT_EQ(b.R, 3.0);
    EXPECT_FALSE(b.pressWidth);
    EXPECT_TRUE(b.pressTrans);
    EXPECT_EQ(b.minR, 0.1);
}

TEST(CBrushInfoTest, PressureScalesTheSizeDownToMinR)
{
    CBrushInfo b;
    b.size = 20.0;
    b.minR = 0.25;
    // The factor runs from minR to 1 with the pressure: 0.25 + 0.75 * 0.5 = 0.625, and 20 * 0.625
    // = 12.5. At zero pressure 20 * 0.25 = 5 remains.
    EXPECT_DOUBLE_EQ(b.ApplyPressure(20, 0.5), 12.5);
    EXPECT_DOUBLE_EQ(b.PressureRadius(1.0), 20.0);
    EXPECT_DOUBLE_EQ(b.PressureRadius(0.0), 5.0);
    // With pressWidth off, minR and the pressure no longer affect the radius.
    b.pressWidth = false;
    EXPECT_EQ(b.ApplyPressure(20, 0.5), 20.0);
    EXPECT_EQ(b.PressureRadius(1.0), 20.0);
}

TEST(CBrushInfoTest, PressureCurveStaysInZeroToOne)
{
    struct Case {
        double control;
        double p;
        double expected;
    };
    // The curve is p to the power of control, held to 0..1. So 0.25 squared is 0.0625, and 0.5 to
    // the power -1 is 2, held to 1. A NaN pressure counts as 0, and a pressure of 2 ends at 1.
    const Case cases[] = {
        { 2.0, 0.25, 0.0625 },
        { 1.0, 0.25, 0.25 },
        { 0.5, 0.25, 0.5 },
        // A hand-edited file: 0^-1 is infinite, 0^0 is 1, a NaN exponent
        // falls back to the plain pressure.
        { -1.0, 0.0, 1.0 },
        { -1.0, 0.5, 1.0 },
        { 0.0, 0.0, 1.0 },
        { kNaN, 0.3, 0.3 },
        { kInf, 0.5, 0.0 },
        { 1.0, kNaN, 0.0 },
        { 1.0, 2.0, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " " << c.p);
        CBrushInfo b;
        // Assigned directly, as such values can also come from a file: reading sets no range on
        // control and lets -3 through.
        b.control = c.control;
        EXPECT_DOUBLE_EQ(b.PressureCurve(c.p), c.expected);
    }
}

TEST(CBrushInfoTest, PredicatesFollowTheType)
{
    struct Case {
        void (CBrushInfo::*set)();
        bool softEdge;
        bool redraw, dither, hasSoftEdge, softDabs, blur;
    };
    // For the eraser and the watercolour brush, softDabs follows the softEdge flag. Air and blur
    // have soft dabs even with the flag off, and the round pen has none even with it on, because
    // it has no soft edge to switch.
    const Case cases[] = {
        { &CBrushInfo::SetPen, true, true, true, false, false, false },
        { &CBrushInfo::SetErase, false, false, true, true, false, false },
        { &CBrushInfo::SetErase, true, false, true, true, true, false },
        { &CBrushInfo::SetEdge, false, true, true, false, false, false },
        { &CBrushInfo::SetBlur, false, false, true, false, true, true },
        { &CBrushInfo::SetWatercolour, false, false, true, true, false, false },
        { &CBrushInfo::SetWatercolour, true, false, true, true, true, false },
        { &CBrushInfo::SetAir, false, false, true, false, true, false },
        { &CBrushInfo::SetRound, true, false, true, false, false, false },
        { &CBrushInfo::SetProgramType, false, false, false, false, false, false },
    };
    for (const Case& c : cases) {
        CBrushInfo b;
        (b.*c.set)();
        // Set after the type, so the case's flag counts whatever the setter did to it.
        b.softEdge = c.softEdge;
        SCOPED_TRACE(static_cast<int>(b.type));
        EXPECT_EQ(b.CanRedrawStroke(), c.redraw);
        EXPECT_EQ(b.CanDither(), c.dither);
        EXPECT_EQ(b.HasSoftEdge(), c.hasSoftEdge);
        EXPECT_EQ(b.HasSoftDabs(), c.softDabs);
        EXPECT_EQ(b.IsBlur(), c.blur);
    }
}

TEST(CBrushInfoTest, FullyOpaqueNeedsAlphaOneWithoutPressureOpacity)
{
    CBrushInfo b;
    EXPECT_TRUE(b.IsFullyOpaque());
    // Pressure can now lower the opacity, so full alpha alone is not enough.
    b.pressTrans = true;
    EXPECT_FALSE(b.IsFullyOpaque());
    b.pressTrans = false;
    // The comparison has no tolerance: 0.999 already counts as translucent.
    b.alpha = 0.999;
    EXPECT_FALSE(b.IsFullyOpaque());
}

TEST(CBrushInfoTest, CopyCopiesEverySlot)
{
    CBrushInfo a;
    a.SetRound();
    a.SetPen(); // count 0, slots still hold the round pen's texts
    a.name = "毛笔";
    a.pickup.red = 12.5;
    const CBrushInfo b = a;
    EXPECT_EQ(b.name, "毛笔");
    EXPECT_EQ(b.property.count, 0);
    // Slot 2 lies beyond the count of 0, so a copy that went by the count would fail here.
    EXPECT_EQ(b.property.names[2], "浓度");
    EXPECT_EQ(b.pickup.red, 12.5);
}

TEST(CBrushPropertyTest, ClampRaisesThenLowers)
{
    CBrushProperty p;
    // A crossed range makes the order of the two steps visible: 4 is raised to 5 and then lowered
    // to 3. Lowering first would end at 5.
    p.mins[0] = 5;
    p.maxs[0] = 3;
    p.values[0] = 4;
    p.values[1] = -7;
    p.values[2] = 101;
    p.values[9] = 100;
    // The test sets no count, and the slots are clamped all the same. Reading a file depends on
    // this for options beyond the type's count.
    p.ClampValues();
    EXPECT_EQ(p.values[0], 3);
    EXPECT_EQ(p.values[1], 0);
    EXPECT_EQ(p.values[2], 100);
    EXPECT_EQ(p.values[9], 100);
}

TEST(CBrushPropertyTest, ResetSlotIgnoresIndicesOutside)
{
    CBrushProperty p;
    p.names[0] = "x";
    p.ResetSlot(-1);
    // 10 is one past the last slot. This index and the negative one must be ignored, not used to
    // reach outside the arrays.
    p.ResetSlot(10);
    EXPECT_EQ(p.names[0], "x");
    p.ResetSlot(0);
    EXPECT_EQ(p.names[0], "name");
}

TEST(CBrushStrokeTest, PointsAtABrushItDoesNotOwn)
{
    CBrushStroke s;
    EXPECT_EQ(s.GetBrushInfo(), nullptr);
    // Lives on the stack, so a stroke that deleted its brush would fail here. The stroke holds the
    // address and not a copy, so a brush has to exist for as long as it is used through the
    // stroke.
    CBrushInfo b;
    s.SetBrushInfo(&b);
    EXPECT_EQ(s.GetBrushInfo(), &b);
}

TEST(ColorInkTest, GreyAverageDecidesInkAndBit)
{
    EXPECT_EQ(ColorInk(0xff000000u), 255);
    EXPECT_EQ(ColorInk(0xffffffffu), 0);
    // Plain average, not luminance: pure green is 255 - 85.
    EXPECT_EQ(ColorInk(0xff00ff00u), 170);
    // A grey of 127 is dark and 128 is not, so the split lies in the middle of the 0 to 255 range.
    EXPECT_TRUE(IsDarkColor(0xff7f7f7fu));
    EXPECT_FALSE(IsDarkColor(0xff808080u));
    // The alpha byte is 0 here, and black still counts as dark.
    EXPECT_TRUE(IsDarkColor(0x00000000u));
}

TEST(BrushFieldTableTest, RowsAreInIdOrderAndTypesRoundTrip)
{
    const auto fields = BrushFields();
    // A new field id needs a row at the position of its number: the size must equal Count, and row
    // i must carry id i.
    ASSERT_EQ(fields.size(), static_cast<size_t>(TBrushFieldId::Count));
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(static_cast<size_t>(fields[i].id), i);
    EXPECT_EQ(BrushField(TBrushFieldId::Alpha).xmlAttribute, "alpha");
    // Size has no attribute of its own, because the file keeps the radius under R.
    EXPECT_EQ(BrushField(TBrushFieldId::Size).xmlAttribute, "");
    // This is just the stem; the written attributes add the slot number, as in option0.
    EXPECT_EQ(BrushField(TBrushFieldId::Option).xmlAttribute, "option");

    const char* words[] = { "pen", "erase", "wc", "air", "edge", "round", "blur", "program" };
    const auto types = BrushTypes();
    ASSERT_EQ(types.size(), 8u);
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].word, words[i]);
        // Comparing addresses shows that both lookups return the row in the table itself and not a
        // copy.
        EXPECT_EQ(FindBrushTypeWord(words[i]), &types[i]);
        EXPECT_EQ(FindBrushType(types[i].code), &types[i]);
    }
    // The lookup is case-sensitive and gives null for an unknown word. A file that says "Pen"
    // still yields a pen, because the reader falls back to that type.
    EXPECT_EQ(FindBrushTypeWord("Pen"), nullptr);
    EXPECT_EQ(FindBrushType(2), nullptr);
}

} // namespace
} // namespace kiln
