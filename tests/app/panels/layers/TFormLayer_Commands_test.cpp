// The layer panel's commands that add, copy, rasterise, delete and combine
// layers, and its Convert menu, picked from the panel's own menus on a
// page of the shown main window, with their undo steps taken back and
// done again through the main window's Edit menu.
#include "app/panels/layers/TFormLayer.h"

#include "engine/CMangaSystem.h"
#include "engine/TUndoData.h"
#include "image/CTilePacker.h"
#include "image/PixelBufferCounts.h"
#include "lists/CMangaViewLayer.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "view/TViewPreviewState.h"

#include "app/LayerPanelRoad.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::kProbeX;
using test::kProbeY;
using test::PointRenderer;
using test::Probe;
using test::TStackFacts;

// Runs the layer panel's menu commands against a live page and checks what they leave in the layer
// stack, in the questions asked and in the undo history. A test typically sets the stack with
// Layers, giving the kinds from the bottom up and the active index, then writes pixels and
// properties straight to the page, picks a command and reads the page and window->undo back.
// Stack() snapshots taken around a command show whether undo, redo or a refusal brought the layers
// back. A second suite further down watches the navigator's thumbnail, and the last tests limit
// memory to make commands fail halfway.
class LayerCommandsTest : public test::LayerPanelRoad { };

