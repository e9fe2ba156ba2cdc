#include "fileio/NativeDocument.h"

#include "fileio/DocumentParts.h"
#include "fileio/DocumentPreview.h"
#include "fileio/WriterBuffers.h"
#include "image/CImageBase.h"
#include "util/CFileRead.h"
#include "util/FirstRefusal.h"

#include <new>

namespace kiln {

bool SaveNativeDocument(CMangaEngine& doc, const std::string& path, ProgressCallback progress,
    DocumentThumbnailRenderer thumbnail, CTaskPool* pool)
{
    // A pixel buffer refused while the thumbnail is drawn would leave a
    // hole in the page's picture.
    const int64_t failures = CImageBase::AllocationFailures();
    return CatchWriterRefusal([&] {
        TEncodedParts parts;
        // The parts are built in memory from tiles that are whole: building
        // them fails only for the memory they take.
        if (!WriteDocumentParts(doc, parts, progress, thumbnail, pool)
            || CImageBase::AllocationFailures() != failures) {
            NoteWriterRefusal();
            return false;
        }
        return WriteDocumentContainer(path, parts.xml, parts.bin.data(), static_cast<int64_t>(parts.bin.size()));
    });
}

bool OpenNativeDocument(CMangaEngine& doc, const std::string& path, const TVectorTextTools* text,
    ProgressCallback progress, TDocumentDamage* damage, CTaskPool* pool)
{
    const int64_t failures = CImageBase::AllocationFailures();
    const CFirstRefusalScope refusal;
    try {
        CFileRead file;
        TDocumentParts parts;
        // A page that lost a pixel buffer would hold a hole: memory ran out
        // half way.
        return UnpackNativeDocument(path, file, parts)
            && ReadDocumentParts(doc, parts, text, progress, damage, pool, &file)
            && CImageBase::AllocationFailures() == failures;
    } catch (const std::bad_alloc&) {
        // One page too large for the memory left fails alone; the pages
        // already open stay.
        return false;
    }
}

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
