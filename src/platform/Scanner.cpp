#include "platform/Scanner.h"

namespace kiln {

namespace {
ScannerBackend* g_scanner = nullptr;
} // namespace

void SetScannerBackend(ScannerBackend* backend)
{
    g_scanner = backend;
}

ScannerBackend* GetScannerBackend()
{
    return g_scanner;
}

} // namespace kiln
