// A flexible sub-assembly is solved with its parent: the parent's mates may name the
// sub-assembly's own components, the solve moves them inside it and the poses it finds are kept
// on the component. A rigid one offers the solve nothing of its inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "assembly/assembly_edits.h"
#include "document/undo.h"
#include "features/eval_utils.h"
#include "file_io/assembly_file.h"
#include "mate_test_fixture.h"
#include "support/solve_mates.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/assembly_stl_export.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/interference_commands.h"
#include "ui/commands/undo_redo.h"

namespace cad::ui {
namespace {

using cad::operator-;  // the vector one, beside the view's point arithmetic

class FlexibleSubassemblySolve : public test::MateFixture {
protected:
    ComponentId sub;
    ComponentId inner;
    const Transform sub_pose{{0, 0, 0, 1}, {60, 0, 0}};

    void SetUp() override {
        MateFixture::SetUp();
        if (HasFatalFailure()) return;
        AssemblyDoc inside = new_assembly_document("Sub");
        inner = new_component_instance(inside, "Inner", RelativePath{"block.cadpart"});
        find_component(inside, inner)->transform.translation = {0, 0, 30};
        ASSERT_TRUE(save_assembly_file(inside, dir / "sub.cadasm").has_value());
        sub = new_component_instance(state.active_session().assembly(), "S", RelativePath{"sub.cadasm"});
        ComponentInstance& placed = *find_component(state.active_session().assembly(), sub);
        placed.transform = sub_pose;
        placed.fixed = true;  // only its inside can answer the mate
        mark_assembly_changed(state.active_session());
        refresh_assembly(state);
        ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty());
    }

    // The inner block's bottom face on the base's top (both blocks come from the same part, so
    // the inner face goes by the base's key).
    MateDef inner_on_base(const MateKind& kind) {
        MateDef mate;
        mate.id = MateId::new_id();
        mate.name = "InnerOnBase";
        mate.kind = kind;
        mate.a = {base, top(base)};
        mate.b = {inner, bottom(base)};
        return mate;
    }

    void set_flexible(bool flexible) { find_component(state.active_session().assembly(), sub)->flexible = flexible; }
    const std::map<ComponentId, Transform>& stored_poses() {
        return find_component(state.active_session().assembly(), sub)->flexible_poses;
    }
};

TEST_F(FlexibleSubassemblySolve, RecordsOnlyForFlexibleUnsuppressedSubassemblies) {
    EXPECT_TRUE(flexible_subassembly_records(state.active_session(), state.active_session().assembly()).empty())
        << "rigid";

    set_flexible(true);
    find_component(state.active_session().assembly(), base)->flexible = true;  // a part has no inside to offer
    std::vector<FlexibleSubassembly> records =
        flexible_subassembly_records(state.active_session(), state.active_session().assembly());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].component, sub);
    ASSERT_EQ(records[0].parts.size(), 1u);
    EXPECT_EQ(records[0].parts[0].id, inner);
    EXPECT_EQ(records[0].parts[0].placement.translation, (Vec3{0, 0, 30})) << "where its document places it";
    EXPECT_FALSE(records[0].parts[0].entities.empty());

    // A pose an earlier solve stored is where the next solve starts.
    find_component(state.active_session().assembly(), sub)->flexible_poses[inner] = Transform{{0, 0, 0, 1}, {1, 2, 50}};
    records = flexible_subassembly_records(state.active_session(), state.active_session().assembly());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].parts[0].placement.translation, (Vec3{1, 2, 50}));

    find_component(state.active_session().assembly(), sub)->suppressed = true;
    EXPECT_TRUE(flexible_subassembly_records(state.active_session(), state.active_session().assembly()).empty())
        << "suppressed";
}

