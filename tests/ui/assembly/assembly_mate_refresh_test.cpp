// The mate steps of the assembly refresh, over real block parts rebuilt by the OpenCASCADE
// kernel:
// - candidates: every unsuppressed component gets its block's faces and its origin, once per
//   model; a missing file still gets the origin; the assembly origin sits under its reserved id;
//   a pattern instance gets the seed's planes carried to it; a suppressed component gets none;
// - the full refresh solves the mates and commits the moved placements as one "refresh
//   assembly" step, or keeps every placement and names the component errors and unresolved
//   mates; with no mates it rechecks and records nothing;
// - the mate status check keeps the report when the mates already hold, drops it when they
//   need a Solve and then names the unavailable entities;
// - after an edit that changes what the mates are solved over (a component deleted, inserted,
//   duplicated or suppressed, a pattern added or deleted) the solve line counts the assembly as
//   it now is, never the mates or components that went;
// - the mate commands, the drags and the refresh solve over one entity list, pattern instances
//   and the origin included, so a mate onto a pattern instance's face solves the same everywhere;
// - a click on a component's face offers that face's plane, provided the component's candidates
//   hold it; a face index past the end and an unknown pick id offer nothing.
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "assembly/assembly_patterns.h"
#include "assembly/component_models.h"
#include "assembly/mate_entities.h"
#include "document/assembly_doc.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/mates_list.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

class AssemblyMateRefreshTest : public ::testing::Test {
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
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 20}, 10);
        ASSERT_TRUE(save_part_file(part, dir / "block.cadpart").has_value());
    }

    static ComponentId add(AssemblyDoc& assembly, Vec3 at, const std::string& file = "block.cadpart") {
        const ComponentId id = new_component_instance(assembly, "Block", RelativePath{file});
        find_component(assembly, id)->transform.translation = at;
        return id;
    }

    static MateDef coincident(const ComponentId& a, std::string sa, const ComponentId& b, std::string sb) {
        MateDef mate;
        mate.id = MateId::new_id();
        mate.name = "Coincident1";
        mate.kind = mate_kind::Coincident{};
        mate.a = {a, EntityRef{MateEntityKind::Plane, std::move(sa)}};
        mate.b = {b, EntityRef{MateEntityKind::Plane, std::move(sb)}};
        return mate;
    }

    void show(AssemblyDoc assembly) {
        state.active_session().editor_mode = EditorMode::Assembly;
        state.active_session().assembly() = std::move(assembly);
        state.active_session().file_path = dir / "top.cadasm";
        mark_assembly_changed(state.active_session());
        refresh_assembly(state);
    }

    std::size_t count_with_prefix(const ComponentId& id, std::string_view prefix) const {
        const auto& list = assembly_tab_state(state.active_session()).mate_candidates.at(id);
        return static_cast<std::size_t>(std::count_if(
            list.begin(), list.end(), [&](const MateEntityGeometry& e) { return e.signature.starts_with(prefix); }));
    }
};

TEST_F(AssemblyMateRefreshTest, CandidatesOfComponentsPatternsAndTheOrigin) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    const ComponentId b = add(assembly, {50, 0, 0});
    const ComponentId missing = add(assembly, {0, 50, 0}, "gone.cadpart");
    const ComponentId suppressed = add(assembly, {0, 90, 0});
    find_component(assembly, suppressed)->suppressed = true;
    const PatternId pattern = add_component_pattern(assembly, "Row", a, LinearPatternDef{{1, 0, 0}, 100, 2});
    show(std::move(assembly));
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_errors.size(), 1u);

    const std::size_t origin_count = component_origin_entities().size();
    for (const ComponentId& id : {a, b}) {
        const auto& list = assembly_tab_state(state.active_session()).mate_candidates.at(id);
        const std::size_t planes = static_cast<std::size_t>(std::count_if(
            list.begin(), list.end(), [](const MateEntityGeometry& e) { return e.kind == MateEntityKind::Plane; }));
        EXPECT_EQ(planes, 6u + 3u) << "six block faces and the three origin planes";
        EXPECT_EQ(count_with_prefix(id, kComponentOriginPrefix), origin_count);
    }
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_candidates.at(a),
              assembly_tab_state(state.active_session()).mate_candidates.at(b));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_candidates.at(missing).size(), origin_count)
        << "only the origin of an unloaded component";
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_candidates.contains(suppressed));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_candidates.at(ASSEMBLY_ORIGIN_ID),
              assembly_origin_entities());

    // The pattern instance carries the seed's planes and axes 100 mm along x.
    const ComponentId instance =
        pack_ref_key(pattern_instance_indices(state.active_session().assembly().patterns[0])[0]);
    const auto& carried = assembly_tab_state(state.active_session()).mate_candidates.at(instance);
    ASSERT_FALSE(carried.empty());
    const auto top = std::find_if(carried.begin(), carried.end(), [](const MateEntityGeometry& e) {
        return e.plane && e.signature.find("origin:top") != std::string::npos;
    });
    ASSERT_NE(top, carried.end());
    EXPECT_NEAR(top->plane->origin[0], 100.0, 1e-9);
    (void)pattern;
}

