// The assembly in the view, built from real block parts on disk rebuilt by the OpenCASCADE
// kernel and refreshed into the tab:
// - one instance per body of every visible component, each sharing its model's mesh and placed
//   by the component's placement (rotation included); hidden and suppressed components are not
//   drawn; a component's appearance, display mode and transparency reach its instances;
// - pattern instances repeat the seed's meshes at the pattern's placements and name the seed,
//   under keys that stay from frame to frame and follow the instance count; the exploded view
//   pushes components but not pattern instances;
// - a click on a component in the view selects it, a Ctrl-click toggles, a click on nothing
//   clears; the hovered and selected components are tinted; the selection rules of additive
//   clicks; a deleted component leaves the selection; the faces those clicks keep for the next
//   Mate, and the open mate editor's sides by its kind, are drawn selected;
// - Zoom to Fit frames every component at its placement;
// - while isolating only the isolated components (and their patterns) are drawn; the last
//   interference check tints the overlapping components while the assembly is unchanged since;
// - a press and drag on a component drags it with its mates kept, an Alt drag carries it by a
//   face onto a face of another component and mates the two, a grounded one stays put.
#include "ui/assembly/assembly_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "document/assembly_doc.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/selected_component_origin.h"
#include "support/temp_dir.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_gizmo_input.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_state.h"
#include "ui/view3d/section_handle.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

constexpr Pos2 kView{800, 600};

// The pointer over the view: hovering at `hover`, clicking there when asked.
AssemblyPointerInput pointer_at(Pos2 hover, bool click = false, bool additive = false, bool blocked = false) {
    AssemblyPointerInput input;
    input.hover = hover;
    if (click) input.click = hover;
    input.view_size = kView;
    input.additive = additive;
    input.blocked = blocked;
    return input;
}

class AssemblySceneTest : public ::testing::Test {
protected:
    cad::test::TempDir dir;
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    AppState state = make_state();

    AppState make_state() {
        WorkerServices services;
        services.kernel = kernel;
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        return new_app_state(std::move(services), (dir.path() / "appdata").string());
    }

    void SetUp() override {
        // A 10 x 20 x 10 block from the origin.
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 20}, 10);
        ASSERT_TRUE(save_part_file(part, dir / "block.cadpart").has_value());
    }

    static ComponentId add(AssemblyDoc& assembly, Vec3 at, Quat rotation = kIdentityRotation) {
        const ComponentId id = new_component_instance(assembly, "Block", RelativePath{"block.cadpart"});
        find_component(assembly, id)->transform = Transform{rotation, at};
        return id;
    }

    void show(AssemblyDoc assembly) {
        state.active_session().editor_mode = EditorMode::Assembly;
        state.active_session().assembly() = std::move(assembly);
        state.active_session().file_path = dir / "top.cadasm";
        mark_assembly_changed(state.active_session());
        refresh_assembly(state);
        ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty())
            << assembly_tab_state(state.active_session()).component_errors[0].message;
    }

    // Looks at the whole assembly from the top with the view's aspect ratio.
    void look_from_top() {
        state.viewport_aspect = kView.x / kView.y;
        camera_set_standard_view(state.active_session().camera, StandardView::Top);
        fit_view_to_assembly(AssemblyContext{state});
    }

    Pos2 screen(const Vec3& world) const {
        const std::optional<Pos2> p = world_to_screen(state.active_session().camera, Rect{{0, 0}, kView}, world);
        EXPECT_TRUE(p);
        return p.value_or(Pos2{});
    }

    std::size_t instances_of(const AssemblyScene& scene, const ComponentId& id) const {
        std::size_t n = 0;
        for (const AssemblyInstanceOwner& owner : scene.owners) n += owner.component == id ? 1 : 0;
        return n;
    }

    static const SceneInstance* instance_of(const AssemblyScene& scene, const ComponentId& id) {
        for (std::size_t i = 0; i < scene.owners.size(); ++i)
            if (scene.owners[i].component == id && !scene.owners[i].pattern_instance) return &scene.instances[i];
        return nullptr;
    }
};

