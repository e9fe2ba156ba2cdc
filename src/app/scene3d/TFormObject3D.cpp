/*
 * Runs the modal editor for a 3D scene, with a viewport on the left, tool icons, option page,
 * object list and OK button on the right, and a status line below. It works on its own objects and
 * scene: LoadFromVector copies a page object's scene in, Execute runs the dialog, and
 * StoreToVector copies the result out. Mouse input arrives through the event filter on Client and
 * is split at ViewportWidth() between the view and the list. A new size goes through PlaceControls
 * and then Relayout, new content through Redraw, and both finish in PaintAll.
 */
#include "app/scene3d/TFormObject3D.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/scene3d/TFormObject3DProperty.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/NamedWidget.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaVector.h"
#include "lists/CMangaViewList3D.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/KeyStateFilter.h"
#include "util/NumberParse.h"
#include "util/SmallMath.h"
#include "view/qt/CHookMessage.h"
#include "view/qt/QtViewScrollBar.h"
#include "view/qt/QtViewWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiln {

namespace {

// Alt can go down or up without any mouse event, so the cursor shape is polled at this interval,
// 20 times a second.
constexpr int kTimerMs = 50;
constexpr uint32_t kStageColour = 0xFFD0D0D0u;
// Width to depth is 4:3, the same as the divisions below, so the stage divides into squares: 364 /
// 4 = 91 and 273 / 3 = 91.
constexpr double kStageWidth = 364.0;
constexpr double kStageDepth = 273.0;
constexpr int32_t kStageDivLong = 4;
constexpr int32_t kStageDivShort = 3;
constexpr int kVirtualNumpad1 = 0x61;

// Indexed by the TSceneTool value, which is also the icon's position in the tool row and the digit
// key less one. The three orders must stay the same.
const char* const kToolHints[3] = {
    "[选择物体] 以单击选择操作对象",
    "[移动物体] 拖动左键移动 / 拖动右键上下移动",
    "[旋转物体] 拖动界面的滑块按任意角度旋转 / 单击右键为0度",
};

// Cuts toward zero, so -3.7 gives -3. NaN and infinity give 0, and the clamp keeps the cast inside
// int32_t, where an out-of-range double would be undefined behaviour: 5e9 gives 2000000000.
int32_t Whole(double value)
{
    return static_cast<int32_t>(std::trunc(std::isfinite(value) ? std::clamp(value, -2e9, 2e9) : 0.0));
}

// Truncates rather than rounds: 1.57 radians is 89.95 degrees and shows as 89.
int32_t Degrees(double radians)
{
    return Whole(radians * 180.0 / std::numbers::pi);
}

// Left is 0, and so is every button other than right and middle.
int ButtonIndex(Qt::MouseButton button)
{
    return button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : 0;
}

// Asks for the key's state instead of an event's modifiers, because the timer and the status text
// need it with no event at hand.
bool AltDown()
{
    return IsKeyDown(VK_MENU);
}

} // namespace

