// Throughput of the STEP text scanner (and of the whole name and colour patch built on it) over
// synthetic files shaped like the kernel writer's output: B-rep topology and geometry records,
// reals in several forms, enumerations, unset attributes, strings and complex unit instances.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "geometry/step_text.h"

namespace {

// Builds a fixed preamble, then rounds of 13 B-rep records until the target is reached, then the
// closing lines. The content depends on the size alone, so runs can be compared. The text is at
// least `megabytes` MiB, longer by less than one round plus the closing lines; for 0 it is just
// the preamble and those lines.
std::string synthetic_step(std::size_t megabytes) {
    const std::size_t target = megabytes * 1024 * 1024;
    std::string text =
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('Synthetic Model'),'2;1');\n"
        "FILE_NAME('bench','2026-01-01T00:00:00',('Author'),(''),'','','Unknown');\n"
        "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n"
        "#1 = APPLICATION_PROTOCOL_DEFINITION('international standard',\n  'automotive_design',2000,#2);\n"
        "#2 = APPLICATION_CONTEXT(\n  'core data for automotive mechanical design processes');\n"
        "#3 = SHAPE_DEFINITION_REPRESENTATION(#4,#10);\n#4 = PRODUCT_DEFINITION_SHAPE('','',#5);\n"
        "#5 = PRODUCT_DEFINITION('design','',#6,#9);\n#6 = PRODUCT_DEFINITION_FORMATION('','',#7);\n"
        "#7 = PRODUCT('Body','Body','',(#8));\n#8 = PRODUCT_CONTEXT('',#2,'mechanical');\n"
        "#9 = PRODUCT_DEFINITION_CONTEXT('part definition',#2,'design');\n"
        "#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11),#12);\n#11 = MANIFOLD_SOLID_BREP('',#20);\n"
        "#12 = ( GEOMETRIC_REPRESENTATION_CONTEXT(3) \nGLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#16)) "
        "GLOBAL_UNIT_ASSIGNED_CONTEXT(\n(#13,#14,#15)) REPRESENTATION_CONTEXT('Context #1',\n"
        "  '3D Context with UNIT and UNCERTAINTY') );\n"
        "#13 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );\n"
        "#14 = ( NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.) );\n"
        "#15 = ( NAMED_UNIT(*) SI_UNIT($,.STERADIAN.) SOLID_ANGLE_UNIT() );\n"
        "#16 = UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#13,\n"
        "  'distance_accuracy_value','confusion accuracy');\n";
    // The loop overshoots the target by less than one round, so the 4096 spare bytes hold that and
    // the closing lines, and the string is not reallocated while it grows.
    text.reserve(target + 4096);
    // The preamble defines #1 to #16; numbering the rounds from #21 keeps the instance numbers
    // unique.
    std::uint64_t n = 21;
    std::uint64_t k = 0;
    while (text.size() < target) {
        // 997 and 613 are both prime, so the pair (x, y) repeats only after 997 * 613 = 611161
        // rounds. x runs from -3.5 to 121, y from 0 to 0.612.
        const double x = static_cast<double>(k % 997) * 0.125 - 3.5;
        const double y = static_cast<double>(k % 613) * 1.0e-3;
        // The arguments must follow the placeholders in order: a record's own number, then what it
        // refers to. With n = 21, face #21 names bound #22, which names loop #23, whose four
        // entries are all oriented edge #24. The last knot, 1 + x * x, is at least 1 and so stays
        // above the first knot, 0.
        fmt::format_to(std::back_inserter(text),
                       "#{} = ADVANCED_FACE('',(#{}),#{},.T.);\n"
                       "#{} = FACE_BOUND('',#{},.F.);\n"
                       "#{} = EDGE_LOOP('',(#{},#{},#{},#{}));\n"
                       "#{} = ORIENTED_EDGE('',*,*,#{},.F.);\n"
                       "#{} = EDGE_CURVE('',#{},#{},#{},.T.);\n"
                       "#{} = VERTEX_POINT('',#{});\n"
                       "#{} = CARTESIAN_POINT('',({},{},{}));\n"
                       "#{} = LINE('',#{},#{});\n"
                       "#{} = VECTOR('',#{},1.);\n"
                       "#{} = DIRECTION('',(0.,0.,-1.));\n"
                       "#{} = PCURVE('',#{},#{});\n"
                       "#{} = DEFINITIONAL_REPRESENTATION('',(#{}),#{});\n"
                       "#{} = B_SPLINE_CURVE_WITH_KNOTS('',3,(#{},#{},#{},#{}),.UNSPECIFIED.,.F.,.F.,\n"
                       "  (4,4),(0.,{}),.PIECEWISE_BEZIER_KNOTS.);\n",
                       n, n + 1, n + 2, n + 1, n + 2, n + 2, n + 3, n + 3, n + 3, n + 3, n + 3, n + 4, n + 4, n + 5,
                       n + 6, n + 7, n + 5, n + 6, n + 6, x, y, 1.0e-17 * static_cast<double>(k), n + 7, n + 6, n + 8,
                       n + 8, n + 9, n + 9, n + 10, n + 11, n + 12, n + 11, n + 12, n + 13, n + 12, n + 6, n + 6, n + 6,
                       n + 6, 1.0 + x * x);
        // Must equal the number of records in one round: a smaller step would define some numbers
        // twice, and any other step would break the link from n + 13 to the next round's face.
        n += 13;
        ++k;
    }
    text += "ENDSEC;\nEND-ISO-10303-21;\n";
    return text;
}

// Generates each size once per process, since Google Benchmark may call a benchmark function
// several times while it settles the iteration count. The result refers into the cache, and adding
// a size can move the stored strings, so it must not be kept across a call for a new size.
const std::string& cached_text(std::size_t megabytes) {
    static std::vector<std::pair<std::size_t, std::string>> cache;
    for (const auto& [mb, text] : cache)
        if (mb == megabytes) return text;
    cache.emplace_back(megabytes, synthetic_step(megabytes));
    return cache.back().second;
}

void BM_scan_step_data_section(benchmark::State& state) {
    const std::string& text = cached_text(static_cast<std::size_t>(state.range(0)));
    std::size_t entities = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The scanner is handed its string by move, so each iteration needs a fresh copy, made
        // while the clock is stopped.
        std::string copy = text;
        state.ResumeTiming();
        auto section = cad::scan_step_data_section(std::move(copy));
        if (!section) {
            state.SkipWithError("synthetic text did not scan");
            return;
        }
        entities = section->entities.size();
        // The section is destroyed at the end of the loop body with the clock running, so freeing
        // it is part of the measured time.
        benchmark::DoNotOptimize(section);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_scan_step_data_section)->ArgName("mb")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_patch_step_text_for_bodies(benchmark::State& state) {
    const std::string& text = cached_text(static_cast<std::size_t>(state.range(0)));
    // One body, matching the single MANIFOLD_SOLID_BREP record in the text. Its name holds an
    // apostrophe, which a STEP string has to write doubled.
    const std::vector<cad::StepExportBody> bodies = {
        {cad::ShapeHandle(1), std::string("O'Brien"), cad::Rgb{0.62f, 0.64f, 0.68f}}};
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = text;
        state.ResumeTiming();
        auto patched = cad::patch_step_text_for_bodies(std::move(copy), bodies);
        benchmark::DoNotOptimize(patched);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_patch_step_text_for_bodies)->ArgName("mb")->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
