// The layer panel's property and halftone commands around their dialogs:
// what OK records and applies, what Cancel puts back, the ruling's text,
// and when no dialog opens at all. The dialogs are stood in for by ones
// that change the layer live as the real ones do.
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/LayerPropertyDialogs.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/TFillInfo8.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"

#include "app/LayerPanelFixture.h"

#include <QAction>
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Client y at which the first row starts; adding 30 gives a point well inside the top row.
constexpr int kHeader = 53;

// Every field the two dialogs may touch, and the name.
bool SameProps(const TMangaLayerProp& a, const TMangaLayerProp& b)
{
    // A change in a field left out here, such as visible or locked, goes unnoticed by the tests
    // that compare with this.
    return a.name == b.name && a.mode == b.mode && a.alpha == b.alpha && a.aa == b.aa && a.draft == b.draft
        && a.color == b.color && a.halftoneType == b.halftoneType && a.halftoneLine == b.halftoneLine;
}

// Plays a whole dialog session without blocking: SetFromLayer loads the controls, Execute runs
// whileOpen in place of the user's edits and returns ok, and the getters then hand back whatever
// the fields hold.
class FakePropertyDialog : public ILayerPropertyDialog {
public:
    void SetFromLayer(const CMangaLayer* layer) override
    {
        shownName = layer ? layer->prop.name : "";
        name = shownName;
        // Any nonzero halftone type counts as a ticked box; without a layer the box is clear and
        // both texts are empty.
        checked = layer && layer->prop.halftoneType != 0;
        lineText = layer ? std::to_string(layer->prop.halftoneLine) : "";
    }
    bool Execute() override
    {
        // Counted before the result is known, so a cancelled dialog counts as opened too.
        ++opened;
        // Calling an empty std::function throws, so a test that needs no edits may leave it unset.
        if (whileOpen)
            whileOpen();
        return ok;
    }
    std::string NameText() const override { return name; }
    void GetProps(TMangaLayerProp& prop) const override
    {
        // Writes just these two fields; the rest of prop stays as the caller passed it.
        prop.alpha = alpha;
        prop.mode = mode;
    }
    bool HalftoneChecked() const override { return checked; }
    std::string HalftoneLineText() const override { return lineText; }

    int opened = 0;
    bool ok = true;
    std::function<void()> whileOpen;
    // Keeps the name as loaded, while whileOpen may overwrite name, so a test can check what was
    // shown apart from what was typed.
    std::string shownName;
    std::string name;
    // Opacity and mode are not loaded from the layer: an OK hands back 255 and Normal unless the
    // test sets something else.
    uint8_t alpha = 255;
    TLayerBlendMode mode = TLayerBlendMode::Normal;
    bool checked = false;
    std::string lineText;
};

class FakeHalftoneDialog : public ILayerHalftoneDialog {
public:
    void Setup(bool isChecked, const std::string& text) override
    {
        checked = isChecked;
        lineText = text;
    }
    bool Execute() override
    {
        ++opened;
        if (whileOpen)
            whileOpen();
        return ok;
    }
    bool HalftoneChecked() const override { return checked; }
    std::string HalftoneLineText() const override { return lineText; }

    int opened = 0;
    bool ok = true;
    std::function<void()> whileOpen;
    bool checked = false;
    std::string lineText;
};

class LayerPropertyTest : public test::LayerPanelSuite {
protected:
    void SetUp() override
    {
        test::LayerPanelSuite::SetUp();
        StartWithPage({ "FormLayer" });
        form = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(form, nullptr);
        form->propertyDialog = &dialog;
        form->halftoneDialog = &halftone;
    }
    // An 8-bit layer on top, active, screened at 59 lines, with grey in its
    // first tile and a stray dot in its screened picture where the grey
    // does not reach: a rebuild of the picture clears the dot.
    CMangaLayer& ScreenedLayer()
    {
        int32_t index = 0;
        CMangaLayer& layer = *document->AddLayer8(&index);
        layer.prop.name = "grey";
        // Covers x 10 to 69 and y 20 to 59, which leaves the dot at (100, 100) outside the grey.
        layer.pixels8.FillRect(TFillInfo8 { .value = 128 }, 10, 20, 60, 40);
        layer.SetHalftone(1, 59, true);
        layer.RebuildHalftonePreview();
        // Must follow the rebuild above, which would otherwise wipe the dot before the test
        // begins.
        layer.pixels1.SetPixel(100, 100, 1);
        UpdatePanels(*main, RefreshLayerPanelLayout);
        return layer;
    }
    // True as long as the screened picture has not been rebuilt since ScreenedLayer set the dot.
    static bool StrayDotKept(const CMangaLayer& layer) { return layer.pixels1.GetPixel(100, 100) != 0; }

