/*
 * Carries option values between three places: the panel's controls, the settings file and the
 * shared CMangaControl tool state. FormCreate puts the table's defaults into the controls and then
 * lets LoadOptions overwrite those that were stored; SaveSettings goes the other way.
 * ApplyToToolSettings copies the controls into the tool state, both on the timer and at the start
 * of UpdateToolPanel, whose enabling rules read that state. Tool, brush, colour and page notices
 * decide what is refreshed, and ShowToolPanel makes one panel visible at a time. The fill width is
 * the exception throughout, as it goes through fillWidthEdit and not through a plain control
 * value.
 */
#include "app/panels/tools/TFormControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/panels/tools/TControlOptions.h"
#include "app/panels/tools/TFormToolbar.h"
#include "app/shell/ApplicationOptions.h"
#include "app/shell/PanelInput.h"
#include "engine/CMangaEngine.h"
#include "input/CMangaEvent.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/CConfigFile.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr int kUpdateMs = 250;
constexpr const char* kSection = "ControlWindow";

// The check boxes whose keys and wheel turns go to the panel, so that the
// tool keys work while one of them has the focus.
constexpr const char* kHookedBoxes[TFormControl::kHookCount] = { "CheckBoxBrushPress", "CheckBoxBrushAA",
    "CheckBoxBrushDither", "CheckBoxBrushBezier", "CheckBoxErasePressureSize", "CheckBoxErasePressureTrans",
    "CheckBoxEraseFade", "CheckBoxEraseDither", "CheckBoxSelectAA", "CheckBoxSelectOddEven", "CheckBoxSelectCenter",
    "CheckBoxSelectAspect", "CheckBoxSelectRound", "CheckBoxSelectPenAA", "CheckBoxWandRef", "CheckBoxWandAA",
    "CheckBoxFillAA", "CheckBoxFillOddEven", "CheckBoxFillCenter", "CheckBoxFillAspect", "CheckBoxFillRound",
    "CheckBoxBucketAA", "CheckBoxBucketProtect", "CheckBoxSpoitIgnore", "CheckBoxSpoitDraft" };

// The reading half of the pair with SetControlValue. A combo box without a selection yields -1,
// and a widget of another kind yields 0.
int32_t ControlValue(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return box->isChecked() ? 1 : 0;
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentIndex();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (const auto* track = qobject_cast<const QSlider*>(control))
        return track->value();
    return 0;
}

// A stored value into its control. An item index outside the list keeps
// the default, so the tool state never receives an index the drawing code
// does not know; up-downs and track bars hold a value to their range.
void SetControlValue(QWidget* control, int32_t value)
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        box->setChecked(value != 0);
    else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A list of four items accepts 0 to 3; a stored 4 or -1 is dropped and the earlier
        // selection stays.
        if (value >= 0 && value < combo->count())
            combo->setCurrentIndex(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control))
        spin->setValue(value);
    else if (auto* track = qobject_cast<QSlider*>(control))
        track->setValue(value);
}

void Enable(std::initializer_list<QWidget*> controls, bool on)
{
    for (QWidget* control : controls)
        control->setEnabled(on);
}

} // namespace

