// The layer panel driven through its own window: its state without a page,
// rows clicked to select and to hide layers, the blend mode, opacity and
// lock controls with their undo steps, the layer menu's enabling, the
// memory line, scrolling to the active layer, placement and settings, and
// the keys it hands to the page.
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/document/TextWriters.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/MenuCommands.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/ShellSteps.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/TFillInfo32.h"
#include "lists/CMangaViewLayer.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"

#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "support/BoxTextOutput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr int kHeader = 53;

class FormLayerTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        // Within the tests' 1000 x 700 screen: the panel reset moves a
        // panel the main window would put off the screen onto it.
        main->setGeometry(20, 10, 760, 560);
        main->show();
    }
    void Create()
    {
        test::CreateForms(*main, { "FormLayer" });
        form = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
        ASSERT_NE(form, nullptr);
        client = form->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
        ASSERT_NE(client, nullptr);
    }
    TMDIChild* NewPage()
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
        QApplication::processEvents();
        // The watch timer's tick after the new window: the panels follow it.
        main->TimerWatchTimer();
        return ActiveDocumentWindow(*main);
    }
    // n more 32-bit layers, the panel told.
    void AddLayers(TMDIChild* window, int n)
    {
        for (int i = 0; i < n; ++i)
            window->engine->AddLayer32(nullptr);
        UpdatePanels(*main, RefreshLayerPanelLayout);
    }
    static void Send(QWidget* target, QEvent&& event) { QApplication::sendEvent(target, &event); }
    static void Mouse(QWidget* target, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        Send(target, QMouseEvent(type, p, target->mapToGlobal(p), button, held, {}));
    }
    // A move, press and release at p in the client area.
    void Click(QPoint p)
    {
        Mouse(client, QEvent::MouseMove, p, Qt::NoButton);
        Mouse(client, QEvent::MouseButtonPress, p);
        Mouse(client, QEvent::MouseButtonRelease, p);
    }
    // A point in layer i's row of a page with count layers.
    static QPoint InRow(int count, int i, int x, int dy = 10) { return QPoint(x, kHeader + (count - 1 - i) * 50 + dy); }
    std::vector<bool> LayerMenuEnabled()
    {
        emit form->LayerItem->aboutToShow();
        std::vector<bool> on;
        for (QAction* item :
            { form->LayerAdd32Item, form->LayerAdd8Item, form->LayerAdd1Item, form->LayerAddVectorItem,
                form->LayerCopyItem, form->LayerDeleteItem, form->LayerClippingItem, form->LayerMaskItem,
                form->LayerMaskNormalItem, form->LayerMaskInverseItem, form->LayerPropertyItem, form->LayerRasterItem })
            on.push_back(item->isEnabled());
        return on;
    }

    TFormLayer* form = nullptr;
    CBitmapWindow* client = nullptr;
};

TEST_F(FormLayerTest, WithoutAPageEverythingIsOff)
{
    Create();
    EXPECT_EQ(form->ComboBoxMode->count(), 0);
    EXPECT_FALSE(form->ComboBoxMode->isEnabled());
    EXPECT_EQ(form->alphaSlider.GetValue(0), 255.0);
    EXPECT_TRUE(form->LabelAlphaValue->isHidden());
    EXPECT_EQ(form->LabelAlphaValue->text(), QStringLiteral("255"));
    for (QCheckBox* box : { form->CheckBoxProtect, form->CheckBoxLock }) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    emit services.requests.memoryUseChanged();
    EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());
    EXPECT_EQ(LayerMenuEnabled(), std::vector<bool>(12, false));
    // The list is grey and a click on it does nothing.
    Click(QPoint(60, kHeader + 10));
    EXPECT_EQ(client->grab().toImage().pixel(60, kHeader + 10), 0xFF808080u);
}

TEST_F(FormLayerTest, APageWithoutLayersCountsAsNoPage)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    window->engine->DeleteLayer(0);
    ASSERT_EQ(window->engine->GetLayerCount(), 0);
    UpdatePanels(*main, RefreshLayerPanelLayout);
    EXPECT_FALSE(form->ComboBoxMode->isEnabled());
    EXPECT_EQ(LayerMenuEnabled(), std::vector<bool>(12, false));
    Mouse(form->PaintBoxAlpha, QEvent::MouseButtonPress, QPoint(44, 8));
    Mouse(form->PaintBoxAlpha, QEvent::MouseButtonRelease, QPoint(44, 8));
    EXPECT_FALSE(window->undo.CanUndo());
    EXPECT_EQ(form->alphaSlider.GetValue(0), 255.0);
}

