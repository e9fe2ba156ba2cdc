// The object panel driven through its own window: its state without a page,
// placement and settings, the caption by layer kind, rows clicked, the
// object menu's enabling, the ruling pop-up, scrolling kept per layer, the
// status line, the hover clean-up and double clicks; the helpers of the
// object commands; and a stroke's histograms as a user meets them.
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/MenuCommands.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/ShellSteps.h"
#include "app/shell/WindowCalls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "lists/CMangaViewObject.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"

#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/MenuRoad.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// The shape editor: records the objects it was opened on and cancels.
class PropertyCalls : public IObjectEditDialog {
public:
    void Load(CMangaVector& object) override { opened.push_back(&object); }
    bool Run() override { return false; }
    void Restore(CMangaVector&) override { }
    void Store(CMangaVector&) override { }
    std::vector<CMangaVector*> opened;
};

class FormObjectTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        ClearKeyState();
        main = test::MakeScratchMainForm(scratch, services);
        main->setGeometry(100, 80, 900, 600);
        main->show();
    }
    void TearDown() override
    {
        ClearKeyState();
        test::MainFormSuite::TearDown();
    }
    void Create(std::initializer_list<std::string_view> forms = { "FormLayer", "FormObject" })
    {
        test::CreateForms(*main, forms);
        form = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        ASSERT_NE(form, nullptr);
        form->objectDialogs.shape = &calls;
        client = form->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
        ASSERT_NE(client, nullptr);
    }
    TMDIChild* NewPage()
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
        QApplication::processEvents();
        main->TimerWatchTimer();
        return ActiveDocumentWindow(*main);
    }
    // A vector layer, active, with objects of the kinds given (object 0
    // first), the last one current and selected.
    CMangaLayer* VectorLayer(TMDIChild* window, const std::vector<TMangaVectorKind>& kinds)
    {
        int32_t index = 0;
        CMangaLayer* layer = window->engine->AddVectorLayer(&index);
        window->engine->SetActiveLayer(index);
        int32_t i = 0;
        for (TMangaVectorKind kind : kinds) {
            CMangaVector* object = window->engine->AddVectorObject(layer, i++);
            object->SetRect(10, 10, 20, 20);
            object->prop.kind = kind;
        }
        UpdatePanels(*main, RefreshObjectPanelLayout);
        return layer;
    }
    static void Send(QWidget* target, QEvent&& event) { QApplication::sendEvent(target, &event); }
    static void Mouse(QWidget* target, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        Send(target, QMouseEvent(type, p, target->mapToGlobal(p), button, held, {}));
    }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(client, QEvent::MouseMove, p, Qt::NoButton);
        Mouse(client, QEvent::MouseButtonPress, p, button);
        Mouse(client, QEvent::MouseButtonRelease, p, button);
    }
    // What the object menu offers when it opens, in the order given.
    std::string Offered(std::initializer_list<const char*> items)
    {
        emit form->ObjectItem->aboutToShow();
        std::string out;
        for (const char* item : items)
            out += form->IsOffered(item) ? '1' : '0';
        return out;
    }
    QString Caption() const { return form->windowTitle(); }

    PropertyCalls calls;
    TFormObject* form = nullptr;
    CBitmapWindow* client = nullptr;
};

TEST_F(FormObjectTest, WithoutAPageTheMenusAreOff)
{
    Create();
    EXPECT_EQ(Caption(), QString::fromUtf8("图层信息"));
    EXPECT_FALSE(form->ObjectItem->isEnabled());
    EXPECT_FALSE(form->SelectItem->isEnabled());
    Click(QPoint(60, 10));
    EXPECT_EQ(client->grab().toImage().pixel(60, 10), 0xFF808080u);
    // The wheel reaches no page and changes nothing.
    QWheelEvent wheel(
        QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form, &wheel);
    EXPECT_EQ(Caption(), QString::fromUtf8("图层信息"));

    // A page without layers counts as none.
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(), QString::fromUtf8("图层信息/ 位图"));
    window->engine->DeleteLayer(0);
    UpdatePanels(*main, RefreshObjectPanel);
    EXPECT_EQ(Caption(), QString::fromUtf8("图层信息"));
    EXPECT_EQ(Offered({ "ObjectAddItem", "ObjectExportItem" }), "00");
}

