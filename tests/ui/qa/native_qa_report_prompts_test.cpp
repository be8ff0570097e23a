// The test mode's state report, past the part's own lists:
// - prompts and windows: the modal flags in their fixed order, the parked command's text, the
//   dialog titles listed once; the recovery offers and the kind read from a backup's name;
// - the mesh cache counters and the mesh bounds (NaN ignored, empty meshes skipped), the flat
//   pattern's flags and its mesh; assembly mode's and an assembly drawing's planes, and views; the status names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app_fixture.h"
#include "document/history.h"
#include "json/value.h"
#include "support/fixed_ids.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_palette_state.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/qa/native_qa_report.h"
namespace cad::ui {
namespace {

using cad::test::fixed_id;
using cad::test::TempDir;
using json::JsonValue;
// Builds one node of the interface tree; passing nullopt makes a node without a name, which is not
// the same as an empty one.
UiQaNode node(const char* role, std::optional<std::string> name) {
    UiQaNode n;
    n.role = role;
    n.name = std::move(name);
    return n;
}

TEST(QaStateReport, PromptsWindowsAndModalFlags) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    // The flags are set in another order than the one expected below: measure is set first here
    // and reported last. The report therefore cannot simply follow the order of opening.
    state.measure_tool_active = true;
    state.close_prompt_open = true;
    state.active_session().whats_wrong_open = true;
    // Parking a command is what raises unsaved_changes_prompt; no separate flag is set for it. The
    // argument 2 comes back in the text OpenRecent(2).
    state.parked_command = command::open_recent(2);
    state.command_palette_open = true;
    state.active_session().equations_dialog_open = true;
    part_tab_state(state.active_session()).sheet_metal_tables_open = true;
    state.recovery_candidate() =
        RecoveryCandidate{dir.path() / "Bracket.cadpart.autosave", dir.path() / "Bracket.cadpart"};
    // An offer without an original path, as for a document that was never saved. Its kind can then
    // come only from the backup's name, and its original is reported as null.
    state.recovery_queue() = {RecoveryCandidate{dir.path() / "unsaved-7.caddraw", std::nullopt}};

    // The button and the nameless window must not be listed, while "Options" appears once as a
    // dialog and once as a window to bring out duplicates.
    const std::vector<UiQaNode> nodes = {
        node("Window", "Save Changes Before Closing"),
        node("Button", "Save"),
        node("Dialog", "Options"),
        node("Window", std::nullopt),
        node("Window", "Options"),
    };
    const JsonValue report = qa_state_snapshot(state, nodes, std::nullopt);
    EXPECT_EQ(report["modal_flags"],
              JsonValue({"recovery_prompt", "close_prompt", "unsaved_changes_prompt", "equations", "sheet_metal_tables",
                         "command_palette", "whats_wrong", "measure"}));
    EXPECT_EQ(report["pending_unsaved_action"], "OpenRecent(2)");
    // open_dialogs repeats the named windows and dialogs in node order, with both "Options". The
    // dialogs list below holds each title once and also has "Crash Recovery" and "Unsaved
    // Changes", which have no node here and so come from the state.
    EXPECT_EQ(report["open_dialogs"], JsonValue({"Save Changes Before Closing", "Options", "Options"}));
    EXPECT_EQ(report["dialogs"],
              JsonValue({"Crash Recovery", "Save Changes Before Closing", "Unsaved Changes", "Options"}));
    EXPECT_EQ(report["recovery_offer"], JsonValue({{"kind", "Part"},
                                                   {"original", (dir.path() / "Bracket.cadpart").string()},
                                                   {"sidecar", (dir.path() / "Bracket.cadpart.autosave").string()}}));
    ASSERT_EQ(report["recovery_offers"].size(), 2u);
    // The single offer is the first of the list: the current candidate comes before the queued
    // ones.
    EXPECT_EQ(report["recovery_offers"][0], report["recovery_offer"]);
    EXPECT_EQ(report["recovery_offers"][1]["kind"], "Drawing");
    EXPECT_TRUE(report["recovery_offers"][1]["original"].is_null());
    EXPECT_TRUE(report["viewport"]["overlays"]["measure"].get<bool>());
    EXPECT_TRUE(report["viewport"]["overlays"]["whats_wrong"].get<bool>());

