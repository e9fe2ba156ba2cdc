#pragma once
#include "app/panels/layers/LayerPropertyDialogs.h"
#include "dialogs/CMultiTrackBar.h"
#include "image/CColorPalette.h"
#include "image/CImage32.h"
#include "platform_qt/CImageView.h"

#include <QDialog>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;

namespace kiln {

class CBitmapWindow;
class CMangaLayer;
class TMainForm;

// "图层属性": name, opacity, blend mode, colour, halftone screen,
// anti-aliasing and draft flag of one layer, with a preview of the layer
// and the page's frame on it. Opacity, mode, anti-aliasing and colour go
// into the active layer while the dialog is open; the layer panel's
// command records, applies the rest or puts the layer back afterwards.
// Made once at start-up.
class TFormLayerProperty : public QDialog, public ILayerPropertyDialog {
    Q_OBJECT
public:
    static constexpr int32_t kPreviewWidth = 185;
    static constexpr int32_t kPreviewHeight = 216;
    static constexpr int kPresetNames = 14;

    explicit TFormLayerProperty(TMainForm& main);
    ~TFormLayerProperty() override;

    void SetFromLayer(const CMangaLayer* layer) override;
    bool Execute() override;
    std::string NameText() const override;
    void GetProps(TMangaLayerProp& prop) const override;
    bool HalftoneChecked() const override;
    std::string HalftoneLineText() const override;

    // Slider, colour box, preview, picker and read-outs drawn again.
    void Repaint();
    // The picker's colour into the active layer, when it has a colour.
    void ApplyPickedColor();
    void UpdateHalftoneEnabled();

    // Form coordinates; the slider and the picker take them.
    void FormMouseDown(int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp();
    void PaintBoxClick();
    void PaintBoxPreviewMouseDown(int32_t x, int32_t y);
    void ComboBoxModeSelect();
    void ComboBoxAASelect();
    void SpeedButtonClick();
    void LayerItemClick(int index);

    QLabel* LabelName = nullptr;
    QLineEdit* EditName = nullptr;
    QPushButton* SpeedButton = nullptr;
    QMenu* PopupMenu = nullptr;
    std::array<QAction*, kPresetNames> LayerItems {};
    QLabel* LabelTrans = nullptr;
    CBitmapWindow* PaintBoxAlpha = nullptr;
    QLabel* LabelAlpha = nullptr;
    QLabel* LabelOp = nullptr;
    QComboBox* ComboBoxMode = nullptr;
    QLabel* LabelColor = nullptr;
    CBitmapWindow* PaintBox = nullptr;
    CBitmapWindow* PaintBoxGrad = nullptr;
    CBitmapWindow* PaintBoxHue = nullptr;
    QLabel* LabelR = nullptr;
    QLabel* LabelG = nullptr;
    QLabel* LabelB = nullptr;
    QLabel* LabelDensity = nullptr;
    CBitmapWindow* PaintBoxPreview = nullptr;
    QLabel* LabelImage = nullptr;
    QLabel* LabelHalftone = nullptr;
    QCheckBox* CheckBoxHalftone = nullptr;
    QComboBox* ComboBoxHalftoneLine = nullptr;
    QLabel* LabelLine = nullptr;
    QLabel* LabelAA = nullptr;
    QComboBox* ComboBoxAA = nullptr;
    QCheckBox* CheckBoxDraft = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    CColorPalette palette;
    CMultiTrackBar alphaSlider;
    CImageView colorBox;
    // Where the thumbnail sits in the preview.
    int32_t thumbX = 0;
    int32_t thumbY = 0;
    CImageView preview;
    CImage32 thumbnail;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // The active document window's page and active layer; null without.
    CMangaLayer* ActiveLayer() const;
    void RefitDocument();
    void PaintPicker(bool coloured, uint32_t colour);

    TMainForm& m_main;
};

} // namespace kiln
