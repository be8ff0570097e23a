// A flexible sub-assembly is solved with its parent: the parent's mates may name the
// sub-assembly's own components, the solve moves them inside it and the poses it finds are kept
// on the component. A rigid one offers the solve nothing of its inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "assembly/assembly_edits.h"
#include "file_io/assembly_file.h"
#include "mate_test_fixture.h"
#include "features/eval_utils.h"
#include "ui/assembly_cache_queries.h"
#include "ui/assembly_scene.h"
#include "ui/component_commands.h"

namespace cad::ui {
namespace {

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
        sub = new_component_instance(state.assembly, "S", RelativePath{"sub.cadasm"});
        ComponentInstance& placed = *find_component(state.assembly, sub);
        placed.transform = sub_pose;
        placed.fixed = true;  // only its inside can answer the mate
        mark_assembly_changed(state);
        refresh_assembly(state);
        ASSERT_TRUE(state.component_errors.empty());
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

    void set_flexible(bool flexible) { find_component(state.assembly, sub)->flexible = flexible; }
    const std::map<ComponentId, Transform>& stored_poses() { return find_component(state.assembly, sub)->flexible_poses; }
};

TEST_F(FlexibleSubassemblySolve, RecordsOnlyForFlexibleUnsuppressedSubassemblies) {
    EXPECT_TRUE(flexible_subassembly_records(state, state.assembly).empty()) << "rigid";

    set_flexible(true);
    find_component(state.assembly, base)->flexible = true;  // a part has no inside to offer
    std::vector<FlexibleSubassembly> records = flexible_subassembly_records(state, state.assembly);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].component, sub);
    ASSERT_EQ(records[0].parts.size(), 1u);
    EXPECT_EQ(records[0].parts[0].id, inner);
    EXPECT_EQ(records[0].parts[0].placement.translation, (Vec3{0, 0, 30})) << "where its document places it";
    EXPECT_FALSE(records[0].parts[0].entities.empty());

    // A pose an earlier solve stored is where the next solve starts.
    find_component(state.assembly, sub)->flexible_poses[inner] = Transform{{0, 0, 0, 1}, {1, 2, 50}};
    records = flexible_subassembly_records(state, state.assembly);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].parts[0].placement.translation, (Vec3{1, 2, 50}));

    find_component(state.assembly, sub)->suppressed = true;
    EXPECT_TRUE(flexible_subassembly_records(state, state.assembly).empty()) << "suppressed";
}

TEST_F(FlexibleSubassemblySolve, MakingItFlexibleLetsTheParentsMateMoveItsInside) {
    state.assembly.mates.push_back(inner_on_base(mate_kind::Coincident{}));

    // Rigid: the inner component is not in the solve, so the mate cannot resolve.
    solve_mates_command(state);
    ASSERT_TRUE(state.mate_solve_report);
    EXPECT_EQ(state.mate_solve_report->unresolved_names, std::vector<std::string>{"InnerOnBase"});
    EXPECT_TRUE(stored_poses().empty());

    const std::size_t steps = undo_steps();
    set_flexible_subassembly(state, sub, true);
    EXPECT_EQ(state.status_text, "Flexible subassembly enabled");
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_EQ(stored_poses().size(), 1u);
    const Transform& solved = stored_poses().at(inner);
    // The pose is relative to the sub-assembly, which stays where it was; in the world the
    // inner bottom face lies on the base's top, facing down.
    EXPECT_EQ(find_component(state.assembly, sub)->transform, sub_pose);
    const Transform world = compose_transforms(sub_pose, solved);
    const Vec3 p = transform_point(world, {5, 10, 0});
    const Vec3 q = transform_point(world, {5, 10, 1});
    EXPECT_NEAR(p[2], 10.0, 1e-6);
    EXPECT_NEAR(q[2] - p[2], 1.0, 1e-6);
    EXPECT_TRUE(state.mate_solve_report->unresolved_names.empty());

    // Rigid again: the solved poses go, and the rigid solve leaves the mate unresolved.
    set_flexible_subassembly(state, sub, false);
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
    state.assembly.mates.push_back(inner_on_base(mate_kind::Coincident{}));
    EXPECT_EQ(drawn_height(build_assembly_scene(state), sub), (std::pair{30.0, 40.0})) << "as its document has it";

    set_flexible_subassembly(state, sub, true);
    ASSERT_EQ(stored_poses().size(), 1u);
    const auto [low, high] = drawn_height(build_assembly_scene(state), sub);
    EXPECT_NEAR(low, 10.0, 1e-6);
    EXPECT_NEAR(high, 20.0, 1e-6);
    EXPECT_NEAR(assembly_fit_box(state).max[2], 20.0, 1e-6) << "zoom to fit frames the moved inside";

    set_flexible_subassembly(state, sub, false);
    EXPECT_EQ(drawn_height(build_assembly_scene(state), sub), (std::pair{30.0, 40.0}));
}

TEST_F(FlexibleSubassemblySolve, InteractiveSolveOfAnEditedMateMovesTheInside) {
    set_flexible(true);
    MateDef mate = inner_on_base(mate_kind::Distance{5});
    state.assembly.mates.push_back(mate);
    const AssemblySolveReport report = solve_mates_interactive(state, state.assembly, {{inner, base}, mate.id});
    ASSERT_TRUE(mate_solve_succeeded(report));
    AssemblyDoc solved = state.assembly;
    ASSERT_TRUE(update_component_transforms(solved, report));
    const Transform& pose = find_component(solved, sub)->flexible_poses.at(inner);
    const Vec3 p = transform_point(compose_transforms(sub_pose, pose), {5, 10, 0});
    EXPECT_NEAR(std::abs(p[2] - 10.0), 5.0, 1e-6);
    EXPECT_EQ(find_component(solved, sub)->transform, sub_pose);
}

}  // namespace
}  // namespace cad::ui
