// The commands of the Edit, Select, Filter and layer panel menus, picked
// on a page of the main window as a real start builds it: the change
// notices each one gives name what it changed, and the panels show what
// they showed before the panels listened to those notices.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/DocumentNotifier.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QListWidget>
#include <QMenu>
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

// Every notice the application's notifier gives, written into one log.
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
    plain(&DocumentNotifier::toolChanged, "tool");
    plain(&DocumentNotifier::colourChanged, "colour");
    plain(&DocumentNotifier::brushChanged, "brush");
}

// The panels whose pictures the commands must leave as they were.
constexpr const char* kPanels[] = { "FormLayer", "FormNavi", "FormObject", "FormObjectFiller", "FormColor",
    "FormToolbar", "FormAlign", "FormControl", "FormBrush", "FormBrushControl" };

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

class DocumentNotifierRoad : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        MenuRoadSuite::SetUp();
        StartMainWindow({});
        layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(layers, nullptr);
        RecordNotices(services.notices, log);
    }

    // A 300 x 200 page of two 32-bit layers, the upper one active with a
    // 40 x 30 block at (50, 60) and, when asked, a 70 x 50 selection at
    // (20, 10); the log emptied.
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

    // A digest of what every panel shows.
    std::string PanelPictures()
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const char* name : kPanels) {
            QWidget* panel = main->FindForm(name);
            if (!panel)
                continue;
            const QImage image = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
        return hash.result().toHex().left(16).toStdString();
    }

    TFormLayer* layers = nullptr;
    Log log;
};

TEST_F(DocumentNotifierRoad, EachCommandSaysWhatItChangedAndThePanelsShowWhatTheyShowed)
{
    struct Case {
        const char* item;
        // The main menu the item is in; null: the layer panel's menus.
        const char* menu;
        bool selection;
        Log notices;
        // A digest of the panels' pictures as they were before the panels
        // listened to the notices; null where a panel's read-out moves from
        // run to run.
        const char* pictures;
    };
    const Case cases[] = {
        { "EditCutItem", "EditItem", true, {}, "7a481a5ede6e2dfa" },
        { "EditFillItem", "EditItem", true, {}, "9fa22c0687a43ed9" },
        { "EditClearItem", "EditItem", true, {}, "e83e465716baa1f4" },
        { "EditSelectCutItem", "EditItem", true, {}, "00062d06082adb2a" },
        { "EditRotateRightItem", "EditRotateItem", false, {}, "1ec5a32cb4ab0633" },
        { "EditRotateMirrorItem", "EditRotateItem", false, {}, "c2dffa2a9fd13d75" },
        { "EditUndoItem", "EditItem", false, {}, "5dde1e493e3deb32" },
        { "SelectAllItem", "SelectItem", false, {}, nullptr },
        { "SelectClearItem", "SelectItem", true, {}, "114fa295ef377fca" },
        { "SelectInverseItem", "SelectItem", true, {}, "3f786501a326b891" },
        { "SelectRectItem", "SelectItem", true, {}, "e83e465716baa1f4" },
        { "SelectConvertItem", "SelectItem", false, {}, "e371d267ed694e0d" },
        { "FilterColorMonoYItem", "FilterColorItem", false, {}, "44930e2ccd56c003" },
        { "FilterDrawCloudItem", "FilterDrawItem", true, {}, "35485b7dcd8545c1" },
        { "LayerAdd8Item", nullptr, false, {}, "22337b396c07e511" },
        { "LayerCopyItem", nullptr, false, {}, "c15dfaf644d9c65f" },
        { "LayerDeleteItem", nullptr, false, {}, "48c13d99bc40a7da" },
        { "EditRotateMirrorItem", nullptr, false, {}, "8dbe772f4a50bda4" },
        { "Convert8bppItem", nullptr, false, {}, "6fccd8d9c31eaed8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        TMDIChild* window = PreparedPage(c.selection);
        ASSERT_NE(window, nullptr);
        if (c.menu) {
            Pick(c.item, c.menu);
        } else {
            auto* item = layers->findChild<QAction*>(QString::fromLatin1(c.item));
            ASSERT_NE(item, nullptr);
            PickLayer(item);
        }
        EXPECT_EQ(log, c.notices) << ::testing::PrintToString(log);
        if (c.pictures) {
            EXPECT_EQ(PanelPictures(), c.pictures);
        }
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
    PickLayer(layers->LayerDeleteItem);
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown(), onPage());
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(shown().size(), 3u) << "the undone delete brings the name back";
    EXPECT_EQ(shown(), onPage());
}

} // namespace
} // namespace kiln
