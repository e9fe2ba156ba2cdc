#include "brush/CStrokeAnalyzer.h"

namespace kiln {

int CStrokeAnalyzer::AddStroke(const TStroke& points)
{
    if (points.empty())
        return 0;
    if (!m_history.empty() && threshold != 0) {
        // Unsigned difference, so the clock passing 2^32 between the strokes
        // is harmless, and a start before the last end (a clock that went
        // back) wraps into a long pause.
        const uint32_t gap = points.front().time - m_history.back().back().time;
        if (gap >= threshold) {
            TStrokeList().swap(m_history);
            m_pointCount = 0;
        }
    }
    m_history.push_back(points);
    m_pointCount += points.size();

    // The newest stroke always stays, however long it is.
    size_t drop = 0;
    while (m_history.size() - drop > 1 && (m_history.size() - drop > kMaxStrokes || m_pointCount > kMaxPoints)) {
        m_pointCount -= m_history[drop].size();
        ++drop;
    }
    if (drop > 0)
        m_history.erase(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(drop));
    return 0;
}

} // namespace kiln
