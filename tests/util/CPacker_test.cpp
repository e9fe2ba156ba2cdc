/*
 * Tests the packer's record format from both sides: records are written to a file or appended to
 * memory, then looked up by name in the raw bytes. The Packer fixture writes a file through
 * CPackerEncode and returns its bytes, which many tests then damage at known offsets before
 * calling Lookup. Lookup runs the copying and the in-place search together and requires them to
 * agree. A refused record must leave no bytes behind, and a failed search must leave no payload.
 */
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "util/CPackerDecode.h"
#include "util/CPackerEncode.h"

namespace kiln {
namespace {

using test::ScratchFolder;

// The copied payload is released with free, so a plain unique_ptr, which uses delete, would not
// match.
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Payload = std::unique_ptr<uint8_t, FreeDeleter>;

// A found record: its header and payload as a string, or nothing.
struct Found {
    bool ok = false;
    TPackerHeader header {};
    // Kept apart from ok because an empty record is found and still has no payload.
    bool nullPayload = true;
    std::string bytes;
};

// Every lookup also runs the in-place form, which must find the same
// record, refuse the same files, and read a stored payload where it lies.
Found Lookup(const std::string& file, const char* name)
{
    Found f;
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    uint8_t* raw = reinterpret_cast<uint8_t*>(0x1); // must be reset
    f.ok = FindPackerRecord(data, int64_t(file.size()), name, f.header, &raw);
    // Takes ownership right after the call. Had the search left the dummy pointer in place,
    // freeing it would go wrong.
    Payload payload(raw);
    f.nullPayload = raw == nullptr;
    if (f.ok && raw)
        f.bytes.assign(reinterpret_cast<const char*>(raw), size_t(f.header.uncompressedLength));

    // Starts zeroed like the other header, because memcmp below compares the whole struct after
    // failed searches too.
    TPackerHeader header {};
    TPackerPayload inPlace;
    inPlace.bytes = data; // must be reset
    const bool ok = FindPackerRecordInPlace(data, int64_t(file.size()), name, header, inPlace);
    EXPECT_EQ(ok, f.ok) << name;
    EXPECT_EQ(std::memcmp(&header, &f.header, sizeof header), 0) << name;
    EXPECT_EQ(inPlace.bytes == nullptr, f.nullPayload) << name;
    if (ok && inPlace.bytes) {
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(inPlace.bytes), size_t(header.uncompressedLength)), f.bytes);
        // Strictly greater, since a header lies in front of the payload. A stored payload must
        // point into the file and own nothing, while a compressed one must own the memory it was
        // inflated into.
        const bool within = inPlace.bytes > data && inPlace.bytes < data + file.size();
        EXPECT_EQ(within, header.mode == kPackerStored) << name;
        EXPECT_EQ(inPlace.owned != nullptr, header.mode != kPackerStored) << name;
    }
    return f;
}

// Writes records through the encoder and hands back the file's bytes.
class Packer : public ::testing::Test {
protected:
    std::string Pack(const std::vector<std::tuple<std::string, std::string, int>>& records)
    {
        CPackerEncode enc;
        EXPECT_TRUE(enc.Open(path));
        // An EXPECT again, as a function that returns a value cannot use ASSERT.
        for (const auto& [name, data, mode] : records)
            EXPECT_TRUE(enc.AddRecord(data.data(), int32_t(data.size()), name.c_str(), mode)) << name;
        EXPECT_TRUE(enc.Close());
        return ScratchFolder::Slurp(path);
    }
    // Must be declared before path, whose initializer uses it.
    ScratchFolder dir;
    std::string path = dir / "doc.mdibin";
};