TEST_F(AssemblySceneTest, VisibleComponentsShareTheirModelsMeshAtTheirPlacements) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const double half = std::numbers::sqrt2 / 2;
    const ComponentId a = add(assembly, {0, 0, 0});
    const ComponentId b = add(assembly, {50, 0, 0}, {0, 0, half, half});  // turned 90 degrees about z
    const ComponentId hidden = add(assembly, {100, 0, 0});
    const ComponentId suppressed = add(assembly, {150, 0, 0});
    find_component(assembly, hidden)->visible = false;
    find_component(assembly, suppressed)->suppressed = true;
    ComponentInstance& look = *find_component(assembly, b);
    look.appearance = Appearance{{0.1f, 0.2f, 0.9f}, 0.45f};
    look.display_mode = ComponentDisplayMode::Wireframe;
    look.transparent = true;
    show(std::move(assembly));

    const AssemblyScene scene = build_assembly_scene(ConstAssemblyContext{state});
    ASSERT_EQ(scene.instances.size(), 2u);
    ASSERT_EQ(scene.owners.size(), 2u);
    EXPECT_EQ(instances_of(scene, hidden), 0u);
    EXPECT_EQ(instances_of(scene, suppressed), 0u);

    const SceneInstance* first = instance_of(scene, a);
    const SceneInstance* second = instance_of(scene, b);
    ASSERT_TRUE(first && second);
    const ComponentModel& model = assembly_tab_state(state.active_session()).component_model_cache.begin()->second;
    ASSERT_EQ(model.body_meshes.size(), 1u);
    EXPECT_EQ(first->mesh, model.body_meshes.begin()->second);  // shared, not copied
    EXPECT_EQ(second->mesh, first->mesh);
    EXPECT_NE(first->key, second->key);
    for (const ComponentId& id : {a, b}) {
        const SceneInstance* instance = instance_of(scene, id);
        EXPECT_EQ(instance->placement,
                  transform_matrix(find_component(state.active_session().assembly(), id)->transform));
        EXPECT_EQ(instance->key, assembly_tab_state(state.active_session()).component_meshes.at(id)[0].pick_id.bytes());
        EXPECT_EQ(instance->pickable, 1);
    }
    EXPECT_EQ(first->color, (std::array<float, 4>{0.62f, 0.64f, 0.68f, 1.0f}));
    EXPECT_FALSE(first->ghost);
    EXPECT_EQ(first->display_mode, kFrameDisplayMode);
    EXPECT_EQ(second->color, (std::array<float, 4>{0.1f, 0.2f, 0.9f, 1.0f}));
    EXPECT_TRUE(second->ghost);
    EXPECT_EQ(second->display_mode, static_cast<std::uint8_t>(DisplayMode::Wireframe));
}

