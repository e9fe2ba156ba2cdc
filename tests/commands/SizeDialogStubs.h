#pragma once
#include <cstdint>
#include <string>

#include "commands/DocCanvasSize.h"

namespace kiln {

// The image size dialog answering OK with a set size and dpi text.
class ImageSizeStub final : public IImageSizeDialog {
public:
    ImageSizeStub(double width, double height, std::string dpi)
        : m_width(width)
        , m_height(height)
        , m_dpi(std::move(dpi))
    {
    }
    bool Execute(CMangaEngine&, TImageSizeRequest& request) override
    {
        request.newWidth = m_width;
        request.newHeight = m_height;
        request.dpiText = m_dpi;
        return true;
    }

private:
    double m_width, m_height;
    std::string m_dpi;
};

// The canvas size dialog answering OK with a set size and anchor cell.
class CanvasSizeStub final : public ICanvasSizeDialog {
public:
    CanvasSizeStub(double width, double height, int32_t anchor)
        : m_width(width)
        , m_height(height)
        , m_anchor(anchor)
    {
    }
    bool Execute(CMangaEngine&, TCanvasSizeRequest& request) override
    {
        request.newWidth = m_width;
        request.newHeight = m_height;
        request.anchor = m_anchor;
        return true;
    }

private:
    double m_width, m_height;
    int32_t m_anchor;
};

} // namespace kiln