    FakePropertyDialog dialog;
    FakeHalftoneDialog halftone;
    TFormLayer* form = nullptr;
};

TEST_F(LayerPropertyTest, CancelPutsBackEveryLiveChangeUnrecorded)
{
    CMangaLayer& layer = *document->AddLayer8(nullptr);
    layer.prop.name = "ink";
    layer.prop.color = 0xFF102030u;
    // A copy, not a reference, so the live changes below cannot reach the values compared against.
    const TMangaLayerProp before = layer.prop;
    dialog.ok = false;
    dialog.whileOpen = [&] {
        layer.prop.color = 0xFFA0B0C0u;
        layer.prop.mode = TLayerBlendMode::Multiply;
        layer.prop.alpha = 77;
        // Changed in the dialog alone; SameProps compares names, so a cancelled name that got
        // through to the layer would fail the test.
        dialog.name = "changed";
    };
    form->LayerPropertyItemClick();
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_EQ(dialog.shownName, "ink");
    EXPECT_TRUE(SameProps(layer.prop, before));
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(LayerPropertyTest, OkRecordsTheOldLayerAndUndoRestoresTheLiveChanges)
{
    CMangaLayer& layer = *document->GetActiveLayer();
    layer.prop.name = "page";
    const TMangaLayerProp before = layer.prop;
    // Two routes are mixed here: colour and draft are written straight to the layer, while name,
    // opacity and mode reach it through the dialog's getters after OK. One undo has to take back
    // both.
    dialog.whileOpen = [&] {
        layer.prop.color = 0xFF405060u;
        layer.prop.draft = true;
        dialog.name = "";
        dialog.alpha = 90;
        dialog.mode = TLayerBlendMode::Add;
    };
    form->LayerPropertyItemClick();
    EXPECT_EQ(layer.prop.name, "");
    EXPECT_EQ(layer.prop.alpha, 90);
    EXPECT_EQ(layer.prop.mode, TLayerBlendMode::Add);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer Property");

    main->EditUndoRedo(0);
    EXPECT_TRUE(SameProps(document->GetLayer(0)->prop, before));
    EXPECT_FALSE(document->GetLayer(0)->prop.draft);

    // OK with nothing changed still writes its step.
    dialog.whileOpen = nullptr;
    dialog.alpha = 255;
    dialog.mode = TLayerBlendMode::Normal;
    form->LayerPropertyItemClick();
    // One, not two: the step undone above no longer counts once this one is written.
    EXPECT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(document->GetLayer(0)->prop.name, "page");
}

TEST_F(LayerPropertyTest, TheRulingTextDecidesTheScreen)
{
    // Each case starts from a screen of type 1 at 59 lines. A new ruling rebuilds the picture, and
    // 3 is raised to 5; an empty or non-numeric text keeps 59 and rebuilds nothing. Clearing the
    // box sets type 0 but keeps the 59 lines.
    struct Case {
        const char* text;
        bool checked;
        uint8_t type;
        int32_t lines;
        bool rebuilt;
    } cases[] = {
        { "60", true, 1, 60, true },
        { "59", true, 1, 59, false },
        { "3", true, 1, 5, true },
        { "", true, 1, 59, false },
        { "abc", true, 1, 59, false },
        { "59", false, 0, 59, true },
    };
    for (const Case& c : cases) {
        // Every round adds another layer on top of the last, so the index is asked for anew and
        // the undo count is compared with one taken in the same round.
        CMangaLayer& layer = ScreenedLayer();
        dialog.whileOpen = [&] {
            dialog.lineText = c.text;
            dialog.checked = c.checked;
        };
        const int32_t steps = window->undo.GetCount();
        form->EditLayerProperty(document->GetActiveLayerIndex());
        EXPECT_EQ(layer.prop.halftoneType, c.type) << c.text;
        EXPECT_EQ(layer.prop.halftoneLine, c.lines) << c.text;
        EXPECT_EQ(StrayDotKept(layer), !c.rebuilt) << c.text;
        EXPECT_EQ(window->undo.GetCount(), steps + 1) << c.text;
    }
}

TEST_F(LayerPropertyTest, NothingOpensWithCtrlOrAltOrWithoutALayer)
{
    for (int key : { VK_CONTROL, VK_MENU }) {
        SetKeyDown(key, true);
        form->LayerPropertyItemClick();
        // The key table outlives this loop, so a key left down would also block the dialog in the
        // checks that follow.
        SetKeyDown(key, false);
    }
    EXPECT_EQ(dialog.opened, 0);
    // The page has one layer, at index 0, so 5 and -1 lie past either end.
    form->EditLayerProperty(5);
    form->EditLayerProperty(-1);
    form->EditLayerHalftone(5);
    EXPECT_EQ(dialog.opened, 0);
    EXPECT_EQ(halftone.opened, 0);
    EXPECT_FALSE(window->undo.CanUndo());

    // A double click on the name opens the dialog; with Ctrl held it does not.
    auto* client = form->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
    const QPoint name(120, kHeader + 30);
    const auto doubleClick = [&] {
        // The order Qt delivers for a real double click: the second press arrives as the double
        // click event, followed by its own release.
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                 QEvent::MouseButtonRelease }) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, name, client->mapToGlobal(name), Qt::LeftButton, held, {});
            QApplication::sendEvent(client, &event);
        }
    };
    // Ctrl is set in the key table because the mouse events below carry no modifiers.
    SetKeyDown(VK_CONTROL, true);
    doubleClick();
    SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(dialog.opened, 0);
    doubleClick();
    EXPECT_EQ(dialog.opened, 1);
}

