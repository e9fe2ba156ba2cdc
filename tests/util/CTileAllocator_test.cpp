#include "util/CTileAllocator.h"
#include "util/TaskPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace kiln {
namespace {

constexpr size_t kChunk = CTileAllocator::kChunkBytes;

// A chunk source that counts, can refuse after a number of chunks, and
// takes its chunks from aligned malloc memory.
std::atomic<int> g_mapped { 0 };
std::atomic<int> g_unmapped { 0 };
std::atomic<int> g_mapsAllowed { 1 << 30 };

void* MapCounted()
{
    if (g_mapped.load() >= g_mapsAllowed.load())
        return nullptr;
    ++g_mapped;
    return std::aligned_alloc(kChunk, kChunk);
}

void UnmapCounted(void* chunk)
{
    ++g_unmapped;
    std::free(chunk);
}

CTileAllocator::TChunkSource CountedChunks(int allowed = 1 << 30)
{
    g_mapped = 0;
    g_unmapped = 0;
    g_mapsAllowed = allowed;
    return { MapCounted, UnmapCounted };
}

struct TBlock {
    uint8_t* p;
    size_t bytes;
};

// Fills each block with a byte of its own, then checks every block still
// holds it: two blocks sharing memory would overwrite each other.
void ExpectDisjoint(const std::vector<TBlock>& blocks)
{
    for (size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i].p, int(i * 7 + 1) & 0xFF, blocks[i].bytes);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const uint8_t want = uint8_t((i * 7 + 1) & 0xFF);
        const bool whole
            = std::all_of(blocks[i].p, blocks[i].p + blocks[i].bytes, [&](uint8_t v) { return v == want; });
        ASSERT_TRUE(whole) << "block " << i << " of " << blocks[i].bytes << " bytes was overwritten";
    }
}

std::vector<TBlock> AllocateBlocks(CTileAllocator& allocator, size_t bytes, int count)
{
    std::vector<TBlock> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back({ static_cast<uint8_t*>(allocator.Allocate(bytes)), bytes });
    return blocks;
}

void FreeBlocks(const std::vector<TBlock>& blocks)
{
    for (const TBlock& b : blocks)
        CTileAllocator::Free(b.p);
}

TEST(CTileAllocator, BlocksOfEveryClassAreAlignedDisjointAndCutFromChunks)
{
    CTileAllocator allocator(CountedChunks());
    // Per class: one block more than a chunk holds, so two chunks.
    EXPECT_EQ(CTileAllocator::BlocksPerChunk(65536), 31);
    std::vector<TBlock> blocks;
    int chunks = 0;
    for (const size_t bytes : CTileAllocator::kClassBytes) {
        for (int i = 0; i <= CTileAllocator::BlocksPerChunk(bytes); ++i) {
            auto* p = static_cast<uint8_t*>(allocator.Allocate(bytes));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % CTileAllocator::kColourStep, 0u) << bytes;
            blocks.push_back({ p, bytes });
        }
        chunks += 2;
        EXPECT_EQ(allocator.ChunksHeld(), chunks) << bytes;
    }
    // Same-sized blocks do not all start on the same cache sets: their
    // offsets within 4 KB take several values.
    std::vector<uintptr_t> colours;
    for (const TBlock& b : blocks)
        if (b.bytes == 65536)
            colours.push_back(reinterpret_cast<uintptr_t>(b.p) % 4096);
    std::sort(colours.begin(), colours.end());
    EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 16);
    // Sizes that are not a class come from malloc and map nothing.
    for (size_t bytes : { size_t { 65535 }, size_t { 4096 }, size_t { 1 } << 20 }) {
        auto* p = static_cast<uint8_t*>(allocator.Allocate(bytes));
        ASSERT_NE(p, nullptr);
        blocks.push_back({ p, bytes });
    }
    EXPECT_EQ(allocator.ChunksHeld(), chunks);
    EXPECT_EQ(g_mapped.load(), chunks);
    ExpectDisjoint(blocks);
    for (const TBlock& b : blocks)
        CTileAllocator::Free(b.p);
    CTileAllocator::Free(nullptr);
    allocator.ReleaseSpares();
    EXPECT_EQ(allocator.ChunksHeld(), 0);
    EXPECT_EQ(g_unmapped.load(), chunks);
}