    // A shortcut-bar popup is not the palette.
    command_palette(state).kind = PaletteKind::PartBar;
    // command_palette_open is still true here, so the kind alone takes command_palette out of the
    // list; the other flags keep their order.
    EXPECT_EQ(qa_modal_flags(state),
              (std::vector<std::string>{"recovery_prompt", "close_prompt", "unsaved_changes_prompt", "equations",
                                        "sheet_metal_tables", "whats_wrong", "measure"}));
}

TEST(QaStateReport, TheKindOfABackupComesFromItsName) {
    // The extension in front of .autosave decides, without regard to case: bracket.cadasm.autosave
    // is an assembly, and so is odd.CadAsm, which has no suffix to drop. Whatever names no kind
    // falls back to Part, and so does a name with an invalid UTF-8 byte, even though it ends in
    // .cadasm.
    const struct {
        const char* name;
        DocumentKind kind;
    } cases[] = {
        {"bracket.cadasm.autosave", DocumentKind::Assembly},
        {"unsaved-3.CADDRAW", DocumentKind::Drawing},
        {"sheet.caddraw.autosave", DocumentKind::Drawing},
        {"noextension", DocumentKind::Part},
        {"bracket.cadpart.autosave", DocumentKind::Part},
        {"x.autosave", DocumentKind::Part},  // only the suffix: nothing is left to name a kind
        {".autosave", DocumentKind::Part},
        {"odd.CadAsm", DocumentKind::Assembly},
        {"bad\xff.cadasm", DocumentKind::Part},
    };
    // The files are never created, so the kind has to come from the path's text alone.
    for (const auto& c : cases)
        EXPECT_EQ(recovery_backup_kind(std::filesystem::path("/tmp") / c.name), c.kind) << c.name;
}

// The indices are all zero because only their number matters to these tests: the report counts one
// triangle for three indices.
std::shared_ptr<const BodyMesh> mesh_of(std::vector<Vec3f> positions, std::size_t indices = 0) {
    auto mesh = std::make_shared<BodyMesh>();
    mesh->positions = std::move(positions);
    mesh->indices.assign(indices, 0);
    return mesh;
}

TEST(QaStateReport, MeshCacheCountersAndMeshBounds) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    // Three meshes of 8 vertices and 12 indices give 3 entries, 24 vertices and 3 x 4 = 12
    // triangles. The ids run from 1 to 3, so no entry replaces another.
    const std::vector<Vec3f> eight(8, Vec3f{1, 2, 3});
    for (std::uint8_t i = 0; i < 3; ++i)
        state.active_session().feature_mesh_cache().emplace(fixed_id<FeatureId>(i + 1), mesh_of(eight, 12));
    EXPECT_EQ(qa_state_snapshot(state, {}, std::nullopt)["render"], JsonValue({{"mesh_cache_entries", 3u},
                                                                               {"mesh_cache_triangles", 12u},
                                                                               {"mesh_cache_vertices", 24u},
                                                                               {"model_shown_ns", nullptr},
                                                                               {"worker_shapes", 0u}}))
        << "the per-feature cache while the per-body one is empty";
    UuidBytes key{};
    key[0] = 9;
    // One entry in the per-body cache is enough to take over the counters: the result is 1 entry
    // and not 4, as the two caches are not added up. Five indices make one whole triangle, and the
    // two left over are not counted.
    state.active_session().body_mesh_cache().emplace(key, mesh_of({{0, 0, 0}}, 5));
    EXPECT_EQ(qa_state_snapshot(state, {}, std::nullopt)["render"], JsonValue({{"mesh_cache_entries", 1u},
                                                                               {"mesh_cache_triangles", 1u},
                                                                               {"mesh_cache_vertices", 1u},
                                                                               {"model_shown_ns", nullptr},
                                                                               {"worker_shapes", 0u}}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is skipped for each coordinate, not for the whole vertex. The x values 3 and -1, the y
    // values 1 and 5 and the z values 2 and -2 remain, which gives a box from (-1, 1, -2) to (3,
    // 5, 2). Null and empty meshes stand before and between the filled ones, so skipping one must
    // not end the walk or reset the box.
    const std::vector<std::shared_ptr<const BodyMesh>> meshes = {
        nullptr, mesh_of({}), mesh_of({{nan, 1, 2}, {3, nan, -2}}), mesh_of({}), mesh_of({{-1, 5, nan}})};
    const auto box = qa_mesh_bounds(meshes);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->first, (Vec3{-1, 1, -2}));
    EXPECT_EQ(box->second, (Vec3{3, 5, 2}));
    // Without a single vertex there is no box at all, rather than one of zero size at the origin.
    EXPECT_FALSE(qa_mesh_bounds(std::vector<std::shared_ptr<const BodyMesh>>{nullptr, mesh_of({})}));
    EXPECT_FALSE(qa_mesh_bounds({}));

    // The flat pattern: shown in two places, its mesh's box and triangles once one is built.
    JsonValue report = qa_state_snapshot(state, {}, std::nullopt);
    EXPECT_FALSE(report["part"]["show_flat_pattern"].get<bool>());
    EXPECT_FALSE(report["viewport"]["overlays"]["flat_pattern"].get<bool>());
    EXPECT_TRUE(report["part"]["flat_pattern_mesh"].is_null());
    state.active_session().flat_pattern.shown = true;
    // Six indices give the two triangles expected below. The earlier report is a finished copy, so
    // the snapshot is taken again to see this change.
    state.active_session().flat_pattern.mesh = mesh_of({{0, -12, 0}, {100, 60, 2}, {50, 0, 2}}, 6);
    report = qa_state_snapshot(state, {}, std::nullopt);
    EXPECT_TRUE(report["part"]["show_flat_pattern"].get<bool>());
    EXPECT_TRUE(report["viewport"]["overlays"]["flat_pattern"].get<bool>());
    EXPECT_EQ(report["part"]["flat_pattern_mesh"],
              JsonValue({{"bounds", qa_bounds_json({0, -12, 0}, {100, 60, 2})}, {"triangles", 2u}}));

    // The size is max minus min on each axis: 3 - (-1) = 4 and 2 - 0 = 2. The NaN in min makes
    // both min and size null on z, while max keeps its 1.
    const JsonValue bounds = qa_bounds_json({-1, 0, std::nan("")}, {3, 2, 1});
    EXPECT_EQ(bounds,
              JsonValue({{"max", {3.0, 2.0, 1.0}}, {"min", {-1.0, 0.0, nullptr}}, {"size", {4.0, 2.0, nullptr}}}));
}

TEST(QaStateReport, AssemblyModeReadsTheAssemblyWorkspacePlanes) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    // Only xy is on, and it is reported as top; yz maps to right and xz to front. The named view
    // is there so that its absence in assembly mode can be checked.
    state.active_session().part.standard_plane_visibility = {.xy = true, .yz = false, .xz = false};
    state.active_session().part.named_views = {{"Iso", {}}};
    JsonValue overlays = qa_state_snapshot(state, {}, std::nullopt)["viewport"]["overlays"];
    EXPECT_EQ(overlays["standard_planes"], JsonValue({{"front", false}, {"right", false}, {"top", true}}));
    EXPECT_TRUE(overlays["reference_planes"].get<bool>());

