/*
 * Builds the floating brush window, whose client area shows either the brush page (page 0) or the
 * pattern page (page 1) between a menu bar and a status bar. The constructor makes the widgets
 * alone; FormCreate must follow to make the two list objects, read the settings and load the
 * groups, and until then layout and painting return early. Notices about tools, documents and
 * brush lists come in through ConnectNotices, and the current tool picks the page. A change of
 * size, page or view mode goes through FormResize, which lays out the shown page and then calls
 * Repaint. The flags pageSwitching and listsRefilling hold painting back while the state is half
 * changed.
 */
#include "app/panels/brushes/TFormBrush.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/NamedWidget.h"
#include "lists/CMangaBrushListView.h"
#include "lists/CMangaTextureView.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/CConfigFile.h"
#include "util/FileSystem.h"
#include "util/MessageCatalogue.h"
#include "util/TextConversion.h"
#include "view/qt/CHookMessage.h"
#include "view/qt/QtViewScrollBar.h"
#include "view/qt/QtViewWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace kiln {

namespace {

// The width the panels are laid out for. FormResize places the group combos relative to it, so
// they keep their distance from the right edge.
constexpr int kClientWidth = 196;
constexpr int kClientHeight = 356;
constexpr int kPreviewPanelHeight = 80;
// Room for the name label and the group combo alone: the preview boxes start at y = 24, so a panel
// of this height cuts them off exactly.
constexpr int kBarePanelHeight = 24;
constexpr int kDesignTexturePanelHeight = 100;
constexpr int kScrollBarWidth = 17;
constexpr int kStatusHeight = 19;
constexpr int kResetWidth = 212;
constexpr int kResetHeight = 220;
// The tree keeps this much of the pattern page at least, and this width.
constexpr int kTreeGap = 10;
// The floor for treeWidth when FormResize narrows the tree in a small window.
constexpr int kMinTreeWidth = 20;
constexpr int kMsgBrushCaption = 45;
constexpr int kMsgPatternCaption = 66;
const char* const kSection = "BrushWindow";

// The entry's index is the group's number, so the order here must stay that of brushGroups and of
// the move menus. Without a focus policy the combo does not take the keyboard focus when it is
// clicked.
QComboBox* GroupCombo(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->setGeometry(x, y, width, 20);
    combo->setFocusPolicy(Qt::NoFocus);
    for (const char* text : { "--", "A", "B", "C", "D", "E" })
        combo->addItem(QString::fromLatin1(text));
    return combo;
}

// Qt flips the mark of a checkable item on each click, but the marks are never read back: the
// menu's aboutToShow handler sets them from the real state.
QAction* Checkable(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = Named(menu->addAction(QString::fromUtf8(caption)), name);
    item->setCheckable(true);
    return item;
}

// The six move items of a group menu, named prefix0Item .. prefix5Item.
void AddMoveItems(QMenu* menu, const char* prefix, std::array<QAction*, kBrushGroupCount>& items)
{
    // There must be at least kBrushGroupCount captions, as the loop indexes them by group. For the
    // pattern menu they are only a start: UpdatePatternMoveMenu replaces them with the group
    // labels.
    const char* const captions[] = { "--", "A", "B", "C", "D", "E" };
    for (int32_t i = 0; i < kBrushGroupCount; ++i) {
        QAction* item = menu->addAction(QString::fromLatin1(captions[i]));
        item->setObjectName(QStringLiteral("%1%2Item").arg(QString::fromLatin1(prefix)).arg(i));
        items[static_cast<size_t>(i)] = item;
    }
}

} // namespace

