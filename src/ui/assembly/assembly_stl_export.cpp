#include "ui/assembly/assembly_stl_export.h"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "cad_core/mat4.h"
#include "document/bodies.h"
#include "features/eval_utils.h"
#include "geometry/mesh_placement.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/component_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/component_state.h"

namespace cad::ui {

namespace {

// One body of a loaded model as the export takes it: its shape when it has one (a part body),
// and the mesh the model was loaded with.
struct ModelBody {
    UuidBytes key{};
    std::optional<ShapeHandle> shape;
    std::shared_ptr<const BodyMesh> loaded;
};

// The bodies of a model to write, or the missing-mesh refusal naming the component.
std::expected<std::vector<ModelBody>, std::string> model_bodies(const ComponentModel& model,
                                                                const std::string& component_name) {
    std::vector<ModelBody> out;
    if (model.is_assembly) {
        // Copies already placed in the sub-assembly's frame, in identifier order.
        for (const auto& [key, mesh] : model.body_meshes)
            if (mesh) out.push_back({key, std::nullopt, mesh});
        return out;
    }
    const RebuildState& rebuild = model.shapes.rebuild;
    for (const BodyEntry& body : rebuild.bodies) {
        if (!is_body_visible(model.document, body.body)) continue;
        const std::optional<FeatureId> owner = feature_owning_body(rebuild, model.document, body.body);
        const auto mesh = owner ? model.body_meshes.find(owner->bytes()) : model.body_meshes.end();
        if (mesh == model.body_meshes.end() || !mesh->second) {
            return std::unexpected(fmt::format("Rebuild the missing body mesh in {} before exporting", component_name));
        }
        out.push_back({owner->bytes(), body.shape, mesh->second});
    }
    return out;
}

using TessellatedBodies = std::map<UuidBytes, std::shared_ptr<const BodyMesh>>;

}  // namespace

bool valid_export_placement(const Matrix4& placement) {
    for (const double v : placement.m)
        if (!std::isfinite(v)) return false;
    const double det = matrix_determinant(placement);
    return std::isfinite(det) && std::abs(det) >= 1e-12;
}

BodyMesh placed_export_mesh(const BodyMesh& mesh, const Matrix4& placement) {
    PlacedTriangles placed = place_mesh_triangles(mesh, placement);
    placed.indices.resize(placed.indices.size() / 3 * 3);
    BodyMesh out;
    out.positions = std::move(placed.positions);
    out.indices = std::move(placed.indices);
    out.deflection = mesh.deflection;
    return out;
}

std::expected<std::vector<AssemblyExportBody>, std::string> assembly_export_bodies(ConstAssemblyContext state,
                                                                                   ExportQuality quality) {
    GeometryKernel& kernel = state.kernel();
    const AssemblyDoc& assembly = state.session.assembly;
    // One tessellation per model and body for this export, shared by every placement.
    std::map<ComponentModelKey, TessellatedBodies, ComponentModelKeyLess> made;
    std::vector<AssemblyExportBody> out;

    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed || !component_is_visible(assembly, component.id)) continue;
        if (!component_visible_under_isolation(state.session, component.id)) continue;
        const ComponentModelKey key = component_model_key(state.session.file_path, component);
        const auto model = state.session.assembly_mode->component_model_cache.find(key);
        if (model == state.session.assembly_mode->component_model_cache.end()) continue;

        auto bodies = model_bodies(model->second, component.name);
        if (!bodies) return std::unexpected(std::move(bodies.error()));
        TessellatedBodies& meshes = made[key];
        const std::optional<Appearance> own_look = component_appearance(assembly, component.id);
        std::vector<std::tuple<UuidBytes, std::shared_ptr<const BodyMesh>, Appearance>> to_place;
        for (const ModelBody& body : *bodies) {
            auto known = meshes.find(body.key);
            if (known == meshes.end()) {
                std::shared_ptr<const BodyMesh> fresh;
                if (body.shape) {
                    if (auto tessellated = kernel.tessellate(*body.shape, export_deflection(quality)))
                        fresh = std::make_shared<const BodyMesh>(std::move(*tessellated));
                }
                // The loaded mesh stands in for a body the kernel cannot tessellate now.
                known = meshes.emplace(body.key, fresh ? std::move(fresh) : body.loaded).first;
            }
            const auto color = model->second.body_colors.find(body.key);
            const Appearance look = own_look                                   ? *own_look
                                    : color != model->second.body_colors.end() ? color->second
                                                                               : kDefaultComponentColor;
            to_place.emplace_back(body.key, known->second, look);
        }

        // A flexible sub-assembly's bodies go where its mates moved them inside it, as the view
        // draws them; its pattern copies repeat that inside.
        const std::map<UuidBytes, Matrix4> moved_inside = flexible_body_corrections(state.session, component);
        for (const Matrix4& placement : component_world_transforms(assembly, component.id)) {
            if (!valid_export_placement(placement))
                return std::unexpected(fmt::format("Invalid export placement for {}", component.name));
            for (const auto& [body, mesh, look] : to_place) {
                const auto inside = moved_inside.find(body);
                const Matrix4 where =
                    inside == moved_inside.end() ? placement : multiply_transforms(placement, inside->second);
                out.push_back({component.name, mesh, where, look});
            }
        }
    }
    if (out.empty()) return std::unexpected(std::string("assembly has no exportable component bodies"));
    return out;
}

std::expected<std::vector<StlComponent>, std::string> assembly_stl_entries(ConstAssemblyContext state,
                                                                           ExportQuality quality) {
    auto bodies = assembly_export_bodies(state, quality);
    if (!bodies) return std::unexpected(std::move(bodies.error()));
    std::vector<StlComponent> out;
    out.reserve(bodies->size());
    for (const AssemblyExportBody& body : *bodies)
        out.push_back({body.component, placed_export_mesh(*body.mesh, body.placement), Transform{}});
    return out;
}

}  // namespace cad::ui
