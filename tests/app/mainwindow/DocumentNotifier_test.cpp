// The commands of the Edit, Select, Filter and layer panel menus, picked
// on a page of the main window as a real start builds it: the change
// notices each one gives name what it changed, and each panel then shows
// what it shows after being laid out and drawn afresh.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/DocumentNotifier.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/panels/navigator/TFormNavi.h"
#include "app/panels/objects/TFormObject.h"
#include "app/panels/objects/TFormObjectFiller.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/TChange.h"
#include "platform/KeyState.h"
#include "util/NRECT.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using Log = std::vector<std::string>;

std::string RectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

// Every notice the application's notifier gives, with its arguments.
void RecordNotices(DocumentNotifier& notices, Log& log)
{
    QObject* ctx = &notices;
    QObject::connect(&notices, &DocumentNotifier::layersChanged, ctx,
        [&log](int first, int last) { log.push_back("layers " + std::to_string(first) + "-" + std::to_string(last)); });
    QObject::connect(&notices, &DocumentNotifier::activeLayerChanged, ctx,
        [&log](int index) { log.push_back("active " + std::to_string(index)); });
    QObject::connect(&notices, &DocumentNotifier::layerPropertiesChanged, ctx,
        [&log](int index) { log.push_back("properties " + std::to_string(index)); });
    QObject::connect(&notices, &DocumentNotifier::layerPixelsChanged, ctx,
        [&log](int index, QRect rect) { log.push_back("pixels " + std::to_string(index) + " " + RectText(rect)); });
    QObject::connect(&notices, &DocumentNotifier::layerObjectsChanged, ctx,
        [&log](int index) { log.push_back("objects " + std::to_string(index)); });
    const auto plain = [&](auto signal, const char* name) {
        QObject::connect(&notices, signal, ctx, [&log, name] { log.push_back(name); });
    };
    plain(&DocumentNotifier::selectionChanged, "selection");
    plain(&DocumentNotifier::canvasSizeChanged, "canvas");
    plain(&DocumentNotifier::viewChanged, "view");
    plain(&DocumentNotifier::historyChanged, "history");
    plain(&DocumentNotifier::activeDocumentChanged, "document");
    plain(&DocumentNotifier::toolChanged, "tool");
    plain(&DocumentNotifier::toolOptionsChanged, "tool options");
    plain(&DocumentNotifier::colourChanged, "colour");
    plain(&DocumentNotifier::brushChanged, "brush");
    plain(&DocumentNotifier::brushSizeChanged, "brush size");
    plain(&DocumentNotifier::brushListsChanged, "brush lists");
}

// The smallest panel that shows the layers' names, top layer first: it
// connects itself to the application's notices and reads the active page;
// no other code knows of it.
class LayerNamesPanel : public QListWidget {
public:
    explicit LayerNamesPanel(TMainForm& main)
        : main(main)
    {
        DocumentNotifier& notices = main.services.notices;
        connect(&notices, &DocumentNotifier::layersChanged, this, &LayerNamesPanel::Fill);
        connect(&notices, &DocumentNotifier::layerPropertiesChanged, this, &LayerNamesPanel::Fill);
        connect(&notices, &DocumentNotifier::activeDocumentChanged, this, &LayerNamesPanel::Fill);
        Fill();
    }
    void Fill()
    {
        clear();
        const TMDIChild* window = ActiveDocumentWindow(main);
        if (!window || !window->engine)
            return;
        for (int i = window->engine->GetLayerCount() - 1; i >= 0; --i)
            addItem(QString::fromStdString(window->engine->GetLayer(i)->prop.name));
    }
    TMainForm& main;
};

// The panels that show the page, each with what lays it out and draws it
// afresh.
struct PanelPicture {
    const char* name;
    QImage image;
};

