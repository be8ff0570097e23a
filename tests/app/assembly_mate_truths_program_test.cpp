// Mates that say the truth about themselves, end to end: the real program in test mode on the
// bench of a grounded plate (100 x 100 x 10, holes of diameter 20 at (+-30, +-30)), a free shaft
// (diameter 20, 40 long) and a bushing seated on the plate's top, driven through the test mode's
// verbs and checked against figures worked out by hand:
// - a Screw of pitch 10 mm between a hole and the shaft turns the shaft whichever axis is picked
//   first: the shaft typed a quarter turn about z travels 2.5 mm along the hole, with 1 degree of
//   freedom left to it, and a first pick of a screw says the second is the part that turns;
// - a Distance between two faces at right angles is refused at the pick, naming itself, its two
//   faces and the angle; a Distance the seat forbids names the seat and no other mate;
// - the Mates panel's solve line after a component is deleted and another inserted;
// - the kind chosen after the two picks keeps them, and Apply clicked while the kind list is open
//   applies the mate;
// - a part file written over is read again and says so; one deleted names the component and file,
//   and put back after a Rebuild ran without it, it is read again unasked;
// - the solve line follows a part file read again: the shaft written without its faces skips the
//   Distance to it (9 degrees of freedom, by hand 3 + 6), put back it counts 8 (3 + 5) again;
// - the limits ticked on a Distance of 10 start at 0 and hold it at 0: the editor says so before
//   Apply and the status after it, and the list, the saved file and the shaft all read 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "bench_program.h"
#include "document/document.h"
#include "file_io/part_file.h"
#include "plate_shaft_bushing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
namespace p = test::psb;
using test::component_at;
using test::world_point;

std::string diagnostics(QaRun& qa) { return settled_state(qa)["data"]["assembly"]["diagnostics"].get<std::string>(); }

class AssemblyMateTruthsProgram : public test::BenchProgram {
protected:
    void SetUp() override {
        BenchProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        show_bench();
    }

    void choose_kind(const std::string& entry) {
        ok(*run, "click", {{"role", "ComboBox"}, {"name", "Kind"}});
        ok(*run, "click", {{"role", "ListBoxOption"}, {"name", entry}});
    }
    // A click beside the model: no selection for the Mate command to take first.
    void clear_selection() { ok(*run, "click_viewport", {{"x", 0.03}, {"y", 0.97}}); }
    // The Mate command on the plate's top and the shaft's top, the kind then chosen: Distance (10 mm).
    void draft_plate_to_shaft_distance() {
        clear_selection();
        ok(*run, "command", {{"name", "Mate"}});
        ok(*run, "pick_world", world_point(-40, 0, p::kPlateThickness));
        ok(*run, "pick_world", world_point(100, 5, p::kShaftLength));
        choose_kind("Distance (10 mm)");
    }
};

