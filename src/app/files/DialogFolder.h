#pragma once
#include <QString>
#include <QStringList>

namespace kiln {

// The folder a file dialog starts in when its caller names none, chosen as
// the system's own dialogs choose it: the current folder when it holds a
// file that one of the dialog's filters ("Name (*.a *.b)") shows, otherwise
// the user's documents folder, otherwise the home folder. The current
// folder is the program's own folder, where the user's pages rarely are.
QString DefaultDialogFolder(const QStringList& nameFilters);

} // namespace kiln
