#include "app/ShowOpenDialog.h"

#include <QFileDialog>

#include "app/DialogFolder.h"
#include "app/OpenDocument.h"
#include "app/TMainForm.h"

namespace kiln {

namespace {

QStringList Filters(const OpenFilterBuilder& builder)
{
    QStringList filters;
    // TODO: the reader formats' filter list, with the preview pane of the
    // formats that have one.
    if (builder)
        for (const std::string& filter : builder())
            filters << QString::fromStdString(filter);
    if (filters.isEmpty())
        filters << QStringLiteral("All files (*)");
    return filters;
}

} // namespace

bool ShowOpenDialog(TMainForm& main, const std::string& initialFolder)
{
    QFileDialog dialog(&main);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = Filters(main.services.openFilters);
    dialog.setNameFilters(filters);
    const int32_t filterIndex = main.settings.lastOpenIndex;
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    dialog.setDirectory(initialFolder.empty() ? DefaultDialogFolder(filters) : QString::fromStdString(initialFolder));
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // Only the last file's result counts, as the user sees the last one
    // open on top.
    bool opened = false;
    for (const QString& file : dialog.selectedFiles())
        opened = OpenDocumentFile(main, file.toStdString(), true, false);
    if (opened)
        main.settings.lastOpenIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return opened;
}

} // namespace kiln
