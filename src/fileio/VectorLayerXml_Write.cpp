// WriteVectorObjectsXml: each object as its "S" element, with its pixels as
// a record or an embedded image file.
#include "fileio/VectorLayerXml.h"

#include <cmath>
#include <tinyxml.h>

#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "fileio/Scene3DXml.h"
#include "fileio/TileCoding.h"
#include "fileio/VectorRasterFile.h"
#include "fileio/XmlNumbers.h"
#include "util/CBitStream.h"
#include "util/CPackerEncode.h"
#include "util/NumberText.h"
#include "util/SafeTrunc.h"
#include "util/TPackerHeader.h"
#include "util/XmlHelpers.h"
#include "vector/CTextBalloon.h"

namespace kiln {

namespace {

// The record stream starts small: most objects are a few tiles.
constexpr int kRecordStreamStep = 1024;

// Joins the values with commas into "p", the flat list that ReadStroke cuts into triples and
// ReadPoints into pairs. An empty list still writes the attribute.
void SetPointList(TiXmlElement& e, const std::vector<double>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        text += FormatXmlNumber(values[i]);
    }
    e.SetAttribute("p", text);
}

// Attributes shared by all kinds. Opaque black is left out because ReadCommon assumes it when "c"
// is missing.
void WriteCommon(TiXmlElement& e, const CMangaVector& object)
{
    const TMangaVectorProp& p = object.prop;
    if (p.color != 0xFF000000u)
        SetColor(e, "c", p.color);
    SetBool(e, "aa", p.aa);
    SetAttributeText(&e, "name", p.name);
    SetBool(e, "visible", p.visible);
    SetNumber(e, "alpha", p.alpha);
    // The turn of a rectangle or ellipse is part of its shape: a reader
    // that takes "rot" must get it back.
    if (object.rotation != 0.0)
        SetGeneral(e, "rot", object.rotation);
}

// Serves rectangle, ellipse and framed rectangle. The line width goes out for the framed one
// alone, the one shape ReadBox passes it to.
void WriteBox(TiXmlElement& e, const CMangaVector& object, const char* type)
{
    const TMangaVectorProp& p = object.prop;
    e.SetAttribute("type", type);
    if (p.kind == TMangaVectorKind::FRect)
        SetNumber(e, "r", p.lineWidth);
    SetNumber(e, "x", object.rect.x);
    SetNumber(e, "y", object.rect.y);
    SetNumber(e, "w", object.rect.width);
    SetNumber(e, "h", object.rect.height);
    // An unrounded rectangle writes neither attribute, so its rate is not kept; ReadRound then
    // leaves the new object's values.
    if (p.kind == TMangaVectorKind::Rect && p.round) {
        SetBool(e, "round", true);
        SetGeneral(e, "roundRate", p.roundRate);
    }
}

// Serves polygon, frame and line. The attributes follow the object's own kind and the type name
// comes from the caller, so the two must agree, as they do in WriteObject.
void WritePoints(TiXmlElement& e, const CMangaVector& object, const char* type)
{
    const TMangaVectorProp& p = object.prop;
    e.SetAttribute("type", type);
    if (p.kind == TMangaVectorKind::Poly) {
        if (p.round) {
            SetBool(e, "round", true);
            SetGeneral(e, "roundRate", p.roundRate);
        }
        SetBool(e, "oddEven", p.oddEven);
    } else {
        SetNumber(e, "r", p.lineWidth);
    }
    // Points are flattened to x, y, x, y: two points (1, 2) and (3, 4) become "1,2,3,4".
    std::vector<double> values;
    values.reserve(object.points.size() * 2);
    for (const CVector2<double>& point : object.points) {
        values.push_back(point.x);
        values.push_back(point.y);
    }
    SetPointList(e, values);
}

// Sets no "type": its absence is what tells CObjectReader that the element is a stroke, so adding
// one would break reading.
void WriteStroke(TiXmlElement& e, const CMangaVector& object)
{
    const TMangaVectorProp& p = object.prop;
    SetNumber(e, "r", p.lineWidth);
    // Zero is left out because ReadStroke takes a missing "m" as zero.
    if (p.minWidthRatio != 0.0)
        SetNumber(e, "m", p.minWidthRatio);
    // Written besides the "alpha" of WriteCommon, which is the one ReadCommon takes.
    if (p.alpha != 255)
        SetNumber(e, "a", p.alpha);
    // Three values for a point, in the order x, y, pressure that ReadStroke relies on.
    std::vector<double> values;
    values.reserve(object.strokePoints.size() * 3);
    for (const CStrokePoint& point : object.strokePoints) {
        values.push_back(point.x);
        values.push_back(point.y);
        values.push_back(point.pressure);
    }
    SetPointList(e, values);
}

// The size of the raster at the object's depth; 1 x 1 for no raster.
void WriteRasterSize(TiXmlElement& e, const CMangaVector& object)
{
    int32_t width = 0, height = 0;
    GetRasterSize(object, width, height);
    // The reader refuses a side below 1, so a zero size never goes into the file.
    if (width < 1 || height < 1)
        width = height = 1;
    SetNumber(e, "width", width);
    SetNumber(e, "height", height);
    SetNumber(e, "bpp", object.bpp);
}

// The depth decides which of the three images holds the pixels. Any other depth leaves the stream
// empty and counts as success.
bool EncodeRaster(const CMangaVector& object, CBitStream& stream)
{
    if (object.bpp == 32)
        return EncodeRows(object.image32, stream);
    if (object.bpp == 8)
        return EncodeRows(object.image8, stream);
    if (object.bpp == 1)
        return EncodeRows(object.image1, stream);
    return true; // no raster: an empty record
}

// Packs the raster and appends it under the given name. If encoding fails nothing is appended. The
// reader builds the name again from prefix and index rather than from "bin", so both sides must
// number objects alike.
bool WriteRecord(TiXmlElement& e, const CMangaVector& object, std::vector<uint8_t>& records, const std::string& name)
{
    e.SetAttribute("bin", name);
    CBitStream stream(kRecordStreamStep);
    return EncodeRaster(object, stream)
        && AppendPackerRecord(records, stream.GetData(), stream.GetLength(), name.c_str(), kPackerDeflated);
}

// Writes placement and raster size but no pixels; WriteObject adds those afterwards. Width, height
// and depth must be here because CRecordRaster takes them from the element to decode the record.
void WriteImage(TiXmlElement& e, const CMangaVector& object)
{
    const TMangaVectorProp& p = object.prop;
    e.SetAttribute("type", "img");
    SetNumber(e, "x", object.rect.x);
    SetNumber(e, "y", object.rect.y);
    WriteRasterSize(e, object);
    SetNumber(e, "dpi", p.dpi);
    SetNumber(e, "zoomx", p.zoomX);
    SetNumber(e, "zoomy", p.zoomY);
    SetNumber(e, "repeatx", p.repeatX);
    SetNumber(e, "repeaty", p.repeatY);
}

// Names for the numbers ReadText assigns: "center" is 1, "bottom" is 2 and "top" falls back to 0.
const char* AlignName(int8_t align)
{
    switch (align) {
    case 1:
        return "center";
    case 2:
        return "bottom";
    default:
        return "top";
    }
}

void WriteText(TiXmlElement& e, const CMangaVector& object)
{
    e.SetAttribute("type", "text");
    // A text object without a balloon writes the attributes of a default one, so the element has
    // its full set either way. The shared instance is constant and built once.
    static const CTextBalloon kNoBalloon;
    const CTextBalloon& b = object.balloon ? *object.balloon : kNoBalloon;
    SetAttributeText(&e, "font", b.Face());
    e.SetAttribute("unit", b.unitPixels ? "pixel" : "pt");
    SetGeneral(e, "cs", b.size);
    SetGeneral(e, "lm", b.lineMargin);
    SetGeneral(e, "cm", b.charMargin);
    SetBool(e, "column", b.vertical);
    SetBool(e, "bold", b.bold);
    SetBool(e, "italic", b.italic);
    SetBool(e, "strike", b.strikeOut);
    SetBool(e, "under", b.underline);
    e.SetAttribute("align", AlignName(b.align));
    // The offset is the origin of the object's rectangle, and ReadTextBlock puts it back there.
    SetInt(e, "ofsx", object.rect.x);
    SetInt(e, "ofsy", object.rect.y);
    WriteRasterSize(e, object);
    // Without an edge its colour is not kept, and the reader stays with the balloon's defaults.
    if (b.edgeWidth != 0) {
        SetInt(e, "edgePixel", b.edgeWidth);
        SetColor(e, "edgeColor", b.edgeColor);
    }
    // This is the balloon's own rotation, kept apart from the object's "rot" in WriteCommon.
    SetGeneral(e, "rotRad", b.rotation);
}

// One child per line, in order. The order matters beyond the layout: on reading, the first line
// becomes the object's name.
void WriteTextLines(TiXmlElement& e, const CMangaVector& object)
{
    if (!object.balloon)
        return;
    for (int32_t i = 0; i < object.balloon->GetLineCount(); ++i) {
        TiXmlElement line("Line");
        SetAttributeText(&line, "text", object.balloon->GetLine(i));
        e.InsertEndChild(line);
    }
}

// Writes the guide's measures; its name has already gone out through WriteCommon.
void WriteComic(TiXmlElement& e, const CMangaVector& object)
{
    const TComicGuideProp& g = object.prop.comicGuide;
    e.SetAttribute("type", "comic");
    SetGeneral(e, "innerWidth", g.innerWidth);
    SetGeneral(e, "innerHeight", g.innerHeight);
    SetGeneral(e, "outerWidth", g.outerWidth);
    SetGeneral(e, "outerHeight", g.outerHeight);
    SetGeneral(e, "cutSize", g.cutSize);
    SetBool(e, "open", g.open);
    SetGeneral(e, "openOffset", g.openOffset);
}

// The position in each of these tables is the stored mode number, and ReadFill maps the names back
// to the same numbers, so reordering or inserting entries changes what files mean.
const char* const kGradNames[] = { "linear", "circle", "circle2" };
const char* const kWrapNames[] = { "clamp", "repeat", "mirror" };
const char* const kFillNames[] = { "forebg", "fore" };

// An empty filler writes no "Fill" element, which ReadFill accepts. The layers keep their order.
void WriteFill(TiXmlElement& e, const CFiller& filler)
{
    if (filler.layers.GetCount() == 0)
        return;
    TiXmlElement fill("Fill");
    for (int32_t i = 0; i < filler.layers.GetCount(); ++i) {
        const CFillerInfo& info = *filler.layers.Get(i);
        TiXmlElement layer("Layer");
        if (info.type == CFillerInfo::kTypeGradient) {
            const TFillerGradient& g = info.gradient;
            layer.SetAttribute("type", "grad");
            SetGeneral(layer, "x0", g.x0);
            SetGeneral(layer, "y0", g.y0);
            SetColor(layer, "c0", g.c0);
            SetGeneral(layer, "x1", g.x1);
            SetGeneral(layer, "y1", g.y1);
            SetColor(layer, "c1", g.c1);
            SetBool(layer, "visible", info.visible != 0);
            // A mode beyond the table has no name and would index past its end, so the attribute
            // is left out; ReadFill then takes 0. The same holds for the two below.
            if (g.grad < 3)
                layer.SetAttribute("grad", kGradNames[g.grad]);
            if (g.wrap < 3)
                layer.SetAttribute("wrap", kWrapNames[g.wrap]);
            if (g.fill < 2)
                layer.SetAttribute("fill", kFillNames[g.fill]);
        } else if (info.type == CFillerInfo::kTypeTexture) {
            // The type alone is stored, and ReadFill passes over such a layer.
            layer.SetAttribute("type", "texture");
        }
        // TinyXML inserts a copy, so the layer must be complete by now, as "fill" must be before
        // it goes into the element.
        fill.InsertEndChild(layer);
    }
    e.InsertEndChild(fill);
}

// Writes the common attributes, the part for the kind, any pixels and last the fill. False comes
// from pixels that could not be stored, and the element is then incomplete.
bool WriteObject(TiXmlElement& e, const CMangaVector& object, int32_t index, std::vector<uint8_t>* records,
    const std::string& prefix)
{
    WriteCommon(e, object);
    // Objects without pixels use up an index too: a rectangle followed by an image gives a single
    // record, named prefix plus "1".
    const std::string record = prefix + IntToString(index);
    switch (object.prop.kind) {
    case TMangaVectorKind::Rect:
        WriteBox(e, object, "rect");
        break;
    case TMangaVectorKind::Ellipse:
        WriteBox(e, object, "ellipse");
        break;
    case TMangaVectorKind::FRect:
        WriteBox(e, object, "frect");
        break;
    case TMangaVectorKind::Poly:
        WritePoints(e, object, "poly");
        break;
    case TMangaVectorKind::Frame:
        WritePoints(e, object, "frame");
        break;
    case TMangaVectorKind::Line:
        WritePoints(e, object, "line");
        break;
    case TMangaVectorKind::Stroke:
        WriteStroke(e, object);
        break;
    case TMangaVectorKind::Image:
        WriteImage(e, object);
        // With a record list the pixels go there; without one they are embedded in the element.
        if (records ? !WriteRecord(e, object, *records, record) : !EmbedImageFile(e, object))
            return false;
        break;
    case TMangaVectorKind::Text:
        WriteText(e, object);
        // Without a record list the text's pixels are not stored, since the reader can render them
        // again from the attributes and lines.
        if (records && !WriteRecord(e, object, *records, record))
            return false;
        WriteTextLines(e, object);
        break;
    case TMangaVectorKind::Comic:
        WriteComic(e, object);
        break;
    case TMangaVectorKind::Scene3D:
        WriteScene3DXml(e, object);
        break;
    default:
        break;
    }
    WriteFill(e, object.filler);
    return true;
}

} // namespace

