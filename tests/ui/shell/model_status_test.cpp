// The model's state as the status bar names it: a sketch's last solve and each state's words, and
// the bar's counts and units texts.
#include "ui/shell/core/model_status.h"

#include <gtest/gtest.h>

#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

TEST(ModelStatus, ASketchReadsAsItsLastSolveInTheBarsWords) {
    using S = DocumentStatus;
    // The same sketch serves every step below, so order matters: the empty check has to run before
    // the rectangle is added.
    sketch::Sketch sk = sketch::new_sketch();
    EXPECT_EQ(sketch_solve_status(sk), DocumentStatusValue{S::EmptySketch}) << "only the origin";
    sketch::add_corner_rectangle(sk, {0, 0}, {10, 10});
    // Geometry alone moves the status off EmptySketch; with no solve result stored yet, it reads
    // SolverIdle.
    EXPECT_EQ(sketch_solve_status(sk), DocumentStatusValue{S::SolverIdle}) << "never solved";

    // The freedom count passes through both steps: UnderConstrained{3} becomes a status holding 3,
    // then "(3 DOF)". The other solve results carry no count.
    struct Case {
        sketch::ConstraintState solved;
        DocumentStatusValue status;
        const char* text;
    } cases[] = {
        {sketch::UnderConstrained{3}, {S::UnderConstrained, 3}, "Under-constrained (3 DOF)"},
        {sketch::UnderConstrained{1}, {S::UnderConstrained, 1}, "Under-constrained (1 DOF)"},
        {sketch::FullyConstrained{}, {S::FullyConstrained}, "Fully constrained"},
        {sketch::OverConstrained{}, {S::OverConstrained}, "Over-constrained"},
        {sketch::Inconsistent{}, {S::Inconsistent}, "Inconsistent"},
    };
    for (const Case& c : cases) {
        // The result is written straight into the sketch, so no solver runs and the rectangle need
        // not really be in that state.
        sk.solve_state.state = c.solved;
        EXPECT_EQ(sketch_solve_status(sk), c.status) << c.text;
        EXPECT_EQ(model_status_text(sketch_solve_status(sk)), c.text);
    }

    // These texts are checked from the status value alone, without a sketch.
    const std::pair<S, const char*> others[] = {
        {S::Rebuilding, "Rebuilding"},      {S::RebuildPending, "Rebuild pending"},
        {S::RebuildError, "Rebuild error"}, {S::EmptySketch, "Under-constrained (empty sketch)"},
        {S::SolverIdle, "Solver idle"},     {S::Ready, "Ready"},
    };
    for (const auto& [status, text] : others) EXPECT_EQ(model_status_text({status}), text);
}

TEST(ModelStatus, CountsAndUnitsTexts) {
    EXPECT_EQ(error_button_text(1, std::nullopt), "1 error");
    // A count other than 1 takes the plural, and a given name follows a colon; std::nullopt above
    // leaves the colon out.
    EXPECT_EQ(error_button_text(3, "Boss-Extrude2"), "3 errors: Boss-Extrude2");
    EXPECT_EQ(warning_text(1), "1 warning");
    EXPECT_EQ(warning_text(3), "3 warnings");
    EXPECT_EQ(units_label(UnitSystem::Inches), "Units: Inches");
    // Row order is fixed, and only the current unit's row swaps its leading space for a bullet.
    EXPECT_EQ(units_menu_rows(UnitSystem::Meters),
              (std::array<std::string, 5>{"  Millimeters", "  Centimeters", "\u2022 Meters", "  Inches", "  Feet"}));
}

}  // namespace
}  // namespace cad
