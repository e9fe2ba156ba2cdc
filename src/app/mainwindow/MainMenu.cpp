/*
 * Turns a flat table of rows into the menu bar and answers questions about the resulting tree by
 * item name. The constructor reads kMenuRows once, from top to bottom, and fills three maps:
 * actions by name, submenus by name, and the name of each item's parent. Lookups use the first
 * two; IsReachable and TopMenuOf climb the third from an item to the menu bar. WindowItem is the
 * one way the tree grows afterwards, and it enters its new item in the same maps.
 */
#include "app/mainwindow/MainMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <iterator>
#include <string>

namespace kiln {

namespace {
// One-letter flags for the table below, joined with |. For example, S | B is 1 + 8 = 9, a submenu
// with a separator above it.
constexpr uint8_t S = kMenuSubmenu;
constexpr uint8_t C = kMenuCheckable;
// Holds both bits (2 + 4 = 6), because a check mark needs an item that can be checked.
constexpr uint8_t K = kMenuCheckable | kMenuChecked;
constexpr uint8_t B = kMenuSeparatorBefore;
// The row is still built and can be found by name; it only starts out invisible.
constexpr uint8_t H = kMenuHidden;
} // namespace

// The recent-list items (ReOpenItem, ReOpenFolder, ReSaveFolder) and the
// document list of the Window menu stay hidden until their menu opens and
// fills them.
// clang-format off
const TMenuRow kMenuRows[] = {
    {"FileItem", "", "文件(&F)", "", S},
    {"FileNewItem", "FileItem", "新建(&N)...", "Ctrl+N", 0},
    {"FileOpenItem", "FileItem", "打开(&O)...", "Ctrl+O", 0},
    {"FileNewProjectItem", "FileItem", "新建作品(&M)...", "", 0},
    {"FileNewClipItem", "FileItem", "从剪贴板创建(&B)...", "", 0},
    {"FileRecentFileItem", "FileItem", "最近打开文件(&F)", "", S},
    {"ReOpenItem0", "FileRecentFileItem", "", "", H},
    {"ReOpenItem1", "FileRecentFileItem", "", "", H},
    {"ReOpenItem2", "FileRecentFileItem", "", "", H},
    {"ReOpenItem3", "FileRecentFileItem", "", "", H},
    {"ReOpenItem4", "FileRecentFileItem", "", "", H},
    {"ReOpenItem5", "FileRecentFileItem", "", "", H},
    {"ReOpenItem6", "FileRecentFileItem", "", "", H},
    {"ReOpenItem7", "FileRecentFileItem", "", "", H},
    {"ReOpenItem8", "FileRecentFileItem", "", "", H},
    {"ReOpenItem9", "FileRecentFileItem", "", "", H},
    {"ReOpenItem10", "FileRecentFileItem", "", "", H},
    {"ReOpenItem11", "FileRecentFileItem", "", "", H},
    {"ReOpenItem12", "FileRecentFileItem", "", "", H},
    {"ReOpenItem13", "FileRecentFileItem", "", "", H},
    {"ReOpenItem14", "FileRecentFileItem", "", "", H},
    {"ReOpenItem15", "FileRecentFileItem", "", "", H},
    {"FileRecentFolderItem", "FileItem", "最近打开文件夹(&D)", "", S},
    {"ReOpenFolder0", "FileRecentFolderItem", "", "", H},
    {"ReOpenFolder1", "FileRecentFolderItem", "", "", H},
    {"ReOpenFolder2", "FileRecentFolderItem", "", "", H},
    {"ReOpenFolder3", "FileRecentFolderItem", "", "", H},
    {"ReOpenFolder4", "FileRecentFolderItem", "", "", H},
    {"ReOpenFolder5", "FileRecentFolderItem", "", "", H},
    {"ReOpenFolder6", "FileRecentFolderItem", "", "", H},
    {"ReOpenFolder7", "FileRecentFolderItem", "", "", H},
    {"FileCloseItem", "FileItem", "关闭(&C)", "", B},
    {"FileSaveItem", "FileItem", "保存(&S)", "Ctrl+S", 0},
    {"FileSaveAsItem", "FileItem", "另存为(&A)...", "", 0},
    {"FileSaveAsFolderItem", "FileItem", "另存为(&V)", "", S},
    {"ReSaveFolder0", "FileSaveAsFolderItem", "", "", H},
    {"ReSaveFolder1", "FileSaveAsFolderItem", "", "", H},
    {"ReSaveFolder2", "FileSaveAsFolderItem", "", "", H},
    {"ReSaveFolder3", "FileSaveAsFolderItem", "", "", H},
    {"ReSaveFolder4", "FileSaveAsFolderItem", "", "", H},
    {"ReSaveFolder5", "FileSaveAsFolderItem", "", "", H},
    {"ReSaveFolder6", "FileSaveAsFolderItem", "", "", H},
    {"ReSaveFolder7", "FileSaveAsFolderItem", "", "", H},
    {"FileRasterItem", "FileItem", "栅格化(&I)", "", S | B},
    {"FileRasterNewItem", "FileRasterItem", "输出为新建图像(&N)...", "", 0},
    {"FileRasterCopyItem", "FileRasterItem", "将结果拷贝到剪贴板(&C)...", "", 0},
    {"FilePrintSetItem", "FileItem", "页面设置(&R)...", "", B},
    {"FilePrintItem", "FileItem", "打印(&P)...", "", 0},
    {"FileTwainItem", "FileItem", "从 TWAIN32 设备导入(&T)...", "", B},
    {"FileCaptureItem", "FileItem", "捕捉(&K)", "", S},
    {"FileCaptureDesktopItem", "FileCaptureItem", "5 秒后全屏截图(&D)", "", 0},
    {"FileCaptureDeviceItem", "FileCaptureItem", "从设备导入(&V)...", "", 0},
    {"FileTabletItem", "FileItem", "数位板设置(&W)", "", S | B},
    {"FileTabletInitItem", "FileTabletItem", "初始化数位板(&I) ", "F8", 0},
    {"FileTabletMode0Item", "FileTabletItem", "映射 - 标准(&S)", "", K | B},
    {"FileTabletMode1Item", "FileTabletItem", "映射 - 主显示器(&P)", "", C},
    {"FileTabletMouseItem", "FileTabletItem", "使用鼠标坐标 (绘画位置偏移时使用)(&M)", "", C | B},
    {"FileEnvItem", "FileItem", "首选项(&E)...", "", B},
    {"FileQuitItem", "FileItem", "退出(&Q)", "Ctrl+Q", B},

    {"EditItem", "", "编辑(&E)", "", S},
    {"EditUndoItem", "EditItem", "还原(&Z)", "Ctrl+Z", 0},
    {"EditRedoItem", "EditItem", "重做(&Y)", "Ctrl+Y", 0},
    {"EditCutItem", "EditItem", "剪切(&X)", "Ctrl+X", B},
    {"EditCopyItem", "EditItem", "拷贝(&C)", "Ctrl+C", 0},
    {"EditCopyCombinedItem", "EditItem", "合并拷贝(&B)", "Ctrl+Alt+C", 0},
    {"EditPasteItem", "EditItem", "粘贴(&V)...", "Ctrl+V", 0},
    {"EditFillItem", "EditItem", "填充(&F)", "", B},
    {"EditFillPatternItem", "EditItem", "填充图案(&P)...", "", 0},
    {"EditClearItem", "EditItem", "清除(&D)", "", 0},
    {"EditSelectCutItem", "EditItem", "裁剪(&K)", "", B},
    {"EditResampleItem", "EditItem", "图像大小(&R)...", "", 0},
    {"EditResizeItem", "EditItem", "画布大小(&S)...", "", 0},
    {"EditRotateItem", "EditItem", "图像旋转(&K)", "", S},
    {"EditRotateRightItem", "EditRotateItem", "90 度（顺时针）(&R)", "", 0},
    {"EditRotateLeftItem", "EditRotateItem", "90 度（逆时针）(&L)", "", 0},
    {"EditRotate180Item", "EditRotateItem", "180 度(&1)", "", 0},
    {"EditRotateMirrorItem", "EditRotateItem", "水平翻转(&M)", "", B},
    {"EditRotateUpsideItem", "EditRotateItem", "垂直翻转(&U)", "", 0},
    {"EditLayerCombineItem", "EditItem", "拼合图像(&L)...", "", B},
    {"EditDraftDeleteItem", "EditItem", "删除全部底稿图层(&J)", "", 0},

    {"SelectItem", "", "选择(&S)", "", S},
    {"SelectAllItem", "SelectItem", "全选(&A)", "Ctrl+A", 0},
    {"SelectClearItem", "SelectItem", "取消选择(&D)", "Ctrl+D", 0},
    {"SelectInverseItem", "SelectItem", "反向(&I)", "", 0},
    {"SelectExtendItem", "SelectItem", "扩展选区(&E)...", "", B},
    {"SelectShrinkItem", "SelectItem", "收缩选区(&S)...", "", 0},
    {"SelectGaussItem", "SelectItem", "羽化(&G)...", "", 0},
    {"SelectRectItem", "SelectItem", "矩形化(&R)", "", 0},
    {"SelectConvertItem", "SelectItem", "从图层建立选区(&L)", "", B},
    {"SelectConvertAddItem", "SelectItem", "将图层添加到现有选区(&M)", "", 0},
    {"SelectTransformItem", "SelectItem", "变换选区(&T)", "Ctrl+T", B},
    {"SelectBorderItem", "SelectItem", "描边选区(&B)...", "Ctrl+B", 0},
    {"SelectAntsItem", "SelectItem", "显示选区蚂蚁线(&N)", "", K | B},
    {"SelectColorItem", "SelectItem", "色彩指示蒙版区域(&M)", "Ctrl+M", C},
    {"SelectSettingItem", "SelectItem", "显示设置(&V)...", "", 0},

    {"FilterItem", "", "滤镜(&T)", "", S},
    {"FilterColorItem", "FilterItem", "色调调整(&C)", "", S},
    {"FilterColorLevelItem", "FilterColorItem", "色阶(&L)...", "Ctrl+L", 0},
    {"FilterColorTonecurveItem", "FilterColorItem", "曲线(&V)...", "", 0},
    {"FilterColorChannelItem", "FilterColorItem", "通道(&C)...", "", 0},
    {"FilterColorHSVItem", "FilterColorItem", "色相(&H)...", "Ctrl+U", B},
    {"FilterColorBalanceItem", "FilterColorItem", "色彩平衡(&B)...", "", 0},
    {"FilterColorMonoYItem", "FilterColorItem", "二值化 / 亮度(&M)", "", B},
    {"FilterColorMonoRGBItem", "FilterColorItem", "二值化 / RGB 平均(&N)", "", 0},
    {"FilterColorPosterItem", "FilterColorItem", "色调分离(&P)...", "", B},
    {"FilterBlurItem", "FilterItem", "模糊(&B)", "", S},
    {"FilterBlurGaussItem", "FilterBlurItem", "高斯模糊(&G)...", "", 0},
    {"FilterBlurMotionItem", "FilterBlurItem", "动感模糊(&M)...", "", 0},
    {"FilterBlurRadialItem", "FilterBlurItem", "径向模糊(&R)...", "", 0},
    {"FilterPixelItem", "FilterItem", "像素化(&P)", "", S},
    {"FilterPixelMosaicItem", "FilterPixelItem", "马赛克(&M)...", "", 0},
    {"FilterPixelNoiseItem", "FilterPixelItem", "杂色(&N)...", "", 0},
    {"FilterDrawItem", "FilterItem", "绘图(&D)", "", S},
    {"FilterDrawConcentItem", "FilterDrawItem", "集中线(&L)...", "", 0},
    {"FilterDrawRyusenItem", "FilterDrawItem", "速度线(&R)...", "", 0},
    {"FilterDrawUniItem", "FilterDrawItem", "密集式闪光(&U)...", "", 0},
    {"FilterDrawCloudItem", "FilterDrawItem", "云彩(&C)", "", B},
    {"FilterDrawSandItem", "FilterDrawItem", "沙纹(&S)", "", 0},

    {"ViewItem", "", "视图(&V)", "", S},
    {"ViewZoomInItem", "ViewItem", "放大(&I)", "", 0},
    {"ViewZoomOutItem", "ViewItem", "缩小(&O)", "", 0},
    {"ViewConstItem", "ViewItem", "缩放倍率(&Z)", "", S},
    {"ViewZoom100Item", "ViewConstItem", "100%", "", 0},
    {"ViewZoom12Item", "ViewConstItem", "12.5%", "", B},
    {"ViewZoom25Item", "ViewConstItem", "25%", "", 0},
    {"ViewZoom33Item", "ViewConstItem", "33%", "", 0},
    {"ViewZoom50Item", "ViewConstItem", "50%", "", 0},
    {"ViewZoom66Item", "ViewConstItem", "66%", "", 0},
    {"ViewZoom100bItem", "ViewConstItem", "100%", "", 0},
    {"ViewZoom150Item", "ViewConstItem", "150%", "", 0},
    {"ViewZoom200Item", "ViewConstItem", "200%", "", 0},
    {"ViewZoom300Item", "ViewConstItem", "300%", "", 0},
    {"ViewZoomFitItem", "ViewItem", "打开时调整缩放倍率(&F)", "", C},
    {"ViewMirrorItem", "ViewItem", "水平翻转(&M)", "", C | B},
    {"ViewRotEndItem", "ViewItem", "复位旋转(&E)", "", 0},
    {"ViewAllEndItem", "ViewItem", "复位旋转/翻转(&N)", "", 0},
    {"ViewOldItem", "ViewItem", "优先显示 : 矢量(&V)", "F3", C | B},
    {"ViewNewItem", "ViewItem", "优先显示 : 像素(&B)", "F4", C},
    {"ViewRulerItem", "ViewItem", "显示标尺(&R)", "", C | B},
    {"ViewGridItem", "ViewItem", "显示网格(&G)", "Ctrl+G", C},
    {"ViewPixelGridItem", "ViewItem", "显示像素网格(放大率＞500%)", "Ctrl+Alt+G", C},
    {"ViewGridSetItem", "ViewItem", "网格设置(&S)...", "", 0},
    {"ViewAAItem", "ViewItem", "平滑旋转显示(&A)", "", C | B},
    {"ViewBrushsizeItem", "ViewItem", "显示画笔笔尖(&W)", "", C},
    {"ViewCheckerItem", "ViewItem", "显示透明区域网格(&T)", "", C},
    {"ViewEmphasisItem", "ViewItem", "突出当前图层(&L)", "", C},
    {"ViewLayerPreviewItem", "ViewItem", "图层预览(&P)", "", C},

    {"WindowItem", "", "窗口(&W)", "", S},
    {"WindowNaviItem", "WindowItem", "导航器(&N)", "", C},
    {"WindowLayerItem", "WindowItem", "图层(&L)", "", C},
    {"WindowObjectItem", "WindowItem", "图层信息(&O)", "", C},
    {"WindowBrushItem", "WindowItem", "画笔/图案(&B)", "", C},
    {"WindowBrushControlItem", "WindowItem", "画笔控制(&V)", "", C},
    {"WindowColorItem", "WindowItem", "颜色(&C)", "", C},
    {"WindowPaletteItem", "WindowItem", "色板库(&P)...", "", C},
    {"WindowTabItem", "WindowItem", "隐藏面板(&T)\tTab", "", B},
    {"WindowTabSettingItem", "WindowItem", "自定义隐藏面板(&H)...", "", 0},
    {"WindowInitItem", "WindowItem", "复位面板位置(&I)", "", B},
    {"WindowCanvasFixItem", "WindowItem", "设为画布的初始位置(&F)", "", 0},
    {"MDIChildSepalate", "WindowItem", "", "", H},
    {"MDIChildItem0", "WindowItem", "", "", C | H},
    {"MDIChildItem1", "WindowItem", "", "", C | H},
    {"MDIChildItem2", "WindowItem", "", "", C | H},
    {"MDIChildItem3", "WindowItem", "", "", C | H},
    {"MDIChildItem4", "WindowItem", "", "", C | H},

    {"HelpItem", "", "帮助(&H)", "", S},
    {"HelpOnlineItem", "HelpItem", "在线帮助(&H)...", "", 0},
    {"HelpFolderItem", "HelpItem", "打开设置文件夹(&F)...", "", 0},
    {"HelpVersionItem", "HelpItem", "版本信息(&V)...", "", B},
};
// clang-format on
const int kMenuRowCount = static_cast<int>(std::size(kMenuRows));

// Builds the rows in table order, which is also the order on screen. A submenu's row has to stand
// before the rows that name it as parent, and row names have to be unique, because emplace keeps
// the first entry and a second action of the same name could not be found again.
TMainMenu::TMainMenu(QMainWindow& window)
{
    bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    for (const TMenuRow& row : kMenuRows) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        // An empty parent means the menu bar. Only submenu rows may leave it empty or unresolved:
        // they then land on the bar, while the other branches below use parent without a check.
        QMenu* parent = *row.parent ? Submenu(row.parent) : nullptr;
        // The separator has to be added before the item, since both are appended to the end of the
        // menu. A row on the menu bar has no parent menu here, so the flag does nothing there.
        if (parent && (row.flags & kMenuSeparatorBefore))
            parent->addSeparator();
        QAction* action = nullptr;
        if (row.flags & kMenuSubmenu) {
            QMenu* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
            menu->setObjectName(name);
            // Registered at once, so that the very next row can already name this menu as its
            // parent.
            menus.emplace(row.name, menu);
            // A submenu is represented by the action that opens it. That lets the name, the flags
            // and the maps below treat submenus and plain items alike, and lets IsReachable see a
            // disabled or hidden menu.
            action = menu->menuAction();
        } else if (name == QLatin1String("MDIChildSepalate")) {
            // This row becomes a separator that has a name and an entry in the maps, unlike those
            // made by kMenuSeparatorBefore, so it can be shown or hidden later through Item. It
            // starts out hidden by its flag.
            action = parent->addSeparator();
        } else {
            // WindowTabItem carries a tab and its key text inside the caption and has no key of
            // its own, so the caption set here stays as it is. Rows with a key get a new text
            // further down.
            action = parent->addAction(caption);
        }
        // A submenu's action and its QMenu carry the same object name; they differ by type.
        action->setObjectName(name);
        // Comes before setChecked, as the checked state has a meaning only for a checkable action.
        action->setCheckable(row.flags & kMenuCheckable);
        action->setChecked(row.flags & kMenuChecked);
        action->setVisible(!(row.flags & kMenuHidden));
        // The key is only shown beside the caption: the owner binds it once
        // (see TMainForm_Menu.cpp). A key bound to the item as well would
        // match twice while the menu or the menu bar has the focus, and Qt
        // runs neither of two matches.
        if (*row.keys)
            action->setText(caption + QLatin1Char('\t')
                + QKeySequence(QString::fromLatin1(row.keys)).toString(QKeySequence::NativeText));
        // The maps store the names as strings of their own. The actions are plain pointers, owned
        // by the Qt objects they were added to and not by this class.
        items.emplace(row.name, action);
        // An empty parent is stored as well. It marks the top of the tree, which is where
        // IsReachable and TopMenuOf stop climbing.
        parents.emplace(row.name, row.parent);
    }
}

