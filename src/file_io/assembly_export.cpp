/*
 * Turns the shown components of a loaded assembly into what the mesh writers and the STEP writer
 * take. Both paths walk the components in assembly order, filter them with the same visibility
 * test and look each model up by its component model key, so work done for one model is reused by
 * every component that shares it. The mesh path lists shared meshes with placements, and the STL
 * entries are built from that list by baking each placement into the vertices. The STEP path works
 * on exact shapes instead and passes handles on, with ownership of the copies it makes travelling
 * in the result. The first refusal ends an export and is returned as text.
 */
#include "file_io/assembly_export.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_explode.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "cad_core/mat4.h"
#include "document/bodies.h"
#include "document/materials.h"
#include "features/eval_utils.h"
#include "geometry/mesh_mend.h"
#include "geometry/mesh_placement.h"
#include "platform/user_files.h"

namespace cad {

namespace {

// One body of a loaded model as the export takes it: its shape when it has one (a part body),
// and the mesh the model was loaded with.
struct ModelBody {
    // For a part body this is the owning feature's identifier, for a sub-assembly body the key of
    // its loaded mesh. Tessellations, body colours and flexible corrections are all looked up by
    // it, so the three must keep using the same key.
    UuidBytes key{};
    // Empty for the bodies of a sub-assembly, which makes the export use the loaded mesh directly.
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
        // Tested before the mesh lookup, so a hidden body without a mesh does not block the
        // export.
        if (!is_body_visible(model.document, body.body)) continue;
        // Loaded meshes are keyed by the feature that owns the body, not by the body itself. A
        // body without an owner is treated like one whose mesh is missing, which also guarantees
        // that the owner can be dereferenced further down.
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

// A key the manifest can put into a file name.
std::string plain_key(std::string text) {
    // Separators are replaced first, so "a/b" gives "a_b". The names "." and ".." hold no
    // separator but mean directories in a path, so they get the fallback that empty text gets.
    for (char& c : text)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    if (text.empty() || text == "." || text == "..") text = "part";
    return text;
}

// The bodies of a model in its component's frame, each named after the model's part: a part's
// visible bodies in their colours, or a sub-assembly's bodies copied to where it holds them.
std::expected<std::vector<StepExportBody>, std::string> model_step_bodies(GeometryKernel& kernel,
                                                                          const ComponentModel& model,
                                                                          OwnedShapes& copies) {
    std::vector<StepExportBody> out;
    const std::string& name = model.document.meta.name;
    if (model.is_assembly) {
        for (const PlacedExactShape& placed : model.shapes.placed_shapes) {
            // The new shape is handed to the owner before its handle is listed, so when a later
            // body fails, the copies made so far are still given back.
            auto copy = kernel.transform_shape(placed.shape, placed.placement);
            if (!copy) return std::unexpected(copy.error().to_cad_error().to_string());
            copies.add(*copy);
            out.push_back({*copy, name, std::nullopt});
        }
        return out;
    }
    for (const BodyEntry& body : model.shapes.rebuild.bodies) {
        if (!is_body_visible(model.document, body.body)) continue;
        const Appearance look = body_display_color(model.document, body.body);
        // The handle is the model's own and is not added to the copies, so the loaded model has to
        // outlive the use of this result. Only the first three colour channels are passed on.
        out.push_back({body.shape, name, Rgb{look.color[0], look.color[1], look.color[2]}});
    }
    return out;
}

// Shown: not suppressed, not hidden under the display state and, while isolating, isolated.
bool exported(const ExportedAssembly& shown, const ComponentInstance& component) {
    if (component.suppressed || !component_is_visible(shown.loaded.assembly, component.id)) return false;
    // An isolated set that is present but empty shows nothing, unlike an absent one, which shows
    // every visible component.
    return !shown.isolated || shown.isolated->contains(component.id);
}

}  // namespace

bool valid_export_placement(const Matrix4& placement) {
    for (const double v : placement.m)
        if (!std::isfinite(v)) return false;
    // Finite entries can still overflow in the determinant, hence the second finite test. The
    // magnitude is compared so that a mirror, with determinant -1, passes. A uniform scale of 1e-5
    // gives about 1e-15 and is refused.
    const double det = matrix_determinant(placement);
    return std::isfinite(det) && std::abs(det) >= 1e-12;
}

BodyMesh placed_export_mesh(const BodyMesh& mesh, const Matrix4& placement) {
    PlacedTriangles placed = place_mesh_triangles(mesh, placement);
    // Integer division drops an incomplete last triangle: 8 indices become 6. This comes before
    // the mending, which then sees whole triangles.
    placed.indices.resize(placed.indices.size() / 3 * 3);
    BodyMesh out;
    out.positions = std::move(placed.positions);
    out.indices = std::move(placed.indices);
    out.deflection = mesh.deflection;
    // Single precision where the placement puts a sliver may lay its corners on one line.
    mend_degenerate_triangles(out);
    return out;
}

std::expected<std::vector<AssemblyExportBody>, std::string> assembly_export_bodies(GeometryKernel& kernel,
                                                                                   const ExportedAssembly& shown,
                                                                                   double deflection) {
    const AssemblyDoc& assembly = shown.loaded.assembly;
    // One tessellation per model and body for this export, shared by every placement.
    std::map<ComponentModelKey, TessellatedBodies, ComponentModelKeyLess> made;
    std::vector<AssemblyExportBody> out;

    for (const ComponentInstance& component : assembly.components) {
        if (!exported(shown, component)) continue;
        const ComponentModelKey key = component_model_key(shown.loaded.assembly_file, component);
        const auto model = shown.loaded.models.find(key);
        // A shown component without a loaded model is skipped here, while the STEP export refuses
        // it.
        if (model == shown.loaded.models.end()) continue;

        auto bodies = model_bodies(model->second, component.name);
        if (!bodies) return std::unexpected(std::move(bodies.error()));
        // The reference stays good while other models are added, since inserting into a std::map
        // does not move its elements. A second component of the same model finds its bodies here
        // and tessellates nothing.
        TessellatedBodies& meshes = made[key];
        const std::optional<Appearance> own_look = component_appearance(assembly, component.id);
        std::vector<std::tuple<UuidBytes, std::shared_ptr<const BodyMesh>, Appearance>> to_place;
        for (const ModelBody& body : *bodies) {
            auto known = meshes.find(body.key);
            if (known == meshes.end()) {
                std::shared_ptr<const BodyMesh> fresh;
                if (body.shape) {
                    // A failed tessellation is not an error: the pointer stays null and the
                    // fallback below is stored, so the kernel is not asked again for that body in
                    // this export.
                    if (auto tessellated = kernel.tessellate(*body.shape, deflection))
                        fresh = std::make_shared<const BodyMesh>(std::move(*tessellated));
                }
                // The loaded mesh stands in for a body the kernel cannot tessellate now.
                known = meshes.emplace(body.key, fresh ? std::move(fresh) : body.loaded).first;
            }
            const auto color = model->second.body_colors.find(body.key);
            // A colour set on the component wins over the body's own colour, and the default
            // applies when neither exists. The colour is kept out of the mesh cache because two
            // components of one model may differ in it.
            const Appearance look = own_look                                   ? *own_look
                                    : color != model->second.body_colors.end() ? color->second
                                                                               : kDefaultComponentColor;
            to_place.emplace_back(body.key, known->second, look);
        }

        // A flexible sub-assembly's bodies go where its mates moved them inside it, as the view
        // draws them; its pattern copies repeat that inside.
        const std::map<UuidBytes, Matrix4> moved_inside = flexible_body_corrections(shown.loaded, component);
        for (const Matrix4& placement : component_world_transforms(assembly, component.id)) {
            if (!valid_export_placement(placement))
                return std::unexpected(fmt::format("Invalid export placement for {}", component.name));
            // Two bodies at three placements give six entries that share two meshes.
            for (const auto& [body, mesh, look] : to_place) {
                const auto inside = moved_inside.find(body);
                // The correction is expressed inside the sub-assembly, so it has to act before the
                // placement; swapping the arguments would move the body in the wrong frame.
                const Matrix4 where =
                    inside == moved_inside.end() ? placement : multiply_transforms(placement, inside->second);
                out.push_back({component.name, mesh, where, look});
            }
        }
    }
    if (out.empty()) return std::unexpected(std::string("assembly has no exportable component bodies"));
    return out;
}

std::expected<std::vector<StlComponent>, std::string> assembly_stl_entries(GeometryKernel& kernel,
                                                                           const ExportedAssembly& shown,
                                                                           double deflection) {
    auto bodies = assembly_export_bodies(kernel, shown, deflection);
    if (!bodies) return std::unexpected(std::move(bodies.error()));
    std::vector<StlComponent> out;
    out.reserve(bodies->size());
    // The placement is baked into the vertices, so the entry carries an identity transform;
    // passing the placement again would apply it twice.
    for (const AssemblyExportBody& body : *bodies)
        out.push_back({body.component, placed_export_mesh(*body.mesh, body.placement), Transform{}});
    return out;
}

std::expected<StepAssemblyExport, std::string> assembly_step_components(GeometryKernel& kernel,
                                                                        const ExportedAssembly& shown) {
    const AssemblyDoc& assembly = shown.loaded.assembly;
    // The result owns the copies from the start, so any early return below releases them.
    StepAssemblyExport out{{}, OwnedShapes(kernel)};

    struct Part {
        std::string key;
        std::vector<StepExportBody> bodies;
    };
    std::map<ComponentModelKey, Part, ComponentModelKeyLess> parts;
    // Keys given to models and to mirrored instances share this set, so none of them can collide.
    std::set<std::string> keys;
    const auto fresh_key = [&](const std::string& wanted) {
        const std::string base = plain_key(wanted);
        std::string key = base;
        // The insert both tests and reserves a key. If "bolt" and "bolt-2" are taken, a further
        // "bolt" tries both and gets "bolt-3". Names are compared after cleaning, so "a/b" and
        // "a_b" also end up distinct.
        for (int n = 2; !keys.insert(key).second; ++n) key = fmt::format("{}-{}", base, n);
        return key;
    };

    for (const ComponentInstance& component : assembly.components) {
        if (!exported(shown, component)) continue;
        const ComponentModelKey model_key = component_model_key(shown.loaded.assembly_file, component);
        const auto model = shown.loaded.models.find(model_key);
        if (model == shown.loaded.models.end())
            return std::unexpected(fmt::format("{} has no loaded part to export", component.name));
        auto part = parts.find(model_key);
        if (part == parts.end()) {
            // Runs once per model, so a sub-assembly used by several components is copied once and
            // its handles are shared.
            auto bodies = model_step_bodies(kernel, model->second, out.copies);
            if (!bodies) return std::unexpected(std::move(bodies.error()));
            if (bodies->empty())
                return std::unexpected(fmt::format("{} has no visible bodies to export", component.name));
            std::string base = lossy_path_text(model_key.path.stem());
            if (model_key.configuration) base += "-" + *model_key.configuration;
            part = parts.emplace(model_key, Part{fresh_key(base), std::move(*bodies)}).first;
        }
        if (!transform_is_valid(component.transform))
            return std::unexpected(fmt::format("Invalid export placement for {}", component.name));
        out.components.push_back(
            {component.id, component.name, part->second.key, part->second.bodies, component.transform});

        for (const ComponentPattern& pattern : assembly.patterns) {
            if (pattern.seed != component.id) continue;
            const std::vector<Matrix4> placements = component_pattern_placements(assembly, pattern.id);
            const std::vector<PatternInstanceId> instances = pattern_instance_indices(pattern);
            // The two lists are paired by position, and the shorter one bounds the loop so that
            // neither is read past its end.
            for (std::size_t k = 0; k < std::min(placements.size(), instances.size()); ++k) {
                // Instance 1 is the component itself.
                const std::string name =
                    pattern_instance_label(component.name, pattern.name, std::uint64_t{instances[k].index} + 2);
                const ComponentId id = pack_ref_key(instances[k]);
                // A rigid placement fits the manifest, so the instance reuses the seed's part key
                // and bodies and needs no new shapes.
                if (const std::optional<Transform> rigid = rigid_transform_of(placements[k])) {
                    out.components.push_back({id, name, part->second.key, part->second.bodies, *rigid});
                    continue;
                }
                if (!valid_export_placement(placements[k]))
                    return std::unexpected(fmt::format("Invalid export placement for {}", name));
                std::vector<StepExportBody> mirrored;
                for (const StepExportBody& body : part->second.bodies) {
                    // The source handle is already in the component's frame, also for a
                    // sub-assembly's bodies, so the pattern placement alone takes it into the
                    // assembly.
                    auto copy = kernel.transform_shape(body.handle, placements[k]);
                    if (!copy) return std::unexpected(copy.error().to_cad_error().to_string());
                    out.copies.add(*copy);
                    mirrored.push_back({*copy, body.name, body.colour});
                }
                // Each such instance takes a new key, for example "bracket-mirrored" and then
                // "bracket-mirrored-2", because its shapes are already in assembly coordinates and
                // differ from one instance to the next.
                out.components.push_back(
                    {id, name, fresh_key(part->second.key + "-mirrored"), std::move(mirrored), Transform{}});
            }
        }
    }
    // Reached only when no component is shown, since every shown one has either added an entry or
    // returned a refusal.
    if (out.components.empty()) return std::unexpected(std::string("assembly has no exportable component bodies"));
    return out;
}

}  // namespace cad
