// The Properties panel end to end: the real program in test mode on a saved block with a free,
// empty sketch beside it, driven only through the test mode's verbs and read back from its
// answers and the file it saves:
// - a sketch selected in the tree shows its name and status in the panel, and the panel's
//   "Edit Sketch" opens it;
// - a face picked in the view shows the face's section, whose "Create Reference Point" adds a
//   point at the face;
// - with nothing selected the panel stays open with its hint;
// - the Title row of "Document properties" set to a new text is one document change, and the
//   saved file holds it;
// - a custom material added and another removed in the Document Properties window, a custom
//   property removed from the panel and a body's own appearance given back to its material, each
//   in the saved file and shown again after it is opened again;
// - in an assembly, a component given a material of its own and one of its overrides removed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "document/materials.h"
#include "document/rebuild_plan.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using PropertiesPanelProgram = test::ProgramTest;

// Whether the window shows the control now, asked by clicking it: the ones asked about here do
// nothing the run reads when clicked, and a plain label is found but takes no click.
bool shown(QaRun& qa, const std::string& role, const std::string& name) {
    const Json answer = qa.call("click", {{"role", role}, {"name", name}});
    if (answer["ok"] == true) return true;
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    if (error.starts_with("the injected click did not register as a click")) return true;
    EXPECT_NE(error.find("was not rendered"), std::string::npos) << answer.dump(2);
    return false;
}

std::uint64_t edits(const Json& answer) { return answer["edit_counter"].get<std::uint64_t>(); }