QAction* TMainMenu::Item(std::string_view name) const
{
    // The maps compare with std::less<>, which lets a string_view be looked up without building a
    // string first.
    const auto found = items.find(name);
    return found == items.end() ? nullptr : found->second;
}

// Finds the item for a page or makes it on first need. The table supplies indices 0 to 4, so index
// 5 is the first to create one, "MDIChildItem5"; a second call with 5 returns the same action with
// created false. The caller can use created to do once what a new action needs, such as connecting
// it.
QAction* TMainMenu::WindowItem(int index, bool& created)
{
    const std::string name = "MDIChildItem" + std::to_string(index);
    created = false;
    // Anything found counts as existing, whether it came from the table or from an earlier call.
    if (QAction* action = Item(name))
        return action;
    // Relies on the table holding a submenu row called WindowItem, as the result of Submenu is
    // used without a check. The action goes to the end of that menu, with an empty caption for the
    // caller to fill.
    QAction* action = Submenu("WindowItem")->addAction(QString());
    action->setObjectName(QString::fromStdString(name));
    action->setCheckable(true);
    // Starts hidden like the rows of the table, so that no blank entry shows before the caller has
    // given it a caption.
    action->setVisible(false);
    items.emplace(name, action);
    // Without this entry IsReachable would answer false for the new item and TopMenuOf would
    // return the item's own name.
    parents.emplace(name, "WindowItem");
    created = true;
    return action;
}

