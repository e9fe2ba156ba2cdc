/*
 * Holds the shared state in a function-local static, built on the first call.
 */
#include "platform/CPlatformState.h"

namespace kiln {

CPlatformState& Platform()
{
    static CPlatformState state;
    return state;
}

} // namespace kiln
