#include "fileio/NativeDocument.h"

#include "fileio/DocumentPreview.h"
#include "util/CFileRead.h"

namespace kiln {

bool UnpackNativeDocument(const std::string& path, CFileRead& file, TDocumentParts& parts)
{
    return LoadDocumentContainer(path, file, parts);
}

bool ReadNativeDocumentThumbnail(CImage32& thumbnail, const std::string& path, int32_t& width, int32_t& height)
{
    CFileRead file;
    TDocumentParts parts;
    return UnpackNativeDocument(path, file, parts) && ReadDocumentThumbnail(thumbnail, parts, width, height);
}

bool ReadNativeDocumentPageInfo(const std::string& path, TDocumentPageInfo& info)
{
    info.Clear();
    CFileRead file;
    TDocumentParts parts;
    return UnpackNativeDocument(path, file, parts) && ReadDocumentPageInfo(info, parts.xml);
}

} // namespace kiln
