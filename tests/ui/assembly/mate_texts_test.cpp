// The texts mates are named by, on a real assembly of two saved block parts: limits with the
// current value measured from the placed parts, component and side names (missing, suppressed,
// lock), a mate's state in its name and the refusal of an inconsistent mate. The texts of values
// alone are tests/assembly/mate_texts_test.cpp's.
#include <gtest/gtest.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "mate_test_fixture.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_texts.h"

namespace cad::ui {
namespace {

using namespace mate_kind;
using test::MateFixture;

// Adds a maker of loose mates to the shared two-block assembly. The mates it returns are handed
// straight to the text functions and are not added to the assembly or solved, so the placed parts
// stay where the fixture put them.
class MateTextFixture : public MateFixture {
protected:
    // Both sides name faces that exist, the base's top and the lid's bottom, so a case that wants
    // an unresolved or missing side has to overwrite it afterwards. An empty optional means no
    // limit on that end.
    MateDef mate(const MateKind& kind, std::optional<double> min, std::optional<double> max) {
        MateDef m;
        m.id = MateId::new_id();
        m.name = "M1";
        m.kind = kind;
        m.a = {base, top(base)};
        m.b = {lid, bottom(lid)};
        m.min = min;
        m.max = max;
        return m;
    }
};

TEST_F(MateTextFixture, LimitsShowTheRangeAndTheValueMeasuredNow) {
    // The lid's bottom stands 7 mm up, 3 mm below the base's top face along its normal.
    const MateEntityGeometry nowhere;
    struct Case {
        const char* what;
        MateDef mate;
        std::string text;
    };
    // The key matches no face of the lid, so there is nothing to measure. The text then shows the
    // limit alone, and the stored 30 does not stand in for the measured value.
    MateDef unresolved = mate(Angle{30}, std::nullopt, 90);
    unresolved.b = {lid, EntityRef{MateEntityKind::Plane, "plane:9,9,9;0,0,1"}};
    // A fresh id belongs to no component, so this side fails one step earlier than an unknown face
    // does. The result has the same shape: the limits stay and the value is left out.
    MateDef missing = mate(Distance{5}, 1, std::nullopt);
    missing.a.first = ComponentId::new_id();
    // With limits the text shows the measured value, not the stored one: Distance 10 reads -3
    // because the lid's bottom is 3 mm below the base's top. Limits 20 and 5 are put in order as
    // 5–20, and 180.004 is rounded to 180. Without limits the stored value appears in brackets, as
    // 12.5 does, and Coincident ignores the 1 and 2 it was given.
    const Case cases[] = {
        {"both limits, given the wrong way round", mate(Distance{10}, 20, 5), "Distance -3 mm (limits 5–20 mm)"},
        {"a minimum only", mate(Distance{10}, 2.5, std::nullopt), "Distance -3 mm (limits ≥ 2.5 mm)"},
        {"an angle between the two faces", mate(Angle{10}, 0, 180.004), "Angle 180° (limits 0–180°)"},
        {"a side that does not resolve", unresolved, "Angle (limits ≤ 90°)"},
        {"a component that is gone", missing, "Distance (limits ≥ 1 mm)"},
        {"no limit", mate(Distance{12.5}, std::nullopt, std::nullopt), "Distance (12.5 mm)"},
        {"a kind without limits", mate(Coincident{}, 1, 2), "Coincident"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mate_kind_limits_text(MateTextIndex(state.active_session()), c.mate), c.text);
    }
}

TEST_F(MateTextFixture, ComponentsAndSidesAreNamedEvenWhenGoneOrSuppressed) {
    // Never added to the assembly, so each lookup of it has to end in the placeholder text.
    const ComponentId gone = ComponentId::new_id();
    EXPECT_EQ(component_display_name(state.active_session(), base), "Base");
    EXPECT_EQ(component_display_name(state.active_session(), ASSEMBLY_ORIGIN_ID), "Assembly Origin");
    EXPECT_EQ(component_display_name(state.active_session(), gone), "(missing)");

    const EntityRef front{MateEntityKind::Plane, "origin:front"};
    const EntityRef unknown{MateEntityKind::Plane, "plane:9,9,9;0,0,1"};
    // The expected face label is taken from the candidates of the loaded part instead of being
    // written out here, so the test does not depend on how faces are labelled.
    const auto& listed = assembly_tab_state(state.active_session()).mate_candidates.at(base);
    const auto top_face = std::find_if(listed.begin(), listed.end(),
                                       [&](const MateEntityGeometry& e) { return e.signature == top(base).signature; });
    // Must stop the test here, because the table below reads the label through this iterator and
    // the end iterator cannot be dereferenced.
    ASSERT_NE(top_face, listed.end());
    // An empty label would let the first case pass on "Base · " alone, with no face named.
    EXPECT_FALSE(top_face->label.empty());
    find_component(state.active_session().assembly(), lid)->suppressed = true;

    struct Case {
        const char* what;
        MateKind kind;
        MateSide side;
        std::string text;
    };
    // What is known about the component decides how much is said of the entity. A missing
    // component still gets its standard plane named, since that name does not depend on a loaded
    // part. A suppressed one stops at "(suppressed)", and a lock stops at the component name
    // although its face would resolve.
    const Case cases[] = {
        {"a listed face", Coincident{}, {base, top(base)}, "Base · " + top_face->label},
        {"a standard plane", Parallel{}, {base, front}, "Base · Front Plane (XZ)"},
        {"the assembly origin",
         Coincident{},
         {ASSEMBLY_ORIGIN_ID, {MateEntityKind::Axis, "asm-origin:z"}},
         "Assembly Origin · Z Axis"},
        {"a face that is gone", Coincident{}, {base, unknown}, "Base · (unresolved)"},
        {"a component that is gone", Coincident{}, {gone, front}, "(missing) · Front Plane (XZ)"},
        {"a suppressed component", Coincident{}, {lid, bottom(base)}, "Lid (suppressed)"},
        {"a lock names components only", Lock{}, {base, top(base)}, "Base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mate_side_text(MateTextIndex(state.active_session()), c.kind, c.side), c.text);
    }
}

TEST_F(MateTextFixture, AMateNameSaysWhyItTakesNoPartInTheSolve) {
    add_stacking_mate();
    const MateId id = state.active_session().assembly().mates[0].id;
    // Builds a new index on each call, so it sees the edits made directly to the session between
    // the checks. The mate's own suppression comes in as an argument and is not taken from the
    // stored mate.
    const auto named = [&](bool suppressed) {
        return mate_name_text(MateTextIndex(state.active_session()), id, "Coincident1", suppressed);
    };
    EXPECT_EQ(named(false), "Coincident1");

    // Written into the report by hand, without a solve. It relies on a report already being there
    // after the stacking mate was added.
    assembly_tab_state(state.active_session()).mate_solve_report->unresolved_ids = {id};
    EXPECT_EQ(named(false), "Coincident1 (entity unavailable)");

    // The mate is still in the report's unresolved list, so two reasons now apply. The suppressed
    // component is the one named.
    find_component(state.active_session().assembly(), lid)->suppressed = true;
    EXPECT_EQ(named(false), "Coincident1 (suppressed with Lid)");
    // A mate suppressed itself keeps its plain name whatever its components are.
    EXPECT_EQ(named(true), "Coincident1");

    // A side on a pattern instance stands for the pattern's seed.
    find_component(state.active_session().assembly(), lid)->suppressed = false;
    // The lid is active again and the base is not, so the name in the last check can come from the
    // base alone.
    find_component(state.active_session().assembly(), base)->suppressed = true;
    ComponentPattern pattern;
    pattern.id = PatternId::new_id();
    pattern.name = "Pattern 1";
    pattern.seed = base;
    pattern.kind = LinearPatternDef{{1, 0, 0}, 30, 3};
    state.active_session().assembly().patterns.push_back(pattern);
    // The side no longer holds the base's id but the packed key of an instance. "Base" can
    // therefore be reached only through the seed of the pattern stored above.
    state.active_session().assembly().mates[0].a.first = pack_ref_key(*pattern_instance_id(pattern, 1));
    EXPECT_EQ(named(false), "Coincident1 (suppressed with Base)");
}

TEST_F(MateTextFixture, ARefusalNamesTheOtherMatesWithTheirComponents) {
    add_stacking_mate();
    struct Case {
        const char* what;
        std::vector<std::string> failing;
        std::vector<ComponentId> thrown;
        std::string text;
    };
    // The refused mate's own name is dropped from the list, so Coincident1 and Distance1 leave
    // Coincident1, which gets its components from the assembly. Ghost is not found there and stays
    // a bare name. With Distance1 alone nothing is left to blame and another sentence is used. A
    // thrown component takes precedence over the failing names, so Coincident1 goes unmentioned in
    // the last case.
    const Case cases[] = {
        {"another mate and the refused one",
         {"Coincident1", "Distance1"},
         {},
         "Mate rejected - inconsistent with Coincident1 (Base ↔ Lid)"},
        {"a name no mate has",
         {"Ghost", "Coincident1"},
         {},
         "Mate rejected - inconsistent with Ghost, Coincident1 (Base ↔ Lid)"},
        {"only the refused mate",
         {"Distance1"},
         {},
         "Mate rejected - inconsistent: no position of the free parts satisfies it"},
        {"a component thrown away",
         {"Coincident1"},
         {lid},
         "Mate rejected - solving it would throw Lid far outside the assembly; nothing was changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssemblySolveReport report;
        // The outcome is the same in all four cases, so the wording is chosen by the two lists
        // below and by the name of the refused mate.
        report.outcome = solve_outcome::Inconsistent{};
        report.failing_mate_names = c.failing;
        report.thrown_components = c.thrown;
        EXPECT_EQ(mate_rejection_message(state.active_session().assembly(), report, "Distance1"), c.text);
    }
}

}  // namespace
}  // namespace cad::ui
