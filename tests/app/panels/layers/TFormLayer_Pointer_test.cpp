// The layer panel's pointer beyond the list's own: clipping, masks and links
// by Alt and Shift with their undo steps and cursors, Ctrl selecting a
// layer's pixels, the hover preview of one layer on the page, the right
// button's pop-up and the watch over the pointer leaving the list.
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/LayerPreview.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "lists/CMangaViewLayer.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/KeyStateFilter.h"

#include "app/LayerPanelFixture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <utility>

namespace kiln {
namespace {

constexpr int kHeader = 53;
constexpr int kNotAllowed = -18;

uint32_t g_now = 100000;
uint32_t Now()
{
    return g_now;
}

class LayerPointerTest : public test::LayerPanelSuite {
protected:
    void SetUp() override
    {
        test::LayerPanelSuite::SetUp();
        SetTickSource(&Now);
        StartWithPage({ "FormLayer" });
        form = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(form, nullptr);
        client = form->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
        // Room for five rows.
        form->resize(260, form->MainMenu->sizeHint().height() + kHeader + 5 * 50 + 19);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        SetTickSource(nullptr);
        test::LayerPanelSuite::TearDown();
    }
    // Layers of the given kinds above the page's first 32-bit one; the top
    // one active.
    void AddLayers(std::initializer_list<TLayerKind> kinds)
    {
        for (TLayerKind kind : kinds) {
            switch (kind) {
            case TLayerKind::Bits8:
                document->AddLayer8(nullptr);
                break;
            case TLayerKind::Vector:
                document->AddVectorLayer(nullptr);
                break;
            default:
                document->AddLayer32(nullptr);
                break;
            }
        }
        UpdatePanels(*main, RefreshLayerPanelLayout);
    }
    int Count() const { return document->GetLayerCount(); }
    // A point in layer i's row.
    QPoint Row(int i, int x, int dy = 10) const { return QPoint(x, kHeader + (Count() - 1 - i) * 50 + dy); }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, p, client->mapToGlobal(p), button, held, {});
        QApplication::sendEvent(client, &event);
    }
    void Move(QPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton); }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        Move(p);
        Send(QEvent::MouseButtonPress, p, button);
        Send(QEvent::MouseButtonRelease, p, button);
    }
    static void Hold(std::initializer_list<int> keys)
    {
        ClearKeyState();
        for (int key : keys)
            SetKeyDown(key, true);
    }
    // The screen pointer over client point p; the move it makes is
    // delivered now, not to the next test's application.
    void PointerAt(QPoint p)
    {
        QCursor::setPos(client->mapToGlobal(p));
        QApplication::processEvents();
    }
    std::string LastCaption() const { return window->undo.CanUndo() ? window->undo.PeekUndo()->caption : ""; }
    QRgb CanvasCentre() const { return window->Canvas->grab().toImage().pixel(window->Canvas->rect().center()); }

    TFormLayer* form = nullptr;
    CBitmapWindow* client = nullptr;
};

