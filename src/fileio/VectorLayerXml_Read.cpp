// ReadVectorObjectsXml: each "S" element back into an object of the layer.
#include "fileio/VectorLayerXml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tinyxml.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "fileio/CDecodeBudget.h"
#include "fileio/ComicGuideXml.h"
#include "fileio/Scene3DXml.h"
#include "fileio/TileCoding.h"
#include "fileio/VectorRasterFile.h"
#include "fileio/XmlNumbers.h"
#include "image/CFontList.h"
#include "image/ImageLimits.h"
#include "util/CPackerDecode.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "util/XmlHelpers.h"
#include "vector/CTextBalloon.h"
#include "vector/VectorText.h"

namespace kiln {

namespace {

// Limits on what a file may ask of the objects: repeats past this many
// copies only multiply drawing work, and an edge wider than the largest
// balloon size draws nothing more.
constexpr int32_t kMaxRepeat = 1024;
constexpr int32_t kMaxEdgeWidth = 512;

// The payload buffer that FindPackerRecord hands out is released with std::free, so it must not be
// given to a plain unique_ptr, which would call delete.
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

// Runs before the part for the type, because InitComicGuide is passed the name set here. An alpha
// outside the byte range keeps its low eight bits: 300 becomes 44.
void ReadCommon(const TiXmlElement* e, CMangaVector& object)
{
    TMangaVectorProp& p = object.prop;
    // WriteCommon leaves out opaque black, so a missing "c" has to mean exactly that colour.
    p.color = Present(e, "c") ? ReadColor(e, "c") : 0xFF000000u;
    p.aa = StringToBoolOr(GetAttributeString(e, "aa"), false);
    p.name = GetAttributeText(e, "name");
    // Absent and unreadable differ here: without the attribute the object keeps its own
    // visibility, while a value that does not parse hides it.
    if (Present(e, "visible"))
        p.visible = StringToBoolOr(GetAttributeString(e, "visible"), false);
    // A damaged alpha keeps the object's own.
    if (Present(e, "alpha"))
        if (const std::optional<int32_t> alpha = StringToInt(GetAttributeString(e, "alpha")))
            p.alpha = static_cast<uint8_t>(*alpha & 0xFF);
}

// The raster of an image or text object from its record: false when the
// record is missing, its size or depth unusable, or its rows damaged; the
// object then has no raster.
class CRecordRaster {
public:
    // The source is held by reference and must outlive this reader; the name is copied, so a
    // temporary will do.
    CRecordRaster(const TVectorRecordSource& source, const std::string& name)
        : m_source(source)
        , m_name(name)
    {
    }

    // Fetches the unpacked record, with what is left of the budget as the largest size accepted.
    // It must have returned true before Decode is called, since Decode takes the payload and its
    // length from here.
    bool Find()
    {
        TPackerHeader header {};
        uint8_t* raw = nullptr;
        CDecodeBudget& budget = *m_source.budget;
        m_found = FindPackerRecord(m_source.bin, m_source.size, m_name.c_str(), header, &raw, budget.Left());
        if (!m_found) {
            // A record refused for its size is charged all the same. That sets a budget overrun
            // apart from a record that is merely missing: the callers ask Exceeded() afterwards,
            // and go on without the raster in the second case.
            if (header.uncompressedLength > budget.Left())
                budget.Take(header.uncompressedLength);
            return false;
        }
        // Ownership is taken before the budget is charged, so the buffer is freed even when the
        // charge is refused.
        m_payload.reset(raw);
        m_length = header.uncompressedLength;
        return budget.Take(m_length);
    }

