// The main window's guards around document actions: where a panel may
// start, and the question about an open transform; opening one.
#include "app/mainwindow/TMainForm.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/shell/WindowCalls.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"

#include <QMenuBar>
#include <algorithm>

namespace kiln {

namespace {
constexpr int kMsgApplyTransform = 158;
constexpr int kGapBelowMenu = 8;
} // namespace

int TMainForm::ClampBelowMenu(int y) const
{
    // The client area starts below the caption and the frame; the menu bar,
    // when there is one, is the first thing in it. Its height is the one
    // the window's layout gives it at this width, whether that layout ran
    // yet or not: panels placed before the window first shows go where
    // they would go after.
    int limit = geometry().top() + kGapBelowMenu;
    if (const QWidget* menu = menuWidget(); menu && !menu->isHidden()) {
        const int laidOut = menu->heightForWidth(width());
        limit += laidOut >= 0 ? laidOut : menu->sizeHint().height();
    }
    return std::max(y, limit);
}

bool TMainForm::ConfirmPendingTransform()
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window || !window->IsTransformOpen())
        return true;
    if (!window->view.IsTransformModified()) {
        window->CancelTransform();
        return true;
    }
    switch (AppMessageBox(nullptr, GetMessageText(kMsgApplyTransform), kIconInformation, kButtonsYesNoCancel)) {
    case kResultYes:
        window->ApplyTransform();
        return true;
    case kResultNo:
        window->CancelTransform();
        return true;
    default:
        // Cancel, or a box that could not be shown: the transform stays
        // open and the action is dropped.
        return false;
    }
}

void TMainForm::StartSelectionTransform()
{
    if (TMDIChild* window = ActiveDocumentWindow(*this))
        window->StartTransform();
}

} // namespace kiln
