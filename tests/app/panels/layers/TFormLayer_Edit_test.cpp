// The layer panel's Edit menu (flips, turns, resize, area extend and
// shrink, the layer colour) and the clipping and mask items of its layer
// menu, picked from the panel on a page of the shown main window; the
// pop-up's colour items on the row they opened on; the visible-layer
// dialog's background.
#include "app/panels/layers/TFormLayer.h"
#include "app/panels/layers/TFormLayerSelect.h"

#include "dialogs/TFormResample.h"
#include "dialogs/TFormRot.h"
#include "dialogs/TFormSelectWidth.h"
#include "engine/CMangaSelect.h"
#include "engine/TUndoData.h"
#include "platform/Clock.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "view/TViewPreviewState.h"

#include "app/LayerPanelRoad.h"
#include "support/WatchedProgress.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <limits>

namespace kiln {
namespace {

using test::kProbeX;
using test::kProbeY;

// Drives the layer panel's commands through its menus and checks the layer, the undo list and the
// dialogs they open. A test builds its layers, paints probe pixels or sets properties, arms an
// answer for any dialog or question, and then picks the item. The answer has to be armed first,
// because the pick does not return until the dialog is closed. The helpers note what a dialog
// showed as it opened in the shown fields, which the test compares afterwards. Most checks rest on
// the 300 x 200 page.
class LayerEditTest : public test::LayerPanelRoad {
protected:
    // The active selection made of one set pixel with the shape state.
    void Select(uint8_t state)
    {
        CMangaSelect& selection = *page->GetActiveSelection();
        // The mask holds the same single pixel whatever the state, so a difference between two
        // cases can only come from the state value.
        selection.mask.SetPixel(40, 30, 255);
        selection.state = state;
    }
    // The resize dialog as it opens: the sizes typed (the proportions box
    // off), or the width made no number; then OK.
    void AnswerResize(const char* width, const char* height, bool infinite = false)
    {
        // The zero timer fires inside the dialog's own event loop, once the pick has opened it. A
        // failed assertion in here leaves only the lambda, not the test.
        QTimer::singleShot(0, [this, width, height, infinite] {
            auto* dialog = qobject_cast<TFormResample*>(main->FindForm("FormResample"));
            ASSERT_NE(dialog, nullptr);
            shownCaption = dialog->windowTitle().toStdString();
            shownDpiEnabled = dialog->EditDpi->isEnabled();
            shownWidth = dialog->EditWidth->text().toStdString();
            // Unticked before the typing, so that the second size typed does not rewrite the
            // first.
            dialog->CheckBoxAspect->setChecked(false);
            for (auto [edit, text] : { std::pair { dialog->EditWidth, width }, { dialog->EditHeight, height } }) {
                edit->clear();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            // Written after the typing and straight before OK, so that the keystrokes cannot put a
            // finite width back.
            if (infinite)
                dialog->sizeEdit.width = std::numeric_limits<double>::infinity();
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
    }
    // The area dialog as it opens: its count read, then set to pixels, OK.
    void AnswerArea(int pixels)
    {
        QTimer::singleShot(0, [this, pixels] {
            auto* dialog = qobject_cast<TFormSelectExtend*>(main->FindForm("FormSelectExtend"));
            ASSERT_NE(dialog, nullptr);
            shownCaption = dialog->windowTitle().toStdString();
            // Read before the new value goes in, since a later test compares it with the count
            // left by the dialog's previous use.
            shownCount = dialog->UpDownPixel->value();
            dialog->UpDownPixel->setValue(pixels);
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
    }
    // Sends a button-less move straight to the list's client area, with p in that widget's
    // coordinates. The real cursor stays where it is; the panel learns its row from this event
    // alone.
    void MoveOverList(QPoint p)
    {
        auto* client = form->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
        ASSERT_NE(client, nullptr);
        Send(client, QMouseEvent(QEvent::MouseMove, p, client->mapToGlobal(p), Qt::NoButton, Qt::NoButton, {}));
    }

    std::string shownCaption;
    // Starts as the opposite of what the resize test expects, so a dialog that never opened cannot
    // pass for one that did.
    bool shownDpiEnabled = true;
    std::string shownWidth;
    // A count of -1 marks a dialog not yet read; the area test expects 2 here.
    int shownCount = -1;
};

// Runs one layer through the combinations of kind, selection and lock, and compares the enabled
// flags as one vector, so a failure prints the whole row. It ends with the transform preview,
// which overrides them.
TEST_F(LayerEditTest, EditMenuFollowsLayerKindSelectionAndLock)
{
    struct Case {
        const char* name;
        TLayerKind kind;
        uint8_t selection; // 0 none
        bool locked;
        // resize, rotate submenu, mirror, upside down, the four turns,
        // extend, shrink, colour from and to the foreground
        std::vector<bool> enabled;
    };
    // A rectangle and the whole canvas leave the same items on: the submenu with its two flips,
    // and the two colour items. The free form switches off even the flips, and a lock does the
    // same to a grey layer that otherwise has all twelve.
    const Case cases[] = {
        { "colour", TLayerKind::Bits32, 0, false,
            { true, true, true, true, true, true, true, true, false, false, false, false } },
        { "grey", TLayerKind::Bits8, 0, false, std::vector<bool>(12, true) },
        { "mono, rectangle", TLayerKind::Bits1, 1, false,
            { false, true, true, true, false, false, false, false, false, false, true, true } },
        { "colour, free form", TLayerKind::Bits32, 2, false, std::vector<bool>(12, false) },
        { "grey, whole canvas", TLayerKind::Bits8, 3, false,
            { false, true, true, true, false, false, false, false, false, false, true, true } },
        { "vector", TLayerKind::Vector, 0, false,
            { true, false, false, false, false, false, false, false, false, false, false, false } },
        { "grey, locked", TLayerKind::Bits8, 0, true, std::vector<bool>(12, false) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layers({ c.kind }, 0);
        // Cleared for the cases with state 0; the others then set their own state, and the lock
        // follows. All three must be in place before the menu is told to show, as that is when the
        // items are enabled or disabled.
        page->GetActiveSelection()->Clear();
        if (c.selection != 0)
            Select(c.selection);
        page->GetLayer(0)->prop.locked = c.locked;
        emit form->EditItem->aboutToShow();
        std::vector<bool> on;
        // The order has to match the vectors in the table: index 1 is the submenu's own action,
        // and 2 to 7 are the items inside it.
        for (QAction* item : { form->EditZoomItem, form->EditRotateItem->menuAction(), form->EditRotateMirrorItem,
                 form->EditRotateUpsideItem, form->EditRotateRightItem, form->EditRotateLeftItem,
                 form->EditRotate180Item, form->EditRotateRadItem, form->EditExtendItem, form->EditShrinkItem,
                 form->EditFore2LayerItem, form->EditLayer2ForeItem })
            on.push_back(item->isEnabled());
        // A disabled submenu hides its items, whatever they say.
        if (!on[1])
            for (size_t i = 2; i < 8; ++i)
                on[i] = false;
        EXPECT_EQ(on, c.enabled);
    }
    // A pending free transform switches the menu off, combine included.
    Layers({ TLayerKind::Bits8, TLayerKind::Bits8 }, 1);
    // Set on the view directly, with no transform started, so the flag alone must be enough to
    // switch the menu off.
    window->view.Preview().transformPreview = true;
    emit form->EditItem->aboutToShow();
    // Walks the menu's actions instead of a fixed list, so an item added later is held to the same
    // rule. Separators are let through because they may stay enabled.
    for (QAction* item : form->EditItem->actions())
        EXPECT_TRUE(item->isSeparator() || !item->isEnabled()) << item->objectName().toStdString();
    window->view.Preview().transformPreview = false;
    // With two layers and the upper one active, combining is possible again. This shows that the
    // flag, not the layers, had switched the item off.
    EXPECT_TRUE(EnabledIn(form->EditItem, form->EditCombineItem));
}

// Marks one pixel, flips or turns the layer and looks for the pixel at its computed place, then
// undoes the step from the main window's menu.
TEST_F(LayerEditTest, FlipsAndTurnsRecordAndUndo)
{
    struct Case {
        // A pointer to member, because the table names the item while the action itself belongs to
        // the form; form->*c.item joins the two.
        QAction* TFormLayer::*item;
        const char* caption;
        int32_t x, y;
    };
    // Columns run from 0 to 299 and rows from 0 to 199, so a mirrored x is 299 - x: column 20 goes
    // to 279. The half turn applies both formulas. As both sizes are even, no pixel maps onto
    // itself, and the old place must end up empty for any probe.
    const Case cases[] = {
        { &TFormLayer::EditRotateMirrorItem, "Layer Edit (Mirror)", 299 - kProbeX, kProbeY },
        { &TFormLayer::EditRotateUpsideItem, "Layer Edit (Upside Down)", kProbeX, 199 - kProbeY },
        { &TFormLayer::EditRotate180Item, "Layer (Rotate)", 299 - kProbeX, 199 - kProbeY },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Layers({ TLayerKind::Bits32 }, 0);
        CMangaLayer& layer = *page->GetLayer(0);
        // The alpha is C0, not FF, so the exact comparison below also catches a flip that changes
        // half-transparent pixels.
        layer.pixels32.SetPixel(kProbeX, kProbeY, 0xC0123456u);
        // The pixel was written past the drawing tools, so the caches and the snapshot are brought
        // up to date by hand before the command runs.
        layer.UpdateAllCaches();
        page->SnapshotActiveLayer();
        emit form->EditItem->aboutToShow();
        PickPanel(form->EditRotateItem, form->*c.item);
        EXPECT_EQ(page->GetLayer(0)->pixels32.GetPixel(c.x, c.y), 0xC0123456u);
        EXPECT_EQ(page->GetLayer(0)->pixels32.GetPixel(kProbeX, kProbeY), 0u);
        // Stops here if nothing was recorded, since the next line reads through the top step.
        ASSERT_EQ(window->undo.GetCount(), 1);
        EXPECT_EQ(window->undo.PeekUndo()->caption, c.caption);
        Pick("EditUndoItem", "EditItem");
        EXPECT_EQ(page->GetLayer(0)->pixels32.GetPixel(kProbeX, kProbeY), 0xC0123456u);
    }
}

// Answers the dialog with 0 and then with 180 on the same layer. One step after both picks means
// that the zero angle recorded nothing.
TEST_F(LayerEditTest, TheAngleComesFromTheRotateDialog)
{
    Layers({ TLayerKind::Bits8 }, 0);
    page->GetLayer(0)->pixels8.SetPixel(kProbeX, kProbeY, 200);
    for (const char* degrees : { "0", "180" }) {
        QTimer::singleShot(0, [this, degrees] {
            auto* dialog = qobject_cast<TFormRot*>(main->FindForm("FormRot"));
            ASSERT_NE(dialog, nullptr);
            dialog->EditDeg->setText(QString::fromLatin1(degrees));
            // setText sends no key events, so the handler is called by hand to make the dialog
            // take in the new angle.
            dialog->EditDegKeyUp();
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
        emit form->EditItem->aboutToShow();
        PickPanel(form->EditRotateItem, form->EditRotateRadItem);
    }
    ASSERT_EQ(window->undo.GetCount(), 1) << "no step for 0 degrees";
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (Rotate)");
    // An empty probe pixel shows that the one recorded step is the half turn, which moved the
    // pixel to the opposite side.
    EXPECT_EQ(page->GetLayer(0)->pixels8.GetPixel(kProbeX, kProbeY), 0u);
}

// A turn that is not its own mirror image: 30 degrees typed with the
// clockwise box ticked turn the layer clockwise on the screen, as the
// dialog's preview showed it, and with the box cleared the other way. A
// block 60 pixels right of the page's centre (150, 100) goes 30 degrees
// down or up.
TEST_F(LayerEditTest, ATypedAngleTurnsTheLayerTheWayThePreviewShowed)
{
    for (const bool clockwiseBox : { false, true }) {
        Layers({ TLayerKind::Bits8 }, 0);
        CImageTile8& pixels = page->GetLayer(0)->pixels8;
        // A 9 x 9 block around (210, 100), wide enough for its middle to stay solid when the turn
        // resamples it.
        for (int32_t y = 96; y <= 104; ++y)
            for (int32_t x = 206; x <= 214; ++x)
                pixels.SetPixel(x, y, 200);
        QTimer::singleShot(0, [this, clockwiseBox] {
            auto* dialog = qobject_cast<TFormRot*>(main->FindForm("FormRot"));
            ASSERT_NE(dialog, nullptr);
            dialog->CheckBoxClock->setChecked(clockwiseBox);
            dialog->EditDeg->setText(QStringLiteral("30"));
            dialog->EditDegKeyUp();
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
        emit form->EditItem->aboutToShow();
        PickPanel(form->EditRotateItem, form->EditRotateRadItem);
        const CImageTile8& turned = page->GetLayer(0)->pixels8;
        // The block's centre goes to x = 150 + 60 cos 30, about 202, and y = 100 + 30 or 100 - 30.
        // Rows count downwards, so clockwise on the screen means row 130.
        const int32_t below = 100 + 30, above = 100 - 30; // 60 sin 30 degrees
        // Asks for more than 150 instead of the exact 200, to leave room for resampling. The
        // mirrored spot and the starting spot must be fully empty.
        EXPECT_GT(turned.GetPixel(202, clockwiseBox ? below : above), 150) << clockwiseBox;
        EXPECT_EQ(turned.GetPixel(202, clockwiseBox ? above : below), 0) << clockwiseBox;
        EXPECT_EQ(turned.GetPixel(210, 100), 0) << clockwiseBox;
    }
}

// Types sizes into the resize dialog and checks three things in turn: whether a question came and
// with which numbers, whether a step was recorded, and whether undo restores size and pixels.
TEST_F(LayerEditTest, ResizeAsksBeforeEnlargingAndRecordsOnlyANewSize)
{
    struct Case {
        const char* width;
        const char* height;
        bool infinite;
        MessageResult answer;
        const char* question; // null: none asked
        bool recorded;
    };
    // 300.4 x 199.6 rounds to the present 300 x 200, so nothing is recorded. The layer has 60000
    // pixels: 100 x 500 makes 50000 and asks nothing though it is taller, while 32760 x 3 makes
    // 98280 and asks though it is far lower. A typed 40000 is held to 32760, a height of 0 still
    // gives a recorded resize, and an infinite width ends with neither question nor step.
    const Case cases[] = {
        { "300.4", "199.6", false, kResultOk, nullptr, false },
        { "1200", "800", false, kResultCancel, "要进行放大处理吗？\n\n1200 px * 800 px", false },
        { "1200", "800", false, kResultOk, "要进行放大处理吗？\n\n1200 px * 800 px", true },
        { "100", "500", false, kResultOk, nullptr, true },
        { "40000", "0", false, kResultOk, nullptr, true },
        { "40000", "3", false, kResultOk, "要进行放大处理吗？\n\n32760 px * 3 px", true },
        { "20", "30", true, kResultOk, nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Layers({ TLayerKind::Bits8, TLayerKind::Bits8 }, 1);
        page->GetLayer(1)->pixels8.SetPixel(kProbeX, kProbeY, 77);
        page->GetLayer(1)->UpdateAllCaches();
        // Given before the pick, since the question comes up while the command is running. Cases
        // without a question get an answer too, and the empty asked list then shows it was not
        // used.
        questions.Expect({ c.answer });
        AnswerResize(c.width, c.height, c.infinite);
        PickPanel(form->EditItem, form->EditZoomItem);
        EXPECT_EQ(shownCaption, "缩放图层");
        EXPECT_FALSE(shownDpiEnabled);
        // The width as the dialog opened, before the typing: the layer's own 300.
        EXPECT_EQ(shownWidth, "300");
        if (c.question) {
            ASSERT_EQ(questions.asked.size(), 1u);
            EXPECT_EQ(questions.asked[0], c.question);
        } else {
            EXPECT_TRUE(questions.asked.empty());
        }
        EXPECT_EQ(window->undo.GetCount(), c.recorded ? 1 : 0);
        // A case that records nothing has no step to look at or undo.
        if (!c.recorded)
            continue;
        EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (Resize)");
        EXPECT_TRUE(page->modified);
        // Undo has to bring back the old size as well as the pixels, so the probe is read again at
        // its old coordinates.
        Pick("EditUndoItem", "EditItem");
        EXPECT_EQ(page->GetLayer(1)->GetWidth(), 300);
        EXPECT_EQ(page->GetLayer(1)->GetHeight(), 200);
        EXPECT_EQ(page->GetLayer(1)->pixels8.GetPixel(kProbeX, kProbeY), 77u);
    }
}

// Stop pressed while a turn or the resize runs from the panel: the layer
// keeps its size, offset and pixels, no step is recorded, and the undone
// step before it can still be redone.
TEST_F(LayerEditTest, StopDuringATurnOrTheResizeLeavesTheLayerAsItWas)
{
    // Each reading is 200 later than the one before, so reports that wait for time to pass come
    // due without real waiting.
    SetTickSource([] {
        static uint32_t now = 0;
        return now += 200;
    });
    struct Case {
        const char* name;
        std::function<void()> pick;
    };
    // The picks are stored as functions because two of them must arm a dialog answer first, while
    // the right turn opens no dialog.
    const Case cases[] = {
        { "right", [this] { PickPanel(form->EditRotateItem, form->EditRotateRightItem); } },
        { "any angle",
            [this] {
                QTimer::singleShot(0, [this] {
                    auto* dialog = qobject_cast<TFormRot*>(main->FindForm("FormRot"));
                    ASSERT_NE(dialog, nullptr);
                    dialog->EditDeg->setText(QStringLiteral("33"));
                    dialog->EditDegKeyUp();
                    QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
                });
                PickPanel(form->EditRotateItem, form->EditRotateRadItem);
            } },
        { "resize",
            [this] {
                // Both sizes are below 300 x 200, so no enlarging question comes between the
                // dialog and the work to be stopped.
                AnswerResize("170", "90");
                PickPanel(form->EditItem, form->EditZoomItem);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layers({ TLayerKind::Bits32 }, 0);
        CMangaLayer& layer = *page->GetLayer(0);
        // Offsets other than zero, so that a turn or resize which recentred the layer before it
        // was stopped would show.
        layer.prop.ofsx = 13;
        layer.prop.ofsy = -7;
        // A column down to row 189. After the stop its last pixel must still be there and the one
        // to its right still empty, so the column has neither moved nor spread.
        for (int32_t y = kProbeY; y < 190; ++y)
            layer.pixels32.SetPixel(kProbeX, y, 0x80123456u);
        layer.UpdateAllCaches();
        page->SnapshotActiveLayer();
        // Leaves one undone step behind. Recording a new step would drop it from the redo side, so
        // its survival shows that the stopped command pushed nothing.
        window->undo.PushLayer(layer, 0, "Earlier");
        Pick("EditUndoItem", "EditItem");
        test::WatchedProgress progress;
        // The stop comes at the second report, when the work is already under way.
        progress.stopAt = 2;
        SetProgressWindow(&progress);
        c.pick();
        // Taken away right after the pick, because the progress object is local to this pass of
        // the loop.
        SetProgressWindow(nullptr);
        EXPECT_TRUE(progress.cancellable);
        // Without this check a command that never reached the stop, or never ran, could pass as
        // one that left the layer alone.
        EXPECT_GE(progress.Reports(), 2);
        const CMangaLayer& after = *page->GetLayer(0);
        EXPECT_EQ(after.GetWidth(), 300);
        EXPECT_EQ(after.GetHeight(), 200);
        EXPECT_EQ(after.prop.ofsx, 13);
        EXPECT_EQ(after.prop.ofsy, -7);
        EXPECT_EQ(after.pixels32.GetPixel(kProbeX, 189), 0x80123456u);
        EXPECT_EQ(after.pixels32.GetPixel(kProbeX + 1, 189), 0u);
        // The count includes the undone step, so 1 is the earlier step alone.
        EXPECT_EQ(window->undo.GetCount(), 1);
        ASSERT_TRUE(window->undo.CanRedo());
        EXPECT_EQ(window->undo.PeekRedo()->caption, "Earlier");
    }
    // The tick source is shared by the whole program, so the real clock goes back in for whatever
    // runs next.
    SetTickSource(&Ticks);
}

// Turns a wide layer into a tall one, so the thumbnail's proportions must swap; one left over from
// the old size would still be wider than high.
TEST_F(LayerEditTest, AResizedLayersRowThumbnailTakesTheNewAspect)
{
    Layers({ TLayerKind::Bits32 }, 0);
    const CImage32& before = page->GetLayer(0)->thumbnail;
    // Checked before the resize, because before is a reference into the layer and not a copy of
    // the old thumbnail.
    ASSERT_GT(before.width, before.height);
    AnswerResize("600", "1200");
    // 600 x 1200 enlarges the layer, so the question will come and needs an OK.
    questions.answers = { kResultOk };
    PickPanel(form->EditItem, form->EditZoomItem);
    const CMangaLayer& layer = *page->GetLayer(0);
    EXPECT_EQ(layer.GetWidth(), 600);
    EXPECT_EQ(layer.GetHeight(), 1200);
    EXPECT_LT(layer.thumbnail.width, layer.thumbnail.height);
}

// Grows a single pixel and shrinks the result, so the edge can be followed pixel by pixel along
// one row.
TEST_F(LayerEditTest, AreaExtendAndShrinkAskForTheirCountWhichStays)
{
    Layers({ TLayerKind::Bits8 }, 0);
    page->GetLayer(0)->pixels8.SetPixel(kProbeX, kProbeY, 255);
    AnswerArea(2);
    PickPanel(form->EditItem, form->EditExtendItem);
    EXPECT_EQ(shownCaption, "扩展图像区域");
    // Extending by 2 reaches exactly two pixels to the right: +2 is filled and +3 is still empty.
    EXPECT_EQ(page->GetLayer(0)->pixels8.GetPixel(kProbeX + 2, kProbeY), 255u);
    EXPECT_EQ(page->GetLayer(0)->pixels8.GetPixel(kProbeX + 3, kProbeY), 0u);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (Extend)");

    // Shrinking by 1 takes the reach from +2 back to +1. Extend and shrink share one dialog, so it
    // opens with the 2 typed for the extend.
    AnswerArea(1);
    PickPanel(form->EditItem, form->EditShrinkItem);
    EXPECT_EQ(shownCaption, "收缩图像区域");
    EXPECT_EQ(shownCount, 2) << "the dialog keeps its count";
    EXPECT_EQ(page->GetLayer(0)->pixels8.GetPixel(kProbeX + 2, kProbeY), 0u);
    EXPECT_EQ(page->GetLayer(0)->pixels8.GetPixel(kProbeX + 1, kProbeY), 255u);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer (Shrink)");
    EXPECT_EQ(window->undo.GetCount(), 2);
}

// Switches the upper layer's properties one after another and counts the steps, the lower layer
// serving as the one that must not change.
TEST_F(LayerEditTest, ClippingAndMasksRecordEachChange)
{
    Layers({ TLayerKind::Bits32, TLayerKind::Bits32 }, 1);
    PickPanel(form->LayerItem, form->LayerClippingItem);
    EXPECT_TRUE(page->GetLayer(1)->prop.clipping);
    PickPanel(form->LayerItem, form->LayerClippingItem);
    EXPECT_FALSE(page->GetLayer(1)->prop.clipping);
    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->kind, TUndoKind::UndoLayerProp);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Clipping");

    PickPanel(form->LayerItem, form->LayerMaskItem);
    EXPECT_TRUE(page->GetLayer(1)->prop.masking);
    PickPanel(form->LayerItem, form->LayerMaskInverseItem);
    EXPECT_EQ(page->GetLayer(1)->prop.maskingType, 1);
    PickPanel(form->LayerItem, form->LayerMaskNormalItem);
    PickPanel(form->LayerItem, form->LayerMaskNormalItem);
    EXPECT_EQ(page->GetLayer(1)->prop.maskingType, 0);
    // Two clipping changes, the mask switched on, inverse, and normal twice make 6.
    EXPECT_EQ(window->undo.GetCount(), 6) << "the type set again is still a step";
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Mask");
    EXPECT_FALSE(page->GetLayer(0)->prop.masking) << "the active layer only";
    // The first undo goes from normal to normal and shows nothing; the second returns to the
    // inverse type, 1.
    Pick("EditUndoItem", "EditItem");
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(page->GetLayer(1)->prop.maskingType, 1);
}

// The menu's items act on the active layer, 1, and the pop-up's on the row under the pointer when
// it opened. The layers have different colours, so a command that took the wrong one is seen.
TEST_F(LayerEditTest, LayerColourAndForegroundFromTheMenuAndThePopUp)
{
    Layers({ TLayerKind::Bits8, TLayerKind::Bits1, TLayerKind::Bits32 }, 1);
    // An alpha of 80 here, so that taking this colour as the foreground shows whether the alpha is
    // changed.
    page->GetLayer(0)->prop.color = 0x80336699u;
    page->GetLayer(1)->prop.color = 0xFF000000u;
    services.control->SetForeColor(0xFFC08040u);

    PickPanel(form->EditItem, form->EditFore2LayerItem);
    EXPECT_EQ(page->GetLayer(1)->prop.color, 0xFFC08040u);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "LayerColor");
    // The step carries the index of the recoloured layer; the pop-up's step below must carry 0
    // although layer 1 is still active.
    EXPECT_EQ(window->undo.PeekUndo()->number1, 1);

    // The pop-up opens on layer 0's row; the pointer then leaves the list
    // for the menu, and the command still takes that row.
    MoveOverList(QPoint(60, 53 + 2 * 50 + 10));
    emit form->PopupMenu->aboutToShow();
    EXPECT_TRUE(form->PopupLayer2Fore->isEnabled());
    MoveOverList(QPoint(60, 53 + 3 * 50 + 40));
    form->PopupLayer2Fore->trigger();
    EXPECT_EQ(services.control->GetForeColor(), 0xFF336699u) << "its alpha made opaque";
    EXPECT_EQ(window->undo.GetCount(), 1) << "the foreground is not recorded";
    // A colour not used so far, so that layer 0 can only have got it from this command.
    services.control->SetForeColor(0xFF102030u);
    form->PopupFore2Layer->trigger();
    EXPECT_EQ(page->GetLayer(0)->prop.color, 0xFF102030u);
    EXPECT_EQ(page->GetLayer(1)->prop.color, 0xFFC08040u);
    EXPECT_EQ(window->undo.PeekUndo()->number1, 0);

    // Over the colour layer's row the pop-up offers neither.
    MoveOverList(QPoint(60, 53 + 10));
    emit form->PopupMenu->aboutToShow();
    EXPECT_FALSE(form->PopupFore2Layer->isEnabled());
    EXPECT_FALSE(form->PopupLayer2Fore->isEnabled());
}

// With no layer and an active index of -1, the menu must be fully disabled and the handlers must
// return without recording.
TEST_F(LayerEditTest, WithoutLayersTheEditCommandsStop)
{
    Layers({}, -1);
    emit form->EditItem->aboutToShow();
    for (QAction* item : form->EditItem->actions())
        EXPECT_TRUE(item->isSeparator() || !item->isEnabled()) << item->objectName().toStdString();
    // Plain calls: UBSan's vptr check of g++ 12 reports calls through
    // pointers to members of a Qt class.
    TFormLayer& f = *form;
    // The handlers are called directly because a disabled item would not pass a click on. No
    // answer is armed, so the resize and extend commands have to return before opening their
    // dialogs.
    f.EditRotateMirrorItemClick();
    f.EditRotateRightItemClick();
    f.EditZoomItemClick();
    f.EditExtendItemClick();
    f.LayerClippingItemClick();
    f.LayerMaskNormalItemClick();
    f.EditFore2LayerItemClick();
    f.EditLayer2ForeItemClick();
    f.PopupFore2LayerClick();
    EXPECT_EQ(window->undo.GetCount(), 0);
}

// Finds the dialog already created but not shown, and reads its background from a rendered
// picture.
TEST_F(LayerEditTest, TheVisibleLayerDialogIsMadeHiddenOverACheckerboard)
{
    auto* dialog = qobject_cast<TFormLayerSelect*>(main->FindForm("FormLayerSelect"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("选择可见图层"));
    // grab renders the widget without showing it, so the dialog stays hidden.
    const QImage shot = dialog->grab().toImage();
    // Squares of 4 pixels start at (32, 8): (35, 11) is still in the first white one, (36, 8) and
    // (32, 12) are in grey neighbours, and (36, 12) is white again on the diagonal.
    EXPECT_EQ(shot.pixel(32, 8), 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(35, 11), 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(36, 8), 0xFFE8E8E8u);
    EXPECT_EQ(shot.pixel(32, 12), 0xFFE8E8E8u);
    EXPECT_EQ(shot.pixel(36, 12), 0xFFFFFFFFu);
    // This is 199 pixels from the start both ways, in square 49 of row 49; the sum 98 is even, so
    // it is white like the first.
    EXPECT_EQ(shot.pixel(231, 207), 0xFFFFFFFFu);
    EXPECT_NE(shot.pixel(31, 8), 0xFFFFFFFFu) << "the picture starts at (32, 8)";
}

// As a user meets it: File > New, a stroke at the left, the panel's
// 编辑 > 图层旋转 > 水平翻转, and Edit > Undo.
TEST_F(LayerEditTest, AStrokeFlipsToTheRightAndBack)
{
    // Deletes index 1 again and again, as the layers above move down into it, until only layer 0
    // is left.
    while (page->GetLayerCount() > 1)
        page->DeleteLayer(1);
    // Drops the steps made so far, so that the undo list holds only what the stroke and the flip
    // add.
    window->undo.Clear();
    Drag(*window, OnWindow(*window, 20, 80), QPoint(0, 4));
    // Counts the pixels of layer 0 with any alpha in columns x0 up to but not including x1. It
    // fetches the layer on every call, so it can be used again after the flip and the undo.
    const auto inkAt = [this](int32_t x0, int32_t x1) {
        const CMangaLayer& layer = *page->GetLayer(0);
        int count = 0;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = x0; x < x1; ++x)
                count += (layer.pixels32.GetPixel(x, y) >> 24) != 0;
        return count;
    };
    // The stroke must lie wholly in the left half; otherwise the checks after the flip would prove
    // nothing.
    ASSERT_GT(inkAt(0, 150), 0);
    ASSERT_EQ(inkAt(150, 300), 0);
    emit form->EditItem->aboutToShow();
    PickPanel(form->EditRotateItem, form->EditRotateMirrorItem);
    EXPECT_EQ(inkAt(0, 150), 0);
    EXPECT_GT(inkAt(150, 300), 0);
    SaveScreenshot(Shown(*window), "layer-mirror");
    Pick("EditUndoItem", "EditItem");
    // One undo takes back the flip only, so the stroke is on the left again and not gone.
    EXPECT_GT(inkAt(0, 150), 0);
    EXPECT_EQ(inkAt(150, 300), 0);
}

} // namespace
} // namespace kiln
