/*
 * Holds the process's one options block, built on first use.
 */
#include "app/shell/ApplicationOptions.h"

namespace kiln {

TApplicationOptions* ApplicationOptions()
{
    static TApplicationOptions options;
    return &options;
}

} // namespace kiln
