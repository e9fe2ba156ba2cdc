// Saving and opening a page of ten 4961 x 7016 layers (A4 at 600 dpi) in
// the native format against libpng writing and reading the same ten layers
// as PNG files, in the same run. Both sides start from the tiled layers and
// end in files, and both use zlib's default level.
//
// BM_SaveDocument and BM_OpenDocument run the program's entry points on a
// document object (an open also builds the layers' mipmaps, thumbnails and
// histograms and the active layer's snapshot); BM_SaveNative and
// BM_OpenNative run only the file format on the same layers, which is what
// the PNG side does.
//
// The four save and open benchmarks run with a pool of 1 thread and of the
// processor count (argument 0): their ratio is what the other cores add.
// The opens run both cold and warm (threads:N/cold:1 and cold:0, see
// StartOpen): on a machine whose page faults are slow, a cold open is
// mostly the first touch of its memory, which more threads barely speed up.
//
// BM_ReadThumbnail and BM_ReadPageInfo read the saved page as a page list
// does, against BM_OpenDocument of the same file.
//
// Peak memory is the process's, so run one benchmark per process to read
// it (--benchmark_filter=BM_SaveDocument and so on). peak_MB is then the
// whole run's peak, the page's own layers (layers_MB) included, and
// added_MB what the timed operation added to the peak of building the page.
// The opens also report kept_MB, what the closed pages left held. Tiles
// come from the tile allocator; PW_TILE_POOL=0 sends them to malloc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <png.h>
#include <string>
#include <sys/resource.h>
#include <tinyxml.h>
#include <unistd.h>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/DocumentContainer.h"
#include "fileio/DocumentParts.h"
#include "fileio/NativeDocument.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "support/PassMemory.h"
#include "support/TilePoolSwitch.h"
#include "util/CFileRead.h"
#include "util/FileSystem.h"
#include "util/TaskPool.h"

