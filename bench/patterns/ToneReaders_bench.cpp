// Reading tone files against zlib's uncompress of the same streams, in the
// same run: a 1200 dpi A4 .ds2 bitmap layer (9921 x 14031, one stream)
// inflated row by row into 1-bit tiles, and a 4096 x 4096 .ds3 8-bit chunk
// in 32 strips inflated strip by strip into 8-bit tiles. The references
// inflate into one plain buffer of the whole picture. Both read from
// memory. peak_MB is the heap the call took at its highest: the decoders'
// working memory plus the tiles' pixels (4 KiB or 16 KiB a tile), the
// references' picture buffer. zlib's own state is not counted on either
// side. Both sides decode into the same kind of memory: fresh from the
// system (cold) or what the pass before used (warm), see
// support/PassMemory.h.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <zlib.h>

#define PW_HEAP_PEAK_DEFINE
#include "../tests/support/HeapPeak.h"
#include "../tests/support/ToneFileWriter.h"
#include "image/CImageTile.h"
#include "patterns/CDS3Decoder.h"
#include "patterns/CToneDecoder.h"
#include "support/PassMemory.h"

namespace {

using namespace kiln;
using tone_writer::Bytes;

constexpr int32_t kA4Width = 9921, kA4Height = 14031;
constexpr int32_t kChunkSide = 4096, kStripRows = 128;

// Round dots of radius 5 on a 20-pixel grid: a 60-line tone at 1200 dpi.
bool Dot(int32_t x, int32_t y)
{
    const int32_t dx = x % 20 - 10, dy = y % 20 - 10;
    return dx * dx + dy * dy <= 25;
}

const Bytes& Ds2Rows()
{
    static const Bytes rows = [] {
        const int32_t rowBytes = (kA4Width + 7) / 8;
        Bytes r(static_cast<size_t>(rowBytes) * kA4Height, 0);
        for (int32_t y = 0; y < kA4Height; ++y)
            for (int32_t x = 0; x < kA4Width; ++x)
                if (Dot(x, y))
                    r[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(1 << (x % 8));
        return r;
    }();
    return rows;
}

const Bytes& Ds2File()
{
    static const Bytes file
        = tone_writer::Ds2File("bench", 0, { tone_writer::Ds2Bitmap(1200, kA4Width, kA4Height, Ds2Rows()) });
    return file;
}

const tone_writer::Ds3Chunk& Ds3Chunk()
{
    static const tone_writer::Ds3Chunk chunk = [] {
        Bytes pixels(static_cast<size_t>(kChunkSide) * kChunkSide);
        for (int32_t y = 0; y < kChunkSide; ++y)
            for (int32_t x = 0; x < kChunkSide; ++x)
                pixels[static_cast<size_t>(y) * kChunkSide + x] = Dot(x, y) ? 255 : static_cast<uint8_t>(x % 20 * 3);
        return tone_writer::Ds3Image(1, kChunkSide, kChunkSide, kStripRows, pixels);
    }();
    return chunk;
}

const Bytes& Ds3File()
{
    static const Bytes file = tone_writer::Ds3File({ Ds3Chunk() });
    return file;
}

void ReportPeak(benchmark::State& state, int64_t peak)
{
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

// args: cold (see TimePasses), for each of the four.
void BM_Ds2DecodeBitmap(benchmark::State& state)
{
    const Bytes& file = Ds2File();
    int64_t peak = 0;
    std::unique_ptr<CImageTile1> image;
    kiln::bench::TimePasses(
        state,
        [&] {
            heap_peak::Scope heap;
            image = std::make_unique<CImageTile1>();
            CToneDecoder decoder(true);
            decoder.OpenData(file.data(), file.size());
            if (!decoder.DecodeBitmap(1200, *image))
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(image->GetPixel(kA4Width - 1, kA4Height - 1));
            peak = heap.Peak() + int64_t { image->CountTiles() } * 128 * 16;
        },
        [&] { image.reset(); });
    ReportPeak(state, peak);
}
BENCHMARK(BM_Ds2DecodeBitmap)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A reference's picture buffer: made on first use and kept while warm.
// Left unset, as the tiles the decoders fill are.
struct TBuffer {
    std::unique_ptr<uint8_t[]> bytes;
    // The buffer, made if there is none; peak counts it either way.
    uint8_t* Get(size_t size, int64_t& peak)
    {
        if (!bytes)
            bytes.reset(new uint8_t[size]);
        else
            peak += static_cast<int64_t>(size);
        return bytes.get();
    }
    void Drop(const benchmark::State& state)
    {
        if (state.range(0))
            bytes.reset();
    }
};

void BM_Ds2ZlibUncompress(benchmark::State& state)
{
    const Bytes& file = Ds2File();
    const Bytef* stream = file.data() + 352 + 60;
    const uLong stored = static_cast<uLong>(file.size() - 352 - 60);
    const size_t bytes = Ds2Rows().size();
    int64_t peak = 0;
    TBuffer buffer;
    kiln::bench::TimePasses(
        state,
        [&] {
            int64_t kept = 0;
            heap_peak::Scope heap;
            uint8_t* out = buffer.Get(bytes, kept);
            uLongf length = static_cast<uLongf>(bytes);
            if (uncompress(out, &length, stream, stored) != Z_OK)
                state.SkipWithError("uncompress failed");
            benchmark::DoNotOptimize(out[bytes - 1]);
            peak = heap.Peak() + kept;
        },
        [&] { buffer.Drop(state); });
    ReportPeak(state, peak);
}
BENCHMARK(BM_Ds2ZlibUncompress)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Ds3DecodeTiles(benchmark::State& state)
{
    const Bytes& file = Ds3File();
    int64_t peak = 0;
    std::unique_ptr<CImageTile1> bits;
    std::unique_ptr<CImageTile8> values;
    kiln::bench::TimePasses(
        state,
        [&] {
            heap_peak::Scope heap;
            bits = std::make_unique<CImageTile1>();
            values = std::make_unique<CImageTile8>();
            CDS3Decoder decoder;
            decoder.OpenData(file.data(), file.size());
            if (!decoder.DecodeTiles(*bits, *values, 1))
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(values->GetPixel(kChunkSide - 1, kChunkSide - 1));
            peak = heap.Peak() + int64_t { values->CountTiles() } * 128 * 128;
        },
        [&] {
            bits.reset();
            values.reset();
        });
    ReportPeak(state, peak);
}
BENCHMARK(BM_Ds3DecodeTiles)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Ds3ZlibUncompress(benchmark::State& state)
{
    const tone_writer::Ds3Chunk& chunk = Ds3Chunk();
    const size_t strip = static_cast<size_t>(chunk.rowLength) * kStripRows;
    const size_t bytes = strip * chunk.strips.size();
    int64_t peak = 0;
    TBuffer buffer;
    kiln::bench::TimePasses(
        state,
        [&] {
            int64_t kept = 0;
            heap_peak::Scope heap;
            uint8_t* out = buffer.Get(bytes, kept);
            for (size_t k = 0; k < chunk.strips.size(); ++k) {
                uLongf length = static_cast<uLongf>(strip);
                if (uncompress(
                        out + k * strip, &length, chunk.strips[k].data(), static_cast<uLong>(chunk.strips[k].size()))
                    != Z_OK)
                    state.SkipWithError("uncompress failed");
            }
            benchmark::DoNotOptimize(out[bytes - 1]);
            peak = heap.Peak() + kept;
        },
        [&] { buffer.Drop(state); });
    ReportPeak(state, peak);
}
BENCHMARK(BM_Ds3ZlibUncompress)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