std::string FormatXmlNumber(double value)
{
    // Infinity and NaN have no plain decimal form, so they become zero.
    if (!std::isfinite(value))
        return "0";
    const double whole = std::trunc(value);
    // The range is tested before the cast, because converting a double outside int32_t is
    // undefined. 3000000000 therefore takes the decimal path below.
    const bool fits = whole >= -2147483648.0 && whole <= 2147483647.0;
    // A value just past a whole number, going away from zero, is written as that number: 2.00005
    // gives "2". One just short of it, such as 2.99999, truncates to 2, differs by 0.99999 and
    // goes to the decimal path.
    if (fits && std::fabs(value - whole) < 0.0001)
        return IntToString(static_cast<int32_t>(whole));
    return DoubleToTrimmedString(value, 3);
}

// Stops at the first object that fails; elements and records already added stay, so the caller
// must discard both on false.
bool WriteVectorObjectsXml(
    const CMangaLayer& layer, TiXmlElement& parent, std::vector<uint8_t>* records, const std::string& prefix)
{
    const int32_t count = layer.vectors.objects.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TiXmlElement element("S");
        if (!WriteObject(element, *layer.vectors.objects.Get(i), i, records, prefix))
            return false;
        // Inserted only when complete, because the parent receives a copy.
        parent.InsertEndChild(element);
    }
    return true;
}

} // namespace kiln
