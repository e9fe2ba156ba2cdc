// The tile coders of a thread are made at its first call: a thread that
// makes that call with the heap used up gets a failed call, never the end
// of the process, and a coder the heap refused is told from bad data.
#include "util/Compression.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kiln {
namespace {

std::vector<uint8_t> Patterned(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>((i / 5) ^ (i >> 8));
    return bytes;
}

struct CoderCase {
    const char* name;
    bool inflate;
};
const CoderCase kCoderCases[] = { { "inflate", true }, { "deflate", false } };

// One call of the case's coder on a stream of 8000 bytes and back.
bool CallCoder(const CoderCase& c, const std::vector<uint8_t>& source, const std::vector<uint8_t>& stream,
    std::vector<uint8_t>& out)
{
    int32_t length = 0;
    return c.inflate ? InflateBuffer(stream.data(), int32_t(stream.size()), out.data(), length, int32_t(out.size()))
                     : DeflateBuffer(source.data(), int32_t(source.size()), out.data(), length, int32_t(out.size()));
}

std::vector<uint8_t> StreamOf(const std::vector<uint8_t>& source)
{
    std::vector<uint8_t> stream(source.size() + 1024);
    int32_t length = 0;
    if (!DeflateBuffer(source.data(), int32_t(source.size()), stream.data(), length, int32_t(stream.size())))
        return {};
    stream.resize(size_t(length));
    return stream;
}

// The sanitizers' allocator cannot live under a capped address space.
#if defined(__SANITIZE_ADDRESS__)
#define PW_HEAP_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PW_HEAP_SANITIZED
#endif
#endif

#if !defined(PW_HEAP_SANITIZED)
// The address space the process has mapped, in bytes, read without the heap.
int64_t MappedBytes()
{
    char text[64] = {};
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    return got > 0 ? std::strtoll(text, nullptr, 10) * sysconf(_SC_PAGESIZE) : -1;
}

// Caps the address space a little above what is mapped, so that the heap
// can no longer grow.
void CapTheAddressSpace()
{
    const int64_t mapped = MappedBytes();
    if (mapped <= 0)
        std::_Exit(3);
    const rlimit cap { rlim_t(mapped + (int64_t { 16 } << 20)), RLIM_INFINITY };
    if (setrlimit(RLIMIT_AS, &cap) != 0)
        std::_Exit(4);
}

// Takes every block the heap of this thread still has, of every size down
// to the smallest. A thread allocates from its own arena and, when that is
// used up, from the main thread's: both are drained, and every allocation
// of the thread then fails, as when memory is used up.
// The blocks held, in a chain through them: seen from outside, so the
// compiler keeps every allocation.
void* volatile g_drained = nullptr;

void DrainTheHeap()
{
    for (size_t size = size_t { 1 } << 20; size >= 8; size = size > 4096 ? size / 2 : size - 8) {
        while (void* block = std::malloc(size)) {
            *static_cast<void**>(block) = g_drained;
            g_drained = block;
        }
    }
}

// In a child process: a thread started beforehand makes its first coder
// call once the heap is used up (drained on it and on the main thread). Exits 0 when the call failed and the
// process lived on.
[[noreturn]] void FirstCallOnAFreshThreadUnderAUsedUpHeap(const CoderCase& c)
{
    const std::vector<uint8_t> source = Patterned(8000);
    const std::vector<uint8_t> stream = StreamOf(source);
    std::vector<uint8_t> out(16000);
    std::atomic<int> step { 0 };
    bool coded = true;
    std::thread fresh([&] {
        while (step.load() == 0)
            std::this_thread::yield();
        DrainTheHeap();
        coded = CallCoder(c, source, stream, out) || !DeflateCoderRefused();
    });
    CapTheAddressSpace();
    DrainTheHeap();
    step.store(1);
    fresh.join();
    std::_Exit(coded ? 1 : 0);
}

TEST(CompressionThreadsDeathTest, AFreshThreadsFirstCallUnderAUsedUpHeapFailsTheCallNotTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const CoderCase& c : kCoderCases)
        EXPECT_EXIT(FirstCallOnAFreshThreadUnderAUsedUpHeap(c), ::testing::ExitedWithCode(0), "") << c.name;
}
#endif

// A thread whose coder is refused fails its call and says so; bad data on
// a thread with its coder does not, and a thread whose coder was made
// before the refusal keeps coding.
TEST(CompressionThreads, ARefusedCoderIsToldFromBadData)
{
    const std::vector<uint8_t> source = Patterned(8000);
    const std::vector<uint8_t> stream = StreamOf(source);
    ASSERT_FALSE(stream.empty());
    for (const CoderCase& c : kCoderCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out(16000);
        ASSERT_TRUE(CallCoder(c, source, stream, out));
        bool coded = true, refused = false;
        RefuseDeflateCodersOnNewThreads(true);
        std::thread([&] {
            coded = CallCoder(c, source, stream, out);
            refused = DeflateCoderRefused();
        }).join();
        const bool stillCodes = CallCoder(c, source, stream, out) && !DeflateCoderRefused();
        RefuseDeflateCodersOnNewThreads(false);
        EXPECT_FALSE(coded);
        EXPECT_TRUE(refused);
        EXPECT_TRUE(stillCodes);

        const std::vector<uint8_t> damaged(stream.begin(), stream.end() - 3);
        int32_t length = 0;
        EXPECT_FALSE(InflateBuffer(damaged.data(), int32_t(damaged.size()), out.data(), length, int32_t(out.size())));
        EXPECT_FALSE(DeflateCoderRefused());
    }
}

} // namespace
} // namespace kiln
