/*
 * Draws a pattern of strokes either into the view's preview tiles or, on OK, into a coverage that
 * an undoable edit lays into the active layer. Both roads fill a TLineDraw, reseed the random
 * generator with the dialog's seed and hand over to the derived dialog's DrawPattern. Prepare must
 * run first: it takes the seed and the centre, starts the timer and stores the slider positions as
 * a baseline. After that a slider draws at once and stamps the time, and the timer draws in full
 * when the positions differ from the baseline and the stamp is old enough.
 */
#include "app/filters/TFormFilterLine.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <cmath>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/CommandRoad.h"
#include "commands/EditChange.h"
#include "commands/EditFillMask.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Random.h"
#include "toolstate/CMangaControl.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

constexpr int kTimerMs = 100;
// Tested only on timer ticks, so the full preview starts at the first tick past this time, not at
// the exact moment.
constexpr uint32_t kSettleMs = 800;
constexpr uint32_t kSlowPreviewMs = 150;
constexpr int32_t kHalftoneLines = 70;

// A canvas side in pixels of a preview's scale, the last part pixel
// counted.
int32_t PreviewSide(int32_t side, double scale)
{
    // A side of 1001 at scale 0.5 gives 500.5 and so 501 pixels; truncating without the ceil would
    // lose the canvas's last column or row.
    return ClampedTrunc<int32_t>(std::ceil(side * scale), 0, INT32_MAX);
}

// The current selection's mask when it holds a tile.
const CImageTile8* SelectionMask(const CMangaEngine& document)
{
    // A selection whose mask holds no tile counts as none, so callers need only test for null to
    // choose between the selection and the whole canvas.
    const CMangaSelect* selection = document.GetActiveSelection();
    return selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

} // namespace

void TLineDraw::Fill(TLinePatternParam& param) const
{
    param.clip = clip;
    param.thinLines = thinLines;
    param.mask = mask;
    param.maskOffsetX = maskOffsetX;
    param.maskOffsetY = maskOffsetY;
    param.progress = progress;
    // Only ever turns the flag on: without forceAntiAlias the value the dialog read from its box
    // stays in the record.
    if (forceAntiAlias)
        param.antiAlias = true;
}

TFormFilterLine::TFormFilterLine(TMainForm& mainForm, const char* instanceName, const QString& caption, int clientWidth,
    int clientHeight, const char* undoLabel)
    : TFormFilter(mainForm, instanceName, caption, clientWidth, clientHeight)
    , m_undoLabel(undoLabel)
{
    // Created idle; Prepare starts it and hideEvent stops it, so it ticks only around a showing of
    // the dialog.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kTimerMs);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, clientHeight - 19, clientWidth, 19);
    ButtonReset = new QPushButton(QStringLiteral("复位(&R)"), this);
    ButtonReset->setObjectName(QStringLiteral("ButtonReset"));
    connect(ButtonReset, &QPushButton::clicked, this, CommandRoad([this] { ButtonResetClick(); }));
}

TFormFilterLine::~TFormFilterLine() = default;

QSlider* TFormFilterLine::AddTrackBar(const char* name, const char* labelName, const char* caption,
    const char* valueName, int lo, int hi, int position, int x, int y)
{
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setGeometry(x, y + 4, 64, 13);
    auto* bar = new QSlider(Qt::Horizontal, this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(x + 64, y, 200, 24);
    bar->setRange(lo, hi);
    bar->setTickInterval(10);
    bar->setTickPosition(QSlider::TicksBelow);
    // Set before the signal is connected below, so building a row starts no preview while the
    // derived dialog is still being constructed and its other controls are null.
    bar->setValue(position);
    QLabel* value = nullptr;
    if (valueName) {
        value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(valueName));
        value->setGeometry(x + 268, y + 4, 120, 13);
    }
    // The value label may be null, for a row made without a valueName; UpdateLabels skips such
    // rows.
    m_rows.push_back({ bar, value });
    connect(bar, &QSlider::valueChanged, this, [this] { TrackBarLenChange(); });
    return bar;
}

QCheckBox* TFormFilterLine::AddCheckBox(const char* name, const char* caption, int x, int y, bool checked)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y, 120, 17);
    box->setChecked(checked);
    return box;
}

