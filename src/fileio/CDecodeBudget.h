#pragma once
#include <cstdint>
#include <limits>

namespace kiln {

// The memory one read of a page may decode into: record payloads and the
// tiles of its layers (a tile counts when it is created, whether or not its
// entry carried any data). A hostile page can describe gigabytes in a few
// kilobytes; the budget makes such a page fail as a whole instead of taking
// the process down. Once a request is refused the budget stays exceeded.
class CDecodeBudget {
public:
    CDecodeBudget() = default;
    explicit CDecodeBudget(int64_t bytes)
        : m_left(bytes < 0 ? 0 : bytes)
    {
    }

    // The budget of a page of fileBytes bytes on a canvas of the given size
    // (see the source for the figures).
    static CDecodeBudget ForPage(int64_t fileBytes, int32_t canvasWidth, int32_t canvasHeight);

    // False, taking nothing and marking the budget exceeded, when bytes
    // (negative counts as too many) is more than is left.
    bool Take(int64_t bytes);
    int64_t Left() const { return m_left; }
    bool Exceeded() const { return m_exceeded; }

private:
    int64_t m_left = std::numeric_limits<int64_t>::max();
    bool m_exceeded = false;
};

} // namespace kiln
