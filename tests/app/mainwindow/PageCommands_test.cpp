// Every command that changes a page, picked from the menus on a page of
// every kind of raster layer, each moved off the origin by its own x and y,
// with and without a soft selection, every question and dialog answered OK
// with what it offers: the page afterwards is the one kept in
// tests/data/app/page_commands.txt (PW_UPDATE_GOLDEN=1 writes it anew),
// undo gives back the page exactly, and redo the result; the screen shows
// what a redraw from scratch shows, and the navigator's undo buttons follow.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/navigator/TFormNavi.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"

#include "app/MenuRoad.h"
#include "app/PageFingerprint.h"
#include "app/WindowState.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::Fingerprint;
using test::TVariant;

class PageCommandsTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
        // The marching ants move with the clock; the screen is compared
        // with a redraw without them.
        main->TimerAnt->stop();
    }

    TMDIChild* MakePage(const TVariant& v) { return test::MakeFingerprintPage(*main, v); }

    // What the panels show (each control's value, tick, grey and read-out,
    // each paint box's picture), after their timers' next tick, as one
    // hash: a panel left behind by a command changes it. The navigator's
    // tool bar is left out: it shows while a page window is the active one,
    // which the offscreen platform decides by the order windows were shown
    // in, not by the command.
    std::string PanelsShown()
    {
        std::ostringstream out;
        for (QWidget* form : main->forms) {
            if (!qobject_cast<TFloatingPanel*>(form) || !form->isVisible())
                continue;
            test::TickTimers(*form);
            std::ostringstream panel;
            test::DescribeState(*form, *form, "", panel);
            std::istringstream lines(panel.str());
            std::string line;
            size_t skipBelow = std::string::npos;
            while (std::getline(lines, line)) {
                const size_t indent = line.find_first_not_of(' ');
                if (skipBelow != std::string::npos && indent > skipBelow)
                    continue;
                skipBelow = std::string::npos;
                if (form->objectName() == QLatin1String("FormNavi")
                    && line.compare(indent, 16, "QToolBar ToolBar") == 0) {
                    skipBelow = indent;
                    continue;
                }
                out << line << "\n";
            }
        }
        const std::string shown = out.str();
        if (const char* dump = std::getenv("PW_PANELS_DUMP")) {
            static int n = 0;
            std::ofstream(std::string(dump) + "/" + std::to_string(n++) + ".txt") << shown;
        }
        uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : shown)
            hash = (hash ^ c) * 1099511628211ull;
        char text[20];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return text;
    }

    // The items of the windows' menus, each menu opened as a hand opens
    // it: those not enabled, and those ticked.
    static std::string MenuStates(std::initializer_list<QWidget*> owners)
    {
        std::string disabled, ticked;
        for (QWidget* owner : owners) {
            for (QMenu* menu : owner->findChildren<QMenu*>())
                emit menu->aboutToShow();
            for (QAction* action : owner->findChildren<QAction*>()) {
                const std::string name = action->objectName().toStdString();
                // Whether the system's clipboard holds a picture is no
                // business of the page.
                if (name.empty() || action->isSeparator() || name == "FileNewClipItem" || name == "EditPasteItem")
                    continue;
                if (!action->isEnabled())
                    disabled += " " + name;
                if (action->isCheckable() && action->isChecked())
                    ticked += " " + name;
            }
        }
        return "menus: disabled" + disabled + "; ticked" + ticked + "\n";
    }

    // Picks the item as a hand does (its menus opened first), every modal
    // dialog answered with its OK; false when the item was not enabled.
    bool Pick(QAction* item, QWidget& owner)
    {
        // Every menu of the owner decides its items' states as it opens;
        // a second passes between commands, as between a hand's picks.
        for (QMenu* menu : owner.findChildren<QMenu*>())
            emit menu->aboutToShow();
        ticks += 1000;
        if (!item->isEnabled())
            return false;
        QTimer answer;
        answer.setInterval(0);
        int waited = 0;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++waited;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                const QString name = button->objectName();
                if ((name == QLatin1String("BitBtnOk") || name == QLatin1String("ButtonOk")
                        || button->text() == QLatin1String("OK"))
                    && button->isEnabled() && button->isVisible()) {
                    button->click();
                    return;
                }
            }
            // A dialog with no OK to press is closed as a hand would.
            if (waited > 200)
                dialog->reject();
        });
        answer.start();
        item->trigger();
        QApplication::processEvents();
        answer.stop();
        return true;
    }

    // What a command leaves on the screen is what a redraw from scratch
    // shows, and the navigator's undo buttons and step names follow the
    // history at once.
    void ExpectShownAsNew(TMDIChild& window)
    {
        const QImage shown = test::ShownCanvas(window);
        const auto* navi = qobject_cast<TFormNavi*>(main->FindForm("FormNavi"));
        ASSERT_NE(navi, nullptr);
        const bool undoShown = navi->ToolButtonUndo->isEnabled(), redoShown = navi->ToolButtonRedo->isEnabled();
        EXPECT_EQ(undoShown, window.CanUndoNow()) << "the navigator's undo button";
        EXPECT_EQ(redoShown, window.CanRedoNow()) << "the navigator's redo button";
        if (CMangaSelect* selection = window.engine->GetActiveSelection())
            selection->RebuildMipmap();
        window.engine->SetAllDirty();
        window.RedrawDocument();
        EXPECT_TRUE(shown == test::ShownCanvas(window)) << "the page on the screen";
    }

    // Runs the command on the page, writes a line of what it left, and
    // checks undo and redo; the page is back as made afterwards.
    void Run(
        TMDIChild*& window, const TVariant& v, const std::string& name, QAction* item, QWidget& owner, std::string& out)
    {
        SCOPED_TRACE(std::string(v.name) + " " + name);
        CMangaEngine& before = *window->engine;
        const std::string made = Fingerprint(before);
        const auto undoable = [](const TMDIChild& w) { return w.undo.GetCount() + w.undo.GetOffset(); };
        const int32_t count = undoable(*window);
        out += std::string(v.name) + " " + name + ": ";
        if (!Pick(item, owner)) {
            out += "disabled\n";
            return;
        }
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        ExpectShownAsNew(*window);
        const std::string result = Fingerprint(*window->engine);
        const int32_t steps = undoable(*window) - count;
        out += std::to_string(steps) + " steps " + (result == made ? "unchanged" : result) + " panels " + PanelsShown()
            + "\n";
        for (int32_t i = 0; i < steps; ++i)
            main->EditUndoRedo(0);
        EXPECT_EQ(Fingerprint(*window->engine), made) << "undo";
        for (int32_t i = 0; i < steps; ++i)
            main->EditUndoRedo(1);
        EXPECT_EQ(Fingerprint(*window->engine), result) << "redo";
        for (int32_t i = 0; i < steps; ++i)
            main->EditUndoRedo(0);
        if (Fingerprint(*window->engine) != made) {
            // Not back: the next command gets a page of its own.
            window->undo.MarkClean();
            window->close();
            window = MakePage(v);
        }
    }
};

