// Typed values end to end: the real program in test mode on the 120 x 80 x 40 block (with a
// global W = 8), driven through the test mode's verbs and read back from its state reports:
// - Fillet on a top edge: a table of texts typed into Radius (units, an expression over W,
//   unreadable texts, a value outside the range): each read one shows what was made of it,
//   each refused one stays in the field with its reason beside it and Accept refuses with the
//   feature, the field and the reason; a radius the preview refuses keeps Accept unavailable with
//   the preview's error; only the radius the user saw (=W/2) is built, bound to its expression;
// - Edit Feature of a fillet to a radius the block cannot take: Accept unavailable with the
//   preview's refusal, which stands under the header as it is, the model unchanged after Cancel;
// - Edit Feature of a half-ring Revolve: -90 and 400 in Angle are brought to 0 and 360 degrees
//   with a note saying so; 0 is refused by the Revolve's own rule, 360 makes the full ring;
// - Smart Dimension typed 0 on the block's sketch is refused like a negative length, the editor
//   staying open; then an expression over W sizes the side.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "ring_part.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using TypedFieldsProgram = test::ProgramTest;

fs::path save_block(const fs::path& path, bool with_fillet) {
    Document part = new_part_document("Block");
    part.globals["W"] = "8";
    const FeatureId extrude = test::add_block(part, "Extrude1");
    if (with_fillet) {
        Fillet fillet;
        fillet.edges = {GeometryRef{.owning_feature = extrude,
                                    .kind = TopoKind::Edge,
                                    .hint = TopoHint{.point = {0, -40, 40}, .direction = {}, .measure = 120}}};
        fillet.radius = 5;
        insert_feature_node(part, "Fillet1", fillet);
    }
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The volume a round of `radius` along the block's 120 mm edge takes away.
double round_off(double radius) { return (1 - std::numbers::pi / 4) * radius * radius * 120; }

// A click on Accept that must be refused: the reason it gives.
std::string refused_accept(QaRun& qa) {
    const Json answer = qa.call("click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_NE(answer["ok"], true) << answer.dump(2);
    return answer["error"].is_string() ? answer["error"].get<std::string>() : answer.dump();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(TypedFieldsProgram, FilletRadiusReadsWhatTheUserTypedOrRefusesItOutLoud) {
    START_PROGRAM(qa, dir, save_block(dir / "block.cadpart", false));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ASSERT_NEAR(volume(settled_state(qa)), test::kBlockVolume, 1e-3);
    ok(qa, "pick_world", {{"x", 0.0}, {"y", -40.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Fillet"}});

    struct Case {
        std::string typed;
        std::string shown;   // what the field holds afterwards
        std::string reason;  // beside the field and in Accept's refusal; empty when it reads
    };
    const Case refused[] = {
        {"abc", "abc", "'abc' is not a number"},
        {"", "", "enter a value"},
        {"1,5", "1,5", "'1,5' is not a number"},
        {"1e300", "1e300", "'1e300' is not a number"},
        {"-1", "-1", "-1 mm is outside 0 mm to 1000000 mm"},
        {"=V", "=V", "undefined variable 'V'"},
    };
    for (const Case& c : refused) {
        const Json set = ok(qa, "set_value", {{"name", "Radius"}, {"value", c.typed}});
        EXPECT_EQ(set["data"]["value"], c.shown) << c.typed << set.dump(2);
        EXPECT_TRUE(test::qa_shows(qa, "Label", "Radius: " + c.reason)) << c.typed;
        const std::string why = refused_accept(qa);
        EXPECT_TRUE(contains(why, "Fillet1 Radius: " + c.reason)) << c.typed << ": " << why;
        EXPECT_NEAR(volume(settled_state(qa)), test::kBlockVolume, 1e-3) << c.typed << ": nothing built";
    }

    // 2 in reads as 50.8 mm, as a sketch dimension reads it; the 40 mm block cannot take that
    // round, and Accept says what the preview said.
    EXPECT_EQ(ok(qa, "set_value", {{"name", "Radius"}, {"value", "2 in"}})["data"]["value"], "50.8 mm");
    const std::string too_big = refused_accept(qa);
    EXPECT_TRUE(contains(too_big, "The feature fails to build") || contains(too_big, "fails to build")) << too_big;
    EXPECT_NEAR(volume(settled_state(qa)), test::kBlockVolume, 1e-3);

    // The radius is one of the values an equation drives: the field shows what drives it.
    EXPECT_EQ(ok(qa, "set_value", {{"name", "Radius"}, {"value", "=W/2"}})["data"]["value"], "=W/2");
    const Json accepted = ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const std::string said = status_of(accepted);
    EXPECT_TRUE(said == "Fillet1 created" || said.starts_with("Rebuilt ")) << accepted.dump(2);
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Fillet1"})) << state.dump(2);
    EXPECT_NEAR(volume(state), test::kBlockVolume - round_off(4), 1e-2);
    const Document saved = saved_part(qa);
    EXPECT_NEAR(std::get<Fillet>(saved.features[1].def).radius, 4.0, 1e-12);
    EXPECT_EQ(saved.feature_equations.at(saved.features[1].id).at("FilletRadius"), "W/2") << "bound, not read once";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(TypedFieldsProgram, AnEditThePreviewRefusesCannotBeAccepted) {
    START_PROGRAM(qa, dir, save_block(dir / "block.cadpart", true));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const double rounded = test::kBlockVolume - round_off(5);
    ASSERT_NEAR(volume(settled_state(qa)), rounded, 1e-2);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Fillet1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    EXPECT_EQ(ok(qa, "set_value", {{"name", "Radius"}, {"value", "45"}})["data"]["value"], "45 mm");
    const std::string why = refused_accept(qa);
    EXPECT_TRUE(contains(why, "The feature fails to build: ")) << why;
    // Under the header the preview's refusal stands as the preview said it: it is no value error.
    const std::string reason = why.substr(why.find("The feature fails to build: "));
    EXPECT_TRUE(test::qa_shows(qa, "Label", reason)) << reason;
    EXPECT_FALSE(test::qa_shows(qa, "Label", "Value error: " + reason));
    EXPECT_NEAR(volume(settled_state(qa)), rounded, 1e-2) << "only previewed";
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    EXPECT_NEAR(volume(settled_state(qa)), rounded, 1e-2);
    EXPECT_NEAR(std::get<Fillet>(saved_part(qa).features[1].def).radius, 5.0, 1e-12);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(TypedFieldsProgram, RevolveAngleSaysWhatItMadeOfAnAngleBeyondItsRange) {
    START_PROGRAM(qa, dir, test::saved_half_ring(dir / "half.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const double ring = test::full_ring_volume();
    ASSERT_NEAR(volume(settled_state(qa)), ring / 2, ring * 1e-6);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Revolve1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});

    EXPECT_EQ(ok(qa, "set_value", {{"name", "Angle"}, {"value", "-90"}})["data"]["value"], "0°");
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Angle: -90° is outside 0° to 360°; 0° is used"));
    const std::string why = refused_accept(qa);
    EXPECT_TRUE(contains(why, "Revolve angle must be finite and between 0 and 360 degrees")) << why;
    EXPECT_NEAR(volume(settled_state(qa)), ring / 2, ring * 1e-6);

    EXPECT_EQ(ok(qa, "set_value", {{"name", "Angle"}, {"value", "400"}})["data"]["value"], "360°");
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Angle: 400° is outside 0° to 360°; 360° is used"));
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_NEAR(volume(settled_state(qa)), ring, ring * 1e-6);
    EXPECT_NEAR(std::get<Revolve>(saved_part(qa).features[0].def).angle, 2 * std::numbers::pi, 1e-9);
    ok(qa, "quit", {{"discard", true}});
}

Json type_dimension(QaRun& qa, const std::string& text) {
    ok(qa, "set_value", {{"name", "Dimension value"}, {"value", text}});
    return ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}});
}

TEST_F(TypedFieldsProgram, AZeroDrivingLengthIsRefusedLikeANegativeOne) {
    START_PROGRAM(qa, dir, save_block(dir / "block.cadpart", false));
    ok(qa, "resize", {{"width", 800}, {"height", 600}});
    ASSERT_NEAR(volume(settled_state(qa)), test::kBlockVolume, 1e-3);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ASSERT_EQ(ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}})["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "command", {{"name", "Smart Dimension"}});
    ok(qa, "pick_world", {{"x", -60.0}, {"y", 0.0}, {"z", 0.0}});
    ok(qa, "pick_world", {{"x", -75.0}, {"y", 0.0}, {"z", 0.0}});

    for (const char* typed : {"0", "-5", "=W-8"}) {
        const std::string said = status_of(type_dimension(qa, typed));
        const std::string expected =
            std::string(typed) == "-5" ? "length cannot be negative" : "length must be greater than zero";
        EXPECT_EQ(said, "Dimension input rejected: " + expected) << typed;
        const Json state = settled_state(qa);
        const Json& dialogs = state["data"]["dialogs"];
        EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), Json("Edit Dimension")), dialogs.end())
            << typed << ": the editor stays open with the reason";
    }
    EXPECT_EQ(status_of(type_dimension(qa, "=W*5")).rfind("Dimension updated", 0), 0u);
    EXPECT_EQ(ok(qa, "command", {{"name", "Exit Sketch"}})["mode"], "Part");
    const double sized = volume(settled_state(qa));
    EXPECT_NEAR(sized, 120.0 * 40.0 * 40.0, 1e-3) << "the side is W * 5 = 40 mm";
    EXPECT_NEAR(test::rebuilt_volume(qa), sized, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