    state.active_session().editor_mode = EditorMode::Assembly;
    // Bit 0 decides whether a plane is shown, so 3 shows Right while 0 hides the others. This is
    // the opposite of the part's planes above, so reading the wrong set would fail.
    state.assembly_plane_visibility = {0, 0, 3};  // Front, Top, Right
    const JsonValue report = qa_state_snapshot(state, {}, std::nullopt);
    EXPECT_EQ(report["viewport"]["overlays"]["standard_planes"],
              JsonValue({{"front", false}, {"right", true}, {"top", false}}));
    EXPECT_EQ(report["named_views"], JsonValue::array()) << "the part's views are not the assembly's";
    // The assembly member exists in assembly mode: nothing selected, no errors, no edit yet.
    ASSERT_TRUE(report["assembly"].is_object());
    EXPECT_EQ(report["assembly"]["selected"], JsonValue::array());
    EXPECT_EQ(report["assembly"]["errors"], JsonValue::array());
    EXPECT_TRUE(report["assembly"]["undo_label"].is_null());
    // The part member stays in the report in assembly mode, so a reader need not test for it.
    EXPECT_TRUE(report["part"].is_object());

    // The values are not zero, but bit 0 is clear. A plain test for non-zero would wrongly report
    // the planes as shown.
    state.assembly_plane_visibility = {2, 2, 2};  // bit 0 clear everywhere
    overlays = qa_state_snapshot(state, {}, std::nullopt)["viewport"]["overlays"];
    EXPECT_FALSE(overlays["reference_planes"].get<bool>());
}

