#include "util/CTileAllocator.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "util/HugePages.h"
#include "util/TaskPool.h"

namespace kiln {

namespace {

constexpr bool kPoolInBuild = kHugePagesInBuild;
// A chunk is one huge page: the directory finds it by its aligned address.
static_assert(CTileAllocator::kChunkBytes == kHugePageBytes);

constexpr int kChunkShift = 21;
static_assert((size_t { 1 } << kChunkShift) == CTileAllocator::kChunkBytes);
constexpr int kAddressBits = 47;
constexpr int kLeafBits = 9;
constexpr int kTopBits = kAddressBits - kChunkShift - kLeafBits;
constexpr int kMaxBlocks = static_cast<int>(CTileAllocator::kChunkBytes / 2048);
constexpr int kWords = kMaxBlocks / 64;
static_assert(std::size(CTileAllocator::kClassBytes) == CTileAllocator::kClassCount);
static_assert(std::all_of(std::begin(CTileAllocator::kClassBytes), std::end(CTileAllocator::kClassBytes),
    [](size_t bytes) { return bytes >= 2048 && CTileAllocator::kChunkBytes % bytes == 0; }));

} // namespace

struct CTileAllocator::TChunk {
    uint8_t* base = nullptr;
    // The first block, a colour's distance into the chunk.
    uint8_t* first = nullptr;
    TClass* cls = nullptr;
    int32_t used = 0;
    // One bit per block, set while the block is free.
    uint64_t freeBits[kWords] = {};
};

namespace {

// Which chunk, of any allocator, holds an address: a two-level table over
// the user address space, one entry per 2 MB, read without a lock. Free
// needs it to tell pooled blocks from malloc's; an entry is set before its
// chunk hands out a block and cleared before the chunk is unmapped, and a
// block being freed keeps its chunk mapped, so a reader never sees a stale
// entry for a live block.
struct TLeaf {
    std::atomic<CTileAllocator::TChunk*> chunks[size_t { 1 } << kLeafBits] = {};
};
std::atomic<TLeaf*> g_directory[size_t { 1 } << kTopBits] = {};

CTileAllocator::TChunk* FindChunk(const void* p)
{
    const auto address = reinterpret_cast<uintptr_t>(p);
    if (address >> kAddressBits)
        return nullptr;
    const TLeaf* leaf = g_directory[address >> (kChunkShift + kLeafBits)].load(std::memory_order_acquire);
    if (!leaf)
        return nullptr;
    return leaf->chunks[(address >> kChunkShift) & ((1u << kLeafBits) - 1)].load(std::memory_order_acquire);
}

// False when the chunk lies beyond the addresses the table covers.
bool SetChunkEntry(const void* base, CTileAllocator::TChunk* chunk)
{
    const auto address = reinterpret_cast<uintptr_t>(base);
    if (address >> kAddressBits)
        return false;
    std::atomic<TLeaf*>& slot = g_directory[address >> (kChunkShift + kLeafBits)];
    TLeaf* leaf = slot.load(std::memory_order_acquire);
    if (!leaf) {
        // Leaves are never freed: at most one per gigabyte of address space
        // the pool ever used.
        auto* made = new TLeaf();
        if (slot.compare_exchange_strong(leaf, made, std::memory_order_acq_rel))
            leaf = made;
        else
            delete made;
    }
    leaf->chunks[(address >> kChunkShift) & ((1u << kLeafBits) - 1)].store(chunk, std::memory_order_release);
    return true;
}

void* MapSystemChunk()
{
    return MapHugePages(CTileAllocator::kChunkBytes);
}

// A new chunk is faulted in by the thread that made it, outside any lock,
// rather than by whichever tile first touches it. Where huge pages are
// given, one touch brings in the whole chunk; elsewhere it brings in one
// 4 KB page and the rest come as tiles touch them, so no single allocation
// pays for 512 faults. No block of the chunk is out yet.
void BringIn(void* base)
{
    *static_cast<volatile uint8_t*>(base) = 0;
}

void UnmapSystemChunk(void* chunk)
{
    UnmapHugePages(chunk, CTileAllocator::kChunkBytes);
}

bool LowerChunk(const CTileAllocator::TChunk* a, const CTileAllocator::TChunk* b)
{
    return a->base < b->base;
}

} // namespace

CTileAllocator::TClass::TClass()
    : open(LowerChunk)
{
}

int32_t CTileAllocator::BlocksPerChunk(size_t bytes)
{
    return static_cast<int32_t>((kChunkBytes - kColours) / BlockStride(bytes));
}

CTileAllocator::TChunkSource CTileAllocator::SystemChunks()
{
    return { MapSystemChunk, UnmapSystemChunk };
}

CTileAllocator::CTileAllocator(TChunkSource source, int32_t spareChunks)
    : m_source(source)
    , m_classes(std::make_unique<TClass[]>(kClassCount))
{
    for (int i = 0; i < kClassCount; ++i) {
        m_classes[i].blockBytes = kClassBytes[i];
        m_classes[i].blocks = BlocksPerChunk(kClassBytes[i]);
        m_classes[i].unmap = source.unmap;
        m_classes[i].spareChunks = spareChunks;
    }
}

CTileAllocator::~CTileAllocator()
{
    ReleaseSpares();
    for (int i = 0; i < kClassCount; ++i) {
        if (m_classes[i].chunks != 0) {
            // Blocks still out would be freed into these classes later:
            // leave them in place rather than let those frees dangle.
            (void)m_classes.release();
            return;
        }
    }
}

CTileAllocator& CTileAllocator::Instance()
{
    // Never destroyed: images in static objects free their tiles at exit.
    static CTileAllocator* const instance = [] {
        auto* made = new CTileAllocator();
        made->m_enabled = kPoolInBuild;
        return made;
    }();
    return *instance;
}

void CTileAllocator::SetPoolEnabled(bool enabled)
{
    Instance().m_enabled = enabled && kPoolInBuild;
}

void* CTileAllocator::Allocate(size_t bytes)
{
    if (TClass* cls = ClassOf(bytes)) {
        if (void* p = AllocateFrom(*cls))
            return p;
    }
    return std::malloc(bytes);
}

CTileAllocator::TClass* CTileAllocator::ClassOf(size_t bytes)
{
    if (!m_enabled.load(std::memory_order_relaxed))
        return nullptr;
    for (int i = 0; i < kClassCount; ++i) {
        if (kClassBytes[i] == bytes)
            return &m_classes[i];
    }
    return nullptr;
}

size_t CTileAllocator::TClass::TakeColour()
{
    const size_t colour = nextColour;
    nextColour = (nextColour + kColourStep * 9) % kColours;
    return colour;
}

void* CTileAllocator::AllocateFrom(TClass& cls)
{
    std::unique_lock lock(cls.mutex);
    while (cls.open.empty()) {
        // The system takes a while over a new chunk (it zeroes 2 MB), so
        // it is brought in outside the lock: threads that run out together
        // (an open decoding on every core) each bring in one of their own
        // at once, instead of queueing behind one chunk's first touch.
        const size_t colour = cls.TakeColour();
        lock.unlock();
        TChunk* made = MakeChunk(cls, colour);
        if (made)
            BringIn(made->base);
        lock.lock();
        if (!made) {
            if (cls.open.empty())
                return nullptr;
        } else if (!cls.open.empty() && cls.emptyChunks >= cls.spareChunks) {
            // Another thread brought one in meanwhile and the class holds
            // all the empty chunks it keeps: this one would never be used.
            DropChunk(made);
        } else {
            cls.open.insert(made);
            ++cls.chunks;
            ++cls.emptyChunks;
        }
    }
    TChunk* chunk = *cls.open.begin();
    if (chunk->used == 0)
        --cls.emptyChunks;
    int32_t word = 0;
    while (chunk->freeBits[word] == 0)
        ++word;
    const int bit = __builtin_ctzll(chunk->freeBits[word]);
    chunk->freeBits[word] &= ~(uint64_t { 1 } << bit);
    if (++chunk->used == cls.blocks)
        cls.open.erase(cls.open.begin());
    return chunk->first + (static_cast<size_t>(word) * 64 + static_cast<size_t>(bit)) * BlockStride(cls.blockBytes);
}

void CTileAllocator::Reserve(size_t bytes, int64_t blocks, CTaskPool& pool)
{
    TClass* found = ClassOf(bytes);
    if (!found || blocks <= 0)
        return;
    TClass& cls = *found;
    std::vector<size_t> colours;
    {
        const std::lock_guard lock(cls.mutex);
        for (const TChunk* chunk : cls.open)
            blocks -= cls.blocks - chunk->used;
        if (blocks <= 0)
            return;
        const int64_t missing = (blocks + cls.blocks - 1) / cls.blocks;
        for (int64_t i = 0; i < missing; ++i)
            colours.push_back(cls.TakeColour());
    }
    // Mapped here, faulted in on the pool: a thread that changes the
    // mappings while others fault theirs in makes them wait.
    std::vector<TChunk*> made;
    for (const size_t colour : colours) {
        TChunk* chunk = MakeChunk(cls, colour);
        if (!chunk)
            break;
        made.push_back(chunk);
    }
    pool.Run(static_cast<int32_t>(made.size()), [&](int32_t i, int32_t) { BringIn(made[size_t(i)]->base); });
    const std::lock_guard lock(cls.mutex);
    for (TChunk* chunk : made) {
        cls.open.insert(chunk);
        ++cls.chunks;
        ++cls.emptyChunks;
    }
}

CTileAllocator::TChunk* CTileAllocator::MakeChunk(TClass& cls, size_t colour)
{
    void* base = m_source.map();
    if (!base)
        return nullptr;
    auto* chunk = new TChunk();
    chunk->base = static_cast<uint8_t*>(base);
    chunk->first = chunk->base + colour;
    chunk->cls = &cls;
    for (int32_t b = 0; b < cls.blocks; ++b)
        chunk->freeBits[b / 64] |= uint64_t { 1 } << (b % 64);
    if (!SetChunkEntry(base, chunk)) {
        DropChunk(chunk);
        return nullptr;
    }
    return chunk;
}

void CTileAllocator::Free(void* p)
{
    if (!p)
        return;
    if (TChunk* chunk = FindChunk(p))
        FreeTo(chunk, p);
    else
        std::free(p);
}

void CTileAllocator::FreeTo(TChunk* chunk, void* p)
{
    TClass& cls = *chunk->cls;
    const std::lock_guard lock(cls.mutex);
    const auto block = static_cast<size_t>(static_cast<uint8_t*>(p) - chunk->first) / BlockStride(cls.blockBytes);
    const uint64_t mask = uint64_t { 1 } << (block % 64);
    assert((chunk->freeBits[block / 64] & mask) == 0 && "tile block freed twice");
    chunk->freeBits[block / 64] |= mask;
    if (chunk->used-- == cls.blocks)
        cls.open.insert(chunk);
    if (chunk->used == 0 && ++cls.emptyChunks > cls.spareChunks)
        ReleaseChunk(cls, chunk);
}

void CTileAllocator::ReleaseChunk(TClass& cls, TChunk* chunk)
{
    cls.open.erase(chunk);
    DropChunk(chunk);
    --cls.chunks;
    --cls.emptyChunks;
}

void CTileAllocator::DropChunk(TChunk* chunk)
{
    SetChunkEntry(chunk->base, nullptr);
    chunk->cls->unmap(chunk->base);
    delete chunk;
}

void CTileAllocator::ReleaseSpares()
{
    for (int i = 0; i < kClassCount; ++i) {
        TClass& cls = m_classes[i];
        const std::lock_guard lock(cls.mutex);
        for (auto it = cls.open.begin(); it != cls.open.end();) {
            TChunk* chunk = *it++;
            if (chunk->used == 0)
                ReleaseChunk(cls, chunk);
        }
    }
}

int32_t CTileAllocator::ChunksHeld() const
{
    int32_t total = 0;
    for (int i = 0; i < kClassCount; ++i) {
        const std::lock_guard lock(m_classes[i].mutex);
        total += m_classes[i].chunks;
    }
    return total;
}

} // namespace kiln
