#include "app/files/DialogFolder.h"

#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include "app/shell/Application.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

using test::ScratchFolder;

// Runs in a scratch current folder and a scratch home, both put back after.
class DialogFolderTest : public test::QtTestSuite {
protected:
    void SetUp() override
    {
        savedCurrent = QDir::currentPath();
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        setenv("HOME", homeFolder.Path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        QDir::setCurrent(QString::fromStdString(current.Path()));
    }
    void TearDown() override
    {
        QDir::setCurrent(savedCurrent);
        setenv("HOME", savedHome.c_str(), 1);
    }
    static QString Clean(const std::string& path) { return QDir(QString::fromStdString(path)).absolutePath(); }

    ScratchFolder current, homeFolder;
    QString savedCurrent;
    std::string savedHome;
};

TEST_F(DialogFolderTest, TheCurrentFolderOnlyWhenItHoldsAFileTheFiltersShow)
{
    const QStringList save = { "Panelwise (*.mdp)", "PNG (*.png)" };
    current.Put("panelwise", "program");
    current.Put("notes.txt", "text");
    // Neither documents folder nor matching file: home.
    EXPECT_EQ(DefaultDialogFolder(save), Clean(homeFolder.Path()));
    QDir(QString::fromStdString(homeFolder.Path())).mkdir("Documents");
    EXPECT_EQ(DefaultDialogFolder(save), Clean(homeFolder / "Documents"));
    // A filter without a pattern list shows nothing.
    EXPECT_EQ(DefaultDialogFolder({ "Panelwise" }), Clean(homeFolder / "Documents"));

    current.Put("page.PNG.png", "png");
    EXPECT_EQ(DefaultDialogFolder(save), Clean(current.Path()));
    EXPECT_EQ(DefaultDialogFolder({ "All files (*)" }), Clean(current.Path()));
}

// A dialog without a folder of its own starts where the last file was
// chosen, while that folder exists.
TEST_F(DialogFolderTest, StartsInTheFolderOfTheLastFileChosen)
{
    const QStringList filters = { "PNG (*.png)" };
    current.Put("page.png", "png");
    const std::string chosen = homeFolder.Put("work/pages/chosen.png", "png");
    const auto choose = [](const std::string& file) {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters({ "PNG (*.png)" });
        QTimer::singleShot(0, [&dialog, file] {
            if (file.empty())
                return dialog.reject();
            dialog.selectFile(QString::fromStdString(file));
            static_cast<QDialog&>(dialog).accept();
        });
        return ExecFileDialog(dialog);
    };
    EXPECT_FALSE(choose({}));
    EXPECT_TRUE(choose(chosen));
    EXPECT_EQ(StartDialogFolder(filters), Clean(homeFolder / "work/pages"));
    EXPECT_FALSE(choose({})) << "a cancelled dialog keeps the folder";
    EXPECT_EQ(StartDialogFolder(filters), Clean(homeFolder / "work/pages"));
    QDir(QString::fromStdString(homeFolder / "work")).removeRecursively();
    EXPECT_EQ(StartDialogFolder(filters), DefaultDialogFolder(filters));
}

// A file chosen in a folder of the kernel's file systems leaves the last
// ordinary folder in place: the next dialog would hang listing it.
TEST_F(DialogFolderTest, OnlyOrdinaryFoldersAreKept)
{
    const QStringList filters = { "PDF (*.pdf)" };
    const std::string chosen = homeFolder.Put("prints/page.pdf", "pdf");
    RememberDialogChoice(QString::fromStdString(chosen));
    ASSERT_EQ(StartDialogFolder(filters), Clean(homeFolder / "prints"));
    for (const char* special : { "/proc/self/status", "/proc/version", "/sys/kernel/uevent_seqnum" }) {
        SCOPED_TRACE(special);
        RememberDialogChoice(QString::fromLatin1(special));
        EXPECT_EQ(StartDialogFolder(filters), Clean(homeFolder / "prints"));
    }
    // A file not written yet, in an ordinary folder, is kept.
    RememberDialogChoice(QString::fromStdString(homeFolder / "new.pdf"));
    EXPECT_EQ(StartDialogFolder(filters), Clean(homeFolder.Path()));
}

// Qt's own file dialog speaks the program's language once the start has
// installed Qt's translations.
using QtTranslationsTest = test::QtTestSuite;

TEST_F(QtTranslationsTest, TheFileDialogSpeaksChinese)
{
    QTranslator* translator = InstallQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(lookIn, nullptr);
        EXPECT_NE(lookIn->text(), QStringLiteral("Look in:"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        const QString save = buttons->button(QDialogButtonBox::Save)->text();
        EXPECT_TRUE(save.contains(QChar(0x4FDD))) << save.toStdString(); // 保
    }
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace
} // namespace kiln