TEST_F(FlexibleSubassemblySolve, MakingItFlexibleLetsTheParentsMateMoveItsInside) {
    state.active_session().assembly().mates.push_back(inner_on_base(mate_kind::Coincident{}));

    // Rigid: the inner component is not in the solve, so the mate cannot resolve.
    solve_mates_command(state.active_session());
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_solve_report->unresolved_names,
              std::vector<std::string>{"InnerOnBase"});
    EXPECT_TRUE(stored_poses().empty());

    const std::size_t steps = undo_steps();
    set_flexible_subassembly(AssemblyContext{state}, sub, true);
    EXPECT_EQ(state.status_text, "Flexible subassembly enabled");
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_EQ(stored_poses().size(), 1u);
    const Transform& solved = stored_poses().at(inner);
    // The pose is relative to the sub-assembly, which stays where it was; in the world the
    // inner bottom face lies on the base's top, facing down.
    EXPECT_EQ(find_component(state.active_session().assembly(), sub)->transform, sub_pose);
    const Transform world = compose_transforms(sub_pose, solved);
    const Vec3 p = transform_point(world, {5, 10, 0});
    const Vec3 q = transform_point(world, {5, 10, 1});
    EXPECT_NEAR(p[2], 10.0, 1e-6);
    EXPECT_NEAR(q[2] - p[2], 1.0, 1e-6);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report->unresolved_names.empty());

    // Rigid again: the solved poses go, and the rigid solve leaves the mate unresolved.
    set_flexible_subassembly(AssemblyContext{state}, sub, false);
    EXPECT_TRUE(stored_poses().empty());
}

// The lowest and highest world z of what the scene draws for `component`.
std::pair<double, double> drawn_height(const AssemblyScene& scene, const ComponentId& component) {
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        if (scene.owners[i].component != component) continue;
        const Matrix4 placement{scene.instances[i].placement};
        for (const Vec3f& p : scene.instances[i].mesh->positions) {
            const double z = transform_point(placement, Vec3{p[0], p[1], p[2]})[2];
            low = std::min(low, z);
            high = std::max(high, z);
        }
    }
    return {low, high};
}

TEST_F(FlexibleSubassemblySolve, TheViewDrawsTheInsideWhereTheSolvePutsIt) {
    state.active_session().assembly().mates.push_back(inner_on_base(mate_kind::Coincident{}));
    EXPECT_EQ(drawn_height(build_assembly_scene(ConstAssemblyContext{state}), sub), (std::pair{30.0, 40.0}))
        << "as its document has it";

    set_flexible_subassembly(AssemblyContext{state}, sub, true);
    ASSERT_EQ(stored_poses().size(), 1u);
    const auto [low, high] = drawn_height(build_assembly_scene(ConstAssemblyContext{state}), sub);
    EXPECT_NEAR(low, 10.0, 1e-6);
    EXPECT_NEAR(high, 20.0, 1e-6);
    EXPECT_NEAR(assembly_fit_box(state.active_session()).max[2], 20.0, 1e-6) << "zoom to fit frames the moved inside";

    set_flexible_subassembly(AssemblyContext{state}, sub, false);
    EXPECT_EQ(drawn_height(build_assembly_scene(ConstAssemblyContext{state}), sub), (std::pair{30.0, 40.0}));
}

// The lowest and highest z of the STL export's triangles named after `name`.
std::pair<double, double> exported_height(const std::vector<StlComponent>& entries, const std::string& name) {
    double low = INFINITY;
    double high = -INFINITY;
    for (const StlComponent& entry : entries) {
        if (entry.name != name) continue;
        for (const Vec3f& p : entry.mesh.positions) {
            low = std::min(low, double(p[2]));
            high = std::max(high, double(p[2]));
        }
    }
    return {low, high};
}

TEST_F(FlexibleSubassemblySolve, TheStlExportWritesTheInsideWhereTheViewDrawsIt) {
    state.active_session().assembly().mates.push_back(inner_on_base(mate_kind::Coincident{}));
    auto entries = assembly_stl_entries(ConstAssemblyContext{state}, ExportQuality::Coarse);
    ASSERT_TRUE(entries.has_value()) << entries.error();
    EXPECT_EQ(exported_height(*entries, "S"), (std::pair{30.0, 40.0})) << "as its document has it";

    set_flexible_subassembly(AssemblyContext{state}, sub, true);
    entries = assembly_stl_entries(ConstAssemblyContext{state}, ExportQuality::Coarse);
    ASSERT_TRUE(entries.has_value()) << entries.error();
    const auto [low, high] = exported_height(*entries, "S");
    EXPECT_NEAR(low, 10.0, 1e-4);
    EXPECT_NEAR(high, 20.0, 1e-4);
    EXPECT_EQ(exported_height(*entries, "Base"), (std::pair{0.0, 10.0})) << "a part keeps its own placement";
}