TEST_F(LayerCommandsTest, NewAndCopiedLayersLandAboveTheActiveOneAndUndo)
{
    // One round per add command. The menu item is a pointer to member, looked up in the live form
    // only when the round runs.
    struct Case {
        QAction* TFormLayer::*item;
        TLayerKind kind;
        const char* caption;
        // The expected page->modified after the command. It is false for the 1bpp add and the
        // copy, where the undo history alone tells that the page needs saving, hence the separate
        // IsClean check.
        bool modifies;
        bool copies;
    };
    const Case cases[] = {
        { &TFormLayer::LayerAdd1Item, TLayerKind::Bits1, "Layer Add (1bpp)", false, false },
        { &TFormLayer::LayerAdd8Item, TLayerKind::Bits8, "Layer Add (8bpp)", true, false },
        { &TFormLayer::LayerAdd32Item, TLayerKind::Bits32, "Layer Add (32bpp)", true, false },
        { &TFormLayer::LayerAddVectorItem, TLayerKind::Vector, "Layer Add (Vector)", true, false },
        { &TFormLayer::LayerCopyItem, TLayerKind::Bits32, "Layer (Copy)", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Layer 1 of three is active, so the new layer must come in at index 2 and push L2 up to
        // index 3. The single step expected below also relies on the history being empty again at
        // the start of a round.
        Layers({ TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits32 }, 1);
        // Written directly to the layer, so it makes no undo step of its own. This translucent
        // pixel tells a copy, which must carry it, from an added layer, which must read 0 there.
        page->GetLayer(1)->pixels32.SetPixel(kProbeX, kProbeY, 0x80336699u);
        const TStackFacts before = Stack();
        PickPanel(form->LayerItem, form->*c.item);

        // Asserted rather than expected, because the lines below dereference layers 2 and 3.
        ASSERT_EQ(page->GetLayerCount(), 4);
        EXPECT_EQ(page->GetActiveLayerIndex(), 2);
        const CMangaLayer& added = *page->GetLayer(2);
        EXPECT_EQ(added.kind, c.kind);
        EXPECT_EQ(Probe(added), c.copies ? 0x80336699u : 0u);
        EXPECT_NE(added.prop.name, "L1") << "a new default name, a copy's too";
        EXPECT_FALSE(added.prop.name.empty());
        EXPECT_EQ(page->GetLayer(3)->prop.name, "L2");
        EXPECT_EQ(page->modified, c.modifies);
        ASSERT_EQ(window->undo.GetCount(), 1);
        EXPECT_EQ(window->undo.PeekUndo()->kind, TUndoKind::UndoLayerAdd);
        EXPECT_EQ(window->undo.PeekUndo()->caption, c.caption);
        EXPECT_FALSE(window->undo.IsClean()) << "closing asks to save";
        EXPECT_EQ(form->ComboBoxMode->isEnabled(), true);
        // The second argument is evaluated before the call, so it holds the stack with the new
        // layer in it: undo must lead to the first snapshot and redo to the second.
        ExpectUndoRedo(before, Stack());
    }
}

// Fills the page to one below the limit, takes the last place through the menu, then checks that
// both the menu and the direct calls refuse a further layer.
TEST_F(LayerCommandsTest, AFullPageTakesNoMoreAndRecordsNothing)
{
    Layers({ TLayerKind::Bits8 }, 0);
    // Stops one short of kMaxLayers so that the pick below is the one that reaches the limit.
    // These layers go straight into the engine and leave no undo steps, which is why a count of 1
    // is expected after the pick.
    while (page->GetLayerCount() < CMangaEngine::kMaxLayers - 1)
        page->AddLayer8(nullptr);
    // The panel did not take part in adding those layers, so it has to be told to lay out its list
    // again.
    UpdatePanels(*main, RefreshLayerPanelLayout);
    PickPanel(form->LayerItem, form->LayerAdd32Item);
    EXPECT_EQ(page->GetLayerCount(), CMangaEngine::kMaxLayers);
    EXPECT_EQ(window->undo.GetCount(), 1);
    // The four adds and the copy each need a free place, so all five items must be off on a full
    // page.
    for (QAction* item : { form->LayerAdd1Item, form->LayerAdd8Item, form->LayerAdd32Item, form->LayerAddVectorItem,
             form->LayerCopyItem })
        EXPECT_FALSE(EnabledIn(form->LayerItem, item)) << item->objectName().toStdString();
    // Called all the same, the engine refuses and nothing is recorded.
    form->LayerAdd1ItemClick();
    form->LayerCopyItemClick();
    EXPECT_EQ(page->GetLayerCount(), CMangaEngine::kMaxLayers);
    EXPECT_EQ(window->undo.GetCount(), 1);
}

TEST_F(LayerCommandsTest, RasterizingDrawsTheVisibleObjectsIntoANewLayer)
{
    PointRenderer renderer;
    // The page's objects draw through its settings: a copy of them with the
    // point renderer for the length of the test.
    CMangaSystem* const kept = page->system;
    // Takes over the page's own vectorOps and swaps in only the renderer. The page holds a plain
    // pointer to this local object, so the pointer must be put back before the object goes.
    CMangaSystem fakeDrawing(&renderer, kept->vectorOps);
    page->system = &fakeDrawing;
    // Puts the page's settings back on any way out, including the early return of a failed ASSERT.
    // It is declared after fakeDrawing and so destroyed before it, which keeps the page from
    // pointing at a dead object.
    struct TRestore {
        CMangaEngine* page;
        CMangaSystem* kept;
        ~TRestore() { page->system = kept; }
    } restore { page, kept };
    Layers({ TLayerKind::Bits8, TLayerKind::Vector, TLayerKind::Bits32 }, 1);
    CMangaLayer& vectors = *page->GetLayer(1);
    CMangaVector* shown = page->AddVectorObject(&vectors, 0);
    CMangaVector* hidden = page->AddVectorObject(&vectors, 1);
    ASSERT_TRUE(shown && hidden);
    // The width and the colour tell the two objects apart in the result: the first is looked for
    // at (30, 15), ten and five times its width of 3, and the second at (70, 35), the same
    // multiples of 7.
    shown->prop.lineWidth = 3;
    shown->prop.color = 0xFF112233u;
    hidden->prop.lineWidth = 7;
    hidden->prop.color = 0xFF445566u;
    // Hidden after it was given a width and a colour of its own, so if it were drawn by mistake
    // its point would show up at (70, 35).
    hidden->prop.visible = false;

    PickPanel(form->LayerItem, form->LayerRasterItem);
    ASSERT_EQ(page->GetLayerCount(), 4);
    EXPECT_EQ(page->GetActiveLayerIndex(), 2);
    const CMangaLayer& raster = *page->GetLayer(2);
    EXPECT_EQ(raster.kind, TLayerKind::Bits32);
    EXPECT_EQ(raster.pixels32.GetPixel(30, 15), 0xFF112233u);
    EXPECT_EQ(raster.pixels32.GetPixel(70, 35), 0u) << "hidden objects are left out";
    EXPECT_EQ(page->GetLayer(1)->vectors.objects.GetCount(), 2) << "the vector layer stays";
    EXPECT_TRUE(page->GetLayer(1)->IsVector());
    EXPECT_TRUE(page->modified);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (Rasterize)");

    // Undo must take away the raster layer and also make the vector layer at index 1 active again.
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(page->GetLayerCount(), 3);
    EXPECT_EQ(page->GetActiveLayerIndex(), 1);
    Pick("EditRedoItem", "EditItem");
    ASSERT_EQ(page->GetLayerCount(), 4);
    // Read again after redo, since the layer has to come back with its drawn content and not
    // merely as an empty layer in the right place.
    EXPECT_EQ(page->GetLayer(2)->pixels32.GetPixel(30, 15), 0xFF112233u);
}

// After a delete the layer above takes over, or the one below if the top layer went. Redo follows
// a different rule, so the two results are compared separately.
TEST_F(LayerCommandsTest, DeletingActivatesTheLayerAboveOrBelowTheTop)
{
    struct Case {
        int32_t active;
        const char* activeAfter;
    };
    // With L0, L1 and L2 in the stack, deleting the top one at index 2 leaves L1 active, deleting
    // index 1 activates L2 above it, and deleting index 0 activates L1.
    for (const Case& c : { Case { 2, "L1" }, Case { 1, "L2" }, Case { 0, "L1" } }) {
        SCOPED_TRACE(c.active);
        Layers({ TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }, c.active);
        // An unusual opacity on the layer about to go, so that undo is seen to restore its
        // properties as well as its place.
        page->GetActiveLayer()->prop.alpha = 99;
        const TStackFacts before = Stack();
        PickPanel(form->LayerItem, form->LayerDeleteItem);
        ASSERT_EQ(page->GetLayerCount(), 2);
        EXPECT_EQ(page->GetActiveLayer()->prop.name, c.activeAfter);
        EXPECT_FALSE(page->modified);
        EXPECT_EQ(window->undo.PeekUndo()->kind, TUndoKind::UndoLayerDelete);
        EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (Delete)");
        EXPECT_FALSE(window->undo.IsClean()) << "closing asks to save";
        // Not const, because the active index is corrected below before the comparison with the
        // stack after redo.
        TStackFacts after = Stack();
        Pick("EditUndoItem", "EditItem");
        EXPECT_EQ(Stack(), before);
        EXPECT_EQ(page->GetActiveLayer()->prop.alpha, 99);
        // Redo removes the layer again and, as every layer removal of the
        // history, activates the one below it.
        Pick("EditRedoItem", "EditItem");
        // Gives 1, 0 and 0 for the active indexes 2, 1 and 0. Only the middle case differs from
        // the first delete: that one left L2 active at index 1, while redo leaves L0 active at
        // index 0.
        after.active = std::max(c.active - 1, 0);
        EXPECT_EQ(Stack(), after);
    }
    // One layer, or a locked one: no delete.
    Layers({ TLayerKind::Bits32 }, 0);
    EXPECT_FALSE(EnabledIn(form->LayerItem, form->LayerDeleteItem));
    Layers({ TLayerKind::Bits32, TLayerKind::Bits32 }, 1);
    page->GetLayer(1)->prop.locked = true;
    EXPECT_FALSE(EnabledIn(form->LayerItem, form->LayerDeleteItem));
    // Unlocking the same layer turns the item on again, which shows that the lock alone held it
    // back and not the number of layers.
    page->GetLayer(1)->prop.locked = false;
    EXPECT_TRUE(EnabledIn(form->LayerItem, form->LayerDeleteItem));
}

TEST_F(LayerCommandsTest, CombineIsOfferedWhereTheEngineCanMerge)
{
    // Describes a stack of two layers, a change made to it and whether combining must then be
    // possible.
    struct Case {
        const char* name;
        TLayerKind lower, upper;
        // A plain function pointer is enough, as the lambdas in the table capture nothing and get
        // the page as their argument.
        void (*change)(CMangaEngine&);
        int32_t active;
        bool enabled;
    };
    const auto none = [](CMangaEngine&) {};
    const Case cases[] = {
        { "two colour layers", TLayerKind::Bits32, TLayerKind::Bits32, none, 1, true },
        { "two grey layers", TLayerKind::Bits8, TLayerKind::Bits8, none, 1, true },
        { "the bottom layer", TLayerKind::Bits32, TLayerKind::Bits32, none, 0, false },
        { "locked", TLayerKind::Bits32, TLayerKind::Bits32, [](CMangaEngine& p) { p.GetLayer(1)->prop.locked = true; },
            1, false },
        { "locked below", TLayerKind::Bits32, TLayerKind::Bits32,
            [](CMangaEngine& p) { p.GetLayer(0)->prop.locked = true; }, 1, false },
        { "vector layers", TLayerKind::Vector, TLayerKind::Vector, none, 1, false },
        { "different kinds", TLayerKind::Bits32, TLayerKind::Bits8, none, 1, false },
        { "different modes", TLayerKind::Bits32, TLayerKind::Bits32,
            [](CMangaEngine& p) { p.GetLayer(1)->prop.mode = TLayerBlendMode::Multiply; }, 1, false },
        { "grey clipping", TLayerKind::Bits8, TLayerKind::Bits8,
            [](CMangaEngine& p) { p.GetLayer(1)->prop.clipping = true; }, 1, false },
        { "mono masking", TLayerKind::Bits1, TLayerKind::Bits1,
            [](CMangaEngine& p) { p.GetLayer(1)->prop.masking = true; }, 1, false },
        { "colour clipping on its base", TLayerKind::Bits32, TLayerKind::Bits32,
            [](CMangaEngine& p) { p.GetLayer(1)->prop.clipping = true; }, 1, true },
        { "colour clipping, hidden", TLayerKind::Bits32, TLayerKind::Bits32,
            [](CMangaEngine& p) {
                p.GetLayer(1)->prop.clipping = true;
                // The case before this one has the same clipping and may combine, so hiding the
                // layer is what makes the difference here.
                p.GetLayer(1)->prop.visible = false;
            },
            1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layers({ c.lower, c.upper }, c.active);
        c.change(*page);
        // The engine's answer and the state of the menu item are held to the same expectation, so
        // a rule changed in one of them but not in the other fails here.
        EXPECT_EQ(page->CanMergeDown(), c.enabled);
        EXPECT_EQ(EnabledIn(form->EditItem, form->EditCombineItem), c.enabled);
    }
}

TEST_F(LayerCommandsTest, CombiningDrawsTheLayerIntoTheOneBelowAndUndoes)
{
    Layers({ TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits32 }, 1);
    // Opaque blue below and opaque red above at the same spot. With the upper layer's opacity set
    // to 0, a merge that ignored the opacity would turn the pixel red.
    page->GetLayer(0)->pixels32.SetPixel(kProbeX, kProbeY, 0xFF0000FFu);
    page->GetLayer(1)->pixels32.SetPixel(kProbeX, kProbeY, 0xFFFF0000u);
    page->GetLayer(1)->prop.alpha = 0;
    // A second upper pixel over an empty spot of the lower layer. After undo the lower layer must
    // read 0 there, with nothing of the upper one left in it.
    page->GetLayer(1)->pixels32.SetPixel(kProbeX + 5, kProbeY, 0xFF00FF00u);
    const TStackFacts before = Stack();
    PickPanel(form->EditItem, form->EditCombineItem);
    ASSERT_EQ(page->GetLayerCount(), 2);
    EXPECT_EQ(page->GetActiveLayerIndex(), 0);
    EXPECT_EQ(page->GetLayer(0)->pixels32.GetPixel(kProbeX, kProbeY), 0xFF0000FFu) << "drawn at its opacity 0";
    // The former top layer has moved down from index 2 to 1, which shows that the merge removed
    // exactly the layer that was active.
    EXPECT_EQ(page->GetLayer(1)->prop.name, "L2");
    EXPECT_TRUE(page->modified);
    EXPECT_EQ(window->undo.PeekUndo()->kind, TUndoKind::UndoLayerCombine);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (Combine)");
    const TStackFacts after = Stack();
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(Stack(), before);
    EXPECT_EQ(page->GetLayer(1)->prop.alpha, 0);
    EXPECT_EQ(page->GetLayer(0)->pixels32.GetPixel(kProbeX + 5, kProbeY), 0u);
    Pick("EditRedoItem", "EditItem");
    EXPECT_EQ(Stack(), after);

    // On the bottom layer, called all the same: nothing recorded.
    page->SetActiveLayer(0);
    // The redone combine is still in the history, so the count is compared with its value before
    // the call and not with 0.
    const int32_t steps = window->undo.GetCount();
    form->EditCombineItemClick();
    EXPECT_EQ(page->GetLayerCount(), 2);
    EXPECT_EQ(window->undo.GetCount(), steps);
}

// An empty page is the case in which there is no active layer at all. The menu must offer nothing,
// and the handlers called directly must return before they ask a question or record a step.
TEST_F(LayerCommandsTest, WithoutLayersTheCommandsStop)
{
    Layers({}, -1);
    for (QAction* item : form->ConvertItem->actions())
        EXPECT_TRUE(item->isSeparator() || !EnabledIn(form->ConvertItem, item)) << item->objectName().toStdString();
    EXPECT_FALSE(EnabledIn(form->EditItem, form->EditCombineItem));
    // Called all the same (plain calls: UBSan's vptr check of g++ 12 reports
    // calls through pointers to members of a Qt class).
    TFormLayer& f = *form;
    f.LayerDeleteItemClick();
    f.EditCombineItemClick();
    f.LayerCopyItemClick();
    f.LayerRasterItemClick();
    f.Convert1bppItemClick();
    f.Convert8bppItemClick();
    f.Convert32bppItemClick();
    f.ConvertHalftoneItemClick();
    f.ConvertAlphaItemClick();
    f.ConvertBrightItemClick();
    EXPECT_EQ(page->GetLayerCount(), 0);
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_TRUE(questions.asked.empty());
}

// Checks which conversions are offered for the active layer: one to its own kind is off, fixing
// the halftone needs a screen on the layer, and the last two items are for colour layers.
TEST_F(LayerCommandsTest, ConvertMenuFollowsTheActiveLayersKind)
{
    struct Case {
        const char* name;
        TLayerKind kind;
        uint8_t halftone;
        bool locked;
        // 1bpp, 8bpp, 32bpp, halftone, fill white, line art
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        { "mono", TLayerKind::Bits1, 0, false, { false, true, true, false, false, false } },
        { "grey", TLayerKind::Bits8, 0, false, { true, false, true, false, false, false } },
        { "grey with a screen", TLayerKind::Bits8, 1, false, { true, false, true, true, false, false } },
        { "colour", TLayerKind::Bits32, 0, false, { true, true, false, false, true, true } },
        { "vector", TLayerKind::Vector, 0, false, std::vector<bool>(6, false) },
        { "locked colour", TLayerKind::Bits32, 0, true, std::vector<bool>(6, false) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bottom layer is always a colour layer, so a menu that looked at it instead of the
        // active one would give the wrong flags for the other kinds.
        Layers({ TLayerKind::Bits32, c.kind }, 1);
        page->GetLayer(1)->prop.halftoneType = c.halftone;
        page->GetLayer(1)->prop.locked = c.locked;
        // The menu works out its items as it opens. Sending the signal once and then reading the
        // six flags takes them all from the same refresh.
        emit form->ConvertItem->aboutToShow();
        std::vector<bool> on;
        for (QAction* item : { form->Convert1bppItem, form->Convert8bppItem, form->Convert32bppItem,
                 form->ConvertHalftoneItem, form->ConvertAlphaItem, form->ConvertBrightItem })
            on.push_back(item->isEnabled());
        EXPECT_EQ(on, c.enabled);
    }
    // A pending free transform switches the menu off.
    Layers({ TLayerKind::Bits32 }, 0);
    // A colour layer may normally be converted to 8bpp, so the item going off and then on again
    // depends on this flag alone.
    window->view.Preview().transformPreview = true;
    EXPECT_FALSE(EnabledIn(form->ConvertItem, form->Convert8bppItem));
    window->view.Preview().transformPreview = false;
    EXPECT_TRUE(EnabledIn(form->ConvertItem, form->Convert8bppItem));
}

TEST_F(LayerCommandsTest, TheQuestionNamesTheLayerAndCancelChangesNothing)
{
    Layers({ TLayerKind::Bits32 }, 0);
    page->GetLayer(0)->prop.name = "Sketch";
    // Opaque black, which must become a set pixel in the 1bpp layer once the question is answered
    // with OK.
    page->GetLayer(0)->pixels32.SetPixel(kProbeX, kProbeY, 0xFF000000u);
    questions.answers = { kResultCancel };
    PickPanel(form->ConvertItem, form->Convert1bppItem);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0], "Sketch\n\n要转换为 1bpp 图层吗？");
    EXPECT_EQ(questions.icons[0], kIconInformation);
    EXPECT_EQ(questions.kinds[0], kButtonsOkCancel);
    EXPECT_EQ(page->GetLayer(0)->kind, TLayerKind::Bits32);
    // Cancel must leave no step behind, otherwise the user could undo a conversion that did not
    // take place.
    EXPECT_EQ(window->undo.GetCount(), 0);

    questions.answers = { kResultOk };
    PickPanel(form->ConvertItem, form->Convert1bppItem);
    EXPECT_EQ(page->GetLayer(0)->kind, TLayerKind::Bits1);
    EXPECT_EQ(Probe(*page->GetLayer(0)), 1u);
    EXPECT_FALSE(page->modified);
    EXPECT_FALSE(window->undo.IsClean()) << "closing asks to save";
    EXPECT_EQ(window->undo.PeekUndo()->kind, TUndoKind::UndoLayer);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (to 1bpp)");
}

TEST_F(LayerCommandsTest, MonoToGreyAsksAboutTheLayerColour)
{
    // A mono layer draws its ink in the layer colour. If that colour is not opaque black, a second
    // question asks whether to work it into the grey values.
    struct Case {
        uint32_t colour;
        MessageResult second;
        size_t questions;
        uint32_t value;
        uint32_t colourAfter;
    };
    // For an opaque black layer there is no second question and ink becomes 255. With 0x3060C0,
    // Yes gives 255 - 92 = 163 and resets the colour to opaque black, while No keeps the colour
    // and writes 255. Half transparent black also asks, and Yes gives 255 - 0 = 255, so its alpha
    // does not lower the grey value.
    const Case cases[] = {
        { 0xFF000000u, kResultYes, 1, 255, 0xFF000000u },
        // L(0x3060C0) = (48 x 19595 + 96 x 38469 + 192 x 7471) / 65535 = 92
        { 0xFF3060C0u, kResultYes, 2, 255 - 92, 0xFF000000u },
        { 0xFF3060C0u, kResultNo, 2, 255, 0xFF3060C0u },
        { 0x80000000u, kResultYes, 2, 255, 0xFF000000u },
        { 0x80000000u, kResultNo, 2, 255, 0x80000000u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour << " " << c.second);
        Layers({ TLayerKind::Bits1 }, 0);
        CMangaLayer& layer = *page->GetLayer(0);
        layer.prop.color = c.colour;
        layer.pixels1.SetPixel(kProbeX, kProbeY, 1);
        // Both answers are laid out in each round, but for opaque black the second one is not
        // used, as the number of questions shows.
        questions.Expect({ kResultOk, c.second });
        PickPanel(form->ConvertItem, form->Convert8bppItem);
        ASSERT_EQ(questions.asked.size(), c.questions);
        if (c.questions == 2) {
            EXPECT_EQ(questions.asked[1], "要将透明度应用到图层颜色吗？");
            EXPECT_EQ(questions.kinds[1], kButtonsYesNo);
        }
        // Fetched from the page again after the conversion instead of reading through the
        // reference taken before it.
        const CMangaLayer& grey = *page->GetLayer(0);
        EXPECT_EQ(grey.kind, TLayerKind::Bits8);
        EXPECT_EQ(Probe(grey), c.value);
        EXPECT_EQ(grey.prop.color, c.colourAfter);
        EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (to 8bpp)");
        Pick("EditUndoItem", "EditItem");
        EXPECT_EQ(page->GetLayer(0)->kind, TLayerKind::Bits1);
        // The colour has to come back together with the kind: after a Yes it had been replaced by
        // opaque black.
        EXPECT_EQ(page->GetLayer(0)->prop.color, c.colour);
    }
}

TEST_F(LayerCommandsTest, ConversionsRewriteThePixelsAsOneUndoStep)
{
    // The line art conversion paints in the foreground colour, so it is fixed here and turns up
    // again in the expected values of that case.
    services.control->SetForeColor(0xFF2040A0u);
    struct Case {
        const char* caption;
        TLayerKind from;
        QAction* TFormLayer::*item;
        // Prepares the source layer just before the conversion, writing straight to its pixels and
        // properties so that no undo step is added.
        void (*paint)(CMangaLayer&);
        TLayerKind to;
        // Pixels read back at (x, 20) after the conversion.
        std::vector<std::pair<int32_t, uint32_t>> expected;
        // For results that the list of pixels cannot express, such as properties or a place far
        // from row 20.
        void (*check)(const CMangaLayer&);
    };
    const auto noCheck = [](const CMangaLayer&) {};
    const Case cases[] = {
        { "Layer (to 1bpp)", TLayerKind::Bits8, &TFormLayer::Convert1bppItem,
            [](CMangaLayer& l) {
                // The two values on either side of the threshold: 127 must become a clear pixel
                // and 128 a set one.
                l.pixels8.SetPixel(30, 20, 127);
                l.pixels8.SetPixel(31, 20, 128);
            },
            TLayerKind::Bits1, { { 30, 0u }, { 31, 1u } }, noCheck },
        { "Layer (to 8bpp)", TLayerKind::Bits32, &TFormLayer::Convert8bppItem,
            [](CMangaLayer& l) { l.pixels32.SetPixel(30, 20, 0x80000000u); }, TLayerKind::Bits8, { { 30, 128u } },
            noCheck },
        { "Layer (to 32bpp)", TLayerKind::Bits1, &TFormLayer::Convert32bppItem,
            [](CMangaLayer& l) {
                // Ink takes the layer colour when a mono layer becomes 32bpp, so the set pixel
                // must read 0xFF3060C0, while the clear one beside it stays fully transparent at
                // 0.
                l.prop.color = 0xFF3060C0u;
                l.pixels1.SetPixel(30, 20, 1);
            },
            TLayerKind::Bits32, { { 30, 0xFF3060C0u }, { 31, 0u } }, noCheck },
        { "Layer (fix)", TLayerKind::Bits8, &TFormLayer::ConvertHalftoneItem,
            [](CMangaLayer& l) {
                l.SetHalftone(1, 85, true);
                l.pixels8.SetPixel(30, 20, 255);
            },
            TLayerKind::Bits8, { { 30, 255u } },
            [](const CMangaLayer& l) {
                // Fixing the screen switches its type off but keeps the line setting of 85. The
                // solid pixel of 255 must still be 255 afterwards.
                EXPECT_EQ(l.prop.halftoneType, 0);
                EXPECT_EQ(l.prop.halftoneLine, 85);
            } },
        { "Layer (Opaque)", TLayerKind::Bits32, &TFormLayer::ConvertAlphaItem,
            [](CMangaLayer& l) { l.pixels32.SetPixel(30, 20, 0xFF102030u); }, TLayerKind::Bits32,
            { { 30, 0xFF102030u }, { 31, 0xFFFFFFFFu } },
            [](const CMangaLayer& l) {
                // Nothing was painted near here, so the fill has to reach areas that hold no
                // pixels yet as well as the gaps around the ink.
                EXPECT_EQ(l.pixels32.GetPixel(290, 190), 0xFFFFFFFFu) << "an empty tile too";
            } },
        { "Layer (Line)", TLayerKind::Bits32, &TFormLayer::ConvertBrightItem,
            [](CMangaLayer& l) {
                // Brightness turns into transparency here: white ends with alpha 0 and black with
                // alpha 255, and both carry the foreground colour 0x2040A0.
                l.pixels32.SetPixel(30, 20, 0xFFFFFFFFu);
                l.pixels32.SetPixel(31, 20, 0xFF000000u);
            },
            TLayerKind::Bits32, { { 30, 0x002040A0u }, { 31, 0xFF2040A0u } }, noCheck },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Layers({ TLayerKind::Bits32, c.from }, 1);
        CMangaLayer& layer = *page->GetLayer(1);
        c.paint(layer);
        // The paint function wrote past the commands that would refresh the layer's caches, so
        // this is done by hand before the conversion reads the layer.
        layer.UpdateAllCaches();
        const uint32_t probe = Probe(layer);
        // The No is there in case a conversion also asks about the layer colour. This test does
        // not count the questions.
        questions.answers = { kResultOk, kResultNo };
        PickPanel(form->ConvertItem, form->*c.item);
        const CMangaLayer& converted = *page->GetLayer(1);
        EXPECT_EQ(converted.kind, c.to);
        for (const auto& [x, value] : c.expected) {
            // The pixels have to be read from the store that belongs to the kind the layer now
            // has.
            switch (converted.kind) {
            case TLayerKind::Bits1:
                EXPECT_EQ(converted.pixels1.GetPixel(x, 20), value) << x;
                break;
            case TLayerKind::Bits8:
                EXPECT_EQ(converted.pixels8.GetPixel(x, 20), value) << x;
                break;
            default:
                EXPECT_EQ(converted.pixels32.GetPixel(x, 20), value) << x;
                break;
            }
        }
        c.check(converted);
        EXPECT_FALSE(page->modified);
        ASSERT_EQ(window->undo.GetCount(), 1);
        EXPECT_EQ(window->undo.PeekUndo()->caption, c.caption);
        Pick("EditUndoItem", "EditItem");
        EXPECT_EQ(page->GetLayer(1)->kind, c.from);
        // Undo must bring back the pixels as well as the kind, so the value read before the
        // conversion is compared again.
        EXPECT_EQ(Probe(*page->GetLayer(1)), probe);
    }
}

// A conversion memory refuses once it has begun, picked as a hand picks
// it: the layer keeps its kind, pixels and tiles, no step is recorded, and
// "可用内存不足。" shows once; with memory back it converts.
TEST_F(LayerCommandsTest, AConversionMemoryRefusesLeavesTheLayerAndSaysSoOnce)
{
    Layers({ TLayerKind::Bits32 }, 0);
    CMangaLayer& layer = *page->GetLayer(0);
    // Scattered ink over the whole 300 by 200 page makes the layer hold many tiles, so the
    // conversion has a second tile at which it can be refused.
    for (int32_t y = 0; y < 200; y += 3)
        for (int32_t x = 0; x < 300; x += 5)
            layer.pixels32.SetPixel(x, y, 0x90000000u | uint32_t(x * 977 + y * 31));
    layer.pixels32.SetPixel(kProbeX, kProbeY, 0xC0203040u);
    layer.UpdateAllCaches();
    const TStackFacts start = Stack();
    const int32_t tiles = layer.pixels32.CountTiles();
    // The layer's record is granted, the new pixels are refused at their
    // second tile.
    int64_t record = PixelBufferAttempts();
    {
        // Makes the same kind of record the conversion makes for undo, only to count the buffers
        // it asks for. The block ends its life before the limit is set.
        const auto held = window->undo.HoldLayer(layer, 0, "");
        record = PixelBufferAttempts() - record;
    }
    questions.Expect({ kResultOk });
    // If the record took 7 buffers the limit is 8: seven for the record and one for the first new
    // tile, so the request for the second tile fails with the conversion already under way.
    SetPixelBufferCountLimit(record + 1);
    PickPanel(form->ConvertItem, form->Convert8bppItem);
    // Lifted before the checks, so that reading the stack back is not refused as well.
    SetPixelBufferCountLimit(-1);
    const std::vector<std::string> asked { "L0\n\n要转换为 8bpp 图层吗？", "可用内存不足。" };
    EXPECT_EQ(questions.asked, asked);
    EXPECT_EQ(Stack(), start);
    EXPECT_EQ(page->GetLayer(0)->pixels32.CountTiles(), tiles);
    EXPECT_EQ(window->undo.GetCount(), 0);

    questions.Expect({ kResultOk });
    PickPanel(form->ConvertItem, form->Convert8bppItem);
    EXPECT_EQ(page->GetLayer(0)->kind, TLayerKind::Bits8);
    EXPECT_EQ(window->undo.GetCount(), 1);
}

// These commands leave page->modified false, so the question on closing must come from the undo
// history no longer being clean.
TEST_F(LayerCommandsTest, ClosingAfterAnUnmarkedCommandStillAsksToSave)
{
    struct Case {
        const char* name;
        QMenu* TFormLayer::*menu;
        QAction* TFormLayer::*item;
    };
    const Case cases[] = {
        { "add 1bpp", &TFormLayer::LayerItem, &TFormLayer::LayerAdd1Item },
        { "copy", &TFormLayer::LayerItem, &TFormLayer::LayerCopyItem },
        { "delete", &TFormLayer::LayerItem, &TFormLayer::LayerDeleteItem },
        { "to 8bpp", &TFormLayer::ConvertItem, &TFormLayer::Convert8bppItem },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layers({ TLayerKind::Bits32, TLayerKind::Bits32 }, 1);
        // Only the conversion asks something and uses this OK. The add, the copy and the delete
        // need no answer.
        questions.Expect({ kResultOk });
        PickPanel(form->*c.menu, form->*c.item);
        // A precondition of the test: with the page marked as modified, the question on closing
        // would say nothing about the history.
        ASSERT_FALSE(page->modified);
        // Sets the record of questions anew too, so the count of one below holds after the
        // conversion, which had already asked its own.
        questions.Expect({ kResultCancel });
        EXPECT_FALSE(window->FormCloseQuery()) << "Cancel keeps the window";
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.kinds[0], kButtonsYesNoCancel);
    }
}

