#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// What a page read kept but could not read whole: the open still gives the
// user what the file holds, and this says what is missing from it, so the
// damaged copy is never saved over the file unnoticed.
struct TDocumentDamage {
    // A `Layer` element dropped (a side out of range, an unknown type, one
    // over the layer limit) or read in part (its record missing or not
    // decoding whole, an attribute that did not parse).
    struct Layer {
        int32_t position = 0; // among the `Layer` elements, 0 = bottom
        std::string name; // as the file names it; may be empty
    };

    bool foreignRoot = false; // the XML part is not a page: nothing of it was read
    std::vector<Layer> layers; // in file order

    bool Any() const { return foreignRoot || !layers.empty(); }
};

} // namespace kiln
