/*
 * Carries page and layer records into an XML tree and back, and the tree into text and back. For a
 * save, BuildDocumentXml makes the frame and returns its `Layers` element, AppendLayerXml adds one
 * layer to it per call, and PrintDocumentXml gives the text. For an open, ParseDocumentXml fills
 * the tree and ReadDocumentXml copies it into records that keep pointers to its elements, so the
 * tree must outlive them. A bad document number fails the read, a layer without a usable size or
 * type is dropped and listed, and a bad number in a layer's guarded block ends just that block.
 */
#include "fileio/DocumentXml.h"

#include <cstdint>
#include <tinyxml.h>

#include "fileio/DocumentXmlNames.h"
#include "image/ImageLimits.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/TimeText.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

using Field = TLayerXml::Field;

// Beyond these a value is no page's and only feeds overflows to the code
// that moves layers, numbers new layers or links them, so it reads as a
// value that does not parse. A layer offset is a few canvas widths at most.
constexpr int32_t kMaxOffset = 1 << 20;
// Leaves about as many numbers again before a 32-bit counter would overflow.
constexpr int32_t kMaxLayerIdCounter = 1 << 30;
constexpr int32_t kMaxGroup = 1 << 20;

void SetInt(TiXmlElement& e, const char* name, int32_t value)
{
    e.SetAttribute(name, IntToString(value));
}

void SetBool(TiXmlElement& e, const char* name, bool value)
{
    e.SetAttribute(name, BoolToString(value));
}

// The tree owns the new element, so the pointer is good until the tree is cleared or destroyed.
TiXmlElement* AddChild(TiXmlNode& parent, const char* name)
{
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

// The time is stored twice, but ReadDocumentXml takes back only the number; the text form is never
// parsed here.
void SetTime(TiXmlElement& e, int32_t time)
{
    SetInt(e, "time", time);
    e.SetAttribute("timeString", DateTimeText(static_cast<std::time_t>(time)));
}

// The strict reading of a number the file must get right.
bool ReadStrict(const TiXmlElement* e, const char* name, int32_t& out)
{
    const std::optional<int32_t> v = StringToInt(GetAttributeString(e, name));
    if (v)
        out = *v;
    return v.has_value();
}

// Empty for a side outside 1..kMaxImageSide as well as for text that is no number; ReadLayer then
// drops the layer instead of failing the page.
std::optional<int32_t> ReadSide(const TiXmlElement& e, const char* name)
{
    const std::optional<int32_t> v = StringToInt(GetAttributeString(&e, name));
    if (!v || *v < 1 || *v > kMaxImageSide)
        return std::nullopt;
    return v;
}

// The guarded block: each attribute in turn, stopping at the first that
// does not parse (flags always parse: any other text is their default).
void ReadLayerBlock(const TiXmlElement& e, TLayerXml& layer)
{
    // Records where the block ended, which is how ApplyBlock knows what to leave at the new
    // layer's own values. The false lets readInt return it directly.
    const auto stop = [&layer](Field f) {
        layer.firstUnread = f;
        return false;
    };
    // out changes only when the value is in range; the fallback passes through the same range
    // test.
    const auto readInt = [&](const char* name, Field f, int32_t& out, int32_t fallback, int32_t low = INT32_MIN,
                             int32_t high = INT32_MAX) {
        const std::optional<int32_t> v = StringToIntOr(GetAttributeString(&e, name), fallback);
        if (!v || *v < low || *v > high)
            return stop(f);
        out = *v;
        return true;
    };
    const auto flag
        = [&](const char* name, bool fallback) { return StringToBoolOr(GetAttributeString(&e, name), fallback); };

    int32_t alpha = 255;
    // The order of these reads decides what survives. With ofsy="128" and ofsx="abc", ofsy is
    // kept, firstUnread becomes kOfsX, and the name, alpha and all that follows stay unread.
    // ApplyBlock tests the fields in the same order, so a new attribute needs its place in both.
    if (!readInt("ofsy", Field::kOfsY, layer.ofsy, 0, -kMaxOffset, kMaxOffset)
        || !readInt("ofsx", Field::kOfsX, layer.ofsx, 0, -kMaxOffset, kMaxOffset))
        return;
    // Neither of these two can stop the block, so ApplyBlock takes both under kName.
    layer.name = GetAttributeText(&e, "name");
    layer.mode = ParseBlendModeName(GetAttributeString(&e, "mode"));
    if (!readInt("alpha", Field::kAlpha, alpha, 255))
        return;
    layer.alpha = static_cast<uint8_t>(alpha);
    layer.visible = flag("visible", true);
    layer.protectAlpha = flag("protectAlpha", false);
    layer.locked = flag("locked", false);
    layer.antiAlias = ParseAntiAliasName(GetAttributeString(&e, "aa"));
    layer.clipping = flag("clipping", false);
    layer.masking = flag("masking", false);
    if (!readInt("maskingType", Field::kMaskingType, layer.maskingType, 0)
        || !readInt("group", Field::kGroup, layer.group, -1, -1, kMaxGroup) || !readInt("id", Field::kId, layer.id, 0))
        return;
    // Reached only when id was read, so ApplyBlock applies draft together with the id.
    layer.draft = flag("draft", false);
}

// False only for a vector layer whose vectorCount does not parse; an
// unusable element gives true with usable false.
bool ReadLayer(const TiXmlElement& e, TLayerXml& layer, bool& usable)
{
    const std::optional<int32_t> width = ReadSide(e, "width"), height = ReadSide(e, "height");
    const std::optional<uint8_t> kind = ParseLayerKindName(GetAttributeString(&e, "type"));
    usable = width && height && kind;
    if (!usable)
        return true;
    layer.kind = *kind;
    layer.width = *width;
    layer.height = *height;
    // "2" is the value AppendLayerXml writes; any other text, or none, leaves the record marked as
    // not tile-coded.
    layer.tileCoded = GetAttributeString(&e, "binType") == "2";
    layer.bin = GetAttributeString(&e, "bin");
    layer.element = &e;
    if (layer.kind == 0 || layer.kind == 1)
        layer.color = HexToInt(GetAttributeString(&e, "color"));
    // Nothing here fails the layer: a line count that does not parse, or an unknown type name,
    // leaves the record's initial value.
    if (layer.kind == 1) {
        if (const std::optional<int32_t> line = StringToInt(GetAttributeString(&e, "halftoneLine")))
            layer.halftoneLine = *line;
        const std::string type = GetAttributeString(&e, "halftoneType");
        if (type == "none")
            layer.halftoneType = 0;
        else if (type == "circle")
            layer.halftoneType = 1;
    }
    // An absent count stays empty and AddLayer counts the objects it read instead; a count that is
    // present but malformed fails the whole document.
    if (layer.kind == 3) {
        const std::string count = GetAttributeString(&e, "vectorCount");
        if (!count.empty()) {
            layer.vectorCount = StringToInt(count);
            if (!layer.vectorCount)
                return false;
        }
    }
    // A block that stops early still leaves a usable layer, so the result is true either way.
    ReadLayerBlock(e, layer);
    return true;
}

} // namespace

