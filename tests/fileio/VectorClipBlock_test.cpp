// The payload of a vector copy on the clipboard: written and read back, and
// every damaged form refused.
#include "fileio/VectorClipBlock.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Lays each word out low byte first whatever the host's byte order. The cast to unsigned comes
// before the shift so that a negative word gives its two's complement bytes: -1 becomes four 0xFF
// bytes.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes;
    for (int32_t w : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> shift));
    return bytes;
}

TEST(VectorClipBlock, WrittenLittleEndianAndReadBack)
{
    TVectorClipList list;
    list.window = 0x01020304;
    list.layerIndex = 2;
    list.objectCount = 9;
    list.indices = { 1, 4, 8 };
    const std::vector<uint8_t> bytes = BuildVectorClipPayload(list);
    // The order of the words is window, layer index, object count, number of selected indices,
    // then the indices themselves.
    EXPECT_EQ(bytes, Words({ 0x01020304, 2, 9, 3, 1, 4, 8 }));
    // Checks the byte order on its own, without relying on Words.
    EXPECT_EQ(bytes[0], 0x04);
    TVectorClipList back;
    ASSERT_TRUE(ParseVectorClipPayload(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.window, list.window);
    EXPECT_EQ(back.layerIndex, 2);
    EXPECT_EQ(back.objectCount, 9);
    EXPECT_EQ(back.indices, list.indices);

    // No object selected, and a page without layers, are blocks too.
    const std::vector<uint8_t> empty = Words({ 7, -1, 0, 0 });
    // Parses into the list that still holds 1, 4, 8 from above, so the empty check below also
    // shows that old indices are dropped.
    ASSERT_TRUE(ParseVectorClipPayload(empty.data(), empty.size(), back));
    EXPECT_EQ(back.layerIndex, -1);
    EXPECT_TRUE(back.indices.empty());
}

TEST(VectorClipBlock, DamagedPayloadsAreRefused)
{
    // A complete payload with one index, then a single stray byte, so the size is no longer a
    // whole number of words.
    std::vector<uint8_t> trailing = Words({ 7, 2, 5, 1, 3 });
    trailing.push_back(0);
    // In the case with 0x40000000 selected, four bytes per index make 2^32, which wraps to 0 in
    // 32-bit arithmetic.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "shorter than the header", Words({ 7, 2, 5 }) },
        { "fewer indices than stated", Words({ 7, 2, 5, 2, 1 }) },
        { "more bytes than stated", trailing },
        { "negative selected count", Words({ 7, 2, 5, -1 }) },
        { "selected count past the bytes", Words({ 7, 2, 5, 0x40000000, 1 }) },
        { "more selected than objects", Words({ 7, 2, 2, 3, 0, 1, 1 }) },
        { "negative object count", Words({ 7, 2, -4, 0 }) },
        { "object count past the layer's limit", Words({ 7, 2, 1025, 1, 0 }) },
        { "negative index", Words({ 7, 2, 5, 1, -1 }) },
        { "index past the count", Words({ 7, 2, 5, 1, 5 }) },
        { "repeated index", Words({ 7, 2, 5, 2, 3, 3 }) },
        { "descending indices", Words({ 7, 2, 5, 2, 3, 1 }) },
    };
    for (const auto& c : cases) {
        TVectorClipList list;
        EXPECT_FALSE(ParseVectorClipPayload(c.bytes.data(), c.bytes.size(), list)) << c.what;
    }
    TVectorClipList list;
    // The stated size is large enough for a header, so the null pointer itself has to be the
    // reason for refusal.
    EXPECT_FALSE(ParseVectorClipPayload(nullptr, 16, list));
}

} // namespace
} // namespace kiln
