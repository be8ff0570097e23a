// The interactive solve: which attempts run (hold each free moved component while another free
// one was moved, pin a limited distance or angle mate's value) and in what order, an attempt
// failing when the edited mate does not resolve, the pinned value in the first solve and the
// limits in the second, bounds given the wrong way round, and the plain solve at the end.
//
// Solves are counted by the identifiers they draw: every solve of the same parts and mates draws
// the same number (one per solver component and relation), so the total drawn during a call,
// divided by that of one plain solve, is the number of solves the call ran.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assembly/placement.h"
#include "assembly/solve_driver.h"
#include "support/fixed_ids.h"
#include "support/kernel_parts.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using test::face_with_normal;
using test::fixed_id;

const ComponentId kBase = fixed_id<ComponentId>(0x10);
const ComponentId kSlider = fixed_id<ComponentId>(0x20);

// Counts the identifiers drawn on this thread while alive; they are still deterministic.
class CountedIds {
public:
    CountedIds() {
        previous_ = set_thread_uuid_source([count = count_] { return test::SeededIds::nth(11, (*count)++); });
    }
    ~CountedIds() { set_thread_uuid_source(std::move(previous_)); }
    std::uint64_t drawn() const { return *count_; }

private:
    std::shared_ptr<std::uint64_t> count_ = std::make_shared<std::uint64_t>(0);
    UuidSource previous_;
};

const Transform& placement_of(const AssemblySolveReport& report, const ComponentId& id) {
    for (const auto& [component, placement] : report.placements)
        if (component == id) return placement;
    ADD_FAILURE() << "no placement";
    static const Transform none;
    return none;
}

// Two 10 mm blocks, the slider above the base; the edited mate "Gap" measures from the base's top
// face to the slider's bottom face.
class InteractiveSolve : public ::testing::Test {
protected:
    InteractiveSolve() {
        base = kernel.block(kBase, 0, 0, 10, 10, 10);
        slider = kernel.block(kSlider, 0, 0, 10, 10, 10, {{0, 0, 0, 1}, {0, 0, 15}});
        gap = MateDef{.id = new_mate_id(),
                      .name = "Gap",
                      .kind = mate_kind::Distance{50},
                      .a = {kBase, face_with_normal(base, {0, 0, 1}, 10)},
                      .b = {kSlider, face_with_normal(slider, {0, 0, -1}, 0)},
                      .min = 10.0,
                      .max = 30.0};
    }

    std::vector<SolverPart> parts() const { return {base, slider}; }

    // The number of solves `run` makes, in units of one plain solve of the same problem.
    template <class Run>
    std::uint64_t solves(Run run, const std::vector<SolverPart>& ps, const std::vector<MateDef>& mates) const {
        std::uint64_t per_solve = 0;
        {
            CountedIds ids;
            solve_assembly_document(ps, mates, {}, std::nullopt);
            per_solve = ids.drawn();
        }
        CountedIds ids;
        run();
        EXPECT_GT(per_solve, 0u);
        EXPECT_EQ(ids.drawn() % per_solve, 0u);
        return ids.drawn() / per_solve;
    }

    static double gap_of(const AssemblySolveReport& report) {
        return placement_of(report, kSlider).translation[2] - placement_of(report, kBase).translation[2] - 10;
    }

    test::KernelParts kernel;
    SolverPart base, slider;
    MateDef gap;
};

TEST_F(InteractiveSolve, PinsTheEditedValueFirstThenSolvesWithItsLimits) {
    base.fixed = true;
    const std::vector<MateDef> mates{gap};
    // The plain solve only pushes the slider up to the nearest bound, 10.
    const AssemblySolveReport plain = solve_assembly_document(parts(), mates, {}, std::nullopt);
    EXPECT_NEAR(gap_of(plain), 10, 1e-6);

    // 50 is pinned at 30 in the first solve, and the second solve with the limits keeps it there.
    AssemblySolveReport report;
    const std::uint64_t count = solves(
        [&] {
            report = solve_assembly_interactive(parts(), mates, {}, {{kBase, kSlider}, gap.id});
        },
        parts(), mates);
    EXPECT_EQ(count, 2u);
    EXPECT_NEAR(gap_of(report), 30, 1e-6);
    EXPECT_EQ(report.at_limit_mate_names, (std::vector<std::string>{"Gap"}));
    ASSERT_EQ(report.limit_entries.size(), 1u);
    EXPECT_EQ(report.limit_entries[0], (MateLimitEntry{"Gap", false, true}));

    // Bounds given the wrong way round act the same.
    MateDef swapped = gap;
    std::swap(swapped.min, swapped.max);
    const AssemblySolveReport same = solve_assembly_interactive(parts(), std::vector{swapped}, {}, {{}, swapped.id});
    EXPECT_NEAR(gap_of(same), 30, 1e-6);
}