TEST_F(LayerPropertyTest, HalftoneDialogKeepsOnlyAConfirmedChange)
{
    // With "abc" nothing from the dialog is taken, not even the cleared box, so type 1 and 59
    // lines come back, yet OK still writes a step. Cancel restores the same values without one.
    struct Case {
        const char* name;
        bool ok;
        const char* text;
        bool checked;
        uint8_t type;
        int32_t lines;
        bool recorded;
    } cases[] = {
        { "ruling changed", true, "60", true, 1, 60, true },
        { "switched off", true, "59", false, 0, 59, true },
        { "cancelled", false, "40", false, 1, 59, false },
        { "no number", true, "abc", false, 1, 59, true },
        { "unchanged", true, "59", true, 1, 59, true },
    };
    for (const Case& c : cases) {
        CMangaLayer& layer = ScreenedLayer();
        halftone.ok = c.ok;
        // Set again in each round because it captures that round's case and layer by reference.
        halftone.whileOpen = [&] {
            // The dialog applies its controls at once.
            EXPECT_TRUE(halftone.checked);
            EXPECT_EQ(halftone.lineText, "59");
            halftone.lineText = c.text;
            halftone.checked = c.checked;
            // No case expects 40 lines, so a live value left behind after the dialog closes shows
            // up in the checks.
            layer.SetHalftone(c.checked ? 1 : 0, 40, false);
        };
        const int32_t steps = window->undo.GetCount();
        form->EditLayerHalftone(document->GetActiveLayerIndex());
        EXPECT_EQ(layer.prop.halftoneType, c.type) << c.name;
        EXPECT_EQ(layer.prop.halftoneLine, c.lines) << c.name;
        EXPECT_EQ(window->undo.GetCount(), steps + (c.recorded ? 1 : 0)) << c.name;
        // After a cancel the newest step belongs to an earlier case, so looking at it would prove
        // nothing.
        if (c.recorded) {
            // The step holds the screen from before the dialog.
            EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer Property (Halftone)");
            EXPECT_EQ(window->undo.PeekUndo()->layerProp.halftoneType, 1) << c.name;
            // Reading 59 rather than 40 shows that the record does not hold the live change.
            EXPECT_EQ(window->undo.PeekUndo()->layerProp.halftoneLine, 59) << c.name;
        }
    }
}

} // namespace
} // namespace kiln
