// Costs of the parametric layer that every rebuild pays before it builds anything: evaluating
// the globals in dependency order, walking the dimension equations (with nothing changed, the
// usual case, and with every value changed), and finding the dimensions one global drives.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "document/equations.h"
#include "document/parameters.h"
#include "document/pre_rebuild.h"
#include "support/global_dimension_reach.h"

namespace cad {
namespace {

template <class Id>
Id nth_id(std::uint32_t n, std::uint8_t first) {
    UuidBytes bytes{};
    bytes[0] = first;
    bytes[12] = static_cast<std::uint8_t>(n >> 24);
    bytes[13] = static_cast<std::uint8_t>(n >> 16);
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[15] = static_cast<std::uint8_t>(n);
    return Id(bytes);
}

std::string global_name(std::int64_t i) {
    std::string digits = std::to_string(i);
    return "g" + std::string(6 - digits.size(), '0') + digits;
}

// Each global uses the one before it: one long dependency chain, evaluated one at a time.
EquationSet chain_globals(std::int64_t n) {
    EquationSet set{{global_name(0), "1"}};
    for (std::int64_t i = 1; i < n; ++i) set[global_name(i)] = global_name(i - 1) + " + 1";
    return set;
}

// A hundred roots and every other global built from three of them: wide and shallow.
EquationSet wide_globals(std::int64_t n) {
    EquationSet set;
    for (std::int64_t i = 0; i < n; ++i) {
        if (i < 100) {
            set[global_name(i)] = std::to_string(i + 1) + ".5";
        } else {
            set[global_name(i)] = global_name(i % 100) + " * 2 - " + global_name((i * 7) % 100) + " / (" +
                                  global_name((i * 13) % 100) + " + 1)";
        }
    }
    return set;
}

void BM_evaluate_globals_chain(benchmark::State& state) {
    const EquationSet set = chain_globals(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_equations(set));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_evaluate_globals_chain)->ArgName("globals")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_evaluate_globals_wide(benchmark::State& state) {
    const EquationSet set = wide_globals(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_equations(set));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_evaluate_globals_wide)->ArgName("globals")->Arg(10000)->Unit(benchmark::kMillisecond);

// A hundred sketches of a hundred radius dimensions each, every one driven by an equation over
// the wide globals, with the values the equations give already in place.
Document equation_part(std::int64_t equations) {
    Document doc = new_part_document("Bench");
    doc.globals = wide_globals(1000);
    const auto values = *evaluate_equations(doc.globals);
    const std::int64_t per_sketch = 100;
    for (std::int64_t i = 0; i < equations; ++i) {
        const auto s = nth_id<SketchId>(static_cast<std::uint32_t>(i / per_sketch), 0x51);
        const auto c = nth_id<ConstraintId>(static_cast<std::uint32_t>(i), 0xc1);
        const std::string text = global_name(i % 1000) + " * 2 + 1";
        auto& node = doc.sketches[s];
        const auto circle = nth_id<SketchEntityId>(static_cast<std::uint32_t>(i), 0xe1);
        node.sketch.entities.emplace(circle, sketch::Entity{sketch::Circle{{0, 0}, 1}});
        node.sketch.constraints.emplace(c, sketch::Radius{circle, values.at(global_name(i % 1000)) * 2 + 1});
        doc.dimension_equations[s][c] = text;
    }
    return doc;
}

// Stands in for the sketch solve, so that the pass itself is measured.
std::expected<sketch::SolveReport, CadError> store_only(sketch::Sketch& sketch, ConstraintId id, double value) {
    sketch::set_dimension_value_of(sketch.constraints.at(id), value);
    return sketch::SolveReport{};
}

void BM_dimension_equations_unchanged(benchmark::State& state) {
    Document doc = equation_part(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_equations_and_sketches(doc, store_only));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_dimension_equations_unchanged)->ArgName("equations")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_dimension_equations_all_changed(benchmark::State& state) {
    Document doc = equation_part(state.range(0));
    double bump = 0;
    for (auto _ : state) {
        bump += 1;
        for (std::int64_t i = 0; i < 100; ++i) doc.globals[global_name(i)] = std::to_string(bump + i);
        benchmark::DoNotOptimize(evaluate_equations_and_sketches(doc, store_only));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_dimension_equations_all_changed)->ArgName("equations")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_dimensions_affected_by_global(benchmark::State& state) {
    Document doc = equation_part(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(test::dimensions_affected_by_global(doc, global_name(3)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_dimensions_affected_by_global)->ArgName("equations")->Arg(10000)->Unit(benchmark::kMillisecond);

// A chain that runs against name order: every global joins the affected set on its own pass
// of the plain fixpoint, so the walk over users is what keeps this linear.
void BM_dimensions_affected_by_global_reverse_chain(benchmark::State& state) {
    Document doc = new_part_document("Bench");
    const std::int64_t n = state.range(0);
    doc.globals[global_name(n - 1)] = "1";
    for (std::int64_t i = 0; i + 1 < n; ++i) doc.globals[global_name(i)] = global_name(i + 1) + " + 1";
    doc.dimension_equations[nth_id<SketchId>(0, 0x51)][nth_id<ConstraintId>(0, 0xc1)] = global_name(0);
    for (auto _ : state) benchmark::DoNotOptimize(test::dimensions_affected_by_global(doc, global_name(n - 1)));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_dimensions_affected_by_global_reverse_chain)
    ->ArgName("globals")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
