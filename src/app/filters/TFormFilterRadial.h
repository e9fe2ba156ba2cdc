#pragma once
#include <cstdint>

#include "app/filters/TFormFilter.h"
#include "commands/RadialBlurThumbnail.h"
#include "util/IPOINT.h"

class QLabel;
class QSlider;

namespace kiln {

class CFilterPaintBox;

// The radial blur's dialog ("径向模糊"): strength 1 .. 256 (kept from one
// opening to the next) and the centre, placed by pressing or dragging on a
// thumbnail of the whole layer that shows the blur at its own scale and is
// redrawn on every change. Each opening puts the centre back at the
// canvas's middle, or the selection's.
class TFormFilterRadial : public TFormFilter {
    Q_OBJECT
public:
    explicit TFormFilterRadial(TMainForm& main);
    ~TFormFilterRadial() override;

    // The default centre and a fresh thumbnail of the active layer.
    void PrepareThumbnail();
    void DrawPreview();

    IPOINT Centre() const { return m_centre; }
    const CRadialBlurThumbnail& Thumbnail() const { return m_thumbnail; }

    CFilterPaintBox* PaintBox = nullptr;
    QLabel* LabelStrength = nullptr;
    QSlider* TrackBarStrength = nullptr;
    QLabel* LabelStrengthValue = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IPOINT m_centre;
    CRadialBlurThumbnail m_thumbnail;
};

} // namespace kiln