TEST(QaStateReport, ADrawingReadsThePlanesOfItsSourceModel) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    // The part shows only top and the assembly only right, so each answer tells which of the two
    // was read.
    state.active_session().part.standard_plane_visibility = {.xy = true, .yz = false, .xz = false};
    state.assembly_plane_visibility = {0, 0, 1};  // Front, Top, Right: only Right
    state.active_session().editor_mode = EditorMode::Drawing;
    // The default state is put in place first because the loop below changes only its source_mode
    // and leaves the rest as it is.
    drawing_mode_state(state.active_session()) = default_drawing_mode_state();
    const JsonValue part_planes = JsonValue({{"front", false}, {"right", false}, {"top", true}});
    const JsonValue assembly_planes = JsonValue({{"front", false}, {"right", true}, {"top", false}});
    // A drawing with no source yet reads the part's planes. The cases hold references to the two
    // values above, which therefore have to outlive the loop.
    const struct {
        std::optional<std::uint8_t> source_mode;
        const JsonValue& planes;
    } cases[] = {{std::nullopt, part_planes}, {kPartSourceMode, part_planes}, {kAssemblySourceMode, assembly_planes}};
    for (const auto& c : cases) {
        drawing_mode_state(state.active_session()).source_mode = c.source_mode;
        // The cast makes the mode print as a number instead of a character in a failure message,
        // and -1 stands for no source.
        EXPECT_EQ(qa_state_snapshot(state, {}, std::nullopt)["viewport"]["overlays"]["standard_planes"], c.planes)
            << (c.source_mode ? int(*c.source_mode) : -1);
    }
}

