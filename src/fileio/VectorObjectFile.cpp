/*
 * Saves one vector layer as an XML document of its own and reads it back. Saving builds the whole
 * document in memory, prints it and then writes the file; loading parses within fixed limits,
 * checks for the root and appends the objects to a layer. Both ways pass no record list, so image
 * pixels are embedded and text is rendered again on reading.
 */
#include "fileio/VectorObjectFile.h"

#include <cstring>
#include <tinyxml.h>

#include "fileio/VectorLayerXml.h"
#include "util/NumberText.h"
#include "util/SafeFile.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

// A layer of 1024 objects with embedded pictures is large but not larger
// than a page's XML part.
XmlTextLimits FileLimits()
{
    XmlTextLimits limits;
    // 256 shifted by 20 is 268435456 bytes; the next two are 2097152 elements and 16777216
    // attributes.
    limits.maxBytes = size_t(256) << 20;
    limits.maxElements = size_t(1) << 21;
    limits.maxAttributes = size_t(1) << 24;
    return limits;
}

} // namespace

bool BuildVectorLayerDocument(int32_t width, int32_t height, const CMangaLayer& layer, TiXmlDocument& doc)
{
    doc.Clear();
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement root("VL");
    root.SetAttribute("w", IntToString(width));
    root.SetAttribute("h", IntToString(height));
    if (!WriteVectorObjectsXml(layer, root, nullptr, ""))
        return false;
    // The root goes in last, as a copy; after a failure doc holds just the declaration.
    doc.InsertEndChild(root);
    return true;
}

bool SaveVectorLayerXml(int32_t width, int32_t height, const CMangaLayer& layer, const std::string& path)
{
    TiXmlDocument doc;
    if (!BuildVectorLayerDocument(width, height, layer, doc))
        return false;
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    doc.Accept(&printer);
    // The text belongs to the printer, which must live until the write is done.
    return WriteFileAtomic(path, printer.CStr(), std::strlen(printer.CStr()));
}

bool LoadVectorLayerFile(const std::string& path, TiXmlDocument& doc)
{
    return LoadXmlFile(path, doc, nullptr, FileLimits()) && FindVectorLayerRoot(doc);
}

const TiXmlElement* FindVectorLayerRoot(const TiXmlDocument& doc)
{
    // The element belongs to doc, so the pointer is valid only while doc lives unchanged.
    return doc.FirstChildElement("VL");
}

bool ReadVectorLayerDocument(CMangaEngine& page, CMangaLayer& layer, const TiXmlDocument& doc,
    const TVectorTextTools& text, ProgressCallback progress)
{
    const TiXmlElement* root = FindVectorLayerRoot(doc);
    // The layer is untouched when the root is missing.
    return root && ReadVectorObjectsXml(page, layer, root, nullptr, "", text, progress);
}

bool ImportVectorLayerXml(CMangaEngine& page, CMangaLayer& layer, const std::string& path, const TVectorTextTools& text,
    ProgressCallback progress)
{
    TiXmlDocument doc;
    return LoadVectorLayerFile(path, doc) && ReadVectorLayerDocument(page, layer, doc, text, progress);
}

} // namespace kiln