TFormControl::TFormControl(TMainForm& main_)
    : TFloatingPanel(&main_, kSection)
    , main(main_)
    , control(*main_.services.control)
{
    setObjectName(QStringLiteral("FormControl"));
    setWindowTitle(QStringLiteral("工具选项"));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The controls have to exist before the notices below are connected, because UpdateToolPanel
    // and ShowToolPanel use their pointers without a null check.
    BuildPanels();
    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    TimerUpdate->setInterval(kUpdateMs);
    connect(TimerUpdate, &QTimer::timeout, this, &TFormControl::ApplyToToolSettings);
    ConnectHandlers();
    // The panel shows the current tool's options, with previews drawn in
    // the foreground colour.
    DocumentNotifier& notices = main.services.notices;
    connect(&notices, &DocumentNotifier::toolChanged, this, [this] {
        // The options are copied and enabled first, then the panel is swapped and the window
        // resized, and only then are the previews and header drawn for the new tool.
        UpdateToolPanel();
        ShowToolPanel();
        DrawPreviews();
        DrawToolIcon();
        // The toolbar is looked up at each notice, not kept; while it does not exist the label
        // simply keeps its previous text.
        if (const auto* toolbar = qobject_cast<const TFormToolbar*>(this->main.FindForm("FormToolbar"))) {
            LabelTool->setText(toolbar->ToolName());
            LabelTool->adjustSize();
        }
    });
    // Whether a stroke can be redrawn or dithered depends on the brush, so a brush change needs
    // the enabling rules run again, while option and colour changes only need new previews.
    connect(&notices, &DocumentNotifier::brushChanged, this, &TFormControl::UpdateToolPanel);
    connect(&notices, &DocumentNotifier::toolOptionsChanged, this, &TFormControl::DrawPreviews);
    connect(&notices, &DocumentNotifier::colourChanged, this, &TFormControl::DrawPreviews);
    connect(&notices, &DocumentNotifier::activeDocumentChanged, this, [this] {
        DrawPreviews();
        // A width in centimetres or inches means other pixels at this
        // page's resolution.
        ReadFillWidth();
    });
}

TFormControl::~TFormControl() = default;

void TFormControl::FormCreate(const CConfigFile& config)
{
    const int all = CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp;
    // Each box is found by its object name, so an entry of kHookedBoxes has to match the name the
    // control was given, and the table must fill all kHookCount places.
    for (int i = 0; i < kHookCount; ++i)
        keyHooks[size_t(i)].Hook(this, findChild<QWidget*>(QString::fromLatin1(kHookedBoxes[i])), all);
    // The defaults go in before LoadOptions, which touches only what the file contains; an option
    // with no key or no stored entry therefore keeps the value set here. The width is skipped
    // because fillWidthEdit receives its start value below.
    for (const TControlOption& option : ControlOptions())
        if (option.kind != TOptionControl::Width)
            SetControlValue(OptionControl(option), option.initial);
    // The edit has to be attached and set to pixels before LoadOptions, which writes a stored
    // pixel count as text and has it read back through this object.
    fillWidthEdit.Attach(EditFillWidth, ComboBoxFillWidth, nullptr, nullptr);
    fillWidthEdit.SetSize(SizeUnitPixel, SizeUnitPixel, 15.0, 1.0, 600);
    fillAlphaBar.SetBounds(0, 0, PaintBoxFillAlpha->width(), PaintBoxFillAlpha->height());
    fillAlphaBar.SetRange(0.0, 100.0);
    fillAlphaBar.AddValue(100.0);
    if (!LoadPlacement(config))
        ResetPosition();
    LoadOptions(config);
    // The preview bitmaps take their size from the paint boxes they are shown in, so the boxes
    // must already have their final size.
    stampPreview.Resize(PaintBoxStamp->width(), PaintBoxStamp->height());
    stampPreview2.Resize(PaintBoxStamp2->width(), PaintBoxStamp2->height());
    gradPreview.Resize(PaintBoxGrad->width(), PaintBoxGrad->height());
    for (QWidget* panel : Panels())
        PlacePanel(panel);
    // Has to follow LoadOptions, so that the text matches the restored level and not the default
    // one.
    UpdateRedrawLabel();
    ShowToolPanel();
    DrawToolIcon();
}

void TFormControl::LoadOptions(const CConfigFile& config)
{
    for (const TControlOption& option : ControlOptions()) {
        if (!option.key)
            continue;
        int32_t value = 0;
        bool flag = false;
        if (option.kind == TOptionControl::Check) {
            // A missing key makes the getter return false and the control is left alone; testing
            // the result is what separates "not stored" from a stored false.
            if (config.GetBool(kSection, option.key, flag))
                SetControlValue(OptionControl(option), flag ? 1 : 0);
        } else if (config.GetInt(kSection, option.key, value)) {
            if (option.kind == TOptionControl::Width) {
                // Setting the text alone would not change the width; ReadFillWidth turns it into
                // the value that ApplyToToolSettings and SaveSettings use.
                EditFillWidth->setText(QString::number(value));
                ReadFillWidth();
            } else {
                SetControlValue(OptionControl(option), value);
            }
        }
    }
}

