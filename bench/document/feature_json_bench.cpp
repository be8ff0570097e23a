// Writing and reading the feature definitions of a large part: 500 definitions of mixed kinds,
// one of them carrying 20 MB of embedded STEP text. Bytes per second count the file text;
// peak_rss_mb is the process's high-water mark after the runs, so it counts whatever bench_document
// ran before them: read it from a run of these alone, as below.
//
//   build/bench/bench_document --benchmark_filter='BM_(Write|Read)Features|BM_ValueTwin'
//
// with --benchmark_counters_tabular=true for the counters in columns.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "document/document_json.h"
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "geometry/reference_json.h"
#include "json/io.h"

namespace {

using namespace cad;

// Odd `i` gives an edge, even `i` a face, and only a face gets a direction. For example, 3 gives
// an edge at (1.5, 0.75, -3) with measure 13.
GeometryRef ref(std::uint32_t i) {
    GeometryRef r;
    r.owning_feature = FeatureId::new_id();
    r.kind = (i % 2) ? TopoKind::Edge : TopoKind::Face;
    // Multiplying by -1.0 turns the unsigned `i` into a double first; a plain `-i` would wrap
    // round to a huge positive number.
    r.hint.point = {i * 0.5, i * 0.25, -1.0 * i};
    if (r.kind == TopoKind::Face) r.hint.direction = Vec3{0, 0, 1};
    r.hint.measure = 10.0 + i;
    r.hint.index_at_creation = i;
    return r;
}

// The loop stops at the first line that reaches `bytes`, and the trailer comes on top, so the
// result is slightly longer than asked.
std::string step_text(std::size_t bytes) {
    std::string text = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n";
    std::uint64_t n = 1;
    while (text.size() < bytes) {
        // The double quote and the newline in each line cannot stand bare in a JSON string, so the
        // writer has to escape them and the reader to undo it throughout the text.
        text += "#" + std::to_string(n) + "=CARTESIAN_POINT('',(" + std::to_string(n * 0.125) + ",0.,'q\"t'));\n";
        ++n;
    }
    return text + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// One embedded STEP of just over 20 MiB comes first, then `i` runs from 1 to 499: 99 extrudes and
// 100 of each other kind.
std::vector<FeatureDef> large_part() {
    std::vector<FeatureDef> defs;
    EmbeddedStep step;
    step.label = "Imported assembly";
    step.step_text = step_text(20u << 20);
    defs.push_back(step);
    for (std::uint32_t i = 1; i < 500; ++i) {
        switch (i % 5) {
            case 0:
                defs.push_back(ExtrudeBoss{SketchId::new_id(), 10.0 + i, false, false,
                                           std::vector<ContourFingerprint>{{{1.0 * i, 2}, 3}}});
                break;
            case 1: defs.push_back(Fillet{{ref(i), ref(i + 1), ref(i + 2)}, 1.5, std::nullopt, std::nullopt}); break;
            case 2:
                defs.push_back(Hole{SketchId::new_id(), hole_kind::Counterbore{6.6, std::nullopt, 11, 6.8},
                                    HoleWizardSpec{HoleStandard::IsoMetric, "M6", ClearanceFit::Normal, std::nullopt}});
                break;
            case 3:
                defs.push_back(LinearPattern{
                    FeatureId::new_id(), {1, 0, 0}, std::nullopt, std::nullopt, 4, 20, {}, {}, std::nullopt});
                break;
            default:
                defs.push_back(EdgeFlange{ref(i), 90, 25, EdgeFlangePosition::MaterialInside, FlangeRelief::FromSheet,
                                          FlangeLengthReference::StraightWall, FlangeOptions{}});
                break;
        }
    }
    return defs;
}

double peak_rss_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is in kB, so dividing by 1024 gives MiB: 204800 kB reads as 200. `stod` skips
        // the padding before the number and stops at the unit. Where the file cannot be opened,
        // the loop never runs and the result is 0.
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void BM_WriteFeatures(benchmark::State& state) {
    auto defs = large_part();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = json::to_pretty_text(defs);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    // `bytes` holds the size of the last text only, which stands for each pass because the
    // definitions do not change between them.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.counters["file_mb"] = bytes / 1048576.0;
    state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_WriteFeatures)->Unit(benchmark::kMillisecond);

// The text is written once, before the timed loop, so only parsing is measured, along with freeing
// the parsed definitions at the end of each pass.
void BM_ReadFeatures(benchmark::State& state) {
    auto text = json::to_pretty_text(large_part()).value();
    for (auto _ : state) {
        auto defs = json::parse_text<std::vector<FeatureDef>>(text);
        if (!defs) state.SkipWithError(defs.error().to_string().c_str());
        benchmark::DoNotOptimize(defs);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
    state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_ReadFeatures)->Unit(benchmark::kMillisecond);

// Builds the in-memory JSON value without writing text, so it reports no bytes per second. Each
// value is freed inside the loop, and that is timed too.
void BM_ValueTwin(benchmark::State& state) {
    auto defs = large_part();
    for (auto _ : state) {
        auto value = json::to_value(defs);
        benchmark::DoNotOptimize(value);
    }
    state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_ValueTwin)->Unit(benchmark::kMillisecond);

}  // namespace
