#pragma once
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTimer>
#include <string>

#include <gtest/gtest.h>

#include "support/QtTestSuite.h"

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

// Clicks the file called name in the shown dialog's list, as a hand does,
// once the folder is listed: the file becomes the current item and the
// only one selected. False when it is not listed.
inline bool ClickListedFile(QFileDialog& dialog, const QString& name)
{
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!list)
        return false;
    QModelIndex index;
    const bool listed = QTest::qWaitFor(
        [&] {
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()) && !index.isValid(); ++row)
                if (const QModelIndex at = list->model()->index(row, 0, list->rootIndex()); at.data() == name)
                    index = at;
            return index.isValid();
        },
        kEventWaitMs);
    if (!listed)
        return false;
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    return list->currentIndex() == index;
}

// Types text into the dialog's name box (文件名称) key by key, as a hand
// does: the window active, the box holding the focus, what it showed
// replaced.
inline bool TypeFileName(QFileDialog& dialog, const QString& text)
{
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box)
        return false;
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog, kEventWaitMs))
        return false;
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    return box->hasFocus() && box->text() == text;
}

// Answers the next file dialog when where it starts does not matter.
inline void AnswerNextFileDialog(const FileDialogAnswer& answer)
{
    static QString startedIn;
    AnswerNextFileDialog(answer, startedIn);
}

} // namespace kiln::test
