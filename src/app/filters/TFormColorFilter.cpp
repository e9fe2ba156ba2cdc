/*
 * Gives the colour filter dialogs their live preview and the pieces they are built from. A
 * control's change or the first showing refreshes the value texts and then runs the dialog's
 * kernel over a fresh copy of the layer in the view. Mouse input on the optional drawing surface
 * is caught by an event filter and handed on as press, move and release. OK and Cancel stay with
 * the base class.
 */
#include "app/filters/TFormColorFilter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <optional>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/TFilterScope.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/TViewPreviewState.h"

namespace kiln {

void TFormColorFilter::UpdatePreview()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    // Every preview starts again from the unfiltered layer.
    window->view.BeginPreview();
    const CMangaLayer* layer = window->engine->GetActiveLayer();
    if (!layer)
        return;
    TFilterScope scope;
    window->GetFilterPreviewArea(scope);
    TViewPreviewState& preview = window->view.Preview();
    {
        // The wait cursor is held by this inner block, so it is gone again before the view is
        // redrawn.
        std::optional<WaitCursorScope> wait;
        if (previewWaitCursor)
            wait.emplace();
        const TFilterRun run = Run(1.0);
        // Another kind of layer is shown as it is.
        if (layer->kind == TLayerKind::Bits32 && run.run32)
            run.run32(scope, preview.preview32);
        else if (layer->kind == TLayerKind::Bits8 && run.run8)
            run.run8(scope, preview.preview8);
    }
    // Reached for a layer no kernel ran on as well, so that the view shows the preview as
    // BeginPreview left it.
    window->view.Redraw(window->ViewWindow(), true, false, false);
}

void TFormColorFilter::FormShow()
{
    UpdateLabels();
    UpdatePreview();
}

void TFormColorFilter::ControlChanged()
{
    // Moves made inside Resetting end here. The code that resets has to refresh the texts and the
    // preview itself once it is done.
    if (m_resetting)
        return;
    UpdateLabels();
    UpdatePreview();
}

CBitmapWindow* TFormColorFilter::AddSurface(int w, int h, bool tracking)
{
    // Call this before adding labels and track bars: Qt stacks later children above earlier ones,
    // and a surface made last would cover them and take their mouse input.
    m_surface = new CBitmapWindow(this);
    m_surface->setObjectName(QStringLiteral("Surface"));
    m_surface->setGeometry(0, 0, w, h);
    m_surface->setMouseTracking(tracking);
    m_surface->installEventFilter(this);
    return m_surface;
}

void TFormColorFilter::showEvent(QShowEvent* event)
{
    // The surface has its size now. Where nothing is drawn it shows the
    // form's own colour, under the labels that stand on it; the dialog
    // then draws its parts on showing.
    if (m_surface) {
        CImage32 ground(m_surface->width(), m_surface->height());
        ground.Fill(palette().color(QPalette::Window).rgb() | 0xff000000u);
        m_surface->Blit(ground, 0, 0, 0, 0, ground.width, ground.height);
    }
    // The base class calls FormShow from here, which may draw on the surface. Filling the ground
    // after this call would wipe that out.
    TFormFilter::showEvent(event);
}

void TFormColorFilter::SurfaceMouse(QEvent::Type type, Qt::MouseButton, Qt::MouseButtons, int32_t x, int32_t y)
{
    if (type == QEvent::MouseButtonPress)
        FormMouseDown(x, y);
    else if (type == QEvent::MouseMove)
        FormMouseMove(x, y);
    else
        FormMouseUp();
}

bool TFormColorFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_surface || m_surface == nullptr
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return TFormFilter::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is relative to the surface, which sits at the form's origin, so it serves as
    // form coordinates unchanged.
    const QPoint at = mouse->position().toPoint();
    SurfaceMouse(type, mouse->button(), mouse->buttons(), at.x(), at.y());
    return true;
}

QLabel* TFormColorFilter::AddLabel(const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    // The size is fitted to this text once. A longer text set later is cut off unless the label is
    // adjusted again.
    label->adjustSize();
    return label;
}

QSlider* TFormColorFilter::AddTrackBar(const char* name, int x, int y, int width, int low, int high, int position)
{
    auto* bar = new QSlider(Qt::Horizontal, this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(x, y, width, 25);
    // The range must come before the value, since a slider clamps to the range it has. With Qt's
    // default of 0 to 99, a position of 150 would end up as 99 and one of -20 as 0.
    bar->setRange(low, high);
    bar->setValue(position);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(10);
    return bar;
}

} // namespace kiln