TEST_F(AssemblySceneTest, PatternInstancesRepeatTheSeedAndTheExplodedViewMovesOnlyComponents) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId seed = add(assembly, {0, 0, 0});
    const ComponentId other = add(assembly, {0, 50, 0});
    const PatternId pattern = add_component_pattern(assembly, "Row", seed, LinearPatternDef{{1, 0, 0}, 30, 3});
    assembly.exploded_view.steps.push_back(ExplodedStep{"Lift", {seed, other}, {0, 0, 1}, 25});
    assembly.exploded_view.exploded = true;
    show(std::move(assembly));

    const AssemblyScene scene = build_assembly_scene(ConstAssemblyContext{state});
    ASSERT_EQ(scene.instances.size(), 4u);  // two components, two pattern instances
    const std::vector<Matrix4> placements = component_pattern_placements(state.active_session().assembly(), pattern);
    ASSERT_EQ(placements.size(), 2u);
    std::set<InstanceKey> keys;
    std::size_t pattern_instances = 0;
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        keys.insert(scene.instances[i].key);
        const AssemblyInstanceOwner& owner = scene.owners[i];
        if (!owner.pattern_instance) continue;
        EXPECT_EQ(owner.component, seed);
        EXPECT_EQ(owner.pattern_instance->pattern, pattern);
        EXPECT_EQ(scene.instances[i].placement, placements[owner.pattern_instance->index - 1]);
        EXPECT_EQ(scene.instances[i].mesh, instance_of(scene, seed)->mesh);
        ++pattern_instances;
    }
    EXPECT_EQ(pattern_instances, 2u);
    EXPECT_EQ(keys.size(), scene.instances.size()) << "instance keys are unique within the frame";

    // The exploded view lifts the components 25 mm; their documents keep their placements.
    EXPECT_EQ(instance_of(scene, seed)->placement.m[14], 25.0);
    EXPECT_EQ(instance_of(scene, other)->placement.m[13], 50.0);
    EXPECT_EQ(instance_of(scene, other)->placement.m[14], 25.0);
    EXPECT_EQ(component_world_placement(state.active_session().assembly(), other).m[14], 25.0);
    EXPECT_EQ(find_component(state.active_session().assembly(), other)->transform.translation, (Vec3{0, 50, 0}));
    EXPECT_EQ(placements[0].m[12], 30.0);
    EXPECT_EQ(placements[0].m[14], 0.0);
}

TEST_F(AssemblySceneTest, PatternInstanceKeysStayFromFrameToFrameAndFollowTheInstanceCount) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId seed = add(assembly, {0, 0, 0});
    const PatternId row = add_component_pattern(assembly, "Row", seed, LinearPatternDef{{1, 0, 0}, 30, 3});
    const PatternId empty = add_component_pattern(assembly, "Empty", seed, LinearPatternDef{{1, 0, 0}, 30, 0});
    show(std::move(assembly));
    const std::size_t meshes = assembly_tab_state(state.active_session()).component_meshes.at(seed).size();
    ASSERT_GT(meshes, 0u);

    const auto instance_keys = [&](const PatternId& pattern) {
        const AssemblyScene scene = build_assembly_scene(ConstAssemblyContext{state});
        std::vector<InstanceKey> keys;
        for (std::size_t i = 0; i < scene.instances.size(); ++i)
            if (scene.owners[i].pattern_instance && scene.owners[i].pattern_instance->pattern == pattern)
                keys.push_back(scene.instances[i].key);
        return keys;
    };
    const std::vector<InstanceKey> first = instance_keys(row);
    ASSERT_EQ(first.size(), 2 * meshes) << "one body per seed mesh for each generated instance";
    EXPECT_EQ(instance_keys(row), first) << "the next frame picks the same bodies";
    EXPECT_TRUE(instance_keys(empty).empty()) << "a stored count of 0 is the seed alone";

    std::get<LinearPatternDef>(find_component_pattern(state.active_session().assembly(), row)->kind).count = 4;
    const std::vector<InstanceKey> grown = instance_keys(row);
    ASSERT_EQ(grown.size(), 3 * meshes);
    EXPECT_EQ(std::set<InstanceKey>(grown.begin(), grown.end()).size(), grown.size());

    delete_component_pattern(state.active_session().assembly(), row);
    EXPECT_TRUE(instance_keys(row).empty()) << "a deleted pattern draws nothing";
}

