// Runs a program of bit-stream operations taken from the input: every read
// must stay inside the data written, every length must be checked without
// overflow, and the stream must keep its invariants.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "util/CBitStream.h"

namespace {

// Reads the operation program; past the end every value is 0.
class Script {
public:
    Script(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool Done() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int32_t Int()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | Byte();
        return static_cast<int32_t>(v);
    }
    // Lengths for writes stay small so the stream never needs gigabytes.
    int32_t SmallLength() { return static_cast<int32_t>(static_cast<int16_t>(Byte() << 8 | Byte())) % 4096; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void Check(const kiln::CBitStream& s)
{
    if (s.GetBitPos() < 0 || s.GetBitPos() > 7 || s.GetBytePos() < 0 || s.GetLength() > s.GetCapacity())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script(data, size);
    kiln::CBitStream s(1 + script.Byte() * 16);
    static uint8_t scratch[8192];
    for (int steps = 0; steps < 2000 && !script.Done(); ++steps) {
        switch (script.Byte() % 16) {
        case 0:
            s.WriteInt(script.Int());
            break;
        case 1:
            s.Write(scratch, script.SmallLength());
            break;
        case 2:
            s.WriteBits(scratch, script.SmallLength());
            break;
        case 3:
            s.WriteFillBits(script.Int(), script.Byte() % 40);
            break;
        case 4:
            s.FinishByte(script.Byte() & 1);
            break;
        case 5:
            s.PadToInt(script.Byte() & 1);
            break;
        case 6:
            s.ReadInt();
            break;
        case 7:
            // Any length, even huge ones: reads must refuse, not overrun.
            if (const int32_t n = script.Int(); n < int32_t(sizeof scratch))
                s.Read(scratch, n);
            break;
        case 8:
            if (const int32_t n = script.Int(); n < int32_t(sizeof scratch) * 8)
                s.ReadBits(scratch, n);
            break;
        case 9:
            // Seeks never allocate, so any distance is fair.
            s.SeekBytes(script.Int());
            break;
        case 10:
            s.SeekBits(script.Int());
            break;
        case 11:
            s.Align(script.Byte() % 33 - 2);
            break;
        case 12:
            s.Rewind();
            break;
        case 13:
            s.Free();
            break;
        case 14:
            s.Reserve(script.SmallLength());
            break;
        default:
            // Back near the data so later writes do not need huge room.
            if (s.GetBytePos() > s.GetLength() + 4096)
                s.SeekBytes(s.GetLength() - s.GetBytePos());
            break;
        }
        Check(s);
        // Writing far past the data would need as much memory as the
        // distance; a program that wants it only wastes the fuzzer's time.
        if (s.GetBytePos() > s.GetLength() + (1 << 20))
            s.SeekBytes(-(s.GetBytePos() - s.GetLength()));
    }
    return 0;
}
