#pragma once
#include <cstdint>

namespace kiln {

class CImage32;

// Writes a ruler figure (whole centimetres) with its top-left at (x, y) in
// font height 12, bold for the origin's 0. The view is handed one
// (CMangaView::rulerFigures); without one the rulers show ticks without
// figures.
class IRulerFigures {
public:
    virtual void Draw(CImage32& image, int32_t x, int32_t y, int32_t value, bool bold, uint32_t colour) = 0;

protected:
    ~IRulerFigures() = default;
};

// Passes each figure on to the writer it is given, if any: the services
// hold one, which each document view is handed, so that a view never keeps
// a writer that went away before it.
class CRulerFiguresRelay final : public IRulerFigures {
public:
    void SetWriter(IRulerFigures* writer) { m_writer = writer; }
    void Draw(CImage32& image, int32_t x, int32_t y, int32_t value, bool bold, uint32_t colour) override
    {
        if (m_writer)
            m_writer->Draw(image, x, y, value, bold, colour);
    }

private:
    IRulerFigures* m_writer = nullptr;
};

} // namespace kiln
