#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace kiln {

// The buffers a file writer works with (its output buffer, the rows, bands
// and planes it converts) are asked for here, where the writer can answer a
// refusal: false there, or a std::bad_alloc from anything else the writer
// grows, ends the write at its entry point with false and its temporary
// removed, never with the exception let out. A refusal is noted as a
// refused buffer (util/FirstRefusal.h), so a save road inside a
// CFirstRefusalScope knows memory, not the disk, failed it, and nothing
// more is asked after it.

// Whether a writer buffer may be had; false (noted) when the test limit
// below refuses it. Counts an ask.
bool WriterBufferGranted();

// Notes a writer's refused buffer (see above).
void NoteWriterRefusal();

// n bytes, uninitialised; null (noted) when refused by the test limit or by
// the heap.
std::unique_ptr<char[]> NewWriterBytes(size_t n);

// Makes v n copies of fill; false (noted) when refused by the test limit
// or by the heap.
template <class T> bool SizeWriterBuffer(std::vector<T>& v, size_t n, const T& fill = T())
{
    if (!WriterBufferGranted())
        return false;
    try {
        v.assign(n, fill);
    } catch (const std::bad_alloc&) {
        NoteWriterRefusal();
        return false;
    }
    return true;
}

// write() at a writer's entry point: a std::bad_alloc from it is false,
// noted as a refusal. Whatever write holds (its temporary) goes as the
// exception leaves it.
template <class Write> bool CatchWriterRefusal(Write write)
{
    try {
        return write();
    } catch (const std::bad_alloc&) {
        NoteWriterRefusal();
        return false;
    }
}

// For tests that follow a save running out of memory: the next `buffers`
// writer buffers are granted, every later one is refused as if the heap
// were exhausted; negative lifts the count.
void SetWriterBufferCountLimit(int64_t buffers);

// Writer buffers asked for since the program started.
int64_t WriterBufferAttempts();

} // namespace kiln
