/*
 * Builds, lays out and paints the brush window. The constructor creates the controls and connects
 * the menu, but the list itself appears only in FormCreate; until then FormResize and Repaint
 * return at once, so early resize events do no harm. Layout runs from the outside in: PlaceFrame
 * sets the menu bar, client area and status bar, then FormResize divides the client area, sizes
 * the list and repaints. While listsRefilling is set, both layout and painting are held off.
 */
#include "app/TFormBrush.h"

#include "app/AppServices.h"
#include "app/TMainForm.h"
#include "input/TMangaToolMode.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/CMangaBrushListView.h"
#include "view/qt/QtViewScrollBar.h"
#include "view/qt/QtViewWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>

namespace kiln {

namespace {

// The client size the window opens with. FormResize also measures the group combo's position
// against kClientWidth.
constexpr int kClientWidth = 196;
constexpr int kClientHeight = 356;
constexpr int kPanelHeight = 80;
constexpr int kTexturePanelHeight = 100;
constexpr int kScrollBarWidth = 17;
constexpr int kStatusHeight = 19;
constexpr int kTreeWidth = 97;

// Returns the pointer with its own type, so a control can be created, named and stored in one
// expression.
template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QComboBox* GroupCombo(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->setGeometry(x, y, width, 20);
    // Picking a group with the mouse does not take the keyboard focus away from where it was.
    combo->setFocusPolicy(Qt::NoFocus);
    for (const char* text : { "--", "A", "B", "C", "D", "E" })
        combo->addItem(QString::fromLatin1(text));
    return combo;
}

} // namespace

TFormBrush::TFormBrush(TMainForm& main)
    : QWidget(&main, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_main(main)
    , m_services(main.services)
{
    setObjectName(QStringLiteral("FormBrush"));
    setWindowTitle(QString::fromUtf8("画笔"));

    MainMenuBrush = Named(new QMenuBar(this), "MainMenuBrush");
    BrushItem = Named(MainMenuBrush->addMenu(QString::fromUtf8("画笔(&B)")), "BrushItem");
    BrushAddItem = Named(BrushItem->addAction(QString::fromUtf8("添加(&A)...")), "BrushAddItem");
    BrushCopyItem = Named(BrushItem->addAction(QString::fromUtf8("复制(&C)...")), "BrushCopyItem");
    BrushMoveItem = Named(BrushItem->addMenu(QString::fromUtf8("移动(&M)")), "BrushMoveItem");
    // One caption is read per group, so kBrushGroupCount must not grow past these six entries.
    const char* const moveCaptions[] = { "--", "A", "B", "C", "D", "E" };
    for (int32_t i = 0; i < kBrushGroupCount; ++i) {
        QAction* item = BrushMoveItem->addAction(QString::fromLatin1(moveCaptions[i]));
        item->setObjectName(QStringLiteral("BrushMove%1Item").arg(i));
        BrushMoveItems[static_cast<size_t>(i)] = item;
        // The group number is captured by value; a reference to the loop variable would dangle by
        // the time the action fires.
        connect(item, &QAction::triggered, this, [this, i] { MoveBrushToGroup(i); });
    }
    BrushDeleteItem = Named(BrushItem->addAction(QString::fromUtf8("删除(&D)...")), "BrushDeleteItem");
    BrushItem->addSeparator()->setObjectName(QStringLiteral("N1"));
    BrushPropertyItem = Named(BrushItem->addAction(QString::fromUtf8("属性(&P)...")), "BrushPropertyItem");
    connect(BrushItem, &QMenu::aboutToShow, this, &TFormBrush::BrushItemClick);
    connect(BrushAddItem, &QAction::triggered, this, &TFormBrush::BrushAddItemClick);
    connect(BrushCopyItem, &QAction::triggered, this, &TFormBrush::BrushCopyItemClick);
    connect(BrushDeleteItem, &QAction::triggered, this, &TFormBrush::BrushDeleteItemClick);
    connect(BrushPropertyItem, &QAction::triggered, this, &TFormBrush::BrushPropertyItemClick);

    // The lists are drawn straight into the client area below the panel.
    m_client = Named(new CBitmapWindow(this), "ClientArea");
    m_window = std::make_unique<QtViewWindow>(*m_client);

    PanelBrush = Named(new QWidget(m_client), "PanelBrush");
    PanelBrush->setAutoFillBackground(true);
    LabelBrushName = Named(new QLabel(PanelBrush), "LabelBrushName");
    LabelBrushName->move(8, 6);
    ComboBoxBrush = GroupCombo(PanelBrush, "ComboBoxBrush", 96, 3, 100);
    // The activated signal comes only from the user's choice, so setting the index in FormCreate
    // does not run ComboBoxBrushSelect.
    connect(ComboBoxBrush, &QComboBox::activated, this, &TFormBrush::ComboBoxBrushSelect);
    PaintBoxBrush = Named(new CBitmapWindow(PanelBrush), "PaintBoxBrush");
    PaintBoxBrush->setGeometry(6, 24, 182, 51);

    PanelTexture = Named(new QWidget(m_client), "PanelTexture");
    PanelTexture->setAutoFillBackground(true);
    PanelTexture->setFixedHeight(kTexturePanelHeight);
    ComboBoxTexture = GroupCombo(PanelTexture, "ComboBoxTexture", 96, 1, 98);
    PanelTexture->hide();

    ScrollBarY = Named(new QScrollBar(Qt::Vertical, m_client), "ScrollBarY");
    ScrollBarY->setFocusPolicy(Qt::NoFocus);
    m_bar = std::make_unique<QtViewScrollBar>(ScrollBarY);
    // There is nothing to scroll until the list is attached and laid out.
    m_bar->SetPage(0);
    m_bar->SetEnabled(false);

    TreeView = Named(new QTreeWidget(m_client), "TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setIndentation(19);
    TreeView->setRootIsDecorated(false);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->hide();

    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusHeight);

    // PlaceFrame takes the same menu and status heights off again, which leaves a client area of
    // 196 by 356. It is called by hand because Qt holds back the resize event of a widget that is
    // not yet shown.
    resize(kClientWidth, MainMenuBrush->sizeHint().height() + kClientHeight + kStatusHeight);
    PlaceFrame();
}

// Defined here because unique_ptr needs the complete types of the list and the two view adapters,
// which the header only declares. The members are destroyed before the QWidget base deletes the
// child widgets, so the adapters go before the controls they were built on.
TFormBrush::~TFormBrush() = default;

void TFormBrush::FormCreate()
{
    page = 0;
    listsRefilling = false;
    brushPreview = true;
    PanelTexture->hide();

    brushList = std::make_unique<CMangaBrushListView>();
    // The groups sit in a fixed array, so this vector's address holds for the life of the window,
    // even when loading makes its contents move.
    brushList->Attach(m_bar.get(), kPanelHeight, &brushGroups[0]);
    brushList->SetViewMode(1);

    groupViewState.fill({});

    // The result speaks for group 0 alone: the factory brushes are added when that group is empty,
    // even if other groups were read.
    if (!LoadBrushGroups())
        AddFactoryBrushes(brushGroups[0]);
    brushList->Select(0);

    ComboBoxTexture->setCurrentIndex(0);
    ComboBoxBrush->setCurrentIndex(0);
    // The list now exists, so this is the first layout that takes effect.
    FormResize();
}

void TFormBrush::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // PlaceFrame has to come first, as FormResize works from the size it gives m_client.
    PlaceFrame();
    FormResize();
}

void TFormBrush::PlaceFrame()
{
    const int menuHeight = MainMenuBrush->sizeHint().height();
    MainMenuBrush->setGeometry(0, 0, width(), menuHeight);
    StatusBar->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
    // A window lower than its menu and status bar would give a negative height, hence the floor of
    // 0.
    m_client->setGeometry(0, menuHeight, width(), std::max(height() - menuHeight - kStatusHeight, 0));
}

void TFormBrush::FormResize()
{
    if (!brushList || listsRefilling)
        return;
    const int panelHeight = brushPreview ? kPanelHeight : 24;
    PanelBrush->setGeometry(0, 0, m_client->width(), panelHeight);
    // At a client width of 196 and a panel height of 80 this gives 182 by 51, the size set in the
    // constructor. Without the preview, 24 - 29 is negative and the height becomes 1.
    PaintBoxBrush->resize(std::max(m_client->width() - 14, 1), std::max(panelHeight - 29, 1));
    // Keeps the combo at the right edge: a client width of 196 puts it at x 96, a width of 296 at
    // x 196. In a narrower window it stops at 0.
    ComboBoxBrush->move(std::max(m_client->width() - kClientWidth + 96, 0), 3);
    // The list gets what the scroll bar and the panel leave: 179 by 276 for a client area of 196
    // by 356.
    const int w = std::max(m_client->width() - kScrollBarWidth, 1);
    const int h = std::max(m_client->height() - panelHeight, 1);
    ScrollBarY->setGeometry(w, panelHeight, kScrollBarWidth, h);
    TreeView->setGeometry(0, panelHeight, kTreeWidth, h);
    // The list has no widget of its own and paints into the client area, so it must be told where
    // the panel ends.
    brushList->top = panelHeight;
    brushList->previewOn = brushPreview;
    brushList->Resize(w, h, PaintBoxBrush->width(), PaintBoxBrush->height());
    if (brushPreview)
        brushList->UpdatePreview();
    Repaint();
    brushList->UpdateScrollBar();
}

void TFormBrush::Repaint()
{
    if (!brushList || listsRefilling)
        return;
    // The sub-tools are compared as a range, so a value inserted between kDotPenSub and kEraserSub
    // would dim the list too.
    const TMangaToolMode& tool = m_services.toolMode;
    // The dot pen, stamp and eraser do not draw with the selected brush.
    const bool dim
        = tool.kind == TMangaToolMode::kBrush && tool.brushMode >= kDotPenSub && tool.brushMode <= kEraserSub;
    brushList->Paint(m_window.get(), dim);
    if (brushPreview) {
        const CImage32& preview = brushList->previewImage;
        PaintBoxBrush->Blit(preview, 0, 0, 0, 0, preview.width, preview.height);
    }
    UpdateNameLabel();
}

void TFormBrush::UpdateNameLabel()
{
    const int32_t g = ShownGroup();
    // The negative test must come first, since g is used as an array index right after it.
    if (g < 0 || brushGroups[static_cast<size_t>(g)].empty()) {
        LabelBrushName->clear();
        StatusBar->clearMessage();
        return;
    }
    // Without a brush the label is cleared only when the selection is -1; any other index that
    // yields no brush leaves the old text standing.
    if (const CBrushInfo* brush = SelectedBrush())
        LabelBrushName->setText(QString::fromStdString(brush->name));
    else if (brushList->selected == -1)
        LabelBrushName->clear();
    // No layout manages the label, so it has to be fitted to its new text here.
    LabelBrushName->adjustSize();
    const std::vector<CBrushInfo>& group = brushGroups[static_cast<size_t>(g)];
    // The hovered index is checked against the group now shown: index 7 in a group of five brushes
    // clears the message instead of reading past the end. In view modes other than 0 a valid index
    // leaves the message as it was.
    const int32_t hovered = brushList->hovered;
    if (hovered < 0 || hovered >= static_cast<int32_t>(group.size()))
        StatusBar->clearMessage();
    else if (brushList->GetViewMode() == 0)
        StatusBar->showMessage(QString::fromStdString(group[static_cast<size_t>(hovered)].name));
}

void TFormBrush::UpdateBrushBoxCursor()
{
    PaintBoxBrush->setCursor(SelectedBrush() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

} // namespace kiln