void TFormControl::SaveSettings(CConfigFile& config) const
{
    TFloatingPanel::SaveSettings(config);
    for (const TControlOption& option : ControlOptions()) {
        if (!option.key)
            continue;
        // The type written has to match the one LoadOptions reads: a bool for check boxes and an
        // integer for all other kinds.
        if (option.kind == TOptionControl::Check)
            config.SetBool(kSection, option.key, ControlValue(OptionControl(option)) != 0);
        else if (option.kind == TOptionControl::Width)
            // Pixels of a width typed in centimetres can pass any integer.
            config.SetInt(kSection, option.key, ClampedTrunc<int32_t>(fillWidthEdit.width, INT32_MIN, INT32_MAX));
        else
            config.SetInt(kSection, option.key, ControlValue(OptionControl(option)));
    }
}

void TFormControl::ResetPosition()
{
    if (const QWidget* snap = main.FindForm("FormAlign")) {
        // Placed below the snap panel's frame, which itself goes below the navigator, so the two
        // have to be reset in that order to stack properly. Without the snap panel this one is
        // shown where it is.
        const QRect frame = snap->frameGeometry();
        MoveFrame(QPoint(frame.x(), frame.y() + frame.height()));
    }
    ShowAndRemember();
}

void TFormControl::ApplyToToolSettings()
{
    for (const TControlOption& option : ControlOptions()) {
        // The tool state gets the width with its fraction, while the settings file keeps whole
        // pixels: 15.7 is drawn with as 15.7 but comes back as 15 in the next run.
        if (option.kind == TOptionControl::Width)
            control.lineWidth = fillWidthEdit.width;
        else if (option.apply)
            option.apply(control, ControlValue(OptionControl(option)));
    }
    // The pattern stamp paints the pattern chosen in the brush window, loaded
    // by the paste-pattern dialog at the page's resolution.
    const TMangaToolMode& tool = main.services.toolMode;
    // Tested after the loop, so stampMode is the value just copied from its control and not the
    // one of the previous pass.
    if (!tool.IsStamp() || control.stampMode != 1)
        return;
    TFormTextureProperty* dialog = PreparedStampPattern();
    // At most one of the three pointers is set, by the pattern's depth: kind 8 sets stampPattern8
    // and clears the other two, and without a dialog all are null. They point into the dialog's
    // own images, so the tool state does not own them.
    control.stampPattern32 = dialog && dialog->kind == 32 ? &dialog->image32 : nullptr;
    control.stampPattern8 = dialog && dialog->kind == 8 ? &dialog->image8 : nullptr;
    control.stampPattern1 = dialog && dialog->kind == 1 ? &dialog->image1 : nullptr;
    DrawPreviews();
}

TFormTextureProperty* TFormControl::PreparedStampPattern() const
{
    auto* brush = qobject_cast<TFormBrush*>(main.FindForm("FormBrush"));
    if (!brush)
        return nullptr;
    // The pattern has to be prepared before the dialog is fetched. The result can still be null,
    // which is why the caller checks it.
    brush->PreparePastePattern();
    return brush->TextureProperty();
}

