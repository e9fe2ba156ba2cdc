/*
 * Holds a work's pages and paper settings, and works out which pages share a sheet, which side a
 * page lies on and where its file is. Page indexes start at 0, and the parity of begin decides the
 * pairing in GetSheetIndex, on which the facing and spread methods build. Each page keeps its
 * document's stored picture, so RescaleThumbnails can refit the thumbnails without reading files.
 */
#include "works/CMangaViewProject.h"

#include <algorithm>

#include "fileio/DocumentPreview.h"
#include "fileio/NativeDocument.h"
#include "image/CImage32.h"
#include "util/CFileRead.h"
#include "util/FileSystem.h"
#include "util/NRECT.h"
#include "util/PathText.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr double kInchPerCm = 0.39370078740157477;
// Unit 1 is centimetres, 2 inches and anything else pixels, where dpi plays no part. At 600 dpi,
// 21 cm is about 4960.6 before TruncCoord.
int32_t PaperPixels(double size, int32_t unit, int32_t dpi)
{
    switch (unit) {
    case 1:
        return TruncCoord(size * dpi * kInchPerCm);
    case 2:
        return TruncCoord(size * dpi);
    default:
        return TruncCoord(size);
    }
}

} // namespace

int32_t CMangaViewProject::ThumbBox(int32_t rowHeight)
{
    // A box past 1024 would only cost memory: the offered row heights give
    // 64 to 138.
    return ClampedTrunc<int32_t>(rowHeight * 0.92, 1, 1024);
}

CMangaViewProject::CMangaViewProject()
    : thumbSize(70)
    , view(8, 8)
    , mouseX(-1)
    , mouseY(-1)
    , dragging(false)
    , dragSource(-1)
    , doubleClicked(false)
    , hover(-1)
    , selected(-1)
    , preview(true)
{
    ResetSettings();
}

// Replaces the page list too, but leaves the view state, such as thumbSize and selected, as it
// was.
void CMangaViewProject::ResetSettings()
{
    width = 1024.0;
    height = 1024.0;
    unitx = 0;
    unity = 0;
    layerKind = 0;
    dpi = 600;
    type = -1;
    begin = 1;
    dir = 0;
    nombre = true;
    ResetPages(12);
    ResetNombre();
}

void CMangaViewProject::SetBegin(int32_t value)
{
    begin = std::clamp(value, -kMaxWorkBegin, kMaxWorkBegin);
}

// The pointer goes stale once pages are inserted, deleted or reset.
CMangaPage* CMangaViewProject::GetPage(int32_t index)
{
    return index >= 0 && index < GetPageCount() ? &pages[size_t(index)] : nullptr;
}

const CMangaPage* CMangaViewProject::GetPage(int32_t index) const
{
    return index >= 0 && index < GetPageCount() ? &pages[size_t(index)] : nullptr;
}

std::string CMangaViewProject::GetPagePath(int32_t index) const
{
    const CMangaPage* page = GetPage(index);
    // No separator is added, so the directory must end in one. A page without a file gives the
    // bare directory, so the searches below test HasFile first.
    return page ? PathDirectory(path) + page->filename : std::string();
}

CMangaPage* CMangaViewProject::FindPageByPath(const std::string& target, int32_t* index)
{
    for (int32_t i = 0; i < GetPageCount(); ++i) {
        if (pages[size_t(i)].HasFile() && GetPagePath(i) == target) {
            if (index)
                *index = i;
            return &pages[size_t(i)];
        }
    }
    return nullptr;
}

bool CMangaViewProject::HasPagePath(const std::string& target) const
{
    for (int32_t i = 0; i < GetPageCount(); ++i) {
        if (pages[size_t(i)].HasFile() && GetPagePath(i) == target)
            return true;
    }
    return false;
}

// With an odd begin, pages 0, 1, 2, 3 fall on sheets 0, 1, 1, 2; with an even one, on 0, 0, 1, 1.
int32_t CMangaViewProject::GetSheetIndex(int32_t index) const
{
    if (index < 0 || index >= GetPageCount())
        return -1;
    // An odd first page stands alone on sheet 0.
    return begin % 2 != 0 ? (index + 1) / 2 : index / 2;
}

int32_t CMangaViewProject::GetFacingPage(int32_t index) const
{
    const int32_t sheet = GetSheetIndex(index);
    if (sheet < 0)
        return -1;
    // A neighbour off either end of the list has sheet -1, which cannot equal a valid sheet, so no
    // bounds check is needed.
    if (GetSheetIndex(index - 1) == sheet)
        return index - 1;
    if (GetSheetIndex(index + 1) == sheet)
        return index + 1;
    return -1;
}

bool CMangaViewProject::IsSpreadPage(int32_t index) const
{
    const CMangaPage* page = GetPage(index);
    if (!page)
        return false;
    // GetPage turns the -1 of a page without a partner into null.
    const CMangaPage* facing = GetPage(GetFacingPage(index));
    return page->spread || (facing && facing->spread);
}

