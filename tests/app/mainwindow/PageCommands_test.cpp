// Every command that changes a page, picked from the menus on a page of
// every kind of raster layer, each moved off the origin by its own x and y,
// with and without a soft selection, every question and dialog answered OK
// with what it offers: the page afterwards is the one kept in
// tests/data/app/page_commands.txt (PW_UPDATE_GOLDEN=1 writes it anew),
// undo gives back the page exactly, and redo the result.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "support/KeptAccount.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kiln {
namespace {

constexpr int32_t kPageW = 300, kPageH = 200;

// FNV-1a, enough to tell two pages apart.
struct THash {
    uint64_t value = 1469598103934665603ull;
    void Add(uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (v >> (8 * i)) & 0xff;
            value *= 1099511628211ull;
        }
    }
};

template <class Tiles> uint64_t PixelsHash(const Tiles& image)
{
    THash h;
    h.Add(static_cast<uint64_t>(image.Width()) << 32 | static_cast<uint32_t>(image.Height()));
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            h.Add(image.GetPixel(x, y));
    return h.value;
}

std::string Hex(uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// What the page is: its size, every layer's kind, place, settings and
// pixels, and the selection.
std::string Fingerprint(const CMangaEngine& doc)
{
    std::ostringstream out;
    out << doc.width << "x" << doc.height;
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *doc.GetLayer(i);
        const TMangaLayerProp& p = layer.prop;
        out << " [" << static_cast<int>(layer.kind) << " @" << p.ofsx << "," << p.ofsy << " a" << int(p.alpha) << " m"
            << int(p.mode) << " c" << Hex(p.color).substr(8) << (p.clipping ? " clip" : "")
            << (p.masking ? " mask" : "") << (p.visible ? "" : " hidden") << " ";
        switch (layer.kind) {
        case TLayerKind::Bits32:
            out << Hex(PixelsHash(layer.pixels32));
            break;
        case TLayerKind::Bits8:
            out << Hex(PixelsHash(layer.pixels8));
            break;
        case TLayerKind::Bits1:
            out << Hex(PixelsHash(layer.pixels1));
            break;
        default:
            out << layer.vectors.objects.GetCount() << " objects";
            break;
        }
        out << "]";
    }
    const CMangaSelect* selection = doc.GetActiveSelection();
    // Its state beyond empty or not only picks a faster road to the same
    // pixels.
    out << " selection " << (selection ? int(selection->state != 0) : -1) << " "
        << (selection ? Hex(PixelsHash(selection->mask)) : std::string("none"));
    return out.str();
}

// One page to work on: which layer is active and whether a soft
// selection is there.
struct TVariant {
    const char* name;
    int32_t active;
    bool selection;
};

class PageCommandsTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
    }

    // Bottom up: a 32-bit ramp at (37, -12), an 8-bit tone at (-5, 9) in a
    // layer colour, a 1-bit ink pattern at (3, 4); with a selection, a soft
    // ellipse off the centre.
    TMDIChild* MakePage(const TVariant& v)
    {
        TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 2);
        if (!window)
            return nullptr;
        CMangaEngine& doc = *window->engine;
        CMangaLayer& paper = *doc.GetLayer(0);
        paper.prop.ofsx = 37;
        paper.prop.ofsy = -12;
        for (int32_t y = 0; y < kPageH; ++y)
            for (int32_t x = 0; x < kPageW; x += (y % 3) + 1)
                paper.pixels32.SetPixel(x, y,
                    uint32_t(40 + (x * 7 + y) % 215) << 24 | uint32_t(x * 255 / kPageW) << 16
                        | uint32_t(y * 255 / kPageH) << 8 | uint32_t((x ^ y) & 0xff));
        CMangaLayer& tone = *doc.InsertLayer(1, TLayerKind::Bits8);
        tone.prop.color = 0xFF2050A0u;
        tone.prop.ofsx = -5;
        tone.prop.ofsy = 9;
        for (int32_t y = 30; y < 170; ++y)
            for (int32_t x = 20; x < 240; ++x)
                tone.pixels8.SetPixel(x, y, static_cast<uint8_t>((x + 2 * y) % 251));
        CMangaLayer& ink = *doc.InsertLayer(2, TLayerKind::Bits1);
        ink.prop.color = 0xFF008030u;
        ink.prop.ofsx = 3;
        ink.prop.ofsy = 4;
        for (int32_t y = 50; y < 180; ++y)
            for (int32_t x = 100; x < 290; ++x)
                ink.pixels1.SetPixel(x, y, (x * 3 + y * 5) % 7 < 3);
        for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
            doc.UpdateLayerMipmaps(*doc.GetLayer(i));
        if (v.selection) {
            CMangaSelect& s = *doc.GetActiveSelection();
            for (int32_t y = 0; y < kPageH; ++y)
                for (int32_t x = 0; x < kPageW; ++x) {
                    const double dx = (x - 170) / 90.0, dy = (y - 90) / 60.0;
                    const double d = dx * dx + dy * dy;
                    if (d < 1.0)
                        s.mask.SetPixel(x, y, static_cast<uint8_t>(d < 0.7 ? 255 : 255 * (1.0 - d) / 0.3));
                }
            s.state = 2;
            s.RebuildMipmap();
        }
        doc.SetActiveLayer(v.active);
        window->undo.Clear();
        window->RedrawDocument();
        QApplication::processEvents();
        return window;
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
        const std::string result = Fingerprint(*window->engine);
        const int32_t steps = undoable(*window) - count;
        out += std::to_string(steps) + " steps " + (result == made ? "unchanged" : result) + "\n";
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
    const std::optional<std::string> kept = test::KeptAccount(path, account);
    ASSERT_TRUE(kept) << path;
    // Line by line, so a difference names its command.
    std::istringstream got(account), want(*kept);
    std::string a, b;
    while (std::getline(want, b)) {
        std::getline(got, a);
        EXPECT_EQ(a, b);
    }
    EXPECT_FALSE(std::getline(got, a)) << "more lines than kept: " << a;
}

} // namespace
} // namespace kiln
