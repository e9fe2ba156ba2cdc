#pragma once
#include "app/filters/TFormFilterLine.h"

namespace kiln {

// The burst-flash dialog: a ring of strokes inscribed in the canvas, or in
// the selection's used rectangle, around its centre. The taper boxes point
// the strokes' ends; where a stroke pointed at both ends is widest is
// TrackBarCenter, offered only with both.
class TFormFilterUni : public TFormFilterLine {
    Q_OBJECT
public:
    explicit TFormFilterUni(TMainForm& main);

    void ReadParams(TBurstLineParam& param) const;
    void CheckBoxOutsideClick();

    QSlider* TrackBarOffsetRandom = nullptr;
    QCheckBox* CheckBoxOutside = nullptr;
    QCheckBox* CheckBoxInside = nullptr;
    QSlider* TrackBarCenter = nullptr;

protected:
    void DrawPattern(const TLineDraw& draw) const override;
    std::vector<int> StateValues() const override;
    void ResetControls() override;
    void FormShow() override;
};

} // namespace kiln
