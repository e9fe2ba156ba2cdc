/*
 * Collects the size, resolution and layer kind of a new canvas, or the choice of a template file.
 * sizeBinding holds the size, and the edits, unit boxes, presets and recent styles all feed it,
 * with the resolution read afresh from ComboBoxDpi at each use. The handlers then redraw the one
 * shared preview and the status text where their change calls for it. The constructor builds the
 * controls, FormCreate must follow before the first show to attach the binding and load the
 * settings, and every show refreshes the template list through FormActivate. SaveSettings writes
 * the state back.
 */
#include "dialogs/TFormNew.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>

#include "dialogs/DialogControls.h"
#include "dialogs/GetPaperSizeCm.h"
#include "dialogs/TImageBox.h"
#include "fileio/NativeDocument.h"
#include "platform/Cursor.h"
#include "util/CConfigFile.h"
#include "util/CFileEnum.h"
#include "util/FileSystem.h"
#include "util/NRECT.h"
#include "util/NumberText.h"
#include "util/PathText.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr const char* kSection = "NewWindow";
constexpr int32_t kDefaultSide = 2000;
// Has to agree with the "600" CreateControls puts into ComboBoxDpi: without a stored Dpi the
// binding starts from this number while the box keeps that text.
constexpr int32_t kDefaultDpiValue = 600;
constexpr int32_t kDefaultLayer = 2; // 32bpp
constexpr int32_t kPreviewWidth = 121;
constexpr int32_t kPreviewHeight = 153;

void AddItems(QComboBox* combo, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
}

// A stored unit or layer index outside its combo's items keeps the default:
// an empty combo would leave the dialog unable to show or read a sizeBinding.
int32_t IndexOr(int32_t value, int32_t count, int32_t fallback)
{
    // For the four layer items, a stored 3 stays 3, while 4 or -1 gives the fallback.
    return value >= 0 && value < count ? value : fallback;
}

} // namespace

TFormNew::TFormNew(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNew"));
    setWindowTitle(QString::fromUtf8("新建图像"));
    CreateControls();
}

TFormNew::~TFormNew() = default;

