/*
 * Adds a shape, a comic guide or a 3D scene to the active document window, one handler for each
 * object menu item. A handler finds the window and its dialog first, prepares the dialog, runs it
 * modally and edits the document after OK. The box shapes share one path, which turns the entered
 * numbers into a canvas rectangle for a shape command; the polygon makes its own points around the
 * middle of the window. The guide and the scene are filled in a callback given to AddVectorObject,
 * whose result goes to the object panel.
 */
#include "app/panels/objects/ObjectAddCommands.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/ObjectAddDialogs.h"
#include "app/panels/objects/TFormObject.h"
#include "app/panels/objects/TFormObjectAdd.h"
#include "app/panels/objects/TFormObjectAddPolygon.h"
#include "commands/EditChange.h"
#include "commands/EditSelect.h"
#include "commands/EditShape.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVector.h"
#include "geometry/CShape.h"
#include "platform/Cursor.h"
#include "toolstate/CMangaControl.h"
#include "util/MessageCatalogue.h"
#include "util/SafeTrunc.h"
#include "view/CMangaViewBCB.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiln {

namespace {

// Message numbers, looked up with GetMessageText when an item runs. The last one names the new
// scene object; the others are dialog captions.
constexpr int kRectCaption = 33; // "矩形"
constexpr int kEllipseCaption = 35; // "椭圆"
constexpr int kPolygonCaption = 36; // "多边形"
constexpr int kFrameCaption = 41; // "画格"
constexpr int kRectFrameCaption = 42; // "矩形画格"
constexpr int kSceneName = 44; // "3D 透视"

// A new scene without a selection: 640 x 480 around the view's centre.
constexpr int32_t kSceneWidth = 640;
constexpr int32_t kSceneHeight = 480;

// Selects the shape command AddBoxShape ends in; the dialog and the placing are the same for all
// four.
enum class TAddedBox { Rect, Ellipse, RectFrame, Frame };

// A window without an engine counts as no window, so callers can use engine after a single null
// test.
TMDIChild* DocumentWindow(TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    return window && window->engine ? window : nullptr;
}

// After a shape added to layer index from the object menu: the window laid
// out, the layer's objects and picture said.
void ShowAddedShape(TMainForm& main, TMDIChild& window, int32_t index)
{
    // The layer is looked up by index after the edit; if there is none, the layout alone is
    // announced.
    const CMangaLayer* layer = window.engine->GetLayer(index);
    Announce(main, layer ? LaidOut(LayerObjectsEdited(*layer, index)) : LaidOut({}), &window);
}

// The canvas point under the middle of the document window's client
// area, without the view's turn.
CVector2<int32_t> ClientCentreOnCanvas(TMDIChild& window)
{
    // The halves are whole pixels: a client area 801 wide gives 400. The clamp moves the point to
    // the canvas edge when the middle of the window lies beyond the canvas.
    const DPoint centre = window.view.Info().ScreenToDocUnrotated(window.Form->width() / 2, window.Form->height() / 2);
    return ClampToCanvas(centre, window.engine->width, window.engine->height);
}

// Both lookups come before the dialog opens, so a missing window or form ends the command without
// a message, and a cancel returns before any edit. The position edit carries x in its width field
// and y in its height field.
void AddBoxShape(TMainForm& main, TAddedBox shape, int caption)
{
    TMDIChild* window = DocumentWindow(main);
    auto* dialog = qobject_cast<TFormObjectAdd*>(main.FindForm("FormObjectAdd"));
    if (!window || !dialog)
        return;
    CMangaEngine& document = *window->engine;
    dialog->SetPageCaption(QString::fromStdString(GetMessageText(caption)));
    dialog->SetDpi(document.GetDPI());
    if (dialog->exec() != QDialog::Accepted)
        return;
    const NRECT box = PlaceAddedBox(dialog->PositionMode(), dialog->positionEdit.width, dialog->positionEdit.height,
        dialog->sizeEdit.width, dialog->sizeEdit.height, window->view.GetCenterDocPoint(), document.width,
        document.height);
    const CMangaControl& control = *main.services.control;
    const uint32_t colour = control.GetForeColor();
    const uint8_t opacity = control.FillOpacity();
    // Doubles again after the truncation: the shape still lies on whole pixels, and the corner
    // list below takes the values without narrowing.
    const double x = box.x, y = box.y, w = box.width, h = box.height;
    // The shape goes into the active layer.
    const int32_t index = document.GetActiveLayerIndex();
    {
        // The inner block ends before the announcement, so the wait scope covers the edit alone.
        const WaitCursorScope wait;
        switch (shape) {
        case TAddedBox::Rect:
            EditShapeRect(window->input, x, y, w, h, w, h, colour, opacity);
            break;
        case TAddedBox::Ellipse:
            EditShapeEllipse(window->input, x, y, w, h, w, h, colour, opacity);
            break;
        case TAddedBox::RectFrame:
            EditShapeRectFrame(window->input, x, y, w, h, w, h, colour, opacity);
            break;
        case TAddedBox::Frame: {
            // The corners run around the box from its top left: x 10, y 20, 100 x 50 gives
            // (10,20), (110,20), (110,70), (10,70).
            std::vector<CVector2<double>> corners { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } };
            EditShapeFrame(window->input, corners, colour, opacity);
            break;
        }
        }
    }
    ShowAddedShape(main, *window, index);
}

} // namespace