TEST_F(AssemblySceneTest, ClicksInTheViewSelectAndTheHoverTints) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    const ComponentId b = add(assembly, {50, 0, 0});
    show(std::move(assembly));
    look_from_top();
    const Pos2 on_a = screen({5, 10, 10});
    const Pos2 on_b = screen({55, 10, 10});
    const Pos2 between = screen({30, 10, 10});

    ASSERT_TRUE(
        component_at_point(state.active_session(), build_assembly_scene(ConstAssemblyContext{state}), on_a, kView));
    EXPECT_EQ(component_at_point(state.active_session(), build_assembly_scene(ConstAssemblyContext{state}), on_b, kView)
                  ->owner.component,
              b);
    EXPECT_FALSE(
        component_at_point(state.active_session(), build_assembly_scene(ConstAssemblyContext{state}), between, kView));

    // Hover over B tints it, and only it.
    AssemblyScene scene = assembly_pointer_step(AssemblyContext{state},
                                                build_assembly_scene(ConstAssemblyContext{state}), pointer_at(on_b));
    EXPECT_EQ(assembly_tab_state(state.active_session()).hovered_component, b);
    EXPECT_EQ(instance_of(scene, b)->color[1], kHoveredComponentColor[1]);
    EXPECT_NE(instance_of(scene, a)->color[1], kHoveredComponentColor[1]);

    // A click on A selects it; a Ctrl-click on B adds it; both are tinted as selected.
    scene = assembly_pointer_step(AssemblyContext{state}, std::move(scene), pointer_at(on_a, true));
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, a);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).selected_components.empty());
    scene = assembly_pointer_step(AssemblyContext{state}, std::move(scene), pointer_at(on_b, true, true));
    EXPECT_EQ(selected_component_ids(state.active_session()), (std::vector<ComponentId>{a, b}));
    EXPECT_EQ(instance_of(scene, a)->color[1], kSelectedComponentColor[1]);
    EXPECT_EQ(instance_of(scene, b)->color[1], kSelectedComponentColor[1]);

    // The toolbar over the view keeps the click from the model.
    scene = assembly_pointer_step(AssemblyContext{state}, std::move(scene), pointer_at(between, true, false, true));
    EXPECT_EQ(selected_component_ids(state.active_session()).size(), 2u);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).hovered_component);

    // A plain click on nothing clears the selection.
    scene = assembly_pointer_step(AssemblyContext{state}, std::move(scene), pointer_at(between, true));
    EXPECT_TRUE(selected_component_ids(state.active_session()).empty());
    EXPECT_EQ(instance_of(scene, a)->color, (std::array<float, 4>{0.62f, 0.64f, 0.68f, 1.0f}));
}

// The faces a Mate would take are drawn selected on their own bodies: with the editor closed
// the faces the component clicks collected, with it open its sides by the mate kind's rule.
TEST_F(AssemblySceneTest, TheFacesOfTheMateToComeAreDrawnSelected) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    const ComponentId b = add(assembly, {50, 0, 0});
    show(std::move(assembly));
    look_from_top();
    const auto top_face = [&](const ComponentId& id) {
        const auto topologies = component_body_topologies(ConstAssemblyContext{state},
                                                          *find_component(state.active_session().assembly(), id));
        EXPECT_EQ(topologies.size(), 1u);
        const TopologyDescription& t = *topologies.at(0).topology;
        for (std::uint32_t f = 0; f < t.faces.size(); ++f)
            if (t.faces[f].normal[2] > 0.5 && std::abs(t.faces[f].centroid[2] - 10) < 1e-9) return f;
        ADD_FAILURE() << "no top face";
        return std::uint32_t{0};
    };
    const std::vector<std::uint32_t> top_of_a{top_face(a), kNoHighlight};
    const std::vector<std::uint32_t> top_of_b{top_face(b), kNoHighlight};

    AssemblyScene scene =
        assembly_pointer_step(AssemblyContext{state}, build_assembly_scene(ConstAssemblyContext{state}),
                              pointer_at(screen({5, 10, 10}), true));
    ASSERT_EQ(assembly_tab_state(state.active_session()).mate_entity_picks.size(), 1u);
    EXPECT_EQ(instance_of(scene, a)->face_highlight, top_of_a) << "the clicked face, then no hovered one";
    EXPECT_TRUE(instance_of(scene, b)->face_highlight.empty());
    // A Ctrl-click adds the other component's face; the scene comes back drawn with it.
    scene =
        assembly_pointer_step(AssemblyContext{state}, std::move(scene), pointer_at(screen({55, 10, 10}), true, true));
    EXPECT_EQ(instance_of(scene, a)->face_highlight, top_of_a);
    EXPECT_EQ(instance_of(scene, b)->face_highlight, top_of_b);
    // The same pair in the open editor: a Coincident mate takes the two planes, a Width mate
    // takes its references from the form, so nothing is drawn selected.
    cmd_begin_mate(AssemblyContext{state});
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_editor.open);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_editor.entity_b);
    EXPECT_EQ(instance_of(build_assembly_scene(ConstAssemblyContext{state}), a)->face_highlight, top_of_a);
    EXPECT_EQ(instance_of(build_assembly_scene(ConstAssemblyContext{state}), b)->face_highlight, top_of_b);
    assembly_tab_state(state.active_session()).mate_editor.kind = mate_kind::Width{};
    EXPECT_TRUE(instance_of(build_assembly_scene(ConstAssemblyContext{state}), a)->face_highlight.empty());
    reset_mate_editor(AssemblyContext{state});
    // A plain click on nothing forgets the picks.
    scene = assembly_pointer_step(AssemblyContext{state}, build_assembly_scene(ConstAssemblyContext{state}),
                                  pointer_at(screen({30, 10, 10}), true));
    EXPECT_TRUE(instance_of(scene, a)->face_highlight.empty());
}