// Empty text, text that does not parse, and infinity or NaN all give nullopt, so a caller can tell
// "no number" from a typed 0.
std::optional<double> ParseEditNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    const std::optional<double> value = StringToDouble(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The object panel's property command on a scene: the editor on a copy of
// the object, with the object's own lists kept aside for Cancel.
class TFormObject3D::SceneEditDialog : public IObjectEditDialog {
public:
    explicit SceneEditDialog(TFormObject3D& form)
        : m_form(form)
    {
    }
    // Fills the editor and takes the backups from the same untouched object, so it must come
    // before Run and before any Store.
    void Load(CMangaVector& object) override
    {
        m_form.LoadFromVector(object);
        m_form.BackupObjects.CopyFrom(object.objects3D.get());
        m_form.BackupScene.CopySettings(object.scene);
    }
    bool Run() override { return m_form.Execute(); }
    void Restore(CMangaVector& object) override
    {
        object.scene.CopySettings(m_form.BackupScene);
        // An object that has no list of its own gets its scene settings back and nothing more.
        if (object.objects3D)
            object.objects3D->CopyFrom(&m_form.BackupObjects);
    }
    void Store(CMangaVector& object) override { m_form.StoreToVector(object); }

private:
    // The form owns this helper through m_editDialog, so the reference stays valid for as long as
    // the helper exists.
    TFormObject3D& m_form;
};

TFormObject3D::TFormObject3D(TMainForm& main)
    : QDialog(&main,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormObject3D"));
    setWindowTitle(QString::fromUtf8("3D 透视 (Alt+通过拖动旋转相机 / Alt+通过拖动移动相机 / 通过滚轮缩放相机)"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    setSizeGripEnabled(true);
    // Keys are the editor's tools and zoom, never a composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);

    // The menu bar comes first because the window height set below and PlaceControls both ask for
    // its size hint.
    BuildMenus();
    Client = Named(new CBitmapWindow(this), "ClientArea");
    // Without tracking, Qt reports moves only while a button is held, and the cursor and status
    // text would not follow a hovering pointer.
    Client->setMouseTracking(true);
    Client->installEventFilter(this);
    m_window = std::make_unique<QtViewWindow>(*Client);
    BuildPages();
    ScrollBar = Named(new QScrollBar(Qt::Vertical, Client), "ScrollBar");
    ScrollBar->setFocusPolicy(Qt::NoFocus);
    m_bar = std::make_unique<QtViewScrollBar>(ScrollBar);
    PanelOk = Named(new QWidget(Client), "PanelOk");
    PanelOk->setAutoFillBackground(true);
    BitBtnOk = Named(new QPushButton(QStringLiteral("OK"), PanelOk), "BitBtnOk");
    BitBtnOk->setGeometry(98, 4, 93, 25);
    BitBtnOk->setDefault(true);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    StatusBar = Named(new QStatusBar(Client), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setAutoFillBackground(true);
    Timer = Named(new QTimer(this), "Timer");
    Timer->setInterval(kTimerMs);
    connect(Timer, &QTimer::timeout, this, [this] {
        // The timer runs from construction on, also while the dialog is closed, hence the check.
        if (isVisible())
            UpdateCursor();
    });
    m_editDialog = std::make_unique<SceneEditDialog>(*this);
    // The menu bar is placed by hand inside the dialog, so its height is added to keep the full
    // client height below it.
    resize(kClientWidth, MainMenu->sizeHint().height() + kClientHeight);

    // FormCreate.
    NewObjectColor = 0xFF40FF40u;
    BuildIcons();
    list = std::make_unique<CMangaViewList3D>();
    list->captions = &m_main.services.panelText;
    for (int i = 0; i < 6; ++i)
        list->SetKindIcon(&kindIcons[static_cast<size_t>(i)], i);
    // Scene, list and view all look at these same members for the life of the form. Loading
    // therefore copies into them and never swaps the pointers.
    scene.SetObjects(&objects);
    for (int i = 0; i < 3; ++i)
        scene.markerIcons[i] = &axisIcons[static_cast<size_t>(i)];
    list->SetScrollBar(m_bar.get(), kPageHeight + kToolRowHeight);
    list->objects = &objects;
    list->scene = &scene;
    toolRow = std::make_unique<CImageView>(kPageWidth, kToolRowHeight);
    overlay = std::make_unique<CImageView>();
    view = std::make_unique<CScene3DView>(&scene);
    buttonDown = false;
    // Reads the control pointers as they are now, so it has to follow the building of the pages
    // and the OK button.
    InstallHooks();
    StatusMode = 0;
    UpdateStatusText();
    connect(ScrollBar, &QScrollBar::valueChanged, this, &TFormObject3D::Redraw);
    Timer->start();
    PlaceControls();
}

TFormObject3D::~TFormObject3D() = default;

// Every call returns the same helper over the same form and backups, so one edit must end before
// the next begins.
IObjectEditDialog& TFormObject3D::EditDialog()
{
    return *m_editDialog;
}

void TFormObject3D::BuildIcons()
{
    // Small drawings of their own: a camera, the four solids and a model.
    for (CImage32& icon : kindIcons) {
        icon.Resize(12, 12);
        icon.Fill(0xFFFFFFFFu);
    }
    const uint32_t ink = 0xFF404040u;
    kindIcons[0].FillRect(1, 3, 8, 7, ink); // camera body
    kindIcons[0].FillRect(9, 5, 2, 3, ink);
    kindIcons[1].DrawRectOutline(1, 3, 8, 8, ink, 255); // box
    kindIcons[1].DrawRectOutline(3, 1, 8, 8, ink, 255);
    kindIcons[2].FillRect(0, 7, 12, 2, ink); // plane
    // Rows widen by one pixel on each side: from x 5 and width 2 at the top to x 0 and width 12 at
    // the bottom.
    for (int32_t i = 0; i < 6; ++i) // roof
        kindIcons[3].FillRect(5 - i, 1 + i, 2 + 2 * i, 1, ink);
    kindIcons[3].FillRect(1, 7, 10, 4, ink);
    // Each bar starts three pixels further right and lower than the one before, and all end at x
    // 12: the first is 11 wide, the last 2.
    for (int32_t i = 0; i < 4; ++i) // stairway
        kindIcons[4].FillRect(1 + 3 * i, 1 + 3 * i, 11 - 3 * i, 2, ink);
    kindIcons[5].DrawRectOutline(2, 2, 8, 8, ink, 255); // model
    kindIcons[5].FillRect(4, 4, 4, 4, 0xFF40A040u);

    // Axis markers in pure blue, the scene's transparent colour, around a
    // coloured square.
    const uint32_t axisColours[3] = { 0xFFFF0000u, 0xFF00C000u, 0xFF0060FFu };
    for (size_t i = 0; i < axisIcons.size(); ++i) {
        axisIcons[i].Resize(7, 7);
        axisIcons[i].Fill(0xFF0000FFu);
        // The 5 by 5 square leaves a one-pixel rim of the transparent colour. The third marker's
        // blue differs from that colour in its green part, so it stays visible.
        axisIcons[i].FillRect(1, 1, 5, 5, axisColours[i]);
    }

    // Tool icons: an arrow, a four-way move and a turn.
    for (CImage32& icon : toolIcons) {
        icon.Resize(kToolIconWidth, kToolRowHeight);
        icon.Fill(0xFFF0F0F0u);
        icon.DrawRectOutline(0, 0, kToolIconWidth, kToolRowHeight, 0xFF808080u, 255);
    }
    // Nine rows growing from 1 to 6 pixels through integer division: row 4 is 1 + 8 / 3 = 3 wide.
    for (int32_t i = 0; i < 9; ++i)
        toolIcons[0].FillRect(8, 4 + i, 1 + i * 2 / 3, 1, ink);
    toolIcons[1].FillRect(5, 9, 14, 2, ink);
    toolIcons[1].FillRect(11, 3, 2, 14, ink);
    toolIcons[2].DrawRectOutline(6, 4, 12, 12, ink, 255);
    toolIcons[2].FillRect(15, 3, 5, 3, 0xFFFF0000u);
}

void TFormObject3D::BuildMenus()
{
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    // Makes one command with its object name, key and handler. The caller keeps the returned
    // action, since later code sets its state.
    auto item = [this](QMenu* menu, const char* name, const char* caption, void (TFormObject3D::*handler)(),
                    const QKeySequence& keys = QKeySequence()) {
        QAction* action = Named(menu->addAction(QString::fromUtf8(caption)), name);
        action->setShortcut(keys);
        // The key works wherever the focus is inside this window, including the fields of the
        // option page.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, CommandRoad(this, handler));
        return action;
    };
    ObjectItem = Named(MainMenu->addMenu(QString::fromUtf8("物体(&O)")), "ObjectItem");
    ObjectAddBoxItem = item(ObjectItem, "ObjectAddBoxItem", "添加盒子(&B)", &TFormObject3D::ObjectAddBoxItemClick,
        QKeySequence(Qt::CTRL | Qt::Key_B));
    ObjectAddPlaneItem = item(ObjectItem, "ObjectAddPlaneItem", "添加平面(&P)", &TFormObject3D::ObjectAddPlaneItemClick,
        QKeySequence(Qt::CTRL | Qt::Key_P));
    ObjectAddRoofItem = item(ObjectItem, "ObjectAddRoofItem", "添加屋顶(&R)", &TFormObject3D::ObjectAddRoofItemClick,
        QKeySequence(Qt::CTRL | Qt::Key_R));
    ObjectAddStairwayItem = item(ObjectItem, "ObjectAddStairwayItem", "添加楼梯(&S)",
        &TFormObject3D::ObjectAddStairwayItemClick, QKeySequence(Qt::CTRL | Qt::Key_S));
    ObjectItem->addSeparator();
    ObjectAddFileItem = item(ObjectItem, "ObjectAddFileItem", "从文件添加(&F)...",
        &TFormObject3D::ObjectAddFileItemClick, QKeySequence(Qt::CTRL | Qt::Key_F));
    ObjectItem->addSeparator();
    ObjectGroundItem = item(ObjectItem, "ObjectGroundItem", "贴紧地面(&G)", &TFormObject3D::ObjectGroundItemClick,
        QKeySequence(Qt::CTRL | Qt::Key_G));
    ObjectBillboardItem
        = item(ObjectItem, "ObjectBillboardItem", "总是向前(&M)", &TFormObject3D::ObjectBillboardItemClick);
    ObjectBillboardItem->setCheckable(true);
    ObjectItem->addSeparator();
    ObjectDupItem = item(ObjectItem, "ObjectDupItem", "复制(&C)", &TFormObject3D::ObjectDupItemClick);
    ObjectConvertItem = Named(ObjectItem->addMenu(QString::fromUtf8("转换/变形(&T)")), "ObjectConvertItem");
    ObjectConvertBoxItem
        = item(ObjectConvertItem, "ObjectConvertBoxItem", "转换为盒子(&B)", &TFormObject3D::ObjectConvertBoxItemClick);
    ObjectConvertPlaneItem = item(
        ObjectConvertItem, "ObjectConvertPlaneItem", "转换为平面(&P)", &TFormObject3D::ObjectConvertPlaneItemClick);
    ObjectConvertRoofItem = item(
        ObjectConvertItem, "ObjectConvertRoofItem", "转换为屋顶(&R)", &TFormObject3D::ObjectConvertRoofItemClick);
    ObjectConvertItem->addSeparator();
    ObjectConvertNormalItem = item(
        ObjectConvertItem, "ObjectConvertNormalItem", "翻转法线(&N)", &TFormObject3D::ObjectConvertNormalItemClick);
    ObjectConvertItem->addSeparator();
    ObjectConvertXItem
        = item(ObjectConvertItem, "ObjectConvertXItem", "X 轴翻转(&X)", &TFormObject3D::ObjectConvertXItemClick);
    ObjectConvertYItem
        = item(ObjectConvertItem, "ObjectConvertYItem", "Y 轴翻转(&Y)", &TFormObject3D::ObjectConvertYItemClick);
    ObjectConvertZItem
        = item(ObjectConvertItem, "ObjectConvertZItem", "Z 轴翻转(&Z)", &TFormObject3D::ObjectConvertZItemClick);
    ObjectConvertItem->addSeparator();
    ObjectRotXItem
        = item(ObjectConvertItem, "ObjectRotXItem", "X 轴为中心旋转 90 度(&1)...", &TFormObject3D::ObjectRotXItemClick);
    ObjectRotYItem
        = item(ObjectConvertItem, "ObjectRotYItem", "Y 轴为中心旋转 90 度(&2)...", &TFormObject3D::ObjectRotYItemClick);
    ObjectRotZItem
        = item(ObjectConvertItem, "ObjectRotZItem", "Z 轴为中心旋转 90 度(&3)...", &TFormObject3D::ObjectRotZItemClick);
    ObjectDeleteItem = item(ObjectItem, "ObjectDeleteItem", "删除(&D)", &TFormObject3D::ObjectDeleteItemClick);
    ObjectItem->addSeparator();
    ObjectPropItem = item(ObjectItem, "ObjectPropItem", "属性(&O)...", &TFormObject3D::ObjectPropItemClick);

    CameraItem = Named(MainMenu->addMenu(QString::fromUtf8("相机(&C)")), "CameraItem");
    CameraAddItem = item(CameraItem, "CameraAddItem", "保存当前视点(&A)", &TFormObject3D::CameraAddItemClick);
    CameraItem->addSeparator();
    // Ctrl+C belongs to the camera here, which is why the copy command above has no key. Qt
    // triggers neither of two actions that share a shortcut in one window.
    CameraDefaultItem = item(CameraItem, "CameraDefaultItem", "设置标准相机(&C)",
        &TFormObject3D::CameraDefaultItemClick, QKeySequence(Qt::CTRL | Qt::Key_C));
    CameraActiveItem = item(CameraItem, "CameraActiveItem", "聚焦到物体(&O)", &TFormObject3D::CameraActiveItemClick);
    CameraInitItem = item(CameraItem, "CameraInitItem", "初始化相机(&I)", &TFormObject3D::CameraInitItemClick);

    SceneItem = Named(MainMenu->addMenu(QString::fromUtf8("场景(&S)")), "SceneItem");
    SceneCullingItem = item(SceneItem, "SceneCullingItem", "不显示背面(&C)", &TFormObject3D::SceneCullingItemClick);
    SceneCullingItem->setCheckable(true);
    SceneShadowingItem = item(SceneItem, "SceneShadowingItem", "阴影(&S)", &TFormObject3D::SceneShadowingItemClick);
    SceneShadowingItem->setCheckable(true);
    SceneItem->addSeparator();
    SceneOverlayItem = item(SceneItem, "SceneOverlayItem", "与画布重叠显示(&O)", &TFormObject3D::SceneOverlayItemClick,
        QKeySequence(Qt::CTRL | Qt::Key_O));
    // Relayout reads this mark to decide whether to sample the page. Qt flips a checkable action
    // before it emits triggered, so the handler already sees the new state.
    SceneOverlayItem->setCheckable(true);

    connect(ObjectItem, &QMenu::aboutToShow, this, &TFormObject3D::ObjectItemClick);
    connect(CameraItem, &QMenu::aboutToShow, this, &TFormObject3D::CameraItemClick);
    connect(SceneItem, &QMenu::aboutToShow, this, &TFormObject3D::SceneItemClick);
}

// The hooks are kept in m_hooks so that they live as long as the form. A wheel-sensitive control
// added to a page needs an entry here as well.
void TFormObject3D::InstallHooks()
{
    auto hook = [this](QWidget* control, int flags) {
        auto hooked = std::make_unique<CHookMessage>();
        hooked->Hook(this, control, flags);
        m_hooks.push_back(std::move(hooked));
    };
    // The OK button is hooked for keys too. The fields below are hooked for the wheel alone and
    // keep their typing to themselves.
    hook(BitBtnOk, CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp);
    for (QWidget* control : std::initializer_list<QWidget*> { EditBoxDivLong, EditBoxDivShort, EditPlaneDivLong,
             EditPlaneDivShort, EditBoxX, EditBoxY, EditBoxZ, EditPlaneX, EditPlaneZ, TrackBarCameraAngle,
             EditRoofDivLong, EditRoofDivShort, EditStairwayDivLong, EditStairwayDivShort, EditStairwayStep, EditRoofX,
             EditRoofY, EditRoofZ, EditStairwayX, EditStairwayY, EditStairwayZ, TrackBarRoofCenter,
             ComboBoxPlaneTemplate, EditObjX, EditObjY, EditObjZ, CheckBoxObjAspect, CheckBoxDefaultCamera })
        hook(control, CHookMessage::kWheel);
}

// The x at which the panels begin, in Client coordinates. Drawing and all mouse handlers use this
// one border, so they must agree on it.
int32_t TFormObject3D::ViewportWidth() const
{
    return Client->width() - kPageWidth;
}

int32_t TFormObject3D::ViewportHeight() const
{
    return Client->height() - kStatusHeight;
}

// No Qt layout is used: every change of size has to pass through here before Relayout computes the
// drawn parts.
void TFormObject3D::PlaceControls()
{
    const int menu = MainMenu->sizeHint().height();
    MainMenu->setGeometry(0, 0, width(), menu);
    Client->setGeometry(0, menu, width(), std::max(height() - menu, 1));
    const int32_t left = ViewportWidth();
    const int32_t bottom = ViewportHeight();
    PageControl->setGeometry(left, kToolRowHeight, kPageWidth, kPageHeight);
    const int32_t listTop = kPageHeight + kToolRowHeight;
    // Starts one pixel above the list and is one pixel longer for it, so its lower end still meets
    // the OK panel. A window too low for the list gives height 0, not a negative one.
    ScrollBar->setGeometry(left + kPageWidth - kScrollWidth, listTop - 1, kScrollWidth,
        std::max(bottom - kOkPanelHeight - listTop + 1, 0));
    PanelOk->setGeometry(left, bottom - kOkPanelHeight, kOkPanelWidth, kOkPanelHeight);
    StatusBar->setGeometry(0, bottom, Client->width(), kStatusHeight);
}

// Reads FrameRect for the view's size, so the caller sets that first. If no stage can be added,
// the scene stays empty.
void TFormObject3D::InitNewScene()
{
    objects.Clear();
    if (CObject3D* stage = objects.Add(nullptr)) {
        stage->MakePlane(kStageWidth, kStageDepth, 1, 1);
        stage->color = kStageColour;
        stage->SetDivLong(kStageDivLong);
        stage->SetDivShort(kStageDivShort);
        stage->DropToGround(0.0);
        stage->planeSize.stage = true;
        stage->name = "Stage";
    }
    scene.ResetCamera();
    view->viewRect = NRECT(0, 0, FrameRect.width, FrameRect.height);
    UpdateOptionPanel();
    Relayout();
}

void TFormObject3D::LoadFromVector(const CMangaVector& object)
{
    objects.CopyFrom(object.objects3D.get());
    scene.CopySettings(object.scene);
    // The view's frame starts at the origin, while FrameRect keeps the place on the page for
    // sampling the overlay. An object at (100, 50) of 400 by 300 gives (0, 0, 400, 300) here and
    // (100, 50, 400, 300) there.
    view->viewRect = NRECT(0, 0, object.rect.width, object.rect.height);
    FrameRect = NRECT(object.rect.x, object.rect.y, object.rect.width, object.rect.height);
    view->tool = ToolSelect;
    UpdateOptionPanel();
    Relayout();
}

void TFormObject3D::StoreToVector(CMangaVector& object)
{
    if (!object.objects3D) {
        object.objects3D = std::make_unique<CObjects3DList>();
        // A newly made list must be tied to the object's scene, which otherwise would not know the
        // objects copied in below.
        object.scene.SetObjects(object.objects3D.get());
    }
    object.objects3D->CopyFrom(&objects);
    object.scene.CopySettings(scene);
    // Applied to the stored copy; the editor's own list keeps its current entry.
    object.objects3D->ActivateFirstIfCamera();
}

bool TFormObject3D::Execute()
{
    return exec() == QDialog::Accepted;
}

void TFormObject3D::Redraw()
{
    // Nothing is lost by skipping a hidden window, because showEvent lays out and draws everything
    // again.
    if (!isVisible())
        return;
    // PaintAll merely presents the view, so a changed scene has to be drawn here first.
    view->Redraw(m_window.get());
    PaintAll();
}

void TFormObject3D::PaintAll()
{
    // Qt runs no menu handler before a shortcut: the items follow every
    // change instead.
    UpdateMenus();
    view->Present(m_window.get());
    list->Paint(m_window.get());
    // The row is composed off screen and copied in one go, so the icons do not flicker while they
    // are dimmed.
    toolRow->FillChecker(0xFFFFFFFFu, 0xFFE8E8E8u, 8);
    for (int32_t i = 0; i < 3; ++i) {
        toolRow->CopyAt(kToolIconWidth * i, 0, toolIcons[static_cast<size_t>(i)]);
        // The tools not chosen are darkened, which leaves the current one as the bright icon.
        if (i != view->tool)
            toolRow->BlendFillRect(kToolIconWidth * i, 0, kToolIconWidth, kToolRowHeight, 0xFF000000u, 64);
    }
    m_window->Blit(*toolRow, ViewportWidth(), 0, 0, 0, toolRow->width, toolRow->height);
}

void TFormObject3D::Relayout()
{
    const int32_t w = ViewportWidth();
    const int32_t h = ViewportHeight();
    if (SceneOverlayItem->isChecked()) {
        TMDIChild* window = ActiveDocumentWindow(m_main);
        // RebuildOverlay relies on this check: it follows the window and engine pointers without
        // testing them again.
        if (!window || !window->engine || FrameRect.width == 0 || FrameRect.height == 0)
            return;
        RebuildOverlay();
    }
    view->Resize(m_window.get(), w, h);
    list->originX = w;
    list->Resize(m_window.get(), kPageWidth - kScrollWidth, h - kPageHeight - kOkPanelHeight - kToolRowHeight);
    PaintAll();
}

// Samples the page inside FrameRect into a picture of the size the view fits on screen. Call it
// only with a document window open, as Relayout ensures.
void TFormObject3D::RebuildOverlay()
{
    const CMangaEngine& document = *ActiveDocumentWindow(m_main)->engine;
    // One colour is picked per pixel, so a fitted area of 800 by 600 means 480000 calls.
    const WaitCursorScope wait;
    const NRECT fit = view->FitRect(ViewportWidth(), ViewportHeight());
    const int32_t w = std::max(fit.width, 1);
    const int32_t h = std::max(fit.height, 1);
    overlay->Resize(w, h);
    const int64_t fw = FrameRect.width;
    const int64_t fh = FrameRect.height;
    for (int32_t i = 0; i < h; ++i) {
        const auto y = static_cast<int32_t>(FrameRect.y + fh * i / h);
        uint32_t* row = overlay->PixelPtr(0, i);
        for (int32_t j = 0; j < w; ++j)
            row[j] = document.PickLayerColor(static_cast<int32_t>(FrameRect.x + fw * j / w), y);
    }
}

// StatusMode picks the text: 0 the camera, 1 the current object's angles, 2 a refused drag.
// ClientMouseMove sets it from the drag result just before calling.
void TFormObject3D::UpdateStatusText()
{
    const CObject3D* current = objects.GetCurrent();
    // Over the panels, or with no current object, the message already shown stays.
    if (!current || lastMouseX >= ViewportWidth())
        return;
    std::string text;
    if (StatusMode == 0) {
        // With the move or rotate tool the camera text would overwrite the tool's hint, so it
        // appears only while Alt is held.
        if (!AltDown() && view->tool != ToolSelect)
            return;
        text = "Distance: " + std::to_string(Whole(scene.distance)) + "[cm] / Rot: " + std::to_string(Degrees(scene.ry))
            + "[deg]";
    } else if (StatusMode == 1) {
        text = "旋转: " + std::to_string(Degrees(current->ry))
            + " [deg] / 前后倾斜: " + std::to_string(Degrees(current->rx))
            + " [deg] / 左右倾斜: " + std::to_string(Degrees(current->rz)) + " [deg] (单击右键复位)";
    } else {
        text = current->IsStage() ? "无法移动/旋转场景" : "无法移动/旋转";
    }
    StatusBar->showMessage(QString::fromStdString(text));
}

// Later tests override earlier ones: the tool's shape first, then the hand for Alt, then the plain
// arrow outside the viewport. An immovable object under the move tool shows the forbidden sign,
// but the hand once Alt is down.
void TFormObject3D::UpdateCursor()
{
    const CObject3D* current = objects.GetCurrent();
    if (!current)
        return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    const bool alt = AltDown();
    if (view->tool == ToolMove || view->tool == ToolRotate) {
        if (current->IsMovable())
            shape = view->tool == ToolMove ? Qt::SizeAllCursor : Qt::ArrowCursor;
        else if (!alt)
            shape = Qt::ForbiddenCursor;
    }
    if (alt)
        shape = Qt::PointingHandCursor;
    if (lastMouseX < 0 || lastMouseX >= ViewportWidth())
        shape = Qt::ArrowCursor;
    // The timer calls this constantly, so the cursor is set only when its shape changes.
    if (Client->cursor().shape() != shape)
        Client->setCursor(shape);
}

void TFormObject3D::ShowToolHint(TSceneTool tool)
{
    StatusBar->showMessage(QString::fromUtf8(kToolHints[tool]));
}

void TFormObject3D::SetTool(TSceneTool tool)
{
    view->tool = tool;
    Redraw();
    ShowToolHint(tool);
}

void TFormObject3D::ClientMouseDown(int32_t x, int32_t y, int button)
{
    mouseButton = static_cast<uint8_t>(button);
    buttonDown = true;
    const int32_t left = ViewportWidth();
    // The current object can change inside the view's or the list's handler. Comparing the index
    // afterwards tells whether the option panel must be filled anew.
    const int32_t before = objects.GetCurrentIndex();
    if (x < left) {
        view->MouseDown(m_window.get(), x, y, button);
        if (objects.GetCurrentIndex() != before) {
            UpdateOptionPanel();
            list->Paint(m_window.get());
        }
        return;
    }
    // A click here goes on to the list and the final Redraw, which also repaints the dimming of
    // the icons. Right of the third icon the tool stays as it is.
    if (y < kToolRowHeight) {
        const int32_t icon = (x - left) / kToolIconWidth;
        if (icon >= 0 && icon <= 2) {
            view->tool = static_cast<TSceneTool>(icon);
            ShowToolHint(view->tool);
        }
    }
    list->MouseDown(m_window.get(), x, y, button);
    if (objects.GetCurrentIndex() != before)
        UpdateOptionPanel();
    const WaitCursorScope wait;
    Redraw();
}

void TFormObject3D::ClientMouseMove(int32_t x, int32_t y)
{
    // Stored first, because UpdateCursor and UpdateStatusText read the position from these
    // members.
    lastMouseX = x;
    lastMouseY = y;
    UpdateCursor();
    // The view hears moves over the panels too, so a drag that leaves the viewport goes on.
    const TSceneDragResult result = view->MouseMove(m_window.get(), x, y);
    StatusMode = result == DragRotated ? 1 : result == DragRefused ? 2 : 0;
    UpdateStatusText();
    if (x >= ViewportWidth()) {
        list->MouseMove(x, y);
        list->Paint(m_window.get());
    }
}

void TFormObject3D::ClientMouseUp(int32_t x, int32_t y, int button)
{
    const WaitCursorScope wait;
    buttonDown = false;
    // Told of every release wherever the pointer is, so a drag begun in the viewport also ends
    // over the panels.
    view->MouseUp();
    if (x >= ViewportWidth()) {
        const int32_t before = objects.GetCurrentIndex();
        list->MouseUp(m_window.get(), x, y, button);
        // A row dropped elsewhere is current at its new place.
        if (objects.GetCurrentIndex() != before)
            UpdateOptionPanel();
        Redraw();
    }
    UpdateCameraButton();
    // Leaves the angles in the status line after a turn instead of going back to the camera text.
    if (view->tool == ToolRotate) {
        StatusMode = 1;
        UpdateStatusText();
    }
}

// True means the property dialog took the click. On false the event filter treats the double click
// as a normal press.
bool TFormObject3D::ClientDblClick()
{
    if (lastMouseX < ViewportWidth())
        return false;
    const int32_t index = list->DblClick(m_window.get());
    if (index < 0)
        return false;
    ShowObjectProperties(index);
    return true;
}

void TFormObject3D::WheelTurned(bool down)
{
    if (down)
        view->ZoomIn(m_window.get());
    else
        view->ZoomOut(m_window.get());
    UpdateStatusText();
    UpdateCameraButton();
}

void TFormObject3D::FormKeyDown(int virtualKey)
{
    // The view gets the key before a tool switch, so it handles the key under the tool that was
    // current.
    view->KeyDown(m_window.get(), virtualKey);
    for (int i = 0; i < 3; ++i)
        if (IsKeyDown('1' + i) || IsKeyDown(kVirtualNumpad1 + i))
            SetTool(static_cast<TSceneTool>(i));
}

void TFormObject3D::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PlaceControls();
    Relayout();
    view->Redraw(m_window.get());
    PaintAll();
}

void TFormObject3D::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceControls();
    // A resize while hidden moves the controls only; showEvent does the rest.
    if (isVisible())
        Relayout();
}

void TFormObject3D::keyPressEvent(QKeyEvent* event)
{
    // Holding a key down counts as one press, so a tool is not set again on each repeat.
    if (!event->isAutoRepeat()) {
        const int key = QtKeyToVirtualKey(event->key(), event->modifiers());
        if (key >= 0)
            FormKeyDown(key);
    }
    // The editor has no Cancel: only closing the window leaves it without
    // the edits, so Esc must not reject them.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter still reaches QDialog, which presses the default OK button.
    QDialog::keyPressEvent(event);
}

void TFormObject3D::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // Turning down zooms in: an angle of -120 gives ZoomIn, +120 ZoomOut. A purely sideways turn
    // has 0 here and does nothing, yet it is accepted and goes no further.
    if (delta != 0)
        WheelTurned(delta < 0);
    event->accept();
}

bool TFormObject3D::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Client) {
        // Other watched widgets matter for key releases alone. Returning false lets the control
        // handle the key as well, even after PageKeyReleased has used it.
        if (event->type() == QEvent::KeyRelease)
            if (const auto* key = dynamic_cast<const QKeyEvent*>(event); key && PageKeyReleased(watched, *key))
                return false;
        return QDialog::eventFilter(watched, event);
    }
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    // Paint, resize and other events of Client take the normal way. The mouse events handled below
    // return true and end here.
    if (!mouse)
        return QDialog::eventFilter(watched, event);
    const int32_t x = mouse->position().toPoint().x();
    const int32_t y = mouse->position().toPoint().y();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        ClientMouseDown(x, y, ButtonIndex(mouse->button()));
        return true;
    case QEvent::MouseButtonDblClick:
        // Qt sends no second press with a double click: the list hears the
        // double click first, then the press, unless the property dialog
        // took the click.
        if (!ClientDblClick())
            ClientMouseDown(x, y, ButtonIndex(mouse->button()));
        return true;
    case QEvent::MouseMove:
        ClientMouseMove(x, y);
        return true;
    case QEvent::MouseButtonRelease:
        ClientMouseUp(x, y, ButtonIndex(mouse->button()));
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace kiln
