// What the document window shows around the canvas: caption, status
// panels, cursor; full redraws, repaints, relayout and the zoom steps.
// These run on every pointer move, so each text and the cursor are written
// only when they change.
#include "app/document/TMDIChild.h"

#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/WindowCalls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/MessageCatalogue.h"
#include "util/NumberText.h"
#include "util/PathText.h"
#include "util/SmallMath.h"
#include "view/qt/QtViewWindow.h"

#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <cmath>

namespace kiln {

namespace {

constexpr int kMsgMirrored = 73;

// Cursor index of each cursor state id 0..64; ids without a cursor of
// their own (0, 5, 9, 11, 60..63 and any outside) show the arrow, index 0.
// Negative indexes are the built-in cursors.
constexpr int8_t kCursorIndexes[65] = {
    0, 5, 52, 57, 53, 0, 15, 16, 29, 0, // 0..9
    6, 0, 8, 9, 10, 12, 13, 14, 11, 17, // 10..19
    18, -18, 19, 20, 21, 22, 23, 24, 25, 26, // 20..29
    27, 28, 30, 31, 32, 33, -11, 34, 35, 36, // 30..39
    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, // 40..49
    47, 48, 49, 50, 51, 54, 55, -4, 56, 58, // 50..59
    0, 0, 0, 0, 66, // 60..64
};

} // namespace

int TMDIChild::CursorIndexForId(int8_t id)
{
    return id >= 0 && id < static_cast<int8_t>(std::size(kCursorIndexes)) ? kCursorIndexes[id] : 0;
}

QString TMDIChild::StatusPanelText(int panel) const
{
    return panel >= 0 && panel < static_cast<int>(statusPanels.size()) ? statusPanels[size_t(panel)]->text()
                                                                       : QString();
}

void TMDIChild::SetPanelText(int panel, const QString& text)
{
    QLabel* label = statusPanels[size_t(panel)];
    if (label->text() != text)
        label->setText(text);
}

void TMDIChild::UpdateStatusBar()
{
    if (!engine)
        return;
    // Truncated: a third shows as 33.
    const std::string zoom = std::to_string(static_cast<int64_t>(std::trunc(view.Info().Zoom() * 100.0)));
    std::string caption = engine->GetFilePath();
    if (caption != "Untitled")
        caption = PathFileName(caption) + " - " + caption;
    caption += " ( " + zoom + "% )";
    if (const QString title = QString::fromStdString(caption); windowTitle() != title)
        setWindowTitle(title);

    std::string mark;
    if (view.Info().IsMirrored())
        mark = GetMessageText(kMsgMirrored);
    else
        // Pixel priority (the direct display) is B, vector priority V.
        mark = engine->system && engine->system->NewView ? " B" : " V";
    const int32_t w = engine->width, h = engine->height, dpi = engine->GetDPI();
    SetPanelText(0, QString::fromStdString(zoom + "%" + mark));
    SetPanelText(1, QString::fromStdString(std::to_string(w) + " * " + std::to_string(h) + " pixel"));
    SetPanelText(2,
        QString::fromStdString(
            DoubleToFixedString(PixelToCm(w, dpi), 2) + " * " + DoubleToFixedString(PixelToCm(h, dpi), 2) + " cm"));
    SetPanelText(3, QString::fromStdString(std::to_string(dpi) + "dpi"));
    SetPanelText(4, QString::fromStdString(input.PositionText()));
    if (main) {
        main->SetStatusText(0, QString::fromStdString(input.KeyText()));
        main->SetStatusText(1, QString::fromStdString(input.HintText()));
    }
}

void TMDIChild::ApplyCursor(int8_t id)
{
    const int index = CursorIndexForId(id);
    if (index == cursorIndex)
        return;
    cursorIndex = index;
    Canvas->setCursor(main ? main->ScreenCursor(index) : QCursor(Qt::ArrowCursor));
}

CViewWindow* TMDIChild::ViewWindow() const
{
    return viewWindow.get();
}

void TMDIChild::RedrawDocument()
{
    if (!engine || engine->busy)
        return;
    view.Redraw(viewWindow.get(), true, false, false);
    UpdateStatusBar();
}

void TMDIChild::PaintView()
{
    if (!engine)
        return;
    view.BlitToWindow(viewWindow.get());
    UpdateStatusBar();
}

void TMDIChild::FormResize()
{
    if (!engine || engine->busy)
        return;
    // The view area is what the bars and the status bar leave of the
    // client area.
    const int32_t width = Form->width() - ScrollBarY->width();
    const int32_t height = Form->height() - ScrollBarX->height() - StatusBar->height();
    // Buffers for the new area, layout and scroll range.
    view.SetViewSize(width, height);
    RedrawDocument();
    // What the window shows of the page moved with its size.
    Refresh(ChangeOf(&TChange::view));
}

void TMDIChild::ShowZoomChange(TChange change)
{
    UpdateStatusBar();
    // Said even when the zoom stayed: the navigator's buttons follow.
    change.view = true;
    Refresh(change);
}

void TMDIChild::ZoomInStep()
{
    const WaitCursorScope wait;
    ShowZoomChange(input.ZoomInStep());
}

void TMDIChild::ZoomOutStep()
{
    const WaitCursorScope wait;
    ShowZoomChange(input.ZoomOutStep());
}

void TMDIChild::ZoomTo(double zoom)
{
    const WaitCursorScope wait;
    ShowZoomChange(input.SetZoom(zoom));
}

} // namespace kiln