// Makes widgets, menus and connections but no lists. The two hooks are created here and tied to
// the combos only in FormCreate.
TFormBrush::TFormBrush(TMainForm& main)
    : TFloatingPanel(&main, kSection)
    , m_main(main)
    , m_services(main.services)
    , m_textureHook(std::make_unique<CHookMessage>())
    , m_brushHook(std::make_unique<CHookMessage>())
{
    setObjectName(QStringLiteral("FormBrush"));
    setWindowTitle(QString::fromUtf8("画笔"));
    // Comes before the sizing further down, because both the window's height and PlaceFrame ask
    // MainMenuBrush for its size hint.
    BuildMenus();

    // The lists are drawn straight into the client area below the panel.
    m_client = Named(new CBitmapWindow(this), "ClientArea");
    // Without tracking, Qt reports mouse moves only while a button is held, and hovering over a
    // list entry would go unnoticed. The event filter brings those events to this form.
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    m_window = std::make_unique<QtViewWindow>(*m_client);

    PanelBrush = Named(new QWidget(m_client), "PanelBrush");
    PanelBrush->setAutoFillBackground(true);
    PanelBrush->resize(kClientWidth, kPreviewPanelHeight);
    LabelBrushName = Named(new QLabel(PanelBrush), "LabelBrushName");
    LabelBrushName->move(8, 6);
    ComboBoxBrush = GroupCombo(PanelBrush, "ComboBoxBrush", 96, 3, 100);
    connect(ComboBoxBrush, &QComboBox::activated, this, &TFormBrush::ComboBoxBrushSelect);
    PaintBoxBrush = Named(new CBitmapWindow(PanelBrush), "PaintBoxBrush");
    // The box ends at 24 + 51 = 75, inside the 80 pixels of the panel with its preview on.
    PaintBoxBrush->setGeometry(6, 24, 182, 51);
    PaintBoxBrush->setMouseTracking(true);
    PaintBoxBrush->installEventFilter(this);

    PanelTexture = Named(new QWidget(m_client), "PanelTexture");
    PanelTexture->setAutoFillBackground(true);
    PanelTexture->resize(kClientWidth, kDesignTexturePanelHeight);
    LabelTextureName = Named(new QLabel(PanelTexture), "LabelTextureName");
    LabelTextureName->move(8, 6);
    ComboBoxTexture = GroupCombo(PanelTexture, "ComboBoxTexture", 96, 1, 98);
    connect(ComboBoxTexture, &QComboBox::activated, this, &TFormBrush::ComboBoxTextureSelect);
    PaintBoxTexture = Named(new CBitmapWindow(PanelTexture), "PaintBoxTexture");
    PaintBoxTexture->setGeometry(6, 24, 182, 71);
    PaintBoxTexture->setMouseTracking(true);
    PaintBoxTexture->installEventFilter(this);
    PanelTexture->hide();

    ScrollBarY = Named(new QScrollBar(Qt::Vertical, m_client), "ScrollBarY");
    ScrollBarY->setFocusPolicy(Qt::NoFocus);
    m_bar = std::make_unique<QtViewScrollBar>(ScrollBarY);
    m_bar->SetPage(0);
    m_bar->SetEnabled(false);
    // Qt emits this whenever the value changes, whether the user or the program moved the bar, so
    // a position set in code is painted and saved as well.
    connect(ScrollBarY, &QScrollBar::valueChanged, this, [this] {
        Repaint();
        SaveBrushGroupView();
        SavePatternGroupView();
    });

    TreeView = Named(new QTreeWidget(m_client), "TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setIndentation(19);
    TreeView->setRootIsDecorated(false);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->hide();
    connect(TreeView, &QTreeWidget::itemClicked, this, &TFormBrush::TreeViewClick);

    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    // Fixed so that it agrees with the strip PlaceFrame reserves for it.
    StatusBar->setFixedHeight(kStatusHeight);

    // Menu, client area and status bar added up, so that PlaceFrame's subtraction leaves the
    // client area exactly kClientHeight.
    resize(kClientWidth, MainMenuBrush->sizeHint().height() + kClientHeight + kStatusHeight);
    // Qt holds back the resize event of a window not yet shown, so the parts are placed directly
    // here.
    PlaceFrame();

    ConnectNotices();
    setAcceptDrops(true);
    // The main form may have no tablet timer; the connection is then simply not made.
    if (main.TimerTablet)
        connect(main.TimerTablet, &QTimer::timeout, this, &TFormBrush::TrackCursorLeave);
}

void TFormBrush::ConnectNotices()
{
    // Each connection names this form as its receiver or context, so Qt drops them all when the
    // form is destroyed.
    DocumentNotifier& notices = m_services.notices;
    connect(&notices, &DocumentNotifier::brushListsChanged, this, [this] {
        // Laying out the brush lists redraws every thumbnail.
        const WaitCursorScope wait;
        FormResize();
        Repaint();
    });
    // The tool decides the page shown and which brushes draw dimmed.
    connect(&notices, &DocumentNotifier::toolChanged, this, [this] {
        // The page may stay as it is, for instance on a change from the eraser to a tool that is
        // neither brush nor select. SetPage is not called then, and the repaint below is what
        // removes the dimming.
        SelectPageForTool();
        Repaint();
    });
    // The brushes are drawn as big as they look on the page.
    connect(&notices, &DocumentNotifier::viewChanged, this, OnActivePage(m_main, [this] {
        const TMDIChild* window = ActiveDocumentWindow(m_main);
        const double zoom = window ? window->view.Info().Zoom() : 0.0;
        // The view also changes without a change of zoom, as when it scrolls. Comparing with the
        // zoom last painted spares the lists those repaints. With no active document the zoom
        // counts as 0.
        if (zoom != shownZoom) {
            shownZoom = zoom;
            Repaint();
        }
    }));
    connect(&notices, &DocumentNotifier::activeDocumentChanged, this, &TFormBrush::Repaint);
}

TFormBrush::~TFormBrush()
{
    // The tool state outlives this window: neither its brush nor its
    // stroke's may go on pointing into the brush lists that go with it.
    CMangaControl& control = *m_services.control;
    // The members are destroyed only after this body, so the brushes still exist here. They are
    // compared by address, not by content: an equal brush held elsewhere is left alone.
    for (const std::vector<CBrushInfo>& group : brushGroups)
        for (const CBrushInfo& brush : group) {
            if (&brush == control.GetBrushInfo())
                control.SetBrushInfo(&control.defaultBrush);
            // The stroke keeps a brush pointer of its own, which may differ from the control's, so
            // it is tested separately.
            if (&brush == control.stroke.GetBrushInfo())
                control.stroke.SetBrushInfo(&control.defaultBrush);
        }
}

// The menus of both pages are built once into the same bar, and SetPage later shows those of the
// current page. Commands run through CommandRoad, while the aboutToShow handlers bring each menu
// up to date before it opens.
void TFormBrush::BuildMenus()
{
    MainMenuBrush = Named(new QMenuBar(this), "MainMenuBrush");
    BrushItem = Named(MainMenuBrush->addMenu(QString::fromUtf8("画笔(&B)")), "BrushItem");
    BrushAddItem = Named(BrushItem->addAction(QString::fromUtf8("添加(&A)...")), "BrushAddItem");
    BrushCopyItem = Named(BrushItem->addAction(QString::fromUtf8("复制(&C)...")), "BrushCopyItem");
    BrushMoveItem = Named(BrushItem->addMenu(QString::fromUtf8("移动(&M)")), "BrushMoveItem");
    AddMoveItems(BrushMoveItem, "BrushMove", BrushMoveItems);
    // The lambda copies i, so each item keeps its own group number after the loop has ended.
    for (int32_t i = 0; i < kBrushGroupCount; ++i)
        connect(BrushMoveItems[static_cast<size_t>(i)], &QAction::triggered, this,
            CommandRoad([this, i] { MoveBrushToGroup(i); }));
    BrushDeleteItem = Named(BrushItem->addAction(QString::fromUtf8("删除(&D)...")), "BrushDeleteItem");
    BrushItem->addSeparator()->setObjectName(QStringLiteral("N1"));
    BrushPropertyItem = Named(BrushItem->addAction(QString::fromUtf8("属性(&P)...")), "BrushPropertyItem");
    connect(BrushItem, &QMenu::aboutToShow, this, &TFormBrush::BrushItemClick);
    connect(BrushAddItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::BrushAddItemClick));
    connect(BrushCopyItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::BrushCopyItemClick));
    connect(BrushDeleteItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::BrushDeleteItemClick));
    connect(BrushPropertyItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::BrushPropertyItemClick));

    TextureItem = Named(MainMenuBrush->addMenu(QString::fromUtf8("图案(&P)")), "TextureItem");
    TextureAddFileItem = Named(TextureItem->addAction(QString::fromUtf8("从文件添加(&F)...")), "TextureAddFileItem");
    TextureAddDocumentItem
        = Named(TextureItem->addAction(QString::fromUtf8("从编辑中的文件添加(&C)")), "TextureAddDocumentItem");
    TextureMoveItem = Named(TextureItem->addMenu(QString::fromUtf8("移动(&M)")), "TextureMoveItem");
    AddMoveItems(TextureMoveItem, "TextureMove", TextureMoveItems);
    TextureItem->addSeparator();
    TextureNameItem = Named(TextureItem->addAction(QString::fromUtf8("重命名(&N)...")), "TextureNameItem");
    TextureFolderItem = Named(TextureItem->addAction(QString::fromUtf8("打开所在文件夹(&O)...")), "TextureFolderItem");
    TextureItem->addSeparator();
    TextureDeleteItem = Named(TextureItem->addAction(QString::fromUtf8("删除(&D)...")), "TextureDeleteItem");
    // A menu in a menu bar is shown or hidden through its action; making the QMenu itself visible
    // would pop it up.
    TextureItemAction = TextureItem->menuAction();
    connect(TextureItem, &QMenu::aboutToShow, this, &TFormBrush::TextureItemClick);
    connect(TextureAddFileItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::AddPatternFromFile));
    connect(
        TextureAddDocumentItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::TextureAddDocumentItemClick));
    for (int32_t i = 0; i < kBrushGroupCount; ++i)
        connect(TextureMoveItems[static_cast<size_t>(i)], &QAction::triggered, this,
            CommandRoad([this, i] { MovePattern(i); }));
    connect(TextureNameItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::TextureNameItemClick));
    connect(TextureFolderItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::TextureFolderItemClick));
    connect(TextureDeleteItem, &QAction::triggered, this, CommandRoad(this, &TFormBrush::TextureDeleteItemClick));

    ViewBrushItem = Named(MainMenuBrush->addMenu(QString::fromUtf8("视图(&V)")), "ViewBrushItem");
    ViewBrushNormalItem = Checkable(ViewBrushItem, "ViewBrushNormalItem", "平铺(&N)");
    ViewBrushListItem = Checkable(ViewBrushItem, "ViewBrushListItem", "列表(&L)");
    ViewBrushItem->addSeparator()->setObjectName(QStringLiteral("N3"));
    ViewBrushPreviewItem = Checkable(ViewBrushItem, "ViewBrushPreviewItem", "预览(&P)");
    connect(ViewBrushItem, &QMenu::aboutToShow, this, &TFormBrush::ViewBrushItemClick);
    // The mode numbers are 0 for tiles, 1 for the list and, for patterns only, 2 for the
    // catalogue. SaveSettings writes them to the configuration, so a changed meaning would misread
    // stored settings.
    connect(ViewBrushNormalItem, &QAction::triggered, this, CommandRoad([this] { SetBrushViewMode(0); }));
    connect(ViewBrushListItem, &QAction::triggered, this, CommandRoad([this] { SetBrushViewMode(1); }));
    connect(ViewBrushPreviewItem, &QAction::triggered, this, CommandRoad([this] {
        // The member holds the state; the item's own check mark is not consulted.
        brushPreview = !brushPreview;
        ApplyBrushPreview();
    }));

    ViewPatternItem = Named(MainMenuBrush->addMenu(QString::fromUtf8("视图(&H)")), "ViewPatternItem");
    ViewPatternNormalItem = Checkable(ViewPatternItem, "ViewPatternNormalItem", "平铺(&N)");
    ViewPatternListItem = Checkable(ViewPatternItem, "ViewPatternListItem", "列表(&L)");
    ViewPatternCatalogueItem = Checkable(ViewPatternItem, "ViewPatternCatalogueItem", "一览表(&C)");
    ViewPatternItem->addSeparator()->setObjectName(QStringLiteral("N4"));
    ViewPatternPreviewItem = Checkable(ViewPatternItem, "ViewPatternPreviewItem", "预览(&P)");
    connect(ViewPatternItem, &QMenu::aboutToShow, this, &TFormBrush::ViewPatternItemClick);
    connect(ViewPatternNormalItem, &QAction::triggered, this, CommandRoad([this] { SetPatternViewMode(0); }));
    connect(ViewPatternListItem, &QAction::triggered, this, CommandRoad([this] { SetPatternViewMode(1); }));
    connect(ViewPatternCatalogueItem, &QAction::triggered, this, CommandRoad([this] { SetPatternViewMode(2); }));
    connect(ViewPatternPreviewItem, &QAction::triggered, this, CommandRoad([this] {
        patternPreview = !patternPreview;
        ApplyPatternPreview();
    }));
}