// Knows only the rows flagged as submenus; the name of a plain item gives null, although Item
// finds it.
QMenu* TMainMenu::Submenu(std::string_view name) const
{
    const auto found = menus.find(name);
    return found == menus.end() ? nullptr : found->second;
}

// Climbs from the item to the menu bar and gives up at the first disabled or hidden step. For
// EditRotateRightItem it checks that item, then EditRotateItem, then EditItem, whose empty parent
// ends the climb with true. The flags of every level are read because a closed menu above does not
// change the flags of the actions inside it.
bool TMainMenu::IsReachable(std::string_view name) const
{
    for (auto found = parents.find(name); found != parents.end(); found = parents.find(found->second)) {
        const QAction* action = Item(found->first);
        if (!action || !action->isEnabled() || !action->isVisible())
            return false;
        // Tested only after the action itself has passed, so a top-level menu that is disabled
        // still gives false.
        if (found->second.empty())
            return true;
    }
    // Reached when a name has no entry in parents: an unknown item, or a parent that is not in the
    // tree.
    return false;
}

// Follows the parents until the next one is empty. ReOpenItem3 leads to FileRecentFileItem and
// then to FileItem, which is returned; a top-level name returns itself. Whether the menus are
// enabled or shown plays no part here.
std::string TMainMenu::TopMenuOf(std::string_view name) const
{
    // A copy, since the climb replaces it at each level.
    std::string current(name);
    for (auto found = parents.find(current); found != parents.end() && !found->second.empty();
         found = parents.find(current))
        current = found->second;
    // An unknown name never enters the loop and is still in current, so this test turns it into
    // the empty result.
    return items.count(current) ? current : std::string();
}

} // namespace kiln