    // The size and depth come from the element's attributes, not from the record. A refused size,
    // depth or row returns before any setter runs, so the object's raster is left as it was.
    bool Decode(const TiXmlElement* e, CMangaVector& object, TMangaVectorKind kind)
    {
        CNumbers n(e);
        const int32_t width = n.Int("width");
        const int32_t height = n.Int("height");
        const std::string bpp = GetAttributeString(e, "bpp");
        if (!n.Ok() || width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
            return false;
        // The depth is compared as text, so "32", "8" and "1" match exactly and other spellings
        // such as "032" are refused.
        if (bpp == "32")
            return DecodeAs<CImageTile32>(object, kind, width, height);
        if (bpp == "8")
            return DecodeAs<CImageTile8>(object, kind, width, height);
        if (bpp == "1")
            return DecodeAs<CImageTile1>(object, kind, width, height);
        return false;
    }

private:
    template <class Tiles> bool DecodeAs(CMangaVector& object, TMangaVectorKind kind, int32_t width, int32_t height)
    {
        CDecodeBudget& budget = *m_source.budget;
        // Tiles are 128 pixels on a side and partial tiles count as whole ones: 300 x 200 gives 3
        // * 2 = 6 slots. The pointer table is charged before Resize, so a huge size with a tiny
        // payload is stopped before it allocates. The 64-bit arithmetic keeps the product from
        // overflowing.
        const int64_t slots = (int64_t { width } + 127) / 128 * ((int64_t { height } + 127) / 128);
        Tiles tiles;
        if (!budget.Take(slots * int64_t(sizeof(void*))) || !tiles.Resize(width, height))
            return false;
        // An empty payload is an empty raster of the size: an image whose
        // every pixel is clear still is that image.
        if (m_length > 0 && !DecodeRows(tiles, m_payload.get(), m_length, &budget))
            return false;
        // The setter is chosen at compile time, so each instance of the template compiles just the
        // call that fits its tile type.
        if constexpr (std::is_same_v<Tiles, CImageTile32>)
            object.SetRasterTiles32(tiles, kind);
        else if constexpr (std::is_same_v<Tiles, CImageTile8>)
            object.SetRasterTiles8(tiles, kind);
        else
            object.SetRasterTiles1(tiles, kind);
        return true;
    }

    const TVectorRecordSource& m_source;
    std::string m_name;
    std::unique_ptr<uint8_t, FreeDeleter> m_payload;
    // Length of the unpacked payload in bytes; zero stands for a raster with no rows stored.
    int32_t m_length = 0;
    bool m_found = false;
};

// Reads one "S" element at a time: the common attributes, then the part for its type, then the
// fill. The same reader serves the whole layer, so the record budget is shared by its objects.
class CObjectReader {
public:
    CObjectReader(const TVectorRecordSource* records, const TVectorTextTools& text)
        : m_records(records)
        , m_text(text)
    {
    }

    // False when a number the object needs does not parse, or the records
    // ran past their budget.
    bool Read(const TiXmlElement* e, CMangaVector& object, const std::string& record)
    {
        ReadCommon(e, object);
        CNumbers n(e);
        if (Present(e, "rot"))
            object.rotation = n.Double("rot");
        // A damaged turn ends the read here, before any shape is set.
        if (!n.Ok())
            return false;
        // A stroke has no "type" attribute, which is how WriteStroke leaves it. A type not listed
        // below is no error: the object keeps its common attributes and may still get a fill.
        const std::string type = GetAttributeString(e, "type");
        bool ok = true;
        if (type.empty())
            ok = ReadStroke(e, object);
        else if (type == "rect" || type == "ellipse" || type == "frect")
            ok = ReadBox(e, object, type);
        else if (type == "poly" || type == "frame" || type == "line")
            ok = ReadPoints(e, object, type);
        else if (type == "img")
            ok = ReadImage(e, object, record);
        else if (type == "text")
            ok = ReadText(e, object, record);
        else if (type == "comic") {
            // The name goes in from prop, where ReadCommon has just put it.
            object.InitComicGuide(object.prop.name);
            ok = ReadComicGuideXml(e, object.prop.comicGuide);
        } else if (type == "3d")
            ok = ReadScene3DXml(e, object);
        // The fill is read only after the shape succeeded. The budget is asked last because
        // ReadImage does not report a raster that failed; without this check an overrun there
        // would pass as an image without pixels.
        return ok && ReadFill(e, object.filler) && !(m_records && m_records->budget->Exceeded());
    }

private:
    static bool ReadStroke(const TiXmlElement* e, CMangaVector& object)
    {
        CNumbers n(e);
        // The list is flat triples of x, y and pressure, as WriteStroke lays them out. Five values
        // make one point, and the last two are dropped.
        const std::vector<double> values = n.List("p");
        std::vector<CStrokePoint> points;
        points.reserve(values.size() / 3);
        // A trailing part of a triple is no point.
        for (size_t i = 0; i + 2 < values.size(); i += 3)
            points.push_back({ values[i], values[i + 1], values[i + 2] });
        // WriteStroke omits "m" when it is zero, so absence is read as zero.
        const double m = Present(e, "m") ? n.Double("m") : 0.0;
        const double r = n.Double("r");
        // One check covers the list and both numbers, and comes before SetStroke so that a damaged
        // stroke is not set in part.
        if (!n.Ok())
            return false;
        object.SetStroke(points, r, m, true);
        return true;
    }

