// Reference-mesh reads at the triangle guard (2,000,000 triangles of a 1000 x 1000 grid) from
// binary STL, OBJ and GLB files, and the refusal of a GLB claiming four billion triangles,
// which must answer from the counts alone; STL and GLB writes of the same grid.

#include <benchmark/benchmark.h>

#include <bit>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "../scratch_folder.h"
#include "file_io/mesh_glb.h"
#include "file_io/mesh_glb_export.h"
#include "file_io/reference_mesh.h"
#include "file_io/stl_export.h"

namespace {

using namespace cad;

// Sets the size of every grid and the expected triangle count: 2,000,000 triangles on 1001 x 1001
// = 1,002,001 corners.
constexpr int kGrid = 1000;  // cells per side, two triangles per cell

// Emits the lowest byte first whatever the host's byte order, as binary STL and GLB require: 258
// becomes 02 01 00 00.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_f32(std::string& out, float f) { put_u32(out, std::bit_cast<std::uint32_t>(f)); }

// A side has one more corner than cells, hence the stride of 1001: corner(1, 0) is 1001. point()
// undoes this numbering and must keep the same stride.
std::uint32_t corner(int i, int j) { return static_cast<std::uint32_t>(i * (kGrid + 1) + j); }

// Splits each cell along the diagonal from (i, j) to (i + 1, j + 1). Both halves run
// counter-clockwise seen from +z, in agreement with the 0, 0, 1 normal in the STL; swapping two
// corners would turn a triangle over.
template <class F>
void for_each_triangle(F&& f) {
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            f(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1));
            f(corner(i, j), corner(i + 1, j + 1), corner(i, j + 1));
        }
}

std::array<float, 3> point(std::uint32_t c) {
    // Division gives i and the remainder j, so corner 1002 = 1 * 1001 + 1 lies at (0.1, 0.1, 0).
    return {static_cast<float>(c / (kGrid + 1)) * 0.1f, static_cast<float>(c % (kGrid + 1)) * 0.1f, 0.0f};
}

std::string binary_stl() {
    std::string out(80, '\0');
    put_u32(out, 2u * kGrid * kGrid);
    for_each_triangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        for (float v : {0.f, 0.f, 1.f}) put_f32(out, v);
        // STL shares no corners, so each triangle repeats its points: 12 bytes of normal, 36 of
        // corners and 2 of attribute make 50, and the file 84 + 50 * 2,000,000 = 100,000,084.
        for (std::uint32_t k : {a, b, c})
            for (float v : point(k)) put_f32(out, v);
        out.append(2, '\0');
    });
    return out;
}

std::string obj() {
    std::string out;
    for (std::uint32_t c = 0; c < corner(kGrid, kGrid) + 1; ++c) {
        const auto p = point(c);
        fmt::format_to(std::back_inserter(out), "v {} {} {}\n", p[0], p[1], p[2]);
    }
    for_each_triangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // OBJ numbers vertices from 1, so corner 0 is vertex 1.
        fmt::format_to(std::back_inserter(out), "f {} {} {}\n", a + 1, b + 1, c + 1);
    });
    return out;
}

// Joins a JSON and a binary chunk into one GLB. Only the JSON is padded here, so bin must already
// be a multiple of 4 bytes long; the callers pass whole 4-byte values or a 48-byte block.
std::string glb_file(const std::string& json, const std::string& bin) {
    std::string padded = json;
    while (padded.size() % 4 != 0) padded.push_back(' ');
    std::string out = "glTF";
    put_u32(out, 2);
    // The total counts the 12-byte file header, 8 bytes of length and type before each chunk, and
    // the JSON after padding.
    put_u32(out, static_cast<std::uint32_t>(12 + 8 + padded.size() + 8 + bin.size()));
    put_u32(out, static_cast<std::uint32_t>(padded.size()));
    out += "JSON" + padded;
    put_u32(out, static_cast<std::uint32_t>(bin.size()));
    // The explicit length keeps the zero byte that ends the chunk type; appending the bare literal
    // would stop before it.
    out.append("BIN\0", 4);
    return out + bin;
}

