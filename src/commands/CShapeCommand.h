#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "commands/CEditFrame.h"
#include "image/CImageTile.h"
#include "image/TPolyFillOption.h"
#include "util/CVector2.h"

namespace kiln {

// What one shape command works with, on top of its edit frame: the fill
// settings of the tool state and the view's angle, the coverage mask of a
// raster shape (the document's size, made when first asked for) and the
// two ends, painting the mask or finishing a new object. Refused like its
// frame, and without a tool state to read the settings from.
class CShapeCommand {
public:
    explicit CShapeCommand(TEditContext& context);

    explicit operator bool() const { return m_accepted; }
    bool OnVectorLayer() const;

    // Fill settings, and the view's rotation in radians (0 unturned).
    bool antialias = false;
    bool oddEven = false;
    bool round = false;
    double roundRate = 1.0;
    double lineWidth = 0.0;
    double angle = 0.0;

    // The coverage mask of a raster layer and the fills into it, at value
    // `opacity` and full strength, with both anti-aliasing modes from the
    // one setting: contours under the even-odd rule (a self-crossing
    // outline, or a contour inside another, leaves a hole), one outline
    // under the non-zero winding rule.
    CImageTile8& Mask() { return m_mask; }
    void FillEvenOdd(const std::vector<std::vector<CVector2<double>>>& contours, uint8_t opacity);
    void FillEvenOdd(std::vector<CVector2<double>>&& outline, uint8_t opacity);
    void FillNonZero(const std::vector<CVector2<double>>& outline, uint8_t opacity);
    // The mask's coverage painted with the colour into the layer.
    void Paint(uint32_t colour, const std::string& caption);

    // A new object on the vector layer, unless the layer is full: `make`
    // runs the kind's maker and sets the kind's own properties; then the
    // object takes the properties every shape object has (colour, opacity
    // as its alpha, anti-aliasing) and the layer is refreshed.
    template <class Make>
    void AddObject(const std::string& caption, int nameMessage, uint32_t colour, uint8_t opacity, Make&& make)
    {
        if (CMangaVector* object = m_frame.AddVectorObject(caption, nameMessage)) {
            make(*object);
            FinishObject(*object, colour, opacity);
        }
    }

private:
    void FinishObject(CMangaVector& object, uint32_t colour, uint8_t opacity);

    CEditFrame m_frame;
    bool m_accepted = false;
    CImageTile8 m_mask;
    TPolyFillOption m_option;
};

} // namespace kiln
