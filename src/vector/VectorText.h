#pragma once
#include <string>
#include <vector>

namespace kiln {

class CMangaVector;
class ITextOutput;

// Draws a text object's balloon into its raster at the document's
// resolution: 32 bits when the object is anti-aliased or the balloon has an
// edge or a turn, else 1 bit; the object stays where it was. Nothing for an
// object without a balloon.
void RenderText(CMangaVector& object, ITextOutput& output);
// The lines of a text object's balloon in order; none for other objects.
std::vector<std::string> TextObjectLines(const CMangaVector& object);
// The face of a text object's balloon; empty for other objects.
std::string TextObjectFont(const CMangaVector& object);

} // namespace kiln
