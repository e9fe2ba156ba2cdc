/*
 * Builds the layer panel's window and keeps its list area laid out and painted. The constructor
 * makes the menus, option panel, scroll bar and status line; FormCreate has to follow, because it
 * makes the layer list, without which FormResize and Repaint return at once. From then on document
 * notices and panel requests drive it: a change of layout goes through FormResize, which ends in
 * Repaint, while a change of picture goes to Repaint alone. The layer list and the work's pages
 * share one drawing window and one scroll bar, and IsProjectTab decides which of the two is laid
 * out and painted.
 */
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/NamedWidget.h"
#include "engine/CMangaEngine.h"
#include "lists/CMangaViewLayer.h"
#include "lists/PanelScrollBar.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"
#include "view/CMangaViewBCB.h"
#include "view/qt/CHookMessage.h"
#include "view/qt/QtViewScrollBar.h"
#include "view/qt/QtViewWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>

namespace kiln {

namespace {

constexpr int kClientWidth = 222;
constexpr int kClientHeight = 368;
constexpr int kTabHeight = 27;
constexpr int kPanelHeight = 53;
constexpr int kScrollBarWidth = 17;
constexpr int kStatusHeight = 19;
// The reset size is that of the whole panel, menu bar included, while kClientWidth and
// kClientHeight measure the area below the menu bar.
constexpr int kResetWidth = 230;
constexpr int kResetHeight = 280;
// Shared by the PaintBoxAlpha widget and the bounds of alphaSlider, so that the slider's drawing
// covers exactly the widget it is painted into.
constexpr int kSliderWidth = 89;
constexpr int kSliderHeight = 17;
// Names the config section for the base class's placement and for the panel's own keys; a renamed
// section would lose touch with settings already saved.
const char* const kSection = "LayerWindow";

QAction* Item(QMenu* menu, const char* name, const char* caption, const char* hint = "")
{
    QAction* item = Named(menu->addAction(QString::fromUtf8(caption)), name);
    item->setStatusTip(QString::fromUtf8(hint));
    return item;
}

void Separator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QFont SmallFace()
{
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(11);
    return face;
}

// Small pictures as rows of letters: K the key colour the list leaves out
// of the lock, B black, W white, G grey, and . the icon's background.
void DrawRows(CImage32& image, std::initializer_list<const char*> rows, uint32_t background)
{
    // The image is not resized here: callers size it first to the length and number of the rows,
    // 12 by 12 for the draft icon and 9 by 14 for the lock.
    int32_t y = 0;
    for (const char* row : rows) {
        for (int32_t x = 0; row[x]; ++x) {
            // A letter outside the switch, the dot included, leaves the background in place.
            uint32_t c = background;
            switch (row[x]) {
            case 'K':
                c = 0xFF0000FFu;
                break;
            case 'B':
                c = 0xFF000000u;
                break;
            case 'W':
                c = 0xFFFFFFFFu;
                break;
            case 'G':
                c = 0xFFA0A0A0u;
                break;
            default:
                break;
            }
            image.SetPixel(x, y, c);
        }
        ++y;
    }
}

} // namespace

// Nothing is drawn yet when this returns, as layerList is still null. m_client comes before the
// tab bar, option panel, scroll bar and status bar because it is their parent.
TFormLayer::TFormLayer(TMainForm& main)
    : TFloatingPanel(&main, kSection)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormLayer"));
    setWindowTitle(QString::fromUtf8("图层"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    // The hooks are only made here; FormCreate attaches them to the three controls of the option
    // panel.
    for (auto& hook : m_hooks)
        hook = std::make_unique<CHookMessage>();
    BuildMenus();

    // The list is drawn straight into the client area below the option
    // panel; its pointer events come here through the filter.
    m_client = Named(new CBitmapWindow(this), "ClientArea");
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    m_window = std::make_unique<QtViewWindow>(*m_client);

    TabControl = Named(new QTabBar(m_client), "TabControl");
    TabControl->addTab(QString::fromUtf8("作品"));
    TabControl->addTab(QString::fromUtf8("图层"));
    TabControl->setCurrentIndex(0);
    TabControl->setFocusPolicy(Qt::NoFocus);
    TabControl->hide();

    BuildOptionPanel();

    // The bar starts disabled with a page of 0 until a list is laid out. The actionTriggered
    // handler below reads sliderPosition and not value, because Qt sends that signal before the
    // value has followed the slider.
    ScrollBarY = Named(new QScrollBar(Qt::Vertical, m_client), "ScrollBarY");
    ScrollBarY->setFocusPolicy(Qt::NoFocus);
    m_bar = std::make_unique<QtViewScrollBar>(ScrollBarY);
    m_bar->SetPage(0);
    m_bar->SetEnabled(false);
    // valueChanged also fires for moves made by code, so setting the position is enough to get the
    // list redrawn.
    connect(ScrollBarY, &QScrollBar::valueChanged, this, &TFormLayer::Repaint);
    // Only the user's moves are kept: a bar clamped by a layout keeps the
    // tab's position for its return.
    connect(ScrollBarY, &QScrollBar::actionTriggered, this, [this] { ScrollBarYScroll(ScrollBarY->sliderPosition()); });
    // Connected only after the tabs were added and selected above: QTabBar sends currentChanged
    // for its first tab, which would run TabControlChange on a half-built panel.
    connect(TabControl, &QTabBar::currentChanged, this, &TFormLayer::TabControlChange);

    StatusBar = Named(new QStatusBar(m_client), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setAutoFillBackground(true);
    StatusBar->setFixedHeight(kStatusHeight);

    PopupMenu = Named(new QMenu(this), "PopupMenu");
    PopupFore2Layer = Item(PopupMenu, "PopupFore2Layer", "前景色→图层色(&L)");
    PopupLayer2Fore = Item(PopupMenu, "PopupLayer2Fore", "图层色→前景色(&F)");
    ConnectLayerCommands();

    // The menu bar's height is added on top, so the client area is 368 pixels high whatever the
    // menu font. A hidden widget gets its resize event only when it is shown, hence the direct
    // call of PlaceControls.
    resize(kClientWidth, MainMenu->sizeHint().height() + kClientHeight);
    PlaceControls();

    ConnectNotices();
    connect(LayerPropertyItem, &QAction::triggered, this, CommandRoad(this, &TFormLayer::LayerPropertyItemClick));
}

// The list shows the active page's layers: their rows, thumbnails and the
// controls of the active one.
void TFormLayer::ConnectNotices()
{
    // The connections name this panel as their receiver, so Qt drops them when the panel is
    // destroyed and the lambdas cannot run on a dead one.
    DocumentNotifier& notices = m_main.services.notices;
    // For changes that can alter the number of rows or the thumbnails' shape: the list is laid out
    // anew, and FormResize repaints at its end.
    const auto relayout = [this] {
        FormResize();
        UpdateLayerControls();
    };
    // For changes inside existing layers: the layout stands, so only the picture and the option
    // panel are renewed.
    const auto repaint = [this] {
        Repaint();
        UpdateLayerControls();
    };
    connect(&notices, &DocumentNotifier::layersChanged, this, OnActivePage(m_main, relayout));
    connect(&notices, &DocumentNotifier::canvasSizeChanged, this, OnActivePage(m_main, relayout));
    connect(
        &notices, &DocumentNotifier::activeLayerChanged, this, OnActivePage(m_main, [this] { ScrollToActiveLayer(); }));
    connect(&notices, &DocumentNotifier::layerPropertiesChanged, this, OnActivePage(m_main, repaint));
    connect(&notices, &DocumentNotifier::layerPixelsChanged, this, OnActivePage(m_main, repaint));
    // A vector layer's thumbnail shows its objects.
    connect(&notices, &DocumentNotifier::layerObjectsChanged, this, OnActivePage(m_main, [this] { Repaint(); }));
    // Not wrapped in OnActivePage, since it also has to run when no document window is left.
    // ShowWorkAfterLastWindow goes first, so that the layout after it is made for the tab that is
    // then selected.
    connect(&notices, &DocumentNotifier::activeDocumentChanged, this, [this] {
        if (!ActiveDocumentWindow(m_main))
            ShowWorkAfterLastWindow();
        FormResize();
        UpdateLayerControls();
        UpdateMemoryStatus();
    });
    PanelRequests& requests = m_main.services.requests;
    connect(&requests, &PanelRequests::memoryUseChanged, this, &TFormLayer::UpdateMemoryStatus);
    connect(&requests, &PanelRequests::histogramUpdated, this, &TFormLayer::Repaint);
    connect(&requests, &PanelRequests::endLayerPreview, this, &TFormLayer::EndLayerPreview);
    connect(&requests, &PanelRequests::drawLayerPreview, this, &TFormLayer::DrawLayerPreview);
    connect(&requests, &PanelRequests::pointerLeaveCheck, this, &TFormLayer::TrackCursorLeave);
    // The row under the pointer shows what a click with the held keys does.
    connect(&requests, &PanelRequests::modifierKeysChanged, this, [this] {
        if (IsCursorInList())
            Repaint();
    });
}

// The body runs before the members are destroyed and before Qt deletes the child widgets, so the
// hooks and the controls they sit on both still exist here.
TFormLayer::~TFormLayer()
{
    // The controls get their own keys back before they go.
    for (auto& hook : m_hooks)
        hook->Unhook();
}

void TFormLayer::BuildMenus()
{
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    LayerItem = Named(MainMenu->addMenu(QString::fromUtf8("图层(&L)")), "LayerItem");
    LayerAdd1Item = Item(LayerItem, "LayerAdd1Item", "新建 1bpp / 二值(&M)", "新建二值图层");
    LayerAdd8Item = Item(LayerItem, "LayerAdd8Item", "新建 8bpp / 灰度(&G)", "新建 8bpp (浓度) 图层");
    LayerAdd32Item = Item(LayerItem, "LayerAdd32Item", "新建 32bpp / 彩色(&T)", "新建 32bpp (ARGB) 图层");
    LayerAddVectorItem = Item(LayerItem, "LayerAddVectorItem", "新建 矢量(&V)", "新建矢量图层");
    Separator(LayerItem, "N2");
    LayerCopyItem = Item(LayerItem, "LayerCopyItem", "复制(&C)");
    LayerRasterItem = Item(LayerItem, "LayerRasterItem", "栅格化(&R)...");
    Separator(LayerItem, "N3");
    LayerClippingItem = Item(LayerItem, "LayerClippingItem", "创建剪贴蒙板(&L)");
    LayerMaskItem = Item(LayerItem, "LayerMaskItem", "转换为遮罩层(&K)");
    LayerMaskNormalItem = Item(LayerItem, "LayerMaskNormalItem", "  正常蒙版(&N)");
    LayerMaskInverseItem = Item(LayerItem, "LayerMaskInverseItem", "  反向蒙板(&I)");
    for (QAction* item : { LayerClippingItem, LayerMaskItem, LayerMaskNormalItem, LayerMaskInverseItem })
        item->setCheckable(true);
    // Sets a starting choice of the two mask kinds; the inverse item starts unchecked.
    LayerMaskNormalItem->setChecked(true);
    Separator(LayerItem, "N1");
    LayerPropertyItem = Item(LayerItem, "LayerPropertyItem", "属性(&P)...");
    Separator(LayerItem, "N7");
    LayerDeleteItem = Item(LayerItem, "LayerDeleteItem", "删除(&D)");
    // Runs just before the menu opens, so its items are enabled from the layers as they are at
    // that moment and need no upkeep in between.
    connect(LayerItem, &QMenu::aboutToShow, this, &TFormLayer::LayerItemClick);

    EditItem = Named(MainMenu->addMenu(QString::fromUtf8("编辑(&E)")), "EditItem");
    EditCombineItem = Item(EditItem, "EditCombineItem", "向下合并(&C)");
    Separator(EditItem, "N4");
    EditZoomItem = Item(EditItem, "EditZoomItem", "缩放(&Z)...");
    QMenu* rotate = EditRotateItem = Named(EditItem->addMenu(QString::fromUtf8("图层旋转(&R)")), "EditRotateItem");
    EditRotateMirrorItem = Item(rotate, "EditRotateMirrorItem", "水平翻转(&M)");
    EditRotateUpsideItem = Item(rotate, "EditRotateUpsideItem", "垂直翻转(&U)");
    Separator(rotate, "N8");
    EditRotateRightItem = Item(rotate, "EditRotateRightItem", "90 度（顺时针）(&R)");
    EditRotateLeftItem = Item(rotate, "EditRotateLeftItem", "90 度（逆时针）(&L)");
    EditRotate180Item = Item(rotate, "EditRotate180Item", "180 度(&1)");
    EditRotateRadItem = Item(rotate, "EditRotateRadItem", "任意角度(&N)...");
    Separator(EditItem, "N5");
    EditExtendItem = Item(EditItem, "EditExtendItem", "扩展区域(&E)...");
    EditShrinkItem = Item(EditItem, "EditShrinkItem", "收缩区域(&S)...");
    Separator(EditItem, "N6");
    EditFore2LayerItem = Item(EditItem, "EditFore2LayerItem", "前景色→图层色(&L)");
    EditLayer2ForeItem = Item(EditItem, "EditLayer2ForeItem", "图层色→前景色(&F)");

    ConvertItem = Named(MainMenu->addMenu(QString::fromUtf8("转换(&C)")), "ConvertItem");
    Convert1bppItem = Item(ConvertItem, "Convert1bppItem", "转换为 1bpp 图层(&1)...");
    Convert8bppItem = Item(ConvertItem, "Convert8bppItem", "转换为 8bpp 图层(&8)...");
    Convert32bppItem = Item(ConvertItem, "Convert32bppItem", "转换为 32bpp 图层(&3)...");
    Separator(ConvertItem, "N9");
    ConvertHalftoneItem = Item(ConvertItem, "ConvertHalftoneItem", "应用网点纸(&H)...");
    ConvertAlphaItem = Item(ConvertItem, "ConvertAlphaItem", "填白透明区域(&O)...");
    ConvertBrightItem = Item(ConvertItem, "ConvertBrightItem", "抽出线稿(&L)...");
    BuildWorkMenus();
}

// Positions are fixed within the 53-pixel panel: blend mode and transparency lock in the upper
// row, opacity and layer lock in the lower. The controls take focus by a click but not by the Tab
// key.
void TFormLayer::BuildOptionPanel()
{
    Panel = Named(new QWidget(m_client), "Panel");
    Panel->setAutoFillBackground(true);
    Panel->resize(kClientWidth, kPanelHeight);
    LabelMode = Named(new QLabel(QString::fromUtf8("模式"), Panel), "LabelMode");
    LabelMode->move(2, 10);
    ComboBoxMode = Named(new QComboBox(Panel), "ComboBoxMode");
    ComboBoxMode->setGeometry(34, 6, 89, 20);
    ComboBoxMode->setFocusPolicy(Qt::ClickFocus);
    // activated reports only choices made by the user, so an index set by code does not come back
    // as a change to the layer.
    connect(ComboBoxMode, &QComboBox::activated, this, &TFormLayer::ComboBoxModeSelect);
    CheckBoxProtect = Named(new QCheckBox(QString::fromUtf8("锁定透明像素"), Panel), "CheckBoxProtect");
    CheckBoxProtect->setGeometry(130, 8, 87, 17);
    CheckBoxProtect->setFocusPolicy(Qt::ClickFocus);
    // Unlike the combo box's activated, toggled also fires when code changes the check state, so
    // code that sets the box has to allow for CheckBoxProtectClick being called.
    connect(CheckBoxProtect, &QCheckBox::toggled, this, &TFormLayer::CheckBoxProtectClick);
    LabelAlpha = Named(new QLabel(QString::fromUtf8("不透明度"), Panel), "LabelAlpha");
    LabelAlpha->move(2, 32);
    PaintBoxAlpha = Named(new CBitmapWindow(Panel), "PaintBoxAlpha");
    PaintBoxAlpha->setGeometry(52, 28, kSliderWidth, kSliderHeight);
    // The slider is a bare drawing surface; its pointer events reach the panel through
    // eventFilter, as those of m_client do.
    PaintBoxAlpha->installEventFilter(this);
    LabelAlphaValue = Named(new QLabel(QStringLiteral("100%"), Panel), "LabelAlphaValue");
    LabelAlphaValue->move(144, 31);
    CheckBoxLock = Named(new QCheckBox(QString::fromUtf8("锁定"), Panel), "CheckBoxLock");
    CheckBoxLock->setGeometry(174, 28, 44, 17);
    CheckBoxLock->setFocusPolicy(Qt::ClickFocus);
    connect(CheckBoxLock, &QCheckBox::toggled, this, &TFormLayer::CheckBoxLockClick);
    // The list's type is spelled out because check boxes and labels are different pointer types,
    // from which no common element type can be deduced.
    for (QWidget* small :
        std::initializer_list<QWidget*> { CheckBoxProtect, LabelAlpha, LabelAlphaValue, CheckBoxLock })
        small->setFont(SmallFace());
    LabelMode->setFont(SmallFace());
}

void TFormLayer::MakeIcons()
{
    // Kinds: colour, grey, mono, vector, mask, inverse mask.
    const uint32_t fills[6][2]
        = { { 0xFFFF4040u, 0xFF4040FFu }, { 0xFF404040u, 0xFFC0C0C0u }, { 0xFF000000u, 0xFFFFFFFFu },
              { 0xFF000000u, 0xFFFFFFFFu }, { 0xFF808080u, 0xFFFFFFFFu }, { 0xFFFFFFFFu, 0xFF808080u } };
    // The second colour of a pair fills the ground and the first draws the mark. The outline comes
    // last because Fill also covers the edge pixels.
    for (size_t i = 0; i < m_kindIcons.size(); ++i) {
        CImageView& icon = m_kindIcons[i];
        icon.Resize(12, 12);
        icon.Fill(fills[i][1]);
        // The vector icon has the same two colours as the mono one before it, so the diagonal line
        // in place of the block is what tells them apart. The two mask icons share a shape and
        // differ by swapped colours.
        if (i == 3)
            icon.DrawLine(2.0, 9.0, 9.0, 2.0, fills[i][0], 255);
        else
            icon.FillRect(2, 2, 8, 8, fills[i][0]);
        icon.DrawRectOutline(0, 0, 12, 12, 0xFF000000u, 255);
    }
    // The link pins: linked in black, not linked in grey.
    for (size_t i = 0; i < m_pinIcons.size(); ++i) {
        CImageView& pin = m_pinIcons[i];
        pin.Resize(20, 12);
        const char* const rows[]
            = { "....................", "....................", "....XXXX....XXXX....", "...X....X..X....X...",
                  "...X....XXXX....X...", "...X....X..X....X...", "....XXXX....XXXX....", "....................",
                  "....................", "....................", "....................", "...................." };
        pin.Fill(0xFFFFFFFFu);
        // The bounds are fixed and do not look for the end of a string: there must be 12 rows of
        // 20 letters, matching the Resize above, or rows[y][x] reads past the end.
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 20; ++x)
                if (rows[y][x] == 'X')
                    pin.SetPixel(x, y, i == 0 ? 0xFF000000u : 0xFFD0D0D0u);
    }
    m_draftIcon.Resize(12, 12);
    m_draftIcon.Fill(0xFFFFFFFFu);
    DrawRows(m_draftIcon,
        { "BBBBBBBBBBBB", "B..........B", "B.GGGGGGGG.B", "B..........B", "B.GGGGGG...B", "B..........B",
            "B.GGGGGGGG.B", "B..........B", "B.GGGG.....B", "B..........B", "B..........B", "BBBBBBBBBBBB" },
        0xFFFFFFFFu);
    // The background passed for the lock equals the colour of K, so a dot in these rows would be
    // left out by the list just as K is.
    m_lockIcon.Resize(9, 14);
    DrawRows(m_lockIcon,
        { "KKKBBBKKK", "KKBKKKBKK", "KBKKKKKBK", "KBKKKKKBK", "KBKKKKKBK", "BBBBBBBBB", "BWWWWWWWB", "BWWWBWWWB",
            "BWWBBBWWB", "BWWWBWWWB", "BWWWBWWWB", "BWWWWWWWB", "BBBBBBBBB", "KKKKKKKKK" },
        0xFF0000FFu);
}

// Second stage of construction, to be run once before the panel is used. The order matters: list
// and slider first, then the saved settings, then the icons, and the layout and controls last,
// when everything they read is in place.
void TFormLayer::FormCreate(const CConfigFile& config)
{
    previewLayer = -1;
    // Keys go to the page as shortcuts, never into a composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    alphaSlider.SetBounds(0, 0, kSliderWidth, kSliderHeight);
    alphaSlider.SetRange(0.0, 255.0);
    // The slider's one value starts at full opacity, in step with the label's initial 100%.
    alphaSlider.AddValue(255.0);
    layerList = std::make_unique<CMangaViewLayer>();
    // Both lists keep a pointer to the main window's panelText, which therefore has to outlive
    // them.
    layerList->captions = &m_main.services.panelText;
    project.captions = &m_main.services.panelText;
    layerList->SetScrollBar(m_bar.get(), GetHeaderHeight());
    // When LoadPlacement returns false, the saved size and the work's settings are not read
    // either: ResetPosition places the panel and the project keeps its defaults.
    if (LoadPlacement(config)) {
        // Seeded with the present size before the config is asked for another.
        int32_t w = width(), h = height();
        config.GetInt(kSection, "Width", w);
        config.GetInt(kSection, "Height", h);
        resize(w, h);
        int32_t thumbSize = 0;
        // Only the three sizes 70, 110 and 150 are accepted. A stored 100, for instance, is
        // dropped and the project keeps the thumbnail size it has.
        if (config.GetInt(kSection, "ProjectThumbSize", thumbSize)
            && (thumbSize == 70 || thumbSize == 110 || thumbSize == 150))
            project.SetThumbSize(thumbSize);
        config.GetBool(kSection, "ProjectPreview", project.preview);
        // The menu item itself holds this setting: its check state is the starting value here and
        // what SaveSettings writes back.
        bool empty = ManageExportEmptyItem->isChecked();
        config.GetBool(kSection, "ProjectEmpty", empty);
        ManageExportEmptyItem->setChecked(empty);
    } else {
        ResetPosition();
    }
    // Draws the pictures before their addresses are handed to the list.
    MakeIcons();
    // The count comes from CMangaViewLayer while the array here holds 6. The index operator of
    // std::array has no range check, so a larger kKindIcons needs a larger m_kindIcons; the same
    // goes for the 2 pin icons.
    for (int i = 0; i < CMangaViewLayer::kKindIcons; ++i)
        layerList->SetKindIcon(&m_kindIcons[static_cast<size_t>(i)], i);
    for (int i = 0; i < CMangaViewLayer::kPinIcons; ++i)
        layerList->SetPinIcon(&m_pinIcons[static_cast<size_t>(i)], i);
    layerList->SetDraftIcon(&m_draftIcon);
    layerList->SetLockIcon(&m_lockIcon);
    FormResize();
    // The combo box and both check boxes can take the focus on a click, so their wheel and key
    // events are hooked for the panel. One hook serves one control, which fixes the size of
    // m_hooks at 3.
    const int all = CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp;
    m_hooks[0]->Hook(this, ComboBoxMode, all);
    m_hooks[1]->Hook(this, CheckBoxProtect, all);
    m_hooks[2]->Hook(this, CheckBoxLock, all);
    UpdateLayerControls();
}

// Puts the panel into the lower right corner of the main window. With that window at (100, 50),
// sized 1200 by 800 and with a 20-pixel status bar, x is 100 + 1200 - 230 - 2 = 1068 and y is 50 +
// 800 - 280 - 20 - 4 = 546, before ClampBelowMenu has its say.
void TFormLayer::ResetPosition()
{
    resize(kResetWidth, kResetHeight);
    const int statusHeight = m_main.StatusBar ? m_main.StatusBar->height() : 0;
    MoveFrame(QPoint(m_main.x() + m_main.width() - kResetWidth - 2,
        m_main.ClampBelowMenu(m_main.y() + m_main.height() - kResetHeight - statusHeight - 4)));
    ShowAndRemember();
}

// The keys have to match those FormCreate reads. Width and height are those of the whole panel,
// menu bar included, as resize expects them back.
void TFormLayer::SaveSettings(CConfigFile& config) const
{
    TFloatingPanel::SaveSettings(config);
    config.SetInt(kSection, "Width", width());
    config.SetInt(kSection, "Height", height());
    config.SetInt(kSection, "ProjectThumbSize", project.thumbSize);
    config.SetBool(kSection, "ProjectPreview", project.preview);
    config.SetBool(kSection, "ProjectEmpty", ManageExportEmptyItem->isChecked());
}

// The height above the list, with hidden parts counting as nothing: 53 for the option panel alone,
// 53 + 27 = 80 with the tab bar as well.
int32_t TFormLayer::GetHeaderHeight() const
{
    return (Panel->isHidden() ? 0 : Panel->height()) + (TabControl->isHidden() ? 0 : TabControl->height());
}

void TFormLayer::PlaceControls()
{
    const int top = MainMenu->sizeHint().height();
    MainMenu->setGeometry(0, 0, width(), top);
    // The controls placed after this are children of m_client, so their coordinates start below
    // the menu bar.
    m_client->setGeometry(0, top, width(), height() - top);
    const int w = m_client->width();
    const int h = m_client->height();
    int y = 0;
    if (!TabControl->isHidden()) {
        TabControl->setGeometry(0, 0, w, kTabHeight);
        y += kTabHeight;
    }
    Panel->setGeometry(0, y, w, kPanelHeight);
    // Asked only now, because GetHeaderHeight reads the heights that the lines above have just
    // set.
    const int header = GetHeaderHeight();
    // For a client area of 222 by 368 and a header of 53, the bar stands at x = 205 and is 368 -
    // 19 - 53 = 296 high, ending where the status bar begins.
    ScrollBarY->setGeometry(w - kScrollBarWidth, header, kScrollBarWidth, h - kStatusHeight - header);
    StatusBar->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
}

// PlaceControls goes first, since FormResize measures the list from the new size of m_client.
void TFormLayer::resizeEvent(QResizeEvent* event)
{
    TFloatingPanel::resizeEvent(event);
    PlaceControls();
    FormResize();
}

// While the panel is hidden, FormResize and Repaint do nothing, so changes that came in meanwhile
// are caught up here.
void TFormLayer::showEvent(QShowEvent* event)
{
    TFloatingPanel::showEvent(event);
    FormResize();
}

void TFormLayer::FormResize()
{
    if (!layerList || isHidden())
        return;
    const int32_t header = GetHeaderHeight();
    const int32_t w = m_client->width() - kScrollBarWidth;
    const int32_t h = m_client->height() - kStatusHeight - header;
    // Both tabs use the same bar, so the shown one is given it, with the current header height,
    // before it is laid out.
    if (IsProjectTab()) {
        project.SetScrollBar(m_bar.get(), header);
        project.Resize(m_window.get(), w, h);
    } else {
        layerList->SetScrollBar(m_bar.get(), header);
        layerList->Resize(m_window.get(), ActiveDocumentView(m_main), w, h);
    }
    Repaint();
}

// Safe to call at any time after construction: it does nothing before FormCreate or while hidden.
// On the work tab it stops after the pages, as the opacity slider belongs to the active layer's
// controls.
void TFormLayer::Repaint()
{
    if (!layerList || isHidden())
        return;
    if (IsProjectTab()) {
        project.Paint(m_window.get());
        return;
    }
    layerList->Paint(m_window.get(), ActiveDocumentView(m_main));
    PaintOpacitySlider();
}

void TFormLayer::PaintOpacitySlider()
{
    alphaSlider.PaintToWindow(*PaintBoxAlpha);
}

void TFormLayer::ScrollToActiveLayer()
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine || !layerList || IsProjectTab())
        return;
    if (m_bar->IsEnabled()) {
        const CMangaEngine& document = *window->engine;
        // Without layers the index is taken as -1, which makes the position below 0 - (-1) - 1 =
        // 0, the top of the list.
        const int32_t active = document.GetLayerCount() > 0 ? document.GetActiveLayerIndex() : -1;
        // The list shows the topmost layer first, so rows count down from the highest index. With
        // 5 layers and layer 1 active, the position is (5 - 1 - 1) = 3 rows down; layer 4 gives 0.
        SetScrollPosition(*m_bar, (document.GetLayerCount() - active - 1) * CMangaViewLayer::kRowHeight);
    }
    Repaint();
}

} // namespace kiln