TEST(CTileAllocator, EmptyChunksGoBackBeyondTheSpares)
{
    constexpr int32_t kSpares = 2;
    CTileAllocator allocator(CountedChunks(), kSpares);
    const int perChunk = CTileAllocator::BlocksPerChunk(65536);
    std::vector<void*> blocks;
    for (int i = 0; i < perChunk * 5; ++i)
        blocks.push_back(allocator.Allocate(65536));
    EXPECT_EQ(allocator.ChunksHeld(), 5);
    // One block left in the second chunk keeps it; the other four empty
    // out, and all but the spares go back at once.
    for (int i = 0; i < perChunk * 5; ++i)
        if (i != perChunk + 3)
            CTileAllocator::Free(blocks[size_t(i)]);
    EXPECT_EQ(allocator.ChunksHeld(), 1 + kSpares);
    EXPECT_EQ(g_unmapped.load(), 4 - kSpares);
    CTileAllocator::Free(blocks[size_t(perChunk + 3)]);
    EXPECT_EQ(allocator.ChunksHeld(), kSpares);
    allocator.ReleaseSpares();
    EXPECT_EQ(allocator.ChunksHeld(), 0);
    EXPECT_EQ(g_unmapped.load(), 5);
    // An empty allocator maps again when asked.
    void* again = allocator.Allocate(16384);
    EXPECT_EQ(allocator.ChunksHeld(), 1);
    CTileAllocator::Free(again);
}

TEST(CTileAllocator, TheLowestFreeBlockOfTheLowestChunkIsHandedOutFirst)
{
    CTileAllocator allocator(CountedChunks());
    const int perChunk = CTileAllocator::BlocksPerChunk(16384);
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < perChunk * 3; ++i)
        blocks.push_back(static_cast<uint8_t*>(allocator.Allocate(16384)));
    std::vector<uint8_t*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    // Free one block near the top of each chunk, the highest chunk first:
    // the next blocks fill the lowest chunk's hole, then the next one's.
    std::vector<uint8_t*> freed;
    for (int c = 2; c >= 0; --c) {
        uint8_t* p = sorted[size_t(c * perChunk + perChunk - 5 + c)];
        CTileAllocator::Free(p);
        freed.push_back(p);
    }
    std::sort(freed.begin(), freed.end());
    for (uint8_t* want : freed) {
        auto* got = static_cast<uint8_t*>(allocator.Allocate(16384));
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(allocator.ChunksHeld(), 3);
    for (uint8_t* p : blocks)
        CTileAllocator::Free(p);
}

TEST(CTileAllocator, ARefusedChunkFallsBackToMalloc)
{
    // None at all, then one chunk and the rest refused.
    for (int allowed : { 0, 1 }) {
        CTileAllocator allocator(CountedChunks(allowed));
        std::vector<TBlock> blocks;
        for (int i = 0; i < 40; ++i) {
            auto* p = static_cast<uint8_t*>(allocator.Allocate(65536));
            ASSERT_NE(p, nullptr);
            blocks.push_back({ p, 65536 });
        }
        EXPECT_EQ(allocator.ChunksHeld(), allowed);
        ExpectDisjoint(blocks);
        for (const TBlock& b : blocks)
            CTileAllocator::Free(b.p);
        allocator.ReleaseSpares();
        EXPECT_EQ(allocator.ChunksHeld(), 0);
        EXPECT_EQ(g_unmapped.load(), allowed);
    }
}