// The size is truncated before it is halved, and the halves are integer divisions. On a canvas
// 1001 wide, a box 101 wide is centred at x = 500 - 50 = 450. Around a view centre of 300.7 the
// same box gets 250.7, truncated to 250. Any other mode keeps the entered x and y.
NRECT PlaceAddedBox(
    int32_t mode, double x, double y, double w, double h, CVector2<double> viewCentre, int32_t canvasW, int32_t canvasH)
{
    NRECT box(TruncCoord(x), TruncCoord(y), TruncCoord(w), TruncCoord(h));
    if (mode == TFormObjectAdd::PositionViewCentre) {
        box.x = TruncCoord(viewCentre.x - box.width / 2);
        box.y = TruncCoord(viewCentre.y - box.height / 2);
    } else if (mode == TFormObjectAdd::PositionCanvasCentre) {
        box.x = canvasW / 2 - box.width / 2;
        box.y = canvasH / 2 - box.height / 2;
    }
    return box;
}

// On a canvas 600 wide, x = 650.9 becomes 600 and x = -3.5 becomes 0. Both canvas sizes must be 0
// or more, as std::clamp needs its lower bound not above the upper.
CVector2<int32_t> ClampToCanvas(CVector2<double> point, int32_t canvasW, int32_t canvasH)
{
    return { std::clamp(TruncCoord(point.x), 0, canvasW), std::clamp(TruncCoord(point.y), 0, canvasH) };
}

void ObjectAddRectItemClick(TMainForm& main)
{
    AddBoxShape(main, TAddedBox::Rect, kRectCaption);
}

void ObjectAddEllipseItemClick(TMainForm& main)
{
    AddBoxShape(main, TAddedBox::Ellipse, kEllipseCaption);
}

void ObjectAddRectFrameItemClick(TMainForm& main)
{
    AddBoxShape(main, TAddedBox::RectFrame, kRectFrameCaption);
}

void ObjectAddFrameItemClick(TMainForm& main)
{
    AddBoxShape(main, TAddedBox::Frame, kFrameCaption);
}

// The dialog gives no position, so the polygon is centred on the point under the middle of the
// client area.
void ObjectAddPolygonItemClick(TMainForm& main)
{
    TMDIChild* window = DocumentWindow(main);
    auto* dialog = qobject_cast<TFormObjectAddPolygon*>(main.FindForm("FormObjectAddPolygon"));
    if (!window || !dialog)
        return;
    CMangaEngine& document = *window->engine;
    dialog->setWindowTitle(QString::fromStdString(GetMessageText(kPolygonCaption)));
    // The resolution is set before Refresh, which is called with it, so the diameter edit starts
    // from this document's DPI.
    dialog->resolution = document.GetDPI();
    dialog->diameterEdit.Refresh(dialog->resolution);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const CMangaControl& control = *main.services.control;
    const uint32_t colour = control.GetForeColor();
    double radius = 0.0;
    double ratio = 0.0;
    int32_t count = 0;
    // OK alone is not enough: when GetValues reports failure, the command ends without an edit.
    if (!dialog->GetValues(radius, ratio, count))
        return;
    const double limit = kMaxPixelCoord;
    // Bounds the radius on both sides before the points are computed from it.
    radius = std::clamp(radius, -limit, limit);
    const CVector2<int32_t> centre = ClientCentreOnCanvas(*window);
    // The shape goes into the active layer.
    const int32_t index = document.GetActiveLayerIndex();
    CShape star;
    star.SetRegularPolygon(centre.x, centre.y, radius, ratio, count);
    {
        const WaitCursorScope wait;
        EditShapePolygon(window->input, star.points, colour, control.FillOpacity());
    }
    ShowAddedShape(main, *window, index);
}

