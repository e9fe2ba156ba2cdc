#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RefreshFlags.h"
#include "image/CImage32.h"
#include "works/CMangaNombreInfo.h"
#include "works/CMangaPage.h"

namespace kiln {

class IPanelText;

class CViewScrollBar;
class CViewWindow;

// Most pages a work holds; a work file that lists more is refused, and page
// inserts stop there.
constexpr int32_t kMaxWorkPages = 10000;
// Largest page number magnitude a work starts from: begin + index stays far
// inside 32 bits.
constexpr int32_t kMaxWorkBegin = 1000000;
// Resolutions a work file may state.
constexpr int32_t kMaxWorkDpi = 100000;

// The open work: its settings, its ordered pages (page i carries the number
// begin + i) and the page-list state the work tab keeps. The program holds
// one, which a new work and an opened work file load in turn. Pages form
// sheets, the facing pages of an open book: an even page number together
// with the next one. A page's document lives in the folder of the work file
// (path), named by the page's bare file name.
//
// Settings fields are written directly by their dialogs; SetBegin holds the
// first page number to the range above.
class CMangaViewProject {
public:
    // What the captions are written with; null: drawn without captions.
    // Not owned.
    IPanelText* captions = nullptr;

    CMangaViewProject();

    // The side of the square the list's thumbnails are fitted into for a
    // row height: trunc(rowHeight x 0.92).
    static int32_t ThumbBox(int32_t rowHeight);

    // Settings back to an unnamed work of 12 blank pages, 1024 x 1024 pixels
    // at 600 dpi; path and the list state stay.
    void ResetSettings();
    void ResetNombre() { nombreInfo.Reset(); }
    void SetBegin(int32_t value);
    void SetDir(int32_t value) { dir = value; }
    void SetNombre(bool value) { nombre = value; }
    // The caller then rescales the thumbnails and lays the panel out.
    void SetThumbSize(int32_t value) { thumbSize = value; }

    int32_t GetPageCount() const { return static_cast<int32_t>(pages.size()); }
    CMangaPage* GetPage(int32_t index);
    const CMangaPage* GetPage(int32_t index) const;
    CMangaPage* GetSelectedPage() { return GetPage(selected); }
    const CMangaPage* GetSelectedPage() const { return GetPage(selected); }
    // The folder of path followed by the page's file name; "" for an index
    // outside the list.
    std::string GetPagePath(int32_t index) const;
    std::string GetSelectedPagePath() const { return GetPagePath(selected); }
    // The first page with a document whose full path equals path byte for
    // byte, its index in *index; null (index untouched) when none. A page
    // without a document matches nothing, so an unsaved window (empty path)
    // never counts as a page of the work.
    CMangaPage* FindPageByPath(const std::string& path, int32_t* index);
    bool HasPagePath(const std::string& path) const;

    // Sheets. All take a page index; -1 or false outside the list.
    int32_t GetSheetIndex(int32_t index) const;
    int32_t GetFacingPage(int32_t index) const;
    bool IsSinglePage(int32_t index) const { return GetFacingPage(index) < 0; }
    bool IsSpreadPage(int32_t index) const;
    bool IsLeftPage(int32_t index) const;
    // Rows of the page list: one per sheet.
    int32_t GetSheetCount() const;

    // Page list edits. Page documents on disk are never touched.
    // n blank pages (at most kMaxWorkPages) in place of the list.
    void ResetPages(int32_t n);
    // n blank pages before index (the page count appends); an index outside
    // 0..count inserts nothing. selected keeps its number.
    void InsertPages(int32_t index, int32_t n);
    void InsertPagesAtSelection(int32_t n) { InsertPages(selected, n); }
    // Up to n pages from index on, never the last page left; selected is
    // then held inside the list.
    void DeletePages(int32_t index, int32_t n);
    void DeletePagesAtSelection(int32_t n) { DeletePages(selected, n); }
    // Of two spread pages on one sheet the lower keeps the flag; a spread
    // page alone on its sheet loses it.
    void NormalizeSpreads();

