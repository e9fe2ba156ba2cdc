/*
 * Runs the dialog that adds a page to a work, as a blank page, from a template or from an existing
 * .mdp file. ListFiles fills both lists, and picking a row loads that document's thumbnail and
 * draws it into the preview. UpdateState is the one place that decides which controls are enabled,
 * what the status bar says and whether OK is open, so each handler ends up there. Showing the
 * dialog clears the earlier choices through FormActivate. The caller reads the result through the
 * Selected, Chosen and Pixel getters.
 */
#include "app/works/TFormPageAdd.h"

#include "app/shell/CommandRoad.h"
#include "app/works/WorkPaperGroup.h"
#include "dialogs/CUnitSizeEdit.h"
#include "dialogs/DialogControls.h"
#include "dialogs/TImageBox.h"
#include "fileio/NativeDocument.h"
#include "platform/Cursor.h"
#include "util/CFileEnum.h"
#include "util/FileSystem.h"
#include "util/PathText.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "works/CMangaViewProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace kiln {

namespace {

// Size of the shared preview bitmap, of both image boxes and of the area a thumbnail is fitted
// into; they have to stay the same.
constexpr int kPreviewWidth = 154;
constexpr int kPreviewHeight = 187;
constexpr int32_t kDefaultDpi = 600;
// Far past any page side; the document's own limits apply after.
constexpr int32_t kMaxPixels = 1 << 30;

// Only bare file names go into the list, so whoever opens an entry has to put its folder back in
// front.
void FillList(QListWidget* list, const std::string& folder)
{
    list->clear();
    CFileEnum files;
    files.AddExtension(".mdp");
    files.Enumerate(folder, true);
    for (int i = 0; i < files.GetCount(); ++i)
        list->addItem(QString::fromStdString(PathFileName(files.GetFile(i))));
}

// In Qt the current item need not be selected, so both are asked for. An empty string stands for
// no choice.
std::string SelectedOf(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

} // namespace

TFormPageAdd::TFormPageAdd(QWidget* parent, std::string templateFolder)
    : QDialog(parent)
    , m_templateFolder(std::move(templateFolder))
{
    setObjectName(QStringLiteral("FormPageAdd"));
    setWindowTitle(QString::fromUtf8("创建页面"));
    setFixedSize(327, 342);

    PageControl = Place<QTabWidget>(this, "PageControl", 4, 4, 319, 250);
    // Made without a parent; addTab hands each sheet to the tab widget, which then owns it.
    TabSheetNew = new QWidget;
    TabSheetNew->setObjectName(QStringLiteral("TabSheetNew"));
    TabSheetTemplate = new QWidget;
    TabSheetTemplate->setObjectName(QStringLiteral("TabSheetTemplate"));
    TabSheetFile = new QWidget;
    TabSheetFile->setObjectName(QStringLiteral("TabSheetFile"));
    PageControl->addTab(TabSheetNew, QString::fromUtf8("新建"));
    PageControl->addTab(TabSheetTemplate, QString::fromUtf8("从模板新建"));
    PageControl->addTab(TabSheetFile, QString::fromUtf8("打开文件"));

    CheckBoxProject = Place<QCheckBox>(TabSheetNew, "CheckBoxProject", 8, 6, 200, 18);
    CheckBoxProject->setText(QString::fromUtf8("使用作品的设置"));
    CheckBoxProject->setChecked(true);
    paper = new TWorkPaperGroup(TabSheetNew, 8, 28, 4);

    // One bitmap serves both image boxes, since only one of their tabs shows at a time.
    // DrawPreview repaints it when the tab changes.
    m_preview.Resize(kPreviewWidth, kPreviewHeight);
    m_preview.Fill(0xFFFFFFFFu);
    Place<QLabel>(TabSheetTemplate, "LabelTemplate", 8, 6, 140, 16)->setText(QString::fromUtf8("作品一览"));
    ListBoxTemplate = Place<QListWidget>(TabSheetTemplate, "ListBoxTemplate", 8, 24, 140, 187);
    PaintBoxTemplate = new TImageBox(TabSheetTemplate, m_preview);
    PaintBoxTemplate->setObjectName(QStringLiteral("PaintBoxTemplate"));
    PaintBoxTemplate->setGeometry(154, 24, kPreviewWidth, kPreviewHeight);
    Place<QLabel>(TabSheetFile, "LabelMdp", 8, 6, 200, 16)->setText(QString::fromUtf8("*.mdp 格式文件一览"));
    ListBox = Place<QListWidget>(TabSheetFile, "ListBox", 8, 24, 140, 187);
    PaintBox = new TImageBox(TabSheetFile, m_preview);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(154, 24, kPreviewWidth, kPreviewHeight);

    Place<QLabel>(this, "LabelFilename", 8, 264, 48, 16)->setText(QString::fromUtf8("文件名"));
    EditFilename = Place<QLineEdit>(this, "EditFilename", 60, 260, 200, 22);
    Place<QLabel>(this, "LabelExt", 264, 264, 40, 16)->setText(QStringLiteral(".mdp"));
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 152, 292, 80, 24);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 240, 292, 80, 24);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 323, 327, 19);
    StatusBar->setSizeGripEnabled(false);

    EditFilename->installEventFilter(this);
    // Connected only now because the first addTab already emits currentChanged, at a time when the
    // controls UpdateState uses did not exist yet. Each tab has its own rule for OK, and the
    // shared bitmap may still hold the other tab's picture.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        UpdateState();
        DrawPreview();
    });
    // clicked fires for the user's clicks but not for setChecked, so FormActivate can tick the box
    // without running this handler.
    connect(CheckBoxProject, &QCheckBox::clicked, this, CommandRoad(this, &TFormPageAdd::CheckBoxProjectClick));
    // Both signals are needed: moving by keyboard gives no itemClicked, and clicking the row that
    // is already current gives no currentRowChanged.
    connect(ListBox, &QListWidget::itemClicked, this, &TFormPageAdd::ListBoxClick);
    connect(ListBox, &QListWidget::currentRowChanged, this, &TFormPageAdd::ListBoxClick);
    connect(ListBoxTemplate, &QListWidget::itemClicked, this, &TFormPageAdd::ListBoxTemplateClick);
    connect(ListBoxTemplate, &QListWidget::currentRowChanged, this, &TFormPageAdd::ListBoxTemplateClick);
    connect(EditFilename, &QLineEdit::textChanged, this, &TFormPageAdd::UpdateState);
}

