// Feeds arbitrary bytes to the .mdp readers: the container split must
// refuse the file or hand back two parts inside it, one after the other,
// and the part reader, the thumbnail reader and the page-information reader
// must then fail or succeed without reading outside the parts, hanging or
// allocating beyond what the parts can describe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <tinyxml.h>
#include <vector>

#include "fileio/DocumentContainer.h"
#include "fileio/DocumentParts.h"
#include "fileio/DocumentPreview.h"
#include "image/CImage32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TDocumentParts parts;
    if (!kiln::SplitDocumentContainer(data, static_cast<int64_t>(size), parts))
        return 0;
    const auto* xml = reinterpret_cast<const uint8_t*>(parts.xml.data());
    if (xml != data + kiln::kContainerHeaderSize || parts.bin != xml + parts.xml.size()
        || parts.bin + parts.binSize > data + size)
        std::abort();

    TiXmlDocument doc;
    kiln::TDocumentXml info;
    std::vector<std::unique_ptr<kiln::TLayerPixels>> pixels;
    if (kiln::DecodeDocumentParts(parts, doc, info, pixels, 256, nullptr) && pixels.size() != info.layers.size())
        std::abort();

    kiln::CImage32 thumb;
    int32_t width = 0, height = 0;
    kiln::ReadDocumentThumbnail(thumb, parts, width, height);
    kiln::TDocumentPageInfo page;
    kiln::ReadDocumentPageInfo(page, parts.xml);
    return 0;
}