TEST_F(FormLayerTest, NewPageShowsOneRowAndTheActiveLayersOptions)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    EXPECT_EQ(CMangaViewLayer::KindLine(layer), "32bpp [正常] 100% ");
    ASSERT_EQ(form->ComboBoxMode->count(), 4);
    EXPECT_EQ(form->ComboBoxMode->itemText(1), QString::fromUtf8("正片叠底"));
    EXPECT_EQ(form->ComboBoxMode->itemText(2), QString::fromUtf8("添加"));
    EXPECT_EQ(form->ComboBoxMode->currentIndex(), 0);
    EXPECT_EQ(form->LabelAlphaValue->text(), QStringLiteral("100%"));
    EXPECT_TRUE(form->CheckBoxProtect->isEnabled());
    EXPECT_TRUE(form->CheckBoxLock->isEnabled());
    // The options' captions in the 11-pixel face their places are measured
    // for.
    for (const QWidget* caption : std::initializer_list<const QWidget*> {
             form->LabelMode, form->LabelAlpha, form->LabelAlphaValue, form->CheckBoxLock, form->CheckBoxProtect })
        EXPECT_EQ(caption->font().pixelSize(), 11) << caption->objectName().toStdString();
    // The active row is tinted blue right of the eye cell; below it grey.
    const QImage shown = client->grab().toImage();
    EXPECT_EQ(shown.pixel(150, kHeader + 45), 0xFFCECEFFu);
    EXPECT_EQ(shown.pixel(150, kHeader + 60), 0xFF808080u);
}

// A row's frame closes where the scroll bar begins whichever way the panel
// is longer: the rows are as wide as the list shows.
TEST_F(FormLayerTest, EachRowsFrameClosesWhereTheScrollBarBegins)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    AddLayers(window, 1);
    for (const QSize size : { QSize(230, 330), QSize(320, 240) }) {
        form->resize(size);
        QApplication::processEvents();
        form->FormResize();
        const QImage list = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The scroll bar stands at the list's right, over the client area.
        const QScrollBar* bar = form->findChild<QScrollBar*>();
        ASSERT_NE(bar, nullptr);
        const int right = bar->mapTo(client, QPoint(0, 0)).x() - 1;
        ASSERT_GT(right, 100);
        int black = 0;
        for (int y = kHeader; y < kHeader + 100 && y < list.height(); ++y)
            black += (list.pixel(right, y) & 0xffffffu) == 0 ? 1 : 0;
        EXPECT_GE(black, 80) << size.width() << "x" << size.height();
    }
}

// Each row's kind icon, as the panel draws it: a square of the kind's ink
// on its ground, a vector layer's a diagonal stroke on white.
TEST_F(FormLayerTest, EachRowShowsThePanelsIconOfItsKind)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    window->engine->AddLayer8(nullptr);
    window->engine->AddLayer1(nullptr);
    window->engine->AddVectorLayer(nullptr);
    UpdatePanels(*main, RefreshLayerPanelLayout);
    form->resize(260, 330);
    QApplication::processEvents();
    form->FormResize();
    const QImage list = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Bottom up: 32-bit, 8-bit, 1-bit, vector. Inside the icon, off the
    // vector icon's diagonal.
    const struct {
        const char* kind;
        QRgb ink;
    } rows[]
        = { { "32-bit", 0xFFFF4040u }, { "8-bit", 0xFF404040u }, { "1-bit", 0xFF000000u }, { "vector", 0xFFFFFFFFu } };
    for (int i = 0; i < 4; ++i) {
        const QPoint icon = InRow(4, i, 78, 5);
        EXPECT_EQ(list.pixel(icon + QPoint(3, 3)), rows[i].ink) << rows[i].kind;
        EXPECT_EQ(list.pixel(icon + QPoint(8, 6)), rows[i].ink) << rows[i].kind;
    }
}

TEST_F(FormLayerTest, ClickingARowSelectsItsLayer)
{
    Create();
    TMDIChild* window = NewPage();
    AddLayers(window, 2);
    window->engine->SetActiveLayer(0);
    UpdatePanels(*main, RefreshLayerPanel);
    window->engine->GetLayer(1)->prop.locked = true;
    window->engine->GetLayer(1)->prop.mode = TLayerBlendMode::Multiply;
    Click(InRow(3, 1, 120));
    EXPECT_EQ(window->engine->GetActiveLayerIndex(), 1);
    // The option panel follows the new active layer.
    EXPECT_EQ(form->ComboBoxMode->currentIndex(), 1);
    EXPECT_TRUE(form->CheckBoxLock->isChecked());
    EXPECT_FALSE(window->undo.CanUndo());
}

