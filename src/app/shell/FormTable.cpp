/*
 * Builds the program's windows from one table and gives the panels their first layout. CreateForms
 * walks kFormTable in order, calls each row's maker with the main window and keeps the result in
 * main.forms under the row's index. The order of the rows matters, because some makers look up a
 * window of an earlier row and hand it a pointer to their own. Functions given to dialogs look for
 * the active document when they are called, as documents come and go while these windows stay.
 * Once the windows exist, a timer gathers frame changes into single layout passes.
 */
#include "app/shell/FormTable.h"

#include "app/document/TFormSelectRange.h"
#include "app/document/TMDIChild.h"
#include "app/files/TFormPrintOut.h"
#include "app/filters/TFormFilterBalance.h"
#include "app/filters/TFormFilterChannel.h"
#include "app/filters/TFormFilterConcent.h"
#include "app/filters/TFormFilterContrast.h"
#include "app/filters/TFormFilterGauss.h"
#include "app/filters/TFormFilterHSV.h"
#include "app/filters/TFormFilterLevel.h"
#include "app/filters/TFormFilterMosaic.h"
#include "app/filters/TFormFilterMotion.h"
#include "app/filters/TFormFilterNoise.h"
#include "app/filters/TFormFilterPoster.h"
#include "app/filters/TFormFilterRadial.h"
#include "app/filters/TFormFilterRyusen.h"
#include "app/filters/TFormFilterTonecurve.h"
#include "app/filters/TFormFilterUni.h"
#include "app/mainwindow/MenuCommands.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TFormTab.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormBrushControl.h"
#include "app/panels/brushes/TFormBrushDesign.h"
#include "app/panels/brushes/TFormPatternPreview.h"
#include "app/panels/brushes/TFormTextureName.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/panels/colour/TFormColor.h"
#include "app/panels/colour/TFormPalette.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/panels/layers/TFormLayerHalftone.h"
#include "app/panels/layers/TFormLayerProperty.h"
#include "app/panels/layers/TFormLayerSelect.h"
#include "app/panels/navigator/TFormNavi.h"
#include "app/panels/objects/ObjectAddCommands.h"
#include "app/panels/objects/TFormKomaDiv.h"
#include "app/panels/objects/TFormObject.h"
#include "app/panels/objects/TFormObjectAdd.h"
#include "app/panels/objects/TFormObjectAddPolygon.h"
#include "app/panels/objects/TFormObjectComic.h"
#include "app/panels/objects/TFormObjectFiller.h"
#include "app/panels/objects/TFormObjectText.h"
#include "app/panels/tools/TFormAlign.h"
#include "app/panels/tools/TFormControl.h"
#include "app/panels/tools/TFormToolbar.h"
#include "app/preferences/TFormEnv.h"
#include "app/scene3d/TFormObject3D.h"
#include "app/scene3d/TFormObject3DProperty.h"
#include "app/shell/ApplicationOptions.h"
#include "app/shell/TAboutBox.h"
#include "app/shell/TFormLast.h"
#include "app/shell/TFormProgress.h"
#include "app/works/TFormNewProject.h"
#include "app/works/TFormNombreAdjust.h"
#include "app/works/TFormPageAdd.h"
#include "app/works/TFormPagePreview.h"
#include "app/works/TFormProjectExport.h"
#include "app/works/TFormProjectPages.h"
#include "app/works/TFormProjectWeb.h"
#include "dialogs/CaptionFit.h"
#include "dialogs/TFloatingPanel.h"
#include "dialogs/TFormCapture.h"
#include "dialogs/TFormDither.h"
#include "dialogs/TFormFillerProperty.h"
#include "dialogs/TFormGridSet.h"
#include "dialogs/TFormMove.h"
#include "dialogs/TFormNew.h"
#include "dialogs/TFormObjectImg.h"
#include "dialogs/TFormObjectProperty.h"
#include "dialogs/TFormPSDOption.h"
#include "dialogs/TFormPaletteProp.h"
#include "dialogs/TFormRasterizeOption.h"
#include "dialogs/TFormResample.h"
#include "dialogs/TFormResize2.h"
#include "dialogs/TFormRot.h"
#include "dialogs/TFormSelectMode.h"
#include "dialogs/TFormSelectWidth.h"
#include "dialogs/TFormZoom.h"
#include "platform/ProgressWindow.h"
#include "toolstate/CMangaControl.h"

