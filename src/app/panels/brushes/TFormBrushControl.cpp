#include "app/panels/brushes/TFormBrushControl.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/PanelInput.h"
#include "brush/CBrushInfo.h"
#include "engine/CMangaEngine.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/ImageAdapter.h"
#include "toolstate/CMangaControl.h"
#include "util/CConfigFile.h"
#include "util/MessageCatalogue.h"
#include "util/NumberText.h"
#include "util/SmallMath.h"
#include "view/CMangaViewInfo.h"

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

const char* const kSection = "BrushControlWindow";
constexpr int kMsgSize = 105;
constexpr int kMsgMinSize = 106;
constexpr int kMsgOpacity = 107;
constexpr const char* kResetText = "画笔直径已复位";
constexpr const char* kResetHint = "单击预览以复位画笔直径";
// How long the reset message stays while the pointer is on the preview.
constexpr uint32_t kResetShownMs = 500;
// The largest circle the page shows, the largest size a brush takes.
constexpr double kMaxCircle = 500.0;
constexpr int32_t kIconSide = 15;
constexpr int32_t kToggleWidth = 22;

// A picture of the icon resources at w x h on the panel's grey; the grey
// stays where the picture is missing.
void LoadPicture(CImageView& image, const char* name, int32_t w, int32_t h)
{
    image.Resize(w, h);
    image.Fill(0xFF808080u);
    QImage target = WrapImage32(image);
    QPainter painter(&target);
    painter.drawImage(0, 0, QImage(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(name))));
}

QString Message(int number)
{
    return QString::fromStdString(GetMessageText(number));
}

// Halves round away from zero, as a reader expects of 47.25 at one decimal.
QString Fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return QString::fromStdString(DoubleToFixedString(RoundHalfAway(value * scale) / scale, decimals));
}

QString Percent(double fraction)
{
    return QString::number(static_cast<int64_t>(RoundHalfAway(fraction * 100.0)));
}

uint8_t ButtonCode(Qt::MouseButton button)
{
    return button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : 0;
}

} // namespace

TFormBrushControl::TFormBrushControl(TMainForm& main)
    : TFloatingPanel(&main, kSection)
    , m_main(main)
    , m_services(main.services)
{
    setObjectName(QStringLiteral("FormBrushControl"));
    setWindowTitle(QString::fromUtf8("画笔控制"));
    setFont(QFont(QStringLiteral("宋体")));
    setMouseTracking(true);
    // The surface only shows the view; the form takes its pointer.
    m_surface = new CBitmapWindow(this);
    m_surface->setObjectName(QStringLiteral("Surface"));
    m_surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusHeight);

    // The sliders show the brush the tool state's stroke draws with.
    DocumentNotifier& notices = m_services.notices;
    const auto load = [this] {
        LoadFromBrush();
        Redraw();
        ShowValueText(kSizeText);
    };
    connect(&notices, &DocumentNotifier::brushChanged, this, load);
    connect(&notices, &DocumentNotifier::toolChanged, this, load);
    connect(&notices, &DocumentNotifier::brushSizeChanged, this, &TFormBrushControl::ShowBrushSize);
    connect(&notices, &DocumentNotifier::activeDocumentChanged, this, &TFormBrushControl::ShowBrushSize);
    // The size read-out is in the page's pixels as the window shows them.
    connect(&notices, &DocumentNotifier::viewChanged, this, OnActivePage(m_main, [this] {
        const TMDIChild* window = ActiveDocumentWindow(m_main);
        const double zoom = window ? window->view.Info().Zoom() : 0.0;
        if (zoom != shownZoom) {
            shownZoom = zoom;
            ShowBrushSize();
        }
    }));
    connect(&m_services.requests, &PanelRequests::pointerLeaveCheck, this, &TFormBrushControl::CheckMouseLeave);
}

TFormBrushControl::~TFormBrushControl() = default;

