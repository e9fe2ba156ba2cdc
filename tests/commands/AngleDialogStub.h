#pragma once
#include "commands/DocRotate.h"

namespace kiln {

// The layer panel's angle dialog answering OK with a set angle (radians)
// and quality, over a preview area of 90 x 70.
class AngleDialogStub final : public IRotateLayerDialog {
public:
    AngleDialogStub(double angle, bool highQuality)
        : m_angle(angle)
        , m_highQuality(highQuality)
    {
    }
    void GetPreviewArea(int32_t& width, int32_t& height) const override
    {
        width = 90;
        height = 70;
    }
    bool Execute(const CImage32&, TRotateRequest& request) override
    {
        request.angle = m_angle;
        request.highQuality = m_highQuality;
        return true;
    }

private:
    double m_angle;
    bool m_highQuality;
};

} // namespace kiln
