/*
 * Writes the bench files, then starts the program on the plate; the assembly is opened only when a
 * test calls show_bench.
 */
#include "bench_program.h"

#include "qa_part_checks.h"

namespace cad::test {

void BenchProgram::SetUp() {
    ProgramTest::SetUp();
    // A skip in the base SetUp returns here, so this override has to stop too.
    if (IsSkipped()) return;
    parts = saved_plate_shaft_bushing(dir.path());
    bench = save_seated_bushing(dir.path(), parts);
    run.emplace(dir, parts.plate);
    ASSERT_TRUE(came_up(*run));
}

void BenchProgram::show_bench(int width, int height) {
    QaRun& qa = *run;
    ok(qa, "resize", {{"width", width}, {"height", height}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", bench.string()}});
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
}

}  // namespace cad::test
