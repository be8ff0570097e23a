/*
 * Turns the tab's component meshes and the assembly's state into the instances the 3D view draws
 * and picks, and leads a picked instance back to its component. A build settles visibility, pose,
 * tint and inner corrections once per component and applies them to its bodies, then repeats the
 * seeds' bodies for the pattern instances. Instances and owners are filled in step, which is what
 * lets a hit key be traced to a component. The meshes must already be in `component_meshes`,
 * because a component without an entry there is skipped. Fitting the view walks those meshes
 * directly and needs no scene.
 */
#include "ui/assembly/assembly_scene.h"

#include <algorithm>
#include <map>
#include <memory>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_explode.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "document/undo.h"
#include "features/eval_utils.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/mate_picks.h"
#include "ui/state/app_state.h"
#include "ui/view3d/hover.h"
#include "viewport/camera.h"

namespace cad::ui {

namespace {

// The component's display state settings, read once for all of its bodies.
struct ComponentLook {
    // Empty when the component has no appearance of its own; make_instance then falls back to the
    // mesh's colour.
    std::optional<Appearance> appearance;
    std::uint8_t display_mode = kFrameDisplayMode;
    bool ghost = false;
};

ComponentLook component_look(const AssemblyDoc& assembly, const ComponentId& id) {
    ComponentLook look;
    look.appearance = component_appearance(assembly, id);
    // Without a mode of its own the component keeps kFrameDisplayMode, the default set in the
    // struct.
    if (const std::optional<ComponentDisplayMode> mode = component_display_mode(assembly, id))
        look.display_mode = static_cast<std::uint8_t>(*mode);  // the frame's display modes, in the same order
    look.ghost = component_is_transparent(assembly, id);
    return look;
}

// For these kinds an open mate editor does not count as waiting for faces, so the scene keeps the
// hover tint and hands out no corner points. A kind that is not listed is treated as one that
// picks faces, so a new kind that takes none has to be added here.
bool picks_no_faces(const MateKind& kind) {
    return std::holds_alternative<mate_kind::Width>(kind) || std::holds_alternative<mate_kind::Symmetric>(kind) ||
           std::holds_alternative<mate_kind::Lock>(kind) || std::holds_alternative<mate_kind::Slot>(kind);
}

// The primary component and the further ones are stored apart, so both places have to be asked.
bool is_selected(const DocumentSession& session, const ComponentId& id) {
    return assembly_tab_state(session).selected_component == id ||
           assembly_tab_state(session).selected_components.contains(id);
}

std::array<float, 4> rgba(const Vec3f& c) { return {c[0], c[1], c[2], 1.0f}; }

SceneInstance make_instance(const ComponentMesh& mesh, const InstanceKey& key, const Matrix4& placement,
                            const ComponentLook& look, std::optional<Vec3f> tint) {
    SceneInstance instance;
    instance.mesh = mesh.mesh;
    // Picking falls back to the mesh's own positions for vertices.
    instance.vertex_points = std::make_shared<const std::vector<Vec3f>>();
    instance.key = key;
    instance.placement = placement;
    // A tint wins over the component's appearance, and that wins over the mesh's colour. A red
    // component that is selected is therefore drawn in the selection colour until it is
    // deselected.
    instance.color = rgba(tint ? *tint : look.appearance ? look.appearance->color : mesh.color.color);
    instance.pickable = 1;
    instance.ghost = look.ghost;
    instance.display_mode = look.display_mode;
    return instance;
}

// A body of a flexible sub-assembly is drawn where the solve moved its component inside it.
Matrix4 inside_placement(const Matrix4& placement, const std::map<UuidBytes, Matrix4>& moved_inside,
                         const UuidBytes& body) {
    // The correction acts first, in the sub-assembly's own space, and the placement acts on the
    // result. With a correction of +10 along x and a placement that turns 90 degrees about z, the
    // body's origin lands at y = 10; the reverse order would put it at x = 10.
    auto found = moved_inside.find(body);
    return found == moved_inside.end() ? placement : multiply_transforms(placement, found->second);
}

// The inside of a flexible sub-assembly as drawn: where the open draft's live solve moves it,
// else, while a drag with mates runs, where its last frame's solve holds it (the stored poses
// change only when the drag is released), else where the stored poses put it.
std::map<UuidBytes, Matrix4> shown_inside(const DocumentSession& session, const ComponentInstance& component,
                                          const LiveMatePreview* preview) {
    // Puts the given poses into a copy of the component, so that previewed and dragged poses go
    // through the same correction code as stored ones while the document's component stays
    // unchanged.
    const auto moved_to = [&](std::map<ComponentId, Transform> poses) {
        ComponentInstance as_shown = component;
        as_shown.flexible_poses = std::move(poses);
        return flexible_body_corrections(session, as_shown);
    };
    // A sub-assembly that the preview does not list falls through to the drag and then to its
    // stored poses.
    if (preview) {
        if (auto previewed = preview->flexible_poses.find(component.id); previewed != preview->flexible_poses.end())
            return moved_to(previewed->second);
    }
    const auto& drag = assembly_tab_state(session).component_drag.active_body_drag;
    // A blocked drag, a missing solve report or a component that is not flexible leaves the stored
    // poses in force, and so does a report that holds no poses for this component.
    if (drag && !drag->blocked && assembly_tab_state(session).mate_solve_report && component.flexible) {
        auto framed = group_flexible_poses(*assembly_tab_state(session).mate_solve_report);
        if (auto poses = framed.find(component.id); poses != framed.end()) return moved_to(std::move(poses->second));
    }
    return flexible_body_corrections(session, component);
}

}  // namespace

std::set<ComponentId> interfering_components(const DocumentSession& session) {
    std::set<ComponentId> out;
    const InterferenceCheck& check = assembly_tab_state(session).interference;
    // Results describe the assembly at the revision they were computed for. If the check ran at
    // revision 12 and the history now stands at 13, the set is empty, so no component is tinted on
    // outdated findings.
    if (check.results.empty() || check.revision != session.assembly_history().current_revision) return out;
    // Results name the bodies' owners; a plain component's owner maps to the component.
    const auto component_of = [&](const ComponentId& owner) {
        // An owner the table does not list is taken to be the component id itself.
        auto it = check.instance_table.find(owner);
        return it == check.instance_table.end() ? owner : it->second;
    };
    for (const Interference& result : check.results) {
        // The set merges repeats: overlaps A-B and A-C give the three components A, B and C.
        out.insert(component_of(result.a));
        out.insert(component_of(result.b));
    }
    return out;
}

AssemblyScene build_assembly_scene(ConstAssemblyContext context) {
    AssemblyScene scene;
    const AssemblyDoc& assembly = context.session.assembly();
    // Both conditions must hold. The pattern pass asks this about the seed, so hiding the seed or
    // isolating other components takes its pattern instances out of the scene too.
    const auto shown = [&](const ComponentId& id) {
        return component_is_visible(assembly, id) && component_visible_under_isolation(context.session, id);
    };
    const std::set<ComponentId> interfering = interfering_components(context.session);
    // While the mate editor waits for faces the hover tint would hide the picked faces.
    const bool picking_faces = assembly_tab_state(context.session).mate_editor.open &&
                               !picks_no_faces(assembly_tab_state(context.session).mate_editor.kind);
    // The map stays empty when the view is not exploded, so the lookup in the component loop finds
    // nothing and placements are left as they are.
    const std::map<ComponentId, Vec3> offsets =
        assembly.exploded_view.exploded ? build_explode_offsets(assembly.exploded_view) : std::map<ComponentId, Vec3>{};
    // Both lists grow only through this lambda, which keeps owners[i] paired with instances[i].
    // Pushing to one of them alone would make later picks name the wrong component.
    const auto add = [&](SceneInstance instance, AssemblyInstanceOwner owner) {
        scene.instances.push_back(std::move(instance));
        scene.owners.push_back(owner);
    };

    // Collected picks are highlighted even with the editor closed. When neither condition holds,
    // the highlight query is skipped for every mesh.
    const bool highlights_mate_faces = assembly_tab_state(context.session).mate_editor.open ||
                                       !assembly_tab_state(context.session).mate_entity_picks.empty();
    const std::optional<LiveMatePreview>& live = component_session(context.session).live_mate_preview;
    // A live solve counts only while the editor is open, so a result that outlives the editor does
    // not displace components.
    const LiveMatePreview* preview = assembly_tab_state(context.session).mate_editor.open && live ? &*live : nullptr;
    for (const ComponentInstance& component : assembly.components) {
        auto meshes = assembly_tab_state(context.session).component_meshes.find(component.id);
        if (meshes == assembly_tab_state(context.session).component_meshes.end()) continue;
        if (!shown(component.id)) continue;
        // While a mate is drafted, the components its live solve moves are shown where it puts them.
        Transform pose = component.transform;
        if (preview) {
            if (auto moved = preview->placements.find(component.id); moved != preview->placements.end())
                pose = moved->second;
        }
        Matrix4 placement = transform_matrix(pose);
        // The offset is applied on top of the pose chosen above, so a component moved by the
        // preview is exploded from its previewed position.
        if (auto offset = offsets.find(component.id); offset != offsets.end())
            placement = exploded_placement(placement, offset->second);
        const ComponentLook look = component_look(assembly, component.id);
        std::optional<Vec3f> tint;
        // The first match wins: a component both selected and interfering shows the selection
        // colour, and the hover colour appears only on one that is neither. Without a match the
        // tint stays empty and the component keeps its own colour.
        if (is_selected(context.session, component.id)) {
            tint = kSelectedComponentColor;
        } else if (interfering.contains(component.id)) {
            tint = kInterferingComponentColor;
        } else if (assembly_tab_state(context.session).hovered_component == component.id && !picking_faces) {
            tint = kHoveredComponentColor;
        }
        // Worked out once here because the map covers all bodies of the component; the mesh loop
        // looks each body up in it.
        const std::map<UuidBytes, Matrix4> moved_inside = shown_inside(context.session, component, preview);
        // While a mate waits for entities a vertex is taken only at a corner of the part; the
        // mesh's own points are where its triangles meet, not the part's vertices.
        const std::map<UuidBytes, std::shared_ptr<const std::vector<Vec3f>>> corners =
            picking_faces ? component_corner_points(context, component)
                          : std::map<UuidBytes, std::shared_ptr<const std::vector<Vec3f>>>{};
        for (const ComponentMesh& mesh : meshes->second) {
            if (!mesh.mesh) continue;
            // Two ids are in play: the pick id becomes the instance key that a hit reports, while
            // mesh.body finds the body's correction inside the sub-assembly.
            SceneInstance instance = make_instance(mesh, mesh.pick_id.bytes(),
                                                   inside_placement(placement, moved_inside, mesh.body), look, tint);
            if (const auto found = corners.find(mesh.pick_id.bytes()); found != corners.end())
                instance.vertex_points = found->second;
            // The faces that stand for the mate's entities: the open editor's sides by its mate
            // kind, else what the component clicks collected for the next Mate.
            if (highlights_mate_faces) {
                // A list that holds faces is closed with a kNoHighlight entry; an empty one is
                // left empty.
                instance.face_highlight = mate_highlight_faces(context.session, mesh.pick_id);
                if (!instance.face_highlight.empty()) instance.face_highlight.push_back(kNoHighlight);
            }
            add(std::move(instance), {component.id, std::nullopt, mesh.body});
        }
    }

    // Pattern instances repeat the seed's bodies at their own placements; the exploded view
    // moves only the seed. An instance body's id is derived from the seed mesh's pick id and the
    // instance, so no per-frame table of fresh ids has to be kept in step with the meshes.
    for (const ComponentPattern& pattern : assembly.patterns) {
        auto meshes = assembly_tab_state(context.session).component_meshes.find(pattern.seed);
        if (meshes == assembly_tab_state(context.session).component_meshes.end()) continue;
        if (!shown(pattern.seed)) continue;
        const std::vector<Matrix4> placements = component_pattern_placements(assembly, pattern.id);
        const std::vector<PatternInstanceId> instances = pattern_instance_indices(pattern);
        const ComponentLook look = component_look(assembly, pattern.seed);
        std::optional<Vec3f> tint;
        if (is_selected(context.session, pattern.seed)) {
            tint = kSelectedComponentColor;
        } else if (assembly_tab_state(context.session).hovered_component == pattern.seed) {
            tint = kHoveredComponentColor;
        }
        // The seed's inner corrections serve all of its copies, each combined with that copy's own
        // placement. A seed that is not found in the assembly gives an empty map, and the bodies
        // then take the placement alone.
        const ComponentInstance* seed = find_component(assembly, pattern.seed);
        const std::map<UuidBytes, Matrix4> moved_inside =
            seed ? flexible_body_corrections(context.session, *seed) : std::map<UuidBytes, Matrix4>{};
        // Placements and instance ids are matched by index, so the loop stops at the shorter list.
        // With 5 placements and 4 ids, k runs from 0 to 3 and the fifth placement is not read.
        const std::size_t count = std::min(placements.size(), instances.size());
        for (std::size_t k = 0; k < count; ++k) {
            for (const ComponentMesh& mesh : meshes->second) {
                if (!mesh.mesh) continue;
                // The key must be derived exactly as in is_pattern_instance_key, which recomputes
                // it to recognise a copy. The owner names the seed, so a pick on a copy leads to
                // the seed component.
                add(make_instance(mesh, pattern_instance_copy_key(mesh.pick_id.bytes(), instances[k]),
                                  inside_placement(placements[k], moved_inside, mesh.body), look, tint),
                    {pattern.seed, instances[k], mesh.body});
            }
        }
    }
    return scene;
}

// Needs no scene: it derives the key of each possible copy again and compares. Visibility plays no
// part, so a copy of a hidden seed is still recognised. The cost grows with instances times
// bodies; 20 instances of a seed with 3 bodies take up to 60 comparisons.
bool is_pattern_instance_key(const DocumentSession& session, const InstanceKey& key) {
    for (const ComponentPattern& pattern : session.assembly().patterns) {
        const auto meshes = assembly_tab_state(session).component_meshes.find(pattern.seed);
        if (meshes == assembly_tab_state(session).component_meshes.end()) continue;
        for (const PatternInstanceId& instance : pattern_instance_indices(pattern))
            for (const ComponentMesh& mesh : meshes->second)
                if (pattern_instance_copy_key(mesh.pick_id.bytes(), instance) == key) return true;
    }
    return false;
}

// Searches the instances in order and returns the owner at the same index, so it depends on the
// two lists being of equal length and order.
std::optional<AssemblyInstanceOwner> assembly_instance_owner(const AssemblyScene& scene, const InstanceKey& key) {
    for (std::size_t i = 0; i < scene.instances.size(); ++i)
        if (scene.instances[i].key == key) return scene.owners[i];
    return std::nullopt;
}

std::optional<ComponentUnderPointer> component_at_point(const DocumentSession& session, const AssemblyScene& scene,
                                                        Pos2 pointer, Pos2 view_size) {
    // The hit's key is looked up in the same scene that was picked; a key from another build might
    // have no owner here.
    const std::optional<PickHit> hit =
        face_hit_at(scene.instances, session.camera, pointer.x, pointer.y, view_size.x, view_size.y);
    if (!hit) return std::nullopt;
    const std::optional<AssemblyInstanceOwner> owner = assembly_instance_owner(scene, hit->key);
    if (!owner) return std::nullopt;
    return ComponentUnderPointer{*owner, *hit};
}

FitBox assembly_fit_box(const DocumentSession& session) {
    FitBox box;
    for (const auto& [key, mesh] : session.body_mesh_cache())
        if (mesh) box.add_positions(mesh->positions);
    for (const auto& [id, meshes] : assembly_tab_state(session).component_meshes) {
        // The mesh table can still hold a component the assembly has dropped. It has no transform
        // to place its meshes with, so it adds nothing to the box.
        const ComponentInstance* component = find_component(session.assembly(), id);
        if (!component) continue;
        const std::map<UuidBytes, Matrix4> moved_inside = flexible_body_corrections(session, *component);
        for (const ComponentMesh& mesh : meshes) {
            if (!mesh.mesh) continue;
            const auto inside = moved_inside.find(mesh.body);
            // Mesh positions are in the model's space, so each point takes the inner correction
            // first and the component's transform second. With moves of +10 and +100 along x, a
            // point at x = 1 goes to 11 and then to 111.
            for (const Vec3f& p : mesh.mesh->positions) {
                const Vec3 point{p[0], p[1], p[2]};
                box.add(transform_point(component->transform,
                                        inside == moved_inside.end() ? point : transform_point(inside->second, point)));
            }
        }
    }
    return box;
}

void fit_view_to_assembly(AssemblyContext context) {
    const FitBox box = assembly_fit_box(context.session);
    if (!box.valid()) return;
    camera_fit_bounds_aspect(context.session.camera, box.min, box.max, context.viewport_aspect);
}

}  // namespace cad::ui