TEST_F(LayerPointerTest, AltTogglesClippingAndAltShiftMasking)
{
    AddLayers({ TLayerKind::Bits32, TLayerKind::Bits32 });
    CMangaLayer& middle = *document->GetLayer(1);
    CMangaLayer& top = *document->GetLayer(2);

    Hold({ VK_MENU });
    Move(Row(1, 120));
    EXPECT_EQ(form->shownCursor, 60);
    Click(Row(1, 120));
    EXPECT_TRUE(middle.prop.clipping);
    EXPECT_EQ(LastCaption(), "Clipping");
    // The record holds the layer from before.
    EXPECT_FALSE(window->undo.PeekUndo()->layerProp.clipping);
    Move(Row(1, 121));
    EXPECT_EQ(form->shownCursor, 61);
    Click(Row(1, 121));
    EXPECT_FALSE(middle.prop.clipping);
    EXPECT_EQ(window->undo.GetCount(), 2);

    // A masking layer is released by Alt+Shift; a clipping one refuses.
    top.prop.masking = true;
    middle.prop.clipping = true;
    Hold({ VK_MENU, VK_SHIFT });
    Move(Row(2, 120));
    EXPECT_EQ(form->shownCursor, 63);
    Click(Row(2, 120));
    EXPECT_FALSE(top.prop.masking);
    EXPECT_EQ(LastCaption(), "Mask");
    EXPECT_EQ(window->undo.GetCount(), 3);
    Move(Row(1, 120));
    EXPECT_EQ(form->shownCursor, kNotAllowed);
    Click(Row(1, 120));
    EXPECT_FALSE(middle.prop.masking);
    EXPECT_TRUE(middle.prop.clipping);
    EXPECT_EQ(window->undo.GetCount(), 3);

    // Left of x 20 (the eye cells) no modifier cursor shows; without keys
    // the default one is back.
    Move(Row(2, 12));
    EXPECT_EQ(form->shownCursor, 0);
    ClearKeyState();
    Move(Row(2, 120));
    EXPECT_EQ(form->shownCursor, 0);
}

// A modifier pressed or let go while the pointer rests over a row changes
// the cursor at once, through the panel's own key handlers.
TEST_F(LayerPointerTest, TheCursorFollowsTheKeysWithoutAMove)
{
    AddLayers({ TLayerKind::Bits32, TLayerKind::Bits32 });
    ClearKeyState();
    Move(Row(1, 120));
    ASSERT_EQ(form->shownCursor, 0);
    const auto key = [this](QEvent::Type type, Qt::Key which, int vk, Qt::KeyboardModifiers held) {
        SetKeyDown(vk, type == QEvent::KeyPress);
        QKeyEvent event(type, which, held);
        QApplication::sendEvent(form, &event);
    };
    key(QEvent::KeyPress, Qt::Key_Alt, VK_MENU, Qt::AltModifier);
    EXPECT_EQ(form->shownCursor, 60);
    key(QEvent::KeyPress, Qt::Key_Shift, VK_SHIFT, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->shownCursor, 62);
    key(QEvent::KeyRelease, Qt::Key_Shift, VK_SHIFT, Qt::AltModifier);
    EXPECT_EQ(form->shownCursor, 60);
}

// Shift pressed with the pointer resting on a row's eye moves the eye's
// highlight at once from that row to every other row (Shift+click shows only
// the other layers), and back when Shift is let go.
TEST_F(LayerPointerTest, ShiftMovesTheEyeHighlightWithoutAMove)
{
    AddLayers({ TLayerKind::Bits32, TLayerKind::Bits32 });
    ClearKeyState();
    Move(Row(1, 10));
    const auto key = [this](QEvent::Type type, int vk, Qt::KeyboardModifiers held) {
        SetKeyDown(vk, type == QEvent::KeyPress);
        QKeyEvent event(type, Qt::Key_Shift, held);
        QApplication::sendEvent(form, &event);
    };
    // The eye cells' corners of the row under the pointer and of the one below.
    const auto eyes = [this] {
        const QImage shown = client->grab().toImage();
        return std::pair { shown.pixel(Row(1, 3, 4)), shown.pixel(Row(0, 3, 4)) };
    };
    const auto [hoveredPlain, otherPlain] = eyes();
    ASSERT_NE(hoveredPlain, otherPlain);
    key(QEvent::KeyPress, VK_SHIFT, Qt::ShiftModifier);
    const auto [hoveredShift, otherShift] = eyes();
    EXPECT_EQ(hoveredShift, otherPlain);
    EXPECT_EQ(otherShift, hoveredPlain);
    key(QEvent::KeyRelease, VK_SHIFT, Qt::NoModifier);
    EXPECT_EQ(eyes(), std::pair(hoveredPlain, otherPlain));
    ClearKeyState();
}

