// Reading an OBJ of 1,000,000 vertices and 2,000,000 triangles (a 1000 x
// 1000 grid, about 50 MB of text) from memory, beside tinyobjloader reading
// the same text in the same run. The counter gives the process's peak
// resident memory after each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <sstream>
#include <string>

#include <tiny_obj_loader.h>

#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"
#include "scene3d/ModelImport.h"

namespace {

// Vertices per side: 1000 x 1000 points give 999 x 999 cells of two triangles, 1,996,002 faces in
// all.
constexpr int kSide = 1000;

const std::string& Text()
{
    // Built once, on the first call, and shared by both benchmarks, which fetch it before their
    // timed loops.
    static const std::string text = [] {
        std::ostringstream out;
        out << "# grid\n";
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                out << "v " << x * 0.25 << ' ' << y * 0.5 << ' ' << ((x * 7 + y * 3) % 11) * 0.125 << '\n';
        for (int y = 0; y + 1 < kSide; ++y)
            for (int x = 0; x + 1 < kSide; ++x) {
                // OBJ counts vertices from 1, hence the + 1. The first cell has a = 1, b = 2, c =
                // 1001, d = 1002, and its two faces share the diagonal a-d.
                const int a = y * kSide + x + 1, b = a + 1, c = a + kSide, d = c + 1;
                out << "f " << a << ' ' << b << ' ' << d << "\nf " << a << ' ' << d << ' ' << c << '\n';
            }
        return out.str();
    }();
    return text;
}

double PeakMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, and it
    // includes the text itself.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Ours(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        // Fresh containers each pass, so their allocation and release are timed too.
        kiln::CVertices3D vertices;
        kiln::CMesh3D mesh;
        if (!kiln::LoadObjModel(text.data(), text.size(), vertices, mesh))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(mesh.GetCount());
    }
    state.counters["peakMB"] = PeakMB();
}

void TinyObjLoader(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        tinyobj::ObjReader reader;
        tinyobj::ObjReaderConfig config;
        // The faces are already triangles, so there is nothing to split.
        config.triangulate = false;
        if (!reader.ParseFromString(text, "", config))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(reader.GetShapes().size());
    }
    state.counters["peakMB"] = PeakMB();
}

// Ours is registered first, so by default its peak is read before tinyobjloader can raise the
// mark.
BENCHMARK(Ours)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TinyObjLoader)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