TEST_F(FormLayerTest, ClickingTheEyeHidesTheLayerAndTheCanvasChanges)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    CMangaLayer& layer = *window->engine->GetLayer(0);
    TFillInfo32 red;
    red.color = 0xFFFF0000u;
    layer.pixels32.FillRect(red, 0, 0, 400, 300);
    layer.UpdateAllCaches();
    window->engine->SetAllDirty();
    window->RedrawDocument();
    const QPoint centre = window->Canvas->rect().center();
    const QRgb before = window->Canvas->grab().toImage().pixel(centre);
    EXPECT_GT(qRed(before), 200);
    EXPECT_LT(qGreen(before), 60);

    Click(InRow(1, 0, 10, 20));
    EXPECT_FALSE(layer.prop.visible);
    const QRgb after = window->Canvas->grab().toImage().pixel(centre);
    EXPECT_NE(after, before);
    EXPECT_GT(qGreen(after), 200);
    // Not recorded, yet closing would ask.
    EXPECT_FALSE(window->undo.CanUndo());
    EXPECT_FALSE(window->undo.IsClean());

    // A double click there inverts it three times: press, the double
    // click's own, and its press.
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
             QEvent::MouseButtonRelease })
        Mouse(client, type, InRow(1, 0, 10, 20));
    EXPECT_TRUE(layer.prop.visible);
}

TEST_F(FormLayerTest, BlendModeChoiceIsOneUndoStep)
{
    Create();
    TMDIChild* window = NewPage();
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    form->ComboBoxMode->setCurrentIndex(2);
    emit form->ComboBoxMode->activated(2);
    EXPECT_EQ(layer.prop.mode, TLayerBlendMode::Add);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer Property (Mode)");
    EXPECT_EQ(window->undo.PeekUndo()->layerProp.mode, TLayerBlendMode::Normal);

    // A layer whose mode is multiply shows it when the panel syncs.
    layer.prop.mode = TLayerBlendMode::Multiply;
    UpdatePanels(*main, RefreshLayerPanel);
    EXPECT_EQ(form->ComboBoxMode->currentText(), QString::fromUtf8("正片叠底"));
}

TEST_F(FormLayerTest, OpacitySliderWritesTheLayerOnReleaseAsOneStep)
{
    Create();
    TMDIChild* window = NewPage();
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    Mouse(form->PaintBoxAlpha, QEvent::MouseButtonPress, QPoint(80, 8));
    Mouse(form->PaintBoxAlpha, QEvent::MouseMove, QPoint(44, 8));
    // Shown while dragging, written only at the release.
    EXPECT_EQ(form->LabelAlphaValue->text(), QStringLiteral("49%"));
    EXPECT_EQ(layer.prop.alpha, 255);
    Mouse(form->PaintBoxAlpha, QEvent::MouseButtonRelease, QPoint(44, 8));
    EXPECT_EQ(layer.prop.alpha, 126);
    EXPECT_EQ(form->LabelAlphaValue->text(), QStringLiteral("49%"));
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Layer Property (Opacity)");
    EXPECT_EQ(window->undo.PeekUndo()->layerProp.alpha, 255);

    // A still click records a step as well.
    Mouse(form->PaintBoxAlpha, QEvent::MouseButtonPress, QPoint(44, 8));
    Mouse(form->PaintBoxAlpha, QEvent::MouseButtonRelease, QPoint(44, 8));
    EXPECT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(layer.prop.alpha, 126);
}

TEST_F(FormLayerTest, LockAndProtectBoxesStoreUnrecorded)
{
    Create();
    TMDIChild* window = NewPage();
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    form->CheckBoxLock->click();
    EXPECT_TRUE(layer.prop.locked);
    form->CheckBoxProtect->click();
    EXPECT_TRUE(layer.prop.protectAlpha);
    EXPECT_FALSE(window->undo.CanUndo());

    // An 8-bit layer: protect off and unchecked, its flag untouched.
    int32_t index = 0;
    window->engine->AddLayer8(&index);
    window->engine->GetLayer(index)->prop.protectAlpha = true;
    UpdatePanels(*main, RefreshLayerPanelLayout);
    EXPECT_FALSE(form->CheckBoxProtect->isEnabled());
    EXPECT_FALSE(form->CheckBoxProtect->isChecked());
    EXPECT_FALSE(form->CheckBoxLock->isChecked());
    window->engine->SetActiveLayer(0);
    UpdatePanels(*main, RefreshLayerPanel);
    EXPECT_TRUE(form->CheckBoxProtect->isEnabled());
    EXPECT_TRUE(form->CheckBoxProtect->isChecked());
    EXPECT_TRUE(form->CheckBoxLock->isChecked());
}