void TFormNew::CreateControls()
{
    setFixedSize(597, 270);

    PageControl = Place<QTabWidget>(this, "PageControl", 4, 4, 589, 220);
    // Made without a parent; addTab below hands the page to the tab widget, which then owns it.
    TabSheetSize = new QWidget;
    TabSheetSize->setObjectName(QStringLiteral("TabSheetSize"));
    TabSheetTemplate = new QWidget;
    TabSheetTemplate->setObjectName(QStringLiteral("TabSheetTemplate"));
    PageControl->addTab(TabSheetSize, QString::fromUtf8("尺寸"));
    PageControl->addTab(TabSheetTemplate, QString::fromUtf8("模板"));

    QWidget* s = TabSheetSize;
    PlaceCaption(s, "宽度", 8, 12);
    EditWidth = Place<QLineEdit>(s, "EditWidth", 64, 8, 90, 22);
    ComboBoxX = Place<QComboBox>(s, "ComboBoxX", 158, 8, 70, 22);
    PlaceCaption(s, "高度", 8, 40);
    EditHeight = Place<QLineEdit>(s, "EditHeight", 64, 36, 90, 22);
    ComboBoxY = Place<QComboBox>(s, "ComboBoxY", 158, 36, 70, 22);
    for (QLineEdit* edit : { EditWidth, EditHeight })
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The item index is used as the unit code, in setCurrentIndex(SizeUnitCm) for one, so the
    // items must stand in the order of the SizeUnit constants.
    for (QComboBox* combo : { ComboBoxX, ComboBoxY })
        AddItems(combo, { "pixel", "cm", "inch" });
    PlaceCaption(s, "预设", 8, 68);
    ComboBoxType = Place<QComboBox>(s, "ComboBoxType", 64, 64, 164, 22);
    // ComboBoxTypeSelect passes the item index on to GetPaperSizeCm, so an extra item in front
    // would shift every preset.
    for (const TPaperPreset& preset : kPaperPresets)
        ComboBoxType->addItem(QString::fromUtf8(preset.item));
    PlaceCaption(s, "分辨率", 8, 96);
    ComboBoxDpi = Place<QComboBox>(s, "ComboBoxDpi", 64, 92, 90, 22);
    SetNumberEditable(ComboBoxDpi);
    // Without this, Enter in the box would add the typed number to the list.
    ComboBoxDpi->setInsertPolicy(QComboBox::NoInsert);
    AddItems(ComboBoxDpi, { "1200", "720", "600", "300", "300", "150", "96" });
    ComboBoxDpi->setEditText(QStringLiteral("600"));
    PlaceCaption(s, "DPI", 158, 96);
    PlaceCaption(s, "图层", 8, 124);
    ComboBoxLayer = Place<QComboBox>(s, "ComboBoxLayer", 64, 120, 164, 22);
    AddItems(ComboBoxLayer, { "1bpp (二值)", "8bpp (灰度)", "32bpp (彩色)", "矢量" });
    PlaceCaption(s, "最近使用样式", 240, 8);
    ListBoxStyle = Place<QListWidget>(s, "ListBoxStyle", 240, 26, 196, 126);
    ButtonDelete = Place<QPushButton>(s, "ButtonDelete", 240, 158, 100, 24);
    ButtonDelete->setText(QString::fromUtf8("删除样式"));
    PlaceCaption(s, "预览", 448, 8);
    PaintBoxPreview = new TImageBox(s, preview);
    PaintBoxPreview->setObjectName(QStringLiteral("PaintBoxPreview"));
    PaintBoxPreview->setGeometry(448, 26, kPreviewWidth, kPreviewHeight);

    QWidget* t = TabSheetTemplate;
    PlaceCaption(t, "模板文件", 8, 8);
    ListBoxTemplate = Place<QListWidget>(t, "ListBoxTemplate", 8, 26, 300, 126);
    ButtonTemplate = Place<QPushButton>(t, "ButtonTemplate", 8, 158, 140, 24);
    ButtonTemplate->setText(QString::fromUtf8("打开模板文件夹"));
    PlaceCaption(t, "预览", 448, 8);
    PaintBoxPreview2 = new TImageBox(t, preview);
    PaintBoxPreview2->setObjectName(QStringLiteral("PaintBoxPreview2"));
    PaintBoxPreview2->setGeometry(448, 26, kPreviewWidth, kPreviewHeight);

    BitBtnOk = Place<QPushButton>(this, "BitBtnOk", 420, 228, 80, 24);
    BitBtnOk->setText(QStringLiteral("OK"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = Place<QPushButton>(this, "BitBtnCancel", 508, 228, 80, 24);
    BitBtnCancel->setText(QStringLiteral("Cancel"));
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 251, 597, 19);
    StatusBar->setSizeGripEnabled(false);

    setTabOrder(EditWidth, ComboBoxX);
    setTabOrder(ComboBoxX, EditHeight);
    setTabOrder(EditHeight, ComboBoxY);
    setTabOrder(ComboBoxY, ComboBoxType);
    setTabOrder(ComboBoxType, ComboBoxDpi);
    setTabOrder(ComboBoxDpi, ComboBoxLayer);
    setTabOrder(ComboBoxLayer, ListBoxStyle);
    setTabOrder(ListBoxStyle, ButtonDelete);

    // Key releases drive the edits (the binding reads its text then), the
    // Delete key the style list.
    for (QWidget* w : { static_cast<QWidget*>(EditWidth), static_cast<QWidget*>(EditHeight),
             static_cast<QWidget*>(ComboBoxDpi), static_cast<QWidget*>(ListBoxStyle) })
        w->installEventFilter(this);

    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only now because adding the first tab already emits currentChanged, and
    // PageControlChange uses edits, lists and buttons that did not exist at that point.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    // activated reports the user's choice and not setCurrentIndex, so the handlers can set these
    // boxes without calling each other.
    connect(ComboBoxX, &QComboBox::activated, this, [this] { ComboBoxXSelect(); });
    connect(ComboBoxY, &QComboBox::activated, this, [this] { ComboBoxYSelect(); });
    connect(ComboBoxDpi, &QComboBox::activated, this, [this] { ApplyDpi(); });
    connect(ComboBoxType, &QComboBox::activated, this, [this] { ComboBoxTypeSelect(); });
    // A click, or the keyboard moving the selection, as the list's click.
    connect(ListBoxStyle, &QListWidget::itemClicked, this, [this] { ListBoxStyleClick(); });
    // Both signals are needed: the row change covers the arrow keys, the click covers a row that
    // is already current, as when a style is chosen again after the size was edited. A click on
    // another row can run the handler twice, with the same outcome.
    connect(ListBoxStyle, &QListWidget::currentRowChanged, this, [this] { ListBoxStyleClick(); });
    connect(ButtonDelete, &QPushButton::clicked, this, [this] { DeleteSelectedStyle(); });
    connect(ListBoxTemplate, &QListWidget::itemClicked, this, [this] { ListBoxTemplateClick(); });
    connect(ListBoxTemplate, &QListWidget::currentRowChanged, this, [this] { ListBoxTemplateClick(); });
    connect(ListBoxTemplate, &QListWidget::itemDoubleClicked, this, [this] { ListBoxTemplateDblClick(); });
    connect(ButtonTemplate, &QPushButton::clicked, this, [this] { ButtonTemplateClick(); });
}

void TFormNew::FormCreate(const CConfigFile& config, const std::string& settings, const std::string& templates)
{
    settingsFolder = settings;
    templateFolder = templates;
    templateWidth = 1;
    templateHeight = 1;

    // The variables start at the defaults because most GetInt results below go unchecked; only
    // Dpi's decides something, namely whether the box text is replaced.
    int32_t width = kDefaultSide, height = kDefaultSide, layer = kDefaultLayer;
    int32_t unitX = SizeUnitPixel, unitY = SizeUnitPixel, dpi = kDefaultDpiValue;
    config.GetInt(kSection, "Width", width);
    config.GetInt(kSection, "Height", height);
    if (config.GetInt(kSection, "Dpi", dpi))
        ComboBoxDpi->setEditText(QString::fromStdString(IntToString(dpi)));
    config.GetInt(kSection, "Layer", layer);
    config.GetInt(kSection, "UnitX", unitX);
    config.GetInt(kSection, "UnitY", unitY);

    sizeBinding.Attach(EditWidth, ComboBoxX, EditHeight, ComboBoxY);
    ComboBoxLayer->setCurrentIndex(IndexOr(layer, ComboBoxLayer->count(), kDefaultLayer));
    // The stored width and height are pixels whatever the stored units are, so they go in as
    // pixels first and the units are switched afterwards. For example, 2000 pixels at 600 dpi is
    // 3.33 inches; setting the unit first would make it 2000 inches.
    sizeBinding.SetSize(SizeUnitPixel, SizeUnitPixel, width, height, dpi);
    sizeBinding.SetWidthUnit(IndexOr(unitX, ComboBoxX->count(), SizeUnitPixel), dpi);
    sizeBinding.SetHeightUnit(IndexOr(unitY, ComboBoxY->count(), SizeUnitPixel), dpi);

    const std::string stylePath = settingsFolder + "style.xml";
    if (DoesFileExist(stylePath))
        styles.Load(stylePath);
    // The preview gets its size here, and ListBoxTemplateClick fits thumbnails into that size, so
    // this has to precede any choice of a template.
    preview.Resize(kPreviewWidth, kPreviewHeight);
    UpdateStatusText();
}

bool TFormNew::SaveSettings(CConfigFile& config) const
{
    config.SetInt(kSection, "UnitX", sizeBinding.widthUnit);
    config.SetInt(kSection, "UnitY", sizeBinding.heightUnit);
    // The fraction of a pixel is dropped: 21 cm at 600 dpi is 4960.63 pixels and is saved as 4960.
    // The limits keep a huge size within the integer's range.
    config.SetInt(kSection, "Width", ClampedTrunc<int32_t>(sizeBinding.width, INT32_MIN, INT32_MAX));
    config.SetInt(kSection, "Height", ClampedTrunc<int32_t>(sizeBinding.height, INT32_MIN, INT32_MAX));
    // With a text that is no number, the config's Dpi is not written.
    if (const std::optional<int32_t> dpi = Dpi())
        config.SetInt(kSection, "Dpi", *dpi);
    config.SetInt(kSection, "Layer", ComboBoxLayer->currentIndex());
    return styles.Save(settingsFolder + "style.xml");
}

std::optional<int32_t> TFormNew::Dpi() const
{
    // Takes the text and not the current item, since the box is editable: a typed 350 counts
    // though the list does not have it.
    return ParseDpiText(ComboBoxDpi->currentText().toStdString());
}

bool TFormNew::SizePageActive() const
{
    return PageControl->currentWidget() == TabSheetSize;
}

// Row i is style i, and ListBoxStyleClick and DeleteSelectedStyle use the row as the index into
// styles. Sorting or skipping lines here would make them apply or remove the wrong style.
void TFormNew::DescribeSize()
{
    // Each side is written in its own unit, pixels whole and the others with two decimals, giving
    // a line such as "21.00 cm * 29.70 cm / 600 dpi". A unit that is neither pixel nor cm is
    // written as inch.
    const auto part = [](double value, int32_t unit) {
        if (unit == SizeUnitPixel)
            return IntToString(ClampedTrunc<int32_t>(value, INT32_MIN, INT32_MAX)) + " pixel";
        return DoubleToFixedString(value, 2) + (unit == SizeUnitCm ? " cm" : " inch");
    };
    ListBoxStyle->clear();
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        const TMangaStyle& s = *styles.Get(i);
        const std::string line
            = part(s.width, s.widthUnit) + " * " + part(s.height, s.heightUnit) + " / " + IntToString(s.dpi) + " dpi";
        ListBoxStyle->addItem(QString::fromStdString(line));
    }
}

