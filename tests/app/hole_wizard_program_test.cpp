// The Hole Wizard end to end: the real program in test mode on a saved 120 x 80 x 40 block, driven
// only through the test mode's verbs and read back from its state reports and saved files:
// - with the top face picked, Hole Wizard opens a positions sketch on it; a click places a centre,
//   where the sketch then shows the hole's outline, and "Finish Positions" opens the hole's page;
// - on the Type step, size M6 (Normal fit, Through All by default) and OK cut the M6 clearance
//   hole: the volume drops by a 6.6 mm cylinder through the 40 mm block, and the saved hole names
//   its standard size;
// - saved and opened again, the same volume;
// - Apply in the left panel during the positions step completes them as Finish Positions does, and
//   Apply once more creates the hole;
// - Save while the wizard is open, in its positions sketch or after Finish Positions, writes the
//   part as Cancel would leave it (no positions sketch, no hole) and the wizard stays open; its OK
//   then leaves the tab unsaved, and the next save holds the hole. The autosave backup, which a
//   crash would offer to recover, holds the same part as each save, and the hole once it is in;
// - a centre clicked 1 mm inside the face's edge snaps onto the edge and says so, with how to place
//   it freely; Ctrl-clicked it lands where clicked: the two M3 holes cut half a 3.4 mm disc and all
//   but the 1 mm-off segment of one, through the 40 mm block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/png_image.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using HoleWizardProgram = test::ProgramTest;

using test::kBlockVolume;

TEST_F(HoleWizardProgram, M6ThroughHoleOnTheBlockSurvivesSaveAndReopen) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), kBlockVolume, 1e-3) << state.dump(2);

    // The top face, then Hole Wizard: a positions sketch on that face with the Point tool.
    ok(qa, "pick_world", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}});
    const Json started = ok(qa, "command", {{"name", "Hole Wizard"}});
    EXPECT_EQ(started["mode"], "SketchEdit") << started.dump(2);

    // The hole shows at each placed centre in the preview's violet (lighter in the dark theme),
    // here with the pointer away at the other end of the face.
    const auto violet_pixels = [&](const std::string& label) {
        ok(qa, "hover_world", {{"x", -40.0}, {"y", -20.0}, {"z", 40.0}});
        settled_state(qa);
        const Json shot = ok(qa, "screenshot", {{"label", label}});
        const auto png = test::read_png_image(qa.dir() / shot["png"].get<std::string>());
        EXPECT_TRUE(png);
        return png ? png->count_near({91, 31, 209}, 6) + png->count_near({169, 139, 255}, 6) : 0;
    };
    const std::size_t unplaced = violet_pixels("no-centre");
    ok(qa, "pick_world", {{"x", 20.0}, {"y", 10.0}, {"z", 40.0}});
    EXPECT_GT(violet_pixels("one-centre"), unplaced + 20) << "the outline of the hole at the placed centre";
    const Json finished = ok(qa, "click", {{"role", "Button"}, {"name", "Finish Positions"}});
    state = ok(qa, "state");
    EXPECT_EQ(state["mode"], "Part") << state.dump(2);
    EXPECT_EQ(state["data"]["part"]["feature_draft"]["kind"], "Hole") << state.dump(2);
    EXPECT_EQ(status_of(finished), "Hole Wizard: preview ready; review the hole settings, then accept to create")
        << finished.dump(2);

    // The Type step: M6; the fit stays Normal and the end Through All.
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Hole Wizard: Type page"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Hole size"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "M6"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_TRUE(state["data"]["part"]["feature_draft"].is_null()) << state.dump(2);
    const double cylinder = std::numbers::pi * 3.3 * 3.3 * 40.0;
    EXPECT_NEAR(volume(state), kBlockVolume - cylinder, 1e-2) << state.dump(2);

    const Document saved = saved_part(qa);
    ASSERT_EQ(saved.features.size(), 2u);
    const auto* hole = std::get_if<Hole>(&saved.features.back().def);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->kind, HoleKind(hole_kind::Through{6.6}));
    EXPECT_EQ(hole->wizard, (HoleWizardSpec{HoleStandard::IsoMetric, "M6", ClearanceFit::Normal, std::nullopt}));

    const std::string path = ok(qa, "save")["file_path"];
    ok(qa, "open", {{"path", path}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), kBlockVolume - cylinder, 1e-2) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(HoleWizardProgram, ApplyInThePanelFinishesThePositionsAndCreatesTheHole) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);

    ok(qa, "pick_world", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Hole Wizard"}});
    ok(qa, "pick_world", {{"x", 20.0}, {"y", 10.0}, {"z", 40.0}});
    const Json applied = ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    Json state = ok(qa, "state");
    EXPECT_EQ(state["mode"], "Part") << "the positions sketch is left\n" << state.dump(2);
    EXPECT_EQ(state["data"]["part"]["feature_draft"]["kind"], "Hole") << state.dump(2);
    EXPECT_EQ(status_of(applied), "Hole Wizard: preview ready; review the hole settings, then accept to create")
        << applied.dump(2);

    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    EXPECT_TRUE(state["data"]["part"]["feature_draft"].is_null()) << state.dump(2);
    EXPECT_LT(volume(state), kBlockVolume - 1.0) << "the hole is cut\n" << state.dump(2);
    const Document saved = saved_part(qa);
    ASSERT_EQ(saved.features.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Hole>(saved.features.back().def));
    ok(qa, "quit", {{"discard", true}});
}