TEST_F(AssemblySceneTest, ClickOnAPatternInstanceSelectsItsSeed) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId seed = add(assembly, {0, 0, 0});
    add_component_pattern(assembly, "Row", seed, LinearPatternDef{{1, 0, 0}, 40, 2});
    show(std::move(assembly));
    look_from_top();
    const AssemblyScene scene = build_assembly_scene(ConstAssemblyContext{state});
    const std::optional<ComponentUnderPointer> pick =
        component_at_point(state.active_session(), scene, screen({45, 10, 10}), kView);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->owner.component, seed);
    ASSERT_TRUE(pick->owner.pattern_instance);
    EXPECT_EQ(pick->owner.pattern_instance->index, 1u);
    component_selection_click(AssemblyContext{state}, scene, screen({45, 10, 10}), kView, false);
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, seed);
}

TEST(AssemblySelection, AdditiveAndPlainClickRules) {
    // Ids in increasing order, so the smallest further component is known.
    const ComponentId c1{UuidBytes{1}}, c2{UuidBytes{2}}, c3{UuidBytes{3}};
    struct Case {
        const char* what;
        std::optional<ComponentId> primary;
        std::set<ComponentId> further;
        std::optional<ComponentId> picked;
        bool additive;
        std::optional<ComponentId> want_primary;
        std::set<ComponentId> want_further;
    };
    const Case cases[] = {
        {"plain click replaces", c1, {c2}, c3, false, c3, {}},
        {"plain click on nothing clears", c1, {c2}, std::nullopt, false, std::nullopt, {}},
        {"plain click on the only selected keeps it", c1, {}, c1, false, c1, {}},
        {"additive click on nothing keeps", c1, {c2}, std::nullopt, true, c1, {c2}},
        {"additive on the primary promotes the smallest", c1, {c3, c2}, c1, true, c2, {c3}},
        {"additive on the only selected leaves nothing", c1, {}, c1, true, std::nullopt, {}},
        {"additive on a further one removes it", c1, {c2, c3}, c3, true, c1, {c2}},
        {"additive joins the set", c1, {}, c2, true, c1, {c2}},
        {"additive with nothing selected becomes primary", std::nullopt, {}, c2, true, c2, {}},
    };
    for (const Case& c : cases) {
        AppState state;
        AssemblyTabState& tab = assembly_tab_state(state.active_session());
        tab.selected_component = c.primary;
        tab.selected_components = c.further;
        // A clearance taken between the components selected before the click, and an interference
        // check of the whole assembly.
        tab.clearance_result = ClearanceMeasurement{c1, c2, 4.0, {0, 0, 0}, {4, 0, 0}};
        tab.clearance_text = "Clearance: A to B = 4.000 mm";
        tab.interference.report = "No interferences found";
        select_picked_component(AssemblyContext{state}, c.picked, c.additive);
        EXPECT_EQ(tab.selected_component, c.want_primary) << c.what;
        EXPECT_EQ(tab.selected_components, c.want_further) << c.what;
        // The clearance names the pair selected when it was measured: it goes with that selection,
        // and stays while the selection stays. The interference check does not hang on the selection.
        const bool changed = c.want_primary != c.primary || c.want_further != c.further;
        EXPECT_EQ(tab.clearance_result.has_value(), !changed) << c.what;
        EXPECT_EQ(tab.clearance_text.has_value(), !changed) << c.what;
        EXPECT_EQ(tab.interference.report, std::optional<std::string>("No interferences found")) << c.what;
    }

    // Making one component the selection from its context menu (Isolate, Edit Part) is the same
    // change of selection.
    AppState state;
    AssemblyTabState& tab = assembly_tab_state(state.active_session());
    tab.clearance_result = ClearanceMeasurement{c1, c2, 4.0, {0, 0, 0}, {4, 0, 0}};
    tab.clearance_text = "Clearance: A to B = 4.000 mm";
    tab.interference.report = "No interferences found";
    select_component(AssemblyContext{state}, c3);
    EXPECT_FALSE(tab.clearance_result);
    EXPECT_FALSE(tab.clearance_text);
    EXPECT_EQ(tab.interference.report, std::optional<std::string>("No interferences found"));
}