TEST_F(AssemblyMateRefreshTest, FullRefreshSolvesAndCommitsTheMovedPlacements) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    const ComponentId b = add(assembly, {50, 0, 30});
    find_component(assembly, a)->fixed = true;
    assembly.mates.push_back(coincident(a, "origin:top", b, "origin:top"));
    show(std::move(assembly));

    cmd_refresh_assembly(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Assembly refreshed; mates rechecked");
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report);
    EXPECT_NE(mate_solve_status(*assembly_tab_state(state.active_session()).mate_solve_report), 2);
    EXPECT_NEAR(find_component(state.active_session().assembly(), b)->transform.translation[2], 0.0, 1e-6);
    EXPECT_EQ(find_component(state.active_session().assembly(), a)->transform.translation, (Vec3{0, 0, 0}));
    ASSERT_EQ(state.active_session().assembly_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().assembly_history().undo_entries.back().label, "refresh assembly");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_changed)
        << "the next frame refreshes the moved assembly again";

    // Solved already: a second full refresh records nothing.
    refresh_assembly(state);
    cmd_refresh_assembly(AssemblyContext{state});
    EXPECT_EQ(state.active_session().assembly_history().undo_entries.size(), 1u);
}

TEST_F(AssemblyMateRefreshTest, FullRefreshKeepsPlacementsAndSaysWhy) {
    struct Case {
        const char* what;
        bool missing_component;
        bool bogus_signature;
        bool mate;
        std::string text;
    };
    const Case cases[] = {
        {"a component error", true, false, false,
         "Assembly refreshed; positions preserved — 1 component errors; unresolved mates: none; conflicting mates: "
         "none"},
        {"an unresolved mate", false, true, true,
         "Assembly refreshed; positions preserved — 0 component errors; unresolved mates: Coincident1; conflicting "
         "mates: none"},
        {"no mates", false, false, false, "Assembly refreshed; mates rechecked"},
    };
    for (const Case& c : cases) {
        AssemblyDoc assembly = new_assembly_document("Top");
        const ComponentId a = add(assembly, {0, 0, 0});
        const ComponentId b = add(assembly, {50, 0, 30});
        if (c.missing_component) add(assembly, {0, 50, 0}, "gone.cadpart");
        if (c.mate)
            assembly.mates.push_back(
                coincident(a, "origin:top", b, c.bogus_signature ? "plane:nowhere" : "origin:top"));
        state.active_session().assembly_history() = {};
        show(std::move(assembly));
        cmd_refresh_assembly(AssemblyContext{state});
        EXPECT_EQ(state.status_text, c.text) << c.what;
        EXPECT_EQ(find_component(state.active_session().assembly(), b)->transform.translation, (Vec3{50, 0, 30}))
            << c.what;
        EXPECT_TRUE(state.active_session().assembly_history().undo_entries.empty()) << c.what;
        EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report) << c.what;
    }
}