TEST_F(FormLayerTest, LayerMenuEnabling)
{
    Create();
    TMDIChild* window = NewPage();
    // One layer: no delete; no clipping (nothing below), no mask types.
    EXPECT_EQ(LayerMenuEnabled(),
        (std::vector<bool> { true, true, true, true, true, false, false, false, false, false, true, false }));

    AddLayers(window, 1);
    CMangaLayer& top = *window->engine->GetActiveLayer();
    top.prop.masking = true;
    top.prop.maskingType = 1;
    const std::vector<bool> masking = LayerMenuEnabled();
    EXPECT_TRUE(masking[5]); // delete
    EXPECT_FALSE(masking[6]); // clipping
    EXPECT_TRUE(masking[7] && masking[8] && masking[9]);
    EXPECT_TRUE(form->LayerMaskItem->isChecked());
    // The menu ticks the layer's own masking type, each in turn.
    for (const uint8_t type : { 1, 0, 1 }) {
        top.prop.maskingType = type;
        emit form->LayerItem->aboutToShow();
        EXPECT_EQ(form->LayerMaskNormalItem->isChecked(), type == 0) << int(type);
        EXPECT_EQ(form->LayerMaskInverseItem->isChecked(), type == 1) << int(type);
    }

    top.prop.locked = true;
    EXPECT_FALSE(LayerMenuEnabled()[5]);
    EXPECT_FALSE(LayerMenuEnabled()[10]);

    AddLayers(window, CMangaEngine::kMaxLayers - 2);
    ASSERT_EQ(window->engine->GetLayerCount(), CMangaEngine::kMaxLayers);
    const std::vector<bool> full = LayerMenuEnabled();
    EXPECT_EQ(std::vector<bool>(full.begin(), full.begin() + 5), std::vector<bool>(5, false));
    EXPECT_TRUE(full[5]);
}

TEST_F(FormLayerTest, MemoryLine)
{
    const struct {
        uint64_t undo, total;
        const char* text;
    } cases[] = { { 1048576, 5242880, "还原 1.00MB / 全部 5MB" }, { 0, 5242880, "还原 0MB / 全部 5MB" },
        { 3670016, 15728640, "还原 3.50MB / 全部 15MB" }, { 10485760, 20971520, "还原 10MB / 全部 20MB" },
        { 10485759, 20971519, "还原 10.00MB / 全部 19MB" } };
    for (const auto& c : cases)
        EXPECT_EQ(TFormLayer::FormatMemoryStatus(c.undo, c.total), QString::fromUtf8(c.text)) << c.undo;
    EXPECT_EQ(TFormLayer::FormatOpacity(128), QStringLiteral("50%"));
    EXPECT_EQ(TFormLayer::FormatOpacity(1), QStringLiteral("0%"));

    Create();
    TMDIChild* window = NewPage();
    emit services.requests.memoryUseChanged();
    EXPECT_TRUE(form->StatusBar->currentMessage().startsWith(QString::fromUtf8("还原 0MB / 全部 ")));
    (void)window;
}

TEST_F(FormLayerTest, ScrollToTheActiveLayerStopsAtTheLastPosition)
{
    Create();
    TMDIChild* window = NewPage();
    AddLayers(window, 9);
    // A list 200 high.
    form->resize(form->width(), form->MainMenu->sizeHint().height() + kHeader + 200 + 19);
    QApplication::processEvents();
    window->engine->SetActiveLayer(2);
    UpdatePanels(*main, RefreshLayerScroll);
    EXPECT_EQ(form->ScrollBarY->value(), 299);
    window->engine->SetActiveLayer(8);
    UpdatePanels(*main, RefreshLayerScroll);
    EXPECT_EQ(form->ScrollBarY->value(), 50);
}