    // Uses the caller's number reader, so a damaged "roundRate" shows up in the caller's Ok(),
    // which must be asked again after this call. Attributes that are absent leave the object's
    // values alone.
    static void ReadRound(const TiXmlElement* e, CMangaVector& object, CNumbers& n)
    {
        if (Present(e, "round"))
            object.prop.round = StringToBoolOr(GetAttributeString(e, "round"), false);
        if (Present(e, "roundRate"))
            object.prop.roundRate = n.Double("roundRate");
    }

    // Serves three shapes that share x, y, w and h; "r" is passed on for "frect" alone.
    static bool ReadBox(const TiXmlElement* e, CMangaVector& object, const std::string& type)
    {
        CNumbers n(e);
        const double x = n.Double("x"), y = n.Double("y"), w = n.Double("w"), h = n.Double("h");
        const double r = n.Double("r");
        if (!n.Ok())
            return false;
        if (type == "rect")
            object.SetRect(x, y, w, h);
        else if (type == "ellipse")
            object.SetEllipse(x, y, w, h);
        else
            object.SetFrameRect(x, y, w, h, r);
        ReadRound(e, object, n);
        return n.Ok();
    }

    // Serves the shapes made of flat x, y pairs. An odd value at the end is dropped: five values
    // make two points.
    static bool ReadPoints(const TiXmlElement* e, CMangaVector& object, const std::string& type)
    {
        CNumbers n(e);
        const std::vector<double> values = n.List("p");
        std::vector<CVector2<double>> points;
        points.reserve(values.size() / 2);
        for (size_t i = 0; i + 1 < values.size(); i += 2)
            points.push_back({ values[i], values[i + 1] });
        const double r = n.Double("r");
        if (!n.Ok())
            return false;
        // Polygons carry rounding and the odd-even rule but no line width; frames and lines take
        // their width from "r".
        if (type == "poly") {
            object.SetPolygon(points, false, 1.0);
            ReadRound(e, object, n);
            if (Present(e, "oddEven"))
                object.prop.oddEven = StringToBoolOr(GetAttributeString(e, "oddEven"), false);
        } else if (type == "frame") {
            object.SetFrame(points, r);
        } else {
            object.SetPolyline(points, false, 0.5, r);
        }
        // Asked a second time because ReadRound may have met a damaged number after the check
        // above.
        return n.Ok();
    }

    // The pixels come from a record or, without a record source, from the element itself. A
    // missing or damaged record is not a failure: the object stays an image without a raster.
    // Damaged placement numbers do fail the read.
    bool ReadImage(const TiXmlElement* e, CMangaVector& object, const std::string& record)
    {
        if (m_records) {
            CRecordRaster raster(*m_records, record);
            if (raster.Find())
                raster.Decode(e, object, TMangaVectorKind::Image);
        } else {
            ReadEmbeddedImage(e, object);
        }
        CNumbers n(e);
        const double x = n.Double("x"), y = n.Double("y");
        TMangaVectorProp& p = object.prop;
        // Files that leave them out mean the usual resolution and scale.
        p.zoomX = Present(e, "zoomx") ? n.Double("zoomx") : 1.0;
        p.zoomY = Present(e, "zoomy") ? n.Double("zoomy") : 1.0;
        p.dpi = Present(e, "dpi") ? n.Int("dpi") : 600;
        // Held to 1 through 1024: a stored 0 becomes 1 and 5000 becomes 1024.
        if (Present(e, "repeatx"))
            p.repeatX = std::clamp(n.Int("repeatx"), 1, kMaxRepeat);
        if (Present(e, "repeaty"))
            p.repeatY = std::clamp(n.Int("repeaty"), 1, kMaxRepeat);
        if (!n.Ok())
            return false;
        // Comes after the raster is set and all numbers have parsed, so the stored origin is the
        // last one written.
        object.SetPosition(TruncCoord(x), TruncCoord(y));
        return true;
    }

