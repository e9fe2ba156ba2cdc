#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/TProgressInfo.h"

namespace kiln {

// Makes every progress report due (the clock steps 100 ms per read) and
// records the reports; the callback asks to stop at report number stopAt
// (counted from 0, -1 never). Progress callbacks are plain function
// pointers, so the record is process-wide.
class ProgressRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports.clear();
        stopAt = -1;
        SetTickSource(&SteppingClock);
    }
    void TearDown() override { SetTickSource(nullptr); }

    static bool Record(TProgressInfo info)
    {
        reports.push_back(info);
        return static_cast<int>(reports.size()) - 1 != stopAt;
    }

    static inline std::vector<TProgressInfo> reports;
    static inline int stopAt = -1;

private:
    static uint32_t SteppingClock()
    {
        static uint32_t now = 0;
        return now += 100;
    }
};

} // namespace kiln
