#include "app/files/ShowOpenDialog.h"

#include <QFileDialog>
#include <algorithm>

#include "app/files/DialogFolder.h"
#include "app/files/FileNameBytes.h"
#include "app/files/OpenDocument.h"
#include "app/files/TFormOpenPreview.h"
#include "app/mainwindow/TMainForm.h"

namespace kiln {

namespace {

QStringList Filters(const OpenFilterBuilder& builder)
{
    QStringList filters;
    if (builder)
        for (const std::string& filter : builder())
            filters << QString::fromStdString(filter);
    if (filters.isEmpty())
        filters << QStringLiteral("All files (*)");
    return filters;
}

// The text between '|' separators from pos on; pos moves past the next one.
std::string_view NextField(std::string_view text, size_t& pos)
{
    const size_t end = std::min(text.find('|', pos), text.size());
    const std::string_view field = text.substr(pos, end - pos);
    pos = end + 1;
    return field;
}

} // namespace

std::vector<std::string> NameFilters(std::string_view filterText)
{
    std::vector<std::string> filters;
    size_t pos = 0;
    while (pos < filterText.size()) {
        std::string description(NextField(filterText, pos));
        const std::string_view patterns = pos <= filterText.size() ? NextField(filterText, pos) : std::string_view();
        if (patterns.empty())
            continue;
        // "JPEG (*.jpg)" lists one of its two patterns; the dialog reads
        // the last parentheses, so they must hold them all.
        const size_t open = description.rfind(" (");
        if (open != std::string::npos && description.back() == ')')
            description.erase(open);
        std::string list(patterns);
        std::replace(list.begin(), list.end(), ';', ' ');
        filters.push_back(description + " (" + list + ")");
    }
    return filters;
}

bool ShowOpenDialog(TMainForm& main, const std::string& initialFolder)
{
    TFormOpenPreviewGFX dialog(&main);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Files from other systems often carry upper-case extensions.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = Filters(main.services.openFilters);
    dialog.setNameFilters(filters);
    const int32_t filterIndex = main.settings.lastOpenIndex;
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    dialog.setDirectory(initialFolder.empty() ? StartDialogFolder(filters) : QString::fromStdString(initialFolder));
    if (!ExecFileDialog(dialog))
        return false;

    // Only the last file's result counts, as the user sees the last one
    // open on top.
    bool opened = false;
    for (const QString& file : dialog.selectedFiles())
        opened = OpenDocumentFile(main, FileSystemPath(file), true, false);
    if (opened)
        main.settings.lastOpenIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return opened;
}

} // namespace kiln