// With dir 0 and begin 1, page 0 is a left page and page 1 a right one; any other dir swaps them.
bool CMangaViewProject::IsLeftPage(int32_t index) const
{
    if (!GetPage(index))
        return false;
    // The remainder keeps the dividend's sign: a negative odd number gives
    // -1, which is not 1.
    const int64_t r = (int64_t(index) + begin) % 2;
    return dir == 0 ? r == 1 : r != 1;
}

int32_t CMangaViewProject::GetSheetCount() const
{
    const int32_t n = GetPageCount();
    // Twelve pages take 7 sheets with an odd begin, as the first and last stand alone, and 6 with
    // an even one.
    return n / 2 + (begin % 2 != 0 || n % 2 != 0 ? 1 : 0);
}

void CMangaViewProject::ResetPages(int32_t n)
{
    // Clearing first makes all pages blank; resize alone would keep the old ones.
    pages.clear();
    pages.resize(size_t(std::clamp(n, 0, kMaxWorkPages)));
}

void CMangaViewProject::InsertPages(int32_t index, int32_t n)
{
    const int32_t count = GetPageCount();
    if (index < 0 || index > count || n <= 0)
        return;
    // A request past the limit inserts as many pages as still fit.
    n = std::min(n, kMaxWorkPages - count);
    if (n <= 0)
        return;
    pages.insert(pages.begin() + index, size_t(n), CMangaPage());
}

void CMangaViewProject::DeletePages(int32_t index, int32_t n)
{
    if (n <= 0)
        return;
    // Each round removes the page at index while one is there and more than
    // one page is left; the count of rounds that remove one, at once.
    const int32_t count = GetPageCount();
    if (index >= 0 && index < count) {
        // Deleting five from index 0 of three pages removes min(5, 3, 2) = 2.
        const int32_t removed = std::min({ n, count - index, count - 1 });
        pages.erase(pages.begin() + index, pages.begin() + index + removed);
    }
    if (selected >= GetPageCount())
        selected = GetPageCount() - 1;
}

// A lone page loses its spread flag. When both pages of a sheet have it, the earlier one wins,
// because it clears its partner's before the loop gets there.
void CMangaViewProject::NormalizeSpreads()
{
    for (int32_t i = 0; i < GetPageCount(); ++i) {
        if (!pages[size_t(i)].spread)
            continue;
        const int32_t facing = GetFacingPage(i);
        if (facing < 0)
            pages[size_t(i)].spread = false;
        else
            pages[size_t(facing)].spread = false;
    }
}

int32_t CMangaViewProject::GetPaperWidthPixels() const
{
    return PaperPixels(width, unitx, dpi);
}

int32_t CMangaViewProject::GetPaperHeightPixels() const
{
    return PaperPixels(height, unity, dpi);
}

// Sets changed when a missing file makes the page drop its name, and never clears it, so the
// caller must start it at false. A file that exists but cannot be unpacked keeps its name and the
// page's old data.
void CMangaViewProject::LoadPageThumbnail(int32_t index, bool& changed)
{
    CMangaPage* page = GetPage(index);
    if (!page || !page->HasFile())
        return;
    const std::string file = GetPagePath(index);
    if (!DoesFileExist(file)) {
        page->filename.clear();
        changed = true;
        return;
    }
    // The document is unpacked once for both readers: opening a work reads
    // every page file, and reading each twice was most of the time.
    CFileRead bytes;
    TDocumentParts parts;
    if (!UnpackNativeDocument(file, bytes, parts))
        return;
    CImage32 stored;
    int32_t w = 0;
    int32_t h = 0;
    if (ReadDocumentThumbnail(stored, parts, w, h)) {
        SetPageImage(*page, stored);
        page->docWidth = w;
        page->docHeight = h;
    }
    TDocumentPageInfo info;
    // A page without a guide leaves the record as it was.
    info.comicGuide = page->guide;
    if (ReadDocumentPageInfo(info, parts.xml)) {
        page->hasGuide = info.comicGuideCount == 1;
        page->guide = info.comicGuide;
        page->docDpi = info.dpi;
    }
}

void CMangaViewProject::LoadAllThumbnails(bool& changed)
{
    for (int32_t i = 0; i < GetPageCount(); ++i)
        LoadPageThumbnail(i, changed);
}

void CMangaViewProject::SetPageImage(CMangaPage& page, const CImage32& source)
{
    // RescaleThumbnails passes the page's own image, which needs no copy onto itself.
    if (&source != &page.image)
        page.image = source;
    const int32_t box = ThumbBox(thumbSize);
    NRECT fit;
    FitRectKeepAspect(box, box, page.image.width, page.image.height, fit);
    if (page.thumbnail.Resize(fit.width, fit.height))
        page.thumbnail.StretchFrom(page.image, 1, nullptr);
}

void CMangaViewProject::RescaleThumbnails()
{
    for (CMangaPage& page : pages)
        SetPageImage(page, page.image);
}

} // namespace kiln
