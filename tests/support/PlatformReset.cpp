// Linked into every test executable: each test starts from the platform
// state of a fresh process (no key held, no backend, the real clock, the
// random sequence seeded with 1), whatever the tests before it left, so
// the tests pass in any order.
#include "platform/CPlatformState.h"

#include <gtest/gtest.h>

namespace {

class PlatformReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kiln::Platform().Reset(); }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PlatformReset);
    return true;
}();

} // namespace
