// Opening a 20-layer PSD of an A4 page at 600 dpi (4961 x 7016), PackBits
// coded: each layer a full-page record of four channels whose alpha holds
// one band of the page, so the page ends up holding about one layer's worth
// of pixels. Beside it, memcpy of as many bytes as the reader decodes (20
// layers x 4 planes), in the same run; and the process's peak resident
// memory after the read, to compare with the page's own pixels (about
// 140 MB) plus one plane and its tiles.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "fileio/CByteSource.h"
#include "fileio/PsdReader.h"
#include "support/MemcpyReference.h"

namespace {

constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;
constexpr int kLayers = 20;

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v);
}

// One row of a single value as PackBits runs of up to 128.
void PackRow(std::vector<uint8_t>& out, uint8_t value, int32_t width)
{
    for (int32_t x = 0; x < width; x += 128) {
        const int32_t n = std::min(128, width - x);
        out.push_back(static_cast<uint8_t>(1 - n));
        out.push_back(value);
    }
}

// A channel whose rows are `value` inside rows band..band + bandRows, 0 else.
std::vector<uint8_t> Channel(uint8_t value, int32_t band, int32_t bandRows)
{
    std::vector<uint8_t> rows;
    std::vector<uint8_t> out;
    Put16(out, 1);
    std::vector<uint16_t> counts;
    for (int32_t y = 0; y < kHeight; ++y) {
        const size_t before = rows.size();
        PackRow(rows, y >= band && y < band + bandRows ? value : 0, kWidth);
        counts.push_back(static_cast<uint16_t>(rows.size() - before));
    }
    for (uint16_t c : counts)
        Put16(out, c);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

std::vector<uint8_t> BuildFile()
{
    std::vector<uint8_t> f = { '8', 'B', 'P', 'S' };
    Put16(f, 1);
    f.insert(f.end(), 6, 0);
    Put16(f, 3);
    Put32(f, kHeight);
    Put32(f, kWidth);
    Put16(f, 8);
    Put16(f, 3);
    Put32(f, 0);
    Put32(f, 0);
    std::vector<uint8_t> records, data;
    const int32_t bandRows = kHeight / kLayers;
    for (int i = 0; i < kLayers; ++i) {
        Put32(records, 0);
        Put32(records, 0);
        Put32(records, kHeight);
        Put32(records, kWidth);
        Put16(records, 4);
        const std::vector<uint8_t> channels[]
            = { Channel(255, i * bandRows, bandRows), Channel(static_cast<uint8_t>(10 * i), i * bandRows, bandRows),
                  Channel(90, i * bandRows, bandRows), Channel(200, i * bandRows, bandRows) };
        const uint16_t ids[] = { 0xFFFF, 0, 1, 2 };
        for (int c = 0; c < 4; ++c) {
            Put16(records, ids[c]);
            Put32(records, static_cast<uint32_t>(channels[c].size()));
            data.insert(data.end(), channels[c].begin(), channels[c].end());
        }
        records.insert(records.end(), { '8', 'B', 'I', 'M', 'n', 'o', 'r', 'm', 255, 0, 0, 0 });
        Put32(records, 0);
    }
    std::vector<uint8_t> info;
    Put16(info, kLayers);
    info.insert(info.end(), records.begin(), records.end());
    info.insert(info.end(), data.begin(), data.end());
    Put32(f, static_cast<uint32_t>(info.size() + 4));
    Put32(f, static_cast<uint32_t>(info.size()));
    f.insert(f.end(), info.begin(), info.end());
    Put16(f, 0);
    return f;
}

const std::vector<uint8_t>& File()
{
    static const std::vector<uint8_t> file = BuildFile();
    return file;
}

void ReadTwentyLayers(benchmark::State& state)
{
    const std::vector<uint8_t>& file = File();
    for (auto _ : state) {
        kiln::CMangaSystem system;
        kiln::CMangaEngine doc(nullptr, &system);
        kiln::CByteSource source;
        source.OpenSpan(file.data(), file.size());
        if (!kiln::ReadPsdDocument(source, doc, false, false, nullptr))
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(doc.GetLayerCount());
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["fileMB"] = static_cast<double>(file.size()) / (1024.0 * 1024.0);
}

void MemcpyDecodedBytes(benchmark::State& state)
{
    MemcpyBytes(state, static_cast<size_t>(kWidth) * kHeight, kLayers * 4);
}

BENCHMARK(ReadTwentyLayers)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MemcpyDecodedBytes)->Unit(benchmark::kMillisecond);

} // namespace