void ObjectAddComicItemClick(TMainForm& main, TFormObject& panel)
{
    TMDIChild* window = DocumentWindow(main);
    auto* dialog = dynamic_cast<IObjectComicDialog*>(main.FindForm("FormObjectComic"));
    if (!window || !dialog)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer* layer = document.GetActiveLayer();
    dialog->SetGuideName("Custom");
    // The layer is tested after the dialog, so without an active layer the dialog still opens and
    // OK adds nothing.
    if (!dialog->Execute() || !layer)
        return;
    panel.ShowVectorEdit(*window,
        AddVectorObject(
            window->input, -1, "Vector (Add Template)", [dialog](CMangaEngine&, CMangaLayer&, CMangaVector& object) {
                // The dialog's values are written after the guide is initialised, so they stand
                // over anything InitComicGuide puts into prop.
                object.InitComicGuide(dialog->GuideName());
                dialog->GetValues(object.prop);
            }));
}

void ObjectAdd3DItemClick(TMainForm& main, TFormObject& panel)
{
    TMDIChild* window = DocumentWindow(main);
    auto* dialog = dynamic_cast<IObject3DDialog*>(main.FindForm("FormObject3D"));
    if (!window || !dialog)
        return;
    CMangaEngine& document = *window->engine;
    CMangaLayer* layer = document.GetActiveLayer();
    // A selection whose tiles hold only zeros selects nothing.
    const CMangaSelect* selection = document.GetActiveSelection();
    // The rectangle comes from the mask's used pixels; with no selection, or an empty one, it
    // stays null and the default scene size applies.
    NRECT place = selection ? ExactUsedRect(selection->mask) : NRECT();
    if (place.IsNull()) {
        const CVector2<int32_t> centre = ClientCentreOnCanvas(*window);
        // A centre at (1000, 700) gives a scene at (680, 460). It is not held to the canvas: a
        // centre at (0, 0) starts it at (-320, -240).
        place.Set(centre.x - kSceneWidth / 2, centre.y - kSceneHeight / 2, kSceneWidth, kSceneHeight);
    }
    dialog->SetSceneRect(place);
    dialog->InitNewScene();
    if (!dialog->Execute() || !layer)
        return;
    panel.ShowVectorEdit(*window,
        AddVectorObject(window->input, -1, "Vector (3D)",
            [dialog, place](CMangaEngine&, CMangaLayer& edited, CMangaVector& object) {
                // The callback has its own copy of place, the same rectangle the dialog was given.
                object.InitScene3D(GetMessageText(kSceneName));
                object.rect.Set(place.x, place.y, place.width, place.height);
                dialog->StoreToVector(object);
                // The icon is rebuilt after the scene is stored, and the layer thumbnail after the
                // icon, so both are made from the finished object.
                object.ResetIcon();
                object.UpdateIcon();
                edited.UpdateThumbnail();
            }));
}

void ConnectDialogAddItems(TMainForm& main)
{
    auto* panel = qobject_cast<TFormObject*>(main.FindForm("FormObject"));
    if (!panel)
        return;
    // The dialog interfaces are not QObject classes, hence dynamic_cast, which also yields null
    // for an absent form; the item then gets no command here. The lambdas hold main and panel
    // without owning them, so both must outlive the commands.
    if (dynamic_cast<IObjectComicDialog*>(main.FindForm("FormObjectComic")))
        panel->SetItemCommand("ObjectAddComicItem", [&main, panel] { ObjectAddComicItemClick(main, *panel); });
    if (dynamic_cast<IObject3DDialog*>(main.FindForm("FormObject3D")))
        panel->SetItemCommand("ObjectAdd3DItem", [&main, panel] { ObjectAdd3DItemClick(main, *panel); });
}

} // namespace kiln