TEST(CTileAllocator, ReserveBringsInOnlyTheChunksMissing)
{
    CTaskPool pool(3);
    const int perChunk = CTileAllocator::BlocksPerChunk(16384);
    CTileAllocator allocator(CountedChunks(), 1);
    // Two whole chunks and one block: three chunks, from which the blocks
    // then come without another map.
    allocator.Reserve(16384, 2 * perChunk + 1, pool);
    EXPECT_EQ(g_mapped.load(), 3);
    const std::vector<TBlock> blocks = AllocateBlocks(allocator, 16384, 2 * perChunk + 1);
    EXPECT_EQ(g_mapped.load(), 3);
    ExpectDisjoint(blocks);
    // The third chunk's free blocks count: asking for them maps nothing,
    // one more maps one chunk. Other classes, sizes that are no class and
    // no blocks at all map nothing either.
    const int freeBlocks = perChunk - 1;
    allocator.Reserve(16384, freeBlocks, pool);
    EXPECT_EQ(g_mapped.load(), 3);
    allocator.Reserve(16384, freeBlocks + 1, pool);
    EXPECT_EQ(g_mapped.load(), 4);
    allocator.Reserve(65536, 0, pool);
    allocator.Reserve(65536, -5, pool);
    allocator.Reserve(4096, 1000, pool);
    EXPECT_EQ(g_mapped.load(), 4);
    allocator.Reserve(2048, 1, pool);
    EXPECT_EQ(g_mapped.load(), 5);
    // Chunks reserved beyond the spares are kept until handed back.
    EXPECT_EQ(allocator.ChunksHeld(), 5);
    FreeBlocks(blocks);
    allocator.ReleaseSpares();
    EXPECT_EQ(allocator.ChunksHeld(), 0);
    EXPECT_EQ(g_unmapped.load(), 5);
}

TEST(CTileAllocator, ReserveStopsWhereTheSourceRefuses)
{
    CTaskPool pool(3);
    const int perChunk = CTileAllocator::BlocksPerChunk(65536);
    CTileAllocator allocator(CountedChunks(2));
    allocator.Reserve(65536, 4 * perChunk, pool);
    EXPECT_EQ(allocator.ChunksHeld(), 2);
    // The blocks beyond the two chunks still come, from malloc.
    const std::vector<TBlock> blocks = AllocateBlocks(allocator, 65536, 2 * perChunk + 3);
    EXPECT_EQ(allocator.ChunksHeld(), 2);
    ExpectDisjoint(blocks);
    FreeBlocks(blocks);
    allocator.ReleaseSpares();
    EXPECT_EQ(g_unmapped.load(), 2);
}

TEST(CTileAllocator, ManyThreadsAllocateAndFreeAtOnce)
{
    constexpr int32_t kSpares = 1;
    CTileAllocator allocator(CountedChunks(), kSpares);
    constexpr int kThreads = 8;
    std::atomic<bool> intact { true };
    std::vector<std::thread> threads;
    // Blocks move between threads too: each thread frees half of what it
    // made and leaves the rest to be freed by the main thread.
    std::vector<std::vector<TBlock>> kept(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            uint32_t s = 977u * uint32_t(t + 1);
            std::vector<TBlock> live;
            for (int step = 0; step < 3000; ++step) {
                s = s * 1664525u + 1013904223u;
                if (live.size() < 40 && (s >> 28) < 10) {
                    const size_t bytes = CTileAllocator::kClassBytes[(s >> 8) % 3];
                    auto* p = static_cast<uint8_t*>(allocator.Allocate(bytes));
                    std::memset(p, t + 1, bytes);
                    live.push_back({ p, bytes });
                } else if (!live.empty()) {
                    const size_t i = (s >> 4) % live.size();
                    const TBlock b = live[i];
                    if (b.p[0] != t + 1 || b.p[b.bytes - 1] != t + 1)
                        intact = false;
                    CTileAllocator::Free(b.p);
                    live[i] = live.back();
                    live.pop_back();
                }
            }
            kept[size_t(t)] = std::move(live);
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(intact);
    for (int t = 0; t < kThreads; ++t)
        for (const TBlock& b : kept[size_t(t)]) {
            EXPECT_EQ(b.p[b.bytes / 2], t + 1);
            CTileAllocator::Free(b.p);
        }
    EXPECT_LE(allocator.ChunksHeld(), kSpares * CTileAllocator::kClassCount);
    allocator.ReleaseSpares();
    EXPECT_EQ(allocator.ChunksHeld(), 0);
    EXPECT_EQ(g_mapped.load(), g_unmapped.load());
}

TEST(CTileAllocator, TheSystemSourceGivesAlignedWritableChunks)
{
    CTileAllocator allocator;
    const std::vector<TBlock> blocks = AllocateBlocks(allocator, 65536, 40);
    EXPECT_EQ(allocator.ChunksHeld(), 2);
    ExpectDisjoint(blocks);
    FreeBlocks(blocks);
    allocator.ReleaseSpares();
    EXPECT_EQ(allocator.ChunksHeld(), 0);
}

} // namespace
} // namespace kiln