// As a user meets it: File > New, the layer panel's 图层 > 新建 8bpp / 灰度,
// a stroke, and Edit > Undo twice.
TEST_F(LayerCommandsTest, ANewGreyLayerTakesTheInkAndUndoesAway)
{
    while (page->GetLayerCount() > 1)
        page->DeleteLayer(1);
    // Without this, older steps could lie beneath the two made here, and the count of undos at the
    // end would prove less.
    window->undo.Clear();
    PickPanel(form->LayerItem, form->LayerAdd8Item);
    ASSERT_EQ(page->GetLayerCount(), 2);
    EXPECT_EQ(page->GetActiveLayerIndex(), 1);
    EXPECT_EQ(CMangaViewLayer::KindLine(*page->GetLayer(1)), "8bpp [正常] 100% ");
    Drag(*window, OnWindow(*window, 60, 50), QPoint(6, 3));
    EXPECT_TRUE(page->GetLayer(1)->pixels8.HasAnyTile()) << "the ink lands on the new layer";
    SaveScreenshot(form->grab().toImage(), "layer-add-8bpp");
    // The first undo takes back the stroke and the second the added layer, so the page ends with
    // the one layer it began with.
    Pick("EditUndoItem", "EditItem");
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(page->GetLayerCount(), 1);
}