TEST(QaStateReport, TheAssemblyMemberListsWhatThePanelShows) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    state.active_session().editor_mode = EditorMode::Assembly;
    // Replaces the whole assembly, so it has to come before the components and mates are added or
    // they would be lost.
    state.active_session().assembly() = new_assembly_document("Gearbox");
    const ComponentId shaft =
        new_component_instance(state.active_session().assembly(), "Shaft", RelativePath{"shaft.cadpart"});
    const ComponentId gear =
        new_component_instance(state.active_session().assembly(), "Gear", RelativePath{"gear.cadpart"});
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Concentric1";
    mate.kind = mate_kind::Concentric{};
    mate.a = {shaft, EntityRef{MateEntityKind::Axis, "axis:0"}};
    mate.b = {gear, EntityRef{MateEntityKind::Axis, "axis:0"}};
    // A suppressed mate is still listed and counted, hence "Mates (1)" below.
    mate.suppressed = true;
    state.active_session().assembly().mates.push_back(mate);
    AssemblySolveReport solved;
    // The outcome is stored directly and no solver runs, so the test covers only how a given
    // result is worded.
    solved.outcome = solve_outcome::FullyConstrained{};
    assembly_tab_state(state.active_session()).mate_solve_report = solved;

    const JsonValue panel = qa_state_snapshot(state, {}, std::nullopt)["assembly"]["panel"];
    EXPECT_EQ(panel["heading"], "Gearbox");
    // Names used once appear without a number; the next test shows the labels for a shared name.
    EXPECT_EQ(panel["tree"], JsonValue({"Shaft", "Gear"}));
    EXPECT_EQ(panel["patterns"], JsonValue::array());
    EXPECT_EQ(panel["mates_title"], "Mates (1)");
    ASSERT_EQ(panel["mates"].size(), 1u);
    EXPECT_EQ(panel["mates"][0]["title"], "Concentric1 — Concentric");
    EXPECT_TRUE(panel["mates"][0]["suppressed"].get<bool>());
    EXPECT_EQ(panel["solve"], JsonValue({"Solved — fully constrained"}));
}

