#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

#include "dialogs/CMultiTrackBar.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "platform_qt/CImageView.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace kiln {

class TMainForm;

// "图案粘贴": where and how the selected pattern is pasted into the active
// layer: density, hue shift (colour patterns), whole magnification, angle,
// and a position dragged in the picture box. It holds the pattern being
// pasted (plain, tiled and reduced, in the depth the file holds), shows a
// still picture of it, and after every change asks the brush window to
// draw the paste into the document view's preview. The brush window's
// paste command prepares it, runs it and reads its values. Made once at
// start-up; the position and angle outlive each paste.
class TFormTextureProperty : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kPictureWidth = 300;
    static constexpr int32_t kPictureHeight = 256;

    explicit TFormTextureProperty(TMainForm& main);
    ~TFormTextureProperty() override;

    // Density 100, hue 0, magnification 1; angle and position stay.
    void ResetValues();
    // The density as an alpha 0..255: 1 % gives 3, 50 % 128.
    int32_t GetDensityAlpha() const;
    // The negated position in "X : " and "Y : ", the hue, the degree sign.
    void ShowPosition();
    // The paste preview of the active document window, sampled without
    // smoothing when fast; nothing without a document window.
    void UpdatePreview(bool fast);
    // The tiled pattern of the kind (1, 8 or 32) from its plain image.
    void BuildTiledPattern(int32_t kind);
    // Copies the picture into the picture box, framed, and repaints the
    // sliders.
    void PaintPreviewBox();

    double HueValue() const { return hueSlider.GetValue(0); }
    double AngleValue() const { return angleSlider.GetValue(0); }
    double DensityValue() const { return densitySlider.GetValue(0); }

    // Handlers, named after the controls they serve; points in the picture
    // box. The up-downs' handlers also take what is typed into their edits
    // (which accept whole numbers in range only).
    void PaintBoxMouseDown(int32_t x, int32_t y);
    void PaintBoxMouseMove(int32_t x, int32_t y);
    void PaintBoxMouseUp();
    void UpDownFillAlphaClick();
    void UpDownDegClick();
    void UpDownZoomClick();
    void CheckBox45Click();
    void CheckBoxSelectClick();
    void ButtonResetClick();

    // Controls.
    // Takes the drags; the dialog paints the picture under it.
    QWidget* PaintBox = nullptr;
    QStatusBar* StatusBar = nullptr;
    QGroupBox* GroupBox = nullptr;
    QLabel* LabelDensity = nullptr;
    QLineEdit* EditFillAlpha = nullptr; // the text part of UpDownFillAlpha
    QSpinBox* UpDownFillAlpha = nullptr;
    QLabel* LabelHue = nullptr;
    QLabel* LabelColor = nullptr;
    QLabel* LabelZoom = nullptr;
    QLineEdit* EditZoom = nullptr;
    QSpinBox* UpDownZoom = nullptr;
    QLabel* LabelAngle = nullptr;
    QLineEdit* EditDeg = nullptr;
    QSpinBox* UpDownDeg = nullptr;
    QLabel* LabelDeg = nullptr;
    QCheckBox* CheckBox45 = nullptr;
    QLabel* LabelX = nullptr;
    QLabel* LabelY = nullptr;
    QPushButton* ButtonReset = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QCheckBox* CheckBoxSelect = nullptr;

    // The sliders on the rectangles of the paint boxes PaintBoxFillAlpha,
    // PaintBoxColor and PaintBoxDeg, one thumb each.
    CMultiTrackBar densitySlider;
    CMultiTrackBar hueSlider;
    CMultiTrackBar angleSlider;

    // The prepared pattern: its depth, its plain image of that depth, its
    // tiled copy with the reduced levels, and the file it came from. A
    // pattern that failed to load leaves nothing prepared.
    int32_t kind = 32;
    bool prepared = false;
    std::string path;
    CImage32 image32;
    CImage8 image8;
    CImage1 image1;
    CImageTile32 tiles32;
    CImageTile8 tiles8;
    CImageTile1 tiles1;
    CMangaMipmap32 mipmap32;
    CMangaMipmap8 mipmap8;
    CMangaMipmap1 mipmap1;
    // The pattern's picture and the buffer it is framed in.
    CImageView picture;
    CImageView screen;

    // The paste position in pattern pixels, and the picture drag.
    double positionX = 0;
    double positionY = 0;
    bool dragging = false;
    int32_t lastX = 0;
    int32_t lastY = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A slider press, move or release, each followed as its handler says.
    void SliderEvent(CMultiTrackBar& slider, int phase, int32_t x, int32_t y);
    void SliderChanged(CMultiTrackBar& slider, int phase);
    void SetSpin(QSpinBox* box, int value);

    TMainForm& m_main;
};

} // namespace kiln