// Copies the four bytes because an offset need not be aligned; the value is taken in the machine's
// own byte order.
int32_t IntAt(const std::string& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void PutInt(std::string& bytes, size_t offset, int32_t v)
{
    std::memcpy(bytes.data() + offset, &v, 4);
}

TEST_F(Packer, StoredRecordLayout)
{
    const std::string file = Pack({ { "thumb", "0123456789", 0 } });
    // The header takes 132 bytes: a four-byte tag, four integers (record length, mode, stored
    // length, uncompressed length), 48 zero bytes and a 64-byte name field. With ten payload bytes
    // that makes 142, so the record length includes the header.
    ASSERT_EQ(file.size(), 142u);
    EXPECT_EQ(file.substr(0, 4), "PAC ");
    EXPECT_EQ(IntAt(file, 4), 142);
    EXPECT_EQ(IntAt(file, 8), 0);
    EXPECT_EQ(IntAt(file, 12), 10);
    EXPECT_EQ(IntAt(file, 16), 10);
    EXPECT_EQ(file.substr(20, 48), std::string(48, '\0'));
    EXPECT_EQ(file.substr(68, 64), "thumb" + std::string(59, '\0'));
    EXPECT_EQ(file.substr(132), "0123456789");

    CPackerDecode dec;
    ASSERT_TRUE(dec.Load(path));
    TPackerHeader h;
    uint8_t* raw = nullptr;
    ASSERT_TRUE(dec.FindRecord("thumb", h, &raw));
    Payload payload(raw);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 10), "0123456789");
    EXPECT_EQ(h.recordLength, 142);
}

TEST_F(Packer, RecordsBuiltInMemoryAreTheFilesBytes)
{
    const std::string zeros(5000, '\0');
    const std::string file = Pack({ { "thumb", "0123456789", 0 }, { "layer0img", zeros, 1 }, { "empty", "", 1 } });
    std::vector<uint8_t> memory;
    EXPECT_TRUE(AppendPackerRecord(memory, "0123456789", 10, "thumb", 0));
    EXPECT_TRUE(AppendPackerRecord(memory, zeros.data(), int32_t(zeros.size()), "layer0img", 1));
    EXPECT_TRUE(AppendPackerRecord(memory, nullptr, 0, "empty", 1));
    // The file is nothing but the records one after another, with no header or end mark of its
    // own.
    EXPECT_EQ(std::string(memory.begin(), memory.end()), file);
    // A refused record leaves the buffer as it was.
    EXPECT_FALSE(AppendPackerRecord(memory, "abc", 3, std::string(64, 'n').c_str(), 0));
    EXPECT_FALSE(AppendPackerRecord(memory, "abc", 3, "x", 2));
    EXPECT_EQ(memory.size(), file.size());
}

TEST_F(Packer, NamesOf63BytesFitAnd64DoNot)
{
    // The name field has 64 bytes and the name needs a closing zero, so 63 is the longest that
    // fits.
    const std::string name63(63, 'n'), name64(64, 'n');
    CPackerEncode enc;
    ASSERT_TRUE(enc.Open(path));
    EXPECT_TRUE(enc.AddRecord("abc", 3, name63.c_str(), 0));
    EXPECT_FALSE(enc.AddRecord("abc", 3, name64.c_str(), 0));
    EXPECT_TRUE(enc.Close());
    const std::string file = ScratchFolder::Slurp(path);
    // 132 header bytes plus the 3 of the accepted record.
    EXPECT_EQ(file.size(), 135u); // the refused record left no trace
    EXPECT_EQ(Lookup(file, name63.c_str()).bytes, "abc");
    EXPECT_FALSE(Lookup(file, name64.c_str()).ok);
}

