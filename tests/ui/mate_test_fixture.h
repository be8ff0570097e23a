#pragma once
// Two block parts saved to disk and placed in the active tab's assembly, loaded by the real
// refresh on the OpenCASCADE kernel: "Base" grounded at the origin, "Lid" free and away from it.
// The entity lookups name the faces a test mates.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assembly/placement.h"
#include "document/assembly_doc.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui::test {

using cad::operator-;  // the vector one, beside the view's point arithmetic

class MateFixture : public ::testing::Test {
protected:
    cad::test::TempDir dir;
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    AppState state = make_state();
    ComponentId base;
    ComponentId lid;
    // Where the lid starts: off to the side, lifted and turned a little about z.
    Transform lid_start{{0.0, 0.0, std::sin(0.15), std::cos(0.15)}, {40.0, 5.0, 7.0}};

    AppState make_state() {
        WorkerServices services;
        services.kernel = kernel;
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        return new_app_state(std::move(services), (dir.path() / "appdata").string());
    }

    void SetUp() override {
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 20}, 10);  // 10 x 20 x 10, standing on z = 0
        ASSERT_TRUE(save_part_file(part, dir / "block.cadpart").has_value());
        AssemblyDoc assembly = new_assembly_document("Assembly1");
        base = new_component_instance(assembly, "Base", RelativePath{"block.cadpart"});
        find_component(assembly, base)->fixed = true;
        lid = new_component_instance(assembly, "Lid", RelativePath{"block.cadpart"});
        find_component(assembly, lid)->transform = lid_start;
        state.active_session().editor_mode = EditorMode::Assembly;
        state.active_session().assembly() = std::move(assembly);
        state.active_session().file_path = dir / "top.cadasm";
        mark_assembly_changed(state.active_session());
        refresh_assembly(state);
        ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty());
        ASSERT_EQ(assembly_tab_state(state.active_session()).component_meshes.size(), 2u);
    }

    // The key of the component's planar face whose normal is `normal` at `offset` along it.
    EntityRef face(const ComponentId& id, const Vec3& normal, double offset) {
        for (const MateEntityGeometry& e :
             component_mate_entities(state.active_session(), *find_component(state.active_session().assembly(), id))) {
            if (e.kind != MateEntityKind::Plane || !e.plane || !e.signature.starts_with("plane:")) continue;
            if (norm(e.plane->normal - normal) < 1e-9 && std::abs(dot(e.plane->origin, normal) - offset) < 1e-9)
                return {e.kind, e.signature};
        }
        ADD_FAILURE() << "no such face";
        return {};
    }
    EntityRef top(const ComponentId& id) { return face(id, {0, 0, 1}, 10); }
    EntityRef bottom(const ComponentId& id) { return face(id, {0, 0, -1}, 0); }

    // The editor holding a new mate of `kind` between the two sides, as the Mate command opens it.
    void draft(const MateKind& kind, const MateSide& a, const MateSide& b) {
        assembly_tab_state(state.active_session()).mate_entity_picks = {a, b};
        cmd_begin_mate(AssemblyContext{state});
        assembly_tab_state(state.active_session()).mate_editor.kind = kind;
        if (const auto* d = std::get_if<mate_kind::Distance>(&kind))
            assembly_tab_state(state.active_session()).mate_editor.value = d->value;
        if (const auto* g = std::get_if<mate_kind::Angle>(&kind))
            assembly_tab_state(state.active_session()).mate_editor.value = g->value;
    }

    // Adds the lid-on-base coincident mate through Apply.
    void add_stacking_mate() {
        draft(mate_kind::Coincident{}, {base, top(base)}, {lid, bottom(lid)});
        add_or_edit_mate(AssemblyContext{state});
        ASSERT_EQ(state.status_text, "Added mate");
    }

    const Transform& pose(const ComponentId& id) {
        return find_component(state.active_session().assembly(), id)->transform;
    }
    std::size_t undo_steps() const { return state.active_session().assembly_history().undo_entries.size(); }
    std::string last_label() const {
        return state.active_session().assembly_history().undo_entries.empty()
                   ? std::string()
                   : state.active_session().assembly_history().undo_entries.back().label;
    }

    // The lid's bottom face in the world, as (normal z, height).
    std::pair<double, double> lid_bottom_in_world() {
        const Transform& t = pose(lid);
        const Vec3 p = transform_point(t, {5, 10, 0});
        const Vec3 q = transform_point(t, {5, 10, 1});
        return {q[2] - p[2], p[2]};
    }
};

}  // namespace cad::ui::test
