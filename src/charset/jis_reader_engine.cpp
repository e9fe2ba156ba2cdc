/*
 * Puts the input back into the single-byte state whenever pending text is flushed or cleared.
 */
#include "charset/jis_reader_engine.h"

namespace babel {

void jis_reader_engine::flush()
{
    jis_state = detail::jis_ascii;
    bbl_translate_engine::flush();
}

void jis_reader_engine::clear()
{
    bbl_translate_engine::clear();
    jis_state = detail::jis_ascii;
}

} // namespace babel