TEST_F(FlexibleSubassemblySolve, TheDraftsLiveSolveShowsTheInsideWhereApplyWouldPutIt) {
    // The draft's solve takes every mate, the unsolved one inside the sub-assembly too.
    set_flexible(true);
    state.active_session().assembly().mates.push_back(inner_on_base(mate_kind::Coincident{}));
    draft(mate_kind::Coincident{}, {base, top(base)}, {lid, bottom(lid)});
    update_mate_preview(state.active_session());
    const std::optional<LiveMatePreview>& live = component_session(state.active_session()).live_mate_preview;
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->flexible_poses.contains(sub));
    EXPECT_TRUE(stored_poses().empty()) << "a preview changes nothing";
    const auto [low, high] = drawn_height(build_assembly_scene(ConstAssemblyContext{state}), sub);
    EXPECT_NEAR(low, 10.0, 1e-6);
    EXPECT_NEAR(high, 20.0, 1e-6);

    reset_mate_editor(AssemblyContext{state});
    EXPECT_EQ(drawn_height(build_assembly_scene(ConstAssemblyContext{state}), sub), (std::pair{30.0, 40.0}))
        << "the draft gone, the inside too";
}

TEST_F(FlexibleSubassemblySolve, TheInterferenceCheckTakesTheInsideWhereItIsDrawn) {
    // The inner block brought down into the base: x 3..13 and z 5..15 in the world.
    find_component(state.active_session().assembly(), sub)->flexible_poses[inner] =
        Transform{{0, 0, 0, 1}, {-57, 0, 5}};
    cmd_check_interferences(AssemblyContext{state});
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.report, "No interferences found")
        << "rigid, it stands where its document has it";

    set_flexible(true);
    cmd_check_interferences(AssemblyContext{state});
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.report, "1 interference found");
    ASSERT_EQ(assembly_tab_state(state.active_session()).interference.results.size(), 1u);
    const Interference& found = assembly_tab_state(state.active_session()).interference.results[0];
    EXPECT_NEAR(found.volume_mm3, 7.0 * 20.0 * 5.0, 1e-6);
    const ComponentId nested = found.a == base ? found.b : found.a;
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.instance_table.at(nested), sub)
        << "the inside is drawn by its sub-assembly";
}

TEST_F(FlexibleSubassemblySolve, InteractiveSolveOfAnEditedMateMovesTheInside) {
    set_flexible(true);
    MateDef mate = inner_on_base(mate_kind::Distance{5});
    state.active_session().assembly().mates.push_back(mate);
    const AssemblySolveReport report =
        solve_mates_interactive(state.active_session(), state.active_session().assembly(), {{inner, base}, mate.id});
    ASSERT_TRUE(mate_solve_succeeded(report));
    AssemblyDoc solved = state.active_session().assembly();
    ASSERT_TRUE(update_component_transforms(solved, report));
    const Transform& pose = find_component(solved, sub)->flexible_poses.at(inner);
    const Vec3 p = transform_point(compose_transforms(sub_pose, pose), {5, 10, 0});
    EXPECT_NEAR(std::abs(p[2] - 10.0), 5.0, 1e-6);
    EXPECT_EQ(find_component(solved, sub)->transform, sub_pose);
}

// ---- drags through a flexible sub-assembly ------------------------------------------------------

