// A bracket on a base plate in the real window, driven through the test mode's verbs: held on the
// plate's top face by Coincident1 and on its hole by Concentric1 and a 20 mm Screw1, with the
// plate made 15 mm thick instead of 10 by Edit Part.
// - back in the assembly the hole's mates read as before and only Coincident1, whose face rose,
//   is skipped as unavailable; the bracket stays where it stood;
// - saved, closed and opened again, the assembly reads the same;
// - Edit Mate takes the new top face picked in the view, and the bracket rises onto it, turned a
//   quarter turn by the screw; so it stays through a save, a reopen and a rebuild.
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "program_test.h"
#include "qa_part_checks.h"
#include "support/mated_bracket.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
namespace m = test::mated;
using MatesAfterPartEditProgram = test::ProgramTest;

Json point(double x, double y, double z) { return {{"x", x}, {"y", y}, {"z", z}}; }

std::string status(QaRun& qa, const std::string& verb, Json args = Json::object()) {
    return status_of(ok(qa, verb, std::move(args)));
}

Json bracket(const Json& state) {
    for (const Json& c : state["data"]["assembly"]["components"])
        if (c["name"] == "bracket") return c;
    ADD_FAILURE() << "no bracket in " << state["data"]["assembly"].dump(2);
    return Json::object();
}

std::vector<std::string> mate_titles(const Json& state) {
    std::vector<std::string> out;
    for (const Json& row : state["data"]["assembly"]["panel"]["mates"]) out.push_back(row["title"]);
    return out;
}

// The bracket where the hand figures put it: over the hole at height `z`, turned `quarter` about
// the z axis as x, y, z, w (either sign of the quaternion, which is one turn).
void expect_bracket_at(const Json& state, double z, const std::vector<double>& quaternion) {
    const Json b = bracket(state);
    const std::vector<double> t = b["translation"].get<std::vector<double>>();
    ASSERT_EQ(t.size(), 3u) << b.dump();
    EXPECT_NEAR(t[0], m::kHoleX, 1e-4);
    EXPECT_NEAR(t[1], m::kHoleY, 1e-4);
    EXPECT_NEAR(t[2], z, 1e-4);
    const std::vector<double> q = b["rotation_xyzw"].get<std::vector<double>>();
    ASSERT_EQ(q.size(), 4u) << b.dump();
    const double sign = q[3] < 0 ? -1 : 1;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(sign * q[i], quaternion[i], 1e-4) << b.dump();
}

void open_bench(QaRun& qa, const fs::path& assembly) {
    ok(qa, "open", {{"path", assembly.string()}});
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
}

TEST_F(MatesAfterPartEditProgram, AThickerPlateKeepsTheHoleMatesAndTheTopIsPickedAgain) {
    const test::MatedBracket bench = test::saved_mated_bracket(dir.path());
    START_PROGRAM(qa, dir, bench.plate);
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    open_bench(qa, bench.assembly);
    Json state = settled_state(qa);
    const std::vector<std::string> titles = mate_titles(state);
    ASSERT_EQ(titles.size(), 3u) << state["data"]["assembly"].dump(2);
    ASSERT_EQ(titles[0], "Coincident1 \u2014 Coincident");
    const std::vector<double> upright{0, 0, 0, 1};
    expect_bracket_at(state, m::kThickness, upright);

    // Edit Part on the plate, picked beside the bracket: 10 mm becomes 15, saved on the way back.
    ok(qa, "pick_world", point(-40, 0, m::kThickness));
    ASSERT_EQ(ok(qa, "command", {{"name", "Edit Part"}})["mode"], "Part");
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "15"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Exit Edit Part"}});
    ASSERT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Save"}})["mode"], "Assembly");

    // The hole's axis did not move: its two mates read as they did. The top face rose.
    const std::vector<std::string> after_edit{"Coincident1 (entity unavailable) \u2014 Coincident", titles[1],
                                              titles[2]};
    state = settled_state(qa);
    EXPECT_EQ(mate_titles(state), after_edit);
    const std::string diagnostics = state["data"]["assembly"]["diagnostics"];
    EXPECT_NE(diagnostics.find("Skipped: Coincident1 (entity unavailable)"), std::string::npos) << diagnostics;
    EXPECT_EQ(status_of(state),
              "Assembly refreshed; positions preserved \u2014 0 component errors; unresolved mates: Coincident1; "
              "conflicting mates: none");
    expect_bracket_at(state, m::kThickness, upright);  // 5 mm into the plate until the mate is mended

    // Saved, closed and opened again: the same.
    ok(qa, "save");
    ok(qa, "close_session");
    open_bench(qa, bench.assembly);
    state = settled_state(qa);
    EXPECT_EQ(mate_titles(state), after_edit);
    expect_bracket_at(state, m::kThickness, upright);

    // Edit Mate on Coincident1 and the plate's new top picked: the bracket rises 5 mm onto it and
    // the 20 mm screw turns it with the rise. The plate's hole axis runs down from its upper
    // circle, so 5 up is 5 back along it: a quarter turn back about the bracket's bore, which
    // runs up, -90 degrees about z.
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit mate: Coincident1"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["mate_draft"]["a"], "plate \u00b7 (unresolved)");
    const std::string picked = status(qa, "pick_world", point(-40, 0, 15));
    EXPECT_TRUE(picked.starts_with("Mate A replaced: plate \u00b7 Plane ")) << picked;
    EXPECT_EQ(status(qa, "click", {{"role", "Button"}, {"name", "Apply"}}), "Edited mate");
    const double h = std::numbers::sqrt2 / 2;
    const std::vector<double> quarter_back{0, 0, -h, h};
    state = settled_state(qa);
    const std::vector<std::string> mended{titles[0], titles[1], titles[2]};
    EXPECT_EQ(mate_titles(state), mended);
    EXPECT_EQ(state["data"]["assembly"]["diagnostics"].get<std::string>().find("Skipped"), std::string::npos)
        << state["data"]["assembly"].dump(2);
    expect_bracket_at(state, 15, quarter_back);

    // Saved, reopened and rebuilt, it holds.
    ok(qa, "save");
    ok(qa, "close_session");
    open_bench(qa, bench.assembly);
    ok(qa, "command", {{"name", "Rebuild"}});
    state = settled_state(qa);
    EXPECT_EQ(mate_titles(state), mended);
    expect_bracket_at(state, 15, quarter_back);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