TEST_F(Packer, NamesMatchExactlyAndTheFirstDuplicateWins)
{
    const std::string file = Pack({ { "a", "first a", 0 }, { "ab", "the ab", 1 }, { "x", "x one", 0 },
        { "x", "x two", 1 }, { "empty", "", 0 }, { "empty1", "", 1 } });
    EXPECT_EQ(Lookup(file, "a").bytes, "first a");
    EXPECT_EQ(Lookup(file, "ab").bytes, "the ab");
    EXPECT_FALSE(Lookup(file, "A").ok);
    EXPECT_FALSE(Lookup(file, "").ok);
    EXPECT_FALSE(Lookup(file, "abc").ok);
    // The first match wins even though the later one is stored in a different mode.
    EXPECT_EQ(Lookup(file, "x").bytes, "x one");
    for (const char* name : { "empty", "empty1" }) {
        const Found f = Lookup(file, name);
        EXPECT_TRUE(f.ok) << name;
        EXPECT_TRUE(f.nullPayload) << name;
        EXPECT_EQ(f.header.uncompressedLength, 0) << name;
    }
    EXPECT_TRUE(Lookup(file, "missing").nullPayload);
}

TEST_F(Packer, MebibyteOfZerosRoundTripsSmall)
{
    const std::string zeros(1 << 20, '\0');
    const std::string file = Pack({ { "tiles", zeros, 1 } });
    // Zeros shrink about a thousandfold under deflate, so a mebibyte ends up well below this
    // bound.
    EXPECT_LT(file.size(), 8192u);
    const Found f = Lookup(file, "tiles");
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.header.uncompressedLength, 1 << 20);
    EXPECT_EQ(f.header.mode, 1);
    EXPECT_TRUE(f.bytes == zeros);
}

TEST_F(Packer, DamageEndsTheWalkButEarlierRecordsAreFound)
{
    const std::string good = Pack({ { "one", "payload one", 0 }, { "two", "payload two", 1 } });
    // A record's length is also the offset of the next one: 132 + 11 = 143 here.
    const size_t second = size_t(IntAt(good, 4));

    const std::string cut = good.substr(0, second + 50); // inside the second header
    EXPECT_EQ(Lookup(cut, "one").bytes, "payload one");
    EXPECT_FALSE(Lookup(cut, "two").ok);

    const std::string garbage = good + "garbage after the last record, longer than nothing" + std::string(200, 'g');
    EXPECT_EQ(Lookup(garbage, "two").bytes, "payload two");
    EXPECT_FALSE(Lookup(garbage, "three").ok);

    EXPECT_FALSE(Lookup(good.substr(0, good.size() - 1), "two").ok); // payload cut short
    EXPECT_FALSE(Lookup("", "one").ok);
    // One byte less than a header.
    EXPECT_FALSE(Lookup(good.substr(0, 131), "one").ok);
}

TEST_F(Packer, EveryLengthIsChecked)
{
    const std::string good = Pack({ { "one", "payload one", 0 }, { "two", "payload two", 1 } });
    const size_t second = size_t(IntAt(good, 4));
    // The walk steps from record to record by these lengths. A bad length in the first record must
    // therefore also hide the intact "two" behind it.
    struct Damage {
        const char* what;
        size_t offset;
        int32_t value;
    } const cases[] = {
        { "record length too short", 4, 100 },
        { "record length zero", 4, 0 },
        { "record length negative", 4, -132 },
        { "record length huge", 4, INT32_MAX },
        { "stored length disagrees", 12, 12 },
        { "stored length negative", 12, -1 },
        { "mode 0 uncompressed differs", 16, 5 },
        { "second: record length past the end", second + 4, 100000 },
        { "second: uncompressed length too big for the stream", second + 16, 12 },
        { "second: uncompressed length too small", second + 16, 10 },
        { "second: forged huge uncompressed length", second + 16, INT32_MAX },
        { "second: negative uncompressed length", second + 16, -1 },
    };
    for (const auto& c : cases) {
        std::string bad = good;
        PutInt(bad, c.offset, c.value);
        const Found f = Lookup(bad, "two");
        EXPECT_FALSE(f.ok) << c.what;
        EXPECT_TRUE(f.nullPayload) << c.what;
    }
    std::string corrupt = good;
    corrupt[second + 132 + 4] ^= 0x5A; // inside the zlib stream
    // The lengths are intact here, so the walk reaches the record and it is the inflating that
    // fails; "one" is not affected.
    EXPECT_FALSE(Lookup(corrupt, "two").ok);
    EXPECT_EQ(Lookup(corrupt, "one").bytes, "payload one");
}

