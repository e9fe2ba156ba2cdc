#pragma once
#include "app/filters/TFormFilterLine.h"
#include "image/CImage32.h"

namespace kiln {

class CFilterPaintBox;

// The focus-lines dialog: strokes converging on a centre that the user
// drags on a thumbnail of the page. Each opening centres on the canvas, or
// on the selection's used rectangle, and draws a new pattern; the slider
// positions stay from one opening to the next.
class TFormFilterConcent : public TFormFilterLine {
    Q_OBJECT
public:
    explicit TFormFilterConcent(TMainForm& main);

    void ReadParams(TFocusLineParam& param) const;
    void DrawPaintBox();
    // The pointer on the paint box in its own pixels.
    void PaintBoxMouseMove(int x, int y, bool leftHeld);
    void PaintBoxMouseUp();

    QSlider* TrackBarAspect = nullptr;
    CFilterPaintBox* PaintBox = nullptr;

    CImage32 thumbnail;
    double thumbScale = 1.0;
    int32_t thumbOffsetX = 0;
    int32_t thumbOffsetY = 0;

protected:
    void DrawPattern(const TLineDraw& draw) const override;
    std::vector<int> StateValues() const override;
    void ResetControls() override;
    void AfterPrepare(TMDIChild& window) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kiln
