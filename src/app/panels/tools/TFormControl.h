#pragma once
#include <array>
#include <cstdint>

#include "dialogs/CMultiTrackBar.h"
#include "dialogs/CUnitSizeEdit.h"
#include "dialogs/TFloatingPanel.h"
#include "platform_qt/CImageView.h"
#include "view/qt/CHookMessage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace kiln {

class CBitmapWindow;
class CConfigFile;
class TFormTextureProperty;
class CMangaControl;
class TMainForm;
struct TControlOption;

// "工具选项": the options of the current tool, one panel per tool family
// under a header with the tool's icon and name. Every option lives in a
// control; one table of the options (control, settings key, default,
// range, tool-state field) drives loading them from section
// "ControlWindow", saving them and copying them into the tool state, which
// happens every 250 ms and on each update, so drawing code reads the
// options from the tool state alone.
class TFormControl : public TFloatingPanel {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 32;
    static constexpr int kHookCount = 25;

    explicit TFormControl(TMainForm& main);
    ~TFormControl() override;

    // Hooks, defaults, the stored place and options, the panels placed and
    // the current tool's shown.
    void FormCreate(const CConfigFile& config);
    // Below the snap panel, shown.
    void ResetPosition() override;
    void SaveSettings(CConfigFile& config) const override;

    // Every control into the tool state.
    void ApplyToToolSettings();
    // The brush window's chosen pattern, loaded by the paste-pattern dialog
    // when it is not yet; null while either window is missing.
    TFormTextureProperty* PreparedStampPattern() const;
    // ApplyToToolSettings, then the current tool's controls enabled by its
    // rules (brush type, shape, selection kind, wand source).
    void UpdateToolPanel();
    // Only the current tool's panel shown, the window sized to it.
    void ShowToolPanel();
    // The fill width's text at the active page's resolution (600 without).
    void ReadFillWidth();
    void UpdateRedrawLabel();
    // The redraw level one step on, from the strongest back to none.
    void AdvanceRedrawLevel();
    void RefreshDocumentStatus();
    void PlacePanel(QWidget* panel);
    void HidePanel(QWidget* panel);

    // The previews: the stamp's two, the gradient sample, the fill
    // opacity slider, the tool's icon in the header.
    void DrawPreviews();
    // The clone stamp's two previews round its source in the active
    // document's active layer; both keep what they hold without a source.
    void DrawClonePreviews();
    void PaintFillAlpha();
    void DrawToolIcon();

    // Handlers.
    void ComboBoxFillWidthSelect();
    void EditFillWidthKeyUp();
    void UpDownFillWidthClick(bool up);
    void PaintBoxFillAlphaMouseDown(int32_t x, int32_t y);
    void PaintBoxFillAlphaMouseMove(int32_t x, int32_t y);
    void PaintBoxFillAlphaMouseUp();
    void EditFillAlphaKeyUp();
    void UpDownFillAlphaClick();
    void RoundChosen(QCheckBox* round);
    void PathRadioClick(int subMode);
    void ComboBoxStampModeSelect();
    void PaintBoxStampClick();

    // The header: the toolbar's picture of the current tool, its name.
    CBitmapWindow* PaintBoxTool = nullptr;
    QLabel* LabelTool = nullptr;
    QTimer* TimerUpdate = nullptr;

    // The fourteen option panels.
    QWidget* PanelBrush = nullptr;
    QWidget* PanelFill = nullptr;
    QWidget* PanelGrad = nullptr;
    QWidget* PanelSelect = nullptr;
    QWidget* PanelWand = nullptr;
    QWidget* PanelBucket = nullptr;
    QWidget* PanelStamp = nullptr;
    QWidget* PanelNone = nullptr;
    QWidget* PanelDot = nullptr;
    QWidget* PanelPath = nullptr;
    QWidget* PanelErase = nullptr;
    QWidget* PanelRange = nullptr;
    QWidget* PanelSpoit = nullptr;
    QWidget* PanelSelectPen = nullptr;