// What a record would make the reader allocate is decided from its header
// alone: a zlib stream claiming more than deflate can expand to is refused
// before any memory is asked for, and so is a payload above the caller's
// limit. Without the guard the forged claim would still fail, but only
// after a gigabyte had been allocated, which only this seam shows.
TEST_F(Packer, AllocationIsDecidedFromTheHeaderBeforeInflating)
{
    // Deflate expands by at most about 1032 to 1, so 1000 stored bytes may claim 1032000 and one
    // more gives -1. The third case claims 1024 to 1 and passes.
    const struct {
        int32_t mode;
        int32_t stored;
        int32_t uncompressed;
        int64_t bytes;
    } cases[] = {
        { 1, 1000, 1032000, 1032000 },
        { 1, 1000, 1032001, -1 },
        { 1, 1 << 20, 1 << 30, 1 << 30 }, // within the ratio: the caller's limit decides
        { 1, 0, 0, 0 },
        { 0, 7, 7, 7 },
    };
    for (const auto& c : cases) {
        TPackerHeader h {};
        h.mode = c.mode;
        h.storedLength = c.stored;
        h.uncompressedLength = c.uncompressed;
        EXPECT_EQ(PackerPayloadBytes(h), c.bytes) << c.stored << " -> " << c.uncompressed;
    }

    const std::string zeros(1 << 20, '\0');
    const std::string file = Pack({ { "tiles", zeros, 1 } });
    TPackerHeader header;
    uint8_t* raw = nullptr;
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    // The limit is inclusive: one byte below the payload's size refuses it, the exact size lets it
    // through.
    EXPECT_FALSE(FindPackerRecord(data, int64_t(file.size()), "tiles", header, &raw, (1 << 20) - 1));
    EXPECT_EQ(raw, nullptr);
    ASSERT_TRUE(FindPackerRecord(data, int64_t(file.size()), "tiles", header, &raw, 1 << 20));
    Payload payload(raw);
}

TEST_F(Packer, UnknownModeIsSkipped)
{
    std::string file = Pack({ { "x", "first", 0 }, { "x", "second", 0 } });
    // Overwrites the mode of the first record. Its lengths stay valid, so the walk can step over
    // it and find the second "x", where a bad length would have ended the search.
    PutInt(file, 8, 7);
    EXPECT_EQ(Lookup(file, "x").bytes, "second");
}

TEST_F(Packer, RefusedRecordsAndFailedOpens)
{
    CPackerEncode enc;
    EXPECT_FALSE(enc.Close()); // never opened
    EXPECT_FALSE(enc.Open(dir / "missing/doc.mdibin"));
    EXPECT_FALSE(enc.Close());
    ASSERT_TRUE(enc.Open(path));
    EXPECT_FALSE(enc.AddRecord("abc", 3, "m", 2));
    EXPECT_FALSE(enc.AddRecord("abc", -1, "m", 0));
    EXPECT_FALSE(enc.AddRecord(nullptr, 3, "m", 1));
    EXPECT_FALSE(enc.AddRecord("abc", 3, nullptr, 1));
    // Refused records do not spoil the file: Close succeeds and leaves an empty one, which the
    // decoder below then refuses to load.
    EXPECT_TRUE(enc.Close());
    EXPECT_EQ(ScratchFolder::Slurp(path), "");

    CPackerDecode dec;
    TPackerHeader h;
    uint8_t* raw = nullptr;
    EXPECT_FALSE(dec.FindRecord("a", h, &raw)); // nothing loaded
    EXPECT_FALSE(dec.Load(path)); // empty file
    EXPECT_FALSE(dec.Load(dir / "missing"));
}

} // namespace
} // namespace kiln
