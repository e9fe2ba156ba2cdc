/*
 * Moves integers, blocks and bit runs through one heap buffer with a cursor made of a byte
 * position and a bit position of 0..7. Writers reserve room, extend the data length with ZeroTo,
 * then store and advance; readers check against that length before they touch memory. With the bit
 * position at 0 data is copied by memcpy, otherwise the call falls to the bit-by-bit routines.
 * Sums that could pass the int range are formed in 64 bits and checked before they are narrowed.
 */
#include "util/CBitStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/stat.h>

namespace kiln {

namespace {

constexpr int64_t kMaxSize = std::numeric_limits<int>::max();

inline bool GetBit(const uint8_t* bytes, int64_t i)
{
    return (bytes[i >> 3] >> (i & 7)) & 1;
}

inline void PutBit(uint8_t* bytes, int64_t i, bool on)
{
    const auto mask = static_cast<uint8_t>(1u << (i & 7));
    if (on)
        bytes[i >> 3] |= mask;
    else
        bytes[i >> 3] &= static_cast<uint8_t>(~mask);
}

// Bytes left in a file from its current position, or -1 when that is not
// known (a pipe).
int64_t BytesLeftInFile(FILE* file)
{
    struct stat st { };
    const long at = std::ftell(file);
    if (at < 0 || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // A position beyond the end of the file gives 0, not a negative number that ReadFromFile would
    // take for an unknown size.
    return std::max<int64_t>(0, static_cast<int64_t>(st.st_size) - at);
}

} // namespace

CBitStream::CBitStream(int growthStep)
    : m_initialStep(std::max(1, growthStep))
    , m_step(m_initialStep)
{
}

CBitStream::~CBitStream()
{
    std::free(m_data);
}

void CBitStream::Free()
{
    std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_bytePos = 0;
    m_bitPos = 0;
    m_length = 0;
    m_step = m_initialStep;
}

void CBitStream::Rewind()
{
    m_bytePos = 0;
    m_bitPos = 0;
}

bool CBitStream::Reserve(int n)
{
    return ReserveBytes(n);
}

bool CBitStream::ReserveBytes(int64_t n)
{
    if (n < 0)
        return false;
    // In bit mode n bytes begin inside a byte and spill into one more.
    const int64_t extra = m_bitPos != 0 ? 1 : 0;
    const int64_t need = int64_t(m_bytePos) + n + extra;
    if (need <= m_capacity)
        return true;
    // Growth comes in whole steps: with a step of 1024, a request for 100 bytes adds 1024 and one
    // for 3000 adds (3000 / 1024 + 1) * 1024 = 3072.
    int64_t grow = n + extra < m_step ? m_step : (n / m_step + 1) * m_step;
    int64_t capacity = int64_t(m_capacity) + grow;
    if (capacity < need) // the cursor was sought past the end of the buffer
        capacity = (need / m_step + 1) * m_step;
    // Rounding up to a step can pass the int limit although the request itself fits; then exactly
    // the needed size is tried.
    if (capacity > kMaxSize)
        capacity = need;
    if (capacity > kMaxSize)
        return false;
    // A failed realloc leaves the old block valid, so m_data is replaced only after the check and
    // the stream keeps its contents.
    auto* grown = static_cast<uint8_t*>(std::realloc(m_data, static_cast<size_t>(capacity)));
    if (!grown)
        return false;
    m_data = grown;
    m_capacity = static_cast<int>(capacity);
    return true;
}

void CBitStream::ZeroTo(int64_t end)
{
    if (end > m_length) {
        std::memset(m_data + m_length, 0, static_cast<size_t>(end - m_length));
        m_length = static_cast<int>(end);
    }
}

int64_t CBitStream::BitsLeft() const
{
    // Negative when the cursor was sought past the data, so ReadBitsWide then refuses any count.
    return int64_t(m_length) * 8 - (int64_t(m_bytePos) * 8 + m_bitPos);
}

bool CBitStream::WriteInt(int32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4); // the machine order is little-endian
    if (m_bitPos != 0)
        return WriteBitsWide(bytes, 32);
    if (!ReserveBytes(4))
        return false;
    ZeroTo(int64_t(m_bytePos) + 4);
    std::memcpy(m_data + m_bytePos, bytes, 4);
    m_bytePos += 4;
    return true;
}

bool CBitStream::Write(const void* bytes, int length)
{
    if (length <= 0)
        return true;
    if (m_bitPos != 0)
        return WriteBitsWide(static_cast<const uint8_t*>(bytes), int64_t(length) * 8);
    if (!ReserveBytes(length))
        return false;
    ZeroTo(int64_t(m_bytePos) + length);
    std::memcpy(m_data + m_bytePos, bytes, static_cast<size_t>(length));
    m_bytePos += length;
    return true;
}

bool CBitStream::WriteBits(const void* bits, int count)
{
    return WriteBitsWide(static_cast<const uint8_t*>(bits), count);
}

bool CBitStream::WriteBitsWide(const uint8_t* bits, int64_t count)
{
    if (count <= 0)
        return false;
    // Counts the partial bytes at both ends: 13 bits written from bit 6 end before bit 19 and
    // touch 3 bytes, which is 13 / 8 + 2.
    if (!ReserveBytes(count / 8 + 2))
        return false;
    const int64_t start = int64_t(m_bytePos) * 8 + m_bitPos;
    // Must come before the loop: PutBit changes single bits, so the other bits of a new byte would
    // otherwise keep whatever the allocation held.
    ZeroTo((start + count + 7) / 8);
    for (int64_t i = 0; i < count; ++i)
        PutBit(m_data, start + i, GetBit(bits, i));
    return SeekBitsWide(count);
}

bool CBitStream::WriteFillBits(int32_t fill, int count)
{
    if (count < 1 || count > 32)
        return false;
    uint8_t bytes[4];
    std::memcpy(bytes, &fill, 4);
    return WriteBitsWide(bytes, count);
}

bool CBitStream::FinishByte(bool fill)
{
    if (m_bitPos == 0)
        return true;
    if (!ReserveBytes(1))
        return false;
    // All 32 bits of -1 are set, so any number of its low bits is ones. The write ends on the byte
    // boundary, where the bit cursor returns to 0.
    return WriteFillBits(fill ? -1 : 0, 8 - m_bitPos);
}

bool CBitStream::PadToInt(bool fill)
{
    if (m_bitPos == 0 && m_bytePos % 4 == 0)
        return true;
    if (m_bitPos != 0 && !FinishByte(fill))
        return false;
    const int rest = m_bytePos % 4;
    if (rest == 0)
        return true;
    const uint8_t pad[4] = { 0, 0, 0, 0 };
    const uint8_t ones[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    return Write(fill ? ones : pad, 4 - rest);
}

int32_t CBitStream::ReadInt()
{
    // A stored 0 and a failed read return the same value; only a cursor that did not move tells
    // them apart.
    uint8_t bytes[4] = { 0, 0, 0, 0 };
    if (m_bitPos != 0) {
        if (!ReadBitsWide(bytes, 32))
            return 0;
    } else {
        if (!m_data || int64_t(m_bytePos) + 4 > m_length)
            return 0;
        std::memcpy(bytes, m_data + m_bytePos, 4);
        m_bytePos += 4;
    }
    int32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

bool CBitStream::Read(void* bytes, int length)
{
    if (length <= 0 || !m_data)
        return false;
    if (m_bitPos != 0)
        return ReadBitsWide(static_cast<uint8_t*>(bytes), int64_t(length) * 8);
    if (int64_t(m_bytePos) + length > m_length)
        return false;
    std::memcpy(bytes, m_data + m_bytePos, static_cast<size_t>(length));
    return SeekBytes(length);
}

bool CBitStream::ReadBits(void* bits, int count)
{
    return ReadBitsWide(static_cast<uint8_t*>(bits), count);
}

bool CBitStream::ReadBitsWide(uint8_t* bits, int64_t count)
{
    if (count <= 0 || !m_data || count > BitsLeft())
        return false;
    const int64_t start = int64_t(m_bytePos) * 8 + m_bitPos;
    for (int64_t i = 0; i < count; ++i)
        PutBit(bits, i, GetBit(m_data, start + i));
    return SeekBitsWide(count);
}

bool CBitStream::SeekBytes(int n)
{
    if (n >= 0) {
        if (int64_t(m_bytePos) + n > kMaxSize)
            return false;
        m_bytePos += n;
        return true;
    }
    const int64_t pos = int64_t(m_bytePos) + n;
    if (pos < 0) {
        m_bytePos = 0;
        m_bitPos = 0;
    } else {
        m_bytePos = static_cast<int>(pos);
    }
    return true;
}

bool CBitStream::SeekBits(int n)
{
    return SeekBitsWide(n);
}

bool CBitStream::SeekBitsWide(int64_t n)
{
    const int64_t magnitude = n < 0 ? -n : n;
    const int64_t whole = magnitude / 8;
    const int rest = static_cast<int>(magnitude % 8);
    int64_t bytePos = m_bytePos;
    int bitPos = m_bitPos;
    if (n >= 0) {
        bytePos += whole;
        bitPos += rest;
        if (bitPos >= 8) {
            bitPos -= 8;
            ++bytePos;
        }
        if (bytePos > kMaxSize)
            return false;
    } else {
        // Borrows from the byte position: 12 bits back from byte 2, bit 1 is 1 byte and 4 bits, so
        // the bit becomes 1 - 4 + 8 = 5 and the byte goes to 1, then to 0.
        if (bitPos - rest < 0) {
            bitPos = bitPos - rest + 8;
            --bytePos;
        } else {
            bitPos -= rest;
        }
        bytePos -= whole;
        if (bytePos < 0) {
            bytePos = 0;
            bitPos = 0;
        }
    }
    m_bytePos = static_cast<int>(bytePos);
    m_bitPos = bitPos;
    return true;
}

// Moves the cursor without writing: from byte 5, bit 3 with n = 4 it goes to byte 6, then to byte
// 8.
bool CBitStream::Align(int n)
{
    if (n <= 0)
        return true;
    if (m_bitPos != 0 && !SeekBitsWide(8 - m_bitPos))
        return false;
    if (n != 1 && m_bytePos % n != 0)
        return SeekBytes(n - m_bytePos % n);
    return true;
}

int CBitStream::ReadFromFile(FILE* file, int n)
{
    if (!file || n < 0)
        return 0;
    // A damaged length must not make us allocate more than the file holds.
    const int64_t left = BytesLeftInFile(file);
    const int64_t wanted = left < 0 ? n : std::min<int64_t>(n, left);
    if (!ReserveBytes(wanted))
        return 0;
    // Clears a gap left by seeking before the length jumps over it; otherwise stale bytes would
    // count as data.
    ZeroTo(m_bytePos);
    const size_t got = wanted > 0 ? std::fread(m_data + m_bytePos, 1, static_cast<size_t>(wanted), file) : 0;
    if (int64_t(m_bytePos) + int64_t(got) > m_length)
        m_length = m_bytePos + static_cast<int>(got);
    // The cursor moves by n but the length only covers what arrived: if an empty stream asks for
    // 100 bytes and gets 60, the cursor is at 100 and the length is 60, so the next read fails.
    if (!SeekBytes(n))
        return 0;
    return int64_t(got) == n ? 1 : 0;
}

} // namespace kiln
