#pragma once
#include <span>
#include <string>
#include <string_view>

namespace kiln {

class CMangaEngine;

// How the open road reads a file of a type.
enum class TFileReader {
    None, // a type the program only writes: never offered for opening
    Native, // the program's own page file
    Work, // a multi-page work: loaded into the work tab, no window
    Psd, // layered pages
    Png,
    Bmp,
    Tiff,
    Picture, // a flat picture through the loader by extension (JPEG, TARGA)
    Cellforge, // the older comic program's first format
    Cellforge2, // ... and its second
};

// How a save writes a page as a file of a type.
enum class TFileWriter { None, Native, Psd, Png, Bmp, Tga, Jpeg, Tiff };

// What a saved file keeps of the page, which decides whether the window
// takes the file's path after a Save As (see HoldsWholePage).
enum class TFileKeeps {
    Everything, // the program's own format
    RasterLayers, // PSD: the layers, when every one is raster and none is combined
    OnePlainLayer, // a flat picture: a page of one plain visible raster layer
    NothingExact, // a lossy flat picture: never the whole page
};

// One file type the program reads or writes. Every road that offers, opens
// or saves files asks this table: a type is offered for opening only with a
// reader and for saving only with a writer.
struct TFileType {
    std::string_view extension; // lower case with its dot
    std::string_view alternate; // a second extension of the type, or empty
    std::string_view openCaption; // the entry of the open dialog's filter
    std::string_view saveCaption; // the entry of the save dialog's filter; empty when not offered
    TFileReader reader;
    TFileWriter writer;
    TFileKeeps keeps;
    bool picture; // a flat picture an image object may take
};

// Every type, in the order of the open dialog's entries.
std::span<const TFileType> FileTypes();

// The type of a lower-case extension with its dot (".jpeg" finds JPEG);
// null for a type the program neither reads nor writes. Callers lower the
// case: the comparison is byte for byte.
const TFileType* FindFileType(std::string_view extension);

// File > Save may write over a file of a type with a writer; the recent-file
// menu opens only types with a reader.
bool IsSaveableExtension(std::string_view extension);
bool IsOpenableExtension(std::string_view extension);

// The filter of the open dialog, "description|patterns" pairs joined by "|",
// patterns by ";": every readable type at once ("图像文件"), then each type;
// and the filter of the pictures an image object takes.
std::string GetOpenFilter();
std::string GetImageFilter();

// The save dialog's entries (their saveCaption), in the order kSaveOrder of
// FileTypes.cpp names them by extension, the native type first.
std::span<const TFileType* const> SaveFileTypes();

// The save type of a save dialog entry (its saveCaption); null for another.
const TFileType* FindSaveType(std::string_view saveCaption);

// The file a save writes for a name the user typed with the save dialog's
// entry chosen: a name ending in the extension of a type the program writes
// keeps it (the user asked for that type); any other name gets the chosen
// type's extension, so "two" with PNG chosen is "two.png", written as PNG.
std::string SavePathOfChoice(std::string_view typed, const TFileType& chosen);

// Whether a file of the type keeps everything the page has, so the window may
// take its path: combineLayers is the PSD option that flattens the layers.
bool HoldsWholePage(const CMangaEngine& doc, const TFileType& type, bool combineLayers);

} // namespace kiln