bool TFormNew::HasTemplateSelection() const
{
    // A row can stay current after it is deselected, so both are tested. The row test must come
    // first, as currentItem is null without a current row.
    return ListBoxTemplate->count() > 0 && ListBoxTemplate->currentRow() >= 0
        && ListBoxTemplate->currentItem()->isSelected();
}

std::string TFormNew::SelectedTemplatePath() const
{
    if (!HasTemplateSelection())
        return {};
    const std::string path = templateFolder + ListBoxTemplate->currentItem()->text().toStdString();
    // The list is only as fresh as the last FillTemplateList, so the file may have gone since.
    return DoesFileExist(path) ? path : std::string();
}

void TFormNew::FillTemplateList()
{
    const SavedCursor cursor = SetWaitCursor();
    // Only the folder itself: a file in a subfolder could be listed but
    // never previewed or opened by its bare name.
    CFileEnum files;
    files.AddExtension(".mdp");
    files.Enumerate(templateFolder, false);
    // This drops the selection too, so FormActivate updates the OK button after filling the list
    // and not before.
    ListBoxTemplate->clear();
    for (int i = 0; i < files.GetCount(); ++i)
        ListBoxTemplate->addItem(QString::fromStdString(PathFileName(files.GetFile(i))));
    RestoreCursor(cursor);
}

