/*
 * Looks into a page without decoding its layers. The XML part is parsed into a tree and the root's
 * numbers are taken; then either the thumbnail's record is unpacked from the binary part, or the
 * layer elements are walked to count layers and comic guides. The functions taking a path load the
 * files and hand views of their bytes to the functions taking parts, so the loaded buffers must
 * outlive that call. Results are filled in step by step, so after false they can hold a partial
 * answer.
 */
#include "fileio/DocumentPreview.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <tinyxml.h>

#include "fileio/CDecodeBudget.h"
#include "fileio/ComicGuideXml.h"
#include "fileio/DocumentXml.h"
#include "image/CImage32.h"
#include "image/ImageLimits.h"
#include "util/AppMessageBox.h"
#include "util/CFileRead.h"
#include "util/CPackerDecode.h"
#include "util/FileSystem.h"
#include "util/NumberParse.h"
#include "util/PathText.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

// The XML part of a real page is far below this; a larger "part" is no
// document, and reading it would only cost memory.
constexpr int64_t kMaxXmlPart = int64_t { 256 } << 20;
constexpr int64_t kMaxBinaryPart = INT32_MAX;

// out is written only when the text parses.
bool ReadInt(const TiXmlElement* e, const char* name, int32_t& out)
{
    const std::optional<int32_t> v = StringToInt(GetAttributeString(e, name));
    if (v)
        out = *v;
    return v.has_value();
}

// The unpacked record is released with std::free, which unique_ptr's default deleter would not do.
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

} // namespace

bool ReadDocumentThumbnail(CImage32& thumbnail, const TDocumentParts& parts, int32_t& width, int32_t& height)
{
    if (!parts.bin || parts.binSize <= 0)
        return false;
    TiXmlDocument doc;
    if (!ParseDocumentXml(parts.xml, doc))
        return false;
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "Vostel")
        return false;
    int32_t w = 0, h = 0;
    if (!ReadInt(root, "width", w) || !ReadInt(root, "height", h))
        return false;
    // Set together, once both have parsed: a good width beside a bad height changes neither.
    width = w;
    height = h;
    const TiXmlElement* thumb = root->FirstChildElement("Thumb");
    int32_t tw = 0, th = 0;
    if (!thumb || !ReadInt(thumb, "width", tw) || !ReadInt(thumb, "height", th))
        return false;
    if (tw < 1 || th < 1 || tw > kMaxImageSide || th > kMaxImageSide)
        return false;
    // The canvas is passed as 0 x 0, so the size the XML claims has no part in what the record may
    // unpack to.
    const int64_t fileBytes = kContainerHeaderSize + int64_t(parts.xml.size()) + parts.binSize;
    TPackerHeader header;
    uint8_t* raw = nullptr;
    if (!FindPackerRecord(parts.bin, parts.binSize, GetAttributeString(thumb, "bin").c_str(), header, &raw,
            CDecodeBudget::ForPage(fileBytes, 0, 0).Left()))
        return false;
    const std::unique_ptr<uint8_t, FreeDeleter> payload(raw);
    // Checked before the image is sized, so the record bounds the memory a
    // damaged element can ask for, and every pixel handed out was read.
    const int64_t bytes = int64_t { tw } * th * 4;
    // At four bytes a pixel a 256 x 181 thumbnail needs 185344 bytes. A longer record is accepted
    // and its tail ignored.
    if (!raw || header.uncompressedLength < bytes || !thumbnail.Resize(tw, th))
        return false;
    std::memcpy(thumbnail.Data(), raw, static_cast<size_t>(bytes));
    return true;
}

bool ReadDocumentPageInfo(TDocumentPageInfo& info, std::string_view xml)
{
    info.Clear();
    TiXmlDocument doc;
    if (!ParseDocumentXml(xml, doc))
        return false;
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "Vostel")
        return false;
    int32_t width = 0, height = 0, dpi = 0;
    if (!ReadInt(root, "width", width) || !ReadInt(root, "height", height) || !ReadInt(root, "dpi", dpi))
        return false;
    info.width = width;
    info.height = height;
    info.dpi = dpi;
    // A page without this element still succeeds, with no layers counted.
    const TiXmlElement* layers = root->FirstChildElement("Layers");
    if (!layers)
        return true;
    for (const TiXmlElement* e = layers->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer")) {
        // Counts elements, so a layer that ReadDocumentXml would drop for its size or type is
        // included.
        ++info.layerCount;
        if (GetAttributeString(e, "type") != "vector")
            continue;
        for (const TiXmlElement* s = e->FirstChildElement("S"); s; s = s->NextSiblingElement("S")) {
            if (GetAttributeString(s, "type") != "comic")
                continue;
            // Each guide is read into the same record: two guides give a count of 2 but one
            // comicGuide.
            if (!ReadComicGuideXml(s, info.comicGuide))
                return false;
            ++info.comicGuideCount;
        }
    }
    return true;
}

bool ReadDocumentThumbnail(CImage32& thumbnail, const std::string& xmlPath, int32_t& width, int32_t& height)
{
    const std::string binPath = ReplaceExtension(xmlPath, ".mdibin");
    if (!DoesFileExist(binPath)) {
        AppMessageBox(nullptr, "BINARY part not found! \n\n" + binPath, kIconWarning, kButtonsOk);
        return false;
    }
    CFileRead bin, xml;
    if (!bin.Load(binPath, kMaxBinaryPart) || !xml.Load(xmlPath, kMaxXmlPart))
        return false;
    TDocumentParts parts;
    parts.xml = std::string_view(reinterpret_cast<const char*>(xml.GetData()), size_t(xml.GetSize()));
    parts.bin = bin.GetData();
    parts.binSize = bin.GetSize();
    return ReadDocumentThumbnail(thumbnail, parts, width, height);
}

bool ReadDocumentPageInfo(TDocumentPageInfo& info, const std::string& xmlPath)
{
    // The overload called below clears too, but a failed load returns before reaching it.
    info.Clear();
    CFileRead xml;
    if (!xml.Load(xmlPath, kMaxXmlPart))
        return false;
    return ReadDocumentPageInfo(
        info, std::string_view(reinterpret_cast<const char*>(xml.GetData()), size_t(xml.GetSize())));
}

} // namespace kiln