TEST_F(FormObjectTest, PlacementSettingsAndTheWindowMenu)
{
    Create();
    // No settings: 212 x 225 directly left of the layer panel, shown.
    const QWidget* layerPanel = main->FindForm("FormLayer");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);
    EXPECT_EQ(form->size(), QSize(212, 225));
    // Placed before its frame was known (this test makes the panels without
    // the program's second layout): by its client width.
    EXPECT_EQ(form->x(), layerPanel->x() - 212);
    EXPECT_EQ(form->y(), main->ClampBelowMenu(main->y() + main->height() - 225 - main->StatusBar->height() - 4));

    QAction* item = main->mainMenu->Item("WindowObjectItem");
    emit main->mainMenu->Submenu("WindowItem")->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->visibleFlag);
    form->move(300, 200);
    services.menuCommands->ResetPanelPositions(*main);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->frameGeometry().right() + 1, layerPanel->x()) << "frame beside frame";
    EXPECT_EQ(form->width(), 212);

    form->resize(230, 310);
    RunShellStep(*main, TShellStep::SavePanelSettings);
    int32_t value = 0;
    EXPECT_TRUE(main->config.GetInt("ObjectWindow", "Height", value));
    EXPECT_EQ(value, 310);
    EXPECT_TRUE(main->config.GetInt("ObjectWindow", "Width", value));
    EXPECT_EQ(value, 230);

    // "Left" without "Top" keeps the top edge of 120; "Visible" false hides.
    const struct {
        bool visibleKey, visible;
    } cases[] = { { false, true }, { true, false } };
    for (const auto& c : cases) {
        CConfigFile config;
        config.SetInt("ObjectWindow", "Left", 40);
        config.SetInt("ObjectWindow", "Height", 260);
        if (c.visibleKey)
            config.SetBool("ObjectWindow", "Visible", c.visible);
        TFormObject next(*main);
        next.FormCreate(config);
        EXPECT_EQ(next.pos(), QPoint(40, 120));
        EXPECT_EQ(next.height(), 260);
        EXPECT_EQ(next.isVisible(), c.visible);
        EXPECT_EQ(next.visibleFlag, c.visible);
    }
}

TEST_F(FormObjectTest, CaptionFollowsTheLayerKindAndRowsSelect)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(), QString::fromUtf8("图层信息/ 位图"));
    EXPECT_FALSE(form->ObjectItem->isEnabled());
    CMangaLayer* layer = VectorLayer(window, { TMangaVectorKind::Rect, TMangaVectorKind::Ellipse });
    EXPECT_EQ(Caption(), QString::fromUtf8("图层信息/ 矢量"));
    EXPECT_TRUE(form->ObjectItem->isEnabled());
    EXPECT_TRUE(form->SelectItem->isEnabled());
    // Object 1 is on top: the second row is object 0.
    Click(QPoint(80, 50));
    EXPECT_EQ(layer->vectors.objects.GetCurrentIndex(), 0);
    EXPECT_TRUE(layer->vectors.IsSelected(0));
    EXPECT_FALSE(layer->vectors.IsSelected(1));
    // The eye column hides the object without a record.
    Click(QPoint(5, 10));
    EXPECT_FALSE(layer->vectors.objects.Get(1)->prop.visible);
    EXPECT_FALSE(window->undo.CanUndo());
    EXPECT_TRUE(window->engine->modified);
}