TEST_F(InteractiveSolve, HoldsTheFirstFreeMovedComponent) {
    slider.placement.translation[2] = 60;  // gap 40, above the maximum
    const std::vector<MateDef> mates{gap};
    AssemblySolveReport report;
    const std::uint64_t count = solves(
        [&] {
            report = solve_assembly_interactive(parts(), mates, {}, {{kBase, kSlider}, gap.id});
        },
        parts(), mates);
    EXPECT_EQ(count, 2u);  // the first attempt, hold the base, wins
    EXPECT_LT(norm(placement_of(report, kBase).translation - base.placement.translation), 1e-9);
    EXPECT_NEAR(gap_of(report), 30, 1e-6);

    // In the other order the slider is held and the base moves.
    const AssemblySolveReport other = solve_assembly_interactive(parts(), mates, {}, {{kSlider, kBase}, gap.id});
    EXPECT_LT(norm(placement_of(other, kSlider).translation - slider.placement.translation), 1e-9);
    EXPECT_NEAR(gap_of(other), 30, 1e-6);
}

TEST_F(InteractiveSolve, AttemptsThatRunByFocus) {
    MateDef unlimited = gap;
    unlimited.min.reset();
    unlimited.max.reset();
    MateDef broken = gap;
    broken.b = {kSlider, {MateEntityKind::Plane, "plane:no-such-face"}};
    MateDef hidden = gap;
    hidden.suppressed = true;
    SolverPart fixed_base = base;
    fixed_base.fixed = true;

    struct Case {
        const char* label;
        std::vector<SolverPart> parts;
        MateDef mate;
        std::vector<ComponentId> moved;
        std::uint64_t solves;
    };
    const std::vector<Case> cases{
        {"nothing moved, no limits: the plain solve alone", parts(), unlimited, {}, 1},
        {"one free moved component is never held", parts(), unlimited, {kSlider}, 1},
        {"a free and a fixed moved component: no hold", {fixed_base, slider}, unlimited, {kBase, kSlider}, 1},
        {"a component moved twice is still the only one", parts(), unlimited, {kSlider, kSlider}, 1},
        {"limits without a moved component: pinned attempt", parts(), gap, {}, 2},
        {"a suppressed edited mate gives no pinned attempt", parts(), hidden, {}, 1},
        // Hold base, hold slider and the pinned attempt each fail at their first solve.
        {"an edited mate that does not resolve fails every attempt", parts(), broken, {kBase, kSlider}, 4},
    };
    for (const Case& c : cases) {
        const std::vector<MateDef> mates{c.mate};
        AssemblySolveReport report;
        const std::uint64_t count = solves(
            [&] {
                report = solve_assembly_interactive(c.parts, mates, {}, {c.moved, c.mate.id});
            },
            c.parts, mates);
        EXPECT_EQ(count, c.solves) << c.label;
    }
}

TEST_F(InteractiveSolve, AFailedAttemptFallsBackToThePlainSolve) {
    // Only a second, unedited mate resolves: the attempts' solves are consistent, yet each fails
    // because the edited mate is unresolved, and the plain solve (which moves both blocks freely)
    // answers.
    MateDef broken = gap;
    broken.b = {kSlider, {MateEntityKind::Plane, "plane:no-such-face"}};
    MateDef flush = gap;
    flush.id = new_mate_id();
    flush.name = "Flush";
    flush.kind = mate_kind::Distance{0};
    flush.min.reset();
    flush.max.reset();
    const std::vector<MateDef> mates{broken, flush};
    const AssemblySolveReport report = solve_assembly_interactive(parts(), mates, {}, {{kBase, kSlider}, broken.id});
    EXPECT_EQ(report.unresolved_ids, (std::vector<MateId>{broken.id}));
    EXPECT_NE(placement_of(report, kBase), base.placement);  // not held
    EXPECT_NEAR(gap_of(report), 0, 1e-6);
    EXPECT_TRUE(std::holds_alternative<solve_outcome::UnderConstrained>(report.outcome));
}

}  // namespace
}  // namespace cad
