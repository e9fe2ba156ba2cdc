/*
 * Turns mouse, key and wheel input on the brush window into list actions, tree resizing and hover
 * feedback. eventFilter catches the events of the client area and the two preview boxes; client
 * events go on to the Form handlers, which pick the brush or the pattern list by page and pass its
 * reply to the matching event handler. A press on the tree splitter sets treeDragging, moves
 * resize the tree while it holds, and the release clears it. Keys and the wheel are forwarded to
 * the main form.
 */
#include "app/panels/brushes/TFormBrush.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormPatternPreview.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/shell/PanelInput.h"
#include "lists/CMangaBrushListView.h"
#include "lists/CMangaTextureView.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>

namespace kiln {

namespace {
constexpr int32_t kSplitterWidth = 3;
constexpr int32_t kMinTreeDrag = 40;
constexpr int32_t kTreeDragMargin = 20;
} // namespace

bool TFormBrush::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PaintBoxBrush) {
        if (event->type() == QEvent::MouseButtonPress) {
            if (SelectedBrush())
                EditSelectedBrush();
            // Consumed with or without a selected brush, while moves go on to the box itself.
            return true;
        }
        if (event->type() == QEvent::MouseMove)
            UpdateBrushBoxCursor();
        return false;
    }
    if (watched == PaintBoxTexture) {
        if (event->type() == QEvent::MouseButtonPress) {
            PaintBoxTextureMouseDown();
            return true;
        }
        if (event->type() == QEvent::MouseMove)
            UpdatePatternBoxCursor();
        return false;
    }
    if (watched != m_client)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        FormMouseDown(mouse->button() == Qt::RightButton, mouse->pos().x(), mouse->pos().y());
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        FormMouseMove(mouse->pos().x(), mouse->pos().y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        FormMouseUp();
        return true;
    // Qt sends this in place of the second press, so the first press has already run through
    // FormMouseDown.
    case QEvent::MouseButtonDblClick:
        FormDblClick();
        return true;
    default:
        return false;
    }
}

void TFormBrush::FormMouseDown(bool right, int32_t x, int32_t y)
{
    // A pending transform has to be settled before a click may change the brush or pattern; a
    // refusal drops the click.
    if (!m_main.ConfirmPendingTransform() || !brushList)
        return;
    rightButton = right;
    if (page == 0) {
        const WaitCursorScope wait;
        OnBrushListEvent(brushList->MouseDown(x, y, rightButton).event);
        SaveBrushGroupView();
    } else if (IsOnTreeSplitter(x)) {
        // The list does not see this press, so starting a drag leaves the selection alone.
        treeDragging = true;
        return;
    } else {
        const WaitCursorScope wait;
        OnPatternListEvent(textureView->MouseDown(x, y, rightButton).event);
        SavePatternGroupView();
    }
    Repaint();
}

void TFormBrush::FormMouseMove(int32_t x, int32_t y)
{
    if (!brushList)
        return;
    if (page == 0) {
        m_client->unsetCursor();
        brushList->MouseMove(x, y);
    } else {
        OnPatternListEvent(textureView->MouseMove(x, y).event);
        if (IsOnTreeSplitter(x))
            m_client->setCursor(Qt::SplitHCursor);
        else
            m_client->unsetCursor();
        if (treeDragging) {
            // Clamped to 40 at the left and to 20 short of the client's right edge: in a client
            // 300 wide, x = 290 gives 280 and x = 10 gives 40. The minimum is applied last and
            // wins in a very narrow client.
            treeWidth = std::max(std::min(x, m_client->width() - kTreeDragMargin), kMinTreeDrag);
            AttachPatternList();
            FormResize();
        }
        UpdatePatternHoverPreview();
    }
    Repaint();
    UpdateNameLabel();
}

void TFormBrush::FormMouseUp()
{
    // Cleared before the list check, so a release ends the drag in any case.
    treeDragging = false;
    if (!brushList)
        return;
    if (page == 0)
        OnBrushListEvent(brushList->MouseUp().event);
    else
        OnPatternListEvent(textureView->DropEntry().event);
    Repaint();
}

void TFormBrush::FormDblClick()
{
    if (page == 0 && brushList && brushList->hovered >= 0)
        EditSelectedBrush();
}

void TFormBrush::OnBrushListEvent(int32_t event)
{
    // Replies other than 1 leave the current brush as it is.
    if (event != 1)
        return;
    const WaitCursorScope wait;
    ApplySelectedBrush();
    Repaint();
    UpdateNameLabel();
}

bool TFormBrush::IsOnTreeSplitter(int32_t x) const
{
    // With treeWidth 120 the columns 120, 121 and 122 hit, 123 does not.
    return x >= treeWidth && x < treeWidth + kSplitterWidth;
}

void TFormBrush::TrackCursorLeave()
{
    TrackCursorAt(QCursor::pos());
}

void TFormBrush::TrackCursorAt(const QPoint& global)
{
    if (!brushList)
        return;
    const QPoint at = m_client->mapFromGlobal(global);
    const int32_t top = PanelHeight();
    const QRect list(0, top, brushList->listImage.width, brushList->listImage.height);
    const bool inside = list.contains(at);
    // Only the step from inside to outside clears the hover, so a cursor that stays outside causes
    // no further repaints.
    if (cursorInside && !inside) {
        brushList->hovered = -1;
        textureView->hovered = -1;
        StatusBar->clearMessage();
        Repaint();
    }
    cursorInside = inside;
}

bool TFormBrush::IsPatternHoveredAt(const QPoint& global) const
{
    if (page != 1 || !textureView || !isVisible())
        return false;
    const QPoint at = m_client->mapFromGlobal(global);
    const int32_t left = TreeView->isVisible() ? TreeView->width() : 0;
    const QRect list(
        left, PanelTexture->height(), m_client->width() - left, m_client->height() - PanelTexture->height());
    // The open drop-down list of the combo box can lie over the pattern list.
    if (!list.contains(at) || ComboBoxTexture->view()->isVisible())
        return false;
    const int32_t hovered = textureView->hovered;
    if (hovered < 0 || hovered >= static_cast<int32_t>(patterns.size()))
        return false;
    const CImage8& tone = patterns[static_cast<size_t>(hovered)].toneImage;
    if (tone.width < 2 || tone.height < 2)
        return false;
    const QWidget* paste = TextureProperty();
    return !paste || !paste->isVisible();
}

void TFormBrush::UpdatePatternHoverPreview()
{
    const int32_t hovered = textureView->hovered;
    auto* preview = qobject_cast<TFormPatternPreview*>(m_main.FindForm("FormPatternPreview"));
    if (!preview || hovered < 0 || hovered >= static_cast<int32_t>(patterns.size()))
        return;
    const QScreen* screen = this->screen();
    // The right edge passed on below is in desktop coordinates: an area at x = 1920 that is 1920
    // wide gives 3840. Without a screen it is 0.
    const QRect desk = screen ? screen->availableGeometry() : QRect();
    preview->ShowEntry(patterns[static_cast<size_t>(hovered)], frameGeometry(), desk.x() + desk.width());
}

void TFormBrush::keyPressEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, true);
}

void TFormBrush::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, false);
}

void TFormBrush::wheelEvent(QWheelEvent* event)
{
    // The wheel zooms the page, never the panel.
    ForwardPanelWheel(m_main, event);
}

} // namespace kiln