// The navigator beside the layer panel: its thumbnail rebuilt on the watch
// timer once the page has been quiet.
class LayerCombineNaviTest : public test::MenuRoadSuite {
protected:
    // The base suite must be set up before the main window is started with the forms named here. A
    // failed ASSERT ends the setup early, with the remaining members still null.
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormLayer", "FormNavi" });
        form = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(form, nullptr);
        window = test::NewPageOfSize(*main, "300", "200");
        ASSERT_NE(window, nullptr);
        page = window->engine.get();
    }
    // The watch timer's tick once the page has been quiet long enough.
    void QuietTick()
    {
        // Moves the test's tick count forward instead of waiting, then calls the timer handler by
        // hand. The events handled afterwards finish what the handler left queued.
        ticks += 5000;
        main->TimerWatchTimer();
        QApplication::processEvents();
    }
    uint32_t Thumbnail() const
    {
        // One pixel from the middle stands for the whole picture, so the test has to make sure
        // that both layers matter there.
        return page->previewImage.GetPixel(page->previewImage.width / 2, page->previewImage.height / 2);
    }

    TFormLayer* form = nullptr;
    TMDIChild* window = nullptr;
    CMangaEngine* page = nullptr;
};

// Combining a layer into one of partial opacity shows it at that opacity:
// the page's picture changes, and the navigator's thumbnail follows it on
// the combine, its undo (which marks no part of the page changed: the
// thumbnail is made anew with the layer list) and its redo.
TEST_F(LayerCombineNaviTest, TheThumbnailFollowsTheCombineItsUndoAndRedo)
{
    CMangaLayer* upper = page->InsertLayer(1, TLayerKind::Bits32);
    ASSERT_NE(upper, nullptr);
    // Shifted by 37 and -12, the filled area of 300 by 240 still covers the middle of the 300 by
    // 200 page, where the thumbnail is read, while the merge has to take the offsets into account.
    upper->prop.ofsx = 37;
    upper->prop.ofsy = -12;
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 300; ++x)
            upper->pixels32.SetPixel(x, y, 0xFFC02010u);
    page->GetLayer(0)->prop.alpha = 90;
    page->SetActiveLayer(1);
    // Pixels, offsets and opacity were set directly, which marks nothing as changed, so the whole
    // page is marked before the first thumbnail is made.
    page->SetAllDirty();
    UpdatePanels(*main, RefreshLayerPanelLayout);
    QuietTick();
    // An empty dirty area shows that the tick has worked off the changes. Otherwise the first
    // value could come from an outdated thumbnail.
    ASSERT_TRUE(page->dirtyRect.IsNull());
    const uint32_t apart = Thumbnail();
    // Anything but white means that ink is visible in the middle, which the later comparisons
    // depend on.
    ASSERT_NE(apart, 0xFFFFFFFFu);

    // Sent by hand so that the menu brings the state of its items up to date. An item left
    // disabled would ignore trigger().
    emit form->EditItem->aboutToShow();
    ASSERT_TRUE(form->EditCombineItem->isEnabled());
    form->EditCombineItem->trigger();
    QApplication::processEvents();
    ASSERT_EQ(page->GetLayerCount(), 1);
    QuietTick();
    const uint32_t combined = Thumbnail();
    EXPECT_NE(combined, apart) << "the upper layer now shows at the lower one's opacity";

    Pick("EditUndoItem", "EditItem");
    QuietTick();
    EXPECT_EQ(Thumbnail(), apart);
    Pick("EditRedoItem", "EditItem");
    QuietTick();
    EXPECT_EQ(Thumbnail(), combined);
}