std::string glb() {
    std::string bin;
    const std::uint32_t points = corner(kGrid, kGrid) + 1;
    for (std::uint32_t c = 0; c < points; ++c)
        for (float v : point(c)) put_f32(bin, v);
    // Positions come first, 12 * 1,002,001 = 12,024,012 bytes, so this is both the length of the
    // first buffer view and the start of the second.
    const std::size_t index_offset = bin.size();
    for_each_triangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        for (std::uint32_t k : {a, b, c}) put_u32(bin, k);
    });
    const std::string json = fmt::format(
        R"({{"asset":{{"version":"2.0"}},"buffers":[{{"byteLength":{}}}],"bufferViews":[{{"buffer":0,"byteLength":{}}},)"
        R"({{"buffer":0,"byteOffset":{},"byteLength":{}}}],"accessors":[{{"bufferView":0,"componentType":5126,)"
        R"("count":{},"type":"VEC3"}},{{"bufferView":1,"componentType":5125,"count":{},"type":"SCALAR"}}],)"
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":0}},"indices":1}}]}}],"nodes":[{{"mesh":0}}]}})",
        bin.size(), index_offset, index_offset, bin.size() - index_offset, points, 6u * kGrid * kGrid);
    return glb_file(json, bin);
}

void read_file(benchmark::State& state, const std::string& name, const std::string& bytes) {
    bench::ScratchFolder folder("exchange-bench");
    const std::filesystem::path path = folder.path() / name;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first timed read opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    for (auto _ : state) {
        auto mesh = import_reference_mesh(path);
        // A wrong triangle count also fails the run, so a reader that drops triangles cannot pass
        // for a fast one.
        if (!mesh || mesh->triangle_count() != 2u * kGrid * kGrid) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(mesh);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadBinaryStl(benchmark::State& state) { read_file(state, "grid.stl", binary_stl()); }
void BM_ReadObj(benchmark::State& state) { read_file(state, "grid.obj", obj()); }
void BM_ReadGlb(benchmark::State& state) { read_file(state, "grid.glb", glb()); }

BodyMesh grid_mesh() {
    BodyMesh mesh;
    for (std::uint32_t c = 0; c < corner(kGrid, kGrid) + 1; ++c) mesh.positions.push_back(point(c));
    for_each_triangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    });
    return mesh;
}

void write_stl_file(benchmark::State& state, StlFormat format) {
    bench::ScratchFolder folder("exchange-bench");
    const BodyMesh mesh = grid_mesh();
    const std::filesystem::path path = folder.path() / "out.stl";
    for (auto _ : state) {
        if (!export_part_stl(std::span(&mesh, 1), path, format)) state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * mesh.triangle_count()));
}

void BM_WriteBinaryStl(benchmark::State& state) { write_stl_file(state, StlFormat::Binary); }
void BM_WriteAsciiStl(benchmark::State& state) { write_stl_file(state, StlFormat::Ascii); }

void BM_WriteGlb(benchmark::State& state) {
    bench::ScratchFolder folder("exchange-bench");
    // Built once outside the loop, so the timed export is handed a pointer and not a newly built
    // mesh.
    const auto mesh = std::make_shared<const BodyMesh>(grid_mesh());
    const std::filesystem::path path = folder.path() / "out.glb";
    for (auto _ : state) {
        if (!export_body_gltf(mesh, Appearance{}, path)) state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * mesh->triangle_count()));
}

void BM_RefuseGlbClaimingFourBillionTriangles(benchmark::State& state) {
    // The buffer really holds three points (36 bytes) and three indices (12 bytes), while the JSON
    // claims 12,000,000,000 indices, or 4,000,000,000 triangles. That index count does not fit in
    // 32 bits: cut to them it would read as 3,410,065,408. Here an accepted mesh is the failure.
    std::string bin(48, '\0');
    const std::string json =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":48}],"bufferViews":[{"buffer":0,"byteLength":36},)"
        R"({"buffer":0,"byteOffset":36,"byteLength":12}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,)"
        R"("type":"VEC3"},{"bufferView":1,"componentType":5125,"count":12000000000,"type":"SCALAR"}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"nodes":[{"mesh":0}]})";
    const std::string bytes = glb_file(json, bin);
    for (auto _ : state) {
        auto mesh = parse_glb(bytes, "claims.glb");
        if (mesh) state.SkipWithError("accepted");
        benchmark::DoNotOptimize(mesh);
    }
}

// The argument only labels the result: no benchmark here reads state.range, so the work changes
// with kGrid and not with Arg.
BENCHMARK(BM_ReadBinaryStl)->ArgName("triangles")->Arg(2 * kGrid * kGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObj)->ArgName("triangles")->Arg(2 * kGrid * kGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGlb)->ArgName("triangles")->Arg(2 * kGrid * kGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinaryStl)->ArgName("triangles")->Arg(2 * kGrid * kGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAsciiStl)->ArgName("triangles")->Arg(2 * kGrid * kGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGlb)->ArgName("triangles")->Arg(2 * kGrid * kGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseGlbClaimingFourBillionTriangles)
    ->ArgName("claimed_triangles")
    ->Arg(4000000000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
