#include "app/files/DialogFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kiln {

namespace {

// The folder of the file last chosen in a file dialog, for this run.
QString& LastDialogFolder()
{
    static QString folder;
    return folder;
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

bool ExecFileDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    LastDialogFolder() = QFileInfo(dialog.selectedFiles().constFirst()).absolutePath();
    return true;
}

} // namespace kiln