void TFormNew::FocusWidth()
{
    if (!SizePageActive())
        return;
    EditWidth->setFocus();
    EditWidth->selectAll();
}

void TFormNew::UpdateOkButton()
{
    // The size page leaves OK enabled whatever its edits hold; the template page needs a selected
    // row.
    BitBtnOk->setEnabled(SizePageActive() || HasTemplateSelection());
}

void TFormNew::ApplyDpi()
{
    // Runs on key releases as well as on a pick, so the text may be half typed or empty; the size
    // and the preview then stay as they were.
    const std::optional<int32_t> dpi = Dpi();
    if (!dpi)
        return;
    sizeBinding.Refresh(*dpi);
    DrawPreview();
    ComboBoxType->setCurrentIndex(-1);
}

void TFormNew::DeleteSelectedStyle()
{
    // The row has to be read before DescribeSize rebuilds the list. The button goes off last,
    // because ListBoxStyleClick would switch it on again.
    styles.Remove(ListBoxStyle->currentRow());
    DescribeSize();
    ButtonDelete->setEnabled(false);
}

void TFormNew::FormActivate()
{
    FillTemplateList();
    FocusWidth();
    UpdateOkButton();
    UpdateStatusText();
    DrawPreview();
}

void TFormNew::PageControlChange()
{
    FocusWidth();
    UpdateOkButton();
    UpdateStatusText();
    DrawPreview();
}

// Called on every key release in the edit, not just when the text changes, so an arrow key also
// empties the preset box. Without a readable dpi the binding keeps its earlier width.
void TFormNew::EditWidthKeyUp()
{
    if (const std::optional<int32_t> dpi = Dpi())
        sizeBinding.ReadWidth(*dpi);
    ComboBoxType->setCurrentIndex(-1);
    DrawPreview();
    UpdateStatusText();
}

void TFormNew::EditHeightKeyUp()
{
    if (const std::optional<int32_t> dpi = Dpi())
        sizeBinding.ReadHeight(*dpi);
    ComboBoxType->setCurrentIndex(-1);
    DrawPreview();
    UpdateStatusText();
}