// The lid stacked on the inner block, which is free inside the grounded sub-assembly: moving the
// lid up can only keep the mate by carrying the inner block with it.
class FlexibleSubassemblyDrag : public FlexibleSubassemblySolve {
protected:
    void SetUp() override {
        FlexibleSubassemblySolve::SetUp();
        if (HasFatalFailure()) return;
        set_flexible(true);
        MateDef mate;
        mate.id = MateId::new_id();
        mate.name = "LidOnInner";
        mate.kind = mate_kind::Coincident{};
        mate.a = {inner, top(base)};
        mate.b = {lid, bottom(base)};
        state.active_session().assembly().mates.push_back(mate);
        MateDef level = inner_on_base(mate_kind::Parallel{});
        level.name = "InnerLevel";
        state.active_session().assembly().mates.push_back(level);
        solve_mates_command(state.active_session());
        ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report &&
                    mate_solve_succeeded(*assembly_tab_state(state.active_session()).mate_solve_report));
        ASSERT_EQ(stored_poses().size(), 1u);
        ASSERT_NEAR(lid_bottom_in_world().second, inner_top_height(), 1e-6);
        state.active_session().assembly_history() = {};
    }

    // Where the inner block's top face stands in the world, from the stored inside.
    double inner_top_height() {
        const Transform world = compose_transforms(sub_pose, stored_poses().at(inner));
        return transform_point(world, {5, 10, 10})[2];
    }

    // A pointer looking along +y at (x, z), for a drag plane facing y.
    static PointerRay toward(double x, double z) { return {{x, -200, z}, {0, 1, 0}}; }
};