// Each row shows its kind's icon whole, to its last row and column: the
// rectangle's icon is a closed frame, the ellipse's reaches its bottom row,
// the panel frame (the last icon) has its thick right edge.
TEST_F(FormObjectTest, RowsShowTheirKindsIconToItsLastRowAndColumn)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    VectorLayer(window, { TMangaVectorKind::Rect, TMangaVectorKind::Ellipse, TMangaVectorKind::FRect });
    form->Repaint();
    const QImage shown = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The icon of row r stands at (72, 40 r + 4); the top row is the last
    // object.
    const auto inked = [&shown](int row, int x, int y) { return qGray(shown.pixel(72 + x, 40 * row + 4 + y)) < 64; };
    for (int i = 0; i < 12; ++i) {
        if (i >= 1 && i <= 10) {
            EXPECT_TRUE(inked(2, 0, i) && inked(2, 11, i)) << "rectangle, row " << i;
        }
        EXPECT_TRUE(inked(2, i, 1) && inked(2, i, 10)) << "rectangle, column " << i;
        EXPECT_TRUE(inked(0, 10, i) && inked(0, 11, i)) << "panel frame, row " << i;
        EXPECT_TRUE(inked(0, i, 11)) << "panel frame, column " << i;
        EXPECT_EQ(inked(1, i, 11), i >= 4 && i <= 7) << "ellipse, column " << i;
    }
    EXPECT_FALSE(inked(2, 5, 5)) << "the rectangle's inside is open";
}

// A panel pulled wider than high lays its rows out over its whole width,
// up to the scroll bar.
TEST_F(FormObjectTest, RowsReachTheScrollBarOfAWidePanel)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    form->resize(460, 210);
    QApplication::processEvents();
    VectorLayer(window, { TMangaVectorKind::Rect, TMangaVectorKind::Ellipse });
    form->Repaint();
    const QImage shown = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int right = form->ScrollBarY->x() - client->x() - 4;
    ASSERT_GT(right, 400);
    // Low in the second row, where no writing is: the row's own ground.
    const int y = 40 + 36;
    EXPECT_EQ(shown.pixel(right, y), shown.pixel(160, y));
}

TEST_F(FormObjectTest, AnEmptyVectorLayerOffersOnlyAddAndImport)
{
    Create();
    TMDIChild* window = NewPage();
    VectorLayer(window, {});
    EXPECT_EQ(Offered({ "ObjectAddItem", "ObjectCopyItem", "ObjectDeleteItem", "ObjectImportItem", "ObjectExportItem",
                  "ObjectTransformItem", "ObjectPropertyItem" }),
        "1001000");
}