TEST(AssemblySelection, ComponentPicksKeptForTheMateCommand) {
    const ComponentId c1{UuidBytes{1}}, c2{UuidBytes{2}}, c3{UuidBytes{3}};
    const auto side = [](const ComponentId& c, const char* key) {
        return MateSide{c, EntityRef{MateEntityKind::Plane, key}};
    };
    struct Case {
        const char* what;
        std::vector<MateSide> kept;
        std::optional<MateSide> picked;
        bool additive;
        std::vector<MateSide> want;
    };
    const Case cases[] = {
        {"plain pick replaces", {side(c1, "a"), side(c2, "b")}, side(c3, "c"), false, {side(c3, "c")}},
        {"plain click on nothing empties", {side(c1, "a")}, std::nullopt, false, {}},
        {"additive click on nothing keeps", {side(c1, "a")}, std::nullopt, true, {side(c1, "a")}},
        {"additive appends", {side(c1, "a")}, side(c2, "b"), true, {side(c1, "a"), side(c2, "b")}},
        {"only the last two stay", {side(c1, "a"), side(c2, "b")}, side(c3, "c"), true, {side(c2, "b"), side(c3, "c")}},
        {"an equal pick moves to the end",
         {side(c1, "a"), side(c2, "b")},
         side(c1, "a"),
         true,
         {side(c2, "b"), side(c1, "a")}},
        {"another face of the same component replaces its pick", {side(c1, "a")}, side(c1, "z"), true, {side(c1, "z")}},
        {"a component's new face goes to the end",
         {side(c1, "a"), side(c2, "b")},
         side(c1, "z"),
         true,
         {side(c2, "b"), side(c1, "z")}},
    };
    for (const Case& c : cases) {
        AppState state;
        assembly_tab_state(state.active_session()).mate_entity_picks = c.kept;
        record_component_pick(state.active_session(), c.picked, c.additive);
        EXPECT_EQ(assembly_tab_state(state.active_session()).mate_entity_picks, c.want) << c.what;
    }
}