std::string LayerImageRecordName(int32_t index)
{
    return "layer" + IntToString(index) + "img";
}

// Index 2 gives "layer2vector". AddLayer rebuilds this prefix from the element's position rather
// than reading it from the file, so a save must number layers by their position in `Layers`.
std::string LayerVectorRecordPrefix(int32_t index)
{
    return "layer" + IntToString(index) + "vector";
}

// Clearing doc first destroys whatever it held, along with pointers into it. The returned element
// is where AppendLayerXml adds the layers.
TiXmlElement* BuildDocumentXml(TiXmlDocument& doc, const TDocumentXml& info)
{
    doc.Clear();
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = AddChild(doc, "Vostel");
    SetInt(*root, "width", info.width);
    SetInt(*root, "height", info.height);
    SetInt(*root, "dpi", info.dpi);
    // WriteDocumentParts puts the layer id counter here, not the number of layers in the page.
    SetInt(*root, "layerCount", info.layerCount.value_or(0));

    SetTime(*AddChild(*root, "CreateTime"), info.createTime.value_or(0));
    TiXmlElement* update = AddChild(*root, "UpdateTime");
    SetTime(*update, info.updateTime);
    SetInt(*update, "rev", info.revision.value_or(0));

    TiXmlElement* thumb = AddChild(*root, "Thumb");
    SetInt(*thumb, "width", info.thumbWidth);
    SetInt(*thumb, "height", info.thumbHeight);
    thumb->SetAttribute("bin", info.thumbBin);

    TiXmlElement* layers = AddChild(*root, "Layers");
    SetInt(*layers, "active", info.active.value_or(-1));
    return layers;
}

