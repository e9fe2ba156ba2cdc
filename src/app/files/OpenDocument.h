#pragma once
#include <functional>
#include <string>

class QWidget;

namespace kiln {

class CMangaEngine;
class TMainForm;
class TMDIChild;

// The one road by which files come into the program: command line, drops,
// paths from a second start, recent lists, templates and the open dialog all
// call it. Checks that the file is there, honours document locks and pages
// already open, reads the file by its extension into a new document window
// and records it in the recent lists (addToRecent) and "LastOpenFile"; a
// template (asTemplate) opens as a fresh page. True when a window was made;
// false, after telling the user why, when nothing was opened (and always
// for a brush script, which goes to the brush panel instead). The handler
// of main's services, when it has one, stands in for all of it.
bool OpenDocumentFile(TMainForm& main, const std::string& path, bool addToRecent, bool asTemplate);

// "可用内存不足。": a page whose memory ran out while it was made or read
// was refused, or an edit that memory refused was left undone. The refusal
// under way counts as answered (util/FirstRefusal.h): no other road repeats
// the message for it. owner may be null.
void WarnOutOfMemory(QWidget* owner);

// Stands in for the open dispatch (tests record the calls).
using OpenDocumentHandler = std::function<bool(const std::string& path, bool addToRecent, bool asTemplate)>;

// Whether a document window of main shows the page at path (exact,
// case-sensitive comparison; ".mdibin" counts as ".mdi").
bool FindOpenDocument(const TMainForm& main, const std::string& path);

// The common tail of every good load into a window: the view fitted, the
// panels laid out, the file in the recent lists, the page's path set.
void RegisterOpenedDocument(TMainForm& main, TMDIChild* window, const std::string& path, bool addToRecent);

// Whether a font is installed (CFontList::Find of the main window's font
// list), given with the font list.
using FontInstalledQuery = std::function<bool(const std::string& name)>;

// One message listing the fonts the page's text objects use that are not
// installed; nothing when all are (or there is no font list yet: no query).
void WarnMissingFonts(const FontInstalledQuery& installed, const CMangaEngine& doc);

} // namespace kiln