// Second stage of construction. The lists come first because the settings are applied to them,
// then the folders and groups are prepared, and the layout is done last with the contents in
// place.
void TFormBrush::FormCreate()
{
    // SetPage does nothing to the widgets when the page is already the one asked for, so the
    // starting page is set up by hand here.
    page = 0;
    pageSwitching = listsRefilling = treeDragging = false;
    brushPreview = true;
    patternPreview = false;
    setAttribute(Qt::WA_InputMethodEnabled, false);
    PanelTexture->hide();
    TextureItemAction->setVisible(false);
    ViewPatternItem->menuAction()->setVisible(false);

    // Once brushList exists, FormResize and Repaint no longer return early. They can run before
    // textureView is made only because page is 0 and they leave the pattern list alone there.
    brushList = std::make_unique<CMangaBrushListView>(m_services.scriptHost);
    brushList->captions = &m_services.panelText;
    // The list gets the address of group 0, which is filled further down. Its top is the panel's
    // height, so the entries begin just below the preview.
    brushList->Attach(m_bar.get(), PanelBrush->height(), &brushGroups[0]);
    brushList->SetViewMode(1);
    textureView = std::make_unique<CMangaTextureView>();
    textureView->captions = &m_services.panelText;
    textureView->SetViewMode(kDefaultPatternViewMode);
    AttachPatternList();

    const CConfigFile& config = m_main.config;
    // The other keys are read only when a stored placement is found; otherwise the defaults above
    // stand and the window goes to its reset position. The present size is the starting value for
    // w and h.
    if (LoadPlacement(config)) {
        int32_t number = 0, w = width(), h = height();
        config.GetInt(kSection, "Width", w);
        config.GetInt(kSection, "Height", h);
        resize(w, h);
        config.GetInt(kSection, "TreeWidth", treeWidth);
        if (config.GetInt(kSection, "BrushViewMode", number))
            brushList->SetViewMode(number);
        if (config.GetInt(kSection, "PatternViewMode", number))
            textureView->SetViewMode(number);
        // Nothing needs applying without the key: the panel was built 80 high, which already suits
        // brushPreview being true.
        if (config.GetBool(kSection, "BrushPreview", brushPreview))
            ApplyBrushPreview();
        if (config.GetBool(kSection, "PatternPreview", patternPreview))
            ApplyPatternPreview();
    } else {
        // The pattern panel was built 100 high, but its preview starts switched off, so the height
        // has to be brought down to 24 here.
        ApplyPatternPreview();
        ResetPosition();
    }

    // Any scroll bar movement during the layout above would have run the save handlers, so the
    // remembered views are emptied before the groups load.
    groupViewState.fill({});
    folderViewState.fill({});

    // The script host already knows the folder; it only has to exist.
    EnsureFolder(GetScriptFolder());
    // The parent folder comes before the group folders inside it, whose names are spelled like the
    // combo entries.
    EnsurePatternFolders("pattern", false);
    for (const char* group : { "pattern/--", "pattern/A", "pattern/B", "pattern/C", "pattern/D", "pattern/E" })
        EnsurePatternFolders(group, true);

    // When no brush groups can be loaded, the factory brushes go into group 0, the one the list
    // was attached to.
    if (!LoadBrushGroups())
        AddFactoryBrushes(brushGroups[0]);
    brushList->Select(0);
    LoadPatternGroup(0);
    ComboBoxTexture->setCurrentIndex(0);
    const int kHookAll = CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp;
    m_textureHook->Hook(this, ComboBoxTexture, kHookAll);
    ComboBoxBrush->setCurrentIndex(0);
    m_brushHook->Hook(this, ComboBoxBrush, kHookAll);
    // The earlier layouts ran before the groups were loaded; this one fits the scroll bar and
    // preview to the real contents.
    FormResize();
}

