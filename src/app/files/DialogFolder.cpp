#include "app/files/DialogFolder.h"

#include "platform_qt/MemoryReserve.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <array>

namespace kiln {

namespace {

// The folder of the file last chosen in a file dialog, for this run.
QString& LastDialogFolder()
{
    static QString folder;
    return folder;
}

// A folder on a file system that stores files. The kernel's own file
// systems list files whose reading can block or never end; they report
// no size of their own.
bool IsOrdinaryFolder(const QString& folder)
{
    static constexpr std::array<const char*, 20> kKernelFileSystems = { "proc", "sysfs", "devpts", "debugfs", "tracefs",
        "securityfs", "cgroup", "cgroup2", "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs" };
    const QStorageInfo storage(folder);
    if (!storage.isValid() || storage.bytesTotal() <= 0)
        return false;
    const QByteArray type = storage.fileSystemType();
    for (const char* kernel : kKernelFileSystems)
        if (type == kernel)
            return false;
    return true;
}

} // namespace

QString DefaultDialogFolder(const QStringList& nameFilters)
{
    QStringList patterns;
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    for (const QString& filter : nameFilters) {
        const QRegularExpressionMatch match = inParentheses.match(filter);
        if (match.hasMatch())
            patterns += match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    const QDir current = QDir::current();
    if (!patterns.isEmpty() && !current.entryList(patterns, QDir::Files).isEmpty())
        return current.absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

QString StartDialogFolder(const QStringList& nameFilters)
{
    const QString& last = LastDialogFolder();
    if (!last.isEmpty() && QDir(last).exists())
        return last;
    return DefaultDialogFolder(nameFilters);
}

void RememberDialogChoice(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (IsOrdinaryFolder(folder))
        LastDialogFolder() = folder;
}

bool ExecFileDialog(QFileDialog& dialog)
{
    // The dialog's folder model and its thread take the room kept for the
    // program's own windows.
    GiveBackMemoryReserve();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    RememberDialogChoice(dialog.selectedFiles().constFirst());
    return true;
}

} // namespace kiln
