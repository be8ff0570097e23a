#pragma once
// What the assembly benchmarks on the OpenCASCADE kernel share: an application state with the
// kernel and the feature evaluator behind it, and a stack of blocks of one saved 10 x 10 x 5
// part, each seated on the one below by the mates a user would make.
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/assembly_doc.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The real kernel and feature evaluator, per-user folders inside `folder`.
inline AppState occt_bench_state(const std::filesystem::path& folder) {
    WorkerServices services;
    services.kernel = new_occt_kernel();
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    return new_app_state(std::move(services), (folder / "appdata").string());
}

// The block's planar face with outward normal `normal`, `offset` from the origin along it.
inline EntityRef block_face(const MateCandidates& entities, const ComponentId& id, double offset, const Vec3& normal) {
    for (const MateEntityGeometry& e : entities.at(id))
        if (e.plane && e.plane->normal == normal && std::abs(dot(e.plane->origin, normal) - offset) < 1e-9)
            return {e.kind, e.signature};
    return {};
}

// `count` blocks "B0", "B1", ... of the part saved as block.cadpart in `folder`, B0 grounded, block
// i at height 5 i and `y(i)` along Y, in the assembly of the active tab, refreshed; their ids.
inline std::vector<ComponentId> show_block_stack(AppState& app, const std::filesystem::path& folder, int count,
                                                 const std::function<double(int)>& y) {
    Document part = new_part_document("Block");
    cad::test::add_block(part, {0, 0}, {10, 10}, 5);
    (void)save_part_file(part, folder / "block.cadpart");
    AssemblyDoc assembly = new_assembly_document("Stack");
    std::vector<ComponentId> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(new_component_instance(assembly, "B" + std::to_string(i), RelativePath{"block.cadpart"}));
        find_component(assembly, ids.back())->transform.translation = {0, y(i), 5.0 * i};
    }
    find_component(assembly, ids[0])->fixed = true;
    app.active_session().editor_mode = EditorMode::Assembly;
    app.active_session().file_path = folder / "stack.cadasm";
    app.active_session().assembly() = std::move(assembly);
    mark_assembly_changed(app.active_session());
    refresh_assembly(app);
    return ids;
}

// A mate of `kind` from `below`'s face `a` to `above`'s face `b`, numbered after those in `mates`.
inline MateDef block_mate(const std::vector<MateDef>& mates, const ComponentId& below, const ComponentId& above,
                          MateKind kind, const EntityRef& a, const EntityRef& b) {
    MateDef m;
    m.id = new_mate_id();
    m.name = "M" + std::to_string(mates.size() + 1);
    m.kind = std::move(kind);
    m.a = {below, a};
    m.b = {above, b};
    return m;
}

// `above` seated on `below`: its bottom face on the other's top face, their right faces flush.
inline void seat_block(std::vector<MateDef>& mates, const MateCandidates& entities, const ComponentId& below,
                       const ComponentId& above) {
    mates.push_back(block_mate(mates, below, above, mate_kind::Coincident{}, block_face(entities, below, 5, {0, 0, 1}),
                               block_face(entities, above, 0, {0, 0, -1})));
    mates.push_back(block_mate(mates, below, above, mate_kind::Coincident{}, block_face(entities, below, 10, {1, 0, 0}),
                               block_face(entities, above, 10, {1, 0, 0})));
}

}  // namespace cad::ui
