#pragma once
#include "app/filters/TFormFilter.h"
#include "util/IPOINT.h"

class QComboBox;
class QLabel;
class QSlider;

namespace kiln {

class CFilterPaintBox;
class CMangaLayer;

// The noise dialog ("杂色"): strength 1 .. 512 and, for 32-bit layers, per
// channel ("RGB") or grey ("灰度"), both kept from one opening to the next.
// A 150 x 150 window into the layer shows the noise (dragged to pan, shown
// without noise while a drag goes on); there is no view preview. Each
// opening draws a new seed, which its previews and OK share, and centres
// the window on the selection or the layer's first tile.
class TFormFilterNoise : public TFormFilter {
    Q_OBJECT
public:
    explicit TFormFilterNoise(TMainForm& main);
    ~TFormFilterNoise() override;

    IPOINT Pan() const { return m_pan; }
    void DrawPreview(bool noise);

    CFilterPaintBox* PaintBox = nullptr;
    QLabel* LabelStrength = nullptr;
    QSlider* TrackBar = nullptr;
    QLabel* LabelValue = nullptr;
    QComboBox* ComboBox = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const CMangaLayer* ActiveLayer() const;

    IPOINT m_pan { 10, 10 };
    IPOINT m_last;
};

} // namespace kiln
