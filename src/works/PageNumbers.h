#pragma once
#include <cstdint>

namespace kiln {

class CFontList;
class CImage32;
class CMangaEngine;
class CMangaPage;
class CMangaViewProject;
class ITextOutput;

// Page numbers of a work's pages on their open documents. A number is never
// drawn into a layer: it is rendered as text and attached to the document
// as one of its side pages, which every view and compositing of the
// document shows over the layers and which are never saved. A number is
// placed by the page's one manuscript guide: at the bottom of the guide's
// finished frame (middle, outside or binding edge), or half-way up the
// binding edge as a hidden number.

// The fonts a number is rendered with: the system's text output and the
// installed faces (a face the work names that is not installed falls back
// to the first one).
struct TPageNumberFonts {
    ITextOutput& output;
    const CFontList& fonts;
};

// Renders the number of the page at index (begin + index) into target with
// page's settings, and sets x, y to the image's top-left corner relative to
// the page's centre. False (x = y = 0, target untouched) when the page has
// no single guide or its number is disabled, or the text could not be
// rendered.
bool RenderPageNumber(const CMangaViewProject& work, const CMangaPage& page, const CMangaEngine& doc,
    const TPageNumberFonts& fonts, CImage32& target, int32_t& x, int32_t& y, int32_t index);

// Replaces the document's page numbers by the number of the page at index,
// or by the two numbers of a spread page (each in its half, both with the
// spread page's settings; the facing page's own are not read).
void StampPageNumbers(const CMangaViewProject& work, const CMangaPage& page, CMangaEngine& doc,
    const TPageNumberFonts& fonts, int32_t index);

// Removes every page number from the document.
void ClearPageNumbers(CMangaEngine& doc);

} // namespace kiln
