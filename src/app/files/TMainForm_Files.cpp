// The main window's first activation, its close handler and the files that
// reach it from outside: drops and paths from a second start.
#include "app/mainwindow/TMainForm.h"

#include "app/document/TMDIChild.h"
#include "app/files/FileNameBytes.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/shell/MainFormOwned.h"
#include "app/shell/ShellSteps.h"
#include "platform/CTablet.h"
#include "util/FileSystem.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace kiln {

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.push_back(LocalFileBytes(url));
    return paths;
}

} // namespace

void TMainForm::FormActivate()
{
    if (!firstActivation)
        return;
    firstActivation = false;
    // A file that is not there goes to the open road too, which says so: a
    // start that shows nothing leaves the user guessing what went wrong. A
    // folder is no file to open.
    if (!commandLinePath.empty() && !DoesFolderExist(commandLinePath))
        OpenDocumentFile(*this, commandLinePath, true, false);
}

void TMainForm::ReceiveForwardedPath(const std::string& path)
{
    // Forward first: opening may ask the user something, and a question
    // owned by a minimised window could stay out of sight while the second
    // start waits for the answer.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (!path.empty())
        OpenDocumentFile(*this, path, true, false);
}

void TMainForm::OpenDroppedFiles(const std::vector<std::string>& paths)
{
    // Each file opens in full before the next; a failure stops none.
    for (const std::string& path : paths)
        OpenDocumentFile(*this, path, true, false);
}

void TMainForm::FormClose()
{
    if (closed)
        return;
    closed = true;
    TimerWatch->stop();
    TimerAnt->stop();
    TimerTablet->stop();

    RunShellStep(*this, TShellStep::SavePanelSettings);
    RunShellStep(*this, TShellStep::SaveSettings);
    recentFiles.Save();
    recentFolders.Save();
    // A file that exists but did not load is the user's, not ours to
    // replace with defaults.
    if (configLoaded)
        config.Save(configPath);
    if (labelsLoaded)
        labels.Save(labelPath);
    RunShellStep(*this, TShellStep::SaveShortcuts);
    RunShellStep(*this, TShellStep::PurgeStaleLocks);

    RunShellStep(*this, TShellStep::HidePanels);
    // The document windows stay until the main window itself goes, but the
    // tablet their input reads goes now: a key still on its way (the release
    // of Ctrl+Q) must not reach it. The tool state lives in the services for
    // the whole run.
    MDIArea->setEnabled(false);
    tablet.reset();
    RunShellStep(*this, TShellStep::NormaliseActiveDocument);
}

bool TMainForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)
        FollowFrame();
    return result;
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // Every document window may keep the program open: a changed page is
    // asked about first, and Cancel (or a failed save) keeps everything.
    if (!closed) {
        for (TMDIChild* window : DocumentWindows(*this)) {
            if (!window->FormCloseQuery()) {
                e->ignore();
                return;
            }
        }
    }
    FormClose();
    e->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e)
{
    if (!LocalFiles(e->mimeData()).empty())
        e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e)
{
    const std::vector<std::string> paths = LocalFiles(e->mimeData());
    if (paths.empty())
        return;
    e->acceptProposedAction();
    // The drag source waits for the drop to return; open once it has.
    QTimer::singleShot(0, this, [this, paths] { OpenDroppedFiles(paths); });
}

} // namespace kiln