    // The values of the balloon that a damaged number cuts short: the rest
    // of them keep the new balloon's defaults.
    void ReadTextBlock(const TiXmlElement* e, CMangaVector& object, CTextBalloon& b, const std::string& face)
    {
        // The face is set before any number is read, so it survives a damaged block. Without a
        // font list the character set is 0.
        b.SetFont(face, m_text.fonts ? m_text.fonts->GetCharSet(face) : 0);
        CNumbers n(e);
        const double size = n.Double("cs"), charMargin = n.Double("cm"), lineMargin = n.Double("lm");
        // The size and both margins are taken together or not at all; a damaged "lm" also leaves
        // the offset, edge and rotation unread.
        if (!n.Ok())
            return;
        b.size = size;
        b.charMargin = charMargin;
        b.lineMargin = lineMargin;
        const double x = n.Double("ofsx"), y = n.Double("ofsy");
        if (!n.Ok())
            return;
        object.rect.x = TruncCoord(x);
        object.rect.y = TruncCoord(y);
        if (Present(e, "edgePixel")) {
            const int32_t edge = n.Int("edgePixel");
            if (!n.Ok())
                return;
            // Negative widths are kept, so the limit works both ways: 600 becomes 512 and -600
            // becomes -512.
            b.edgeWidth = std::clamp(edge, -kMaxEdgeWidth, kMaxEdgeWidth);
        }
        if (Present(e, "rotRad")) {
            const double rotation = n.Double("rotRad");
            if (n.Ok())
                b.rotation = rotation;
        }
    }

    // Builds the balloon from the attributes and "Line" children, then gets the pixels either from
    // the stored record or by rendering the balloon. Damaged numbers do not fail a text object;
    // going past the record budget does.
    bool ReadText(const TiXmlElement* e, CMangaVector& object, const std::string& record)
    {
        object.InitText("");
        CTextBalloon b;
        b.vertical = StringToBoolOr(GetAttributeString(e, "column"), false);
        b.bold = StringToBoolOr(GetAttributeString(e, "bold"), false);
        b.italic = StringToBoolOr(GetAttributeString(e, "italic"), false);
        b.strikeOut = StringToBoolOr(GetAttributeString(e, "strike"), false);
        b.underline = StringToBoolOr(GetAttributeString(e, "under"), false);
        const std::string unit = GetAttributeString(e, "unit");
        // Any other unit keeps the new balloon's default.
        if (unit == "pt")
            b.unitPixels = false;
        else if (unit == "pixel")
            b.unitPixels = true;
        const std::string align = GetAttributeString(e, "align");
        // "bottom" and "right" are the same setting, for columns and for rows; AlignName writes
        // "bottom" for both. Unknown or missing names give 0.
        b.align = align == "center" ? 1 : (align == "bottom" || align == "right") ? 2 : 0;
        const std::string face = GetAttributeText(e, "font");
        if (Present(e, "edgeColor"))
            b.edgeColor = ReadColor(e, "edgeColor");
        ReadTextBlock(e, object, b, face);
        // The first line replaces the name that ReadCommon took from "name"; later lines leave it
        // alone.
        int32_t lines = 0;
        for (const TiXmlElement* line = e->FirstChildElement("Line"); line; line = line->NextSiblingElement("Line")) {
            const std::string text = GetAttributeText(line, "text");
            b.AddLine(text);
            if (lines++ == 0)
                object.prop.name = text;
        }
        // The balloon is copied into a shared constant object, so it must be complete by now.
        // RenderText below works from the object, and so needs it in place.
        object.balloon = std::make_shared<const CTextBalloon>(b);
        // A stand-alone file also writes "bpp" for text but has no records, so its text goes on to
        // RenderText.
        if (m_records && !GetAttributeString(e, "bpp").empty()) {
            CRecordRaster raster(*m_records, record);
            if (raster.Find()) {
                // The origin from the text block is saved around Decode, which goes through the
                // raster setters, and the kind is set again so the object stays text even when the
                // rows are damaged.
                const int32_t x = object.rect.x, y = object.rect.y;
                raster.Decode(e, object, TMangaVectorKind::Text);
                object.prop.kind = TMangaVectorKind::Text;
                object.rect.x = x;
                object.rect.y = y;
                // The stored origin again; a damaged one keeps the block's.
                CNumbers n(e);
                const double ox = n.Double("ofsx"), oy = n.Double("ofsy");
                if (n.Ok())
                    object.SetPosition(TruncCoord(ox), TruncCoord(oy));
                return true;
            }
            // A record that is just missing falls through to rendering; an overrun ends the read.
            if (m_records->budget->Exceeded())
                return false;
        }
        if (m_text.output)
            RenderText(object, *m_text.output);
        return true;
    }