TEST_F(PageCommandsTest, EveryPageCommandLeavesThePageKeptAndUndoesExactly)
{
    const TVariant variants[] = {
        { "32", 0, false },
        { "8", 1, false },
        { "1", 2, false },
        { "32+sel", 0, true },
        { "8+sel", 1, true },
    };
    // Main menu items that change the page.
    const char* const mainItems[] = {
        "EditCutItem",
        "EditFillItem",
        "EditClearItem",
        "EditSelectCutItem",
        "EditRotateRightItem",
        "EditRotateLeftItem",
        "EditRotate180Item",
        "EditRotateMirrorItem",
        "EditRotateUpsideItem",
        "EditLayerCombineItem",
        "SelectAllItem",
        "SelectClearItem",
        "SelectInverseItem",
        "SelectExtendItem",
        "SelectShrinkItem",
        "SelectGaussItem",
        "SelectRectItem",
        "SelectConvertItem",
        "SelectConvertAddItem",
        "SelectBorderItem",
        "FilterColorLevelItem",
        "FilterColorTonecurveItem",
        "FilterColorChannelItem",
        "FilterColorHSVItem",
        "FilterColorBalanceItem",
        "FilterColorMonoYItem",
        "FilterColorMonoRGBItem",
        "FilterColorPosterItem",
        "FilterBlurGaussItem",
        "FilterBlurMotionItem",
        "FilterBlurRadialItem",
        "FilterPixelMosaicItem",
        "FilterPixelNoiseItem",
        "FilterDrawConcentItem",
        "FilterDrawRyusenItem",
        "FilterDrawUniItem",
        "FilterDrawCloudItem",
        "FilterDrawSandItem",
    };
    // The layer panel's own menu items.
    const char* const layerItems[] = {
        "LayerAdd1Item",
        "LayerAdd8Item",
        "LayerAdd32Item",
        "LayerCopyItem",
        "LayerClippingItem",
        "LayerMaskItem",
        "LayerDeleteItem",
        "EditCombineItem",
        "EditZoomItem",
        "EditRotateMirrorItem",
        "EditRotateUpsideItem",
        "EditRotateRightItem",
        "EditRotateLeftItem",
        "EditRotate180Item",
        "EditRotateRadItem",
        "EditExtendItem",
        "EditShrinkItem",
        "EditFore2LayerItem",
        "EditLayer2ForeItem",
        "Convert1bppItem",
        "Convert8bppItem",
        "Convert32bppItem",
        "ConvertHalftoneItem",
        "ConvertAlphaItem",
        "ConvertBrightItem",
    };
    QWidget* layerPanel = main->FindForm("FormLayer");
    ASSERT_NE(layerPanel, nullptr);
    std::string account;
    account += "no page " + MenuStates({ main.get(), layerPanel, main->FindForm("FormObject") });
    for (const TVariant& v : variants) {
        TMDIChild* window = MakePage(v);
        ASSERT_NE(window, nullptr);
        account += std::string(v.name) + " " + MenuStates({ main.get(), layerPanel, main->FindForm("FormObject") });
        for (const char* name : mainItems) {
            QAction* item = test::MenuItem(*main, name);
            ASSERT_NE(item, nullptr) << name;
            Run(window, v, name, item, *main, account);
        }
        for (const char* name : layerItems) {
            auto* item = layerPanel->findChild<QAction*>(QString::fromLatin1(name));
            ASSERT_NE(item, nullptr) << name;
            Run(window, v, std::string("panel ") + name, item, *layerPanel, account);
        }
        window->undo.MarkClean();
        window->close();
        QApplication::processEvents();
    }

    const std::string path = std::string(PW_TEST_DATA) + "/app/page_commands.txt";
    test::ExpectKeptAccount(path, account);
}

} // namespace
} // namespace kiln
