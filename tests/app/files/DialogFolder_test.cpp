#include "app/files/DialogFolder.h"

#include "support/ScratchFolder.h"

#include <QDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

using test::ScratchFolder;

// Runs in a scratch current folder and a scratch home, both put back after.
class DialogFolderTest : public ::testing::Test {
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

} // namespace
} // namespace kiln
