#pragma once
#include <string>

class QString;
class QUrl;

namespace kiln {

// File names are bytes; Qt's widgets and URLs show them as text, with the
// bytes of a name that is not valid UTF-8 replaced. These give back the
// bytes the file system holds, so such a file can be opened and saved
// under its own name.

// The path a file dialog or a widget gave as text. Each component that does
// not exist as written is looked up in its folder among the names that read
// the same; a path that matches nothing comes back as its UTF-8 text.
std::string FileSystemPath(const QString& shown);

// The local file a file URL (a drop) names, its percent escapes decoded
// byte for byte; empty for a URL that is no local file.
std::string LocalFileBytes(const QUrl& url);

// A path as the settings file keeps it, and back. The file holds UTF-8
// text: a path that is not valid UTF-8 is kept as a "file://" URL whose
// escapes hold its bytes, every other path as it stands. No path the
// program keeps starts with "file:" (they begin with "/"), but one that did
// is kept as a URL too, so that it reads back as itself.
std::string StoredPathText(const std::string& path);
std::string PathOfStoredText(const std::string& text);

} // namespace kiln
