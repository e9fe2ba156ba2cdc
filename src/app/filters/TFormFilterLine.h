#pragma once
#include <QString>
#include <cstdint>
#include <vector>

#include "app/filters/TFormFilter.h"
#include "filters/LinePattern.h"

class QLabel;
class QSlider;
class QSpinBox;
class QStatusBar;

namespace kiln {

// Where one preview or apply run draws a line pattern: the record's shared
// fields, the area and scale, and one target of the layer's depth with its
// colour or value.
struct TLineDraw {
    NRECT clip;
    bool thinLines = false;
    const CImageTile8* mask = nullptr;
    int32_t maskOffsetX = 0;
    int32_t maskOffsetY = 0;
    ProgressCallback progress = nullptr;
    NRECT* area = nullptr;
    double scale = 1.0;
    CImageTile32* target32 = nullptr;
    uint32_t color = 0;
    CImageTile8* target8 = nullptr;
    CImageTile1* target1 = nullptr;
    uint8_t value = 0;
    // The record's anti-aliasing turned on whatever the box says.
    bool forceAntiAlias = false;

    // The shared fields into a record the dialog filled from its controls.
    void Fill(TLinePatternParam& param) const;
};

// The frame of the focus-line, burst-flash and speed-line dialogs: they
// draw in the foreground colour rather than filter. Each opening takes a
// new seed that every preview and the apply draw with, so OK paints the
// strokes last previewed; a preview on a 32- or 8-bit layer paints them as
// OK does, through a coverage and the selection. A track-bar drag previews at once, with thin
// strokes once a full preview took over 150 ms; the full preview follows
// when the controls have rested over 800 ms. OK paints a canvas-sized
// coverage into the layer in the foreground colour as one undo step.
//
// A dialog derived from it adds its track bars with AddTrackBar, fills its
// record in ReadParams and calls its generator in DrawPattern (DrawInto),
// lists the positions of its settle state in StateValues, and sets its
// defaults in ResetControls.
class TFormFilterLine : public TFormFilter {
    Q_OBJECT
public:
    TFormFilterLine(TMainForm& main, const char* instanceName, const QString& caption, int clientWidth,
        int clientHeight, const char* undoLabel);
    ~TFormFilterLine() override;

    void UpdatePreview() override;
    void UpdatePreview(bool thin);
    TChange Apply() override;
    void UpdateLabels();
    void SaveState();
    bool IsChanged() const;
    void TimerTimer();
    void TrackBarLenChange();
    // The wave count and other controls that preview only once at rest.
    void StampChange();
    void ButtonResetClick();
    void CheckBoxAADrawClick();
    // "16.50 px / 0.70 mm" for position 33 at 600 dpi.
    static QString WidthText(int position, int32_t dpi);

    uint32_t seed = 0;
    double centerX = 0.0;
    double centerY = 0.0;
    uint32_t lastRenderMs = 0;
    uint32_t lastChangeTime = 0;
    bool resetting = false;
    bool centerMoved = false;

    QTimer* Timer = nullptr;
    QCheckBox* CheckBoxAADraw = nullptr;
    QPushButton* ButtonReset = nullptr;
    QStatusBar* StatusBar = nullptr;
    // The stroke's sliders every line dialog has.
    QSlider* TrackBarLen = nullptr;
    QSlider* TrackBarWidth = nullptr;
    QSlider* TrackBarDensity = nullptr;
    QSlider* TrackBarLenRandom = nullptr;
    QSlider* TrackBarWidthRandom = nullptr;
    QSlider* TrackBarDensityRandom = nullptr;
    // The waves (focus and burst only): the count's edit and up-down in one
    // box, the amplitude and the phase.
    QSpinBox* UpDownWaveNum = nullptr;
    QSlider* TrackBarWavePower = nullptr;
    QSlider* TrackBarWavePhase = nullptr;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
    void FormShow() override;
    void hideEvent(QHideEvent* event) override;

    // The focus and burst dialogs centre on the canvas or the selection.
    virtual bool HasCenter() const { return true; }
    virtual void DrawPattern(const TLineDraw& draw) const = 0;
    virtual std::vector<int> StateValues() const = 0;
    virtual void ResetControls() = 0;
    virtual void AfterPrepare(TMDIChild&) { }

    // A labelled track bar with its value label at row y; its value label
    // shows the position, or the stroke width for TrackBarWidth.
    QSlider* AddTrackBar(const char* name, const char* labelName, const char* caption, const char* valueName, int lo,
        int hi, int position, int x, int y);
    QCheckBox* AddCheckBox(const char* name, const char* caption, int x, int y, bool checked);
    // The six stroke sliders in rows from y, the length at its default.
    void AddStrokeBars(int x, int y, int lengthDefault);
    // The wave count (0 .. 1024: a change only stamps the time, so the
    // pattern is drawn once the count has rested), amplitude and phase.
    void AddWaves(int x, int y);
    // The record's fields of those controls and of the anti-aliasing box.
    void ReadStroke(TLinePatternParam& param) const;
    // Their positions for the settle state, and their defaults.
    std::vector<int> StrokeState() const;
    void ResetStroke(int lengthDefault);

    // DrawInto for the generators that take the dialog's centre.
    template <class Param, class F32, class F8, class F1>
    void DrawCentred(const TLineDraw& draw, Param& param, F32 draw32, F8 draw8, F1 draw1) const
    {
        const double cx = centerX, cy = centerY;
        DrawInto(
            draw, param,
            [&](Param& p, CImageTile32* t, NRECT* a, double s, uint32_t c) { draw32(p, t, a, s, cx, cy, c); },
            [&](Param& p, CImageTile8* t, NRECT* a, double s, uint8_t v) { draw8(p, t, a, s, cx, cy, v); },
            [&](Param& p, CImageTile1* t, NRECT* a, double s, uint8_t v) { draw1(p, t, a, s, cx, cy, v); });
    }

    template <class Param, class F32, class F8, class F1>
    static void DrawInto(const TLineDraw& draw, Param& param, F32 draw32, F8 draw8, F1 draw1)
    {
        draw.Fill(param);
        if (draw.target32)
            draw32(param, draw.target32, draw.area, draw.scale, draw.color);
        else if (draw.target8)
            draw8(param, draw.target8, draw.area, draw.scale, draw.value);
        else if (draw.target1)
            draw1(param, draw.target1, draw.area, draw.scale, draw.value);
    }

    // Whether the apply forces anti-aliasing and paints a 1-bit layer
    // through the 70-line screen (speed lines).
    virtual bool HalftoneApply() const { return false; }

    const char* m_undoLabel;

private:
    struct TTrackRow {
        QSlider* bar;
        QLabel* value;
    };
    std::vector<TTrackRow> m_rows;
    std::vector<int> m_stored;
};

} // namespace kiln