TEST_F(AssemblySceneTest, SelectionReadOutsAndADeletedComponent) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {1, 2, 3});
    const ComponentId b = add(assembly, {50, 0, 0});
    show(std::move(assembly));
    EXPECT_FALSE(cad::test::selected_component_origin(state.active_session()));
    select_component(AssemblyContext{state}, a);
    select_picked_component(AssemblyContext{state}, b, true);
    EXPECT_EQ(cad::test::selected_component_origin(state.active_session()), (Vec3{1, 2, 3}));
    assembly_tab_state(state.active_session()).hovered_component = a;

    ASSERT_TRUE(delete_component(state.active_session().assembly(), a));
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, b)
        << "the remaining further component takes the primary place";
    EXPECT_TRUE(assembly_tab_state(state.active_session()).selected_components.empty());
    EXPECT_FALSE(assembly_tab_state(state.active_session()).hovered_component);
    EXPECT_EQ(build_assembly_scene(ConstAssemblyContext{state}).instances.size(), 1u);
}

TEST_F(AssemblySceneTest, ZoomToFitFramesEveryComponentAtItsPlacement) {
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, {0, 0, 0});
    add(assembly, {200, 0, 0});
    show(std::move(assembly));
    const FitBox box = assembly_fit_box(state.active_session());
    ASSERT_TRUE(box.valid());
    EXPECT_NEAR(box.min[0], 0, 1e-4);
    EXPECT_NEAR(box.max[0], 210, 1e-4);
    EXPECT_NEAR(box.max[1], 20, 1e-4);
    EXPECT_NEAR(box.max[2], 10, 1e-4);

    fit_view_to_assembly(AssemblyContext{state});
    EXPECT_NEAR(state.active_session().camera.target[0], 105, 1e-6);
    EXPECT_NEAR(state.active_session().camera.target[1], 10, 1e-6);

    // Nothing to frame: the camera stays.
    show(new_assembly_document("Empty"));
    const Camera before = state.active_session().camera;
    fit_view_to_assembly(AssemblyContext{state});
    EXPECT_EQ(state.active_session().camera.target, before.target);
    EXPECT_EQ(state.active_session().camera.distance, before.distance);
}

TEST_F(AssemblySceneTest, IsolationAndTheInterferenceCheckDecideWhatIsDrawnAndTinted) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    const ComponentId b = add(assembly, {5, 0, 0});
    const ComponentId c = add(assembly, {50, 0, 0});
    add_component_pattern(assembly, "Row", c, LinearPatternDef{{1, 0, 0}, 30, 2});
    show(std::move(assembly));

    // A check made at this revision found A and B overlapping.
    assembly_tab_state(state.active_session()).interference.results = {Interference{a, b, 500.0}};
    assembly_tab_state(state.active_session()).interference.revision =
        state.active_session().assembly_history().current_revision;
    EXPECT_EQ(interfering_components(state.active_session()), (std::set<ComponentId>{a, b}));
    AssemblyScene scene = build_assembly_scene(ConstAssemblyContext{state});
    EXPECT_EQ(instance_of(scene, a)->color[1], kInterferingComponentColor[1]);
    EXPECT_EQ(instance_of(scene, b)->color[1], kInterferingComponentColor[1]);
    EXPECT_NE(instance_of(scene, c)->color[1], kInterferingComponentColor[1]);
    // Selection wins over the interference tint.
    assembly_tab_state(state.active_session()).selected_component = a;
    EXPECT_EQ(instance_of(build_assembly_scene(ConstAssemblyContext{state}), a)->color[1], kSelectedComponentColor[1]);
    // A check of an earlier revision tints nothing.
    assembly_tab_state(state.active_session()).interference.revision += 1;
    EXPECT_TRUE(interfering_components(state.active_session()).empty());
    EXPECT_NE(instance_of(build_assembly_scene(ConstAssemblyContext{state}), b)->color[1],
              kInterferingComponentColor[1]);

    // Isolating B and C draws them and C's pattern instance, nothing of A.
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{b, c};
    scene = build_assembly_scene(ConstAssemblyContext{state});
    EXPECT_EQ(instances_of(scene, a), 0u);
    EXPECT_EQ(instances_of(scene, b), 1u);
    EXPECT_EQ(instances_of(scene, c), 2u) << "the seed and its instance";
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{a};
    EXPECT_EQ(instances_of(build_assembly_scene(ConstAssemblyContext{state}), c), 0u)
        << "a pattern follows its seed out";
}

