#pragma once
#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QTimer>
#include <string>

#include <gtest/gtest.h>

namespace kiln::test {

// What a hand does in the next file dialog.
struct FileDialogAnswer {
    // The file chosen; without one the dialog is cancelled.
    std::string file;
    // A folder the dialog is taken to before it is cancelled. Qt's dialog
    // starts in the folder it showed last unless told where to start, so a
    // folder browsed and left with Cancel is where a dialog that forgot the
    // program's rule starts.
    std::string browsed = {};
    // The dialog's object name, when the answer is for that dialog only.
    std::string name = {};
};

// Answers the next file dialog shown, once the event loop runs; the folder
// it started in is written to startedIn, and what it lets be chosen (an
// existing file, any name, a folder) to mode when asked.
inline void AnswerNextFileDialog(
    const FileDialogAnswer& answer, QString& startedIn, QFileDialog::FileMode* mode = nullptr)
{
    QTimer::singleShot(0, [answer, &startedIn, mode] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()
                && (answer.name.empty() || dialog->objectName() == QString::fromStdString(answer.name))) {
                startedIn = dialog->directory().absolutePath();
                // A dialog for files names the kinds it takes; Qt's own
                // "All Files (*)" alone means it was never told them.
                if (dialog->fileMode() != QFileDialog::Directory) {
                    EXPECT_NE(dialog->nameFilters(), QStringList { QStringLiteral("All Files (*)") })
                        << dialog->objectName().toStdString();
                }
                if (mode)
                    *mode = dialog->fileMode();
                if (answer.file.empty()) {
                    if (!answer.browsed.empty())
                        dialog->setDirectory(QString::fromStdString(answer.browsed));
                    return static_cast<QDialog*>(dialog)->reject();
                }
                dialog->selectFile(QString::fromStdString(answer.file));
                return static_cast<QDialog*>(dialog)->accept();
            }
        ADD_FAILURE() << "no file dialog " << answer.name;
    });
}

// Answers the next file dialog when where it starts does not matter.
inline void AnswerNextFileDialog(const FileDialogAnswer& answer)
{
    static QString startedIn;
    AnswerNextFileDialog(answer, startedIn);
}

} // namespace kiln::test