void TFormBrushControl::FormCreate()
{
    // Keys go to the page as shortcuts, never into a composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    valueKind = kSizeText;
    resetTime = 0;
    LoadPicture(sizeIcon, "ImageBrushSize", kIconSide, kIconSide);
    LoadPicture(rateIcon, "ImageBrushRate", kIconSide, kIconSide);
    LoadPicture(transIcon, "ImageBrushTrans", kIconSide, kIconSide);
    LoadPicture(uncheckedImage, "ImageBrushUnchecked", kToggleWidth, kIconSide);
    LoadPicture(checkedImage, "ImageBrushChecked", kToggleWidth, kIconSide);
    view.captions = &m_services.panelText;
    view.Setup(&sizeIcon, &rateIcon, &transIcon, &uncheckedImage, &checkedImage, m_services.control.get());
    // Sized before it is placed: the first place is measured by its height.
    UpdateClientHeight();
    if (!LoadPlacement(m_main.config))
        ResetPosition();
}

void TFormBrushControl::ResetPosition()
{
    // Shown first: a window's frame, and so its outer height, is known
    // once it is on screen.
    ShowAndRemember();
    // Directly above the brush window; without it, at the main window's
    // right edge below its menu, where the brush window first goes.
    if (const QWidget* brush = m_main.FindForm("FormBrush")) {
        // The brush window starts just below the main menu, which on a short
        // screen leaves less room above it than this panel is high: there
        // the panel stays on the screen, its caption within reach.
        int top = brush->y() - frameGeometry().height();
        if (const QScreen* screen = brush->screen())
            top = std::max(top, screen->availableGeometry().top());
        MoveFrame(QPoint(brush->x(), top));
    } else
        MoveFrame(QPoint(m_main.x() + m_main.width() - kWidth, m_main.ClampBelowMenu(m_main.y())));
}

void TFormBrushControl::SaveSettings(CConfigFile& config) const
{
    TFloatingPanel::SaveSettings(config);
    config.SetInt(kSection, "ClientWidth", width());
    config.SetInt(kSection, "ClientHeight", height());
}

void TFormBrushControl::LoadFromBrush()
{
    CMangaControl& control = *m_services.control;
    control.LoadStrokeBrush(m_services.toolMode);
    if (const CBrushInfo* b = view.Brush()) {
        view.sizeBar.SetLowerLimit(b->MinRadius());
        view.sizeBar.SetValue(0, b->size);
        view.rateBar.SetLowerLimit(b->MinRFloor());
        view.rateBar.SetValue(0, b->minR);
        view.alphaBar.SetValue(0, b->alpha);
    }
    UpdateClientHeight();
}

QString TFormBrushControl::ValueText(int32_t kind) const
{
    const CBrushInfo* b = view.Brush();
    if (!b)
        return QString();
    switch (kind) {
    case kSizeText: {
        QString text = Message(kMsgSize) + ": " + Fixed(b->size, 1) + " [pixel]";
        const TMDIChild* window = ActiveDocumentWindow(m_main);
        if (window && window->engine)
            text += " / " + Fixed(PixelToCm(b->size * 10.0, window->engine->GetDPI()), 2) + " [mm]";
        return text;
    }
    case kMinSizeText:
        return Message(kMsgMinSize) + ": " + Percent(b->minR) + " [%]";
    case kOpacityText:
        return Message(kMsgOpacity) + ": " + Percent(b->alpha) + " [%]";
    default:
        return QString();
    }
}

void TFormBrushControl::ShowStatus(const QString& text)
{
    if (StatusBar->currentMessage() != text)
        StatusBar->showMessage(text);
}

void TFormBrushControl::ShowValueText(int32_t kind)
{
    const QString text = ValueText(kind);
    if (!text.isEmpty())
        ShowStatus(text);
    valueKind = kind;
}

double TFormBrushControl::Zoom() const
{
    const TMDIChild* window = ActiveDocumentWindow(m_main);
    return window ? window->view.Info().Zoom() : 1.0;
}

