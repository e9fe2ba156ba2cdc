#include "app/files/DialogFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kiln {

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

} // namespace kiln