TEST_F(AssemblyMateRefreshTest, StatusCheckKeepsTheReportOnlyWhileTheMatesHold) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    const ComponentId b = add(assembly, {50, 0, 0});
    find_component(assembly, a)->fixed = true;
    assembly.mates.push_back(coincident(a, "origin:top", b, "origin:top"));
    show(std::move(assembly));

    // The mates hold where the components stand.
    assembly_tab_state(state.active_session()).mate_status_check_pending = true;
    assembly_tab_state(state.active_session()).assembly_changed = true;
    refresh_assembly(state);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_status_check_pending);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report);

    // Moved off its mate: the mates need a Solve; the report goes, the status line is left alone.
    find_component(state.active_session().assembly(), b)->transform.translation = {50, 0, 25};
    state.status_text = "Ready";
    assembly_tab_state(state.active_session()).mate_status_check_pending = true;
    assembly_tab_state(state.active_session()).assembly_changed = true;
    refresh_assembly(state);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_solve_report);
    EXPECT_EQ(state.status_text, "Ready");
    EXPECT_EQ(find_component(state.active_session().assembly(), b)->transform.translation, (Vec3{50, 0, 25}))
        << "nothing moves";
}

// Base grounded, Middle seated on it and Top seated on Middle (each seat a Coincident of the two
// blocks' origin planes: 3 degrees of freedom left to the seated block): 6 by hand.
TEST_F(AssemblyMateRefreshTest, TheSolveLineFollowsEveryEditOfWhatTheMatesSolveOver) {
    struct Case {
        const char* edit;
        std::function<void(AssemblyContext, const ComponentId& middle, const ComponentId& top)> run;
        const char* line;  // the panel's solve line after it; none when it shows none
    };
    const std::vector<Case> cases{
        // Top and its mate go: Middle's 3 are left.
        {"delete Top", [](AssemblyContext s, auto&, auto& top) { delete_components_command(s, {top}); },
         "Solved — 3 DOF remain"},
        // Middle and both mates go: no mates, no line.
        {"delete Middle", [](AssemblyContext s, auto& middle, auto&) { delete_components_command(s, {middle}); },
         nullptr},
        // A free block comes in: 6 more.
        {"insert a block",
         [this](AssemblyContext s, auto&, auto&) {
             insert_component_file(s, dir / "block.cadpart", Vec3{0, 80, 0});
         },
         "Solved — 12 DOF remain"},
        {"duplicate Top", [](AssemblyContext s, auto&, auto& top) { duplicate_component(s, top); },
         "Solved — 12 DOF remain"},
        // Its mate and Top's go with it: Top stands free.
        {"suppress Middle", [](AssemblyContext s, auto& middle, auto&) { suppress_component(s, {middle}, true); },
         "No active mates."},
        // A pattern's instances stand fixed where the pattern puts them: no new freedom.
        {"pattern Top",
         [](AssemblyContext s, auto&, auto& top) {
             ComponentPatternDialog& dialog = assembly_tab_state(s.session).assembly_windows_state.pattern_dialog;
             dialog.direction = {0, 1, 0};
             dialog.spacing = 40;
             dialog.count = 2;
             add_or_edit_component_pattern(s, top);
         },
         "Solved — 6 DOF remain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        AssemblyDoc assembly = new_assembly_document("Top");
        const ComponentId base = add(assembly, {0, 0, 0});
        const ComponentId middle = add(assembly, {0, 0, 0});
        const ComponentId top = add(assembly, {0, 0, 0});
        find_component(assembly, base)->fixed = true;
        assembly.mates.push_back(coincident(base, "origin:top", middle, "origin:top"));
        MateDef second = coincident(middle, "origin:top", top, "origin:top");
        second.name = "Coincident2";
        assembly.mates.push_back(std::move(second));
        show(std::move(assembly));
        recheck_mates_after_edit(state.active_session());
        refresh_assembly(state);
        ASSERT_EQ(mate_solve_lines(state.active_session()).at(0).text, "Solved — 6 DOF remain");

        c.run(AssemblyContext{state}, middle, top);
        refresh_assembly(state);
        const std::vector<MateSolveLine> lines = mate_solve_lines(state.active_session());
        std::vector<std::string> texts;
        for (const MateSolveLine& line : lines) texts.push_back(line.text);
        EXPECT_EQ(texts, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST_F(AssemblyMateRefreshTest, AClickedFaceOffersItsPlane) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    show(std::move(assembly));
    const ComponentMesh& mesh = assembly_tab_state(state.active_session()).component_meshes.at(a).at(0);
    const ComponentModel& model = assembly_tab_state(state.active_session()).component_model_cache.begin()->second;
    const TopologyDescription& topology = *model.shapes.rebuild.outcomes.at(FeatureId(mesh.body)).topology;
    std::uint32_t top = 0;
    while (top < topology.faces.size() && topology.faces[top].normal[2] < 0.5) ++top;
    ASSERT_LT(top, topology.faces.size());

    const std::optional<FaceMateEntity> picked = mate_entity_at_face(state.active_session(), mesh.pick_id, top);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->component, a);
    EXPECT_EQ(picked->kind, MateEntityKind::Plane);
    EXPECT_TRUE(picked->key.starts_with("plane:")) << picked->key;
    EXPECT_NE(picked->key.find(";0,0,1"), std::string::npos) << picked->key;

    const auto count = static_cast<std::uint32_t>(topology.faces.size());
    EXPECT_FALSE(single_face_entity_candidates(topology, count));
    EXPECT_FALSE(mate_entity_at_face(state.active_session(), mesh.pick_id, count));
    EXPECT_FALSE(mate_entity_at_face(state.active_session(), ComponentId::new_id(), top));
    // The component no longer offers that plane: the click selects nothing.
    std::erase_if(assembly_tab_state(state.active_session()).mate_candidates.at(a),
                  [&](const MateEntityGeometry& e) { return e.signature == picked->key; });
    EXPECT_FALSE(mate_entity_at_face(state.active_session(), mesh.pick_id, top));
}

TEST_F(AssemblyMateRefreshTest, CommandsDragsAndTheRefreshSolveOverOneList) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, {0, 0, 0});
    find_component(assembly, a)->fixed = true;
    const ComponentId b = add(assembly, {0, 60, 40});
    add_component_pattern(assembly, "Row", a, LinearPatternDef{{1, 0, 0}, 100, 2});
    show(std::move(assembly));
    EXPECT_EQ(component_entity_cache(state.active_session()),
              assembly_tab_state(state.active_session()).mate_candidates);

    // B's bottom onto the top face of A's pattern instance, 100 mm along x.
    const ComponentId instance =
        pack_ref_key(pattern_instance_indices(state.active_session().assembly().patterns[0])[0]);
    const auto& carried = assembly_tab_state(state.active_session()).mate_candidates.at(instance);
    const auto top = std::find_if(carried.begin(), carried.end(), [](const MateEntityGeometry& e) {
        return e.plane && e.plane->normal[2] > 0.5 && std::abs(e.plane->origin[2] - 10) < 1e-9;
    });
    ASSERT_NE(top, carried.end());
    const auto& own = assembly_tab_state(state.active_session()).mate_candidates.at(b);
    const auto bottom = std::find_if(own.begin(), own.end(), [](const MateEntityGeometry& e) {
        return e.plane && e.signature.starts_with("plane:") && e.plane->normal[2] < -0.5;
    });
    ASSERT_NE(bottom, own.end());
    MateDef mate = coincident(instance, top->signature, b, bottom->signature);
    state.active_session().assembly().mates.push_back(mate);

    const AssemblySolveReport commands =
        solve_assembly_mates(state.active_session(), state.active_session().assembly());
    EXPECT_TRUE(commands.unresolved_names.empty());
    EXPECT_TRUE(mate_solve_succeeded(commands));
    const AssemblySolveReport drags =
        solve_cached_mates(state.active_session().assembly(), component_entity_cache(state.active_session()));
    ASSERT_EQ(drags.placements.size(), commands.placements.size());
    using cad::operator-;
    for (std::size_t i = 0; i < drags.placements.size(); ++i) {
        EXPECT_EQ(drags.placements[i].first, commands.placements[i].first);
        EXPECT_LT(norm(drags.placements[i].second.translation - commands.placements[i].second.translation), 1e-9);
    }

    cmd_refresh_assembly(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Assembly refreshed; mates rechecked");
    EXPECT_NEAR(find_component(state.active_session().assembly(), b)->transform.translation[2], 10, 1e-6);
    EXPECT_EQ(state.active_session().assembly_history().undo_entries.back().label, "refresh assembly");
}

}  // namespace
}  // namespace cad::ui
