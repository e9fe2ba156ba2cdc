/*
 * Closes or resets the output of a JIS writer together with its shift state.
 */
#include "charset/jis_writer_engine.h"

namespace babel {

void jis_writer_engine::flush()
{
    // Goes before the base flush so that anything it writes for an unfinished tail lands in
    // single-byte state.
    shift_.finish(output_text, jis_state);
    bbl_translate_engine::flush();
}

void jis_writer_engine::clear()
{
    bbl_translate_engine::clear();
    jis_state = detail::jis_ascii;
    shift_ = {};
}

} // namespace babel