// index must be the element's position among the layers, since record names are made from it. The
// returned element lets the caller add a vector layer's objects below it.
TiXmlElement* AppendLayerXml(TiXmlElement& layers, const TLayerXml& layer, int32_t index)
{
    TiXmlElement* e = AddChild(layers, "Layer");
    SetInt(*e, "ofsx", layer.ofsx);
    SetInt(*e, "ofsy", layer.ofsy);
    SetInt(*e, "width", layer.width);
    SetInt(*e, "height", layer.height);
    e->SetAttribute("mode", BlendModeName(layer.mode));
    SetInt(*e, "alpha", layer.alpha);
    SetBool(*e, "visible", layer.visible);
    SetBool(*e, "protectAlpha", layer.protectAlpha);
    SetBool(*e, "locked", layer.locked);
    SetBool(*e, "clipping", layer.clipping);
    SetBool(*e, "masking", layer.masking);
    SetInt(*e, "maskingType", layer.maskingType);
    SetInt(*e, "group", layer.group);
    SetInt(*e, "id", layer.id);
    SetBool(*e, "draft", layer.draft);
    SetAttributeText(e, "name", layer.name);
    if (layer.kind == 3) {
        SetInt(*e, "vectorCount", layer.vectorCount.value_or(0));
        e->SetAttribute("aa", AntiAliasName(layer.antiAlias));
    }
    e->SetAttribute("binType", "2");
    e->SetAttribute("bin", LayerImageRecordName(index));
    if (layer.kind == 0 || layer.kind == 1)
        e->SetAttribute("color", UIntToHex(layer.color, 8));
    if (layer.kind == 1) {
        // Another type is left out, and the reader then keeps its record's initial value.
        if (layer.halftoneType == 0 || layer.halftoneType == 1)
            e->SetAttribute("halftoneType", layer.halftoneType == 0 ? "none" : "circle");
        SetInt(*e, "halftoneLine", layer.halftoneLine);
    }
    e->SetAttribute("type", LayerKindName(layer.kind));
    return e;
}

std::string PrintDocumentXml(const TiXmlDocument& doc)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    doc.Accept(&printer);
    return printer.Str();
}

bool ParseDocumentXml(std::string_view text, TiXmlDocument& doc)
{
    XmlTextLimits limits;
    // The byte limit equals the one DocumentPreview.cpp sets for loading the file. Bytes alone
    // would not bound the tree: 256 MiB of four-byte elements such as <S/> would make 67108864
    // nodes, so elements and attributes have limits of their own.
    limits.maxBytes = size_t(256) << 20;
    limits.maxElements = size_t(1) << 21;
    limits.maxAttributes = size_t(1) << 24;
    return ParseXmlText(text, doc, limits);
}

bool ReadDocumentXml(const TiXmlDocument& doc, TDocumentXml& info, int32_t maxLayers)
{
    info = TDocumentXml();
    const TiXmlElement* root = doc.RootElement();
    // Another root is no failure here: hasRoot stays false and ReadDocumentParts then skips
    // resetting the document.
    if (!root || root->ValueStr() != "Vostel")
        return true;
    info.hasRoot = true;
    if (!ReadStrict(root, "width", info.width) || !ReadStrict(root, "height", info.height)
        || !ReadStrict(root, "dpi", info.dpi))
        return false;
    const std::string layerCount = GetAttributeString(root, "layerCount");
    // "12x" fails the read, while -5 parses and is then treated as absent.
    if (!layerCount.empty()) {
        info.layerCount = StringToInt(layerCount);
        if (!info.layerCount)
            return false;
        // A counter out of range counts the layers read, as an absent one.
        if (*info.layerCount < 0 || *info.layerCount > kMaxLayerIdCounter)
            info.layerCount.reset();
    }
    // The element may be missing, but once present its time must parse; the same holds for the
    // revision below.
    if (const TiXmlElement* create = root->FirstChildElement("CreateTime")) {
        info.createTime = StringToInt(GetAttributeString(create, "time"));
        if (!info.createTime)
            return false;
    }
    if (const TiXmlElement* update = root->FirstChildElement("UpdateTime")) {
        info.revision = StringToInt(GetAttributeString(update, "rev"));
        if (!info.revision)
            return false;
    }
    const TiXmlElement* layers = root->FirstChildElement("Layers");
    if (!layers)
        return true;
    const std::string active = GetAttributeString(layers, "active");
    // Text that does not parse just leaves this empty, and ReadDocumentParts falls back to its
    // default active layer.
    if (!active.empty())
        info.active = StringToInt(active);
    int32_t index = 0;
    // index advances for dropped elements too. If the second of three has no usable type, layers
    // holds positions 0 and 2 and dropped holds 1, so the last layer still finds its records under
    // "layer2vector".
    for (const TiXmlElement* e = layers->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer"), ++index) {
        // Once the document is full the rest are skipped unread, as a layer
        // the document refuses would be.
        bool usable = false;
        TLayerXml layer;
        layer.elementIndex = index;
        if (int32_t(info.layers.size()) < maxLayers && !ReadLayer(*e, layer, usable))
            return false;
        // Layers skipped because the document is full also land in dropped, since usable was never
        // set.
        if (usable)
            info.layers.push_back(std::move(layer));
        else
            info.dropped.push_back({ index, GetAttributeText(e, "name") });
    }
    // Counts usable and dropped elements alike; progress is reported against this total.
    info.layerElements = index;
    return true;
}

} // namespace kiln
