// Opening and creating the pages of the work: a page with a document opens
// it, a page without one asks the add-page dialog how to get one.
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/files/OpenDocument.h"
#include "app/files/SaveDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/works/TFormPageAdd.h"
#include "util/PathText.h"
#include "works/PageNumbers.h"

#include <QLineEdit>
#include <QTabBar>

namespace kiln {

std::string ZeroPadPageNumber(int64_t number)
{
    std::string zeros;
    for (const int64_t below : { 1000, 100, 10 })
        if (number < below)
            zeros += '0';
    return zeros + std::to_string(number);
}

void TFormLayer::ShowOpenedPage(TMDIChild& window, int32_t index)
{
    const CMangaPage* page = project.GetPage(index);
    if (page && project.nombre && window.engine) {
        StampPageNumbers(project, *page, *window.engine, TPageNumberFonts { NumberText(), m_main.fonts }, index);
        window.RedrawDocument();
    }
    TabControl->setCurrentIndex(1);
    UpdateTabPage();
}

bool TFormLayer::OpenPage(int32_t index)
{
    layerScrollPos = 0;
    CMangaPage* page = project.GetSelectedPage();
    if (!page)
        return false;
    const std::string folder = PathDirectory(project.path);
    if (page->HasFile()) {
        const std::string file = folder + page->filename;
        // An open page stays where it is, behind or not.
        if (FindOpenDocument(m_main, file) || !OpenDocumentFile(m_main, file, false, false))
            return true;
        if (TMDIChild* window = ActiveDocumentWindow(m_main))
            ShowOpenedPage(*window, index);
        return true;
    }
    // The facing page's document covers both pages of the sheet.
    if (const CMangaPage* facing = project.GetPage(project.GetFacingPage(index)); facing && facing->spread)
        return false;

    auto* form = qobject_cast<TFormPageAdd*>(m_main.FindForm("FormPageAdd"));
    if (!form)
        return false;
    form->ListFiles(folder);
    form->workFolder = folder;
    form->ShowWorkSettings(project);
    form->EditFilename->setText(QString::fromStdString(ZeroPadPageNumber(int64_t(project.begin) + index)));
    if (form->exec() != QDialog::Accepted)
        return false;

    const std::string name = form->EditFilename->text().toStdString() + ".mdp";
    bool changed = false;
    if (form->NewPageActive()) {
        if (!NewDocumentWithPresets(m_main.services, form->PixelWidth(), form->PixelHeight(), form->ChosenDpi(),
                form->ChosenLayerKind(), form->ChosenPreset()))
            return true;
        TMDIChild* window = ActiveDocumentWindow(m_main);
        if (!window)
            return true;
        SaveDocumentInPlace(m_main, *window, folder + name, false);
        // A save that failed leaves no file: reading it unlinks the page
        // again, and the window stays open, unsaved.
        page->filename = name;
        project.LoadPageThumbnail(index, changed);
        SaveWork();
        ShowOpenedPage(*window, index);
        Repaint();
    } else if (form->TemplatePageActive()) {
        const std::string chosen = form->SelectedTemplate();
        if (chosen.empty() || !OpenDocumentFile(m_main, m_main.templateFolder + chosen, false, true))
            return true;
        TMDIChild* window = ActiveDocumentWindow(m_main);
        // The page is named only once its file was written.
        if (!window || !SaveDocumentInPlace(m_main, *window, folder + name, false))
            return true;
        window->UpdateStatusBar();
        page->filename = name;
        project.LoadPageThumbnail(index, changed);
        SaveWork();
        ShowOpenedPage(*window, index);
        Repaint();
    } else if (form->FilePageActive()) {
        page->filename = form->SelectedFile();
        project.LoadPageThumbnail(index, changed);
        SaveWork();
        Repaint();
    }
    return true;
}

} // namespace kiln