TEST_F(FlexibleSubassemblyDrag, ADragWithMatesCarriesTheInsideAndReleasesAsOneStep) {
    const Transform lid_before = pose(lid);
    const std::map<ComponentId, Transform> inside_before = stored_poses();
    const double inner_top_before = inner_top_height();
    const Vec3 grab = lid_before.translation;
    begin_active_body_drag(AssemblyContext{state}, lid, grab, {0, 1, 0});
    for (const double rise : {4.0, 9.0, 15.0}) {
        active_body_drag(AssemblyContext{state}, toward(grab[0], grab[2] + rise));
        EXPECT_TRUE(state.status_text.starts_with("Dragging Lid")) << state.status_text;
        ASSERT_FALSE(assembly_tab_state(state.active_session()).component_drag.active_body_drag->blocked) << rise;
    }
    EXPECT_GT(pose(lid).translation[2], lid_before.translation[2] + 10) << "the lid followed the pointer up";
    EXPECT_EQ(stored_poses(), inside_before) << "frames leave the stored inside alone";
    // ...but the view draws the inside where the last frame's solve holds it, under the lid.
    EXPECT_NEAR(drawn_height(build_assembly_scene(ConstAssemblyContext{state}), sub).second,
                lid_bottom_in_world().second, 1e-6);

    drag_component_command(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Component moved");
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_EQ(last_label(), "drag component");
    // The release keeps where the last frame left both: the inner block rose with the lid.
    EXPECT_GT(pose(lid).translation[2], lid_before.translation[2] + 10);
    EXPECT_GT(inner_top_height(), inner_top_before + 10);
    EXPECT_NEAR(lid_bottom_in_world().second, inner_top_height(), 1e-6);

    cmd_undo(state);
    EXPECT_EQ(pose(lid), lid_before);
    EXPECT_EQ(stored_poses(), inside_before) << "one step holds the placement and the inside";
}

TEST_F(FlexibleSubassemblyDrag, CancellingADragKeepsTheInside) {
    const Transform lid_before = pose(lid);
    const std::map<ComponentId, Transform> inside_before = stored_poses();
    begin_active_body_drag(AssemblyContext{state}, lid, lid_before.translation, {0, 1, 0});
    active_body_drag(AssemblyContext{state}, toward(lid_before.translation[0], lid_before.translation[2] + 12));
    cancel_component_drag(AssemblyContext{state});
    EXPECT_EQ(pose(lid), lid_before);
    EXPECT_EQ(stored_poses(), inside_before);
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(FlexibleSubassemblyDrag, AMoveSolvedAfterTheEditMovesTheInside) {
    assembly_tab_state(state.active_session()).solve_after_edit = true;
    Transform lifted = pose(lid);
    lifted.translation[2] += 8;
    begin_component_move(AssemblyContext{state}, lid, lifted);
    drag_components(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Moved components — mates resolved");
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_NEAR(lid_bottom_in_world().second, inner_top_height(), 1e-6) << "the inner mate still holds";
}

TEST_F(FlexibleSubassemblyDrag, ADragOntoAnInnerFaceMatesIt) {
    // Only the inner stack's mates: the new one puts the lid's side face on the inner block's.
    state.active_session().assembly().mates.clear();
    const Transform lid_before = pose(lid);
    begin_smart_mate_drag(AssemblyContext{state}, lid, face(base, {1, 0, 0}, 10), lid_before.translation, {0, 0, 1});
    update_smart_mate_drag(AssemblyContext{state}, {{55, 5, 200}, {0, 0, -1}},
                           MateSide{inner, face(base, {-1, 0, 0}, 0)});
    smart_mate(AssemblyContext{state});
    ASSERT_EQ(state.status_text, "Drag mate applied");
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u);
    EXPECT_EQ(state.active_session().assembly().mates[0].b.first, inner);
    // The lid's +x face now lies on the inner block's -x face, wherever the solve left the two.
    const Transform inner_world = compose_transforms(sub_pose, stored_poses().at(inner));
    const Vec3 lid_point = transform_point(pose(lid), {10, 10, 5});
    const Vec3 lid_normal = transform_point(pose(lid), {11, 10, 5}) - lid_point;
    const Vec3 inner_point = transform_point(inner_world, {0, 10, 5});
    const Vec3 inner_normal = transform_point(inner_world, {-1, 10, 5}) - inner_point;
    EXPECT_NEAR(dot(lid_normal, inner_normal), -1.0, 1e-6);
    EXPECT_NEAR(dot(inner_point - lid_point, lid_normal), 0.0, 1e-6);
}

// ---- the mate status check ------------------------------------------------------------------------

TEST_F(FlexibleSubassemblySolve, TheStoredInsideHoldsTheMatesAfterReopening) {
    state.active_session().assembly().mates.push_back(inner_on_base(mate_kind::Coincident{}));
    set_flexible_subassembly(AssemblyContext{state}, sub, true);
    ASSERT_EQ(stored_poses().size(), 1u);
    ASSERT_TRUE(save_assembly_file(state.active_session().assembly(), dir / "top.cadasm").has_value());
    auto reopened = load_assembly_file(dir / "top.cadasm");
    ASSERT_TRUE(reopened.has_value());
    state.active_session().assembly() = std::move(*reopened);
    state.active_session().assembly_history() = {};
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    const Transform stored = stored_poses().at(inner);

    // A pose a rounding away from where the solve puts it still holds (the solve hands the inside
    // back through the sub-assembly's placement, which rounds it again); one lifted off its mate
    // needs a Solve.
    const struct {
        std::size_t axis;
        double shift;
        bool holds;
    } cases[] = {{0, 0.0, true}, {0, 1e-12, true}, {1, 3e-11, true}, {2, 1e-3, false}};
    for (const auto& c : cases) {
        Transform shifted = stored;
        shifted.translation[c.axis] += c.shift;
        find_component(state.active_session().assembly(), sub)->flexible_poses[inner] = shifted;
        assembly_tab_state(state.active_session()).mate_solve_report.reset();
        mark_assembly_changed(state.active_session());
        assembly_tab_state(state.active_session()).mate_status_check_pending = true;
        refresh_assembly(state);
        EXPECT_EQ(assembly_tab_state(state.active_session()).mate_solve_report.has_value(), c.holds) << c.shift;
    }

    // A refresh over the reopened inside records nothing.
    find_component(state.active_session().assembly(), sub)->flexible_poses[inner] = stored;
    refresh_mates_and_placements(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Assembly refreshed; mates rechecked");
    EXPECT_EQ(undo_steps(), 0u);
    EXPECT_EQ(stored_poses().at(inner), stored);
}

}  // namespace
}  // namespace cad::ui
