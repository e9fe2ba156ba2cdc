/*
 * Counts each ask for a writer buffer and refuses once a set limit is used up, keeping both
 * numbers in process-wide atomics that guard no other data, so relaxed order is enough.
 */
#include "fileio/WriterBuffers.h"

#include <atomic>

#include "util/FirstRefusal.h"

namespace kiln {

namespace {
std::atomic<int64_t> g_granted { -1 };
std::atomic<int64_t> g_attempts { 0 };
} // namespace

bool WriterBufferGranted()
{
    g_attempts.fetch_add(1, std::memory_order_relaxed);
    int64_t left = g_granted.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0) {
            NoteWriterRefusal();
            return false;
        }
        // A failed exchange reloads left and the loop tests it again, so two threads cannot both
        // take the last buffer.
        if (g_granted.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return true;
    }
    return true;
}

std::unique_ptr<char[]> NewWriterBytes(size_t n)
{
    if (!WriterBufferGranted())
        return nullptr;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[n]);
    if (!bytes)
        NoteWriterRefusal();
    return bytes;
}

void NoteWriterRefusal()
{
    NoteBufferRefused();
}

void SetWriterBufferCountLimit(int64_t buffers)
{
    g_granted.store(buffers, std::memory_order_relaxed);
}

int64_t WriterBufferAttempts()
{
    return g_attempts.load(std::memory_order_relaxed);
}

} // namespace kiln
