// The reduced read of a large TGA (what the open dialog's preview and the
// pattern list make of one) from its file: read through the program's own
// windowed reads, and, as the reference in the same run, the same decode
// over the file mapped into memory, as the read was made before a file
// shortened under it could end the process. Two files: a 8192 x 8192
// 24-bit picture of raw rows (the read passes most rows over unread) and a
// 16384 x 16384 grey run-length one (every packet is read).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "fileio/ImageReduced.h"
#include "fileio/TgaCodec.h"

#include "../tests/support/BigPictureFiles.h"

namespace {

constexpr int32_t kReducedSide = 600;

// Rows of 24-bit pixels, top-down, each row its own blend.
std::string RawTga(int32_t side)
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = char(side & 0xFF);
    out[13] = char(side >> 8);
    out[14] = char(side & 0xFF);
    out[15] = char(side >> 8);
    out[16] = 24;
    out[17] = 0x20;
    std::string row(size_t(side) * 3, '\0');
    out.reserve(out.size() + row.size() * size_t(side));
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            row[size_t(x) * 3] = char(x / 32);
            row[size_t(x) * 3 + 1] = char(y / 32);
            row[size_t(x) * 3 + 2] = char((x ^ y) & 0xFF);
        }
        out += row;
    }
    return out;
}

// The two files, written at first use and removed when the run ends.
struct TFiles {
    std::string paths[2];
    TFiles()
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        paths[0] = (folder / ("pw_tga_raw_" + std::to_string(getpid()) + ".tga")).string();
        paths[1] = (folder / ("pw_tga_rle_" + std::to_string(getpid()) + ".tga")).string();
        std::ofstream(paths[0], std::ios::binary) << RawTga(8192);
        std::ofstream(paths[1], std::ios::binary) << kiln::test::BigGreyTga(16384);
    }
    ~TFiles()
    {
        std::error_code error;
        std::filesystem::remove(paths[0], error);
        std::filesystem::remove(paths[1], error);
    }
};

const std::string& FilePath(int which)
{
    static const TFiles files;
    return files.paths[which];
}

// The file mapped and decoded from memory: the former road.
bool ReadMapped(kiln::TReducedPicture& picture, const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info { };
    if (fd < 0 || fstat(fd, &info) != 0)
        return false;
    void* data = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (data == MAP_FAILED)
        return false;
    const bool read = kiln::ReadTgaReduced(
        picture, static_cast<const uint8_t*>(data), size_t(info.st_size), kReducedSide, 256, 128);
    munmap(data, size_t(info.st_size));
    return read;
}

// range(0): 0 raw rows, 1 run-length; range(1): 0 windowed reads, 1 mapped.
void TgaReduced(benchmark::State& state)
{
    const std::string& path = FilePath(int(state.range(0)));
    const bool mapped = state.range(1) == 1;
    for (auto _ : state) {
        kiln::TReducedPicture picture;
        const bool read
            = mapped ? ReadMapped(picture, path) : kiln::ReadTgaReducedFile(picture, path, kReducedSide, 256, 128);
        if (!read)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(picture.reduced.width);
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "raw rows" : "run-length")
        + (mapped ? ", mapped (reference)" : ", windowed reads"));
}

} // namespace

BENCHMARK(TgaReduced)->ArgsProduct({ { 0, 1 }, { 0, 1 } })->Unit(benchmark::kMillisecond);
