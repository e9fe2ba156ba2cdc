#pragma once
#include <cstddef>
#include <cstdint>

#include "brush/TStroke.h"

namespace kiln {

// The strokes one document window drew in quick succession: copies of their
// points, oldest first. A pause of at least `threshold` milliseconds between
// the end of one stroke and the start of the next begins a new burst; 0
// keeps every stroke. The burst is bounded (by stroke count and by points),
// dropping its oldest strokes, so a long drawing session without pauses
// does not grow memory without end.
class CStrokeAnalyzer {
public:
    static constexpr size_t kMaxStrokes = 64;
    static constexpr size_t kMaxPoints = 65536;

    // Stores a copy of the ended stroke's points; an empty stroke is not
    // stored and leaves the burst as it was. Always 0.
    int AddStroke(const TStroke& points);

    const TStrokeList& History() const { return m_history; }

    uint32_t threshold = 1000;

private:
    TStrokeList m_history;
    size_t m_pointCount = 0;
};

} // namespace kiln
