#pragma once
#include <cstdint>

#include "app/filters/TFormFilter.h"
#include "image/CImage32.h"
#include "util/IPOINT.h"

class QLabel;
class QSlider;

namespace kiln {

class CBitmapWindow;
class CFilterPaintBox;
class CMangaLayer;

// The motion blur's dialog ("动感模糊"): strength 1 .. 128 on a track bar,
// the direction on a dial, a 150 x 150 window into the layer blurred at
// full size (dragged to pan, shown unblurred while a drag goes on), and,
// while its check box is on, the preview on the view after the values
// rest. Each opening starts at strength 4 and angle 0 with the window
// centred on the selection or the layer's first tile.
class TFormFilterMotion : public TFormFilter {
    Q_OBJECT
public:
    explicit TFormFilterMotion(TMainForm& main);
    ~TFormFilterMotion() override;

    double GetStrength() const;
    double GetAngle() const { return m_angle; }
    IPOINT Pan() const { return m_pan; }

    // The paint box's picture, blurred or not.
    void DrawPreview(bool blur);
    // The pan that puts the selection's or the first tile's centre in the
    // middle of the paint box.
    void CentrePreview();

    CFilterPaintBox* PaintBox = nullptr;
    QLabel* LabelDir = nullptr;
    CBitmapWindow* PaintBoxDir = nullptr;
    QLabel* LabelStrength = nullptr;
    QSlider* TrackBarStrength = nullptr;
    QLabel* LabelStrengthValue = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
    void FormShow() override;
    CFilterSettle::Values PreviewValues() const override;
    void TickLabel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawDial();
    void SetAngleAt(int32_t x, int32_t y);
    const CMangaLayer* ActiveLayer() const;

    double m_angle = 0.0;
    IPOINT m_pan { 10, 10 };
    IPOINT m_last;
    CImage32 m_dial;
};

} // namespace kiln
