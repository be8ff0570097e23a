// Costs of the editing core on large parts: the undo record taken before every edit (with the
// memory that 128 recorded steps hold when the part embeds a large STEP text), and moving and
// deleting features in a long dependency chain, which must stay linear in the history length.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <string>

#include "document/history.h"
#include "document/undo.h"

namespace cad {
namespace {

// Heap bytes in use, in MiB.
double heap_mb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Each feature a datum plane on the one before it, so every move is checked against the chain.
Document chain_part(std::int64_t features) {
    Document doc = new_part_document("Bench");
    FeatureId previous = insert_feature_node(doc, "Base", ExtrudeBoss{});
    for (std::int64_t i = 1; i < features; ++i) {
        previous = insert_feature_node(doc, "Plane" + std::to_string(i), ReferencePlane{plane_ref::Datum{previous}});
    }
    return doc;
}

void BM_record_undo_and_apply(benchmark::State& state) {
    const auto features = state.range(0);
    const auto step_mb = state.range(1);
    Document doc = chain_part(features);
    insert_feature_node(doc, "Import1",
                        EmbeddedStep{"body", std::string(static_cast<std::size_t>(step_mb) << 20, 'x')});
    const double before = heap_mb();
    PartUndoStack stack;
    for (int i = 0; i < 128; ++i) {
        record_undo_and_apply(stack, "rename feature", doc,
                              [i](Document& d) { d.features[0].name = std::to_string(i); });
    }
    state.counters["held_mb_after_128"] = heap_mb() - before;
    int n = 0;
    for (auto _ : state) {
        record_undo_and_apply(stack, "rename feature", doc,
                              [&n](Document& d) { d.features[0].name = std::to_string(++n); });
        benchmark::DoNotOptimize(stack.undo_entries.back().revision);
    }
    state.counters["entries"] = static_cast<double>(stack.undo_entries.size());
}
BENCHMARK(BM_record_undo_and_apply)->ArgNames({"features", "step_mb"})->Args({2000, 20})->Unit(benchmark::kMillisecond);

// A free feature at the end of the chain moves to the front and back again.
void BM_move_feature(benchmark::State& state) {
    Document doc = chain_part(state.range(0));
    const FeatureId free = insert_feature_node(doc, "Free", ExtrudeBoss{});
    for (auto _ : state) {
        const bool front = move_feature(doc, free, 0);
        const bool back = move_feature(doc, free, doc.features.size());
        if (!front || !back) state.SkipWithError("a move was refused");
    }
}
BENCHMARK(BM_move_feature)->ArgNames({"features"})->Arg(5000)->Unit(benchmark::kMicrosecond);

// The refused move of a chain member: the whole new order is walked before the objection.
void BM_check_refused_move(benchmark::State& state) {
    Document doc = chain_part(state.range(0));
    const FeatureId last = doc.features.back().id;
    for (auto _ : state) benchmark::DoNotOptimize(move_feature(doc, last, 0));
}
BENCHMARK(BM_check_refused_move)->ArgNames({"features"})->Arg(5000)->Unit(benchmark::kMicrosecond);

// A feature from the middle of the chain is deleted and a new one appended, keeping the length.
void BM_delete_feature(benchmark::State& state) {
    Document doc = chain_part(state.range(0));
    for (auto _ : state) {
        delete_feature(doc, doc.features[doc.features.size() / 2].id);
        insert_feature_node(doc, "Extra", ExtrudeBoss{});
    }
}
BENCHMARK(BM_delete_feature)->ArgNames({"features"})->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
