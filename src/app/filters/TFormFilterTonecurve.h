#pragma once
#include "app/filters/TFormColorFilter.h"
#include "image/CToneCurve.h"
#include "platform_qt/CImageView.h"

class QComboBox;
class QLabel;
class QStatusBar;

namespace kiln {

class CBitmapWindow;

// "曲线": red, green and blue each through a curve drawn with the mouse on
// a 256 x 256 field; shaping the master curve "RGB" shapes all three
// alike. 8-bit layers take the master curve alone. Every opening starts
// from straight curves; the first release previews, and so does every
// release after it.
class TFormFilterTonecurve : public TFormColorFilter {
    Q_OBJECT
public:
    explicit TFormFilterTonecurve(TMainForm& main);

    void PaintCurve();
    // While the master curve is edited, curves R, G and B become copies of
    // it.
    void CopyMasterCurve();

    // Form coordinates; button 0 the left, 1 any other. The field needs the
    // button, so these stand beside the frame's plain forms.
    using TFormColorFilter::FormMouseDown;
    using TFormColorFilter::FormMouseMove;
    void FormMouseDown(int button, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y, bool leftHeld);
    void FormMouseUp() override;
    void ComboBoxChSelect();

    QLabel* LabelEdit = nullptr;
    QComboBox* ComboBoxCh = nullptr;
    QStatusBar* StatusBar = nullptr;
    // The curve field's place (PaintBoxView) on the form's surface.
    CBitmapWindow* Surface = nullptr;

    CImageView view;
    CToneCurve curve;

protected:
    TFilterRun Run(double scale) const override;
    void Prepare(TMDIChild& window) override;
    void FormShow() override;
    void SurfaceMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int32_t x, int32_t y) override;

private:
    bool m_bits32 = true;
};

} // namespace kiln