    // Brush.
    QComboBox* ComboBoxBrushBuffer = nullptr;
    QSlider* TrackBarBrushRedraw = nullptr;
    QLabel* LabelRedraw = nullptr;
    QLabel* LabelRedrawValue = nullptr;
    QCheckBox* CheckBoxBrushBezier = nullptr;
    QCheckBox* CheckBoxBrushPress = nullptr;
    QCheckBox* CheckBoxBrushAA = nullptr;
    QCheckBox* CheckBoxBrushDither = nullptr;
    // Dot pen.
    QSpinBox* UpDownDot = nullptr;
    // Stamp.
    QComboBox* ComboBoxStampMode = nullptr;
    QComboBox* ComboBoxStampType = nullptr;
    CBitmapWindow* PaintBoxStamp = nullptr;
    CBitmapWindow* PaintBoxStamp2 = nullptr;
    // Eraser.
    QCheckBox* CheckBoxErasePressureSize = nullptr;
    QCheckBox* CheckBoxErasePressureTrans = nullptr;
    QCheckBox* CheckBoxEraseFade = nullptr;
    QCheckBox* CheckBoxEraseDither = nullptr;
    // Shapes.
    CBitmapWindow* PaintBoxFillAlpha = nullptr;
    QSpinBox* UpDownFillAlpha = nullptr;
    QLineEdit* EditFillAlpha = nullptr;
    QCheckBox* CheckBoxFillAA = nullptr;
    QCheckBox* CheckBoxFillCenter = nullptr;
    QCheckBox* CheckBoxFillOddEven = nullptr;
    QCheckBox* CheckBoxFillAspect = nullptr;
    QCheckBox* CheckBoxFillRound = nullptr;
    QComboBox* ComboBoxFillRound = nullptr;
    QSpinBox* UpDownFillRound = nullptr;
    QLabel* LabelFillRoundRate = nullptr;
    QLabel* LabelFillRoundRatePercent = nullptr;
    QLineEdit* EditFillWidth = nullptr;
    QSpinBox* UpDownFillWidth = nullptr;
    QComboBox* ComboBoxFillWidth = nullptr;
    QLabel* LabelFillWidth = nullptr;
    // Bucket.
    QComboBox* ComboBoxBucketType = nullptr;
    QSpinBox* UpDownBucketThre = nullptr;
    QCheckBox* CheckBoxBucketAA = nullptr;
    QSpinBox* UpDownBucketExtend = nullptr;
    QCheckBox* CheckBoxBucketProtect = nullptr;
    // Gradation.
    QComboBox* ComboBoxGradType = nullptr;
    QComboBox* ComboBoxGradWrap = nullptr;
    QComboBox* ComboBoxGradFill = nullptr;
    CBitmapWindow* PaintBoxGrad = nullptr;
    // Path editing.
    QRadioButton* RadioButtonVertex = nullptr;
    QRadioButton* RadioButtonAdd = nullptr;
    QRadioButton* RadioButtonDelete = nullptr;
    QRadioButton* RadioButtonPick = nullptr;
    // Selections.
    QCheckBox* CheckBoxSelectAA = nullptr;
    QCheckBox* CheckBoxSelectCenter = nullptr;
    QCheckBox* CheckBoxSelectOddEven = nullptr;
    QCheckBox* CheckBoxSelectAspect = nullptr;
    QCheckBox* CheckBoxSelectRound = nullptr;
    QComboBox* ComboBoxSelectRound = nullptr;
    QSpinBox* UpDownSelectRound = nullptr;
    // Wand, colour range, selection pen.
    QComboBox* ComboBoxWandType = nullptr;
    QSpinBox* UpDownWandThre = nullptr;
    QCheckBox* CheckBoxWandAA = nullptr;
    QSpinBox* UpDownWandExtend = nullptr;
    QCheckBox* CheckBoxWandRef = nullptr;
    QSpinBox* UpDownRange = nullptr;
    QCheckBox* CheckBoxSelectPenAA = nullptr;
    // Eyedropper.
    QCheckBox* CheckBoxSpoitIgnore = nullptr;
    QCheckBox* CheckBoxSpoitDraft = nullptr;
    QLabel* LabelNoToolOption = nullptr;

    // The line width in pixels, shown in a unit of the user's choice.
    CUnitSizeEdit fillWidthEdit;
    // The fill opacity in percent, 0 .. 100.
    CMultiTrackBar fillAlphaBar;
    CImageView stampPreview;
    CImageView stampPreview2;
    CImageView gradPreview;
    std::array<CHookMessage, kHookCount> keyHooks;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // TFormControl_Build.cpp: the panels and their controls.
    void BuildPanels();
    void BuildBrushPanels();
    void BuildShapePanels();
    void BuildSelectPanels();
    void BuildOtherPanels();
    void ConnectHandlers();
    std::array<QWidget*, 14> Panels() const;
    QWidget* PanelForTool() const;
    // The control an option of the table lives in.
    QWidget* OptionControl(const TControlOption& option) const;
    // The stored options of section "ControlWindow" into their controls.
    void LoadOptions(const CConfigFile& config);
    int32_t ActiveDpi() const;

    TMainForm& main;
    CMangaControl& control;
};

} // namespace kiln
