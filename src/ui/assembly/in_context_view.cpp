/*
 * Builds one flat list of drawable instances, with an owner recorded beside each, from the tab's
 * edit record, the assembly's cached component meshes and the bodies of the part being edited.
 * sync_in_context_body_ids is the writer: it keeps an id for each pairing of a repeated occurrence
 * with a shown body. in_context_scene_of only reads that table through a const session and cannot
 * fill a gap, so a body that has just appeared needs a sync before the scene can include it. Both
 * take the bodies from live_part_instances, which is why their keys match.
 */
#include "ui/assembly/in_context_view.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_explode.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "document/bodies.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/document_session.h"
#include "ui/state/session_results.h"
#include "ui/view3d/hover.h"
#include "viewport/mesh_routines.h"

namespace cad::ui {

namespace {

// The live part's bodies as the view draws them, without the selection's highlights: what the
// other occurrences of the part show.
std::vector<SceneInstance> live_part_instances(const DocumentSession& session) {
    const PartSceneContext context{.state = session,
                                   .selection = {},
                                   .hovered = {},
                                   .highlight = false,
                                   .tint = std::nullopt,
                                   .highlight_ids = {},
                                   .feature_faces = {}};
    std::vector<SceneInstance> out;
    for (const BodyEntry& body : session.rebuild_result().bodies) {
        // A hidden body is left out here, so a sync made while it is hidden also drops its ids,
        // and showing it again gives it new ones.
        if (!is_body_visible(session.part, body.body)) continue;
        if (auto instance = part_scene_instances(context, body)) out.push_back(std::move(*instance));
    }
    return out;
}

// Alpha is fixed at 1, so colours that pass through here are drawn opaque.
std::array<float, 4> rgba(const Vec3f& c) { return {c[0], c[1], c[2], 1.0f}; }

}  // namespace

std::optional<InContextPart> in_context_part_of(const DocumentSession& session) {
    const std::optional<InContextEdit>& edit = assembly_tab_state(session).in_context_edit;
    if (!edit) return std::nullopt;
    return InContextPart{.component_label = edit->component_label, .part_path = edit->part_path};
}

void sync_in_context_body_ids(DocumentSession& session) {
    if (!assembly_tab_state(session).in_context_edit) return;
    InContextEdit& edit = *assembly_tab_state(session).in_context_edit;
    std::set<UuidBytes> shown;
    for (const SceneInstance& instance : live_part_instances(session)) shown.insert(instance.key);
    const auto listed = [&](const ComponentId& id) {
        return std::find(edit.sibling_instances.begin(), edit.sibling_instances.end(), id) !=
               edit.sibling_instances.end();
    };
    // An entry's key is the pair (occurrence, body), and losing either half removes it. With
    // occurrences S1 and S2 and bodies A and B, replacing B by C drops (S1, B) and (S2, B) here,
    // and the loop below then adds (S1, C) and (S2, C).
    std::erase_if(edit.sibling_body_ids,
                  [&](const auto& entry) { return !listed(entry.first.first) || !shown.contains(entry.first.second); });
    // try_emplace leaves an existing pair's id alone, so repeated syncs keep ids stable; the uuid
    // generated for such a pair is simply discarded.
    for (const ComponentId& sibling : edit.sibling_instances)
        for (const UuidBytes& body : shown) edit.sibling_body_ids.try_emplace({sibling, body}, next_uuid());
}

InContextScene in_context_scene_of(const DocumentSession& session) {
    InContextScene scene;
    const AssemblyTabState& kept = assembly_tab_state(session);
    if (!kept.in_context_edit) return scene;
    const InContextEdit& edit = *kept.in_context_edit;
    const AssemblyDoc& assembly = session.assembly();
    // An absent set means nothing is isolated, while a set that is present but empty hides every
    // component.
    const std::optional<std::set<ComponentId>>& isolated = kept.isolated_components;
    const auto shown = [&](const ComponentId& id) {
        return component_is_visible(assembly, id) && (!isolated || isolated->contains(id));
    };
    // The edited part's own coordinates are the view's: everything else is placed relative to it.
    const Matrix4 into_part = matrix_inverse(edit.placement).value_or(Matrix4::identity());
    // The map stays empty while the display is not exploded, so the lookup in `placed` finds
    // nothing and adds no offset.
    const std::map<ComponentId, Vec3> offsets =
        assembly.exploded_view.exploded ? build_explode_offsets(assembly.exploded_view) : std::map<ComponentId, Vec3>{};
    const auto placed = [&](const ComponentInstance& component) {
        // The order matters: the component's transform first, then the explode offset along the
        // assembly's axes, then the change into the part's frame. Without rotations, a component
        // at x = 100 with an offset of 20, seen from an edited part at x = 30, lands at 100 + 20 -
        // 30 = 90.
        Matrix4 m = transform_matrix(component.transform);
        if (const auto offset = offsets.find(component.id); offset != offsets.end())
            m = multiply_transforms(translation_matrix(offset->second), m);
        return multiply_transforms(into_part, m);
    };
    // `instances` and `owners` are parallel lists: the owner at an index belongs to the instance
    // at that index. Appending through this one helper keeps them the same length.
    const auto add = [&](SceneInstance instance, const ComponentId& owner) {
        scene.instances.push_back(std::move(instance));
        scene.owners.push_back(owner);
    };

    // Collected once and reused for every sibling, since only the id, the placement and possibly
    // the colour differ between them.
    const std::vector<SceneInstance> live = live_part_instances(session);
    for (const ComponentInstance& component : assembly.components) {
        if (component.id == edit.component_id || !shown(component.id)) continue;
        const Matrix4 placement = placed(component);
        const std::optional<Appearance> look = component_appearance(assembly, component.id);
        const bool sibling = std::find(edit.sibling_instances.begin(), edit.sibling_instances.end(), component.id) !=
                             edit.sibling_instances.end();
        if (sibling) {
            // The same part: the live edit, not the saved file the assembly loaded.
            for (const SceneInstance& body : live) {
                const auto id = edit.sibling_body_ids.find({component.id, body.key});
                if (id == edit.sibling_body_ids.end()) continue;
                add(new_drawable_instance(body.mesh, id->second, placement, look ? rgba(look->color) : body.color),
                    component.id);
            }
            // A sibling never falls through to the cached meshes, even when the live part shows no
            // bodies; it then draws nothing rather than its saved shape.
            continue;
        }
        const auto meshes = kept.component_meshes.find(component.id);
        if (meshes == kept.component_meshes.end()) continue;
        for (const ComponentMesh& mesh : meshes->second) {
            if (!mesh.mesh) continue;
            add(new_drawable_instance(mesh.mesh, mesh.pick_id.bytes(), placement,
                                      rgba(look ? look->color : mesh.color.color)),
                component.id);
        }
    }

    // Pattern instances repeat the seed's bodies at their own placements, not exploded.
    for (const ComponentPattern& pattern : assembly.patterns) {
        // Visibility and isolation are decided by the seed alone, for the whole pattern.
        if (!shown(pattern.seed)) continue;
        const auto meshes = kept.component_meshes.find(pattern.seed);
        if (meshes == kept.component_meshes.end()) continue;
        const std::optional<Appearance> look = component_appearance(assembly, pattern.seed);
        const std::vector<Matrix4> placements = component_pattern_placements(assembly, pattern.id);
        const std::vector<PatternInstanceId> instances = pattern_instance_indices(pattern);
        // Placements and instance ids come from two separate calls and are paired by index, so the
        // shorter list sets the limit: 5 placements with 4 ids draw 4 copies.
        const std::size_t count = std::min(placements.size(), instances.size());
        for (std::size_t k = 0; k < count; ++k) {
            for (const ComponentMesh& mesh : meshes->second) {
                if (!mesh.mesh) continue;
                // The key combines the seed mesh's pick id with the pattern instance's id, to tell
                // the copies apart, while the recorded owner remains the seed component.
                add(new_drawable_instance(mesh.mesh, pattern_instance_copy_key(mesh.pick_id.bytes(), instances[k]),
                                          multiply_transforms(into_part, placements[k]),
                                          rgba(look ? look->color : mesh.color.color)),
                    pattern.seed);
            }
        }
    }
    return scene;
}

}  // namespace cad::ui
