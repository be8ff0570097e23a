// A derived body of a saved part of many features: the rebuild of a part holding one DerivedBody
// (read the source through the evaluator's part reader, rebuild it nested, copy its body), beside
// the work it cannot avoid: reading that file and rebuilding the source part once. A second part
// names the same source from several DerivedBody features, which must still read and rebuild it
// once.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cad_core/bounded_read.h"
#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/derived_source.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

PlaneRef raised(double z) {
    return plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), .distance = z};
}

SketchId add_sketch(Document& doc, PlaneRef plane, sketch::Sketch sketch) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(sketch), .plane = std::move(plane), .visible = false});
    return id;
}

// A 300 x 300 plate and `count - 1` bosses of 8 x 8 on a grid of 20 mm cells on its top, each a
// body of its own, so that the rebuild's cost grows with the features and not with the Booleans
// of an ever larger body.
Document source_part(int count) {
    Document doc = new_part_document("Source");
    sketch::Sketch plate = sketch::new_sketch();
    sketch::add_corner_rectangle(plate, {0, 0}, {300, 300});
    insert_feature_node(
        doc, "Plate",
        ExtrudeBoss{.sketch = add_sketch(doc, PlaneRef(plane_ref::Reference{RefPlane::XY}), plate), .distance = 10});
    for (int i = 0; i + 1 < count; ++i) {
        const double cx = 10 + 20 * (i % 15);
        const double cy = 10 + 20 * (i / 15 % 15);
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {cx - 4, cy - 4}, {cx + 4, cy + 4});
        insert_feature_node(
            doc, "Boss", ExtrudeBoss{.sketch = add_sketch(doc, raised(10), s), .distance = 5, .merge_result = false});
    }
    return doc;
}

// The saved source, in a folder of its own for the process.
struct SourceFolder {
    std::filesystem::path folder;
    explicit SourceFolder(int count)
        : folder(std::filesystem::temp_directory_path() / ("derived_body_bench_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
        if (!save_part_file(source_part(count), folder / "source.cadpart")) std::abort();
    }
    ~SourceFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Reading the source file and rebuilding it once: the floor of a derived body.
void BM_derived_body_floor(benchmark::State& state) {
    const SourceFolder source(static_cast<int>(state.range(0)));
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    for (auto _ : state) {
        auto text = read_text_file_bounded(source.folder / "source.cadpart", kDocumentReadLimit);
        auto document = text ? source_part_document(*text, "source.cadpart") : std::unexpected(std::string("read"));
        if (!document) {
            state.SkipWithError(document.error().c_str());
            break;
        }
        RebuildState rebuilt = new_rebuild_state();
        const RebuildReport report = rebuild_part_sequential(*document, *kernel, feature_evaluator(), rebuilt);
        if (!report.errors.empty()) state.SkipWithError(report.errors.front().message.c_str());
        release_rebuild_state(*kernel, rebuilt);
    }
}
BENCHMARK(BM_derived_body_floor)->ArgName("source_features")->Arg(200)->Unit(benchmark::kMillisecond);

// A part whose features are `derived` DerivedBody features naming the one source, mirrored in
// turn so that the copies stay apart.
void derived_rebuild(benchmark::State& state, int derived) {
    const SourceFolder source(static_cast<int>(state.range(0)));
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document part = new_part_document("Derived");
    const std::optional<RefPlane> mirrors[] = {std::nullopt, RefPlane::XY};
    for (int i = 0; i < derived; ++i)
        insert_feature_node(part, "Derived", DerivedBody{.path = "source.cadpart", .mirror = mirrors[i % 2]});
    for (auto _ : state) {
        Document doc = part;
        RebuildState rebuilt = new_rebuild_state();
        rebuilt.part_folder = source.folder;
        const RebuildReport report = rebuild_part(doc, *kernel, feature_evaluator(), rebuilt);
        if (!report.errors.empty()) state.SkipWithError(report.errors.front().message.c_str());
        release_rebuild_state(*kernel, rebuilt);
    }
}

void BM_derived_body(benchmark::State& state) { derived_rebuild(state, 1); }
BENCHMARK(BM_derived_body)->ArgName("source_features")->Arg(200)->Unit(benchmark::kMillisecond);

// Two features naming the source: one read and rebuild, two copies and a union of the copies.
void BM_derived_body_named_twice(benchmark::State& state) { derived_rebuild(state, 2); }
BENCHMARK(BM_derived_body_named_twice)->ArgName("source_features")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