// Lays the rows 26 pixels apart. Length, width and density start above zero, the three jitters at
// zero. The defaults given here appear again in ResetStroke, and the two have to agree for a reset
// to bring back the opening state.
void TFormFilterLine::AddStrokeBars(int x, int y, int lengthDefault)
{
    TrackBarLen = AddTrackBar("TrackBarLen", "LabelLength", "长度", "LabelLenValue", 4, 100, lengthDefault, x, y);
    TrackBarWidth = AddTrackBar("TrackBarWidth", "LabelWidth", "线条粗细", "LabelWidthValue", 4, 100, 33, x, y + 26);
    TrackBarDensity
        = AddTrackBar("TrackBarDensity", "LabelDensity", "密度", "LabelDensityValue", 1, 100, 25, x, y + 52);
    TrackBarLenRandom
        = AddTrackBar("TrackBarLenRandom", "LabelLineRandom", "长度抖动", "LabelLenRandomValue", 0, 100, 20, x, y + 78);
    TrackBarWidthRandom = AddTrackBar(
        "TrackBarWidthRandom", "LabelWidthRandom", "粗细抖动", "LabelWidthRandomValue", 0, 100, 0, x, y + 104);
    TrackBarDensityRandom = AddTrackBar(
        "TrackBarDensityRandom", "LabelDensityRandom", "间隔抖动", "LabelDensityRandomValue", 0, 100, 20, x, y + 130);
}

void TFormFilterLine::AddWaves(int x, int y)
{
    auto* label = new QLabel(QStringLiteral("波数"), this);
    label->setObjectName(QStringLiteral("LabelWaveNum"));
    label->setGeometry(x, y + 4, 64, 13);
    UpDownWaveNum = new QSpinBox(this);
    UpDownWaveNum->setObjectName(QStringLiteral("UpDownWaveNum"));
    UpDownWaveNum->setGeometry(x + 64, y, 73, 21);
    UpDownWaveNum->setRange(0, 1024);
    // Goes to StampChange and not to the sliders' handler, so stepping through many counts does
    // not draw the pattern for each one.
    connect(UpDownWaveNum, &QSpinBox::valueChanged, this, [this] { StampChange(); });
    TrackBarWavePower
        = AddTrackBar("TrackBarWavePower", "LabelWavePower", "波纹振幅", "LabelWavePowerValue", 0, 50, 10, x, y + 26);
    TrackBarWavePhase
        = AddTrackBar("TrackBarWavePhase", "LabelWavePhase", "波纹相位", "LabelWavePhaseValue", 0, 100, 0, x, y + 52);
}

// Turns positions into the record's units: hundredths for all sliders but the width, which counts
// quarter pixels, so position 33 gives 8.25. The wave fields keep the record's own values in a
// dialog that never called AddWaves. CheckBoxAADraw is not made by this class's constructor; a
// derived dialog has to create it before this or Prepare runs.
void TFormFilterLine::ReadStroke(TLinePatternParam& p) const
{
    p.length = TrackBarLen->value() * 0.01;
    p.width = TrackBarWidth->value() * 0.25;
    p.density = TrackBarDensity->value() * 0.01;
    p.lengthJitter = TrackBarLenRandom->value() * 0.01;
    p.widthJitter = TrackBarWidthRandom->value() * 0.01;
    p.spacingJitter = TrackBarDensityRandom->value() * 0.01;
    if (UpDownWaveNum) {
        p.waveCount = UpDownWaveNum->value();
        p.waveAmplitude = TrackBarWavePower->value() * 0.01;
        p.wavePhase = TrackBarWavePhase->value() * 0.01;
    }
    p.antiAlias = CheckBoxAADraw->isChecked();
}

// The order of the values carries no meaning beyond being the same at each call, since IsChanged
// compares whole lists. The wave values join only when AddWaves made their controls.
std::vector<int> TFormFilterLine::StrokeState() const
{
    std::vector<int> state = { TrackBarLen->value(), TrackBarWidth->value(), TrackBarDensity->value(),
        TrackBarLenRandom->value(), TrackBarWidthRandom->value(), TrackBarDensityRandom->value() };
    if (UpDownWaveNum)
        state.insert(state.end(), { UpDownWaveNum->value(), TrackBarWavePower->value(), TrackBarWavePhase->value() });
    return state;
}

