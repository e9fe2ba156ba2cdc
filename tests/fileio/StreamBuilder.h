#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

namespace kiln::test {

// Builds the bytes of a coded stream, a record or a container by hand from
// the file layout, so fixtures never come from the writer they test.
class StreamBuilder {
public:
    StreamBuilder& Int(int32_t v)
    {
        char b[4];
        std::memcpy(b, &v, 4);
        m_bytes.append(b, 4);
        return *this;
    }
    StreamBuilder& Bytes(const std::string& b)
    {
        m_bytes += b;
        return *this;
    }
    StreamBuilder& Zeros(size_t n)
    {
        m_bytes.append(n, '\0');
        return *this;
    }
    // Zeros up to a multiple of 4.
    StreamBuilder& Pad()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back('\0');
        return *this;
    }
    const std::string& Str() const { return m_bytes; }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(m_bytes.data()); }
    int32_t Length() const { return static_cast<int32_t>(m_bytes.size()); }

private:
    std::string m_bytes;
};

// One zlib stream of raw, made with zlib itself.
inline std::string Zlib(const std::string& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
        static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

// A "PAC " record: 132-byte header, then the payload (stored, or zlib).
inline std::string PackerRecord(const std::string& name, const std::string& payload, bool deflate)
{
    const std::string stored = deflate ? Zlib(payload) : payload;
    StreamBuilder b;
    b.Bytes("PAC ")
        .Int(int32_t(stored.size()) + 132)
        .Int(deflate ? 1 : 0)
        .Int(int32_t(stored.size()))
        .Int(int32_t(payload.size()))
        .Zeros(48);
    std::string n = name;
    n.resize(64, '\0');
    b.Bytes(n).Bytes(stored);
    return b.Str();
}

// The 20-byte container header followed by both parts.
inline std::string Container(const std::string& xml, const std::string& bin)
{
    StreamBuilder b;
    b.Bytes(std::string("mdipack\0", 8)).Int(0).Int(int32_t(xml.size())).Int(int32_t(bin.size()));
    return b.Str() + xml + bin;
}

} // namespace kiln::test
