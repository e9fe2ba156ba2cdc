#pragma once
#include <QEvent>

#include "app/filters/TFormFilter.h"

class QLabel;
class QSlider;

namespace kiln {

class CBitmapWindow;

// The frame of the colour filters (levels, curves, HSV, balance,
// posterize, channel): no settle timer and no lengths to scale, and the
// preview covers the visible part of the layer whatever the selection
// (TMDIChild::GetFilterPreviewArea). Each dialog previews at once on the
// changes its own rules name.
class TFormColorFilter : public TFormFilter {
    Q_OBJECT
public:
    using TFormFilter::TFormFilter;

    void UpdatePreview() override;

protected:
    // Showing: value texts, then the preview.
    void FormShow() override;
    // The dialog's value texts; none by default.
    virtual void UpdateLabels() { }
    // A control's change: value texts and preview, unless it came from
    // Resetting.
    void ControlChanged();
    // Runs moves with the guard set, so that the changes they make to the
    // controls preview nothing.
    template <class Moves> void Resetting(Moves moves)
    {
        m_resetting = true;
        moves();
        m_resetting = false;
    }

    // Whether the preview runs under the wait cursor.
    bool previewWaitCursor = false;

    // Form pieces the colour dialogs share: a label, and a horizontal track
    // bar with ticks every 10 and its range and position.
    QLabel* AddLabel(const char* name, const QString& text, int x, int y);
    QSlider* AddTrackBar(const char* name, int x, int y, int width, int low, int high, int position);

    // The drawing surface of a dialog whose sliders or fields have no
    // windows: a w x h area at the form's origin, behind the controls,
    // whose presses, moves and releases go to SurfaceMouse in form
    // coordinates (moves without a button too when tracking).
    CBitmapWindow* AddSurface(int w, int h, bool tracking);
    // button: the pressed or released one (none for a move); held: the
    // buttons down. By default a press goes to FormMouseDown, a move to
    // FormMouseMove and a release to FormMouseUp.
    virtual void SurfaceMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int32_t x, int32_t y);
    virtual void FormMouseDown(int32_t, int32_t) { }
    virtual void FormMouseMove(int32_t, int32_t) { }
    virtual void FormMouseUp() { }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CBitmapWindow* m_surface = nullptr;
    bool m_resetting = false;
};

} // namespace kiln