// The part the autosave backup of the tab holds, written now.
Document backed_up(QaRun& qa) {
    const Json written = ok(qa, "autosave_now");
    if (!written["data"]["autosave_path"].is_string()) {
        ADD_FAILURE() << written.dump(2);
        return {};
    }
    auto part = load_part_file(written["data"]["autosave_path"].get<std::string>());
    EXPECT_TRUE(part) << part.error().to_string();
    return part ? std::move(*part) : Document{};
}

TEST_F(HoleWizardProgram, SaveWhileTheWizardIsOpenWritesThePartFromBeforeIt) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);
    const Document before = saved_part(qa);
    ASSERT_EQ(before.features.size(), 1u);
    ASSERT_EQ(before.sketches.size(), 1u);

    ok(qa, "pick_world", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Hole Wizard"}});
    ok(qa, "pick_world", {{"x", 20.0}, {"y", 10.0}, {"z", 40.0}});
    // In the positions sketch, then on the hole's page: each save writes the block alone.
    for (const bool finished : {false, true}) {
        if (finished) ok(qa, "click", {{"role", "Button"}, {"name", "Finish Positions"}});
        const Document written = saved_part(qa);
        EXPECT_EQ(written.features.size(), 1u) << "finished " << finished;
        EXPECT_EQ(written.sketches.size(), 1u) << "no positions sketch, finished " << finished;
        const Document backup = backed_up(qa);
        EXPECT_EQ(backup.features.size(), 1u) << "finished " << finished;
        EXPECT_EQ(backup.sketches.size(), 1u) << "no positions sketch in the backup, finished " << finished;
        const Json state = ok(qa, "state");
        EXPECT_EQ(state["mode"], finished ? "Part" : "SketchEdit") << state.dump(2);
        EXPECT_TRUE(state["dirty"].get<bool>()) << "the tab still holds the wizard's sketch\n" << state.dump(2);
    }
    Json state = ok(qa, "state");
    EXPECT_EQ(state["data"]["part"]["feature_draft"]["kind"], "Hole") << "the wizard is still open\n" << state.dump(2);

    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    EXPECT_TRUE(state["dirty"].get<bool>()) << state.dump(2);
    // The default hole: M3 normal fit, 3.4 mm through the 40 mm block.
    const double cylinder = std::numbers::pi * 1.7 * 1.7 * 40.0;
    EXPECT_NEAR(volume(state), kBlockVolume - cylinder, 1e-2) << state.dump(2);
    const Document backup = backed_up(qa);
    EXPECT_EQ(backup.features.size(), 2u);
    EXPECT_EQ(backup.sketches.size(), 2u);
    const Document with_hole = saved_part(qa);
    EXPECT_EQ(with_hole.features.size(), 2u);
    EXPECT_EQ(with_hole.sketches.size(), 2u);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(HoleWizardProgram, ACentreSnappedOntoTheFacesEdgeSaysSo) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);

    ok(qa, "pick_world", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Hole Wizard"}});
    const Json snapped = ok(qa, "pick_world", {{"x", 59.0}, {"y", 10.0}, {"z", 40.0}});
    EXPECT_EQ(status_of(snapped),
              "Hole center 1 placed on a model edge, where the pointer snapped; hold Ctrl while clicking to place it "
              "where you click, or Smart Dimension it from the Origin");
    const Json free = ok(qa, "pick_world", {{"x", 59.0}, {"y", -10.0}, {"z", 40.0}, {"modifiers", {"ctrl"}}});
    EXPECT_EQ(status_of(free), "Hole center 2 placed; add another or Smart Dimension it from the Origin");
    ok(qa, "click", {{"role", "Button"}, {"name", "Finish Positions"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});

    // The default M3 clearance hole, r = 1.7: on the edge x = 60 half its disc lies in the block;
    // 1 mm inside it all but the segment beyond the edge.
    const double r = 1.7;
    const double disc = std::numbers::pi * r * r;
    const double beyond = r * r * std::acos(1.0 / r) - 1.0 * std::sqrt(r * r - 1.0);
    const Json state = settled_state(qa);
    EXPECT_NEAR(volume(state), kBlockVolume - 40.0 * (disc / 2 + disc - beyond), 1e-2) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
