#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "lists/PanelText.h"
#include "view/RulerFigures.h"

namespace kiln {

class CImage32;
class ITextOutput;
class TAppServices;

// The rulers' figures: whole centimetres at font height 12, the origin's 0
// bold, in the ruler's ink.
class CRulerFigureText final : public IRulerFigures {
public:
    explicit CRulerFigureText(ITextOutput& output)
        : m_output(output)
    {
    }
    void Draw(CImage32& image, int32_t x, int32_t y, int32_t value, bool bold, uint32_t colour) override;

private:
    ITextOutput& m_output;
};

// The panels' row captions in their colour at the row's font height.
class CPanelCaptionText final : public IPanelText {
public:
    explicit CPanelCaptionText(ITextOutput& output)
        : m_output(output)
    {
    }
    void Draw(CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold,
        uint32_t colour) override;

private:
    ITextOutput& m_output;
};

// The program's text output with the writers the views draw their figures
// and captions through; gives them to the services (and the panels'
// caption relay) while it lives. One at a time.
class TTextWriters {
public:
    explicit TTextWriters(TAppServices& services);
    ~TTextWriters();
    TTextWriters(const TTextWriters&) = delete;
    TTextWriters& operator=(const TTextWriters&) = delete;

    ITextOutput& Output() { return *m_output; }

private:
    TAppServices& m_services;
    std::unique_ptr<ITextOutput> m_output;
    CRulerFigureText m_rulers;
    CPanelCaptionText m_captions;
};

} // namespace kiln
