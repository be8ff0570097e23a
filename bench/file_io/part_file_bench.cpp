// Part files of growing size: a document of N sketches, each with a few dozen entities and
// relations. Measures the save path (text, then the read-back that proves it), the load path
// from text (probe, full read, migrations) and the part fingerprint; each reports bytes of file
// text per second.

#include <benchmark/benchmark.h>

#include <string>

#include "document/document.h"
#include "file_io/fingerprint.h"
#include "file_io/part_file.h"

namespace {

using namespace cad;

// Builds a repeatable id from a counter, so each run gets the same document. The tag fills the
// first byte and n the last four, highest byte first: n = 258 ends in 00 00 01 02.
template <class Id>
Id bench_id(std::uint32_t n, std::uint8_t tag) {
    UuidBytes b{};
    b[0] = tag;
    for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<std::uint8_t>(n >> (8 * (3 - i)));
    return Id(b);
}

// One counter runs through all sketches and kinds of id, so no number is used twice. A sketch
// takes 76 of them: 26 entities (origin, 24 lines, circle), 49 constraints and its own id. A
// thousand sketches therefore use 76,000.
Document document_with_sketches(int sketches) {
    using namespace sketch;
    Document d = new_part_document("Bench");
    std::uint32_t n = 0;
    for (int s = 0; s < sketches; ++s) {
        Sketch sk;
        sk.origin = bench_id<SketchEntityId>(n++, 1);
        sk.entities[sk.origin] = Entity{Point{{0, 0}}, true, true};
        SketchEntityId previous = sk.origin;
        for (int e = 0; e < 24; ++e) {
            const SketchEntityId line = bench_id<SketchEntityId>(n++, 1);
            sk.entities[line] = Entity{Line{{e * 1.5, 0.25 * e}, {e * 1.5 + 1, 0.125}}, false, false};
            // Ties each line's start to the end of the one before, the first to the origin, so the
            // relations form a chain through the sketch.
            sk.constraints[bench_id<ConstraintId>(n++, 2)] =
                Coincident{{previous, PointRoleKind::End}, {line, PointRoleKind::Start}};
            // Dividing by 3 gives lengths without a finite decimal form, such as 10.333... for e =
            // 1, beside the short coordinates above.
            sk.constraints[bench_id<ConstraintId>(n++, 2)] =
                Distance{{line, PointRoleKind::Start}, {line, PointRoleKind::End}, 10.0 + e / 3.0};
            previous = line;
        }
        const SketchEntityId circle = bench_id<SketchEntityId>(n++, 1);
        sk.entities[circle] = Entity{Circle{{5, 5}, 2.5}, false, false};
        sk.constraints[bench_id<ConstraintId>(n++, 2)] = Radius{circle, 2.5};
        d.sketches[bench_id<SketchId>(n++, 3)] =
            SketchNode{"Sketch" + std::to_string(s + 1), std::move(sk), plane_ref::Reference{RefPlane::XY}, true};
    }
    return d;
}

void BM_serialize_part(benchmark::State& state) {
    const Document d = document_with_sketches(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = serialize_part_file(d);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
// Sizes grow tenfold, so a falling byte rate from one to the next shows a cost that grows faster
// than the text.
BENCHMARK(BM_serialize_part)->ArgName("sketches")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_load_part_text(benchmark::State& state) {
    // The text is made once before the loop, so only loading is timed.
    const std::string text = *serialize_part_file(document_with_sketches(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto d = part_document_from_text(text);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_load_part_text)->ArgName("sketches")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_fingerprint_part(benchmark::State& state) {
    const Document d = document_with_sketches(static_cast<int>(state.range(0)));
    // This serialization runs before the timed loop and only supplies the text size, so that the
    // rate can be compared with saving and loading.
    const std::size_t bytes = serialize_part_file(d)->size();
    for (auto _ : state) {
        auto f = fingerprint_part(d);
        benchmark::DoNotOptimize(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_fingerprint_part)->ArgName("sketches")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