// The key names must match those FormCreate reads. If the lists have not been made yet, the
// default view modes are written in their place.
void TFormBrush::SaveSettings(CConfigFile& config) const
{
    TFloatingPanel::SaveSettings(config);
    config.SetInt(kSection, "Width", width());
    config.SetInt(kSection, "Height", height());
    config.SetInt(kSection, "TreeWidth", treeWidth);
    config.SetInt(kSection, "BrushViewMode", brushList ? brushList->GetViewMode() : 1);
    config.SetInt(kSection, "PatternViewMode", textureView ? textureView->GetViewMode() : kDefaultPatternViewMode);
    config.SetBool(kSection, "BrushPreview", brushPreview);
    config.SetBool(kSection, "PatternPreview", patternPreview);
}

void TFormBrush::ResetPosition()
{
    // The size comes first because the final position subtracts the frame's height. As an example
    // of the fallback, a main window at x = 100 and 1200 wide gives x = 100 + 1200 - 212 = 1088.
    resize(kResetWidth, kResetHeight);
    // Directly above the object panel; until that panel is in the program,
    // where it starts: at the main window's right edge, below its menu.
    QPoint objectPanel(m_main.x() + m_main.width() - kResetWidth, m_main.ClampBelowMenu(m_main.y()) + kResetHeight);
    if (const QWidget* object = m_main.FindForm("FormObject"))
        objectPanel = object->pos();
    // The object panel's top is its frame's; this frame ends there.
    MoveFrame(QPoint(objectPanel.x(), objectPanel.y() - frameGeometry().height()));
    ShowAndRemember();
}

