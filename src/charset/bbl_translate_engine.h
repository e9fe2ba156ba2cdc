#pragma once
#include <cstddef>

#include "charset/bbl_smart_base.h"
#include "charset/charset_text.h"

namespace babel {

// One conversion from a Source text kind to a Target text kind, fed in pieces.
// The caller appends source text to pending_input and calls translate(), which
// converts every complete character and leaves only an unfinished tail pending;
// flush() declares the end of the text and turns each unit still pending into
// one replacement; clear() brings back the constructed state. Nothing is ever
// reported: bad input becomes replacements in output_text.
template <class Source, class Target> class bbl_translate_engine : public bbl_smart_base {
public:
    using source_type = Source;
    using target_type = Target;

    Source pending_input;
    Target output_text;

    virtual void translate() = 0;

    virtual void flush()
    {
        output_text.append(pending_input.size(), replacement_unit<typename Target::value_type>);
        pending_input.clear();
    }

    virtual void clear()
    {
        pending_input.clear();
        output_text.clear();
    }
};

} // namespace babel
