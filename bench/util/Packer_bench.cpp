// The packer against plain zlib on the same bytes: packing and unpacking
// 100 MB of tile data should cost what zlib costs plus a file write/read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "util/CPackerDecode.h"
#include "util/CPackerEncode.h"
#include "util/FileSystem.h"

namespace {

constexpr int kRecords = 100;
// One mebibyte is 262144 four-byte pixels, which the generator lays out as 512 rows of 512, or 64
// tiles of 16384 bytes each.
constexpr size_t kRecordBytes = 1 << 20; // one layer's worth of 64x64 tiles

// Layer-like pixels: transparent areas, smooth gradients with a little noise
// in the low bits, and some flat ink, so zlib works about as hard as on a page.
const std::vector<std::vector<uint8_t>>& TileData()
{
    // Built on the first call and kept for the life of the process, so whichever benchmark asks
    // first pays for it. Callers therefore fetch it before their timed loop.
    static const std::vector<std::vector<uint8_t>> data = [] {
        std::vector<std::vector<uint8_t>> records(kRecords);
        uint32_t noise = 1;
        for (int r = 0; r < kRecords; ++r) {
            std::vector<uint8_t>& bytes = records[size_t(r)];
            bytes.resize(kRecordBytes);
            for (size_t p = 0; p < kRecordBytes / 4; ++p) {
                const uint32_t x = p % 512, y = uint32_t(p / 512);
                // Steps for every pixel, transparent ones included, and relies on unsigned
                // wraparound. The fixed start value gives the same bytes on every run.
                noise = noise * 1664525u + 1013904223u;
                uint32_t pixel = 0;
                // Diagonal bands: 300 of every 512 diagonals carry the gradient, and the record
                // number shifts them by 37 so that records differ. Pixel (0,0) gives 0 in record 0
                // and is gradient; in record 9 it gives 333 and falls through to the ink test.
                if ((x + y + uint32_t(r) * 37) % 512 < 300) {
                    const uint32_t g = (x + y + uint32_t(r)) & 0xFF;
                    // The top two noise bits add 0 to 3 to green only. The mask wraps 254 + 3 to
                    // 1, so the sum can't carry into red.
                    pixel = 0xFF000000u | (g << 16) | (((g + (noise >> 30)) & 0xFF) << 8) | (y & 0xFF);
                } else if ((x / 16 + y / 16) % 7 == 0) {
                    pixel = 0xFF101010u;
                }
                std::memcpy(&bytes[p * 4], &pixel, 4);
            }
        }
        return records;
    }();
    return data;
}

std::string ScratchPath(const char* name)
{
    // tmpfs when there is one: the figures are about coding, not the disk.
    const std::string folder = kiln::DoesFolderExist("/dev/shm") ? "/dev/shm/" : kiln::GetTempFolderPath();
    // The process id keeps two simultaneous runs off each other's file, and the name does the same
    // for the benchmarks within one run.
    return folder + "pw-bench-" + name + "-" + std::to_string(getpid());
}

std::string RecordName(int i)
{
    return "layer" + std::to_string(i);
}

void PackAll(const std::string& path)
{
    kiln::CPackerEncode enc;
    enc.Open(path);
    const auto& data = TileData();
    for (int i = 0; i < kRecords; ++i)
        enc.AddRecord(data[size_t(i)].data(), int32_t(kRecordBytes), RecordName(i).c_str(), 1);
    // A failed close ends the run, so no time is reported for a file that was not completed.
    if (!enc.Close())
        std::abort();
}

void BM_PackerPack(benchmark::State& state)
{
    // Called for its side effect: the pixels exist before the first timed pass.
    TileData();
    const std::string path = ScratchPath("pack");
    for (auto _ : state)
        PackAll(path);
    std::remove(path.c_str());
    // Counts uncompressed bytes, as the zlib reference does, so the two rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * int64_t(kRecordBytes));
}

void BM_ZlibCompressReference(benchmark::State& state)
{
    const auto& data = TileData();
    // The worst-case size for one record, so one buffer serves them all.
    std::vector<uint8_t> out(compressBound(kRecordBytes));
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            // Holds the capacity going in and the compressed size coming out, so it must be set
            // again for each record.
            uLongf length = out.size();
            compress2(out.data(), &length, data[size_t(i)].data(), kRecordBytes, Z_DEFAULT_COMPRESSION);
            benchmark::DoNotOptimize(length);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * int64_t(kRecordBytes));
}

void BM_PackerUnpack(benchmark::State& state)
{
    const std::string path = ScratchPath("unpack");
    PackAll(path);
    for (auto _ : state) {
        // A new decoder each pass, so loading the file is part of the measured time.
        kiln::CPackerDecode dec;
        dec.Load(path);
        for (int i = 0; i < kRecords; ++i) {
            kiln::TPackerHeader header;
            uint8_t* payload = nullptr;
            if (!dec.FindRecord(RecordName(i).c_str(), header, &payload))
                std::abort();
            benchmark::DoNotOptimize(payload);
            // The payload belongs to the caller, who must release it with free; otherwise each
            // pass would leak all the records.
            std::free(payload);
        }
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * int64_t(kRecordBytes));
}

void BM_ZlibUncompressReference(benchmark::State& state)
{
    const auto& data = TileData();
    std::vector<std::vector<uint8_t>> packed(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        std::vector<uint8_t>& p = packed[size_t(i)];
        p.resize(compressBound(kRecordBytes));
        uLongf length = p.size();
        compress2(p.data(), &length, data[size_t(i)].data(), kRecordBytes, Z_DEFAULT_COMPRESSION);
        // Trimmed to the real compressed length, because the timed loop passes size() as the input
        // length.
        p.resize(length);
    }
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            // Allocated per record like the packer's payloads.
            auto* out = static_cast<uint8_t*>(std::malloc(kRecordBytes));
            uLongf length = kRecordBytes;
            uncompress(out, &length, packed[size_t(i)].data(), packed[size_t(i)].size());
            benchmark::DoNotOptimize(out);
            std::free(out);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * int64_t(kRecordBytes));
}

// A busy document: 300 small records, each looked up once by name.
void BM_PackerLookup300(benchmark::State& state)
{
    const std::string path = ScratchPath("lookup");
    {
        kiln::CPackerEncode enc;
        enc.Open(path);
        const std::vector<uint8_t> small(256, 7);
        for (int i = 0; i < 300; ++i)
            enc.AddRecord(small.data(), int32_t(small.size()), RecordName(i).c_str(), 0);
        // Closed before the decoder below loads the same path.
        enc.Close();
    }
    // Loaded once outside the loop, unlike in the unpack benchmark, so only the lookups and their
    // payloads are timed.
    kiln::CPackerDecode dec;
    dec.Load(path);
    // Built beforehand to keep string formatting out of the lookup time.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back(RecordName(i));
    for (auto _ : state) {
        for (const std::string& name : names) {
            kiln::TPackerHeader header;
            // Reset for each lookup, so the free below never sees the previous pointer.
            uint8_t* payload = nullptr;
            dec.FindRecord(name.c_str(), header, &payload);
            benchmark::DoNotOptimize(payload);
            std::free(payload);
        }
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(int64_t(state.iterations()) * 300);
}

} // namespace

// Each pass handles 100 records of 1 MiB, so the count is fixed, and kept equal to that of the
// zlib reference it is read against.
BENCHMARK(BM_PackerPack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZlibCompressReference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PackerUnpack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZlibUncompressReference)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PackerLookup300)->Unit(benchmark::kMicrosecond);