TEST_F(FormObjectTest, ObjectMenuOffersByLayerAndSelection)
{
    Create();
    TMDIChild* window = NewPage();
    CMangaLayer* layer = VectorLayer(window, { TMangaVectorKind::Text, TMangaVectorKind::Line });
    const auto top = { "ObjectAddItem", "ObjectCopyItem", "ObjectDeleteItem", "ObjectImportItem", "ObjectExportItem",
        "ObjectTransformItem", "ObjectPropertyItem" };
    const auto convert
        = { "ObjectConvertItem", "ObjectConvertLineItem", "ObjectConvertStrokeItem", "ObjectConvertPolygonItem",
              "ObjectConvertFrameItem", "ObjectConvertFrameRectItem", "ObjectConvertImageItem", "ObjectMoveItem" };
    EXPECT_EQ(Offered(top), "1111111");
    EXPECT_EQ(Offered(convert), "10100001");
    // Locked: export, the kind's convert items and the moves.
    layer->prop.locked = true;
    EXPECT_EQ(Offered(top), "0000100");
    EXPECT_EQ(Offered(convert), "10100001");
    // The centre item is offered with the moves, and runs its command.
    QAction* centerItem = form->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectCenterItem"));
    ASSERT_NE(centerItem, nullptr);
    EXPECT_TRUE(centerItem->isEnabled());
    bool ran = false;
    form->SetItemCommand("ObjectCenterItem", [&ran] { ran = true; });
    emit form->ObjectItem->aboutToShow();
    EXPECT_TRUE(centerItem->isEnabled());
    centerItem->trigger();
    EXPECT_TRUE(ran);
    layer->prop.locked = false;

    // A frame converts to a polygon, and to a rectangular frame only when
    // its four points make an upright rectangle; a comic guide never moves.
    CMangaVector& line = *layer->vectors.objects.Get(1);
    line.prop.kind = TMangaVectorKind::Frame;
    line.points = { { 10, 10 }, { 10, 30 }, { 50, 30 }, { 50, 10 } };
    EXPECT_EQ(Offered(convert), "10010101");
    line.points[2].x = 50.5;
    EXPECT_EQ(Offered(convert), "10010001");
    line.prop.kind = TMangaVectorKind::Comic;
    EXPECT_EQ(Offered(convert), "10000000");

    // Property: three texts yes, a text and a rectangle no.
    CMangaVector* third = window->engine->AddVectorObject(layer, 2);
    third->prop.kind = TMangaVectorKind::Text;
    line.prop.kind = TMangaVectorKind::Text;
    for (int32_t i = 0; i < 3; ++i)
        layer->vectors.SetSelected(i, true);
    EXPECT_EQ(Offered({ "ObjectPropertyItem", "ObjectCopyItem", "ObjectConvertItem" }), "100");
    line.prop.kind = TMangaVectorKind::Rect;
    EXPECT_EQ(Offered({ "ObjectPropertyItem" }), "0");
}

TEST_F(FormObjectTest, RightClickOnAOneBitLayerOffersTheRulings)
{
    Create();
    TMDIChild* window = NewPage();
    int32_t index = 0;
    window->engine->AddLayer1(&index);
    window->engine->SetActiveLayer(index);
    UpdatePanels(*main, RefreshObjectPanelLayout);
    CDither& dither = services.system->dither;
    const struct {
        int32_t lines;
        int32_t checked;
    } cases[] = { { 60, 2 }, { 80, 0 }, { 65, -1 } };
    for (const auto& c : cases) {
        ASSERT_TRUE(dither.SetScreen(c.lines, 600));
        dither.SetStyle(0);
        Click(QPoint(30, 20), Qt::RightButton);
        EXPECT_TRUE(form->PopupMenu->isVisible()) << c.lines;
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(form->rulingItems[size_t(i)]->isChecked(), i == c.checked) << c.lines << " " << i;
        form->PopupMenu->hide();
    }
    EXPECT_EQ(form->rulingItems[2]->text(), QStringLiteral("60L"));
    // Another style, or an 8-bit layer: no pop-up.
    dither.SetStyle(1);
    Click(QPoint(30, 20), Qt::RightButton);
    EXPECT_FALSE(form->PopupMenu->isVisible());
    dither.SetStyle(0);
    window->engine->AddLayer8(&index);
    window->engine->SetActiveLayer(index);
    Click(QPoint(30, 20), Qt::RightButton);
    EXPECT_FALSE(form->PopupMenu->isVisible());
}

TEST_F(FormObjectTest, EachLayerKeepsItsScrollAndTheStatusLineShowsTexts)
{
    Create();
    form->resize(212, 225);
    TMDIChild* window = NewPage();
    CMangaLayer* first = VectorLayer(window, std::vector<TMangaVectorKind>(9, TMangaVectorKind::Rect));
    const int32_t firstIndex = window->engine->GetActiveLayerIndex();
    ASSERT_TRUE(form->ScrollBarY->isEnabled());
    form->ScrollBarY->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const int32_t scrolled = form->ScrollBarY->value();
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(first->objectScroll, scrolled);
    CMangaLayer* second = VectorLayer(window, std::vector<TMangaVectorKind>(9, TMangaVectorKind::Ellipse));
    EXPECT_EQ(form->ScrollBarY->value(), 0);
    EXPECT_EQ(second->objectScroll, 0);
    window->engine->SetActiveLayer(firstIndex);
    UpdatePanels(*main, RefreshObjectPanelLayout);
    EXPECT_EQ(form->ScrollBarY->value(), scrolled);
    EXPECT_EQ(second->objectScroll, 0);

    emit services.requests.histogramStatus(QStringLiteral("Histogram updated (3 [ms])"));
    EXPECT_EQ(form->StatusBar->currentMessage(), QStringLiteral("Histogram updated (3 [ms])"));
}

