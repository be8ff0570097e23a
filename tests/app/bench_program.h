#pragma once
// The runs of the real program on the bench of plate_shaft_bushing.h: each test's own folder
// holds the three parts and the bench assembly, and the program is started on the plate.
#include <filesystem>
#include <optional>

#include "plate_shaft_bushing.h"
#include "program_test.h"

namespace cad::test {

class BenchProgram : public ProgramTest {
protected:
    void SetUp() override;

    // The bench opened in a window of `width` x `height`, seen in the isometric view, zoomed to fit.
    void show_bench(int width = 1440, int height = 900);

    PlateShaftBushing parts;
    std::filesystem::path bench;
    std::optional<QaRun> run;
};

}  // namespace cad::test