class DocumentNotifierRoad : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        MenuRoadSuite::SetUp();
        StartMainWindow({});
        // The timers catch up on histograms and thumbnails whenever they
        // run; what a command says is what is looked at here.
        for (QTimer* timer : main->findChildren<QTimer*>())
            timer->stop();
        layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(layers, nullptr);
        RecordNotices(services.notices, log);
    }

    // A 300 x 200 page of two 32-bit layers, the upper one active with a
    // 40 x 30 block at (50, 60) in partial opacity and, when asked, a
    // 70 x 50 selection at (20, 10); the log emptied.
    TMDIChild* PreparedPage(bool selection)
    {
        TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 2);
        if (!window)
            return nullptr;
        PickLayer(layers->LayerAdd32Item);
        CMangaEngine& page = *window->engine;
        CMangaLayer& layer = *page.GetLayer(page.GetActiveLayerIndex());
        for (int y = 60; y < 90; ++y)
            for (int x = 50; x < 90; ++x)
                layer.pixels32.SetPixel(x, y, 0xC0306090u);
        if (selection) {
            CMangaSelect& select = *page.GetActiveSelection();
            for (int y = 10; y < 60; ++y)
                for (int x = 20; x < 90; ++x)
                    select.mask.SetPixel(x, y, 255);
            select.state = 1;
        }
        page.SetAllDirty();
        UpdatePanels(*main, RefreshDocument | RefreshLayerPanelLayout | RefreshNavigatorLayout);
        QApplication::processEvents();
        log.clear();
        return window;
    }

    // An item of the layer panel's menus, picked as a hand does.
    void PickLayer(QAction* item)
    {
        for (QMenu* menu : { layers->LayerItem, layers->EditItem, layers->ConvertItem })
            emit menu->aboutToShow();
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        item->trigger();
        QApplication::processEvents();
    }

    // What the panels that show the page show now.
    std::vector<PanelPicture> Pictures()
    {
        std::vector<PanelPicture> shown;
        for (const char* name : { "FormLayer", "FormNavi", "FormObject", "FormObjectFiller" })
            if (QWidget* panel = main->FindForm(name); panel && panel->isVisible())
                shown.push_back({ name, panel->grab().toImage() });
        return shown;
    }

    // Every panel that shows the page laid out and drawn afresh, as after a
    // change of active page, without a notice.
    void RelayoutEveryPanel()
    {
        layers->FormResize();
        layers->UpdateLayerControls();
        if (auto* navigator = qobject_cast<TFormNavi*>(main->FindForm("FormNavi")))
            navigator->FormResize();
        if (auto* objects = qobject_cast<TFormObject*>(main->FindForm("FormObject")))
            objects->FormResize();
        if (auto* fills = qobject_cast<TFormObjectFiller*>(main->FindForm("FormObjectFiller")))
            fills->FormResize();
        QApplication::processEvents();
    }

    // The panels show what they would show laid out and drawn afresh.
    void ExpectPanelsShowThePage()
    {
        const std::vector<PanelPicture> after = Pictures();
        RelayoutEveryPanel();
        const std::vector<PanelPicture> fresh = Pictures();
        ASSERT_EQ(after.size(), fresh.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(after[i].image == fresh[i].image) << after[i].name << " lags behind the page";
    }

    TFormLayer* layers = nullptr;
    Log log;
};

