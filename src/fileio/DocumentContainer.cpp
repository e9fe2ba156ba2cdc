/*
 * Packs an XML part and a binary part behind a fixed header, and takes them apart again without
 * copying. Loading reads the file into the caller's CFileRead and hands out views into its bytes,
 * so that object must keep them for as long as the parts are used. Writing checks the sizes, then
 * sends header, XML and binary in that order to a safe write that is committed or discarded.
 */
#include "fileio/DocumentContainer.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "util/CFileRead.h"
#include "util/SafeFile.h"

namespace kiln {

namespace {

constexpr char kMagic[8] = { 'm', 'd', 'i', 'p', 'a', 'c', 'k', '\0' };
constexpr int64_t kMaxPart = std::numeric_limits<int32_t>::max();

int32_t IntAt(const uint8_t* p)
{
    // memcpy because p need not be aligned for an int32_t.
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool WriteAll(FILE* file, const void* data, size_t size)
{
    // Size 0 succeeds without touching data, which lets an empty binary part come with a null
    // pointer.
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

} // namespace

bool SplitDocumentContainer(const uint8_t* data, int64_t size, TDocumentParts& parts)
{
    if (!data || size < kContainerHeaderSize)
        return false;
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0 || IntAt(data + 8) != 0)
        return false;
    // Widened to 64 bits before adding: two sizes of 2147483647 and the header make 4294967314,
    // which 32 bits cannot hold.
    const int64_t xmlSize = IntAt(data + 12), binSize = IntAt(data + 16);
    if (xmlSize < 0 || binSize < 0 || kContainerHeaderSize + xmlSize + binSize > size)
        return false;
    parts.xml = std::string_view(reinterpret_cast<const char*>(data) + kContainerHeaderSize, size_t(xmlSize));
    parts.bin = data + kContainerHeaderSize + xmlSize;
    parts.binSize = binSize;
    return true;
}

bool LoadDocumentContainer(const std::string& path, CFileRead& file, TDocumentParts& parts)
{
    // The largest container the header can describe; nothing larger is read.
    constexpr int64_t kMaxContainer = kContainerHeaderSize + 2 * kMaxPart;
    if (!file.Load(path, kMaxContainer))
        return false;
    return SplitDocumentContainer(file.GetData(), file.GetSize(), parts);
}

bool WriteDocumentContainer(const std::string& path, std::string_view xml, const uint8_t* bin, int64_t binSize)
{
    if (int64_t(xml.size()) > kMaxPart || binSize < 0 || binSize > kMaxPart || (binSize > 0 && !bin))
        return false;
    // Zeroed first, so bytes 8 to 11 hold the reserved 0 that SplitDocumentContainer insists on.
    uint8_t header[kContainerHeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    const int32_t sizes[2] = { int32_t(xml.size()), int32_t(binSize) };
    std::memcpy(header + 12, sizes, sizeof sizes);

    TSafeWrite w;
    if (!BeginSafeWrite(path, w))
        return false;
    if (!WriteAll(w.file, header, sizeof header) || !WriteAll(w.file, xml.data(), xml.size())
        || !WriteAll(w.file, bin, size_t(binSize))) {
        DiscardSafeWrite(w);
        return false;
    }
    return CommitSafeWrite(w);
}

} // namespace kiln
