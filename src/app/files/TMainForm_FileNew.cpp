// File > New and File > Open.
#include "app/mainwindow/TMainForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

#include "app/document/DocumentWindows.h"
#include "app/files/DialogFolder.h"
#include "app/files/NewDocument.h"
#include "app/files/OpenDocument.h"
#include "app/files/SaveDocument.h"
#include "app/files/ShowOpenDialog.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/works/TFormNewProject.h"
#include "dialogs/TFormNew.h"
#include "engine/CMangaEngine.h"
#include "image/ImageLimits.h"
#include "platform/MessageBox.h"
#include "util/AppMessageBox.h"
#include "util/CFileEnum.h"
#include "util/PathText.h"

namespace kiln {

// Runs the dialog modally and goes one of two ways on OK: the size page makes a blank document
// from the typed values, the other page opens a template file. Cancel makes nothing, but still
// reaches the refresh at the end; a form that is not found leaves before it.
void TMainForm::FileNewItemClick()
{
    auto* form = qobject_cast<TFormNew*>(FindForm("FormNew"));
    if (!form)
        return;
    form->DescribeSize();
    // Index -1 leaves the combo box with no entry chosen, so no type is picked when the dialog
    // opens.
    form->ComboBoxType->setCurrentIndex(-1);
    form->ButtonDelete->setEnabled(false);
    if (form->exec() == QDialog::Accepted) {
        if (form->SizePageActive()) {
            // A size or dpi text that is not a number makes nothing, silently.
            TNewPageValues values;
            // The message below needs both a document that was made and the limited flag. The
            // sizes it names are the ones in values, which are the ones the document was made
            // with.
            if (ReadNewPageValues(*form, values)) {
                // The style joins the form's list before the document is tried, so it is there
                // even if no document comes of it.
                form->styles.AddStyle(values.style);
                // A page that could not be made was not made at any size.
                if (NewDocumentWithPresets(
                        services, values.width, values.height, values.dpi, values.layerKind, values.preset)
                    && values.limited)
                    AppMessageBox(this,
                        "画布的宽度和高度为 " + std::to_string(kMinCanvasSide) + " - " + std::to_string(kMaxImageSide)
                            + " 像素，已创建 " + std::to_string(values.width) + " x " + std::to_string(values.height)
                            + " 像素的画布",
                        kIconInformation, kButtonsOk);
            }
        } else {
            const std::string path = form->SelectedTemplatePath();
            // A template opens as a new, unsaved page.
            if (!path.empty() && OpenDocumentFile(*this, path, false, true)) {
                // OpenDocumentFile has made the template the active document by now, so that is
                // the one renamed. Its path must go, or the page would still carry the template's
                // own file name; the status is updated after that so it can pick up the new name.
                if (IDocumentWindows* windows = services.documentWindows; windows && windows->ActiveDocument()) {
                    windows->ActiveDocument()->SetFilePath("Untitled");
                    windows->UpdateActiveStatus();
                }
            }
        }
    }
    RefreshAfterCommand(*this);
}

namespace {

// The save dialog of a new work; empty when cancelled.
std::string ChooseWorkFile(QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("SaveWorkDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a new work needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters { QString::fromUtf8("Panelwise 作品 (*.mdps)") };
    dialog.setNameFilters(filters);
    // A name typed without an extension gets this one: "story" comes back as "story.mdps".
    dialog.setDefaultSuffix(QStringLiteral("mdps"));
    dialog.setDirectory(StartDialogFolder(filters));
    if (!ExecFileDialog(dialog))
        return {};
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace

// Asks for the settings first and the file second. Until both are given and the folder has passed
// the check, layers->project is not touched, so leaving at any earlier point keeps the current
// work as it is.
void TMainForm::FileNewProjectItemClick()
{
    auto* form = qobject_cast<TFormNewProject*>(FindForm("FormNewProject"));
    auto* layers = qobject_cast<TFormLayer*>(FindForm("FormLayer"));
    if (!form || !layers)
        return;
    form->setWindowTitle(QString::fromUtf8("创建新作品"));
    form->SetPageCountEnabled(true);
    form->SetDefaults();
    if (form->exec() != QDialog::Accepted)
        return;

    // A chooseWorkFile that is set answers in place of the dialog; an empty path from either one
    // means cancelled.
    const std::string path = chooseWorkFile ? chooseWorkFile() : ChooseWorkFile(this);
    if (path.empty())
        return;

    // One work to a folder tree: a folder that holds a work, itself or in
    // any folder below it, takes no second one.
    CFileEnum works;
    works.AddExtension(".mdps");
    // For /a/b/new.mdps the search covers /a/b and below, so /a/b/c/old.mdps refuses it. Picking a
    // work file that already exists is refused too, since the search finds that file itself.
    works.Enumerate(PathDirectory(path), true);
    if (works.GetCount() > 0) {
        AppMessageBox(this, "不能创建到已存在作品的文件夹", kIconWarning, kButtonsOk);
        return;
    }
    // The settings go into the project first, because StartNewWork is handed nothing but the path.
    form->ReadSettings(layers->project, true);
    layers->StartNewWork(path);
    recentFiles.Add(path);
    recentFolders.Add(FolderOfPath(path));
}

void TMainForm::FileOpenItemClick()
{
    // The dialog starts in the folder of the last opened file, or gets an empty folder when there
    // is none yet. The refresh follows whether or not a file was opened.
    ShowOpenDialog(*this, settings.lastOpenFile.empty() ? std::string() : PathDirectory(settings.lastOpenFile));
    RefreshAfterCommand(*this);
}

} // namespace kiln