void TFormBrush::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Must precede FormResize, which reads the width and height that the client area is given
    // here.
    PlaceFrame();
    FormResize();
}

// Stacks menu, client area and status bar over the full width. At a height of 400 with a 22-pixel
// menu the client area gets 400 - 22 - 19 = 359; a window too low for the bars leaves it 0, never
// a negative height.
void TFormBrush::PlaceFrame()
{
    const int menuHeight = MainMenuBrush->sizeHint().height();
    MainMenuBrush->setGeometry(0, 0, width(), menuHeight);
    StatusBar->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
    m_client->setGeometry(0, menuHeight, width(), std::max(height() - menuHeight - kStatusHeight, 0));
}

// Where the shown list begins. It varies with the preview setting, so it is read from the panel
// each time.
int32_t TFormBrush::PanelHeight() const
{
    return page == 0 ? PanelBrush->height() : PanelTexture->height();
}

// Select tools and the stamp bring up the pattern page. The selection pen and selection eraser are
// the exception among the select tools and use the brush page, like the other brush tools. Any
// other tool leaves the page as it is.
void TFormBrush::SelectPageForTool()
{
    const TMangaToolMode& tool = m_services.toolMode;
    const bool selectPen = tool.kind == TMangaToolMode::kSelect
        && (tool.selectMode == kSelectPenSub || tool.selectMode == kSelectEraserSub);
    const bool wantsPattern
        = tool.kind == TMangaToolMode::kSelect || (tool.kind == TMangaToolMode::kBrush && tool.brushMode == kStampSub);
    if (wantsPattern && !selectPen)
        SetPage(1);
    else if (tool.kind == TMangaToolMode::kBrush || selectPen)
        SetPage(0);
}

