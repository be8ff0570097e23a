// A large assembly file: components with a placement, properties and an appearance, and mates
// chaining them, some with limits and reference states.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "../scratch_folder.h"
#include "file_io/assembly_file.h"
#include "file_io/fingerprint.h"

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

AssemblyDoc assembly_with(int components, int mates) {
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
    // Mates chain each component to the next, cycling through plain, parameter and geared kinds.
    for (int i = 0; i < mates; ++i) {
        const int k = i % components;
        MateDef m;
        m.id = bench_id<MateId>(static_cast<std::uint32_t>(i), 2);
        m.name = "Mate" + std::to_string(i + 1);
        switch (i % 3) {
            case 0: m.kind = mate_kind::Concentric{}; break;
            case 1:
                m.kind = mate_kind::Distance{5.0 + k};
                m.min = 0;
                m.max = 50;
                break;
            default:
                m.kind = mate_kind::Gear{2, false};
                m.gear_reference = GearReference{{0, 0, 0, 1}, {0, 0, 1, 0}, 0.5};
        }
        m.a = {a.components[static_cast<std::size_t>(k)].id,
               EntityRef{MateEntityKind::Plane, "face:" + std::to_string(i)}};
        m.b = {a.components[static_cast<std::size_t>((k + 1) % components)].id,
               EntityRef{MateEntityKind::Cylinder, "face:" + std::to_string(i + 7)}};
        a.mates.push_back(std::move(m));
    }
    return a;
}

// Saved to disk (text, read-back proof, atomic write), loaded from disk (probe, full read,
// checks) and fingerprinted as loaded: what a save, a reopen and the change check that follows
// cost the user. In bytes of file text saved and loaded per second.
void BM_assembly_file(benchmark::State& state) {
    const AssemblyDoc assembly = assembly_with(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bench::ScratchFolder folder("korvex-assembly-bench");
    if (folder.path().empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path path = folder.path() / "bench.cadasm";
    if (!save_assembly_file(assembly, path)) {
        state.SkipWithError("the assembly cannot be saved");
        return;
    }
    const std::size_t bytes = std::filesystem::file_size(path);
    for (auto _ : state) {
        auto saved = save_assembly_file(assembly, path);
        auto loaded = load_assembly_file(path);
        if (!saved || !loaded) {
            state.SkipWithError("save or load failed");
            break;
        }
        auto fingerprint = fingerprint_assembly(*loaded);
        benchmark::DoNotOptimize(fingerprint);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(2 * bytes * state.iterations()));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_assembly_file)->ArgNames({"components", "mates"})->Args({1000, 3000})->Unit(benchmark::kMillisecond);

}  // namespace
