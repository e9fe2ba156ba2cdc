#include "brush/CStrokeAnalyzer.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// A stroke of `count` points, one every 10 ms from `start`.
TStroke StrokeAt(uint32_t start, int count = 3)
{
    TStroke s;
    for (int i = 0; i < count; ++i) {
        TStrokePoint p;
        p.x = i;
        p.time = start + 10u * static_cast<uint32_t>(i);
        s.push_back(p);
    }
    return s;
}

TEST(CStrokeAnalyzer, PauseOfTheThresholdStartsANewBurst)
{
    struct Case {
        uint32_t threshold;
        uint32_t firstStart, secondStart; // the first stroke ends 20 ms after its start
        size_t strokesKept;
    };
    const Case cases[] = {
        { 1000, 100, 120 + 999, 2 }, // gap 999
        { 1000, 100, 120 + 1000, 1 }, // gap 1000
        { 0, 100, 120 + 100000, 2 }, // threshold 0 keeps every stroke
        { 1000, 0xFFFFFF00u, 0x10, 2 }, // the clock passes 2^32 between them: a gap of 252
        { 1000, 5000, 4000, 1 }, // a start before the last end wraps: a long pause
    };
    for (const Case& c : cases) {
        CStrokeAnalyzer a;
        a.threshold = c.threshold;
        EXPECT_EQ(a.AddStroke(StrokeAt(c.firstStart)), 0);
        EXPECT_EQ(a.AddStroke(StrokeAt(c.secondStart)), 0);
        ASSERT_EQ(a.History().size(), c.strokesKept) << c.secondStart;
        EXPECT_EQ(a.History().back().front().time, c.secondStart);
        EXPECT_EQ(a.History().back().size(), 3u);
    }
}

TEST(CStrokeAnalyzer, EmptyStrokeIsNotStoredAndKeepsTheBurst)
{
    CStrokeAnalyzer a;
    EXPECT_EQ(a.AddStroke(TStroke()), 0);
    EXPECT_TRUE(a.History().empty());
    a.AddStroke(StrokeAt(100));
    a.AddStroke(TStroke());
    ASSERT_EQ(a.History().size(), 1u);
    a.AddStroke(StrokeAt(500));
    EXPECT_EQ(a.History().size(), 2u);
}

TEST(CStrokeAnalyzer, BurstIsBoundedDroppingTheOldest)
{
    CStrokeAnalyzer a;
    a.threshold = 0;
    for (uint32_t i = 0; i < CStrokeAnalyzer::kMaxStrokes + 5; ++i)
        a.AddStroke(StrokeAt(i * 100));
    ASSERT_EQ(a.History().size(), CStrokeAnalyzer::kMaxStrokes);
    EXPECT_EQ(a.History().front().front().time, 5u * 100);

    // Points count too; one stroke beyond the limit still stays, alone.
    const int big = static_cast<int>(CStrokeAnalyzer::kMaxPoints / 2 + 1);
    a.AddStroke(StrokeAt(1, big));
    a.AddStroke(StrokeAt(2, big));
    ASSERT_EQ(a.History().size(), 1u);
    EXPECT_EQ(a.History().front().front().time, 2u);
    a.AddStroke(StrokeAt(3, static_cast<int>(CStrokeAnalyzer::kMaxPoints) + 10));
    ASSERT_EQ(a.History().size(), 1u);
    EXPECT_EQ(a.History().front().front().time, 3u);
    a.AddStroke(StrokeAt(4));
    ASSERT_EQ(a.History().size(), 1u);
    EXPECT_EQ(a.History().front().front().time, 4u);
}

} // namespace
} // namespace kiln
