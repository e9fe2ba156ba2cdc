#pragma once
#include <QString>
#include <QStringList>

class QFileDialog;

namespace kiln {

// The folder a file dialog starts in when its caller names none, chosen as
// the system's own dialogs choose it: the current folder when it holds a
// file that one of the dialog's filters ("Name (*.a *.b)") shows, otherwise
// the user's documents folder, otherwise the home folder. The current
// folder is the program's own folder, where the user's pages rarely are.
QString DefaultDialogFolder(const QStringList& nameFilters);

// Where a file dialog without a folder of its own starts: the folder of
// the file last chosen in any file dialog of the program while it still
// exists, otherwise DefaultDialogFolder.
QString StartDialogFolder(const QStringList& nameFilters);

// The folder of a chosen file, kept for the next dialog when it is an
// ordinary folder. A folder of the kernel's own file systems (/proc, /sys
// and the like) is not kept: a dialog listing it can hang on its files.
void RememberDialogChoice(const QString& file);

// Runs the dialog; true when the user accepted it with a file chosen, whose
// folder the next dialog starts in.
bool ExecFileDialog(QFileDialog& dialog);

} // namespace kiln