// The folder is not remembered here. ListBoxClick opens entries from workFolder, so both must name
// the same place.
void TFormPageAdd::ListFiles(const std::string& folder)
{
    const WaitCursorScope wait;
    FillList(ListBox, folder);
    FillList(ListBoxTemplate, m_templateFolder);
}

void TFormPageAdd::ShowWorkSettings(const CMangaViewProject& work)
{
    // Only the address is kept, for CheckBoxProjectClick to read later, so the work has to outlive
    // that use.
    m_work = &work;
    paper->ShowWork(work);
}

bool TFormPageAdd::NewPageActive() const
{
    return PageControl->currentWidget() == TabSheetNew;
}

bool TFormPageAdd::TemplatePageActive() const
{
    return PageControl->currentWidget() == TabSheetTemplate;
}

bool TFormPageAdd::FilePageActive() const
{
    return PageControl->currentWidget() == TabSheetFile;
}

std::string TFormPageAdd::SelectedFile() const
{
    return SelectedOf(ListBox);
}

std::string TFormPageAdd::SelectedTemplate() const
{
    return SelectedOf(ListBoxTemplate);
}

// Drops the fraction and keeps the result within 0 to kMaxPixels: 2894.7 gives 2894, and a
// negative width gives 0.
int32_t TFormPageAdd::PixelWidth() const
{
    return ClampedTrunc<int32_t>(paper->binding.width, 0, kMaxPixels);
}

int32_t TFormPageAdd::PixelHeight() const
{
    return ClampedTrunc<int32_t>(paper->binding.height, 0, kMaxPixels);
}

int32_t TFormPageAdd::ChosenDpi() const
{
    // Falls back to 600 when the resolution text yields no number.
    return paper->Dpi().value_or(kDefaultDpi);
}

int32_t TFormPageAdd::ChosenLayerKind() const
{
    const int32_t item = paper->ComboBoxLayer->currentIndex();
    // Items 1 to 3 pass through; anything else, including the -1 of a box with no selection,
    // becomes 0.
    return item >= 1 && item <= 3 ? item : 0;
}

int32_t TFormPageAdd::ChosenPreset() const
{
    return paper->ComboBoxType->currentIndex();
}

