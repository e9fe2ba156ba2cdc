#pragma once
#include <cstdint>
#include <memory>

#include <zlib.h>

namespace kiln {

class CToneBytes;

// One zlib stream of a known stored length, inflated piece by piece as the
// caller asks for bytes: the input comes from the tone file in small reads
// (or in place from memory), so a layer of any size needs only its current
// row in memory.
class CZlibRows {
public:
    // Takes the next `stored` bytes of source as the stream; the caller
    // has checked that they are there.
    CZlibRows(CToneBytes& source, int64_t stored);
    ~CZlibRows();
    CZlibRows(const CZlibRows&) = delete;
    CZlibRows& operator=(const CZlibRows&) = delete;

    // Exactly n more bytes of output into out; false when the stream is
    // corrupt, ends early or its input runs out.
    bool Next(uint8_t* out, int64_t n);
    // Throws away n more bytes of output (same failures as Next).
    bool Discard(int64_t n);
    // Whether the stream ends exactly here.
    bool EndsHere();

private:
    bool Refill();

    CToneBytes& m_source;
    int64_t m_storedLeft;
    z_stream m_stream {};
    bool m_ready = false;
    bool m_ended = false;
    std::unique_ptr<uint8_t[]> m_input;
};

} // namespace kiln