// Copy, combine and their undo when memory runs short, picked as a hand
// picks them: each leaves the stack and the history as they were and says
// "可用内存不足。" once; with memory back each works.
TEST_F(LayerCommandsTest, AStepMemoryCannotHoldLeavesTheStackAndSaysSoOnce)
{
    Layers({ TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits8 }, 1);
    for (int32_t y = 0; y < 200; y += 3)
        for (int32_t x = 0; x < 300; x += 5)
            page->GetLayer(1)->pixels32.SetPixel(x, y, 0x90000000u | uint32_t(x * 977 + y * 31));
    page->GetLayer(0)->pixels32.SetPixel(kProbeX, kProbeY, 0xFF203040u);
    page->GetLayer(1)->prop.alpha = 140;
    UpdatePanels(*main, RefreshLayerPanelLayout);
    const TStackFacts start = Stack();
    // Runs one pick under a limit on pixel buffers, on packed tile streams or on neither, with -1
    // for no limit. It clears the recorded questions first and lifts both limits before returning,
    // so the checks that follow run with memory back.
    const auto limited = [&](int64_t buffers, int64_t streams, const std::function<void()>& pick) {
        questions.Expect({});
        SetPixelBufferCountLimit(buffers);
        CTilePacker<CImageTile32>::SetStreamCountLimit(streams);
        pick();
        SetPixelBufferCountLimit(-1);
        CTilePacker<CImageTile32>::SetStreamCountLimit(-1);
    };
    const std::vector<std::string> once { "可用内存不足。" };

    // Three buffers let the copy begin but not finish, so the half-made layer has to be dropped
    // again without a step being recorded.
    limited(3, -1, [&] { PickPanel(form->LayerItem, form->LayerCopyItem); });
    EXPECT_EQ(questions.asked, once);
    EXPECT_EQ(Stack(), start);
    EXPECT_EQ(window->undo.GetCount(), 0);

    // Here the buffers are free and the packed streams run out after one, so a different part of
    // the combine is refused.
    limited(-1, 1, [&] { PickPanel(form->EditItem, form->EditCombineItem); });
    EXPECT_EQ(questions.asked, once);
    EXPECT_EQ(Stack(), start);
    EXPECT_EQ(window->undo.GetCount(), 0);

    // The same combine with no limit must succeed, which shows that the refused one left nothing
    // in its way. Its step is the one the undo below tries to take back.
    PickPanel(form->EditItem, form->EditCombineItem);
    const TStackFacts merged = Stack();
    ASSERT_EQ(merged.layers.size(), 2u);
    ASSERT_EQ(window->undo.GetCount(), 1);
    // The undo has to rebuild two layers from its record and is refused on the way. The merged
    // stack must stay whole, not half taken apart.
    limited(2, -1, [&] { Pick("EditUndoItem", "EditItem"); });
    EXPECT_EQ(questions.asked, once);
    EXPECT_EQ(Stack(), merged);
    EXPECT_TRUE(window->undo.CanUndo()) << "the step stays to be tried again";
    EXPECT_FALSE(window->undo.CanRedo());

    questions.Expect({});
    // The step kept after the refusal is used now and must lead back to the stack as it was before
    // the combine, without a message.
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(Stack(), start);
    EXPECT_TRUE(questions.asked.empty());
}

