/*
 * Turns clicks in the 3D view into the two sides of the mate draft, marks picked edges in the
 * scene and collects the corner points of drawn bodies. A click is resolved to a drawn mesh, then
 * to its component and body, and then to a ComponentPick holding the entities the clicked element
 * offers. That pick replaces a lost side, starts side A or completes side B, depending on what the
 * draft already holds. The draft in the session's tab state is the shared state: clicks write it
 * and the marking reads it each time it runs. Outcomes and refusals are told through the status
 * line and the viewport hint.
 */
#include "ui/assembly/mate_picks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "assembly/mate_refind.h"
#include "assembly/placement.h"
#include "features/eval_utils.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_pickers.h"
#include "ui/assembly/subassembly_face_picks.h"
#include "ui/state/app_state.h"
#include "ui/view3d/core/pick_candidates.h"
#include "ui/view3d/hover.h"

namespace cad::ui {

namespace {

using namespace mate_kind;
using cad::operator-;  // the vector one, beside the view's point arithmetic
using E = MateEntityKind;

bool holds(std::span<const MateEntityGeometry> list, E kind) { return first_entity_of(list, kind).has_value(); }

// This and record_of are a pair: the draft stores the pick's class as a byte, and the cast here
// turns it back. A field added to one conversion is needed in the other, or it is lost between the
// first and the second click.
ComponentPick pick_of(const MatePickRecord& record) {
    return {record.label, record.entities, {}, record.edge_or_vertex, static_cast<MatePickClass>(record.pick_class)};
}

MatePickRecord record_of(const ComponentPick& pick) {
    return {pick.label, pick.element_entities, static_cast<std::uint8_t>(pick.pick_class), pick.edge_or_vertex};
}

// Any class other than Sharp counts as hidden, so a newly added edge class cannot be picked until
// this test admits it.
bool edge_hidden(const EdgeInfo& edge) { return edge.edge_class != EdgeClass::Sharp; }

// The labelled entry of the listed entities with the entity's key, else an "Unlisted" one when
// its family is full; none when the key is not offered.
std::optional<MateEntityGeometry> labelled(std::span<const MateEntityGeometry> listed, MateEntityGeometry entity,
                                           std::size_t index) {
    // A listed entry is returned whole, so the pick carries the same label as the editor's
    // drop-down shows for that key.
    for (const MateEntityGeometry& e : listed)
        if (e.kind == entity.kind && e.signature == entity.signature) return e;
    if (!entity_family_full(listed, entity.signature)) return std::nullopt;
    entity.label = unlisted_entity_label(entity, index);
    return entity;
}

// The result is null while the component's model is not loaded, and the caller has to test for it.
const ComponentModel* loaded_model(const DocumentSession& session, const ComponentInstance& component) {
    return cad::loaded_model(loaded_components(session), component);
}

}  // namespace

// ---- clicks ----------------------------------------------------------------------------------------

namespace {

// What a pick did, in the status line where the user reads it (the editor's earlier prompt
// would otherwise stay there after both sides are filled) and as the view's hint.
void say_mate_pick(AssemblyContext context, std::string text) {
    // Copied first and moved second: both texts must receive the message, and the move leaves the
    // parameter unspecified.
    context.status_text = text;
    context.viewport_hint = std::move(text);
}

}  // namespace

// Works in two stages: first the click becomes a ComponentPick, then the pick is fitted to a side
// of the draft. The refusals in the first stage return before the draft is touched, so a bad click
// costs the user nothing already picked.
void pick_mate_entity(AssemblyContext context, const PickTarget& picked) {
    MateEditorState& editor = assembly_tab_state(context.session).mate_editor;
    if (!editor.open || !mate_kind_traits(editor.kind).takes_picks || picked.kind == PickTargetKind::None) return;
    const auto hint = [&](std::string text) { say_mate_pick(context, std::move(text)); };

    // The component whose drawn body carries the pick's key.
    std::optional<ComponentId> owner;
    const ComponentMesh* drawn = nullptr;
    for (const auto& [component, meshes] : assembly_tab_state(context.session).component_meshes) {
        for (const ComponentMesh& mesh : meshes) {
            // The pick key belongs to a drawn mesh, not to a component, so the owner is found by
            // searching the meshes of every component.
            if (mesh.pick_id.bytes() == picked.key) {
                owner = component;
                drawn = &mesh;
            }
        }
    }
    if (!owner) {
        // A pattern instance draws its seed's bodies under keys of its own.
        return hint(is_pattern_instance_key(context.session, picked.key)
                        ? "Pattern instances can't be mated — pick the same face on the seed component"
                        : "Choose a model face, edge or vertex for the mate");
    }
    const UuidBytes body = drawn->body;
    const ComponentInstance* component = find_component(context.session.assembly(), *owner);
    if (!component) return hint("That component no longer exists");
    const ComponentModel* model = loaded_model(context.session, *component);
    if (!model) return hint("That component has not loaded yet");
    std::string component_name = component->name;

    // Stays null when no topology is known for the clicked body. The list is then empty, and a
    // part's edge or vertex is refused further down.
    std::shared_ptr<const TopologyDescription> topology;
    for (const ComponentBodyTopology& t : component_body_topologies(context, *component))
        if (t.body == body) topology = t.topology;
    // Serves two purposes: it supplies the labels users see in the lists, and it decides whether
    // an edge or vertex key is offered at all.
    const std::vector<MateEntityGeometry> listed =
        topology ? list_mate_entities(*topology) : std::vector<MateEntityGeometry>{};

    ComponentPick pick;
    std::string element_label;
    if (picked.kind == PickTargetKind::Face) {
        std::vector<MateEntityGeometry> candidates;
        if (model->is_assembly) {
            // A flexible sub-assembly hands the face to its own component that owns the body.
            std::optional<SubassemblyFaceOffer> offer =
                subassembly_face_offer(context.session, *component, *drawn, picked.index);
            if (!offer) return hint("Pattern instances can't be mated — pick the same face on the seed component");
            // From here on the owner is the inner component, not the sub-assembly that was hit.
            // The later same-component test and the stored side both use this id.
            owner = offer->component;
            component_name = std::move(offer->component_name);
            candidates = std::move(offer->entities);
        } else if (topology) {
            for (MateEntityGeometry& e : face_mate_entities(*topology, picked.index)) {
                // The face's entities take the label of the matching listed entry; one without a
                // match keeps the label it came with.
                for (const MateEntityGeometry& l : listed)
                    if (l.kind == e.kind && l.signature == e.signature) e.label = l.label;
                candidates.push_back(std::move(e));
            }
        }
        const auto plane = first_entity_of(candidates, E::Plane);
        const auto cylinder = first_entity_of(candidates, E::Cylinder);
        // A plane names the face before a cylinder does, and a cylinder before whatever comes
        // first. A face offering an axis and a cylinder is therefore labelled by its cylinder.
        element_label = plane                 ? plane->label
                        : cylinder            ? cylinder->label
                        : !candidates.empty() ? candidates.front().label
                                              : std::string("That face");
        if (element_label.empty()) element_label = "That face";
        // An axis alone is enough for the cylindrical class, while a face with neither plane, axis
        // nor cylinder becomes Curve. The class is read before the candidates are moved into the
        // pick.
        pick.pick_class = plane                                      ? MatePickClass::FlatFace
                          : (holds(candidates, E::Axis) || cylinder) ? MatePickClass::CylindricalFace
                                                                     : MatePickClass::Curve;
        pick.element_entities = std::move(candidates);
    } else {
        if (model->is_assembly) {
            // Inside a flexible sub-assembly the edge or vertex belongs to the own component that
            // owns the body, recognised on the drawn copy as its faces are.
            const bool vertex = picked.kind == PickTargetKind::Vertex;
            std::optional<SubassemblyElementOffer> offer =
                vertex ? subassembly_vertex_offer(context.session, *component, *drawn, picked.index)
                       : subassembly_edge_offer(context.session, *component, *drawn, picked.index);
            if (!offer) return hint("Edges and vertices of a subassembly can't be mated yet — pick a face");
            if (!vertex) {
                // Looked up by edge id because the picked index is an id, not a position in the
                // mesh's edge list. The drawn copy also supplies the edge class here.
                const auto edge = std::ranges::find(drawn->mesh->edges, picked.index, &EdgePolyline::edge_id);
                if (edge == drawn->mesh->edges.end()) return hint("That edge no longer exists");
                if (edge->edge_class != EdgeClass::Sharp)
                    return hint("That edge is hidden and can't be mated — pick a visible edge");
            }
            // An offer without entities differs from no offer: the owning component was found, but
            // this element gives nothing to mate, so the hint names the element rather than the
            // sub-assembly.
            if (offer->entities.empty())
                return hint(
                    vertex ? "That point is not a corner of the part — pick a corner vertex, an edge or a face"
                           : "That edge isn't among the component's mate references — pick a face or another edge");
            owner = offer->component;
            component_name = std::move(offer->component_name);
            pick.edge_or_vertex = true;
            // This view points into the offer's first entity, so the class and the label have to
            // be worked out before the entities are moved out below.
            const std::string_view key = offer->entities.front().signature;
            pick.pick_class = vertex                     ? MatePickClass::Point
                              : key.starts_with("line:") ? MatePickClass::StraightLine
                                                         : MatePickClass::Circle;
            element_label = vertex ? vertex_label(&offer->entities.front()) : edge_label(&offer->entities.front());
            pick.element_entities = std::move(offer->entities);
        } else {
            if (!topology) return hint("That component has no topology to mate yet");
            pick.edge_or_vertex = true;
            if (picked.kind == PickTargetKind::Vertex) {
                // A vertex counts as a corner only when a visible edge ends at it. One touched
                // solely by hidden edges is refused, since the user sees no corner there.
                const bool corner =
                    picked.index < topology->vertices.size() &&
                    std::any_of(topology->edges.begin(), topology->edges.end(), [&](const EdgeInfo& edge) {
                        return !edge_hidden(edge) && std::find(edge.vertices.begin(), edge.vertices.end(),
                                                               picked.index) != edge.vertices.end();
                    });
                if (!corner)
                    return hint("That point is not a corner of the part — pick a corner vertex, an edge or a face");
                // Two steps can fail here, making a key for the vertex and finding that key among
                // the offered ones; both end in the same hint.
                auto point = point_entity_key(*topology, picked.index);
                if (point) point = labelled(listed, *point, picked.index);
                if (!point)
                    return hint("That point is not a corner of the part — pick a corner vertex, an edge or a face");
                element_label = vertex_label(&*point);
                pick.pick_class = MatePickClass::Point;
                pick.element_entities.push_back(std::move(*point));
            } else {
                // The range test has to come before the hidden-edge test, which indexes the edge
                // list with the picked value.
                if (picked.index >= topology->edges.size()) return hint("That edge no longer exists");
                if (edge_hidden(topology->edges[picked.index]))
                    return hint("That edge is hidden and can't be mated — pick a visible edge");
                // The straight-line key is tried first and the circle's plane only if there is
                // none. A line whose key is not offered adds nothing, so it ends at the empty
                // check below rather than being tried as a circle.
                if (auto line = line_entity_key(*topology, picked.index)) {
                    if (auto entry = labelled(listed, *line, picked.index)) {
                        element_label = edge_label(&*entry);
                        pick.pick_class = MatePickClass::StraightLine;
                        pick.element_entities.push_back(std::move(*entry));
                    }
                } else if (auto plane = circle_plane_entity_key(*topology, picked.index)) {
                    if (auto entry = labelled(listed, *plane, picked.index)) {
                        element_label = edge_label(&*entry);
                        pick.pick_class = MatePickClass::Circle;
                        // The plane goes in first and the axis after it, so the pick can hold two
                        // entities for one circular edge. The axis is added only once the plane
                        // has been accepted.
                        pick.element_entities.push_back(std::move(*entry));
                        // The circle's own axis lets the axis kinds take the edge too.
                        if (auto axis = circle_edge_entity(*topology, picked.index)) {
                            for (const MateEntityGeometry& l : listed)
                                if (l.kind == axis->kind && l.signature == axis->signature) axis->label = l.label;
                            pick.element_entities.push_back(std::move(*axis));
                        }
                    }
                }
                // Catches each way an edge can end up without entities: neither straight nor
                // circular, or a key the component does not offer.
                if (pick.element_entities.empty())
                    return hint("That edge isn't among the component's mate references — pick a face or another edge");
            }
        }
    }
    pick.label = fmt::format("{} · {}", component_name, element_label);

    // A side whose entity no longer resolves (a part edit moved its face) takes a pick on its own
    // component in its place and keeps the other side: starting over would also drop the side
    // that still holds, whose face the edit may have buried out of reach.
    for (const int slot : unavailable_mate_picks(assembly_tab_state(context.session).mate_candidates, editor)) {
        // Only the two main sides can be replaced by a click; a lost second entity or mirror plane
        // is passed over.
        if (slot != kSlotA && slot != kSlotB) continue;
        const bool side_a = slot == kSlotA;
        // A click on a different component is not a replacement and goes on to the normal side A
        // or side B handling below.
        if ((side_a ? editor.component_a : editor.component_b) != owner) continue;
        const std::optional<EntityRef>& other = side_a ? editor.entity_b : editor.entity_a;
        const auto entity = default_mate_entity(editor.kind, pick);
        // The pair test takes side A's kind first, so the arguments swap with the side being
        // replaced. If the other side is still empty there is no pair to test, and fitting the
        // kind is enough.
        if (!entity || (other && !(side_a ? admitted_mate_pair(editor.kind, entity->kind, other->kind)
                                          : admitted_mate_pair(editor.kind, other->kind, entity->kind))))
            return hint(mate_pick_hint(editor.kind, pick));
        // Runs before the final hint, as in the other branches, so the message about the replaced
        // side is the one left in the status line.
        commit_pending_component_move(context);
        (side_a ? editor.entity_a : editor.entity_b) = EntityRef{entity->kind, entity->signature};
        (side_a ? editor.label_a : editor.label_b) = pick.label;
        (side_a ? editor.pick_a : editor.pick_b) = record_of(pick);
        return hint(fmt::format("{} replaced: {}; click Apply", side_a ? "Mate A" : "Mate B", pick.label));
    }

    // A click fills side B only when A is complete and B is not. With nothing set, with only B
    // set, or with both set, it becomes a new side A.
    const bool a_set = editor.component_a && editor.entity_a;
    const bool b_set = editor.component_b && editor.entity_b;
    if (!a_set || b_set) {
        // The current kind is tried first. The other kind is added only for a first face pick that
        // the current kind cannot use, and only while the user has not chosen a kind. For example,
        // a Concentric draft that cannot take a flat face tries Concentric, then Coincident.
        std::vector<MateKind> kinds{editor.kind};
        const bool first_entity = !a_set && !b_set;
        const bool fits_now = default_mate_entity(editor.kind, pick).has_value();
        if (!pick.edge_or_vertex && first_entity && !editor.kind_chosen && !fits_now &&
            (std::holds_alternative<Coincident>(editor.kind) || std::holds_alternative<Concentric>(editor.kind))) {
            if (pick.pick_class == MatePickClass::FlatFace) kinds.emplace_back(Coincident{});
            if (pick.pick_class == MatePickClass::CylindricalFace) kinds.emplace_back(Concentric{});
        }
        for (const MateKind& kind : kinds) {
            const auto entity = default_mate_entity(kind, pick);
            if (!entity) continue;
            // True only when both sides were already set, since a draft with A alone never reaches
            // this branch. It is what turns the message into "Mate A replaced".
            const bool replaced = a_set;
            // The kind is rebuilt with the draft's values, so switching it does not lose numbers
            // or flags already entered.
            editor.kind = with_draft_values(kind, editor);
            editor.component_a = *owner;
            editor.entity_a = EntityRef{entity->kind, entity->signature};
            editor.label_a = pick.label;
            editor.pick_a = record_of(pick);
            // Side B is cleared completely, label and pick record included, so that the next click
            // is taken as side B and not as yet another side A.
            editor.component_b.reset();
            editor.entity_b.reset();
            editor.label_b.reset();
            editor.pick_b.reset();
            // A move typed before the pick is committed first, so that the hint is what the
            // status line shows.
            commit_pending_component_move(context);
            // A screw turns the part picked second: say so before it is picked.
            hint(fmt::format("{}: {}; {}", replaced ? "Mate A replaced" : "Mate A", pick.label,
                             std::holds_alternative<Screw>(editor.kind)
                                 ? "choose the axis of the part that turns and travels along it"
                                 : "choose an entity on another component"));
            return;
        }
        return hint(mate_pick_hint(editor.kind, pick));
    }

    // Side A is complete here, so its component can be read directly. For a pick inside a flexible
    // sub-assembly the owner is the inner component, so two different inner components pass this
    // test.
    if (*editor.component_a == *owner) return hint("Mate entity B must belong to another component");
    const ComponentPick pick_a = editor.pick_a
                                     ? pick_of(*editor.pick_a)
                                     : ComponentPick{editor.label_a.value_or(""), {}, {}, false, MatePickClass::Curve};
    // The order is the preference: the kind inferred from the two pick classes, then the draft's
    // current kind. If the inferred kind does not admit the pair, the current one still gets its
    // turn. A kind the user chose is never replaced by inference.
    std::vector<MateKind> kinds;
    if (!editor.kind_chosen) {
        if (auto inferred = inferred_mate_kind(pick_a.pick_class, pick.pick_class)) kinds.push_back(*inferred);
    }
    kinds.push_back(editor.kind);
    for (const MateKind& kind : kinds) {
        // Side A keeps its stored entity when its pick is not known any more.
        std::optional<MateEntityGeometry> entity_a = editor.pick_a ? default_mate_entity(kind, pick_a) : std::nullopt;
        if (!editor.pick_a && editor.entity_a) {
            MateEntityGeometry stored;
            stored.kind = editor.entity_a->kind;
            stored.signature = editor.entity_a->signature;
            entity_a = stored;
        }
        const auto entity_b = default_mate_entity(kind, pick);
        if (!entity_a || !entity_b || !admitted_mate_pair(kind, entity_a->kind, entity_b->kind)) continue;
        // Compared before the draft's kind is overwritten on the next line; afterwards the two
        // would always match and the "inferred" message would never appear.
        const bool same_kind = kind.index() == editor.kind.index();
        editor.kind = with_draft_values(kind, editor);
        // Side A's entity may change with the kind, but its label and pick record stay, because
        // they describe the clicked element and not the entity taken from it.
        editor.entity_a = EntityRef{entity_a->kind, entity_a->signature};
        editor.component_b = *owner;
        editor.entity_b = EntityRef{entity_b->kind, entity_b->signature};
        editor.label_b = pick.label;
        editor.pick_b = record_of(pick);
        commit_pending_component_move(context);
        // A pair that cannot act as the kind says is told at the pick, not at Apply.
        if (std::optional<std::string> cannot = mate_draft_refusal(context.session, editor))
            return hint(fmt::format("Mate B: {}; {}", pick.label, *cannot));
        hint(same_kind
                 ? fmt::format("Mate B: {}; click Apply", pick.label)
                 : fmt::format("Mate B: {}; {} inferred — click Apply", pick.label, mate_display_label(editor.kind)));
        return;
    }
    // Reached when no kind accepted the pair. The draft has not been changed, so side A still
    // stands and the user can click another element for side B.
    hint(mate_pick_mismatch(editor.kind, pick_a.label, pick_a.pick_class, pick.label, pick.pick_class));
}

// Adds to the edge highlights of the given scene instances and leaves the session alone. Sides A
// and B are marked; the second entities and the mirror plane are not.
void mark_mate_picks(ConstAssemblyContext context, std::span<SceneInstance> instances) {
    const MateEditorState& editor = assembly_tab_state(context.session).mate_editor;
    if (!editor.open) return;
    // Selected ids first, then the one hovered id (none here).
    const auto select = [](std::vector<std::uint32_t>& ids, std::uint32_t id) {
        // The last element is the hovered id, so selected ids go in just before it. Starting
        // empty, marking edges 7 and 9 gives 7, 9, kNoHighlight.
        if (ids.empty()) ids.push_back(kNoHighlight);
        ids.insert(ids.end() - 1, id);
    };
    // Each edge is tested under both of its possible keys, the straight line and the circle's
    // plane, and the first edge with the entity's signature is returned.
    const auto edge_with_key = [](const TopologyDescription& topology,
                                  const EntityRef& entity) -> std::optional<std::uint32_t> {
        for (std::uint32_t e = 0; e < topology.edges.size(); ++e) {
            for (const auto& key : {line_entity_key(topology, e), circle_plane_entity_key(topology, e)})
                if (key && key->signature == entity.signature) return e;
        }
        return std::nullopt;
    };
    // An edge of a flexible sub-assembly's own component is marked on the copy that draws it.
    const auto mark_inside = [&](const ComponentId& id, const EntityRef& entity) {
        // No result means that the id is not a component inside a flexible sub-assembly either, so
        // there is nothing to mark.
        const std::optional<FlexibleInnerComponent> inner =
            flexible_inner_component(context.session, context.session.assembly(), id);
        if (!inner) return;
        const auto meshes = assembly_tab_state(context.session).component_meshes.find(inner->subassembly->id);
        if (meshes == assembly_tab_state(context.session).component_meshes.end()) return;
        for (const ComponentMesh& mesh : meshes->second) {
            if (!mesh.mesh) continue;
            for (const EdgePolyline& edge : mesh.mesh->edges) {
                const std::optional<SubassemblyElementOffer> offer =
                    subassembly_edge_offer(context.session, *inner->subassembly, mesh, edge.edge_id);
                // A drawn mesh stands for one body, so its first edge already shows whether the
                // body belongs to the wanted component; the remaining edges need not be asked.
                if (!offer || offer->component != id) break;  // another component's body
                const bool named = std::any_of(offer->entities.begin(), offer->entities.end(), [&](const auto& e) {
                    return e.kind == entity.kind && e.signature == entity.signature;
                });
                if (!named) continue;
                for (SceneInstance& instance : instances)
                    if (instance.key == mesh.pick_id.bytes()) select(instance.edge_highlight, edge.edge_id);
                // The search ends at the first edge that names the entity, so at most one edge is
                // marked for a side.
                return;
            }
        }
    };
    const auto mark = [&](const std::optional<ComponentId>& component_id, std::optional<EntityRef> entity) {
        if (!component_id || !entity) return;
        // A side found again under a key its part no longer gives is marked on the element that
        // stands there now.
        if (const auto list = assembly_tab_state(context.session).mate_candidates.find(*component_id);
            list != assembly_tab_state(context.session).mate_candidates.end())
            entity = current_entity_ref(list->second, *entity);
        const ComponentInstance* component = find_component(context.session.assembly(), *component_id);
        // The id is not one of this assembly's own components, so it may name one inside a
        // flexible sub-assembly.
        if (!component) return mark_inside(*component_id, *entity);
        const auto meshes = assembly_tab_state(context.session).component_meshes.find(*component_id);
        if (meshes == assembly_tab_state(context.session).component_meshes.end()) return;
        for (const ComponentBodyTopology& body : component_body_topologies(context, *component)) {
            if (!body.topology) continue;
            const TopologyDescription& topology = *body.topology;
            // A face's entity is tinted by the scene, by the mate kind's rule
            // (mate_highlight_faces); only an entity no face offers is marked on its edge.
            bool on_a_face = false;
            for (std::uint32_t f = 0; f < topology.faces.size() && !on_a_face; ++f)
                for (const MateEntityGeometry& e : face_mate_entities(topology, f))
                    if (e.kind == entity->kind && e.signature == entity->signature) on_a_face = true;
            // Leaves the whole search, not just this body: once a face offers the entity, no edge
            // of any later body may be marked for it.
            if (on_a_face) return;
            const std::optional<std::uint32_t> edge = edge_with_key(topology, *entity);
            // The entity may belong to another body of the same component, so the search goes on
            // with the next one.
            if (!edge) continue;
            for (const ComponentMesh& mesh : meshes->second) {
                // The edge index comes from this body's topology and would mean a different edge
                // on another body's mesh.
                if (mesh.body != body.body) continue;
                for (SceneInstance& instance : instances)
                    if (instance.key == mesh.pick_id.bytes()) select(instance.edge_highlight, *edge);
            }
            return;
        }
    };
    mark(editor.component_a, editor.entity_a);
    mark(editor.component_b, editor.entity_b);
}

// Resolves the cursor position under the current pick filter, then hands the hit to
// pick_mate_entity. A miss is answered here and does not reach the draft.
void mate_pick_click(AssemblyContext context, std::span<const SceneInstance> instances, double x, double y,
                     double width, double height) {
    const PickTarget picked =
        pick_at_cursor(instances, context.session.camera, context.pick_filter, x, y, width, height);
    if (picked.kind == PickTargetKind::None) {
        // A click through a hole or beside the model says so rather than doing nothing.
        say_mate_pick(context, context.pick_filter == PickFilter::All
                                   ? std::string("Choose a model face, edge or vertex for the mate")
                                   : fmt::format("Nothing to pick here with the pick filter set to {}",
                                                 pick_filter_name(context.pick_filter)));
        return;
    }
    pick_mate_entity(context, picked);
}

// Returns the corner points per drawn mesh, keyed by its pick id. A mesh without known corners
// still gets an entry with an empty list, while a component with nothing drawn gives an empty map.
std::map<UuidBytes, std::shared_ptr<const std::vector<Vec3f>>> component_corner_points(
    ConstAssemblyContext context, const ComponentInstance& component) {
    std::map<UuidBytes, std::shared_ptr<const std::vector<Vec3f>>> out;
    const auto meshes = assembly_tab_state(context.session).component_meshes.find(component.id);
    if (meshes == assembly_tab_state(context.session).component_meshes.end()) return out;
    const std::vector<ComponentBodyTopology> topologies = component_body_topologies(context, component);
    for (const ComponentMesh& mesh : meshes->second) {
        std::vector<Vec3f> corners;
        // Topologies are matched to the mesh by body; with no match the list stays empty.
        for (const ComponentBodyTopology& t : topologies)
            if (t.body == mesh.body && t.topology) corners = corner_vertex_points(*t.topology);
        // Only a component without any topology of its own is asked for corners as a sub-assembly;
        // a part whose body merely lacks a match is not.
        if (topologies.empty()) {
            if (std::optional<std::vector<Vec3f>> inside = subassembly_corner_points(context.session, component, mesh))
                corners = std::move(*inside);
        }
        // The points are stored as shared constant data, so holders of the result can share one
        // list without copying it.
        out.emplace(mesh.pick_id.bytes(), std::make_shared<const std::vector<Vec3f>>(std::move(corners)));
    }
    return out;
}

}  // namespace cad::ui
