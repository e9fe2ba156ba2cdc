/*
 * Keeps the installed scanner backend as a plain pointer in the platform state.
 */
#include "platform/Scanner.h"

#include "platform/CPlatformState.h"

namespace kiln {

void SetScannerBackend(ScannerBackend* backend)
{
    Platform().scanner = backend;
}

ScannerBackend* GetScannerBackend()
{
    return Platform().scanner;
}

} // namespace kiln