// The page must be 0 or 1: the visibility below tests for 1, while layout and painting test for 0.
void TFormBrush::SetPage(int32_t p)
{
    if (p != page) {
        // Showing and hiding the widgets one by one can trigger layouts that end in Repaint. The
        // flag stops those from painting while page still names the old page.
        pageSwitching = true;
        const bool patternPage = p == 1;
        PanelTexture->setVisible(patternPage);
        PanelBrush->setVisible(!patternPage);
        TextureItemAction->setVisible(patternPage);
        BrushItem->menuAction()->setVisible(!patternPage);
        ViewPatternItem->menuAction()->setVisible(patternPage);
        ViewBrushItem->menuAction()->setVisible(!patternPage);
        TreeView->setVisible(patternPage);
        pageSwitching = false;
        page = p;
        AttachPatternList();
        UpdateCaption();
    }
    // Runs even when the page stays the same, so each call leaves the shown page laid out and
    // painted.
    FormResize();
}

// The status text named an entry of the page just left, so it goes together with the old title.
void TFormBrush::UpdateCaption()
{
    setWindowTitle(QString::fromStdString(GetMessageText(page == 0 ? kMsgBrushCaption : kMsgPatternCaption)));
    StatusBar->clearMessage();
}

void TFormBrush::FormResize()
{
    // Resize events can arrive before FormCreate has made the lists, and while the lists are being
    // refilled their contents cannot be laid out.
    if (!brushList || listsRefilling)
        return;
    const int clientWidth = m_client->width();
    int w = std::max(clientWidth - kScrollBarWidth, 0);
    const int panelHeight = PanelHeight();
    const int h = std::max(m_client->height() - panelHeight, 0);
    PanelBrush->resize(clientWidth, PanelBrush->height());
    PanelTexture->resize(clientWidth, PanelTexture->height());
    // The box keeps the 14 pixels of margin it has at the design width (196 - 182), and at least
    // one pixel of width.
    PaintBoxBrush->resize(std::max(clientWidth - 14, 1), 51);
    // At the design width this gives x = 96; a client area 300 wide gives 300 - 196 + 96 = 200.
    // Below a width of 100 the combo stops at the left edge.
    ComboBoxBrush->move(std::max(clientWidth - kClientWidth + 96, 0), 3);
    ComboBoxTexture->move(std::max(clientWidth - kClientWidth + 96, 0), 1);
    ScrollBarY->setGeometry(w, panelHeight, kScrollBarWidth, h);
    if (page == 0) {
        brushList->Resize(w, h, PaintBoxBrush->width(), PaintBoxBrush->height());
        if (brushPreview)
            brushList->UpdatePreview();
        Repaint();
        // Should this move the bar to another value, valueChanged paints the list again at the new
        // position.
        brushList->UpdateScrollBar();
        return;
    }
    // The tree gives way when the window gets narrow: with w = 150 and a tree of 145, 150 < 155
    // holds and the tree becomes 140. The new width is kept, so it does not grow back with the
    // window, and it is what SaveSettings stores. A tree in a hidden window is not visible to Qt
    // and keeps its width.
    if (TreeView->isVisible() && w < treeWidth + kTreeGap) {
        treeWidth = std::max(w - kTreeGap, kMinTreeWidth);
        AttachPatternList();
    }
    TreeView->setGeometry(0, panelHeight, treeWidth, h);
    // From here w is the pattern list's share, what remains to the right of the tree.
    w = std::max(w - treeWidth, 0);
    textureView->Resize(w, h, PaintBoxTexture->width(), PaintBoxTexture->height());
    Repaint();
    textureView->UpdateScrollBar();
}