// The list draws its rows into a buffer of its own, which a refused undo's
// refusal refuses too: once the refusal is over the list shows the stack
// as it was, not an empty panel until the mouse passes over it.
TEST_F(LayerCommandsTest, AfterARefusedUndoTheListShowsItsRowsAgain)
{
    Layers({ TLayerKind::Bits32, TLayerKind::Bits32 }, 1);
    // A slanted dotted line from (50, 10) to (188, 148), which gives the layer ink in more than
    // one place for the undo to restore.
    for (int32_t y = 10; y < 150; y += 2)
        page->GetLayer(1)->pixels32.SetPixel(y + 40, y, 0xFF3050A0u);
    PickPanel(form->EditItem, form->EditCombineItem);
    ASSERT_EQ(window->undo.GetCount(), 1);
    auto* list = form->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
    ASSERT_NE(list, nullptr);
    // Brings the list up to date before it is grabbed, so that the reference picture shows the one
    // layer left by the combine.
    UpdatePanels(*main, RefreshLayerPanelLayout);
    const QImage shown = list->grab().toImage();

    // Picked as Pick picks it, with memory back before the events after
    // the pick are handled.
    questions.Expect({});
    // The Undo item gets its state when the menu opens, so without this signal the check that it
    // is enabled could see an old state.
    emit main->mainMenu->Submenu("EditItem")->aboutToShow();
    QAction* undo = test::MenuItem(*main, "EditUndoItem");
    ASSERT_TRUE(undo && undo->isEnabled());
    SetPixelBufferCountLimit(2);
    undo->trigger();
    SetPixelBufferCountLimit(-1);
    ASSERT_EQ(questions.asked, std::vector<std::string> { "可用内存不足。" });
    // The refused step is still in the history and the stack is unchanged, so the list is expected
    // to look exactly as it did before the attempt.
    ASSERT_EQ(window->undo.GetCount(), 1);
    // Lets the repaints queued by the refused undo run with memory available, and only then is the
    // list compared with the earlier picture.
    QApplication::processEvents();
    EXPECT_EQ(list->grab().toImage(), shown);
}

} // namespace
} // namespace kiln