void TFormPageAdd::UpdateState()
{
    paper->SetEnabled(!CheckBoxProject->isChecked());
    // A blank or template page is saved under a new name, while an existing file keeps its own, so
    // the name field is locked on the file tab.
    const bool named = !FilePageActive();
    bool ok = false;
    QString status;
    if (named) {
        const std::string name = EditFilename->text().toStdString();
        // Validity is tested first, so a path is built only from a usable name. With "page01" the
        // next test looks for page01.mdp in workFolder.
        if (!IsValidFileName(name)) {
            status = QString::fromUtf8("无效的文件名");
        } else if (DoesFileExist(workFolder + name + ".mdp")) {
            status = QString::fromUtf8("文件名重复");
        } else {
            // A template page needs its template chosen as well.
            ok = !TemplatePageActive() || !SelectedTemplate().empty();
        }
    } else {
        status = QString::fromUtf8("只能添加与作品在同一文件夹下的文件");
        // A thumbnail must have been read before OK opens on this tab.
        ok = m_fileLoaded;
    }
    // These captions are not kept as members, so they are found by object name; renaming them in
    // the constructor would leave them out here.
    for (const char* name : { "LabelFilename", "LabelExt" })
        if (QWidget* label = findChild<QWidget*>(QString::fromLatin1(name)))
            label->setEnabled(named);
    EditFilename->setEnabled(named);
    BitBtnOk->setEnabled(ok);
    // This runs at every change of the name, so an unchanged message is not sent again.
    if (StatusBar->currentMessage() != status)
        StatusBar->showMessage(status);
}

void TFormPageAdd::DrawPreview()
{
    const bool file = FilePageActive();
    if (!file && !TemplatePageActive())
        return;
    // The checkerboard wipes the previous picture and stays alone when nothing is loaded.
    m_preview.FillCheckerRect(0, 0, m_preview.width, m_preview.height, 0xFFFFFFFFu, 0xFFE0E0E0u, 4, 0, 0);
    const CImage32& thumbnail = file ? m_fileThumbnail : m_templateThumbnail;
    // Centred with integer halves: a 154 by 100 thumbnail in the 154 by 187 preview lands at x 77
    // - 77 = 0 and y 93 - 50 = 43.
    if (file ? m_fileLoaded : m_templateLoaded)
        m_preview.CopyAt(
            m_preview.width / 2 - thumbnail.width / 2, m_preview.height / 2 - thumbnail.height / 2, thumbnail);
    (file ? PaintBox : PaintBoxTemplate)->update();
}

void TFormPageAdd::FormActivate()
{
    // Clearing a current row can run the click handlers; they find no name, load nothing and only
    // update the state.
    ListBox->setCurrentRow(-1);
    ListBoxTemplate->setCurrentRow(-1);
    m_fileLoaded = false;
    m_templateLoaded = false;
    CheckBoxProject->setChecked(true);
    // setChecked does not run CheckBoxProjectClick, so the paper controls are locked from here.
    UpdateState();
    DrawPreview();
}

// Serves both lists: the caller passes the image and flag of its own tab. The flag is set only
// after reading and scaling have both succeeded, and the preview is redrawn only then.
void TFormPageAdd::LoadThumbnail(const std::string& path, CImage32& thumbnail, bool& loaded)
{
    if (!DoesFileExist(path))
        return;
    CImage32 read;
    int32_t w = 0, h = 0;
    // An empty image is turned away before its sides reach the fitting step.
    if (!ReadNativeDocumentThumbnail(read, path, w, h) || read.width <= 0 || read.height <= 0)
        return;
    NRECT fit;
    FitRectKeepAspect(kPreviewWidth, kPreviewHeight, read.width, read.height, fit);
    // Only the size of the fitted rectangle is used; DrawPreview works out the position itself.
    if (!thumbnail.Resize(fit.width, fit.height) || !thumbnail.StretchFrom(read, 1, nullptr))
        return;
    loaded = true;
    DrawPreview();
}

void TFormPageAdd::ListBoxClick()
{
    const std::string name = SelectedFile();
    if (!name.empty())
        LoadThumbnail(workFolder + name, m_fileThumbnail, m_fileLoaded);
    // Runs even without a selection, so OK and the status follow a cleared list too.
    UpdateState();
}

void TFormPageAdd::ListBoxTemplateClick()
{
    const std::string name = SelectedTemplate();
    // The folder and name are joined without a separator, so m_templateFolder has to end in one,
    // as workFolder does.
    if (!name.empty())
        LoadThumbnail(m_templateFolder + name, m_templateThumbnail, m_templateLoaded);
    UpdateState();
}

void TFormPageAdd::CheckBoxProjectClick()
{
    // Checked again: the work's paper comes back.
    if (CheckBoxProject->isChecked() && m_work)
        paper->ShowWork(*m_work);
    UpdateState();
}

void TFormPageAdd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

bool TFormPageAdd::eventFilter(QObject* watched, QEvent* event)
{
    // textChanged covers edits; a key that leaves the text as it was still repeats the check for a
    // file of that name on disk.
    if (watched == EditFilename && event->type() == QEvent::KeyRelease)
        UpdateState();
    return QDialog::eventFilter(watched, event);
}

} // namespace kiln