void TFormBrush::ApplyBrushPreview()
{
    // The panel is resized first, since the list's top just below and PanelHeight in FormResize
    // are both taken from it.
    PanelBrush->resize(PanelBrush->width(), brushPreview ? kPreviewPanelHeight : kBarePanelHeight);
    if (brushList) {
        brushList->top = PanelBrush->height();
        brushList->previewOn = brushPreview;
    }
    FormResize();
}

// The pattern page's counterpart of ApplyBrushPreview. It attaches the list again after the
// panel's new height is set, instead of changing the list's top itself.
void TFormBrush::ApplyPatternPreview()
{
    PanelTexture->resize(PanelTexture->width(), patternPreview ? kPreviewPanelHeight : kBarePanelHeight);
    if (textureView)
        AttachPatternList();
    FormResize();
}

// Paints at once and only the shown page, then brings the name label and status text into line
// with it. Callers may use it at any time, since it does nothing until the lists exist or while
// they are changing.
void TFormBrush::Repaint()
{
    if (!brushList || pageSwitching || listsRefilling)
        return;
    if (page == 0) {
        // The range test below relies on the sub-modes from kDotPenSub to kEraserSub having
        // consecutive values; one added between them would be dimmed too.
        const TMangaToolMode& tool = m_services.toolMode;
        // The dot pen, stamp and eraser do not draw with the selected brush.
        const bool dim
            = tool.kind == TMangaToolMode::kBrush && tool.brushMode >= kDotPenSub && tool.brushMode <= kEraserSub;
        brushList->Paint(m_window.get(), dim);
        // With the preview off the panel ends where the box begins, so there is nothing to draw
        // into.
        if (brushPreview) {
            const CImage32& preview = brushList->previewImage;
            PaintBoxBrush->Blit(preview, 0, 0, 0, 0, preview.width, preview.height);
        }
    } else {
        textureView->Paint(m_window.get());
        if (patternPreview) {
            const CImage32& preview = textureView->previewImage;
            PaintBoxTexture->Blit(preview, 0, 0, 0, 0, preview.width, preview.height);
        }
    }
    UpdateNameLabel();
}