TEST_F(AssemblySceneTest, DragsInTheViewMoveAComponentOrMateItsFace) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    find_component(assembly, a)->fixed = true;
    find_component(assembly, a)->name = "Base";
    const ComponentId b = add(assembly, {50, 0, 0});
    show(std::move(assembly));
    look_from_top();
    const auto frame = [&](std::optional<Pos2> press, Pos2 at, bool started, bool stopped, bool alt = false) {
        GizmoPointer input;
        input.pointer = at;
        input.press = press;
        input.drag_started = started;
        input.dragging = !stopped;
        input.drag_stopped = stopped;
        return component_drag_step(AssemblyContext{state}, build_assembly_scene(ConstAssemblyContext{state}), kView,
                                   input, alt);
    };

    // The grounded one stays where it is and says why.
    const Pos2 on_a = screen({5, 10, 10});
    EXPECT_FALSE(frame(on_a, screen({30, 10, 10}), true, false));
    EXPECT_EQ(state.status_text, "Base is grounded — release it to move it");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_drag.active_body_drag);

    // A plain drag of B follows the pointer in the view's plane and is one undo step.
    const std::size_t steps = state.active_session().assembly_history().undo_entries.size();
    const Pos2 on_b = screen({55, 10, 10});
    EXPECT_TRUE(frame(on_b, on_b, true, false));
    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_drag.active_body_drag);
    EXPECT_TRUE(frame(std::nullopt, screen({75, 10, 10}), false, false));
    EXPECT_NEAR(find_component(state.active_session().assembly(), b)->transform.translation[0], 70, 1e-4);
    EXPECT_TRUE(frame(std::nullopt, screen({75, 10, 10}), false, true));
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_drag.active_body_drag);
    EXPECT_EQ(state.status_text, "Component moved");
    EXPECT_EQ(state.active_session().assembly_history().undo_entries.size(), steps + 1);
    EXPECT_NEAR(find_component(state.active_session().assembly(), b)->transform.translation[0], 70, 1e-4);
    refresh_assembly(state);

    // Escape puts a running drag back.
    const Pos2 on_b_now = screen({75, 10, 10});
    EXPECT_TRUE(frame(on_b_now, screen({90, 10, 10}), true, false));
    GizmoPointer escape;
    escape.escape = true;
    EXPECT_TRUE(component_drag_step(AssemblyContext{state}, build_assembly_scene(ConstAssemblyContext{state}), kView,
                                    escape, false));
    EXPECT_EQ(state.status_text, "Drag cancelled");
    EXPECT_NEAR(find_component(state.active_session().assembly(), b)->transform.translation[0], 70, 1e-4);
    refresh_assembly(state);

    // With Alt, B's top face dragged over A's top face and released mates the two faces.
    EXPECT_TRUE(frame(on_b_now, on_b_now, true, false, true));
    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_drag.smart_mate_drag);
    EXPECT_TRUE(frame(std::nullopt, on_a, false, false, true));
    EXPECT_EQ(state.status_text, "Drag mate: release to create mate");
    EXPECT_TRUE(frame(std::nullopt, on_a, false, true, true));
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_drag.smart_mate_drag);
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u) << state.status_text;
    EXPECT_EQ(state.active_session().assembly().mates[0].a.first, b);
    EXPECT_EQ(state.active_session().assembly().mates[0].b.first, a);

    // Nothing under the press, or the mate editor waiting for picks: no drag.
    EXPECT_FALSE(frame(screen({30, 60, 10}), screen({30, 60, 10}), true, false));
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    EXPECT_FALSE(frame(on_a, on_a, true, false));
}

}  // namespace
}  // namespace cad::ui
