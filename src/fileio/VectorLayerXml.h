#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TProgressInfo.h"

class TiXmlElement;

namespace kiln {

class CDecodeBudget;
class CFontList;
class CMangaEngine;
class CMangaLayer;
class ITextOutput;

// The objects of a vector layer as XML: one "S" element per object, in the
// layer's order, under a parent the caller supplies (a document's `Layer`
// element or a vector object file's root). The pixels of image and text
// objects go either into named records of a document's binary part or,
// without one, into the element itself as an embedded image file.

// What text objects need on reading: the installed fonts give a face its
// character set (Latin without a list), the text output renders a balloon
// that has no stored raster (without one such an object stays without
// pixels).
struct TVectorTextTools {
    const CFontList* fonts = nullptr;
    ITextOutput* output = nullptr;
};

// The binary part on reading: the records the objects' pixels are looked
// up in, and the memory budget their payloads and tiles are taken from.
struct TVectorRecordSource {
    const uint8_t* bin = nullptr;
    int64_t size = 0;
    CDecodeBudget* budget = nullptr;
};

// A number in the short form: whole numbers (and those within 0.0001 of
// one) as integers, others with at most three decimals: 1.23456 -> "1.235",
// 2.00001 -> "2", 2.25 -> "2.25".
std::string FormatXmlNumber(double value);

// Appends one "S" element per object of layer to parent. With records, the
// pixels of image and text objects are appended to it as compressed records
// named prefix + object index; without, an image object embeds its file
// data, or a PNG of its raster, and a text object carries no pixels. False
// when a record or an embedded PNG could not be made; parent then holds the
// elements written so far.
bool WriteVectorObjectsXml(
    const CMangaLayer& layer, TiXmlElement& parent, std::vector<uint8_t>* records, const std::string& prefix);

// Appends one object to layer (a vector layer of doc) for every child "S"
// of parent, in order, up to the layer's 1024 objects; the last one read is
// current and the only selected one. With records, image and text pixels
// come from the records named prefix + the element's position; without,
// from embedded files, and text is rendered again. progress receives (done,
// total) after each object. False when a number the objects need does not
// parse (the objects read before stay, the current one as far as it was
// read), or when the records would decode past the budget.
bool ReadVectorObjectsXml(CMangaEngine& doc, CMangaLayer& layer, const TiXmlElement* parent,
    const TVectorRecordSource* records, const std::string& prefix, const TVectorTextTools& text,
    ProgressCallback progress);

} // namespace kiln