void TFormBrushControl::Redraw()
{
    if (view.sizeBar.IsDragging())
        ShowValueText(kSizeText);
    if (view.rateBar.IsDragging())
        ShowValueText(kMinSizeText);
    if (view.alphaBar.IsDragging())
        ShowValueText(kOpacityText);
    view.Paint(*m_surface, Zoom());
}

void TFormBrushControl::ShowBrushSize()
{
    if (const CBrushInfo* b = view.Brush())
        view.sizeBar.SetValue(0, b->size);
    FormResize();
    ShowValueText(kSizeText);
}

void TFormBrushControl::UpdateClientHeight()
{
    const CBrushInfo* b = view.Brush();
    const int32_t n = b ? std::clamp(b->property.count, 0, CBrushProperty::kSlots) : 0;
    const int32_t rows = CMangaBrushControlView::kRowHeight * n + (n > 0 ? 1 : 0);
    resize(kWidth, kStatusHeight + CMangaBrushControlView::kPreviewSide + rows);
    // A hidden window hears of its new size only when it is shown.
    PlaceFrame();
    FormResize();
}

void TFormBrushControl::PlaceFrame()
{
    m_surface->setGeometry(0, 0, width(), height());
    StatusBar->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
    StatusBar->raise();
}

void TFormBrushControl::FormResize()
{
    view.Resize(width(), height());
    Redraw();
}

void TFormBrushControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceFrame();
    FormResize();
}

void TFormBrushControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Redraw();
}

void TFormBrushControl::CheckMouseLeave()
{
    if (view.pressed)
        return;
    const QRect panel(0, 0, view.panel.width, view.panel.height);
    const bool inside = panel.contains(mapFromGlobal(QCursor::pos()));
    if (mouseInside && !inside) {
        view.MouseMove(-1, -1);
        Redraw();
        ShowValueText(valueKind);
    }
    mouseInside = inside;
}

void TFormBrushControl::FormMouseDown(uint8_t button, int32_t x, int32_t y)
{
    lastButton = button;
    view.MouseDown(x, y);
    CBrushInfo* b = view.Brush();
    if (b && x < CMangaBrushControlView::kPreviewSide && y < CMangaBrushControlView::kPreviewSide) {
        // Back to the brush's stored size.
        const WaitCursorScope wait;
        b->size = b->R;
        view.sizeBar.SetValue(0, b->size);
        ShowStatus(QString::fromUtf8(kResetText));
        resetTime = GetTickMs();
        Announce(m_main, ChangeOf(&TChange::brushLists));
    }
    Redraw();
}

void TFormBrushControl::FormMouseMove(int32_t x, int32_t y)
{
    view.MouseMove(x, y);
    Redraw();
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (view.sizeBar.IsDragging() && window)
        window->view.ShowBrushSizePreview(window->ViewWindow(), std::min(view.sizeBar.GetValue(0), kMaxCircle));
    if (x >= CMangaBrushControlView::kPreviewSide || y >= CMangaBrushControlView::kPreviewSide)
        ShowValueText(valueKind);
    else if (GetTickMs() - resetTime > kResetShownMs)
        ShowStatus(QString::fromUtf8(kResetHint));
}

void TFormBrushControl::FormMouseUp()
{
    // The page's last picture again, without the circle.
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (view.sizeBar.IsDragging() && window)
        window->view.BlitToWindow(window->ViewWindow());
    view.MouseUp();
    Redraw();
    Announce(m_main, ChangeOf(&TChange::brushLists));
}

void TFormBrushControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FormMouseDown(ButtonCode(event->button()), p.x(), p.y());
}

void TFormBrushControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FormMouseMove(p.x(), p.y());
}

void TFormBrushControl::mouseReleaseEvent(QMouseEvent*)
{
    FormMouseUp();
}

void TFormBrushControl::keyPressEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, true);
}

void TFormBrushControl::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, false);
}

void TFormBrushControl::wheelEvent(QWheelEvent* event)
{
    ForwardPanelWheel(m_main, event);
}

} // namespace kiln
