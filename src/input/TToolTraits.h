#pragma once
#include <cstdint>

namespace kiln {

// The view drag a tool's button drag runs.
enum class TViewDrag : uint8_t { None, Pan, Rotate };

// What the input handler needs to know of the current tool at the steps every
// tool shares: the keys it keeps for itself, what its press and pointer moves
// do besides its own steps, and how the live stroke runs. A tool answers with
// the whole record (CInputTool::Traits), filled from the sub-mode it runs in;
// the defaults are a tool that takes part in none of those steps.
struct TToolTraits {
    // Ctrl+Alt is the tool's own key (the object tool's width drag), so the
    // pointer keeps the tool's cursor instead of the cross.
    bool ownsCtrlAlt = false;
    // Alt alone is the tool's own key (the stamp's source pick), so it
    // neither picks a colour nor shows the eyedropper.
    bool ownsAlt = false;
    // A press picks the colour under the pointer (with no key held).
    bool picksColour = false;
    // The tool changes the layer: a hidden or locked one refuses it, and the
    // cursor and hint say so.
    bool editsLayer = false;
    // A press may start a text at the pointer.
    bool placesText = false;
    TViewDrag viewDrag = TViewDrag::None;
    // A pointer move refreshes the tool options, which show something
    // against the pointer (the stamp's source).
    bool optionsFollowPointer = false;
    // While the button is held, the tool's drag needs a fresh frame when a
    // key goes down or up.
    bool redrawsDragOnKey = false;
    // The brush circle shows at the pointer while no button is held.
    bool brushCircleAtRest = false;
    // Ctrl+Alt drags the size of the brush a stroke tool draws with.
    bool sizesBrush = true;
    // The tool draws the live stroke outside quick mask.
    bool drawsStrokes = false;
    // Every sample is a point of its own (the dot pen): no repeats are
    // dropped and no interval is kept between them.
    bool drawsEverySample = false;
    // The stroke is redrawn corrected at its end when the brush allows.
    bool correctsStroke = false;
    // The tool's strokes fit every layer whatever the current brush (they
    // draw their own kind).
    bool strokesFitEveryLayer = false;
    // The box the tool drags is stored upright on a vector layer, which a
    // turned or mirrored view cannot show.
    bool needsUprightBox = false;
    // The tool's shape is clicked in point by point (CommitClickPoints).
    bool clicksPoints = false;

    bool operator==(const TToolTraits&) const = default;
};

} // namespace kiln
