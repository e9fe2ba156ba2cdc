#pragma once
#include <cstdint>
#include <cstdio>

namespace kiln {

// A growable in-memory byte buffer with a read/write cursor that can also
// address single bits (bit k of a byte has the value 1 << k). Writers append
// 32-bit little-endian integers and blocks and pad to 4 bytes; readers
// Rewind and take them back in the same order.
//
// The stream remembers how many bytes hold data (GetLength): everything a
// write, a pad or ReadFromFile put there. Reads never go past it, so a reader
// fed a short or damaged buffer gets a failure instead of stale memory, and
// the finished bytes to hand on are GetData() .. GetData() + GetLength().
// Seeking does not allocate: a cursor moved past the data only costs memory
// once something is written there, and the gap is then filled with zeros.
// While the bit cursor is 0 the stream is in byte mode; otherwise integers
// and blocks go bit by bit. The buffer may move whenever it grows.
class CBitStream {
public:
    // growthStep: the least number of bytes added when the buffer grows
    // (callers use 1024 or 1 MiB); values below 1 count as 1.
    explicit CBitStream(int growthStep);
    ~CBitStream();
    CBitStream(const CBitStream&) = delete;
    CBitStream& operator=(const CBitStream&) = delete;

    // Back to the empty state with the constructor's growth step.
    void Free();
    // Both cursors to 0; the data stays, to be read again.
    void Rewind();
    // Room for n bytes from the byte cursor. False, changing nothing, when
    // the buffer cannot grow (out of memory, or beyond 2 GiB).
    bool Reserve(int n);

    bool WriteInt(int32_t value);
    // length <= 0 writes nothing and succeeds.
    bool Write(const void* bytes, int length);
    // Bit i of the source goes i bits after the cursor. count <= 0 fails.
    bool WriteBits(const void* bits, int count);
    // The low count bits of fill; count must be 1..32.
    bool WriteFillBits(int32_t fill, int count);
    // In bit mode, fills the rest of the byte with ones or zeros.
    bool FinishByte(bool fill);
    // Finishes the byte, then writes 0xFF or 0x00 bytes up to a multiple of 4.
    bool PadToInt(bool fill);

    // The next integer, or 0 when fewer than 32 bits of data are left (the
    // cursor then stays).
    int32_t ReadInt();
    // False, moving nothing, when length <= 0 or fewer than length bytes of
    // data are left.
    bool Read(void* bytes, int length);
    // False, moving nothing, when count <= 0 or fewer than count bits of
    // data are left. Destination bits beyond count keep their values.
    bool ReadBits(void* bits, int count);

    // Backwards past the start both cursors clamp to 0. False only when the
    // cursor would pass 2 GiB.
    bool SeekBytes(int n);
    bool SeekBits(int n);
    // To the next byte boundary, then to a multiple of n bytes; n <= 0 does
    // nothing.
    bool Align(int n);

    // Reads n bytes of an open file to the byte cursor and moves the cursor n
    // bytes on even when fewer arrived. 1 when all n were read, else 0.
    int ReadFromFile(FILE* file, int n);

    uint8_t* GetData() const { return m_data; }
    int GetBytePos() const { return m_bytePos; }
    int GetBitPos() const { return m_bitPos; }
    int GetCapacity() const { return m_capacity; }
    int GetLength() const { return m_length; }

private:
    bool ReserveBytes(int64_t n);
    bool SeekBitsWide(int64_t n);
    bool WriteBitsWide(const uint8_t* bits, int64_t count);
    bool ReadBitsWide(uint8_t* bits, int64_t count);
    int64_t BitsLeft() const;
    // Marks the bytes up to end as data, zeroing any that were not yet.
    void ZeroTo(int64_t end);

    int m_initialStep;
    int m_step;
    int m_capacity = 0;
    int m_bytePos = 0;
    int m_bitPos = 0;
    int m_length = 0;
    uint8_t* m_data = nullptr;
};

} // namespace kiln