#include <QDialog>
#include <QTimer>

namespace kiln {

namespace {

QWidget* MakeProgress(TMainForm& main)
{
    auto* form = new TFormProgress(&main);
    // Row 1 of the table, so the progress window is registered before CreateForms makes the
    // others.
    SetProgressWindow(form);
    return form;
}

QWidget* MakeNew(TMainForm& main)
{
    auto* form = new TFormNew(&main);
    // Set before FormCreate runs, so that the language is known while the form sets itself up.
    // Language 0 gives false, hence Chinese captions.
    form->englishCaptions = ApplicationOptions()->language != 0;
    // The settings store and both folders are read from the main window here, so they have to be
    // decided before CreateForms is called.
    form->FormCreate(main.config, main.settingsFolder, main.templateFolder);
    return form;
}

// A panel made on the main window that places itself from the settings.
template <class Form> QWidget* MakePlaced(TMainForm& main)
{
    // Form needs a constructor taking TMainForm& and a FormCreate taking the settings store. A
    // window that needs more wiring, such as the object panel, has a maker of its own.
    auto* form = new Form(main);
    form->FormCreate(main.config);
    return form;
}

QWidget* MakeColor(TMainForm& main)
{
    auto* form = new TFormColor(main);
    form->FormCreate(main.config);
    return form;
}

QWidget* MakeLayer(TMainForm& main)
{
    auto* form = new TFormLayer(main);
    form->FormCreate(main.config);
    return form;
}

QWidget* MakeObject(TMainForm& main)
{
    auto* form = new TFormObject(main);
    form->FormCreate(main.config);
    // An 8-bit layer's halftone row runs the layer panel's halftone command,
    // which keeps the undo step and the restore on Cancel in one place. The
    // panel is looked up at the double click: it may be made after this one.
    form->objectDialogs.layerHalftone = [&main](int32_t index) {
        // Without a layer panel the double click does nothing. The lambda holds main by reference,
        // so the object panel must not call it once the main window is gone.
        if (auto* layers = qobject_cast<TFormLayer*>(main.FindForm("FormLayer")))
            layers->EditLayerHalftone(index);
    };
    return form;
}

QWidget* MakeObjectText(TMainForm& main)
{
    auto* form = new TFormObjectText(main);
    form->FormCreate(main.config);
    return form;
}

QWidget* MakePalette(TMainForm& main)
{
    auto* form = new TFormPalette(main);
    form->FormCreate(main.config);
    return form;
}

QWidget* MakePaletteProp(TMainForm& main)
{
    return new TFormPaletteProp(&main);
}

QWidget* MakePSDOption(TMainForm& main)
{
    // The dialog is made once but used for whichever document is active at the time, so it gets a
    // function to ask instead of an engine pointer, which would dangle after its document closed.
    // The answer is null while no document is open.
    auto* form = new TFormPSDOption(&main, [&main]() -> const CMangaEngine* {
        const TMDIChild* window = ActiveDocumentWindow(main);
        return window ? window->engine.get() : nullptr;
    });
    form->FormCreate(main.config);
    return form;
}

// A modal dialog that its command fills before each use.
template <class Dialog> QWidget* MakeDialog(TMainForm& main)
{
    // Only the parent is passed: Dialog needs a constructor that takes a widget pointer, and no
    // settings are read at this point.
    return new Dialog(&main);
}

QWidget* MakeObjectAddPolygon(TMainForm& main)
{
    // The tool state belongs to the services, which outlive the main window, so the lambda may
    // keep a reference to it. Colour and fillAA are read at each call, and the preview can follow
    // changes made after the dialog was built.
    const CMangaControl& control = *main.services.control;
    return new TFormObjectAddPolygon(&main, [&control] {
        return TFormObjectAddPolygon::TPreviewFill { control.GetForeColor(), control.fillAA };
    });
}

// A dialog that writes into the active object while it is open.
template <class Dialog> QWidget* MakeObjectDialog(TMainForm& main)
{
    // Dialog's constructor takes the parent, a function that finds the engine to write into, and a
    // function to run after a change. Both functions look up the active document on every call, so
    // neither holds on to a closed one.
    return new Dialog(
        &main,
        [&main]() -> CMangaEngine* {
            // Null when no document window is active; the dialog has to test for it before it
            // writes.
            TMDIChild* window = ActiveDocumentWindow(main);
            return window ? window->engine.get() : nullptr;
        },
        [&main] {
            // Goes through the document window's FormResize so that the window catches up with the
            // object's new state; with no active document there is nothing to do.
            if (TMDIChild* window = ActiveDocumentWindow(main))
                window->FormResize();
        });
}

QWidget* MakePageAdd(TMainForm& main)
{
    // The template folder is taken from the main window now, so it must be set before the forms
    // are made.
    return new TFormPageAdd(&main, main.templateFolder);
}

QWidget* MakeProjectExport(TMainForm& main)
{
    return new TFormProjectExport(&main, main.fonts);
}

// The popup starts beside the layer panel and asks the panel, at each tick,
// whether the pointer rests on a page.
QWidget* MakePagePreview(TMainForm& main)
{
    // The layer panel is row 5 and this popup row 72, so the panel is there by now in the table's
    // order. Moving this row ahead of the panel's would leave the program without a preview.
    auto* layers = qobject_cast<TFormLayer*>(main.FindForm("FormLayer"));
    if (!layers)
        return nullptr;
    // Left plus width is the first column outside the panel: a frame at 100 that is 200 wide puts
    // the popup at 300, where QRect::right() would give 299 and overlap it by a pixel. The place
    // is worked out once, from the frame as it is now.
    const QRect frame = layers->frameGeometry();
    auto* form = new TFormPagePreview(
        &main, [layers] { return layers->IsPageHovered(); }, frame.left() + frame.width(), frame.top());
    // Gives the panel its way to the popup, while the popup's lambda holds the panel; each
    // therefore relies on the other staying alive as long as it is used.
    layers->pagePreview = form;
    return form;
}

QWidget* MakeCapture(TMainForm& main)
{
    // A device of a test's own has to be in the services before the forms are made, as the pointer
    // is handed over here.
    return new TFormCapture(&main, main.services.captureDevice);
}

QWidget* MakeAbout(TMainForm& main)
{
    return new TAboutBox(&main);
}

QWidget* MakeBrush(TMainForm& main)
{
    auto* form = new TFormBrush(main);
    form->FormCreate();
    // The designer is made here and not from its own row, whose maker is null, because it needs
    // the script folder, which is asked for after the brush window's FormCreate.
    auto* designer = new TFormBrushDesign(&main, form->GetScriptFolder());
    // CreateForms does this only for windows that makers return, and the designer is not returned,
    // so it is done by hand.
    FitCaptionsOnShow(designer);
    form->designer = designer;
    return form;
}

QWidget* MakeBrushControl(TMainForm& main)
{
    auto* form = new TFormBrushControl(main);
    form->FormCreate();
    return form;
}

QWidget* MakePatternPreview(TMainForm& main)
{
    auto* form = new TFormPatternPreview(main);
    form->FormCreate();
    return form;
}

QWidget* MakeToolbar(TMainForm& main)
{
    auto* form = new TFormToolbar(main);
    form->FormCreate();
    return form;
}

QWidget* MakeEnv(TMainForm& main)
{
    auto* form = new TFormEnv(&main);
    form->FormCreate();
    return form;
}

QWidget* MakeTab(TMainForm& main)
{
    return new TFormTab(&main);
}

// A window whose constructor takes the main window and does the rest.
template <class Form> QWidget* MakeOn(TMainForm& main)
{
    return new Form(main);
}

// The scene editor, also the object panel's editor of scene objects.
QWidget* MakeObject3D(TMainForm& main)
{
    auto* form = new TFormObject3D(main);
    // The object panel comes from an earlier row, so it can be found here. It keeps a bare pointer
    // to the editor, which is good only while this form lives; without the panel the form still
    // works by itself.
    if (auto* panel = qobject_cast<TFormObject*>(main.FindForm("FormObject")))
        panel->objectDialogs.scene = &form->EditDialog();
    return form;
}

// The manuscript guide dialog, also the object panel's editor of guides.
QWidget* MakeObjectComic(TMainForm& main)
{
    auto* form = new TFormObjectComic(&main);
    // The same link as for the scene editor, and again it depends on the object panel's row coming
    // before this one.
    if (auto* panel = qobject_cast<TFormObject*>(main.FindForm("FormObject")))
        panel->objectDialogs.comicGuide = &form->EditDialog();
    return form;
}

// The panel-division dialog reads its gutters from the engine settings.
QWidget* MakeKomaDiv(TMainForm& main)
{
    return new TFormKomaDiv(&main, *main.services.system);
}

QWidget* MakeLast(TMainForm& main)
{
    auto* form = new TFormLast(&main);
    // This is the table's last row, so the other windows that have makers exist by now and can be
    // connected. The connection is made before FormCreate, which gets the main window with that
    // wiring in place.
    ConnectDialogAddItems(main);
    form->FormCreate(main);
    return form;
}

} // namespace

// clang-format off
const TFormEntry kFormTable[kFormCount] = {
    {"TMainForm", "MainForm", false, nullptr}, // made first, by the application
    {"TFormProgress", "FormProgress", false, &MakeProgress},
    {"TFormResource", "FormResource", false, nullptr},
    {"TAboutBox", "AboutBox", false, &MakeAbout},
    {"TFormNavi", "FormNavi", true, &MakePlaced<TFormNavi>},
    {"TFormLayer", "FormLayer", true, &MakeLayer},
    {"TFormObject", "FormObject", true, &MakeObject},
    {"TFormColor", "FormColor", true, &MakeColor},
    {"TFormPalette", "FormPalette", true, &MakePalette},
    {"TFormToolbar", "FormToolbar", true, &MakeToolbar},
    {"TFormAlign", "FormAlign", true, &MakePlaced<TFormAlign>},
    {"TFormControl", "FormControl", true, &MakePlaced<TFormControl>},
    {"TFormBrush", "FormBrush", true, &MakeBrush},
    {"TFormBrushControl", "FormBrushControl", true, &MakeBrushControl},
    {"TFormObjectProperty", "FormObjectProperty", false, &MakeObjectDialog<TFormObjectProperty>},
    {"TFormLayerProperty", "FormLayerProperty", false, &MakeOn<TFormLayerProperty>},
    {"TFormGridSet", "FormGridSet", false, &MakeDialog<TFormGridSet>},
    {"TFormMaterial", "FormMaterial", false, nullptr},
    {"TFormBrushDesign", "FormBrushDesign", false, nullptr},
    {"TFormResize2", "FormResize2", false, &MakeDialog<TFormResize2>},
    {"TFormResample", "FormResample", false, &MakeDialog<TFormResample>},
    {"TFormExport", "FormExport", false, nullptr},
    {"TFormObjectText", "FormObjectText", true, &MakeObjectText},
    {"TFormObjectImg", "FormObjectImg", false, &MakeObjectDialog<TFormObjectImg>},
    {"TFormNew", "FormNew", true, &MakeNew},
    {"TFormRasterizeOption", "FormRasterizeOption", false, &MakeDialog<TFormRasterizeOption>},
    {"TFormPrintOut", "FormPrintOut", false, &MakeDialog<TFormPrintOut>},
    {"TFormSelectMode", "FormSelectMode", false, &MakeDialog<TFormSelectMode>},
    {"TFormCapture", "FormCapture", false, &MakeCapture},
    {"TFormDither", "FormDither", false, &MakeDialog<TFormDither>},
    {"TFormSelectExtend", "FormSelectExtend", false, &MakeDialog<TFormSelectExtend>},
    {"TFormObjectFiller", "FormObjectFiller", true, &MakePlaced<TFormObjectFiller>},
    {"TFormSelectRange", "FormSelectRange", false, &MakeOn<TFormSelectRange>},
    {"TFormRot", "FormRot", false, &MakeDialog<TFormRot>},
    {"TFormPaletteProp", "FormPaletteProp", false, &MakePaletteProp},
    {"TFormTextureProperty", "FormTextureProperty", false, &MakeOn<TFormTextureProperty>},
    {"TFormLayerHalftone", "FormLayerHalftone", false, &MakeOn<TFormLayerHalftone>},
    {"TFormLayerSelect", "FormLayerSelect", false, &MakeDialog<TFormLayerSelect>},
    {"TFormPSDOption", "FormPSDOption", false, &MakePSDOption},
    {"TFormMove", "FormMove", false, &MakeDialog<TFormMove>},
    {"TFormZoom", "FormZoom", false, &MakeDialog<TFormZoom>},
    {"TFormObjectAdd", "FormObjectAdd", false, &MakeDialog<TFormObjectAdd>},
    {"TFormObjectAddPolygon", "FormObjectAddPolygon", false, &MakeObjectAddPolygon},
    {"TFormObjectComic", "FormObjectComic", false, &MakeObjectComic},
    {"TFormSelectBorder", "FormSelectBorder", false, &MakeDialog<TFormSelectBorder>},
    {"TFormObject3D", "FormObject3D", false, &MakeObject3D},
    {"TFormObject3DProperty", "FormObject3DProperty", false, &MakeOn<TFormObject3DProperty>},
    {"TFormEnv", "FormEnv", false, &MakeEnv},
    {"TFormTextureName", "FormTextureName", false, &MakeOn<TFormTextureName>},
    {"TFormTab", "FormTab", false, &MakeTab},
    {"TFormFilterHSV", "FormFilterHSV", false, &MakeOn<TFormFilterHSV>},
    {"TFormFilterLevel", "FormFilterLevel", false, &MakeOn<TFormFilterLevel>},
    {"TFormFilterContrast", "FormFilterContrast", false, &MakeOn<TFormFilterContrast>},
    {"TFormFilterGauss", "FormFilterGauss", false, &MakeOn<TFormFilterGauss>},
    {"TFormFilterMosaic", "FormFilterMosaic", false, &MakeOn<TFormFilterMosaic>},
    {"TFormFilterPoster", "FormFilterPoster", false, &MakeOn<TFormFilterPoster>},
    {"TFormFillerProperty", "FormFillerProperty", false, &MakeDialog<TFormFillerProperty>},
    {"TFormFilterBalance", "FormFilterBalance", false, &MakeOn<TFormFilterBalance>},
    {"TFormFilterChannel", "FormFilterChannel", false, &MakeOn<TFormFilterChannel>},
    {"TFormFilterTonecurve", "FormFilterTonecurve", false, &MakeOn<TFormFilterTonecurve>},
    {"TFormFilterMotion", "FormFilterMotion", false, &MakeOn<TFormFilterMotion>},
    {"TFormFilterRadial", "FormFilterRadial", false, &MakeOn<TFormFilterRadial>},
    {"TFormFilterNoise", "FormFilterNoise", false, &MakeOn<TFormFilterNoise>},
    {"TFormFilterConcent", "FormFilterConcent", false, &MakeOn<TFormFilterConcent>},
    {"TFormFilterRyusen", "FormFilterRyusen", false, &MakeOn<TFormFilterRyusen>},
    {"TFormFilterUni", "FormFilterUni", false, &MakeOn<TFormFilterUni>},
    {"TFormPatternPreview", "FormPatternPreview", false, &MakePatternPreview},
    {"TFormNewProject", "FormNewProject", false, &MakeDialog<TFormNewProject>},
    {"TFormPageAdd", "FormPageAdd", false, &MakePageAdd},
    {"TFormProjectExport", "FormProjectExport", false, &MakeProjectExport},
    {"TFormProjectInsert", "FormProjectInsert", false, &MakeDialog<TFormProjectInsert>},
    {"TFormProjectDelete", "FormProjectDelete", false, &MakeDialog<TFormProjectDelete>},
    {"TFormPagePreview", "FormPagePreview", false, &MakePagePreview},
    {"TFormNombreAdjust", "FormNombreAdjust", false, &MakeDialog<TFormNombreAdjust>},
    {"TFormKomaDiv", "FormKomaDiv", false, &MakeKomaDiv},
    {"TFormProjectWeb", "FormProjectWeb", false, &MakeDialog<TFormProjectWeb>},
    {"TFormLast", "FormLast", false, &MakeLast}, // always last
};
// clang-format on

void CreateForms(TMainForm& main)
{
    // Starts at 1, as row 0 is the main window passed in. A row with a null maker is skipped and
    // its slot in main.forms is left as it was.
    for (int i = 1; i < kFormCount; ++i)
        if (kFormTable[i].create) {
            QWidget* form = kFormTable[i].create(main);
            // Stored before the next row is made, at the row's own index, so the slots of
            // main.forms and the rows of the table must keep the same order and count. The entry
            // is null if the maker returned null, as the page preview's can.
            main.forms[static_cast<size_t>(i)] = form;
            // The cast gives null for a window that is not a QDialog, so FitCaptionsOnShow has to
            // accept null.
            FitCaptionsOnShow(qobject_cast<QDialog*>(form));
        }
    // A window manager frames the panels and the main window after they
    // show, in no fixed order; a frame that became known lays the
    // default-placed panels out again, once for all the frames that came in
    // together, so that the last layout counts every frame whichever came
    // last. A panel's frame that arrived may be the moment the main
    // window's own is known too.
    auto* relayout = new QTimer(&main);
    relayout->setSingleShot(true);
    // A zero interval fires once the event loop has dealt with the events already waiting. Three
    // frame changes arriving together restart the timer each time and end in one timeout, not
    // three layouts.
    relayout->setInterval(0);
    QObject::connect(relayout, &QTimer::timeout, &main, [&main] {
        // The main window's frame is brought up to date first, since the panels are then laid out
        // by it.
        main.FollowFrame();
        RelayoutDefaultPanels(main);
    });
    // QTimer::start has several overloads; qOverload<> picks the one without arguments, which
    // keeps the interval of zero set above.
    QObject::connect(&main, &TMainForm::frameChanged, relayout, qOverload<>(&QTimer::start));
    // Runs after the loop that makes the windows, so no panel is missed. The cast drops empty
    // slots and windows that are not floating panels.
    for (QWidget* form : main.forms)
        if (auto* panel = qobject_cast<TFloatingPanel*>(form))
            QObject::connect(panel, &TFloatingPanel::frameChanged, relayout, qOverload<>(&QTimer::start));
    // Each panel placed itself as it was made, beside panels made before it;
    // laid out now, they stand clear of one another with the frames known
    // so far (all of them where the window system frames a window at once).
    RelayoutDefaultPanels(main);
}

} // namespace kiln