void TFormControl::UpdateToolPanel()
{
    // Comes first because the rules below read fillRound and selectRound from the tool state; with
    // old values the antialiasing box would lag behind the rounding box.
    ApplyToToolSettings();
    const TMangaToolMode& tool = main.services.toolMode;
    if (tool.IsPaint()) {
        const CBrushInfo* brush = control.GetBrushInfo();
        // Without brush info both the redraw controls and the dither box are disabled.
        const bool redraw = brush && brush->CanRedrawStroke();
        Enable({ LabelRedraw, TrackBarBrushRedraw, LabelRedrawValue }, redraw);
        CheckBoxBrushDither->setEnabled(brush && brush->CanDither());
    } else if (tool.kind == TMangaToolMode::kFill) {
        const uint8_t shape = tool.fillMode;
        Enable({ EditFillWidth, LabelFillWidth, ComboBoxFillWidth },
            shape == kFillLineSub || shape == kFillFrameSub || shape == kFillRectFrameSub);
        Enable({ CheckBoxFillRound, ComboBoxFillRound, UpDownFillRound, LabelFillRoundRate, LabelFillRoundRatePercent },
            shape == kFillPolygonSub || shape == kFillRectSub);
        Enable({ CheckBoxFillAspect, CheckBoxFillCenter },
            shape == kFillRectSub || shape == kFillEllipseSub || shape == kFillRectFrameSub);
        // A rectangle offers antialiasing only while its corners are rounded, and a rectangular
        // frame never does. An ellipse or polygon has it enabled whatever the rounding box says.
        if (shape == kFillRectSub)
            CheckBoxFillAA->setEnabled(control.fillRound);
        else
            CheckBoxFillAA->setEnabled(shape != kFillRectFrameSub);
        CheckBoxFillOddEven->setEnabled(shape == kFillPolygonSub);
    } else if (tool.kind == TMangaToolMode::kSelect) {
        const uint8_t shape = tool.selectMode;
        CheckBoxSelectOddEven->setEnabled(shape == kSelectPolygonSub || shape == kSelectLassoSub);
        Enable({ CheckBoxSelectAspect, CheckBoxSelectCenter }, shape == kSelectRectSub || shape == kSelectEllipseSub);
        Enable({ CheckBoxSelectRound, ComboBoxSelectRound, UpDownSelectRound },
            shape == kSelectPolygonSub || shape == kSelectRectSub);
        // The same rule as for filled shapes in one expression: a lasso passes by the first test,
        // a rectangle only when selectRound is set.
        CheckBoxSelectAA->setEnabled(shape != kSelectRectSub || control.selectRound);
        CheckBoxWandRef->setEnabled(ComboBoxWandType->currentIndex() == 0);
    }
}

// Always yields one of the panels, with PanelNone for tools without options, so ShowToolPanel can
// use the result unchecked. A new tool kind or sub-mode falls to a default until it gets a case
// here.
QWidget* TFormControl::PanelForTool() const
{
    const TMangaToolMode& tool = main.services.toolMode;
    switch (tool.kind) {
    case TMangaToolMode::kBrush:
        return tool.brushMode == kStampSub ? PanelStamp
            : tool.brushMode == kEraserSub ? PanelErase
            : tool.brushMode == kDotPenSub ? PanelDot
                                           : PanelBrush;
    case TMangaToolMode::kFill:
        return tool.fillMode == kBucketSub ? PanelBucket : PanelFill;
    case TMangaToolMode::kGradation:
        return tool.gradMode == kGradationSub ? PanelGrad : PanelNone;
    case TMangaToolMode::kObject:
        return PanelPath;
    case TMangaToolMode::kSelect:
        switch (tool.selectMode) {
        case kSelectWandSub:
            return PanelWand;
        case kSelectRangeSub:
            return PanelRange;
        case kSelectPenSub:
        case kSelectEraserSub:
            return PanelSelectPen;
        // The remaining selection modes, such as rectangle, ellipse, polygon and lasso, share one
        // panel; UpdateToolPanel then enables the controls that suit the shape.
        default:
            return PanelSelect;
        }
    case TMangaToolMode::kView:
        return tool.viewMode == kEyedropperSub ? PanelSpoit : PanelNone;
    default:
        return PanelNone;
    }
}

void TFormControl::ShowToolPanel()
{
    for (QWidget* panel : Panels())
        HidePanel(panel);
    QWidget* panel = PanelForTool();
    // The panels differ in size, so the window follows the one shown: a panel 100 pixels high
    // gives a window of 100 + 32 = 132.
    setFixedSize(panel->width(), panel->height() + kHeaderHeight);
    // Enabling the panel does not undo UpdateToolPanel's work, since Qt keeps a child disabled if
    // it was disabled explicitly.
    panel->setEnabled(true);
    panel->setVisible(true);
}

void TFormControl::PlacePanel(QWidget* panel)
{
    // All panels share this spot under the header, so they would cover one another if more than
    // one were visible.
    panel->move(0, kHeaderHeight);
}

