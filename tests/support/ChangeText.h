/*
 * Writes a change record as text by appending each part that is set to a string stream. Ranges and
 * the rectangle come first, then the active layer, then the plain flags. GoogleTest finds PrintTo
 * by its argument's namespace and calls it when an expectation on a record fails.
 */
#pragma once
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/TChange.h"

namespace kiln {

// A change record as one readable line, for expectations and logs: each
// part it names, in the record's order, e.g. "layers 1..2 pixels 1 at
// 10,20 30x40 history"; empty for no change.
inline std::string ChangeText(const TChange& change)
{
    std::ostringstream out;
    // Each part brings its own leading space, so no part needs to know whether another came before
    // it.
    const auto range = [&out](const char* name, const TLayerRange& r) {
        if (r.Empty())
            return;
        out << ' ' << name << ' ' << r.first;
        // A range with first 1 and last 2 prints "1..2"; with both at 1 it prints just "1".
        if (r.last != r.first)
            out << ".." << r.last;
    };
    range("layers", change.layers);
    range("properties", change.properties);
    range("pixels", change.pixels);
    // A rectangle without a pixel range still prints, but "whole" and "drawn" need one of the two
    // to appear at all.
    if (!change.pixels.Empty() || !change.rect.IsNull()) {
        if (change.wholeCanvas)
            out << " whole";
        if (change.drawn)
            out << " drawn";
        if (!change.rect.IsNull())
            out << " at " << change.rect.x << ',' << change.rect.y << ' ' << change.rect.width << 'x'
                << change.rect.height;
    }
    range("objects", change.objects);
    // Index 0 is a real layer and is printed; a negative one prints nothing.
    if (change.activeLayer >= 0)
        out << " active " << change.activeLayer;
    // The row order is the output order, and a flag without a row here never shows in the text.
    const std::pair<bool, const char*> flags[] = {
        { change.selection, "selection" },
        { change.canvas, "canvas" },
        { change.view, "view" },
        { change.history, "history" },
        { change.redraw, "redraw" },
        { change.relayout, "relayout" },
        { change.scrollBars, "scrollBars" },
        { change.layerPreview, "layerPreview" },
        { change.activeDocument, "activeDocument" },
        { change.tool, "tool" },
        { change.toolOptions, "toolOptions" },
        { change.colour, "colour" },
        { change.brush, "brush" },
        { change.brushSize, "brushSize" },
        { change.brushLists, "brushLists" },
        { change.colourRange, "colourRange" },
    };
    for (const auto& [set, name] : flags)
        if (set)
            out << ' ' << name;
    const std::string text = out.str();
    // Drops the leading space. The empty case is split off because substr(1) on an empty string
    // throws std::out_of_range.
    return text.empty() ? text : text.substr(1);
}

// Failed expectations print the record as its line.
inline void PrintTo(const TChange& change, std::ostream* out)
{
    *out << '"' << ChangeText(change) << '"';
}

} // namespace kiln