void TFormNew::ComboBoxXSelect()
{
    if (const std::optional<int32_t> dpi = Dpi())
        sizeBinding.WidthUnitChanged(*dpi);
}

void TFormNew::ComboBoxYSelect()
{
    if (const std::optional<int32_t> dpi = Dpi())
        sizeBinding.HeightUnitChanged(*dpi);
}

void TFormNew::ComboBoxTypeSelect()
{
    if (!isVisible())
        return;
    ComboBoxX->setCurrentIndex(SizeUnitCm);
    ComboBoxY->setCurrentIndex(SizeUnitCm);
    // Start values, so that the edits still get a number if GetPaperSizeCm leaves the strings
    // alone.
    std::string width = "10.0", height = "10.0";
    GetPaperSizeCm(ComboBoxType->currentIndex(), width, height);
    EditWidth->setText(QString::fromStdString(width));
    EditHeight->setText(QString::fromStdString(height));
    const std::optional<int32_t> dpi = Dpi();
    const std::optional<double> w = ParseSizeText(width), h = ParseSizeText(height);
    // The edits' texts and the binding come from the same strings, so they agree: "10.0" at 600
    // dpi stands for about 2362 pixels.
    if (dpi && w && h)
        sizeBinding.SetSize(SizeUnitCm, SizeUnitCm, *w, *h, *dpi);
    DrawPreview();
    UpdateStatusText();
}

void TFormNew::ListBoxStyleClick()
{
    const TMangaStyle* style = styles.Get(ListBoxStyle->currentRow());
    // The list's row is -1 while nothing is current; without a style there is nothing to apply.
    if (!style)
        return;
    ButtonDelete->setEnabled(true);
    // Box and binding both get the style's dpi, because later edits convert with the number in the
    // box. Setting the text does not run ApplyDpi.
    ComboBoxDpi->setEditText(QString::fromStdString(IntToString(style->dpi)));
    sizeBinding.SetSize(style->widthUnit, style->heightUnit, style->width, style->height, style->dpi);
    ComboBoxType->setCurrentIndex(-1);
    UpdateStatusText();
    DrawPreview();
}

void TFormNew::ListBoxTemplateClick()
{
    if (!HasTemplateSelection())
        return;
    const std::string path = SelectedTemplatePath();
    // The file is gone: the preview and the template size stay those of the earlier choice.
    if (path.empty())
        return;
    CImage32 thumbnail;
    int32_t width = 1, height = 1;
    if (ReadNativeDocumentThumbnail(thumbnail, path, width, height) && thumbnail.width > 0) {
        NRECT fit;
        // Fits the picture into the preview with its proportions kept: 242 by 242 in the 121 by
        // 153 box becomes 121 by 121.
        FitRectKeepAspect(preview.width, preview.height, thumbnail.width, thumbnail.height, fit);
        if (templateThumbnail.Resize(fit.width, fit.height))
            templateThumbnail.StretchFrom(thumbnail, 1, nullptr);
    } else {
        // Drops the previous template's picture, which would otherwise be shown for this file.
        templateThumbnail.Free();
    }
    templateWidth = width;
    templateHeight = height;
    DrawPreview();
    UpdateOkButton();
    UpdateStatusText();
}

void TFormNew::ListBoxTemplateDblClick()
{
    if (HasTemplateSelection())
        accept();
}

void TFormNew::ButtonTemplateClick()
{
    const SavedCursor cursor = SetWaitCursor();
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(templateFolder)));
    RestoreCursor(cursor);
}

void TFormNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at every show, so files added to the template folder since the last use are listed.
    FormActivate();
}

bool TFormNew::eventFilter(QObject* watched, QEvent* event)
{
    // Sizes are read on release because the edit has taken the character by then; on the press its
    // text would still be the old one. These events are passed on afterwards.
    if (event->type() == QEvent::KeyRelease) {
        if (watched == EditWidth)
            EditWidthKeyUp();
        else if (watched == EditHeight)
            EditHeightKeyUp();
        else if (watched == ComboBoxDpi)
            ApplyDpi();
    } else if (event->type() == QEvent::KeyPress && watched == ListBoxStyle
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Delete is used up here, so the list does not get the key as well.
        DeleteSelectedStyle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kiln