    // Paper size in pixels from width/height, their units and dpi.
    int32_t GetPaperWidthPixels() const;
    int32_t GetPaperHeightPixels() const;

    // Reads the page document's thumbnail, size, resolution and guide; a page
    // whose document has gone loses its link and sets changed. What cannot
    // be read keeps its previous value.
    void LoadPageThumbnail(int32_t index, bool& changed);
    void LoadAllThumbnails(bool& changed);
    // image becomes the page's image; its thumbnail is that image fitted into
    // the thumbnail box.
    void SetPageImage(CMangaPage& page, const CImage32& source);
    void RescaleThumbnails();

    // The page list of the work tab (CMangaViewProject_View.cpp): one row of
    // thumbSize pixels per sheet, the two pages of a sheet either side of the
    // centre line, painted into view and copied onto the panel's window
    // below its header. Pointer positions are in view coordinates.
    void SetScrollBar(CViewScrollBar* bar, int32_t top);
    // view to width x height and the scroll bar to the sheets.
    void Resize(CViewWindow* window, int32_t width, int32_t height);
    void Paint(CViewWindow* window);
    // Selects the page under the last move and presses it for a drag.
    RefreshFlags MouseDown(CViewWindow* window, int32_t x, int32_t y);
    RefreshFlags MouseMove(CViewWindow* window, int32_t x, int32_t y);
    // Ends a drag: a press moved onto another page moves that page there
    // (changed; the caller writes the work file).
    RefreshFlags MouseUp(CViewWindow* window, int32_t x, int32_t y, bool& changed);
    // The page to open, or -1; the press of a double click starts no drag.
    int32_t DoubleClick();
    void ResetHover();
    int32_t GetScrollPosition() const;
    // The page's picture in the list: its thumbnail, or a blank sheet of the
    // paper's shape; framed in black. out is left alone outside the list.
    void GetPageImage(int32_t index, CImage32& out) const;

    // The work file (CMangaViewProject_File.cpp).
    // The whole work as the text of a work file.
    std::string XmlText() const;
    // Writes XmlText to path through a temporary beside it; false, with the
    // old file kept, when path is empty, memory runs out or the write fails.
    bool Save() const;
    // Takes the settings and pages of a work file's text. False, with the
    // work untouched, when the text does not parse, exceeds the file's
    // limits, has no Project root or lists more than kMaxWorkPages pages.
    // A setting missing from the text keeps its value; the first setting
    // that does not convert (or lies outside its range) ends the settings,
    // keeping it and every later one. Reads no page document; path and
    // selected stay.
    bool ReadXmlText(std::string_view text);
    // Opens the work file at path: ReadXmlText of its text, then path, the
    // page documents' facts (changed: links of missing documents were
    // removed) and the first page selected. False, work untouched, when the
    // file is missing, unreadable or refused.
    bool Load(const std::string& path, bool& changed);

    // Work settings.
    int32_t begin; // number of the first page
    int32_t dir; // 0 right binding, 1 left binding
    bool nombre; // page numbers are printed
    double width; // paper size in unitx / unity
    double height;
    int32_t unitx; // 0 pixel, 1 cm, 2 inch
    int32_t unity;
    int32_t layerKind; // of new page documents; never written to the file
    int32_t dpi;
    int32_t type; // paper preset of the work dialog, -1 none
    CMangaNombreInfo nombreInfo;
    std::vector<CMangaPage> pages;
    std::string path; // the work file

    // Page-list state.
    int32_t thumbSize; // row height; thumbnails fit trunc(thumbSize x 0.92)
    CViewScrollBar* scrollBar = nullptr; // the panel's, not owned
    int32_t viewTop = 0; // height of the panel header above the list
    CImage32 view; // the list is painted here
    int32_t mouseX;
    int32_t mouseY;
    bool dragging;
    int32_t dragSource;
    bool doubleClicked;
    int32_t hover;
    int32_t selected; // -1 or an index; one outside the list selects nothing
    bool preview; // the hover preview popup is on
};

} // namespace kiln