// The assembly member's lists and the mate form: components (named as the panel names them, two
// of one name told apart), mates in their file form, the solve's lines joined, the draft while
// the form is open, and interference hits under the names their rows give them.
TEST(QaStateReport, TheAssemblyMemberDescribesComponentsMatesTheDraftAndHits) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    state.active_session().editor_mode = EditorMode::Assembly;
    state.active_session().assembly() = new_assembly_document("Frame");
    const ComponentId first =
        new_component_instance(state.active_session().assembly(), "Bracket", RelativePath{"bracket.cadpart"});
    // The same name twice on purpose: the report then numbers both, so the first one becomes
    // "Bracket<1>" as well.
    const ComponentId second =
        new_component_instance(state.active_session().assembly(), "Bracket", RelativePath{"bracket.cadpart"});
    ComponentInstance& moved = *find_component(state.active_session().assembly(), second);
    // The rotation is a quaternion with its real part last. Both non-zero parts are the sine and
    // cosine of 45 degrees, half the angle, so this is a turn of 90 degrees about z.
    moved.transform = Transform{{0, 0, std::sqrt(0.5), std::sqrt(0.5)}, {60, 0, 5}};
    moved.fixed = true;
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Distance1";
    // The 20 is reported twice, inside kind under its file name "distance" and again as the plain
    // value.
    mate.kind = mate_kind::Distance{20};
    mate.alignment = MateAlignment::AntiAligned;
    mate.a = {first, EntityRef{MateEntityKind::Plane, "plane:a"}};
    mate.b = {second, EntityRef{MateEntityKind::Plane, "plane:b"}};
    state.active_session().assembly().mates.push_back(mate);

    JsonValue report = qa_state_snapshot(state, {}, std::nullopt)["assembly"];
    ASSERT_EQ(report["components"].size(), 2u);
    const JsonValue& placed = report["components"][1];
    EXPECT_EQ(placed["name"], "Bracket<2>");
    EXPECT_EQ(report["components"][0]["name"], "Bracket<1>");
    EXPECT_EQ(placed["id"], second.debug());
    EXPECT_EQ(placed["fixed"], true);
    EXPECT_EQ(placed["translation"], JsonValue({60.0, 0.0, 5.0}));
    // The angle is worked back from rounded square roots, so it is compared with a tolerance; the
    // translation is copied as it stands and compared exactly.
    EXPECT_NEAR(placed["rotation_xyz_deg"][2].get<double>(), 90, 1e-9);
    EXPECT_TRUE(placed["local_bounds_mm"].is_null()) << "no meshes loaded";
    ASSERT_EQ(report["mates"].size(), 1u);
    // Compares the whole object, so a new member in a reported mate has to be added here too. The
    // two entities a and b are not part of it.
    EXPECT_EQ(report["mates"][0], JsonValue({{"alignment", "anti_aligned"},
                                             {"id", mate.id.debug()},
                                             {"kind", {{"distance", 20.0}}},
                                             {"name", "Distance1"},
                                             {"suppressed", false},
                                             {"value", 20.0}}));
    // This test has stored no solve report yet. The mate is listed above and not suppressed, so
    // this text does not follow from the mates list.
    EXPECT_EQ(report["diagnostics"], "No active mates.");
    EXPECT_FALSE(report["mate_form_open"].get<bool>());
    EXPECT_TRUE(report["mate_draft"].is_null());

    AssemblySolveReport solved;
    // The outcome gives the line "Solved — 2 DOF remain" and each unresolved name a "Skipped"
    // line; the diagnostics text joins them with a line break.
    solved.outcome = solve_outcome::UnderConstrained{2};
    solved.unresolved_names = {"Mate3"};
    assembly_tab_state(state.active_session()).mate_solve_report = solved;
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    assembly_tab_state(state.active_session()).mate_editor.component_a = first;
    // No meshes are loaded, so the entity cannot be found and the draft shows "(unresolved)" after
    // the component's label. Side b is left unset and is reported as null.
    assembly_tab_state(state.active_session()).mate_editor.entity_a = EntityRef{MateEntityKind::Plane, "plane:a"};
    assembly_tab_state(state.active_session()).mate_editor.kind = mate_kind::Coincident{};
    // Neither id belongs to a component of this assembly. The one called nested gets its name from
    // nested_owners, while gone has no entry there and falls back to its identifier text.
    const ComponentId gone = ComponentId::new_id();
    const ComponentId nested = ComponentId::new_id();
    assembly_tab_state(state.active_session()).interference.nested_owners[nested] = "Row / Seed";
    assembly_tab_state(state.active_session()).interference.results = {Interference{first, gone, 1.5},
                                                                       Interference{nested, second, 2}};
    report = qa_state_snapshot(state, {}, std::nullopt)["assembly"];
    EXPECT_EQ(report["diagnostics"], "Solved — 2 DOF remain\nSkipped: Mate3 (entity unavailable)");
    EXPECT_TRUE(report["mate_form_open"].get<bool>());
    EXPECT_EQ(report["mate_draft"], JsonValue({{"a", "Bracket<1> · (unresolved)"},
                                               {"b", nullptr},
                                               {"kind", "coincident"},
                                               {"kind_explicit", false},
                                               {"pick_filter", "All"}}));
    const JsonValue& hits = report["interference"]["hits"];
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]["a"], "Bracket<1>");
    EXPECT_EQ(hits[0]["b"], gone.debug()) << "a component no longer there keeps its identifier text";
    EXPECT_EQ(hits[1]["a"], "Row / Seed") << "a body inside a sub-assembly as its row names it";
}

TEST(QaStateReport, FeatureObjectsAndStatusNames) {
    FeatureNode node;
    node.name = "Cut1";
    node.def = ExtrudeBoss{};
    // The two functions differ on a failed feature: qa_feature_json gives the state "error" with
    // the message, while qa_feature_state_name answers "other". They agree on the text for neither
    // case by accident, so both are pinned.
    node.status = feature_status::Error{"profile is open"};
    EXPECT_EQ(qa_feature_json(node),
              JsonValue({{"error", "profile is open"}, {"kind", "Extrude"}, {"name", "Cut1"}, {"state", "error"}}));
    EXPECT_EQ(qa_feature_state_name(node.status), "other");
    // With a status that carries no message, error is written as null rather than left out, so the
    // object keeps the same members.
    node.status = feature_status::Suppressed{};
    EXPECT_EQ(qa_feature_json(node)["state"], "suppressed");
    EXPECT_TRUE(qa_feature_json(node)["error"].is_null());
    EXPECT_EQ(qa_feature_state_name(feature_status::Dirty{}), "dirty");
    EXPECT_EQ(qa_feature_state_name(feature_status::Ok{}), "ok");
}

}  // namespace
}  // namespace cad::ui