TEST_F(PropertiesPanelProgram, SketchStatusFaceSectionAndATitleSaved) {
    Document part = new_part_document("Block");
    test::add_block(part, "Boss-Extrude1");
    add_sketch(part, SketchNode{"Sketch2", sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true});
    const fs::path fixture = dir / "block.cadpart";
    ASSERT_TRUE(save_part_file(part, fixture));
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    settled_state(qa);

    // The free sketch: its name, its status and Edit Sketch.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch2"}});
    EXPECT_TRUE(shown(qa, "Label", "Properties"));
    EXPECT_TRUE(shown(qa, "Label", "Under-constrained (empty sketch)"));
    const Json entered = ok(qa, "click", {{"role", "Button"}, {"name", "Edit Sketch"}});
    EXPECT_EQ(entered["mode"], "SketchEdit") << entered.dump(2);
    const Json left = ok(qa, "command", {{"name", "Exit Sketch"}});
    EXPECT_NE(left["mode"], "SketchEdit") << left.dump(2);

    // The top face of the block: the face's section with the reference point it makes.
    ok(qa, "pick_world", {{"x", 10.0}, {"y", 5.0}, {"z", 40.0}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create Reference Point"}});
    Json state = settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Boss-Extrude1", "Point1"})) << state.dump(2);

    // Nothing selected: the panel stays, with its hint.
    ok(qa, "click_viewport", {{"x", 0.03}, {"y", 0.9}});
    EXPECT_TRUE(shown(qa, "Label", "Nothing selected. Select a feature, sketch, face or edge to edit it."));

    // The Title row: one document change, kept in the saved file.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Document properties"}});
    const std::uint64_t before = edits(ok(qa, "state"));
    const Json titled = ok(qa, "set_value", {{"name", "Title"}, {"value", "Bracket plate"}});
    state = ok(qa, "state");
    EXPECT_EQ(edits(state), before + 1) << titled.dump(2);
    const Document saved = test::saved_part(qa);
    ASSERT_TRUE(saved.custom_properties.contains("Title"));
    EXPECT_EQ(saved.custom_properties.at("Title"), "Bracket plate");
    EXPECT_EQ(saved.features.size(), 2u);
}

TEST_F(PropertiesPanelProgram, CustomMaterialsAPropertyAndAnAppearanceEditedSavedAndReopened) {
    Document part = new_part_document("Block");
    const FeatureId extrude = test::add_block(part, "Boss-Extrude1");
    part.custom_properties["Supplier"] = "Acme";
    ASSERT_TRUE(add_custom_material(part, CustomMaterial{"Walnut", {0.4f, 0.25f, 0.1f}, 0.6}));
    const BodyId body = body_id_of(extrude);
    set_body_appearance(part, body, Appearance{{0.9f, 0.1f, 0.1f}, 0.2f});
    const fs::path fixture = dir / "block.cadpart";
    ASSERT_TRUE(save_part_file(part, fixture));
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "open", {{"path", fixture.string()}});
    settled_state(qa);

    // The further property goes from the panel's document properties.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Document properties"}});
    const std::uint64_t before = edits(ok(qa, "state"));
    ok(qa, "click", {{"role", "Button"}, {"name", "Remove Supplier"}});
    EXPECT_EQ(edits(ok(qa, "state")), before + 1);

    // The Document Properties window: Bronze added, Walnut removed, a nameless one refused.
    ok(qa, "command", {{"name", "Document Properties"}});
    ok(qa, "set_value", {{"name", "Material name"}, {"value", " Bronze "}});
    // A density of 0 or below, or beyond any material's, is refused beside the field and Add waits.
    for (const auto& [typed, said] :
         {std::pair{"0", "Material density: A custom material needs a density above 0 g/cm\u00b3"},
          std::pair{"-1", "Material density: A custom material needs a density above 0 g/cm\u00b3"},
          std::pair{"1e308", "Material density: '1e308' is not a number"},
          std::pair{"100000000", "Material density: 100000000 is outside 0 to 1000"}}) {
        ok(qa, "set_value", {{"name", "Material density"}, {"value", typed}});
        EXPECT_TRUE(shown(qa, "Label", said)) << typed;
        const Json refused = qa.call("click", {{"role", "Button"}, {"name", "Add custom material"}});
        EXPECT_NE(refused["ok"], true) << typed << refused.dump(2);
    }
    ok(qa, "set_value", {{"name", "Material density"}, {"value", 8.8}});
    Json answer = ok(qa, "click", {{"role", "Button"}, {"name", "Add custom material"}});
    EXPECT_EQ(status_of(answer), "Added custom material 'Bronze'") << answer.dump(2);
    answer = ok(qa, "click", {{"role", "Button"}, {"name", "Add custom material"}});
    EXPECT_EQ(status_of(answer), "Give the custom material a name") << "the name field is empty again";
    answer = ok(qa, "click", {{"role", "Button"}, {"name", "Remove Walnut"}});
    EXPECT_EQ(status_of(answer), "Removed custom material 'Walnut'") << answer.dump(2);
    EXPECT_TRUE(shown(qa, "Label", "Bronze (8.800 g/cm\u00b3)"));

    // The body's own red goes back to the steel of its material.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Boss-Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Appearance"}});
    answer = ok(qa, "click", {{"role", "Button"}, {"name", "Reset appearance"}});
    EXPECT_EQ(status_of(answer), "Appearance reset to the body's material") << answer.dump(2);

    ok(qa, "save", {});
    auto on_disk = load_part_file(fixture);
    ASSERT_TRUE(on_disk) << on_disk.error().to_string();
    const Document& saved = *on_disk;
    ASSERT_EQ(saved.custom_materials.size(), 1u);
    EXPECT_EQ(saved.custom_materials[0].name, "Bronze");
    EXPECT_EQ(saved.custom_materials[0].density_g_cm3, 8.8);
    EXPECT_FALSE(saved.custom_properties.contains("Supplier"));
    EXPECT_FALSE(is_body_appearance_overridden(saved, body));
    EXPECT_EQ(body_display_color(saved, body).color, (Vec3f{0.62f, 0.64f, 0.68f}));
    EXPECT_EQ(body_display_color(saved, body).roughness, 0.45f) << "the edited 0.2 goes with the rest";

    // Opened again: as saved, and the window lists Bronze alone.
    ok(qa, "close_session", {{"discard", true}});
    ok(qa, "open", {{"path", fixture.string()}});
    Json reopened = settled_state(qa);
    EXPECT_EQ(reopened["dirty"], false) << reopened.dump(2);
    ok(qa, "command", {{"name", "Document Properties"}});
    EXPECT_TRUE(shown(qa, "Label", "Bronze (8.800 g/cm\u00b3)"));
    EXPECT_FALSE(shown(qa, "Button", "Remove Walnut"));
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PropertiesPanelProgram, AComponentsMaterialAndOverrideRemovalSavedAndReopened) {
    const fs::path assembly = test::saved_block_pair(dir.path());
    {
        auto loaded = load_assembly_file(assembly);
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        loaded->components[0].custom_properties["Vendor"] = "Acme";
        ASSERT_TRUE(save_assembly_file(*loaded, assembly));
    }
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "open", {{"path", assembly.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    ok(qa, "pick_world", {{"x", -100.0}, {"y", 0.0}, {"z", 40.0}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Component properties"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Material"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Brass"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Remove Vendor override"}});
    ok(qa, "save", {});
    auto saved = load_assembly_file(assembly);
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(saved->components[0].custom_properties, (std::map<std::string, std::string>{{"Material", "Brass"}}));
    EXPECT_TRUE(saved->components[1].custom_properties.empty()) << "the other component keeps its part's";

    // Opened again, the component's own material is there to be removed, its vendor is not; the
    // material's removal saved brings the part's back.
    ok(qa, "close_session", {{"discard", true}});
    ok(qa, "open", {{"path", assembly.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "pick_world", {{"x", -100.0}, {"y", 0.0}, {"z", 40.0}});
    EXPECT_FALSE(shown(qa, "Button", "Remove Vendor override"));
    ok(qa, "click", {{"role", "Button"}, {"name", "Remove Material override"}});
    ok(qa, "save", {});
    saved = load_assembly_file(assembly);
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_TRUE(saved->components[0].custom_properties.empty());
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