// Each slider whose position really changes fires TrackBarLenChange, so the caller sets resetting
// beforehand, as ButtonResetClick does; otherwise one reset would draw up to eight previews in a
// row.
void TFormFilterLine::ResetStroke(int lengthDefault)
{
    TrackBarLen->setValue(lengthDefault);
    TrackBarWidth->setValue(33);
    TrackBarDensity->setValue(25);
    TrackBarLenRandom->setValue(20);
    TrackBarDensityRandom->setValue(20);
    TrackBarWidthRandom->setValue(0);
    if (UpDownWaveNum) {
        UpDownWaveNum->setValue(0);
        TrackBarWavePower->setValue(10);
        TrackBarWavePhase->setValue(0);
    }
}

QString TFormFilterLine::WidthText(int position, int32_t dpi)
{
    // Twice the width ReadStroke puts in the record: position 33 is 8.25 there and 16.50 px here.
    // At 600 dpi that is 0.0275 inch, or 0.06985 cm, shown as 0.70 mm.
    const double px = position * 0.25 * 2.0;
    const double mm = PixelToCm(px, dpi) * 10.0;
    const QLocale locale;
    return locale.toString(px, 'f', 2) + QStringLiteral(" px / ") + locale.toString(mm, 'f', 2) + QStringLiteral(" mm");
}

void TFormFilterLine::UpdateLabels()
{
    // The dpi is read afresh each time because the active document may have changed; with no
    // document the default stands in, so the width can still be shown in millimetres.
    const TMDIChild* window = ActiveDocumentWindow(main);
    const int32_t dpi = window && window->engine ? window->engine->GetDPI() : kDefaultDpi;
    for (const TTrackRow& row : m_rows) {
        if (!row.value)
            continue;
        row.value->setText(
            row.bar == TrackBarWidth ? WidthText(row.bar->value(), dpi) : QString::number(row.bar->value()));
    }
}

// Makes the present positions the baseline of IsChanged. From here the timer draws nothing until a
// position differs or centerMoved is set.
void TFormFilterLine::SaveState()
{
    m_stored = StateValues();
    centerMoved = false;
    StatusBar->clearMessage();
    lastChangeTime = GetTickMs();
}

// centerMoved is a flag of its own because the centre is held as doubles, while the stored state
// is a list of integers.
bool TFormFilterLine::IsChanged() const
{
    return centerMoved || StateValues() != m_stored;
}

TFilterRun TFormFilterLine::Run(double) const
{
    // Drawn, not filtered: Apply and UpdatePreview are the dialog's own.
    return {};
}

void TFormFilterLine::Prepare(TMDIChild& window)
{
    // Taken once per opening and then left alone; drawing again with the same seed repeats the
    // same random sequence.
    seed = GetTickMs();
    const CMangaLayer* layer = window.engine ? window.engine->GetActiveLayer() : nullptr;
    // A 1-bit layer has no grey levels for soft edges, so the box is disabled there. Its check
    // mark is left as it is and applies again on a deeper layer.
    CheckBoxAADraw->setEnabled(!layer || layer->kind != TLayerKind::Bits1);
    if (window.engine && HasCenter()) {
        const CMangaEngine& document = *window.engine;
        centerX = document.width / 2;
        centerY = document.height / 2;
        // The selection's bounding box wins over the canvas: a used area from x 100, 50 wide, puts
        // centerX at 125.
        if (const CImageTile8* mask = SelectionMask(document)) {
            const NRECT used = mask->GetUsedRect();
            centerX = used.x + used.width / 2;
            centerY = used.y + used.height / 2;
        }
    }
    // Runs before SaveState, so positions a derived dialog sets in AfterPrepare belong to the
    // baseline and do not count as the user's change.
    AfterPrepare(window);
    Timer->start();
    SaveState();
}

void TFormFilterLine::FormShow()
{
    UpdatePreview(false);
}

void TFormFilterLine::hideEvent(QHideEvent* event)
{
    // Keeps a hidden dialog from drawing into the view; the next Prepare starts the timer again.
    Timer->stop();
    TFormFilter::hideEvent(event);
}

void TFormFilterLine::UpdatePreview()
{
    UpdatePreview(false);
}