    // No "Fill" element is a valid object without a fill. A damaged coordinate fails the object,
    // though gradients added before it stay in the filler.
    static bool ReadFill(const TiXmlElement* e, CFiller& filler)
    {
        const TiXmlElement* fill = e->FirstChildElement("Fill");
        if (!fill)
            return true;
        for (const TiXmlElement* layer = fill->FirstChildElement("Layer"); layer;
             layer = layer->NextSiblingElement("Layer")) {
            // A texture's settings are not in the file; a layer without a
            // type is nothing.
            if (GetAttributeString(layer, "type") != "grad")
                continue;
            CNumbers n(layer);
            const double x0 = n.Double("x0"), y0 = n.Double("y0"), x1 = n.Double("x1"), y1 = n.Double("y1");
            if (!n.Ok())
                return false;
            const std::string grad = GetAttributeString(layer, "grad");
            const std::string wrap = GetAttributeString(layer, "wrap");
            // These numbers are the positions in kGradNames, kWrapNames and kFillNames on the
            // writing side. A missing or unknown name gives 0, the first entry of each table.
            const uint8_t gradMode = grad == "circle" ? 1 : grad == "circle2" ? 2 : 0;
            const uint8_t wrapMode = wrap == "repeat" ? 1 : wrap == "mirror" ? 2 : 0;
            const uint8_t fillMode = GetAttributeString(layer, "fill") == "fore" ? 1 : 0;
            // A full list takes no more layers.
            CFillerInfo* info = filler.AddGradient(
                x0, y0, ReadColor(layer, "c0"), x1, y1, ReadColor(layer, "c1"), gradMode, wrapMode, fillMode);
            if (info)
                info->visible = StringToBoolOr(GetAttributeString(layer, "visible"), false) ? 1 : 0;
        }
        return true;
    }

    // Null when the file has no records: images are then embedded and text is rendered.
    const TVectorRecordSource* m_records;
    const TVectorTextTools& m_text;
};

} // namespace

// Appends the objects in file order and stops at the first one that fails. Nothing is rolled back:
// on false, the layer keeps the objects read so far and the one that failed, as far as it got.
bool ReadVectorObjectsXml(CMangaEngine& doc, CMangaLayer& layer, const TiXmlElement* parent,
    const TVectorRecordSource* records, const std::string& prefix, const TVectorTextTools& text,
    ProgressCallback progress)
{
    const int32_t count = CountChildElements(parent, "S");
    CObjectReader reader(records, text);
    int32_t index = 0;
    bool ok = true;
    for (const TiXmlElement* e = parent ? parent->FirstChildElement("S") : nullptr; e && ok;
         e = e->NextSiblingElement("S"), ++index) {
        // Inserting at the current count puts the object last, which keeps the stacking order of
        // the file.
        CMangaVector* object = doc.AddVectorObject(&layer, layer.vectors.objects.GetCount());
        if (!object)
            continue; // a full layer takes no more
        // The index counts "S" elements, including those a full layer refused, because WriteObject
        // names records by position: the third element reads prefix plus "2".
        ok = reader.Read(e, *object, prefix + IntToString(index));
        // The icon is rebuilt even when the read failed, since the object stays in the layer.
        object->ResetIcon();
        object->UpdateIcon();
        ReportProgress(progress, index + 1, count);
    }
    layer.ResizeThumbnail();
    return ok;
}

} // namespace kiln