TEST_F(DocumentNotifierRoad, EachCommandSaysWhatItChangedAndThePanelsShowIt)
{
    struct Case {
        const char* item;
        // The main menu the item is in; null: the layer panel's menus.
        const char* menu;
        bool selection;
        Log notices;
    };
    // The upper layer is 1; the selection lies in the first 128 x 128 tile,
    // which is what the page keeps as changed for a filled selection.
    const Case cases[] = {
        { "EditCutItem", "EditItem", true, { "pixels 1 20,10 70x50", "history" } },
        { "EditFillItem", "EditItem", true, { "view", "pixels 1 0,0 128x128" } },
        { "EditClearItem", "EditItem", true, { "view", "pixels 1 0,0 128x128" } },
        { "EditRotateRightItem", "EditRotateItem", false, { "view", "canvas", "history" } },
        { "EditRotateMirrorItem", "EditRotateItem", false, { "view", "canvas", "history" } },
        // The added upper layer goes again: the undo names the index it had,
        // not the stack that is left.
        { "EditUndoItem", "EditItem", false, { "layers 1-1", "history" } },
        { "SelectAllItem", "SelectItem", false, { "selection", "history", "view" } },
        { "SelectClearItem", "SelectItem", true, { "selection", "history", "view" } },
        { "SelectInverseItem", "SelectItem", true, { "selection", "history", "view" } },
        { "SelectConvertItem", "SelectItem", false, { "view", "selection", "history" } },
        { "FilterColorMonoYItem", "FilterColorItem", false, { "pixels 1 0,0 300x200", "history" } },
        { "FilterDrawCloudItem", "FilterDrawItem", true, { "pixels 1 0,0 128x128", "history" } },
        { "LayerAdd8Item", nullptr, false, { "layers 2-2" } },
        { "LayerCopyItem", nullptr, false, { "layers 2-2" } },
        { "LayerDeleteItem", nullptr, false, { "view", "layers 1-1" } },
        // The converted layer alone, not the whole stack.
        { "Convert8bppItem", nullptr, false, { "view", "layers 1-1" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        TMDIChild* window = PreparedPage(c.selection);
        ASSERT_NE(window, nullptr);
        // Keys repeat no command within a moment of the last.
        ticks += 10000;
        if (c.menu) {
            Pick(c.item, c.menu);
        } else {
            auto* item = layers->findChild<QAction*>(QString::fromLatin1(c.item));
            ASSERT_NE(item, nullptr);
            PickLayer(item);
        }
        QApplication::processEvents();
        EXPECT_EQ(log, c.notices) << ::testing::PrintToString(log);
        ExpectPanelsShowThePage();
        window->close();
        QApplication::processEvents();
    }
}

// Presses in the layer panel's list, on the row of the lower layer 0 while
// the upper layer 1 is active: what changed is named by the pressed row,
// not by the active layer, and the panels show it.
TEST_F(DocumentNotifierRoad, ALayerListPressNamesThePressedLayer)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
        // A point in layer 0's row: the eye cell at its left, the body
        // right of it.
        int x;
        Log notices;
    };
    const Case cases[] = {
        { "the eye of a layer not active", {}, 8, { "pixels 0 0,0 300x200" } },
        { "Shift on an eye shows or hides every other layer", { VK_SHIFT }, 8,
            { "pixels 0 0,0 300x200", "pixels 1 0,0 300x200" } },
        { "the body makes the layer active", {}, 120, { "properties 0", "objects 0" } },
        { "Ctrl on the body selects the layer's pixels", { VK_CONTROL }, 120, { "view", "selection" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMDIChild* window = PreparedPage(false);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->engine->GetActiveLayerIndex(), 1);
        auto* client = layers->findChild<QWidget*>(QStringLiteral("ClientArea"));
        ASSERT_NE(client, nullptr);
        const bool shown = window->engine->GetLayer(0)->prop.visible;
        // The lower of two rows under the panel's header.
        QPoint at(c.x, layers->GetHeaderHeight() + 50 + 10);
        const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
            QMouseEvent event(type, at, client->mapToGlobal(at), Qt::LeftButton, held, {});
            QApplication::sendEvent(client, &event);
        };
        send(QEvent::MouseMove, Qt::NoButton);
        log.clear();
        ClearKeyState();
        for (int key : c.keys)
            SetKeyDown(key, true);
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        ClearKeyState();
        QApplication::processEvents();
        EXPECT_EQ(log, c.notices) << ::testing::PrintToString(log);
        // The pointer leaves the rows, which a relayout does not draw as
        // hovered.
        at = QPoint(c.x, layers->GetHeaderHeight() + 3 * 50);
        send(QEvent::MouseMove, Qt::NoButton);
        EXPECT_EQ(window->engine->GetLayer(0)->prop.visible, c.x < 20 && c.keys.empty() ? !shown : shown);
        ExpectPanelsShowThePage();
        window->close();
        QApplication::processEvents();
    }
}

TEST_F(DocumentNotifierRoad, APanelOfLayerNamesFollowsTheLayerCommandsByItself)
{
    TMDIChild* window = PreparedPage(false);
    ASSERT_NE(window, nullptr);
    LayerNamesPanel names(*main);
    const auto shown = [&names] {
        std::vector<std::string> texts;
        for (int i = 0; i < names.count(); ++i)
            texts.push_back(names.item(i)->text().toStdString());
        return texts;
    };
    const auto onPage = [window] {
        std::vector<std::string> texts;
        for (int i = window->engine->GetLayerCount() - 1; i >= 0; --i)
            texts.push_back(window->engine->GetLayer(i)->prop.name);
        return texts;
    };
    ASSERT_EQ(shown().size(), 2u);
    PickLayer(layers->LayerAdd8Item);
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown(), onPage());
    PickLayer(layers->LayerCopyItem);
    EXPECT_EQ(shown().size(), 4u);
    EXPECT_EQ(shown(), onPage());
    PickLayer(layers->LayerDeleteItem);
    PickLayer(layers->LayerDeleteItem);
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown(), onPage());
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(shown().size(), 3u) << "the undone delete brings the name back";
    EXPECT_EQ(shown(), onPage());
}