// A pen or a finger presses without moving there first: each press selects
// the object under it, not the row of the pointer's last move, and moves
// nothing.
TEST_F(FormObjectTest, APressWithoutAMoveSelectsTheRowUnderIt)
{
    Create();
    TMDIChild* window = NewPage();
    CMangaLayer* layer
        = VectorLayer(window, { TMangaVectorKind::Rect, TMangaVectorKind::Ellipse, TMangaVectorKind::FRect });
    Mouse(client, QEvent::MouseMove, QPoint(80, 90), Qt::NoButton);
    // Rows from the top: objects 2, 1, 0.
    for (const auto& [y, object] : { std::pair { 10, 2 }, std::pair { 90, 0 }, std::pair { 50, 1 } }) {
        Mouse(client, QEvent::MouseButtonPress, QPoint(80, y));
        Mouse(client, QEvent::MouseButtonRelease, QPoint(80, y));
        EXPECT_EQ(layer->vectors.objects.GetCurrentIndex(), object) << y;
        EXPECT_EQ(layer->vectors.CountSelected(), 1) << y;
        EXPECT_TRUE(layer->vectors.IsSelected(object)) << y;
    }
    EXPECT_EQ(layer->vectors.objects.Get(0)->prop.kind, TMangaVectorKind::Rect);
    EXPECT_EQ(layer->vectors.objects.Get(2)->prop.kind, TMangaVectorKind::FRect);
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(FormObjectTest, HoverIsClearedOnceThePointerLeaves)
{
    Create();
    TMDIChild* window = NewPage();
    VectorLayer(window, { TMangaVectorKind::Rect, TMangaVectorKind::Rect });
    QCursor::setPos(client->mapToGlobal(QPoint(60, 10)));
    Mouse(client, QEvent::MouseMove, QPoint(60, 10), Qt::NoButton);
    emit services.requests.pointerLeaveCheck();
    ASSERT_TRUE(form->IsCursorInList());
    EXPECT_EQ(form->objectList->hoverIndex, 1);
    QCursor::setPos(client->mapToGlobal(QPoint(-30, 10)));
    emit services.requests.pointerLeaveCheck();
    EXPECT_FALSE(form->IsCursorInList());
    EXPECT_EQ(form->objectList->hoverIndex, -1);
    EXPECT_EQ(form->objectList->mouseY, -1);
}

TEST_F(FormObjectTest, DoubleClickOpensTheObjectsProperties)
{
    Create();
    TMDIChild* window = NewPage();
    CMangaLayer* layer
        = VectorLayer(window, { TMangaVectorKind::Rect, TMangaVectorKind::Rect, TMangaVectorKind::Rect });
    CMangaVector* one = layer->vectors.objects.Get(1);
    const QPoint row(80, 50); // object 1
    Click(row);
    Mouse(client, QEvent::MouseButtonDblClick, row);
    Mouse(client, QEvent::MouseButtonRelease, row);
    EXPECT_EQ(calls.opened, std::vector<CMangaVector*> { one });
    form->ObjectPropertyItemClick();
    EXPECT_EQ(calls.opened, (std::vector<CMangaVector*> { one, one }));
}

TEST(FormObjectHelpers, QuadRectInBothCornerOrders)
{
    using Points = std::vector<CVector2<double>>;
    const struct {
        Points points;
        bool result;
    } cases[] = {
        { { { 10, 10 }, { 10, 30 }, { 50, 30 }, { 50, 10 } }, true }, // vertical first edge
        { { { 50, 10 }, { 10, 10 }, { 10, 30 }, { 50, 30 } }, true }, // horizontal, width -40
        { { { 50, 30 }, { 50, 10 }, { 10, 10 }, { 10, 30 } }, true }, // both sides negative
        { { { 10, 10 }, { 10, 30 }, { 50, 31 }, { 50, 10 } }, false }, // skewed
        { { { 10, 10 }, { 10, 30 }, { 50, 30 }, { 50, 10 }, { 10, 10 } }, false }, // five points
    };
    for (const auto& c : cases) {
        double x = -1, y = -2, w = -3, h = -4;
        EXPECT_EQ(TFormObject::GetQuadRect(c.points, x, y, w, h), c.result);
        if (c.result) {
            EXPECT_EQ(x, 10);
            EXPECT_EQ(y, 10);
            EXPECT_EQ(w, 40);
            EXPECT_EQ(h, 20);
        } else {
            EXPECT_EQ(x, -1);
            EXPECT_EQ(h, -4);
        }
    }
}

TEST(FormObjectHelpers, RecentFontsMoveToTheFront)
{
    using Fonts = std::array<std::string, 10>;
    const Fonts abc { "A", "B", "C" };
    const Fonts full { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9" };
    const struct {
        Fonts before;
        const char* face;
        Fonts after;
    } cases[] = {
        { abc, "C", { "C", "A", "B" } },
        { abc, "A", abc },
        { abc, "a", { "a", "A", "B", "C" } }, // case matters
        { full, "N", { "N", "0", "1", "2", "3", "4", "5", "6", "7", "8" } },
        { full, "9", { "9", "0", "1", "2", "3", "4", "5", "6", "7", "8" } },
    };
    for (const auto& c : cases) {
        Fonts fonts = c.before;
        TFormObject::PushRecentFont(fonts, c.face);
        EXPECT_EQ(fonts, c.after) << c.face;
    }
}

// File > New, a stroke, five quiet seconds: the panel left of the layer
// panel shows the stroke's histograms.
class ObjectRoadTest : public test::MenuRoadSuite { };

TEST_F(ObjectRoadTest, AStrokesHistogramsAppearAfterFiveQuietSeconds)
{
    StartMainWindow({});
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    ASSERT_NE(panel, nullptr);
    // Frame beside frame: the panel's frame, title bar and borders
    // counted, ends where the layer panel's begins.
    const QRect frame = panel->frameGeometry();
    EXPECT_EQ(frame.x() + frame.width(), main->FindForm("FormLayer")->frameGeometry().x());
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    auto* client = panel->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    // The bars of the grey histogram (a black stroke: all at the left).
    const auto barPixels = [client] {
        const QImage shown = client->grab().toImage();
        int bars = 0;
        for (int y = 1; y < 69; ++y)
            for (int x = 1; x < shown.width() - 1; ++x)
                bars += shown.pixel(x, y) == 0xFFA0A0A0u;
        return bars;
    };
    main->TimerWatchTimer();
    EXPECT_EQ(panel->windowTitle(), QString::fromUtf8("图层信息/ 位图"));
    const int before = barPixels();

    Drag(*window, window->Canvas->rect().center() - QPoint(120, 0), QPoint(20, 0));
    ASSERT_TRUE(window->engine->GetActiveLayer()->IsChanged());
    main->TimerWatchTimer();
    EXPECT_EQ(barPixels(), before); // not yet
    ticks += 5001;
    main->TimerWatchTimer();
    EXPECT_FALSE(window->engine->GetActiveLayer()->IsChanged());
    EXPECT_GT(barPixels(), before);
    EXPECT_TRUE(panel->StatusBar->currentMessage().startsWith(QStringLiteral("Histogram updated")));
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        main->grab().save(QString::fromUtf8(shots) + "/object-panel-histograms.png");
}

} // namespace
} // namespace kiln