TEST_F(AssemblyMateTruthsProgram, AScrewTurnsTheShaftWhicheverAxisIsPickedFirst) {
    QaRun& qa = *run;
    // A typed turn is solved with the mates.
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Solve after edit"}});
    // The screw puts the free shaft, standing at (100, 0), into the hole at (30, 30).
    const auto screw_then_quarter_turn = [&](bool shaft_first) {
        clear_selection();
        ok(qa, "command", {{"name", "Mate"}});
        choose_kind("Screw (pitch=10 mm)");
        const Json shaft_face = world_point(100 + p::kShaftRadius, 0, 25);
        const Json hole_face = world_point(30 - p::kShaftRadius, 30, 5);
        const Json first = ok(qa, "pick_world", shaft_first ? shaft_face : hole_face);
        EXPECT_TRUE(status_of(first).ends_with("choose the axis of the part that turns and travels along it"))
            << status_of(first);
        ok(qa, "pick_world", shaft_first ? hole_face : shaft_face);
        const Json state = settled_state(qa);
        if (shaft_first) {
            EXPECT_EQ(status_of(state),
                      "plate holds still, so shaft turns and travels along its axis; the screw's sides were swapped "
                      "\u2014 click Apply");
        }
        EXPECT_TRUE(state["data"]["assembly"]["mate_draft"]["a"].get<std::string>().starts_with("plate \u00b7"))
            << state["data"]["assembly"]["mate_draft"].dump(2);
        EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Added mate");
        Json placed = settled_state(qa);
        EXPECT_NEAR(component_at(placed, "shaft", 0), 30, 1e-6) << "on the hole's axis";
        EXPECT_NEAR(component_at(placed, "shaft", 1), 30, 1e-6);
        // Shaft: 6 free, the coaxial rows take 4, the screw's coupling 1; the bushing on its seat 3.
        EXPECT_EQ(diagnostics(qa), "Solved \u2014 4 DOF remain");
        ok(qa, "pick_world", world_point(30, 35, p::kShaftLength));
        ok(qa, "set_value", {{"name", "Rotation Z"}, {"value", "90"}});
        // The solve keeps the turn and the travel coupled: 10 mm for a whole turn.
        const Json turned = settled_state(qa);
        const double z = component_at(turned, "shaft", 2);
        const double turn = test::assembly_component(turned, "shaft")["rotation_xyz_deg"][2].get<double>();
        EXPECT_NEAR(std::abs(turn), 90, 1e-3);
        EXPECT_NEAR(std::abs(z), 10 * std::abs(turn) / 360, 1e-6);
        return z;
    };
    const double travelled = screw_then_quarter_turn(true);
    EXPECT_NEAR(std::abs(travelled), 10.0 / 4, 1e-4) << "a quarter of the 10 mm pitch";
    ok(qa, "command", {{"name", "Undo"}});
    ok(qa, "command", {{"name", "Undo"}});
    EXPECT_NEAR(component_at(settled_state(qa), "shaft", 0), 100, 1e-9) << "back where it stood";
    EXPECT_NEAR(screw_then_quarter_turn(false), travelled, 1e-6) << "the same mate the other way round";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyMateTruthsProgram, ARefusedMateNamesItselfItsFacesAndOnlyTheMatesInItsWay) {
    QaRun& qa = *run;
    // The plate's side x = 50 and the shaft's top: at right angles, no distance between them.
    clear_selection();
    ok(qa, "command", {{"name", "Mate"}});
    choose_kind("Distance (10 mm)");
    ok(qa, "pick_world", world_point(p::kPlateHalf, 0, 5));
    const std::string said = status_of(ok(qa, "pick_world", world_point(100, 5, p::kShaftLength)));
    EXPECT_TRUE(said.starts_with("Mate B: shaft \u00b7 ")) << said;
    const std::string refusal_start = "Distance1 (plate \u00b7 ";
    const auto refusal_at = said.find(refusal_start);
    ASSERT_NE(refusal_at, std::string::npos) << said;
    const std::string refusal = said.substr(refusal_at);
    EXPECT_NE(refusal.find(" \u2194 shaft \u00b7 "), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(") cannot hold: its faces stand at 90\u00b0 to each other, and a distance is measured "
                           "between parallel faces; choose Aligned or Anti-aligned to turn them parallel"),
              std::string::npos)
        << refusal;
    const Json refused = qa.call("click", {{"role", "Button"}, {"name", "Apply"}});
    EXPECT_NE(refused["ok"], true);
    EXPECT_NE(refused["error"].get<std::string>().find(refusal), std::string::npos) << refused.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});

    // The shaft held in the hole at (-30, -30) by Concentric1, unrelated to the seat; then a
    // Distance of 5 between the plate's top and the seated bushing's top, which the seat holds at
    // the bushing's height of 10: the seat is named, the shaft's mate is not.
    clear_selection();
    ok(qa, "command", {{"name", "Mate"}});
    ok(qa, "pick_world", world_point(-30 - p::kShaftRadius, -30, 5));
    ok(qa, "pick_world", world_point(100 + p::kShaftRadius, 0, 20));
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Added mate");
    clear_selection();
    ok(qa, "command", {{"name", "Mate"}});
    choose_kind("Distance (10 mm)");
    ok(qa, "pick_world", world_point(-40, 0, p::kPlateThickness));
    ok(qa, "pick_world", world_point(12.5, 0, p::kPlateThickness + p::kBushingHeight));
    ok(qa, "set_value", {{"name", "Distance (mm)"}, {"value", "5"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Refused - conflicts with: Coincident1"));
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})),
              "Mate rejected - inconsistent with Coincident1 (plate \u2194 bushing)");
    EXPECT_EQ(settled_state(qa)["data"]["assembly"]["mates"].size(), 2u) << "nothing added";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyMateTruthsProgram, TheSolveLineCountsTheAssemblyAfterADeleteAndAnInsert) {
    QaRun& qa = *run;
    // The bushing on its seat keeps 3 of its 6; the free shaft 6.
    ok(qa, "command", {{"name", "Rebuild"}});
    EXPECT_EQ(diagnostics(qa), "Solved \u2014 9 DOF remain");
    ok(qa, "pick_world", world_point(100, 5, p::kShaftLength));
    ok(qa, "command", {{"name", "Delete"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
    EXPECT_EQ(diagnostics(qa), "Solved \u2014 3 DOF remain");
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", parts.shaft.string()}});
    ok(qa, "command", {{"name", "Insert Component"}});
    ok(qa, "click_viewport", {{"x", 0.8}, {"y", 0.3}});
    EXPECT_EQ(diagnostics(qa), "Solved \u2014 9 DOF remain");
    // The seated bushing goes, and its seat with it: nothing is left to solve.
    ok(qa, "pick_world", world_point(12.5, 0, p::kPlateThickness + p::kBushingHeight));
    ok(qa, "command", {{"name", "Delete"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
    const Json state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["mates"], Json::array());
    EXPECT_EQ(state["data"]["assembly"]["panel"]["solve"], Json::array()) << "no line names the seat";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyMateTruthsProgram, AKindChosenAfterThePicksKeepsThemAndApplyWorksPastAnOpenList) {
    QaRun& qa = *run;
    draft_plate_to_shaft_distance();
    Json state = settled_state(qa);
    EXPECT_EQ(status_of(state), "Kind changed to Distance (10 mm) \u2014 click Apply");
    const Json& draft = state["data"]["assembly"]["mate_draft"];
    EXPECT_TRUE(draft["a"].get<std::string>().starts_with("plate \u00b7 ")) << draft.dump(2);
    EXPECT_TRUE(draft["b"].get<std::string>().starts_with("shaft \u00b7 ")) << draft.dump(2);
    ok(qa, "set_value", {{"name", "Distance (mm)"}, {"value", "15"}});

    // The list opened again and left open: the click on Apply still applies.
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Kind"}});
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Added mate");
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["mate_form_open"], false);
    // The shaft's top 15 above the plate's top.
    EXPECT_NEAR(component_at(state, "shaft", 2) + p::kShaftLength, p::kPlateThickness + 15, 1e-6);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyMateTruthsProgram, LimitsTickedOutsideTheDistanceHoldItThereAndSaySo) {
    QaRun& qa = *run;
    // The shaft's top 10 above the plate's top (z = 10): the shaft stands at z = -20.
    draft_plate_to_shaft_distance();
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Added mate");
    Json state = settled_state(qa);
    EXPECT_NEAR(component_at(state, "shaft", 2), -20, 1e-6);
    const auto edit_distance = [&] {
        // Each row's Edit is named by its mate.
        EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Edit mate: Distance1"}})),
                  "Editing Distance1");
    };

    // Min and Max ticked start at 0: the form says what that makes of the 10 before Apply.
    edit_distance();
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Limits"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Min (mm)"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Max (mm)"}});
    const std::string held = "Distance 10 mm is outside the limits 0\u20130 mm; 0 mm is used";
    EXPECT_TRUE(test::qa_shows(qa, "Label", held));
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Edited mate \u2014 " + held);

    // The list, the file and the shaft read the same 0: its top on the plate's.
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["panel"]["mates"][1]["title"],
              "Distance1 \u2014 Distance 0 mm (limits 0\u20130 mm)");
    EXPECT_NEAR(component_at(state, "shaft", 2), -30, 1e-6);
    ok(qa, "save");
    const Json stored = Json::parse(test::read_all(bench))["assembly"]["mates"][1];
    EXPECT_EQ(stored["kind"], Json({{"distance", 0.0}})) << stored.dump(2);
    EXPECT_EQ(stored["min"], 0.0);
    EXPECT_EQ(stored["max"], 0.0);

    // The limits cleared again (their section stays open), the mate is a Distance of the 0 it
    // held: nothing moves.
    edit_distance();
    EXPECT_EQ(settled_state(qa)["data"]["assembly"]["mate_draft"]["kind"], Json({{"distance", 0.0}}));
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Min (mm)"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Max (mm)"}});
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Edited mate");
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["panel"]["mates"][1]["title"], "Distance1 \u2014 Distance (0 mm)");
    EXPECT_NEAR(component_at(state, "shaft", 2), -30, 1e-6);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyMateTruthsProgram, APartFileWrittenOverIsReadAgainAndAGoneOneIsNamed) {
    QaRun& qa = *run;
    const auto shaft_height = [&] {
        const Json c = test::assembly_component(settled_state(qa), "shaft");
        return c["local_bounds_mm"]["max"][2].get<double>() - c["local_bounds_mm"]["min"][2].get<double>();
    };
    EXPECT_NEAR(shaft_height(), p::kShaftLength, 1e-3);

    // Another program writes the shaft 60 long: the assembly reads it again and says so.
    test::save_shaft(parts.shaft, 60);
    Json state;
    for (int i = 0; i < 50 && shaft_height() < 50; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NEAR(shaft_height(), 60, 1e-3);
    state = settled_state(qa);
    EXPECT_EQ(status_of(state), "shaft.cadpart changed on disk: shaft read again") << state.dump(2);

    // Deleted: the last shaft stays on screen and the status line names the file and its user.
    fs::remove(parts.shaft);
    std::string said;
    for (int i = 0; i < 50 && said.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string now = status_of(settled_state(qa));
        if (now.find("no longer on disk") != std::string::npos) said = now;
    }
    EXPECT_EQ(said,
              "shaft.cadpart (used by shaft) is no longer on disk \u2014 the assembly still shows the last version it "
              "built");
    // Rebuilt, the component says which file it misses and where.
    ok(qa, "command", {{"name", "Rebuild"}});
    state = settled_state(qa);
    ASSERT_EQ(state["data"]["assembly"]["errors"].size(), 1u) << state.dump(2);
    EXPECT_EQ(state["data"]["assembly"]["errors"][0],
              "shaft: The part file shaft.cadpart of shaft is missing: nothing is at " + parts.shaft.string());

    // Put back: read again at the next look, no second Rebuild asked for.
    test::save_shaft(parts.shaft, 40);
    for (int i = 0; i < 50 && !settled_state(qa)["data"]["assembly"]["errors"].empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state = settled_state(qa);
    EXPECT_TRUE(state["data"]["assembly"]["errors"].empty()) << state.dump(2);
    EXPECT_EQ(status_of(state), "shaft.cadpart is on disk again: shaft read again") << state.dump(2);
    EXPECT_NEAR(shaft_height(), p::kShaftLength, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyMateTruthsProgram, TheSolveLineFollowsAPartFileReadAgain) {
    QaRun& qa = *run;
    // The seated bushing keeps 3 of its 6 and the free shaft 6; a Distance from the plate's top to
    // the shaft's top takes one of the shaft's.
    draft_plate_to_shaft_distance();
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Added mate");
    EXPECT_EQ(diagnostics(qa), "Solved \u2014 8 DOF remain");

    // Another program writes the shaft's file with no body: the Distance has no face to hold, and
    // the line counts what is left, 3 + 6.
    const auto wait_for = [&](const std::string& line) {
        for (int i = 0; i < 50 && diagnostics(qa) != line; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return diagnostics(qa);
    };
    Document empty = new_part_document("shaft");
    ASSERT_TRUE(save_part_file(empty, parts.shaft));
    EXPECT_EQ(wait_for("Solved \u2014 9 DOF remain\nSkipped: Distance1 (entity unavailable)"),
              "Solved \u2014 9 DOF remain\nSkipped: Distance1 (entity unavailable)");
    // The old shaft back: 3 + 5 again.
    test::save_shaft(parts.shaft, p::kShaftLength);
    EXPECT_EQ(wait_for("Solved \u2014 8 DOF remain"), "Solved \u2014 8 DOF remain");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
