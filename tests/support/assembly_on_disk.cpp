/*
 * Saves parts and assemblies into the fixture's folder, puts an assembly into the active session
 * and refreshes it. Files are named relative to that folder, so a part is written before an
 * assembly that uses it is shown. Mates are built last, from the candidates held in the tab state.
 */
#include "support/assembly_on_disk.h"

#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <cmath>
#include <utility>

namespace cad::test {

AssemblyOnDisk::AssemblyOnDisk() = default;
AssemblyOnDisk::~AssemblyOnDisk() = default;

}  // namespace cad::test

namespace cad::test {

// Runs as the initializer of the member state, so it may read only dir and kernel, which are
// declared before it; moving state above them would read unconstructed members.
ui::AppState AssemblyOnDisk::make_state() {
    ui::WorkerServices services;
    services.kernel = kernel;
    // The aliasing constructor with an empty owner makes a pointer that never deletes the
    // evaluator, which this function does not own.
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    ui::AppState made = ui::new_app_state(std::move(services), (dir.path() / "appdata").string());
    made.dialog_answers->dialogs_must_be_armed = true;
    return made;
}

Document AssemblyOnDisk::block_part(double height, const std::string& name) {
    Document part = new_part_document(name);
    add_block(part, {0, 0}, {10, 20}, height);
    return part;
}

std::filesystem::path AssemblyOnDisk::write_part(const std::string& file, const Document& part) {
    const std::filesystem::path path = dir / file;
    EXPECT_TRUE(save_part_file(part, path).has_value());
    return path;
}

// The transform is set through a fresh lookup by id, since creation hands back only the id.
ComponentId AssemblyOnDisk::add(AssemblyDoc& assembly, const std::string& name, const std::string& file, Vec3 at) {
    const ComponentId id = new_component_instance(assembly, name, RelativePath{file});
    find_component(assembly, id)->transform.translation = at;
    return id;
}

std::vector<ComponentId> AssemblyOnDisk::show_blocks(const std::vector<double>& xs, const std::string& part) {
    AssemblyDoc assembly = new_assembly_document("Top");
    std::vector<ComponentId> ids;
    for (std::size_t i = 0; i < xs.size(); ++i)
        ids.push_back(add(assembly, "Block" + std::to_string(i + 1), part, {xs[i], 0, 0}));
    show(std::move(assembly));
    return ids;
}

std::pair<AssemblyDoc, ComponentId> AssemblyOnDisk::turned_patterned_row() {
    AssemblyDoc row = new_assembly_document("Row");
    const ComponentId seed = add(row, "Seed", "block.cadpart");
    // The pattern's count of 3 includes the seed: steps of 50 give x = 0, 50 and 100.
    row.patterns.push_back(ComponentPattern{new_pattern_id(), "Along", seed, LinearPatternDef{{1, 0, 0}, 50, 3}});
    add(row, "Side", "block.cadpart", {0, 40, 0});
    EXPECT_TRUE(save_assembly_file(row, dir / "row.cadasm").has_value());
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId sub = add(assembly, "Row", "row.cadasm", {0, 0, 100});
    // Quaternion with w last: a quarter turn has half angle 45 degrees, whose sine and cosine are
    // both sqrt(0.5). Side at (0, 40, 0) thus lands at (-40, 0, 100).
    find_component(assembly, sub)->transform.rotation = {0, 0, std::sqrt(0.5), std::sqrt(0.5)};
    return {std::move(assembly), sub};
}

// Mode, document and path are all in place before the session is marked changed and refreshed.
void AssemblyOnDisk::show(AssemblyDoc assembly, const std::string& file) {
    state.active_session().editor_mode = ui::EditorMode::Assembly;
    state.active_session().assembly() = std::move(assembly);
    state.active_session().file_path = dir / file;
    ui::mark_assembly_changed(state.active_session());
    ui::refresh_assembly(state);
}

// Call after show. For a block of height 5, the top face is z 5 with normal z 1, the bottom z 0
// with normal z -1; the first match within the tolerances wins.
MateDef AssemblyOnDisk::coincident_planes(const std::string& name, const ComponentId& a, double a_z, double a_nz,
                                          const ComponentId& b, double b_z, double b_nz) {
    const auto face = [&](const ComponentId& id, double z, double nz) -> std::string {
        for (const MateEntityGeometry& e : assembly_tab_state(state.active_session()).mate_candidates[id])
            if (e.kind == MateEntityKind::Plane && e.plane && std::abs(e.plane->normal[2] - nz) < 1e-9 &&
                std::abs(e.plane->origin[2] - z) < 1e-6)
                return e.signature;
        return {};
    };
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = name;
    mate.kind = mate_kind::Coincident{};
    mate.a = {a, EntityRef{MateEntityKind::Plane, face(a, a_z, a_nz)}};
    mate.b = {b, EntityRef{MateEntityKind::Plane, face(b, b_z, b_nz)}};
    return mate;
}

}  // namespace cad::test
