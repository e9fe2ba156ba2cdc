#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/TDocumentXml.h"

class TiXmlDocument;
class TiXmlElement;

namespace kiln {

// The element tree of the document XML part, between TinyXML and the plain
// records of TDocumentXml.h; the document object itself is the caller's.
//
// Vostel (width height dpi layerCount)
//   CreateTime (time timeString)   UpdateTime (time timeString rev)
//   Thumb (width height bin)       Layers (active)
//     Layer (one per layer, bottom first; vector layers hold S elements)

// Names of the records that hold a layer's data in the binary part:
// "layer3img" for the pixels of the layer at index 3, "layer3vector" as
// the prefix of its objects' records.
std::string LayerImageRecordName(int32_t index);
std::string LayerVectorRecordPrefix(int32_t index);

// Starts doc anew: declaration, root, the time and thumbnail elements and
// an empty `Layers`, which it returns for AppendLayerXml. The time texts
// are the local time of createTime and updateTime.
TiXmlElement* BuildDocumentXml(TiXmlDocument& doc, const TDocumentXml& info);

// Appends the `Layer` element of the layer at index (its attributes in the
// file's order, "type" last) and returns it, for the vector objects.
TiXmlElement* AppendLayerXml(TiXmlElement& layers, const TLayerXml& layer, int32_t index);

// The document as the bytes of the XML part.
std::string PrintDocumentXml(const TiXmlDocument& doc);

// Parses the XML part, with limits that fit a page of 256 layers full of
// vector objects. False for text that is not well-formed or too large.
bool ParseDocumentXml(std::string_view text, TiXmlDocument& doc);

// Reads doc into info: the root's values, the time elements, `Layers` and at
// most maxLayers usable `Layer` elements (a zero, negative, oversized or
// unparsable side, or an unknown type, makes an element unusable; it still
// counts in layerElements and in the positions of the later ones, and it is
// listed in info.dropped with those past maxLayers). An offset, group or
// layerCount out of the range a page can use reads as one that does not
// parse (layerCount as an absent one). A root
// of another name leaves hasRoot false and reads nothing else.
// False when a number that the file must get right does not parse: the
// root's width, height or dpi, layerCount, CreateTime's time, UpdateTime's
// rev, or a vector layer's vectorCount. info is then incomplete and must
// not be applied.
bool ReadDocumentXml(const TiXmlDocument& doc, TDocumentXml& info, int32_t maxLayers);

} // namespace kiln
