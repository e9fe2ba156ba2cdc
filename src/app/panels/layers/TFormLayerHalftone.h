#pragma once
#include "app/panels/layers/LayerPropertyDialogs.h"
#include "platform_qt/CImageView.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kiln {

class CBitmapWindow;
class CImage32;
class CMangaLayer;
class TMainForm;

// A white-to-black ramp over the w x h block at (x, y) of image, drawn
// through the layer's halftone screen when it has one: each pixel black
// where the screen prints a dot for its ink (255 minus its blue), white
// elsewhere. Without a screen the plain ramp stays.
void DrawHalftonePreview(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, const CMangaLayer& layer);

// "半调网屏设置": the halftone screen of the active 8-bit layer switched on
// or off and its ruling chosen. Each change goes into the layer at once and
// the ramp shows the screen; the layer panel's command decides afterwards
// whether the change stays. Made once at start-up.
class TFormLayerHalftone : public QDialog, public ILayerHalftoneDialog {
    Q_OBJECT
public:
    explicit TFormLayerHalftone(TMainForm& main);
    ~TFormLayerHalftone() override;

    void Setup(bool checked, const std::string& lineText) override;
    bool Execute() override;
    bool HalftoneChecked() const override;
    std::string HalftoneLineText() const override;

    // The controls' screen into the active layer (a ruling that is no
    // number changes nothing), without laying its preview tiles anew.
    void ApplyToActiveLayer();
    // The active layer's ramp, framed, into the preview.
    void DrawPreview();

    void ComboBoxHalftoneLineSelect();
    void CheckBoxHalftoneClick();

    CBitmapWindow* PaintBox = nullptr;
    QLabel* LabelHalftone = nullptr;
    QCheckBox* CheckBoxHalftone = nullptr;
    QComboBox* ComboBoxHalftoneLine = nullptr;
    QLabel* LabelLine = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    CImageView preview;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMainForm& m_main;
};

} // namespace kiln
