/*
 * Lets the user bend a master curve and three channel curves with the mouse and turns their tables
 * into the tone curve filter's run. Mouse events on the surface are sorted by SurfaceMouse,
 * converted to curve coordinates and passed to the curve object, which is then repainted. While
 * the master is being edited, its shape is copied to the channels. The preview waits for the
 * release, so a drag redraws only the curve.
 */
#include "app/filters/TFormFilterTonecurve.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "app/document/TMDIChild.h"
#include "commands/ApplyColorFilter.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform_qt/CBitmapWindow.h"

namespace kiln {

namespace {
// PaintBoxView's place on the form.
constexpr int32_t kFieldX = 4, kFieldY = 4;
} // namespace

TFormFilterTonecurve::TFormFilterTonecurve(TMainForm& mainForm)
    : TFormColorFilter(mainForm, "FormFilterTonecurve", QStringLiteral("曲线"), 379, 283)
{
    // Wide enough for the 256 by 256 curve field with a margin of 4 on each side.
    Surface = AddSurface(264, 264, true);
    LabelEdit = AddLabel("LabelEdit", QStringLiteral("通道"), 268, 12);
    ComboBoxCh = new QComboBox(this);
    ComboBoxCh->setObjectName(QStringLiteral("ComboBoxCh"));
    ComboBoxCh->setGeometry(268, 32, 101, 21);
    // The item order is the curve numbering: 0 is the master and 1 to 3 are R, G and B.
    // ComboBoxChSelect passes the index on unchanged.
    for (const char* name : { "RGB", "R", "G", "B" })
        ComboBoxCh->addItem(QString::fromLatin1(name));
    AddButtons(268, 201);
    // OK above Cancel, each 101 x 25.
    BitBtnOk->setGeometry(268, 201, 101, 25);
    BitBtnCancel->setGeometry(268, 229, 101, 25);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setGeometry(0, 264, 379, 19);
    StatusBar->setSizeGripEnabled(false);
    view.Resize(256, 256);
    connect(ComboBoxCh, &QComboBox::activated, this, [this] { ComboBoxChSelect(); });
}

void TFormFilterTonecurve::PaintCurve()
{
    curve.Draw(view);
    view.DrawToWindowAt(*Surface, kFieldX, kFieldY);
}

void TFormFilterTonecurve::CopyMasterCurve()
{
    // Only an edit of the master spreads; changing R, G or B leaves the other curves alone.
    if (curve.Channel() == 0)
        curve.CopyMasterToChannels();
}

void TFormFilterTonecurve::FormMouseDown(int button, int32_t x, int32_t y)
{
    // The surface counts y downwards and the curve upwards. The field's bottom left pixel at 4,
    // 259 becomes 0, 0 and its top left at 4, 4 becomes 0, 255.
    curve.MouseDown(x - kFieldX, kFieldY + 255 - y, button);
    PaintCurve();
}

void TFormFilterTonecurve::FormMouseMove(int32_t x, int32_t y, bool leftHeld)
{
    const int32_t cx = x - kFieldX, cy = kFieldY + 255 - y;
    curve.MouseMove(cx, cy);
    PaintCurve();
    const CToneCurveData& current = curve.Curve(curve.Channel());
    int index = 0, segment = 0;
    double t = 0;
    // Points are tested before the curve, because a point lies on the curve and would otherwise
    // show the cross cursor.
    if (current.HitPoint(cx, cy, &index))
        Surface->setCursor(Qt::SizeAllCursor);
    else if (current.HitCurve(cx, cy, &segment, &t))
        Surface->setCursor(Qt::CrossCursor);
    else
        Surface->unsetCursor();
    if (leftHeld)
        CopyMasterCurve();
    StatusBar->showMessage(QString());
}

void TFormFilterTonecurve::FormMouseUp()
{
    // The mouse flags are cleared before the repaint, so the picture shows the curve at rest.
    curve.ClearFlags();
    CopyMasterCurve();
    PaintCurve();
    UpdatePreview();
}

void TFormFilterTonecurve::ComboBoxChSelect()
{
    curve.SetChannel(ComboBoxCh->currentIndex());
    PaintCurve();
}

TFilterRun TFormFilterTonecurve::Run(double) const
{
    // The channel tables go first and the master's last, although the master is curve 0.
    return ToneCurveFilterRun(
        curve.Curve(1).GetTable(), curve.Curve(2).GetTable(), curve.Curve(3).GetTable(), curve.Curve(0).GetTable());
}

void TFormFilterTonecurve::Prepare(TMDIChild& window)
{
    // Every opening starts from fresh curves; nothing is kept from the last one.
    curve.Reset();
    ComboBoxCh->setCurrentIndex(0);
    const CMangaLayer* layer = window.engine ? window.engine->GetActiveLayer() : nullptr;
    m_bits32 = layer && layer->kind == TLayerKind::Bits32;
    // An 8-bit layer has one curve to give: the master.
    ComboBoxCh->setEnabled(m_bits32);
    LabelEdit->setEnabled(m_bits32);
}

void TFormFilterTonecurve::FormShow()
{
    // No preview until the first release.
    PaintCurve();
}

void TFormFilterTonecurve::SurfaceMouse(
    QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int32_t x, int32_t y)
{
    // Any button but the left counts as 1, and any event other than a press or a move is handled
    // as a release.
    if (type == QEvent::MouseButtonPress)
        FormMouseDown(button == Qt::LeftButton ? 0 : 1, x, y);
    else if (type == QEvent::MouseMove)
        FormMouseMove(x, y, (held & Qt::LeftButton) != 0);
    else
        FormMouseUp();
}

} // namespace kiln