// Prepares the view's preview, draws the pattern into a target that suits the layer's depth, then
// redraws the view. A thin call is the quick one made during a drag: it shows no wait cursor and
// leaves lastRenderMs alone.
void TFormFilterLine::UpdatePreview(bool thin)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    UpdateLabels();
    CMangaViewBCB& view = window->view;
    view.BeginPreview();
    CMangaEngine& document = *window->engine;
    const CMangaLayer* layer = document.GetActiveLayer();
    if (!layer)
        return;
    SavedCursor cursor {};
    if (!thin)
        cursor = SetWaitCursor();
    TViewPreviewState& preview = view.Preview();
    TLineDraw draw;
    draw.mask = SelectionMask(document);
    draw.maskOffsetX = layer->prop.ofsx;
    draw.maskOffsetY = layer->prop.ofsy;
    draw.clip = view.GetVisibleDocRect();
    // Judged by the last full preview. If that took 400 ms, drags use thin strokes until a later
    // full one needs 150 ms or less; a fast document keeps its true strokes even while dragging.
    draw.thinLines = thin && lastRenderMs > kSlowPreviewMs;
    draw.scale = preview.previewScale;
    NRECT area(0, 0, document.width, document.height);
    draw.area = &area;
    const CMangaControl& control = *main.services.control;
    // 32 and 8 bits preview as OK paints: the strokes' coverage in canvas
    // pixels (of the preview's scale), then the colour through it and
    // through the selection's shape, so overlapping strokes and the
    // selection's soft edge show as they will be.
    CImageTile8 coverage;
    const CImageTile8* selection = draw.mask ? preview.previewSelection : nullptr;
    switch (layer->kind) {
    case TLayerKind::Bits32:
    case TLayerKind::Bits8:
        // The coverage takes the size of the preview's own selection so that the two can be
        // combined pixel by pixel; computing the size again could differ by a rounded pixel.
        if (selection)
            coverage.Resize(selection->Width(), selection->Height());
        else
            coverage.Resize(PreviewSide(document.width, draw.scale), PreviewSide(document.height, draw.scale));
        // The coverage lies in canvas coordinates, so the layer's offset set above must not be
        // applied to the mask here. The 1-bit targets are the layer's preview itself and keep it.
        draw.maskOffsetX = draw.maskOffsetY = 0;
        draw.target8 = &coverage;
        draw.value = 255;
        break;
    case TLayerKind::Bits1:
        // At half size and below the view shows 1-bit layers in grey levels.
        if (view.Info().Zoom() > 0.5) {
            draw.target1 = &preview.preview1;
            draw.value = control.IsForeDark();
        } else {
            draw.target8 = &preview.preview8;
            draw.value = control.GetForeDarkness();
        }
        break;
    // Leaves all targets null, so DrawInto calls no generator.
    case TLayerKind::Vector:
        break;
    }
    // Has to come directly before the drawing: without it each slider step would go on in the
    // random sequence and all the strokes would jump.
    SeedRandom(seed);
    const uint32_t start = GetTickMs();
    DrawPattern(draw);
    // True only for 32- and 8-bit layers, whose strokes so far exist just as coverage; this step
    // adds the colour. A 1-bit layer was drawn straight into its preview.
    if (draw.target8 == &coverage) {
        int32_t originX = 0, originY = 0;
        view.GetPreviewOrigin(originX, originY);
        if (layer->kind == TLayerKind::Bits32)
            PaintCoverage32(control.GetForeColor(), *layer, coverage, selection, -originX, -originY, preview.preview32);
        else
            PaintCoverage8(control.GetForeColor(), coverage, selection, -originX, -originY, preview.preview8);
    }
    // A thin run's time is not recorded: being quick, it would switch thin strokes off again in
    // the middle of a drag.
    if (!thin)
        lastRenderMs = GetTickMs() - start;
    view.Redraw(window->ViewWindow(), true, false, false);
    if (!thin)
        RestoreCursor(cursor);
}

