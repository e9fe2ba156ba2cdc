// A 4961 x 7016 JPEG (A4 at 600 dpi, 4:2:0, quality 90) decoded by
// LoadJpegFromMemory into a CImage32, against libjpeg-turbo decoding the
// same stream into one plain buffer of the same pixel layout, in the same
// run: the ratio is what the reader adds to the library's own work. Both
// decode into the same kind of memory: fresh from the system (cold) or
// the picture of the pass before (warm), see support/PassMemory.h.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <vector>

#include "fileio/JpegFile.h"
#include "image/CImage32.h"
#include "support/PassMemory.h"

namespace {

constexpr int kWidth = 4961;
constexpr int kHeight = 7016;

// A page of soft gradients crossed by dark lines, as a scanned drawing.
const std::vector<unsigned char>& TheStream()
{
    static const std::vector<unsigned char> stream = [] {
        std::vector<unsigned char> rgb(size_t(kWidth) * 3);
        jpeg_compress_struct info {};
        jpeg_error_mgr errors {};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &out, &size);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool line = (x + y / 3) % 173 < 3 || (x * 2 + y) % 311 < 2;
                rgb[size_t(x) * 3] = line ? 20 : static_cast<unsigned char>(200 + (x >> 6) % 50);
                rgb[size_t(x) * 3 + 1] = line ? 20 : static_cast<unsigned char>(180 + (y >> 6) % 60);
                rgb[size_t(x) * 3 + 2] = line ? 30 : static_cast<unsigned char>(160 + ((x + y) >> 7) % 80);
            }
            JSAMPROW row = rgb.data();
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        std::vector<unsigned char> bytes(out, out + size);
        jpeg_destroy_compress(&info);
        std::free(out);
        return bytes;
    }();
    return stream;
}

// args: cold (see TimePasses). Warm, one picture serves every pass, as
// the library's side keeps its buffer: a picture of the same size keeps
// its memory.
void BM_LoadJpegFromMemory(benchmark::State& state)
{
    const std::vector<unsigned char>& stream = TheStream();
    std::unique_ptr<kiln::CImage32> image;
    kiln::bench::TimePasses(
        state,
        [&] {
            if (!image)
                image = std::make_unique<kiln::CImage32>();
            if (!kiln::LoadJpegFromMemory(*image, stream.data(), stream.size()) || image->width != kWidth)
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(image->Data());
        },
        [&] {
            if (state.range(0))
                image.reset();
        });
    state.counters["stream_MB"] = double(stream.size()) / 1e6;
}
BENCHMARK(BM_LoadJpegFromMemory)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LibjpegIntoOneBuffer(benchmark::State& state)
{
    const std::vector<unsigned char>& stream = TheStream();
    std::unique_ptr<unsigned char, decltype(&std::free)> picture(nullptr, &std::free);
    kiln::bench::TimePasses(
        state,
        [&] {
            jpeg_decompress_struct info {};
            jpeg_error_mgr errors {};
            info.err = jpeg_std_error(&errors);
            jpeg_create_decompress(&info);
            jpeg_mem_src(&info, stream.data(), stream.size());
            jpeg_read_header(&info, TRUE);
            info.out_color_space = JCS_EXT_BGRA;
            jpeg_start_decompress(&info);
            const size_t stride = size_t(info.output_width) * 4;
            if (!picture)
                picture.reset(static_cast<unsigned char*>(std::malloc(stride * info.output_height)));
            unsigned char* pixels = picture.get();
            while (info.output_scanline < info.output_height) {
                JSAMPROW row = pixels + stride * info.output_scanline;
                jpeg_read_scanlines(&info, &row, 1);
            }
            jpeg_finish_decompress(&info);
            jpeg_destroy_decompress(&info);
            benchmark::DoNotOptimize(pixels);
        },
        [&] {
            if (state.range(0))
                picture.reset();
        });
}
BENCHMARK(BM_LibjpegIntoOneBuffer)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