void TFormControl::HidePanel(QWidget* panel)
{
    // The enabled flag doubles as the mark of a shown panel. New Qt widgets start enabled, so the
    // first pass hides every panel and later ones skip those already hidden.
    if (panel->isEnabled()) {
        panel->setEnabled(false);
        panel->setVisible(false);
    }
}

int32_t TFormControl::ActiveDpi() const
{
    const TMDIChild* window = ActiveDocumentWindow(main);
    return window && window->engine ? window->engine->GetDPI() : 600;
}

void TFormControl::ReadFillWidth()
{
    // The resolution is asked for at each call because the same text can mean another width: one
    // inch is 600 pixels at 600 dpi but 350 at 350 dpi.
    fillWidthEdit.ReadWidth(ActiveDpi());
}

void TFormControl::UpdateRedrawLabel()
{
    static constexpr const char* kChinese[] = { "[无]", "[弱]", "[中]", "[强]" };
    static constexpr const char* kEnglish[] = { "[None]", "[Weak]", "[Normal]", "[Strong]" };
    const int level = TrackBarBrushRedraw->value();
    // The level indexes both tables, so a track bar position outside 0 to 3 leaves the label as it
    // was.
    if (level < 0 || level > 3)
        return;
    const bool english = ApplicationOptions()->language != 0;
    LabelRedrawValue->setText(QString::fromUtf8(english ? kEnglish[level] : kChinese[level]));
    LabelRedrawValue->adjustSize();
}

void TFormControl::AdvanceRedrawLevel()
{
    const int level = TrackBarBrushRedraw->value();
    // Going through the track bar makes Qt signal the change, so whatever listens to the slider
    // reacts as if the user had moved it. With a maximum of 3, level 2 goes to 3 and 3 goes to 0.
    TrackBarBrushRedraw->setValue(level >= TrackBarBrushRedraw->maximum() ? 0 : level + 1);
}

void TFormControl::RefreshDocumentStatus()
{
    if (TMDIChild* window = ActiveDocumentWindow(main)) {
        window->input.UpdateStatusText();
        window->UpdateStatusBar();
    }
}

bool TFormControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PaintBoxFillAlpha) {
        const QEvent::Type type = event->type();
        // These three events are consumed, so the opacity bar is operated entirely by the
        // handlers. By default Qt sends moves only while a button is held, which makes them drags.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (type == QEvent::MouseButtonPress)
                PaintBoxFillAlphaMouseDown(at.x(), at.y());
            else if (type == QEvent::MouseMove)
                PaintBoxFillAlphaMouseMove(at.x(), at.y());
            else
                PaintBoxFillAlphaMouseUp();
            return true;
        }
    } else if (watched == PaintBoxStamp && event->type() == QEvent::MouseButtonRelease) {
        PaintBoxStampClick();
        return true;
    } else if ((watched == UpDownFillRound || watched == UpDownSelectRound)
        && event->type() == QEvent::MouseButtonPress) {
        // The press is not consumed: after the matching round box is handled, the event goes on to
        // the base class and the spin box still steps.
        RoundChosen(watched == UpDownFillRound ? CheckBoxFillRound : CheckBoxSelectRound);
    } else if ((watched == EditFillWidth || watched == EditFillAlpha || watched == UpDownFillAlpha)
        && event->type() == QEvent::KeyRelease) {
        // Key releases are used because the edit has already taken in the character by then, so
        // the handler sees the complete text. These events also continue to the base class.
        if (watched == EditFillWidth)
            EditFillWidthKeyUp();
        else
            EditFillAlphaKeyUp();
    }
    return TFloatingPanel::eventFilter(watched, event);
}

void TFormControl::keyPressEvent(QKeyEvent* event)
{
    // Also the end of the road for keys hooked from the check boxes, which is how tool shortcuts
    // still reach the main window after a box was clicked.
    ForwardPanelKey(main, event, true);
}

void TFormControl::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, false);
}

void TFormControl::wheelEvent(QWheelEvent* event)
{
    ForwardPanelWheel(main, event);
}

void TFormControl::paintEvent(QPaintEvent* event)
{
    TFloatingPanel::paintEvent(event);
}

} // namespace kiln