namespace {

using namespace kiln;

constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;
constexpr int kLayers = 10;

uint32_t Next(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Strokes of soft round dabs in one colour each, as an inking or colouring
// layer holds them: most tiles stay empty, the drawn ones carry smooth
// alpha edges and flat interiors.
void DrawStrokes(CImageTile32& image, uint32_t seed)
{
    uint32_t s = seed;
    for (int stroke = 0; stroke < 60; ++stroke) {
        const uint32_t colour = Next(s) & 0xFFFFFF;
        double x = Next(s) % kWidth, y = Next(s) % kHeight;
        const int radius = 3 + int(Next(s) % 14);
        double dx = (int(Next(s) % 200) - 100) / 40.0, dy = (int(Next(s) % 200) - 100) / 40.0;
        for (int step = 0; step < 400; ++step) {
            for (int v = -radius; v <= radius; ++v)
                for (int u = -radius; u <= radius; ++u) {
                    const int d2 = u * u + v * v, r2 = radius * radius;
                    if (d2 > r2)
                        continue;
                    const uint32_t alpha = d2 * 4 < r2 * 3 ? 255u : uint32_t(255 * (r2 - d2) * 4 / r2);
                    const int px = int(x) + u, py = int(y) + v;
                    if (alpha > (image.GetPixel(px, py) >> 24))
                        image.SetPixel(px, py, (alpha << 24) | colour);
                }
            x += dx;
            y += dy;
            dx += (int(Next(s) % 100) - 50) / 200.0;
            dy += (int(Next(s) % 100) - 50) / 200.0;
        }
    }
}

struct Page {
    TDocumentXml info;
    std::vector<std::unique_ptr<CImageTile32>> layers;
    std::vector<TLayerImageRef> refs;
    CImage32 thumb { 181, 256 };
    double layerMB = 0;
};

const Page& ThePage()
{
    static const Page page = [] {
        Page p;
        p.info.width = kWidth;
        p.info.height = kHeight;
        p.info.dpi = 600;
        p.info.thumbWidth = 181;
        p.info.thumbHeight = 256;
        for (int i = 0; i < kLayers; ++i) {
            auto image = std::make_unique<CImageTile32>();
            image->Resize(kWidth, kHeight);
            DrawStrokes(*image, 1234u + uint32_t(i) * 77u);
            p.layerMB += image->CountTiles() * 65536.0 / 1e6;
            TLayerXml layer;
            layer.kind = 2;
            layer.width = kWidth;
            layer.height = kHeight;
            layer.id = i + 1;
            p.info.layers.push_back(layer);
            p.refs.push_back({ image.get(), nullptr, nullptr });
            p.layers.push_back(std::move(image));
        }
        return p;
    }();
    return page;
}

// A private folder for the files, removed when the run ends.
struct BenchFolder {
    std::string path;
    BenchFolder()
    {
        std::string pattern = GetTempFolderPath() + "pw-bench-mdp-XXXXXX";
        if (mkdtemp(pattern.data()))
            path = pattern + "/";
    }
    ~BenchFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

const std::string& Folder()
{
    static const BenchFolder folder;
    return folder.path;
}

// What the process holds in memory now.
double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

double PeakMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// peak_MB: the process's peak; added_MB: how far the timed loop raised it
// above the peak of building the page (what the operation itself needs).
void ReportPeak(benchmark::State& state, double layerMB, double peakBefore)
{
    state.counters["peak_MB"] = PeakMB();
    state.counters["added_MB"] = PeakMB() - peakBefore;
    state.counters["layers_MB"] = layerMB;
}

// Every timed open starts from the same heap state, chosen by the second
// argument. Cold (1): the memory earlier runs freed is handed back to the
// system first, as at a page's first open after the program starts; the
// open then pays for faulting in every page it writes. Warm (0): an untimed
// open of the same page, closed again, goes first, as when a page is opened
// after another was closed; the open then reuses that memory. Without
// either, an open's time depends on what the runs before it left, and one
// thread count could be measured warm, the other cold. BM_PngRead, their
// reference, starts its opens the same way.
using kiln::bench::HandBackFreedMemory;

// kept_MB: what the process holds after the last open page was closed,
// above what it held before the first (memory handed back first): freed
// memory the allocators keep rather than return.
struct TKeptMemory {
    double before;
    TKeptMemory()
    {
        HandBackFreedMemory();
        before = ResidentMB();
    }
    void Report(benchmark::State& state) const { state.counters["kept_MB"] = ResidentMB() - before; }
};

template <class Open> void StartOpen(benchmark::State& state, const Open& open)
{
    state.PauseTiming();
    if (state.range(1))
        HandBackFreedMemory();
    else
        open();
    state.ResumeTiming();
}

bool SavePage(const Page& page, const std::string& path, CTaskPool* pool = nullptr)
{
    TEncodedParts parts;
    return EncodeDocumentParts(page.info, page.thumb, page.refs, parts, nullptr, pool)
        && WriteDocumentContainer(path, parts.xml, parts.bin.data(), int64_t(parts.bin.size()));
}

void BM_SaveNative(benchmark::State& state)
{
    const Page& page = ThePage();
    const std::string path = Folder() + "page.mdp";
    CTaskPool pool(int32_t(state.range(0)));
    const double before = PeakMB();
    for (auto _ : state) {
        if (!SavePage(page, path, &pool))
            state.SkipWithError("save failed");
    }
    state.counters["file_MB"] = double(GetFileSizeByName(path)) / 1e6;
    state.counters["threads"] = pool.Threads();
    ReportPeak(state, page.layerMB, before);
}
BENCHMARK(BM_SaveNative)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(1)->Arg(0);

// The same layers in a document object.
CMangaEngine& TheDocument()
{
    static CMangaSystem system;
    static const std::unique_ptr<CMangaEngine> doc = [] {
        auto d = std::make_unique<CMangaEngine>(nullptr, &system);
        d->NewCanvas(kWidth, kHeight, TLayerKind::Bits32);
        d->SetDPI(600);
        for (int i = 0; i < kLayers; ++i) {
            CMangaLayer* layer = i == 0 ? d->GetLayer(0) : d->InsertLayer(i, TLayerKind::Bits32);
            DrawStrokes(layer->pixels32, 1234u + uint32_t(i) * 77u);
            layer->UpdateAllCaches();
        }
        return d;
    }();
    return *doc;
}

double DocumentLayerMB(const CMangaEngine& doc)
{
    double tiles = 0;
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i)
        tiles += doc.GetLayer(i)->pixels32.CountTiles();
    return tiles * 65536.0 / 1e6;
}

void BM_SaveDocument(benchmark::State& state)
{
    CMangaEngine& doc = TheDocument();
    const std::string path = Folder() + "document.mdp";
    CTaskPool pool(int32_t(state.range(0)));
    const double before = PeakMB();
    for (auto _ : state) {
        if (!SaveNativeDocument(doc, path, nullptr, nullptr, &pool))
            state.SkipWithError("save failed");
    }
    state.counters["file_MB"] = double(GetFileSizeByName(path)) / 1e6;
    state.counters["threads"] = pool.Threads();
    ReportPeak(state, DocumentLayerMB(doc), before);
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(1)->Arg(0);

void BM_OpenDocument(benchmark::State& state)
{
    CMangaEngine& doc = TheDocument();
    const std::string path = Folder() + "document-open.mdp";
    SaveNativeDocument(doc, path, nullptr);
    static CMangaSystem system;
    CTaskPool pool(int32_t(state.range(0)));
    const double before = PeakMB();
    const TKeptMemory kept;
    const auto open = [&] {
        CMangaEngine opened(nullptr, &system);
        return OpenNativeDocument(opened, path, nullptr, nullptr, nullptr, &pool) && opened.GetLayerCount() == kLayers;
    };
    for (auto _ : state) {
        StartOpen(state, open);
        if (!open())
            state.SkipWithError("open failed");
    }
    state.counters["threads"] = pool.Threads();
    kept.Report(state);
    ReportPeak(state, DocumentLayerMB(doc), before);
}
BENCHMARK(BM_OpenDocument)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->ArgNames({ "threads", "cold" })
    ->ArgsProduct({ { 1, 0 }, { 0, 1 } });

// The page-list readers on BM_OpenDocument's file (their reference): they
// must not build layers, so each costs a small fraction of a full open.
void BM_ReadThumbnail(benchmark::State& state)
{
    const std::string path = Folder() + "document-preview.mdp";
    SaveNativeDocument(TheDocument(), path, nullptr);
    for (auto _ : state) {
        CImage32 thumb;
        int32_t width = 0, height = 0;
        if (!ReadNativeDocumentThumbnail(thumb, path, width, height) || width != kWidth)
            state.SkipWithError("thumbnail failed");
    }
}
BENCHMARK(BM_ReadThumbnail)->Unit(benchmark::kMillisecond);

void BM_ReadPageInfo(benchmark::State& state)
{
    const std::string path = Folder() + "document-preview.mdp";
    SaveNativeDocument(TheDocument(), path, nullptr);
    for (auto _ : state) {
        TDocumentPageInfo info;
        if (!ReadNativeDocumentPageInfo(path, info) || info.layerCount != kLayers)
            state.SkipWithError("page information failed");
    }
}
BENCHMARK(BM_ReadPageInfo)->Unit(benchmark::kMillisecond);

// A tiny hostile page of 32 empty layers of 32760 x 32760 pixels, opened
// through the same entry point as BM_OpenDocument's real page (its
// reference): with nothing allocated, it must cost a fraction of the real
// page, however large the layers claim to be.
void BM_OpenEmptyHugeLayers(benchmark::State& state)
{
    std::string xml = "<Vostel width=\"32760\" height=\"32760\" dpi=\"600\"><Layers>";
    std::string bin;
    for (int i = 0; i < 32; ++i) {
        const std::string name = "layer" + std::to_string(i) + "img";
        xml += "<Layer width=\"32760\" height=\"32760\" binType=\"2\" bin=\"" + name + "\" type=\"32bpp\"/>";
        std::string record(132 + 4, '\0');
        const int32_t head[4] = { 4 + 132, 0, 4, 4 };
        std::memcpy(record.data(), "PAC ", 4);
        std::memcpy(record.data() + 4, head, sizeof head);
        std::memcpy(record.data() + 68, name.data(), name.size());
        bin += record;
    }
    xml += "</Layers></Vostel>";
    const std::string path = Folder() + "hostile.mdp";
    if (!WriteDocumentContainer(path, xml, reinterpret_cast<const uint8_t*>(bin.data()), int64_t(bin.size())))
        state.SkipWithError("write failed");
    static CMangaSystem system;
    for (auto _ : state) {
        CMangaEngine opened(nullptr, &system);
        if (!OpenNativeDocument(opened, path, nullptr, nullptr) || opened.GetLayerCount() != 32)
            state.SkipWithError("open failed");
    }
    state.counters["file_KB"] = double(GetFileSizeByName(path)) / 1e3;
}
BENCHMARK(BM_OpenEmptyHugeLayers)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OpenNative(benchmark::State& state)
{
    const Page& page = ThePage();
    const std::string path = Folder() + "open.mdp";
    SavePage(page, path);
    CTaskPool pool(int32_t(state.range(0)));
    const double before = PeakMB();
    const TKeptMemory kept;
    const auto open = [&] {
        CFileRead file;
        TDocumentParts parts;
        TiXmlDocument doc;
        TDocumentXml info;
        std::vector<std::unique_ptr<TLayerPixels>> pixels;
        const bool read = LoadDocumentContainer(path, file, parts)
            && DecodeDocumentParts(parts, doc, info, pixels, 256, nullptr, nullptr, &pool);
        benchmark::DoNotOptimize(pixels.data());
        return read;
    };
    for (auto _ : state) {
        StartOpen(state, open);
        if (!open())
            state.SkipWithError("open failed");
    }
    state.counters["threads"] = pool.Threads();
    kept.Report(state);
    ReportPeak(state, page.layerMB, before);
}
BENCHMARK(BM_OpenNative)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->ArgNames({ "threads", "cold" })
    ->ArgsProduct({ { 1, 0 }, { 0, 1 } });

// Apart from WritePng so that nothing changes in the frame setjmp saved.
void WritePngRows(png_structp png, const CImageTile32& image, std::vector<uint32_t>& row)
{
    row.assign(size_t(image.TilesAcross()) * 128, 0u);
    for (int32_t y = 0; y < image.Height(); ++y) {
        if (!image.ReadRow(row.data(), 0, y, image.Width()))
            std::fill(row.begin(), row.end(), 0u);
        png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
    }
}

// One layer through libpng, row by row from the tiles, so neither side
// needs a whole-layer buffer.
bool WritePng(const CImageTile32& image, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint32_t> row; // outside the setjmp block: a libpng error still frees it
    bool ok = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, uint32_t(image.Width()), uint32_t(image.Height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
            PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_set_bgr(png); // B, G, R, A in memory
        WritePngRows(png, image, row);
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

// Apart from ReadPng so that nothing changes in the frame setjmp saved.
void ReadPngRows(png_structp png, png_infop info, CImageTile32& image, std::vector<uint32_t>& row)
{
    const int32_t w = int32_t(png_get_image_width(png, info)), h = int32_t(png_get_image_height(png, info));
    image.Resize(w, h);
    row.resize(size_t(image.TilesAcross()) * 128);
    for (int32_t y = 0; y < h; ++y) {
        png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
        image.WriteRow(row.data(), 0, y, w);
    }
}

bool ReadPng(CImageTile32& image, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint32_t> row; // outside the setjmp block: a libpng error still frees it
    bool ok = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        png_set_bgr(png); // B, G, R, A in memory
        ReadPngRows(png, info, image, row);
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

void BM_PngWrite(benchmark::State& state)
{
    const Page& page = ThePage();
    const double before = PeakMB();
    for (auto _ : state) {
        for (int i = 0; i < kLayers; ++i) {
            if (!WritePng(*page.layers[size_t(i)], Folder() + "layer" + std::to_string(i) + ".png"))
                state.SkipWithError("png write failed");
        }
    }
    double bytes = 0;
    for (int i = 0; i < kLayers; ++i)
        bytes += double(GetFileSizeByName(Folder() + "layer" + std::to_string(i) + ".png"));
    state.counters["file_MB"] = bytes / 1e6;
    ReportPeak(state, page.layerMB, before);
}
BENCHMARK(BM_PngWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference of BM_OpenNative, cold and warm as it is (the second
// argument; the first, its thread count, is 1: libpng reads on one thread).
void BM_PngRead(benchmark::State& state)
{
    const Page& page = ThePage();
    for (int i = 0; i < kLayers; ++i)
        WritePng(*page.layers[size_t(i)], Folder() + "read" + std::to_string(i) + ".png");
    const double before = PeakMB();
    const TKeptMemory kept;
    const auto open = [] {
        std::vector<std::unique_ptr<CImageTile32>> layers;
        bool read = true;
        for (int i = 0; i < kLayers; ++i) {
            layers.push_back(std::make_unique<CImageTile32>());
            read = ReadPng(*layers.back(), Folder() + "read" + std::to_string(i) + ".png") && read;
        }
        return read;
    };
    for (auto _ : state) {
        StartOpen(state, open);
        if (!open())
            state.SkipWithError("png read failed");
    }
    kept.Report(state);
    ReportPeak(state, page.layerMB, before);
}
BENCHMARK(BM_PngRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->ArgNames({ "threads", "cold" })
    ->ArgsProduct({ { 1 }, { 0, 1 } });

} // namespace
