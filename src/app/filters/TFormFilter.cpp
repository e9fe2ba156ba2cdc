/*
 * Runs a filter dialog from opening to result. Execute puts the view into preview, shows the
 * dialog modally, applies the filter on OK and ends the preview either way. While the dialog is
 * open, a timer asks the settle object whether the values have rested, and if so UpdatePreview
 * refills the preview image and runs the derived dialog's kernel on it. Preview and result both
 * come from Run, at the preview's scale and at full size, so the layer itself is written only by
 * Apply.
 */
#include "app/filters/TFormFilter.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/TFilterScope.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "util/TaskPool.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {
// Settled values are noticed at the next tick, so a preview can start up to about this much later
// than the rest time alone would give.
constexpr int kSettleTickMs = 100;
} // namespace

TFormFilter::TFormFilter(
    TMainForm& mainForm, const char* instanceName, const QString& caption, int clientWidth, int clientHeight)
    : QDialog(&mainForm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , main(mainForm)
{
    setObjectName(QString::fromLatin1(instanceName));
    setWindowTitle(caption);
    setFixedSize(clientWidth, clientHeight);
}

TFormFilter::~TFormFilter() = default;

void TFormFilter::AddButtons(int x, int y)
{
    BitBtnOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setGeometry(x, y, 75, 25);
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // 75 for the width of OK and a gap of 6 make the offset of 81.
    BitBtnCancel->setGeometry(x + 81, y, 75, 25);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormFilter::AddPreviewBox(int x, int y)
{
    CheckBoxPreview = new QCheckBox(QStringLiteral("预览(&P)"), this);
    CheckBoxPreview->setObjectName(QStringLiteral("CheckBoxPreview"));
    CheckBoxPreview->setGeometry(x, y, 97, 17);
    CheckBoxPreview->setChecked(true);
    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    TimerUpdate->setInterval(kSettleTickMs);
    connect(TimerUpdate, &QTimer::timeout, this, [this] { TimerUpdateTimer(); });
    // The timer runs from here on, not just while the dialog shows; TimerUpdateTimer drops the
    // ticks that come while it is hidden.
    TimerUpdate->start();
    // What was last previewed may never have been drawn (the box was off
    // when the dialog showed) or been drawn for other values since: a tick
    // on the box previews the values as they are once they have rested.
    connect(CheckBoxPreview, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_settle.Previewed({});
    });
}

void TFormFilter::Execute()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window)
        return;
    window->view.BeginPreview();
    Prepare(*window);
    // FormShow runs inside this call, when the dialog is shown, so the preview has begun and
    // Prepare is done by then.
    if (exec() == QDialog::Accepted) {
        TChange change = Apply();
        // The window is drawn once its preview has ended, below.
        change.redraw = false;
        Announce(main, change, window);
    }
    // The preview has to end before the redraw, or the window would be drawn with the preview
    // still in place of the layer.
    window->view.EndPreview();
    window->RedrawDocument();
}

TChange TFormFilter::Apply()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    // Without an active window the empty change says that nothing was altered.
    return window ? ApplyFilter(window->input, Run(1.0)) : TChange();
}

void TFormFilter::UpdatePreview()
{
    TMDIChild* window = ActiveDocumentWindow(main);
    if (!window || !window->engine)
        return;
    CMangaViewBCB& view = window->view;
    view.BeginPreview();
    const CMangaLayer* layer = window->engine->GetActiveLayer();
    if (!layer)
        return;
    const CMangaSelect* selection = window->engine->GetActiveSelection();
    TViewPreviewState& preview = view.Preview();
    CTaskPool pool;
    TFilterScope scope;
    // The scope holds just a pointer to the pool, so the pool must live until the kernel has
    // returned.
    scope.pool = &pool;
    scope.area = view.GetPreviewFilterRect();
    // A selection without any tile is treated like no selection: the mask is null in both cases.
    scope.mask = selection && selection->mask.HasAnyTile() ? preview.previewSelection : nullptr;
    view.GetPreviewOrigin(scope.maskX, scope.maskY);
    // The early returns all lie above this point, so a wait cursor that was set is restored at the
    // end.
    SavedCursor cursor;
    if (previewWaitCursor)
        cursor = SetWaitCursor();
    // Lengths shrink with the preview: at a scale of 0.5 a radius of 20 runs as 10, which keeps
    // the look of the full-size result.
    const TFilterRun run = Run(preview.previewScale);
    if (layer->kind == TLayerKind::Bits32 && run.run32)
        run.run32(scope, preview.preview32);
    else if (layer->kind == TLayerKind::Bits8 && run.run8)
        run.run8(scope, preview.preview8);
    view.Redraw(window->ViewWindow(), true, false, false);
    if (previewWaitCursor)
        RestoreCursor(cursor);
}

void TFormFilter::TimerUpdateTimer()
{
    if (!isVisible())
        return;
    // The label is refreshed before the check box is looked at, so it keeps up with the controls
    // even when the preview is off.
    TickLabel();
    if (!CheckBoxPreview || !CheckBoxPreview->isChecked())
        return;
    if (!m_settle.TakeTick(GetTickMs(), PreviewValues()))
        return;
    // This covers the whole preview, so a dialog previewed by the timer alone needs no wait cursor
    // from UpdatePreview.
    const WaitCursorScope wait;
    UpdatePreview();
}

void TFormFilter::Prepare(TMDIChild&) { }

void TFormFilter::FormShow() { }

CFilterSettle::Values TFormFilter::PreviewValues() const
{
    return {};
}

void TFormFilter::TickLabel() { }

void TFormFilter::ParameterChanged()
{
    // Just the time of the change is noted; the values are read at the tick.
    m_settle.Changed(GetTickMs());
}

void TFormFilter::PreviewShown(const CFilterSettle::Values& values)
{
    // Without this record the timer would take values already drawn on showing for new ones and
    // preview them a second time.
    m_settle.Previewed(values);
}

void TFormFilter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    // The focus starts on OK.
    if (BitBtnOk && BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

} // namespace kiln
