#pragma once
// The big page of the open benchmarks: B4 at 600 dpi (6071 x 8598), twenty
// 32-bit layers with every tile painted (a translucent ground with a little
// noise under opaque discs with soft rims), written once per run into a
// private folder and removed when the run ends. One painted layer stands
// for all twenty, so writing it costs a small part of an open's memory.
//
// PW_BIG_PAGE=<path> in the environment keeps the page at that path: an
// existing file there is opened as it is, a missing one is written and
// kept, so several runs (and the program itself, opened from the command
// line) read the same page.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "engine/CMangaLayer.h"
#include "fileio/DocumentContainer.h"
#include "fileio/DocumentParts.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "support/PassMemory.h"
#include "util/FileSystem.h"
#include "util/TaskPool.h"

namespace kiln::bench {

struct BigPageSize {
    static constexpr int32_t kWidth = 6071;
    static constexpr int32_t kHeight = 8598;
    static constexpr int kLayers = 20;
    static constexpr int32_t kTile = 128;
    static constexpr int kPatterns = 16;
};

// A translucent ground with a few opaque discs, their rims anti-aliased.
inline void PaintBigPagePattern(std::vector<uint32_t>& px, std::mt19937& rng)
{
    constexpr int32_t tile = BigPageSize::kTile;
    // The ground's colour carries a little noise, as a scanned or textured
    // fill does, so the file's tiles compress about as far as a painted
    // page's (the page's file is about a third of its pixels).
    const uint32_t ground = (rng() & 0x00f0f0f0u) | 0x60000000u;
    for (uint32_t& p : px)
        p = ground | (rng() & 0x000f0f0fu);
    for (int disc = 0; disc < 4; ++disc) {
        const double cx = rng() % tile, cy = rng() % tile, radius = 8 + rng() % 48;
        const uint32_t colour = rng() & 0x00ffffffu;
        for (int32_t y = 0; y < tile; ++y)
            for (int32_t x = 0; x < tile; ++x) {
                const double edge = radius - std::hypot(x - cx, y - cy);
                if (edge <= -1.0)
                    continue;
                const uint32_t alpha = edge >= 0.0 ? 255u : static_cast<uint32_t>(255 * (edge + 1.0));
                uint32_t& p = px[size_t(y * tile + x)];
                if (alpha > (p >> 24))
                    p = colour | alpha << 24;
            }
    }
}

struct BigPageFolder {
    std::string path;
    BigPageFolder()
    {
        std::string pattern = GetTempFolderPath() + "pw-bench-bigpage-XXXXXX";
        if (mkdtemp(pattern.data()))
            path = pattern + "/";
    }
    ~BigPageFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

// Sizes in MiB (2^20 bytes), the unit the system reports resident memory
// in: a peak over pixels in two units would read 5 % low.
constexpr double kMiB = 1024.0 * 1024.0;

struct BigPage {
    BigPageFolder folder;
    std::string path;
    double pixelsMB = 0;
    double fileMB = 0;
};

// Writes the page to path; false when it could not be written.
inline bool WriteBigPage(const std::string& path)
{
    using S = BigPageSize;
    std::mt19937 rng(31);
    std::vector<std::vector<uint32_t>> patterns(S::kPatterns, std::vector<uint32_t>(S::kTile * S::kTile));
    for (auto& pattern : patterns)
        PaintBigPagePattern(pattern, rng);
    CImageTile32 layer;
    layer.Resize(S::kWidth, S::kHeight);
    for (int32_t r = 0; r < layer.TilesDown(); ++r)
        for (int32_t c = 0; c < layer.TilesAcross(); ++c)
            std::memcpy(layer.GetTile(c, r)->Data(), patterns[rng() % S::kPatterns].data(), 4u * S::kTile * S::kTile);
    TDocumentXml info;
    info.width = S::kWidth;
    info.height = S::kHeight;
    info.dpi = 600;
    info.thumbWidth = 181;
    info.thumbHeight = 256;
    std::vector<TLayerImageRef> refs;
    for (int i = 0; i < S::kLayers; ++i) {
        TLayerXml x;
        x.kind = 2;
        x.width = S::kWidth;
        x.height = S::kHeight;
        x.id = i + 1;
        info.layers.push_back(x);
        refs.push_back({ &layer, nullptr, nullptr });
    }
    CImage32 thumb(181, 256);
    CTaskPool pool;
    TEncodedParts parts;
    return EncodeDocumentParts(info, thumb, refs, parts, nullptr, &pool)
        && WriteDocumentContainer(path, parts.xml, parts.bin.data(), int64_t(parts.bin.size()));
}

// The page of this run, written on first use; its path is empty when it
// could not be written.
inline const BigPage& TheBigPage()
{
    // A static object, so its folder and the page's file go when the run
    // ends.
    static BigPage page;
    static const bool written = [](BigPage* p) {
        const char* kept = std::getenv("PW_BIG_PAGE");
        p->path = kept && *kept ? kept : p->folder.path + "b4.mdp";
        if (!(kept && *kept && DoesFileExist(p->path)) && !WriteBigPage(p->path))
            p->path.clear();
        // Every painted tile of the page is one full tile of each layer.
        const int64_t tiles = int64_t { (BigPageSize::kWidth + BigPageSize::kTile - 1) / BigPageSize::kTile }
            * ((BigPageSize::kHeight + BigPageSize::kTile - 1) / BigPageSize::kTile);
        p->pixelsMB = double(tiles) * BigPageSize::kLayers * 65536.0 / kMiB;
        HandBackFreedMemory();
        p->fileMB = double(GetFileSizeByName(p->path)) / kMiB;
        return true;
    }(&page);
    (void)written;
    return page;
}

// The process's high-water mark of resident memory, in MiB.
inline double PeakResidentMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0 / kMiB;
}

} // namespace kiln::bench