// The label names the selected entry and the status bar the one under the cursor. Both indices are
// checked against the present count, because either may be -1 or left over from a longer list.
void TFormBrush::UpdateNameLabel()
{
    if (page != 0) {
        const auto count = static_cast<int32_t>(patterns.size());
        const int32_t selected = textureView->selected, hovered = textureView->hovered;
        if (selected >= 0 && selected < count)
            LabelTextureName->setText(
                QString::fromStdString(BoundedText(patterns[static_cast<size_t>(selected)].fileName)));
        else
            LabelTextureName->clear();
        // The label is not in a layout, so it has to be fitted to each new text or a longer name
        // would be cut off.
        LabelTextureName->adjustSize();
        if (hovered < 0 || hovered >= count) {
            StatusBar->clearMessage();
        } else if (textureView->GetViewMode() != 1) {
            // The list rows show the names themselves.
            const CTextureInfo& entry = patterns[static_cast<size_t>(hovered)];
            std::string text = entry.fileName;
            // An entry whose tone name was read shows both names, for example "dots.ds2 / Fine
            // dots".
            if (!entry.toneName.empty())
                text += " / " + entry.toneName;
            StatusBar->showMessage(QString::fromStdString(BoundedText(text)));
        }
        return;
    }
    const int32_t g = ShownGroup();
    if (g < 0 || brushGroups[static_cast<size_t>(g)].empty()) {
        LabelBrushName->clear();
        StatusBar->clearMessage();
        return;
    }
    // With no brush and a selection of -1 the label is emptied; with no brush but another index it
    // keeps its last text.
    if (const CBrushInfo* brush = SelectedBrush())
        LabelBrushName->setText(QString::fromStdString(BoundedText(brush->name)));
    else if (brushList->selected == -1)
        LabelBrushName->clear();
    LabelBrushName->adjustSize();
    const std::vector<CBrushInfo>& group = brushGroups[static_cast<size_t>(g)];
    const int32_t hovered = brushList->hovered;
    // The brush list has only two modes, so testing for tiles is enough here; the patterns'
    // catalogue mode needs the message as well, hence the different test above.
    if (hovered < 0 || hovered >= static_cast<int32_t>(group.size()))
        StatusBar->clearMessage();
    else if (brushList->GetViewMode() == 0)
        StatusBar->showMessage(QString::fromStdString(BoundedText(group[static_cast<size_t>(hovered)].name)));
}

// Repaint does not do this, so it has to be called when the selected brush changes.
void TFormBrush::UpdateBrushBoxCursor()
{
    PaintBoxBrush->setCursor(SelectedBrush() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

// Moving a pattern to the group it is already in is disabled. When the combo has no current entry
// its index is -1, which matches no group, and all six items stay enabled.
void TFormBrush::UpdatePatternMoveMenu()
{
    const int32_t g = ComboBoxTexture->currentIndex();
    for (int32_t i = 0; i < kBrushGroupCount; ++i) {
        QAction* item = TextureMoveItems[static_cast<size_t>(i)];
        item->setEnabled(i != g);
        item->setText(QString::fromStdString(GroupLabel("Pattern", i)));
    }
}

// Sets every mark afresh. Clicking the mode already in use would otherwise leave its item
// unchecked, as Qt flips the mark although the mode stays the same.
void TFormBrush::ViewBrushItemClick()
{
    const int32_t mode = brushList ? brushList->GetViewMode() : 1;
    ViewBrushNormalItem->setChecked(mode == 0);
    ViewBrushListItem->setChecked(mode == 1);
    ViewBrushPreviewItem->setChecked(brushPreview);
}

// Before the list exists the default mode is marked, the same one FormCreate starts it with.
void TFormBrush::ViewPatternItemClick()
{
    const int32_t mode = textureView ? textureView->GetViewMode() : kDefaultPatternViewMode;
    ViewPatternNormalItem->setChecked(mode == 0);
    ViewPatternListItem->setChecked(mode == 1);
    ViewPatternCatalogueItem->setChecked(mode == 2);
    ViewPatternPreviewItem->setChecked(patternPreview);
}

void TFormBrush::SetBrushViewMode(int32_t mode)
{
    if (brushList)
        brushList->SetViewMode(mode);
    // A new mode changes how much room the entries take, so the layout, painting and scroll bar
    // are all redone.
    FormResize();
}

void TFormBrush::SetPatternViewMode(int32_t mode)
{
    if (textureView)
        textureView->SetViewMode(mode);
    // FormResize handles the shown page only, so a mode set while the brush page is up takes
    // visible effect when SetPage brings the patterns back.
    FormResize();
}

} // namespace kiln
