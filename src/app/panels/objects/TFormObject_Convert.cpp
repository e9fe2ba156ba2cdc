// The object panel's convert menu: the current object becomes an object of
// a related kind in place (pen stroke and polyline, panel frame and
// polygon, rectangular and four-cornered panel frames), or its picture goes
// to the clipboard.
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaVector.h"
#include "fileio/ClipboardImage.h"
#include "toolstate/CMangaControl.h"

namespace kiln {

namespace {

// The current object when it is the only selected one of the active vector
// layer; else null.
CMangaVector* LoneSelected(const TFormObject& panel)
{
    auto* list = panel.GetVectorList();
    if (!list || list->CountSelected() != 1)
        return nullptr;
    return list->objects.Get(list->objects.GetCurrentIndex());
}

} // namespace

// Shared path of the conversions that change the object. The callback gets the object, returns
// false when its kind does not fit, and otherwise rewrites it and returns true. Without a
// document, or unless exactly one object is selected, ConvertVectorObject is not called at all.
void TFormObject::ConvertCurrent(const std::function<bool(CMangaVector&)>& change, bool resetIcon)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !LoneSelected(*this))
        return;
    TChange shown = ConvertVectorObject(window->input, change, resetIcon);
    // An empty change means there is nothing to show, so no view is told to refresh.
    if (shown.Empty())
        return;
    shown.relayout = true;
    Announce(m_main, shown, window);
}

void TFormObject::ObjectConvertLineItemClick()
{
    ConvertCurrent(
        [](CMangaVector& object) {
            if (object.prop.kind != TMangaVectorKind::Stroke)
                return false;
            // Only the positions are carried over. The third value of each sample is dropped, so a
            // stroke turned into a polyline and back has 1.0 there at every point.
            std::vector<CVector2<double>> points;
            points.reserve(object.strokePoints.size());
            for (const CStrokePoint& sample : object.strokePoints)
                points.push_back({ sample.x, sample.y });
            object.SetPolyline(points, false, 1.0, object.prop.lineWidth);
            return true;
        },
        false);
}

void TFormObject::ObjectConvertStrokeItemClick()
{
    ConvertCurrent(
        [](CMangaVector& object) {
            if (object.prop.kind != TMangaVectorKind::Line)
                return false;
            std::vector<CStrokePoint> samples;
            samples.reserve(object.points.size());
            // A polyline point has no third value of its own, so each sample gets the constant
            // 1.0: a point (30, 40) becomes the sample (30, 40, 1.0).
            for (const CVector2<double>& point : object.points)
                samples.push_back({ point.x, point.y, 1.0 });
            object.SetStroke(samples, object.prop.lineWidth, object.prop.minWidthRatio, true);
            return true;
        },
        false);
}

void TFormObject::ObjectConvertPolygonItemClick()
{
    ConvertCurrent(
        [](CMangaVector& object) {
            if (object.prop.kind != TMangaVectorKind::Frame)
                return false;
            // Copied rather than passed directly, so the setter is not handed a reference to the
            // member of the very object it is changing.
            const std::vector<CVector2<double>> points = object.points;
            object.SetPolygon(points, false, 1.0);
            return true;
        },
        false);
}

void TFormObject::ObjectConvertFrameItemClick()
{
    // Read once here and captured by value. Only a polygon uses it, as its frame width; a
    // rectangular frame keeps the line width it already has.
    const double fillWidth = m_main.services.control->lineWidth;
    ConvertCurrent(
        [fillWidth](CMangaVector& object) {
            if (object.prop.kind == TMangaVectorKind::Poly) {
                const std::vector<CVector2<double>> points = object.points;
                // The cast drops the fraction, so a control width of 2.7 gives a frame width of 2.
                object.SetFrame(points, static_cast<int32_t>(fillWidth));
                return true;
            }
            if (object.prop.kind == TMangaVectorKind::FRect) {
                const double x = object.rect.x, y = object.rect.y, w = object.rect.width, h = object.rect.height;
                // The corners run round the rectangle from (x, y), so neighbours in the list share
                // a side. With x 10, y 20, w 100 and h 50 they are (10, 20), (110, 20), (110, 70),
                // (10, 70). The values were copied out of the rect first, so they do not depend on
                // it during the call.
                object.SetFrame({ { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } }, object.prop.lineWidth);
                return true;
            }
            return false;
        },
        true);
}

void TFormObject::ObjectConvertFrameRectItemClick()
{
    ConvertCurrent(
        [](CMangaVector& object) {
            double x = 0, y = 0, w = 0, h = 0;
            // The kind is tested first, so GetQuadRect sees only the points of a frame. It fills
            // x, y, w and h for the call below; when it refuses the four-cornered shape, the
            // object stays a frame as it was.
            if (object.prop.kind != TMangaVectorKind::Frame || !GetQuadRect(object.points, x, y, w, h))
                return false;
            object.SetFrameRect(x, y, w, h, object.prop.lineWidth);
            return true;
        },
        true);
}

void TFormObject::ObjectConvertImageItemClick()
{
    // This command only reads the object, so it goes round ConvertCurrent and announces no change.
    const CMangaVector* object = ActiveDocumentWindow(m_main) ? LoneSelected(*this) : nullptr;
    if (!object || (object->prop.kind != TMangaVectorKind::Image && object->prop.kind != TMangaVectorKind::Text))
        return;
    // The depth tells which of the object's images holds the picture. With any other depth the
    // clipboard is left untouched.
    switch (object->bpp) {
    case 1:
        CopyImage1ToClipboard(object->image1);
        break;
    case 8:
        CopyImage8ToClipboard(object->image8);
        break;
    case 32:
        CopyImage32ToClipboard(object->image32);
        break;
    default:
        break;
    }
}

// The commands capture this panel by pointer, so none may run after the panel is destroyed.
void TFormObject::ConnectConvertItems()
{
    SetItemCommand("ObjectConvertLineItem", [this] { ObjectConvertLineItemClick(); });
    SetItemCommand("ObjectConvertStrokeItem", [this] { ObjectConvertStrokeItemClick(); });
    SetItemCommand("ObjectConvertPolygonItem", [this] { ObjectConvertPolygonItemClick(); });
    SetItemCommand("ObjectConvertFrameItem", [this] { ObjectConvertFrameItemClick(); });
    SetItemCommand("ObjectConvertFrameRectItem", [this] { ObjectConvertFrameRectItemClick(); });
    SetItemCommand("ObjectConvertImageItem", [this] { ObjectConvertImageItemClick(); });
}

} // namespace kiln