// Letting Alt go gives the plain cursor back at once, after a short hold
// and after a long one, whose release the main window's hook takes for the
// page before the panel sees it.
TEST_F(LayerPointerTest, TheCursorFollowsAltsReleaseAfterAnyHold)
{
    AddLayers({ TLayerKind::Bits32, TLayerKind::Bits32 });
    KeyStateFilter keyTable; // as the program keeps it
    QApplication::instance()->installEventFilter(&keyTable);
    for (const uint32_t held : { 120u, 900u }) {
        ClearKeyState();
        Move(Row(1, 120));
        ASSERT_EQ(form->shownCursor, 0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(form, &press);
        ASSERT_EQ(form->shownCursor, 60) << held;
        g_now += held;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(form, &release);
        EXPECT_FALSE(IsKeyDown(VK_MENU)) << held;
        EXPECT_EQ(form->shownCursor, 0) << held;
    }
    QApplication::instance()->removeEventFilter(&keyTable);
}

TEST_F(LayerPointerTest, ShiftLinksAndUnlinksWithTheActiveLayer)
{
    AddLayers({ TLayerKind::Bits32, TLayerKind::Bits32 });
    ASSERT_EQ(document->GetActiveLayerIndex(), 2);
    Hold({ VK_SHIFT });
    Move(Row(2, 120));
    EXPECT_EQ(form->shownCursor, kNotAllowed);
    Click(Row(2, 120));
    EXPECT_FALSE(window->undo.CanUndo());

    Move(Row(0, 120));
    EXPECT_EQ(form->shownCursor, 64);
    Click(Row(0, 120));
    EXPECT_EQ(LastCaption(), "Link");
    const int32_t group = document->GetLayer(0)->group;
    EXPECT_NE(group, -1);
    EXPECT_EQ(document->GetLayer(2)->group, group);
    EXPECT_EQ(document->GetLayer(1)->group, -1);
    // The linked row's pin is drawn black, the unlinked one's grey.
    const QImage shown = client->grab().toImage();
    EXPECT_EQ(shown.pixel(Row(0, 4, 40)), 0xFF000000u);
    EXPECT_EQ(shown.pixel(Row(1, 4, 40)), 0xFFD0D0D0u);
    Move(Row(0, 121));
    EXPECT_EQ(form->shownCursor, 65);

    Click(Row(0, 121));
    EXPECT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(document->GetLayer(0)->group, -1);
    EXPECT_EQ(document->GetLayer(2)->group, -1);
    main->EditUndoRedo(0);
    EXPECT_EQ(document->GetLayer(0)->group, document->GetLayer(2)->group);
}

TEST_F(LayerPointerTest, CtrlPressSelectsTheLayersPixelsAndShiftAdds)
{
    AddLayers({ TLayerKind::Bits8, TLayerKind::Vector });
    CMangaLayer& colour = *document->GetLayer(0);
    CMangaLayer& grey = *document->GetLayer(1);
    colour.pixels32.FillRect(TFillInfo32 { .op = 0, .opacity = 255, .color = 0x80FF0000u }, 30, 20, 40, 10);
    grey.pixels8.FillRect(TFillInfo8 { .op = 0, .opacity = 255, .value = 200 }, 200, 150, 12, 30);
    const auto mask = [&](int x, int y) {
        const CMangaSelect* selection = document->GetActiveSelection();
        return selection ? selection->mask.GetPixel(x, y) : 0;
    };

    Hold({ VK_CONTROL });
    Move(Row(0, 120));
    EXPECT_EQ(form->shownCursor, 21);
    Click(Row(0, 120));
    EXPECT_EQ(mask(35, 25), 0x80);
    EXPECT_EQ(mask(205, 160), 0);
    // The list neither made the layer active nor started a drag.
    EXPECT_EQ(document->GetActiveLayerIndex(), 2);
    EXPECT_EQ(form->layerList->dragSource, -1);

    Hold({ VK_CONTROL, VK_SHIFT });
    Move(Row(1, 120));
    EXPECT_EQ(form->shownCursor, 22);
    Click(Row(1, 120));
    EXPECT_EQ(mask(35, 25), 0x80);
    EXPECT_EQ(mask(205, 160), 200);
    EXPECT_EQ(mask(5, 5), 0);

    Move(Row(2, 120));
    EXPECT_EQ(form->shownCursor, kNotAllowed);
}

TEST_F(LayerPointerTest, HoverPreviewShowsOneLayerAfterTheQuietTime)
{
    main->system->LayerPreview = true;
    AddLayers({ TLayerKind::Bits32, TLayerKind::Bits32, TLayerKind::Bits32 });
    // The page green, layer 3 red (hidden), so that the page and the
    // preview differ at the canvas centre.
    document->GetLayer(0)->pixels32.FillRect(TFillInfo32 { .color = 0xFF00C000u }, 0, 0, 400, 300);
    CMangaLayer& red = *document->GetLayer(3);
    red.pixels32.FillRect(TFillInfo32 { .color = 0xFFFF0000u }, 0, 0, 400, 300);
    red.prop.visible = false;
    for (int i : { 0, 3 })
        document->GetLayer(i)->UpdateAllCaches();
    document->SetAllDirty();
    window->RedrawDocument();
    EXPECT_GT(qGreen(CanvasCentre()), 150);

    // Within 400 ms of a press nothing shows.
    Click(Row(1, 120));
    g_now += 399;
    Move(Row(3, 10));
    Move(Row(3, 40));
    EXPECT_EQ(form->previewLayer, -1);

    g_now += 1;
    Move(Row(3, 10));
    Move(Row(3, 41));
    EXPECT_EQ(form->previewLayer, 3);
    EXPECT_TRUE(IsLayerPreviewShown(main.get()));
    QRgb shown = CanvasCentre();
    EXPECT_GT(qRed(shown), 200);
    EXPECT_LT(qGreen(shown), 60);
    // Below the rows it stays; on an eye cell it goes.
    Move(QPoint(120, kHeader + Count() * 50 + 5));
    EXPECT_EQ(form->previewLayer, 3);
    Move(Row(2, 10));
    EXPECT_EQ(form->previewLayer, -1);
    EXPECT_GT(qGreen(CanvasCentre()), 150);

    // Leaving the list hides it at the next check.
    Move(Row(2, 40));
    ASSERT_EQ(form->previewLayer, 2);
    PointerAt(Row(2, 40));
    emit services.requests.pointerLeaveCheck();
    EXPECT_TRUE(form->cursorInside);
    EXPECT_EQ(form->previewLayer, 2);
    PointerAt(QPoint(-30, 10));
    emit services.requests.pointerLeaveCheck();
    EXPECT_FALSE(form->cursorInside);
    EXPECT_EQ(form->previewLayer, -1);

    // A wheel zoom on the page hides it too.
    Move(Row(3, 10));
    Move(Row(3, 40));
    ASSERT_EQ(form->previewLayer, 3);
    window->FormMouseWheelDown();
    EXPECT_EQ(form->previewLayer, -1);

    // The option off: nothing shows.
    main->system->LayerPreview = false;
    Move(Row(3, 10));
    Move(Row(3, 40));
    EXPECT_EQ(form->previewLayer, -1);
}

TEST_F(LayerPointerTest, APressOnARowKeepsTheShownPreview)
{
    main->system->LayerPreview = true;
    AddLayers({ TLayerKind::Bits32 });
    Move(Row(0, 10));
    Move(Row(0, 40));
    ASSERT_EQ(form->previewLayer, 0);
    // The press makes layer 0 active, which redraws the page; the preview
    // is drawn again instead.
    Send(QEvent::MouseButtonPress, Row(0, 40));
    EXPECT_EQ(document->GetActiveLayerIndex(), 0);
    EXPECT_EQ(form->previewLayer, 0);
    Send(QEvent::MouseButtonRelease, Row(0, 40));
    EXPECT_EQ(form->previewLayer, 0);
}

// A press on a row starts a drag, yet the rows stay as they are (no faded
// row, no copy at the pointer, no row pushed aside) until the pointer
// reaches another layer's place: while it is held still, and while it is
// still over the pressed layer's own place half a row down.
TEST_F(LayerPointerTest, APressedRowLooksDraggedOnlyOverAnotherPlace)
{
    main->system->LayerPreview = false;
    AddLayers({ TLayerKind::Bits32, TLayerKind::Bits8 });
    Click(Row(1, 120));
    ASSERT_EQ(document->GetActiveLayerIndex(), 1);
    const std::string name = document->GetLayer(1)->prop.name;
    const QPoint away(130, kHeader + Count() * 50 + 20);
    struct Case {
        const char* name;
        QPoint press, held;
    };
    const Case cases[] = {
        { "held still", Row(1, 120, 10), Row(1, 124, 14) },
        { "over its own place", Row(1, 120, 5), Row(1, 127, 51) },
    };
    for (const Case& c : cases) {
        Move(away);
        const QImage rows = client->grab().toImage();
        Move(c.press);
        Send(QEvent::MouseButtonPress, c.press);
        Move(c.held);
        ASSERT_EQ(form->layerList->dragSource, 1) << c.name;
        EXPECT_EQ(client->grab().toImage(), rows) << c.name;
        // A step on to layer 0's place shows the drag.
        Move(Row(0, 127, 30));
        EXPECT_NE(client->grab().toImage(), rows) << c.name;
        Move(c.held);
        Send(QEvent::MouseButtonRelease, c.held);
        EXPECT_EQ(document->GetActiveLayerIndex(), 1) << c.name;
        EXPECT_EQ(document->GetLayer(1)->prop.name, name) << c.name;
        EXPECT_FALSE(window->undo.CanUndo()) << c.name;
    }
}

TEST_F(LayerPointerTest, RightReleaseEnablesThePopupByLayerKind)
{
    AddLayers({ TLayerKind::Bits8 });
    std::vector<bool> seen;
    const auto rightClick = [&](QPoint p) {
        seen.clear();
        QTimer::singleShot(0, form, [&] {
            for (const char* name : { "PopupFore2Layer", "PopupLayer2Fore" })
                seen.push_back(form->PopupMenu->findChild<QAction*>(QString::fromLatin1(name))->isEnabled());
            form->PopupMenu->close();
        });
        Click(p, Qt::RightButton);
    };
    rightClick(Row(1, 120));
    EXPECT_EQ(seen, (std::vector<bool> { true, true }));
    rightClick(Row(0, 120));
    EXPECT_EQ(seen, (std::vector<bool> { false, false }));
    // Below the rows the items keep their last state.
    rightClick(QPoint(120, kHeader + Count() * 50 + 20));
    EXPECT_EQ(seen, (std::vector<bool> { false, false }));
}

TEST_F(LayerPointerTest, TheListAreaBelowATabHeaderCountsToItsEnd)
{
    form->ShowProjectTab();
    form->TabControl->setCurrentIndex(1);
    QApplication::processEvents();
    const int header = form->GetHeaderHeight();
    ASSERT_EQ(header, 80);
    const int bottom = header + form->layerList->picture->height;
    PointerAt(QPoint(30, bottom - 10));
    EXPECT_TRUE(form->IsCursorInList());
    EXPECT_TRUE(IsLayerListHovered(main.get()));
    PointerAt(QPoint(30, bottom + 1));
    EXPECT_FALSE(form->IsCursorInList());
    PointerAt(QPoint(30, header - 1));
    EXPECT_FALSE(form->IsCursorInList());
}

} // namespace
} // namespace kiln
