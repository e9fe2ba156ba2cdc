#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace kiln {

class CTaskPool;

// Memory for the images' fixed tile sizes (32-bit, 8-bit and 1-bit tiles of
// 128 x 128 pixels), cut from 2 MB chunks the system maps with transparent
// huge pages asked for. A page's tiles are then faulted in 2 MB at a time
// instead of 4 KB at a time, which is most of a first open's cost, and
// freed tiles are reused without going back through the system.
//
// Blocks are not packed at their own size: every tile would then start at
// a multiple of 64 KB, and the same row of the 20 layers a compositor reads
// together would fall on the same cache sets. Each block is one cache line
// further along than a packed one would be, and each chunk starts its first
// block at another line (its colour), at the cost of about 3 % of a chunk
// (31 tiles of 32 bits in a chunk instead of 32).
//
// Each size class hands out the lowest free block of its lowest non-full
// chunk, so long-lived tiles gather at the bottom and the chunks above
// empty out; a chunk whose blocks are all free goes back to the system
// (munmap) unless the class already holds its spares, kept so memory freed
// and taken again (a stroke's tiles, a page rendered for each export, the
// tiles an undo swaps) is not mapped, zeroed by the system and faulted in
// anew each time. The spares cover a whole page's render target; a
// document window that closes hands them all back (ReleaseSpares).
// When the system refuses a chunk, the block comes from malloc; Free
// tells the two apart by the block's address, so any pointer Allocate gave
// is handed back to it. Thread-safe: one mutex per size class.
class CTileAllocator {
public:
    static constexpr size_t kChunkBytes = size_t { 2 } << 20;
    // Empty chunks a size class keeps: 256 MB of 32-bit tiles, more than
    // a B4 page at 600 dpi.
    static constexpr int32_t kSpareChunks = 128;
    // The block sizes served; any other size is plain malloc.
    static constexpr size_t kClassBytes[] = { 65536, 16384, 2048 };
    static constexpr int kClassCount = 3;
    static constexpr size_t kColourStep = 64;
    static constexpr size_t kColours = 4096;
    static constexpr size_t BlockStride(size_t bytes) { return bytes + kColourStep; }
    // Blocks of a class in one chunk.
    static int32_t BlocksPerChunk(size_t bytes);

    // Where chunks come from: map gives kChunkBytes aligned to kChunkBytes,
    // or null when refused; unmap gives one back. Tests inject their own.
    struct TChunkSource {
        void* (*map)() = nullptr;
        void (*unmap)(void* chunk) = nullptr;
    };
    // The system's anonymous memory, huge pages asked for.
    static TChunkSource SystemChunks();

    explicit CTileAllocator(TChunkSource source = SystemChunks(), int32_t spareChunks = kSpareChunks);
    // Chunks still holding blocks are left mapped: their blocks may be
    // freed through any allocator later, which finds them by address.
    ~CTileAllocator();
    CTileAllocator(const CTileAllocator&) = delete;
    CTileAllocator& operator=(const CTileAllocator&) = delete;

    // A block of at least bytes bytes, null only when malloc refuses too.
    void* Allocate(size_t bytes);
    // Hands back a block of any CTileAllocator (or of malloc); null is
    // allowed.
    static void Free(void* p);

    // Makes sure blocks blocks of bytes bytes can be handed out without a
    // new chunk, bringing in the chunks missing on every thread of pool at
    // once. A caller about to take many blocks on one thread (an open that
    // places a page's tiles in order before the pool fills them) would
    // otherwise wait for the system to zero each chunk in turn. The chunks
    // stay as spares if the blocks are not taken after all.
    void Reserve(size_t bytes, int64_t blocks, CTaskPool& pool);

    // Chunks mapped now (with blocks in use, or spare), all classes.
    int32_t ChunksHeld() const;
    // False once the bench switch turned it off, and in sanitizer builds.
    bool Enabled() const { return m_enabled.load(std::memory_order_relaxed); }
    // Returns the spare empty chunks to the system.
    void ReleaseSpares();

    // The allocator every image's tiles come from. In builds with
    // AddressSanitizer it serves nothing, so overruns of a tile still hit
    // malloc's guards.
    static CTileAllocator& Instance();
    // Bench switch: false sends every later allocation of the instance to
    // malloc (blocks already out are still freed where they came from).
    static void SetPoolEnabled(bool enabled);

    struct TChunk;

private:
    struct TClass {
        std::mutex mutex;
        size_t blockBytes = 0;
        int32_t blocks = 0;
        // Chunks with a free block, lowest address first.
        std::set<TChunk*, bool (*)(const TChunk*, const TChunk*)> open;
        int32_t chunks = 0;
        int32_t emptyChunks = 0;
        int32_t spareChunks = 0;
        void (*unmap)(void* chunk) = nullptr;
        size_t nextColour = 0;
        TClass();
        // The colour of the next chunk; the caller holds the mutex.
        size_t TakeColour();
    };

    // The class serving blocks of bytes bytes; null for other sizes and
    // while the pool is off.
    TClass* ClassOf(size_t bytes);
    void* AllocateFrom(TClass& cls);
    // A chunk of the source with all its blocks free, listed by address;
    // null when the source refuses. Takes no lock.
    TChunk* MakeChunk(TClass& cls, size_t colour);
    static void FreeTo(TChunk* chunk, void* p);
    static void ReleaseChunk(TClass& cls, TChunk* chunk);
    // Unlisted by address, given back to its source and deleted; the
    // caller keeps its class's lists and counts.
    static void DropChunk(TChunk* chunk);

    TChunkSource m_source;
    std::unique_ptr<TClass[]> m_classes;
    std::atomic<bool> m_enabled { true };
};

} // namespace kiln
