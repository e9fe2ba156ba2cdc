// Printing a work: every page read again from its file (open windows and
// their unsaved changes are not used), numbered, flattened to grey and sent
// to the printer as a sheet of one job, so a PDF file printer writes one
// document of all the sheets.
#include "app/panels/layers/TFormLayer.h"

#include "app/files/DocPrintPage.h"
#include "app/files/TFormPrintOut.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/DocRenderToPrinter.h"
#include "dialogs/TFormRasterizeOption.h"
#include "engine/CMangaEngine.h"
#include "engine/TCompositeOption.h"
#include "fileio/NativeDocument.h"
#include "fileio/VectorLayerXml.h"
#include "image/CImageTile.h"
#include "platform/MessageBox.h"
#include "platform/PrintJob.h"
#include "platform_qt/QtPrintJob.h"
#include "util/AppMessageBox.h"
#include "util/PathText.h"
#include "util/Progress.h"
#include "works/PageNumbers.h"

#include <QAction>
#include <QPrinter>

namespace kiln {

namespace {
constexpr const char* kNoPrinter = "无法获取打印机";
} // namespace

const CMangaPage* TFormLayer::FirstCreatedPage() const
{
    for (const CMangaPage& page : project.pages)
        if (page.HasFile())
            return &page;
    return project.GetPage(0);
}

bool TFormLayer::LoadPageDocument(CMangaEngine& document, const CMangaPage& page)
{
    if (!page.HasFile()) {
        // A blank sheet at the paper's size: printed at the work's
        // resolution, it covers the paper the work is drawn for.
        if (!document.NewCanvas(project.GetPaperWidthPixels(), project.GetPaperHeightPixels(), TLayerKind::Bits1))
            return false;
        document.SetDPI(project.dpi);
        return true;
    }
    const std::string file = PathDirectory(project.path) + page.filename;
    if (PathExtensionLower(file) != ".mdp")
        return true;
    const TVectorTextTools text { &m_main.fonts, &NumberText() };
    return OpenNativeDocument(document, file, &text, GetProgressCallback());
}

void TFormLayer::ManageExportPrintItemClick()
{
    auto* raster = qobject_cast<TFormRasterizeOption*>(m_main.FindForm("FormRasterizeOption"));
    auto* dialog = qobject_cast<TFormPrintOut*>(m_main.FindForm("FormPrintOut"));
    const CMangaPage* first = FirstCreatedPage();
    // A work without pages has nothing to set the dialog up from, nor to
    // print.
    if (!raster || !dialog || !first)
        return;
    if (!dialog->HasPrinter()) {
        AppMessageBox(this, kNoPrinter, kIconWarning, kButtonsOk);
        return;
    }
    // Always grey: the depth is fixed at 8 bits. The pages are not known
    // yet, so both switches are offered.
    TRasterizeRequest request;
    request.depth = 8;
    request.depthEnabled = false;
    request.colourEnabled = true;
    request.halftoneEnabled = true;
    if (!raster->Execute(request))
        return;
    TCompositeOption option;
    option.monoLayerColors = request.forceMonoColours;
    option.ignoreHalftone = request.ignoreHalftone;

    bool ready = false;
    {
        const ProgressBracket progress(false);
        CMangaEngine sample(m_main.align, m_main.system);
        // A first page that cannot be read still shows the paper.
        if (!LoadPageDocument(sample, *first) || sample.GetLayerCount() == 0)
            sample.NewCanvas(project.GetPaperWidthPixels(), project.GetPaperHeightPixels(), TLayerKind::Bits1);
        ready = dialog->Setup(sample);
    }
    int32_t position = PrintTopLeft;
    if (!ready || !dialog->ExecuteOneCopy(position))
        return;
    QPrinter& printer = dialog->Printer();
    printer.setCopyCount(1);
    const TPrintArea area = PrintAreaOf(dialog->PageInfo());
    const bool blankPages = ManageExportEmptyItem->isChecked();
    const std::unique_ptr<IPrintJob> job
        = printJobSource ? printJobSource(printer) : std::make_unique<QtPrintJob>(printer);
    // The job begins with the first sheet that is ready, so a run that
    // prints nothing writes no empty document.
    bool begun = false;

    for (int32_t i = 0; i < project.GetPageCount(); ++i) {
        const CMangaPage& page = project.pages[size_t(i)];
        // The facing page's spread document prints this page as its half.
        if (const CMangaPage* facing = project.GetPage(project.GetFacingPage(i)); facing && facing->spread)
            continue;
        if (!page.HasFile() && !blankPages)
            continue;
        CMangaEngine document(m_main.align, m_main.system);
        {
            const ProgressBracket progress(false);
            // A page whose file cannot be read, or that holds nothing to
            // print, is left out without a message of its own.
            if (!LoadPageDocument(document, page) || document.GetLayerCount() == 0)
                continue;
        }
        // A blank sheet has no guide, so it stays unnumbered.
        if (project.nombre)
            StampPageNumbers(project, page, document, TPageNumberFonts { NumberText(), m_main.fonts }, i);
        CImageTile8 grey;
        CMangaEngine flat(m_main.align, m_main.system);
        {
            const ProgressBracket progress(false);
            grey.Resize(document.width, document.height);
            if (!document.RenderCombinedTiles8(grey, option, 0, document.height, GetProgressCallback())
                || !flat.NewFromImage8(grey))
                continue;
        }
        // Printed at the page's own size on paper.
        flat.SetDPI(document.GetDPI());
        if (!CanRenderToPrinter(flat, area) || (begun ? !job->NewPage() : !job->Begin())) {
            if (begun)
                job->End();
            ReportPrintNotStarted(&m_main, printer);
            return;
        }
        begun = true;
        DocRenderPageToJob(*job, flat, area, position);
    }
    if (begun)
        job->End();
}

} // namespace kiln
