// Assembly files of growing size: N components, each with a placement, properties and an
// appearance, and two mates per component. Measures the save to disk (text, read-back proof,
// atomic write) and the load from disk (probe, full read, checks), each in bytes of file text per
// second.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "file_io/assembly_file.h"
#include "../quiet_benchmarks.h"

namespace {

using namespace cad;

template <class Id>
Id bench_id(std::uint32_t n, std::uint8_t tag) {
    UuidBytes b{};
    b[0] = tag;
    b[6] = 0x40;
    b[8] = 0x80;
    for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<std::uint8_t>(n >> (8 * (3 - i)));
    return Id(b);
}

AssemblyDoc assembly_with(int components) {
    AssemblyDoc a = new_assembly_document("Bench");
    for (int i = 0; i < components; ++i) {
        ComponentInstance c;
        c.id = bench_id<ComponentId>(static_cast<std::uint32_t>(i), 1);
        c.name = "Bracket<" + std::to_string(i + 1) + ">";
        c.part_path = RelativePath{"parts/bracket-" + std::to_string(i % 25) + ".cadpart"};
        c.transform = Transform{{0, 0, 0.3826834323650898, 0.9238795325112867}, {i * 12.5, -0.25 * i, 40}};
        c.custom_properties["Material"] = "Steel";
        c.appearance = Appearance{{0.2f, 0.4f, 0.6f}, 0.3f};
        a.components.push_back(std::move(c));
    }
    for (int i = 0; i < 2 * components; ++i) {
        const int k = i / 2;
        MateDef m;
        m.id = bench_id<MateId>(static_cast<std::uint32_t>(i), 2);
        m.name = "Mate" + std::to_string(i + 1);
        m.kind = i % 2 ? MateKind{mate_kind::Distance{5.0 + k}} : MateKind{mate_kind::Concentric{}};
        m.a = {a.components[static_cast<std::size_t>(k)].id, EntityRef{MateEntityKind::Plane, "face:" + std::to_string(i)}};
        m.b = {a.components[static_cast<std::size_t>((k + 1) % components)].id,
               EntityRef{MateEntityKind::Cylinder, "face:" + std::to_string(i + 7)}};
        a.mates.push_back(std::move(m));
    }
    return a;
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvex-assembly-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The assembly of `components` components and its file in a scratch folder.
struct BenchFile {
    explicit BenchFile(benchmark::State& state) : assembly(assembly_with(static_cast<int>(state.range(0)))) {
        (void)save_assembly_file(assembly, path);
        bytes = std::filesystem::file_size(path);
    }
    AssemblyDoc assembly;
    ScratchFolder folder;
    std::filesystem::path path = folder.path() / "bench.cadasm";
    std::size_t bytes = 0;
};

void BM_assembly_file_save(benchmark::State& state) {
    const BenchFile file(state);
    for (auto _ : state) {
        auto saved = save_assembly_file(file.assembly, file.path);
        benchmark::DoNotOptimize(saved);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(file.bytes * state.iterations()));
}
BENCHMARK(BM_assembly_file_save)->ArgName("components")->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_assembly_file_load(benchmark::State& state) {
    const BenchFile file(state);
    for (auto _ : state) {
        auto loaded = load_assembly_file(file.path);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(file.bytes * state.iterations()));
}
BENCHMARK(BM_assembly_file_load)->ArgName("components")->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// A save followed by a load of the same file: what a save-and-reopen costs the user.
void BM_assembly_file_roundtrip(benchmark::State& state) {
    const BenchFile file(state);
    for (auto _ : state) {
        auto saved = save_assembly_file(file.assembly, file.path);
        auto loaded = load_assembly_file(file.path);
        benchmark::DoNotOptimize(saved);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(2 * file.bytes * state.iterations()));
}
BENCHMARK(BM_assembly_file_roundtrip)->ArgName("components")->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return cad::bench::run_quiet_benchmarks(argc, argv); }