// Two pages open; the one behind changes. Its notices name it, and the
// panels, which show the page in front, pass them over: the layer panel
// stays where the hand scrolled it, every panel shows what it showed. The
// same change of the page in front scrolls the layer panel to its active
// layer, so a panel that took the notice behind for its own would show it.
TEST_F(DocumentNotifierRoad, DrawnPixelsShowInTheRowAtOnceAndInTheNavigatorOnceDrawingPauses)
{
    TMDIChild* window = PreparedPage(false);
    ASSERT_NE(window, nullptr);
    auto* navigator = qobject_cast<TFormNavi*>(main->FindForm("FormNavi"));
    ASSERT_NE(navigator, nullptr);
    ASSERT_TRUE(navigator->isVisible());
    // A stroke on the lower layer, which is not the active one.
    CMangaLayer& lower = *window->engine->GetLayer(0);
    for (int y = 20; y < 170; ++y)
        for (int x = 110; x < 290; ++x)
            lower.pixels32.SetPixel(x, y, 0xFF20C040u);
    window->engine->SetAllDirty();
    const QImage before = navigator->grab().toImage();

    TChange drawn = TChange::Pixels(0, NRECT(110, 20, 180, 150));
    drawn.drawn = true;
    Announce(*main, drawn, window);
    QApplication::processEvents();
    EXPECT_EQ(log, Log({ "properties 0" })) << ::testing::PrintToString(log);
    EXPECT_TRUE(navigator->grab().toImage() == before) << "the navigator was made anew at the release";

    // Once drawing pauses the watch timer asks for the thumbnail.
    emit main->requests.rebuildThumbnail();
    QApplication::processEvents();
    EXPECT_FALSE(navigator->grab().toImage() == before) << "the navigator never caught up";
    ExpectPanelsShowThePage();

    // Joined with pixels that are not drawn, the change is said at once.
    log.clear();
    TChange joined = drawn;
    joined |= TChange::Pixels(1, NRECT(50, 60, 40, 30));
    EXPECT_FALSE(joined.drawn);
    Announce(*main, joined, window);
    QApplication::processEvents();
    EXPECT_EQ(log, Log({ "pixels 0 50,20 240x150", "pixels 1 50,20 240x150" })) << ::testing::PrintToString(log);
}

TEST_F(DocumentNotifierRoad, ThePanelsPassOverTheNoticesOfAPageBehind)
{
    TMDIChild* behind = PreparedPage(true);
    ASSERT_NE(behind, nullptr);
    TMDIChild* front = PreparedPage(false);
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(ActiveDocumentWindow(*main), front);
    // Rows enough for the layer panel to scroll, the lowest layer active.
    for (int i = 0; i < 9; ++i)
        PickLayer(layers->LayerAdd8Item);
    front->engine->SetActiveLayer(0);
    layers->resize(layers->width(), layers->MainMenu->sizeHint().height() + 250);
    RelayoutEveryPanel();
    ASSERT_GT(layers->ScrollBarY->maximum(), 0);
    layers->ScrollBarY->setValue(0);
    QApplication::processEvents();
    const int scrolled = layers->ScrollBarY->value();

    std::vector<std::string> pages;
    const auto name = [&](TMDIChild* page) {
        pages.push_back(page == behind ? "behind" : page == front ? "front" : "none");
    };
    DocumentNotifier& notices = services.notices;
    QObject::connect(&notices, &DocumentNotifier::layersChanged, &notices, [&](int, int, TMDIChild* p) { name(p); });
    QObject::connect(&notices, &DocumentNotifier::activeLayerChanged, &notices, [&](int, TMDIChild* p) { name(p); });
    QObject::connect(
        &notices, &DocumentNotifier::layerPixelsChanged, &notices, [&](int, QRect, TMDIChild* p) { name(p); });
    QObject::connect(&notices, &DocumentNotifier::historyChanged, &notices, name);

    // The layer in front of the active one of the page behind: its pixels,
    // objects and place in the stack, and the page's canvas and view.
    TChange change = TChange::Pixels(0, NRECT(30, 40, 70, 90));
    change.layers = TLayerRange::Span(0, 1);
    change.properties = TLayerRange::Of(1);
    change.objects = TLayerRange::Of(0);
    change.activeLayer = 0;
    change.selection = change.canvas = change.view = change.history = true;
    const std::vector<PanelPicture> before = Pictures();
    ASSERT_FALSE(before.empty());
    log.clear();
    Announce(*main, change, behind);
    QApplication::processEvents();
    const Log said { "active 0", "layers 0-1", "properties 1", "objects 0", "pixels 0 30,40 70x90", "view", "selection",
        "canvas", "history" };
    EXPECT_EQ(log, said) << ::testing::PrintToString(log);
    EXPECT_EQ(pages, std::vector<std::string>({ "behind", "behind", "behind", "behind" }));
    EXPECT_EQ(layers->ScrollBarY->value(), scrolled) << "the layer panel followed the page behind";
    const std::vector<PanelPicture> after = Pictures();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].image == before[i].image) << after[i].name << " changed with the page behind";
    EXPECT_EQ(ActiveDocumentWindow(*main), front);

    pages.clear();
    Announce(*main, change, front);
    QApplication::processEvents();
    EXPECT_EQ(pages, std::vector<std::string>({ "front", "front", "front", "front" }));
    EXPECT_NE(layers->ScrollBarY->value(), scrolled) << "the layer panel scrolls to the front page's active layer";
}

} // namespace
} // namespace kiln