TEST_F(FormLayerTest, PlacementSettingsAndTheWindowMenu)
{
    Create();
    // No settings: 230 x 280 at the main window's bottom right, shown.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);
    EXPECT_EQ(form->size(), QSize(230, 280));
    const int right = main->x() + main->width() - 230 - 2;
    EXPECT_EQ(form->x(), right);
    EXPECT_EQ(form->y(), main->ClampBelowMenu(main->y() + main->height() - 280 - main->StatusBar->height() - 4));

    QAction* item = main->mainMenu->Item("WindowLayerItem");
    emit main->mainMenu->Submenu("WindowItem")->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->visibleFlag);
    form->move(300, 200);
    services.menuCommands->ResetPanelPositions(*main);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->x(), right);

    form->resize(250, 310);
    form->project.SetThumbSize(150);
    RunShellStep(*main, TShellStep::SavePanelSettings);
    int32_t value = 0;
    EXPECT_TRUE(main->config.GetInt("LayerWindow", "Height", value));
    EXPECT_EQ(value, 310);
    EXPECT_TRUE(main->config.GetInt("LayerWindow", "ProjectThumbSize", value));
    EXPECT_EQ(value, 150);

    // Thumbnail sizes other than 70, 110 and 150 are not taken.
    for (const auto& [stored, kept] : { std::pair { 100, 70 }, std::pair { 110, 110 } }) {
        CConfigFile config;
        config.SetInt("LayerWindow", "Left", 40);
        config.SetInt("LayerWindow", "Width", 240);
        config.SetInt("LayerWindow", "ProjectThumbSize", stored);
        TFormLayer next(*main);
        const int designed = next.height();
        next.FormCreate(config);
        EXPECT_TRUE(next.isVisible());
        EXPECT_EQ(next.x(), 40);
        // No stored height: the panel keeps its own, not one taken from the width.
        EXPECT_NE(designed, 240);
        EXPECT_EQ(next.size(), QSize(240, designed));
        CConfigFile saved;
        next.SaveSettings(saved);
        EXPECT_TRUE(saved.GetInt("LayerWindow", "ProjectThumbSize", value));
        EXPECT_EQ(value, kept) << stored;
        bool empty = false;
        EXPECT_TRUE(saved.GetBool("LayerWindow", "ProjectEmpty", empty));
        EXPECT_TRUE(empty);
    }
}

TEST_F(FormLayerTest, KeysFromAFocusedComboReachThePage)
{
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    Send(form->ComboBoxMode, QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    EXPECT_TRUE(window->input.Keys().IsOnlyKeyDown(0x41));
    EXPECT_EQ(form->ComboBoxMode->currentIndex(), 0);
    Send(form->CheckBoxLock, QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier));
    EXPECT_TRUE(window->input.Keys().IsNoKeyDown());
}

// As a user meets the panel: the page's one layer, its mode set to
// multiply from the combo and taken back with Edit > Undo.
TEST_F(FormLayerTest, ModeChosenAndUndoneThroughTheMainWindow)
{
    // The captions are written as the program writes them.
    TTextWriters writers(services);
    test::CreateForms(*main, { "FormNew" });
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    form->ComboBoxMode->setCurrentIndex(1);
    emit form->ComboBoxMode->activated(1);
    EXPECT_EQ(CMangaViewLayer::KindLine(*layer), "32bpp [正片叠底] 100% ");
    if (const char* shots = std::getenv("PW_TEST_SHOTS")) {
        form->grab().save(QString::fromUtf8(shots) + "/layer-panel-multiply.png");
        // The whole screen: the panel at the main window's bottom right.
        QApplication::processEvents();
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QString::fromUtf8(shots) + "/layer-panel-screen.png");
    }
    test::PickMenuItem(*main, "EditUndoItem", "EditItem");
    layer = window->engine->GetActiveLayer();
    EXPECT_EQ(CMangaViewLayer::KindLine(*layer), "32bpp [正常] 100% ");
    EXPECT_EQ(form->ComboBoxMode->currentIndex(), 0);
}

// A name pasted a megabyte long costs a row's paint what the row shows:
// the program's caption writer is handed no more characters than the row
// has pixels, so it measures a bounded number, while the name keeps every
// character.
TEST_F(FormLayerTest, AMegabyteLayerNameIsMeasuredOnlyAsFarAsTheRowShows)
{
    test::BoxOutput output;
    CPanelCaptionText captions(output);
    services.panelText.SetWriter(&captions);
    Create();
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    std::string name;
    while (name.size() < (size_t { 1 } << 20))
        name += "b名";
    layer->prop.name = name;
    output.drawn.clear();
    form->Repaint();
    services.panelText.SetWriter(nullptr);
    const size_t rowWidth = static_cast<size_t>(client->width());
    ASSERT_FALSE(output.drawn.empty());
    EXPECT_LE(output.drawn.size(), 2 * rowWidth) << "two captions, each at most a pixel a character";
    const auto first = std::find_if(
        output.drawn.begin(), output.drawn.end(), [](const test::DrawnChar& c) { return c.code == U'名'; });
    ASSERT_NE(first, output.drawn.end());
    EXPECT_EQ((first - 1)->code, U'b');
    EXPECT_EQ(layer->prop.name.size(), name.size());
}

} // namespace
} // namespace kiln
