#include "image/ImportBudget.h"

#include <algorithm>

#include "platform/Memory.h"
#include "util/AppMessageBox.h"

namespace kiln {

namespace {

constexpr int64_t kMegabyte = int64_t { 1 } << 20;
constexpr int64_t kGigabyte = int64_t { 1 } << 30;

int32_t refusals = 0;
// The innermost scope's limit (negative: none) and whether it is quiet, for
// each thread: a picture read on a worker is judged by the worker's own
// scopes, never by what another thread opens meanwhile.
thread_local int64_t scopeBytes = -1;
thread_local bool scopeQuiet = false;
thread_local int32_t overBudget = 0;

// Whole megabytes below a gigabyte, gigabytes to a tenth from there, both
// rounded up: "needs 4 GB" for a picture of 3.99 GB, never "needs 0 MB".
std::string Amount(int64_t bytes)
{
    if (bytes < kGigabyte)
        return std::to_string(std::max<int64_t>(1, (bytes + kMegabyte - 1) / kMegabyte)) + " MB";
    const int64_t tenths = (bytes * 10 + kGigabyte - 1) / kGigabyte;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(tenths % 10);
    return text + " GB";
}

} // namespace

int64_t ImportBudgetBytes()
{
    const int64_t memory = PhysicalMemoryBytes();
    const int64_t budget = memory > 0 ? std::min(kImportBudgetCap, memory / 2) : kImportBudgetCap;
    return scopeBytes >= 0 ? std::min(budget, scopeBytes) : budget;
}

int64_t ImportPictureBytes(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    const int64_t w = std::max(width, 0);
    const int64_t h = std::max(height, 0);
    if (bitsPerPixel == 1)
        return (w + 7) / 8 * h;
    if (bitsPerPixel == 8)
        return w * h;
    return w * h * 4;
}

bool ImportFits(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    if (ImportPictureBytes(width, height, bitsPerPixel) <= ImportBudgetBytes())
        return true;
    NoteOverBudget();
    return false;
}

int32_t OverBudgetCount()
{
    return overBudget;
}

void NoteOverBudget()
{
    ++overBudget;
}

std::string ImportRefusalText(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    return "图像为 " + std::to_string(width) + " x " + std::to_string(height) + "：需要 "
        + Amount(ImportPictureBytes(width, height, bitsPerPixel)) + " 内存，超出导入上限 " + Amount(ImportBudgetBytes())
        + "。";
}

bool CheckImportBudget(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    if (ImportFits(width, height, bitsPerPixel))
        return true;
    if (scopeQuiet)
        return false;
    ++refusals;
    AppMessageBox(nullptr, ImportRefusalText(width, height, bitsPerPixel), kIconWarning, kButtonsOk);
    return false;
}

CImportBudgetScope::CImportBudgetScope(int64_t bytes, bool quiet)
    : m_outerBytes(scopeBytes)
    , m_outerQuiet(scopeQuiet)
{
    scopeBytes = scopeBytes >= 0 ? std::min(scopeBytes, bytes) : bytes;
    scopeQuiet = quiet;
}

CImportBudgetScope::~CImportBudgetScope()
{
    scopeBytes = m_outerBytes;
    scopeQuiet = m_outerQuiet;
}

int32_t ImportRefusalCount()
{
    return refusals;
}

} // namespace kiln