// Returns an empty change when there is no document or layer, when the layer is a vector one, or
// when the edit touched nothing. The draw record keeps its default scale of 1 and zero mask
// offsets, as the coverage is canvas-sized.
TChange TFormFilterLine::Apply()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return {};
    CMangaEngine& document = *window->engine;
    CMangaLayer* layer = document.GetActiveLayer();
    if (!layer)
        return {};
    const CImageTile8* mask = SelectionMask(document);
    const ProgressBracket progress(false);
    TLineDraw draw;
    draw.mask = mask;
    draw.progress = GetProgressCallback();
    // Strokes outside the selection's bounds need no drawing. Without a selection the clip keeps
    // its default.
    if (mask)
        draw.clip = mask->GetUsedRect();
    CImageTile8 coverage;
    coverage.Resize(document.width, document.height);
    NRECT area(0, 0, coverage.Width(), coverage.Height());
    draw.area = &area;
    draw.target8 = &coverage;
    draw.value = 255;
    // Needs both the dialog's wish and a 1-bit layer. Anti-aliasing is then forced because the
    // screen works from grey coverage, which hard-edged strokes would not supply.
    const bool halftone = HalftoneApply() && layer->kind == TLayerKind::Bits1;
    draw.forceAntiAlias = halftone;
    // The same seed as in the previews; without it OK would paint strokes the user has never seen.
    SeedRandom(seed);
    DrawPattern(draw);
    const uint32_t colour = main.services.control->GetForeColor();
    NRECT touched;
    switch (layer->kind) {
    case TLayerKind::Bits32:
        touched = EditFillMaskLayer32(colour, coverage, document, window->undo, m_undoLabel);
        break;
    case TLayerKind::Bits8:
        touched = EditFillMaskLayer8(colour, coverage, document, window->undo, m_undoLabel);
        break;
    case TLayerKind::Bits1:
        touched = halftone ? EditFillMaskLayer1Halftone(
                      colour, coverage, kHalftoneLines, document.GetDPI(), document, window->undo, m_undoLabel)
                           : EditFillMaskLayer1(colour, coverage, document, window->undo, m_undoLabel);
        break;
    case TLayerKind::Vector:
        return {};
    }
    // A null rectangle means no pixel changed, so neither a refresh nor a change is reported.
    if (touched.IsNull())
        return {};
    EditRefreshLayerRect(document, *layer, touched.x, touched.y, touched.width, touched.height);
    return LayerPixelsEdited(*layer, document.GetActiveLayerIndex(), touched);
}

void TFormFilterLine::TimerTimer()
{
    if (!isVisible())
        return;
    TickLabel();
    if (UpDownWaveNum) {
        // Each control is touched only when its state changes.
        const bool waves = UpDownWaveNum->value() != 0;
        // The labels are found by object name because AddTrackBar keeps them only in its rows.
        // Amplitude and phase mean nothing at a wave count of zero, so they are greyed then.
        for (const char* name : { "TrackBarWavePower", "TrackBarWavePhase", "LabelWavePower", "LabelWavePowerValue",
                 "LabelWavePhase", "LabelWavePhaseValue" })
            if (auto* control = findChild<QWidget*>(QString::fromLatin1(name));
                control && control->isEnabled() != waves)
                control->setEnabled(waves);
    }
    if (IsChanged() && GetTickMs() - lastChangeTime > kSettleMs) {
        // The baseline is renewed before drawing, so the next tick finds nothing changed and the
        // full preview is drawn once.
        SaveState();
        UpdatePreview(false);
    }
}

// Serves each slider made by AddTrackBar, not just the length.
void TFormFilterLine::TrackBarLenChange()
{
    if (resetting)
        return;
    UpdatePreview(true);
    // Stamped after the drawing, so a slow preview does not use up the rest period: the wait
    // counts from its end.
    lastChangeTime = GetTickMs();
}

void TFormFilterLine::StampChange()
{
    if (!resetting)
        lastChangeTime = GetTickMs();
}

void TFormFilterLine::ButtonResetClick()
{
    // Silences TrackBarLenChange and StampChange while the defaults go in, so that one full
    // preview replaces one for each control. SaveState comes last to make the defaults the
    // baseline; otherwise the timer would draw them again.
    resetting = true;
    ResetControls();
    resetting = false;
    UpdatePreview(false);
    SaveState();
}

void TFormFilterLine::CheckBoxAADrawClick()
{
    // Draws in full at once, since one click has no drag to wait for.
    UpdatePreview(false);
}

} // namespace kiln
