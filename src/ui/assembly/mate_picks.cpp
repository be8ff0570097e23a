#include "ui/assembly/mate_picks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "assembly/placement.h"
#include "features/eval_utils.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_pickers.h"
#include "ui/assembly/subassembly_face_picks.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/pick_candidates.h"

namespace cad::ui {

namespace {

using namespace mate_kind;
using cad::operator-;  // the vector one, beside the view's point arithmetic
using E = MateEntityKind;

std::optional<MateEntityGeometry> first_of(std::span<const MateEntityGeometry> list, E kind) {
    for (const MateEntityGeometry& e : list)
        if (e.kind == kind) return e;
    return std::nullopt;
}

bool holds(std::span<const MateEntityGeometry> list, E kind) { return first_of(list, kind).has_value(); }

// The kinds that pick entities in the view; the rest take their references from the form.
bool takes_picked_entities(const MateKind& kind) {
    return !(std::holds_alternative<Width>(kind) || std::holds_alternative<Symmetric>(kind) ||
             std::holds_alternative<Lock>(kind) || std::holds_alternative<Slot>(kind));
}

std::optional<MateEntityGeometry> face_rule(const MateKind& kind, std::span<const MateEntityGeometry> list) {
    switch (kind.index()) {
        case 0:  // Coincident
        case 2:  // Distance
            return first_of(list, E::Plane);
        case 1:   // Concentric
        case 10:  // Gear
        case 11:  // Rack and Pinion
        case 12:  // Screw
            return first_of(list, E::Axis);
        case 3:  // Angle
        case 4:  // Parallel
        case 5:  // Perpendicular
            return holds(list, E::Plane) ? first_of(list, E::Plane) : first_of(list, E::Axis);
        case 8:  // Tangent
            return holds(list, E::Plane) ? first_of(list, E::Plane) : first_of(list, E::Cylinder);
        default: return std::nullopt;
    }
}

std::optional<MateEntityGeometry> first_in_order(std::span<const MateEntityGeometry> list,
                                                 std::initializer_list<E> order) {
    for (E kind : order)
        if (auto e = first_of(list, kind)) return e;
    return std::nullopt;
}

std::string_view class_what(MatePickClass c) {
    switch (c) {
        case MatePickClass::FlatFace: return "a flat face";
        case MatePickClass::CylindricalFace: return "a cylindrical face";
        case MatePickClass::StraightLine: return "a straight line";
        case MatePickClass::Circle: return "a circle";
        case MatePickClass::Point: return "a point";
        case MatePickClass::Curve: break;
    }
    return "a curve with no mate reference";
}

std::string_view class_kinds(MatePickClass c) {
    switch (c) {
        case MatePickClass::FlatFace:
        case MatePickClass::StraightLine: return "Coincident/Parallel";
        case MatePickClass::CylindricalFace: return "Concentric/Tangent";
        case MatePickClass::Circle: return "Coincident/Concentric";
        case MatePickClass::Point: return "Coincident/Distance";
        case MatePickClass::Curve: break;
    }
    return "Coincident";
}

std::string_view kind_needs(const MateKind& kind) {
    switch (kind.index()) {
        case 0:
        case 2: return "a face, an edge or a vertex";
        case 1:
        case 10:
        case 11:
        case 12: return "an axis (a cylindrical face, a circular edge or a straight edge)";
        case 3:
        case 4:
        case 5: return "a direction (a flat face or an edge)";
        case 8: return "a cylindrical or planar face";
        default: return "its own references from the form";
    }
}

// The entity kind a pick class stands for in the table of compatible kinds.
std::optional<E> class_entity_kind(MatePickClass c) {
    switch (c) {
        case MatePickClass::FlatFace: return E::Plane;
        case MatePickClass::CylindricalFace:
        case MatePickClass::StraightLine:
        case MatePickClass::Circle: return E::Axis;
        case MatePickClass::Point: return E::Point;
        case MatePickClass::Curve: break;
    }
    return std::nullopt;
}

// Whether a mate of the kind joins an entity of kind a (side A) to one of kind b (side B).
bool admitted_pair(const MateKind& kind, E a, E b) {
    switch (kind.index()) {
        case 0:  // Coincident
            if (a == E::Plane) return b == E::Plane || b == E::Axis || b == E::Point;
            if (a == E::Axis) return b == E::Plane || b == E::Axis;
            if (a == E::Point) return b == E::Plane || b == E::Point;
            return false;
        case 2:  // Distance
            if (a == E::Plane) return b == E::Plane || b == E::Point;
            if (a == E::Axis) return b == E::Axis;
            if (a == E::Point) return b == E::Plane;
            return false;
        case 1:
        case 10:
        case 12: return a == E::Axis && b == E::Axis;
        case 3:
        case 4:
        case 5: return (a == E::Plane || a == E::Axis) && (b == E::Plane || b == E::Axis);
        case 8: return (a == E::Plane || a == E::Cylinder) && (b == E::Plane || b == E::Cylinder);
        case 11: return a == E::Axis && (b == E::Plane || b == E::Axis);
        default: return false;
    }
}

// The kind inferred from the classes of the two picks, when the pair suggests one.
std::optional<MateKind> inferred_kind(MatePickClass a, MatePickClass b) {
    using C = MatePickClass;
    switch (a) {
        case C::FlatFace:
            if (b == C::StraightLine || b == C::Circle || b == C::Point) return Coincident{};
            break;
        case C::CylindricalFace:
            if (b == C::StraightLine) return Concentric{};
            break;
        case C::StraightLine:
            if (b == C::FlatFace || b == C::StraightLine) return Coincident{};
            if (b == C::CylindricalFace) return Concentric{};
            break;
        case C::Circle:
            if (b == C::FlatFace) return Coincident{};
            if (b == C::Circle) return Concentric{};
            break;
        case C::Point:
            if (b == C::FlatFace || b == C::Point) return Coincident{};
            break;
        case C::Curve: break;
    }
    return std::nullopt;
}

ComponentPick pick_of(const MatePickRecord& record) {
    return {record.label, record.entities, {}, record.edge_or_vertex, static_cast<MatePickClass>(record.pick_class)};
}

MatePickRecord record_of(const ComponentPick& pick) {
    return {pick.label, pick.element_entities, static_cast<std::uint8_t>(pick.pick_class), pick.edge_or_vertex};
}

bool edge_hidden(const EdgeInfo& edge) { return edge.edge_class != EdgeClass::Sharp; }

// The labelled entry of the listed entities with the entity's key, else an "Unlisted" one when
// its family is full; none when the key is not offered.
std::optional<MateEntityGeometry> labelled(std::span<const MateEntityGeometry> listed, MateEntityGeometry entity,
                                           std::size_t index) {
    for (const MateEntityGeometry& e : listed)
        if (e.kind == entity.kind && e.signature == entity.signature) return e;
    if (!entity_family_full(listed, entity.signature)) return std::nullopt;
    entity.label = unlisted_entity_label(entity, index);
    return entity;
}

const ComponentModel* loaded_model(const DocumentSession& state, const ComponentInstance& component) {
    const auto it = state.assembly_mode->component_model_cache.find(component_model_key(state.file_path, component));
    return it == state.assembly_mode->component_model_cache.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<MateEntityGeometry> default_mate_entity(const MateKind& kind, const ComponentPick& pick) {
    if (!pick.edge_or_vertex) return face_rule(kind, pick.element_entities);
    if (pick.element_entities.empty()) return face_rule(kind, pick.fallback_entities);
    const std::span<const MateEntityGeometry> list = pick.element_entities;
    switch (kind.index()) {
        case 0:
        case 2: return first_in_order(list, {E::Point, E::Plane, E::Axis});
        case 1:
        case 10:
        case 11:
        case 12: return first_of(list, E::Axis);
        case 3:
        case 4:
        case 5: return first_in_order(list, {E::Plane, E::Axis});
        default: return std::nullopt;
    }
}

std::string mate_pick_hint(const MateKind& kind, const ComponentPick& pick) {
    return fmt::format("{} is {}; {} needs {} — {} or change the mate to {}", pick.label, class_what(pick.pick_class),
                       mate_display_label(kind), kind_needs(kind),
                       pick.edge_or_vertex ? "pick a face" : "pick another face", class_kinds(pick.pick_class));
}

std::string mate_pick_mismatch(const MateKind& kind, std::string_view label_a, MatePickClass class_a,
                               std::string_view label_b, MatePickClass class_b) {
    std::vector<std::string> names;
    const auto ka = class_entity_kind(class_a);
    const auto kb = class_entity_kind(class_b);
    if (ka && kb) {
        for (const MateKind& k : compatible_mate_kinds(*ka, *kb, 10.0)) {
            if (std::holds_alternative<Distance>(k)) names.emplace_back("Distance");
            else if (std::holds_alternative<Angle>(k)) names.emplace_back("Angle");
            else names.push_back(mate_display_label(k));
        }
    }
    const std::string advice =
        names.empty() ? std::string("pick a different entity")
                      : fmt::format("pick a different entity or change the mate to {}", fmt::join(names, "/"));
    return fmt::format("{} can't be mated to {} with {} — {}", label_b, label_a, mate_display_label(kind), advice);
}

std::string describe_mate_geometry(std::string_view label) {
    const std::size_t cut = label.find(" (");
    return std::string(cut == std::string_view::npos ? label : label.substr(0, cut));
}

std::string vertex_label(const MateEntityGeometry* vertex) {
    return vertex && !vertex->label.empty() ? vertex->label : std::string("That vertex");
}

std::string edge_label(const MateEntityGeometry* edge) {
    std::string label = edge ? describe_mate_geometry(edge->label) : std::string();
    return label.empty() ? std::string("That edge") : label;
}

bool is_corner_vertex(const TopologyDescription& topology, std::uint32_t vertex) {
    std::size_t count = 0;
    for (const EdgeInfo& edge : topology.edges) {
        if (edge.edge_class != EdgeClass::Sharp) continue;
        if (std::find(edge.vertices.begin(), edge.vertices.end(), vertex) != edge.vertices.end()) ++count;
    }
    return count >= 2;
}

std::vector<Vec3f> corner_vertex_points(const TopologyDescription& topology) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Vec3f> points;
    points.reserve(topology.vertices.size());
    for (std::uint32_t i = 0; i < topology.vertices.size(); ++i) {
        const Vec3& p = topology.vertices[i];
        points.push_back(is_corner_vertex(topology, i)
                             ? Vec3f{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}
                             : Vec3f{nan, nan, nan});
    }
    return points;
}

std::optional<EntityKeyFamily> entity_key_family(std::string_view key) {
    if ((key.size() >= 5 && key.starts_with("line:")) || (key.size() >= 13 && key.starts_with("circle-plane:")))
        return EntityKeyFamily{{"line:", "circle-plane:"}, kMaxMateEdgeEntities};
    if (key.size() >= 6 && key.starts_with("point:")) return EntityKeyFamily{{"point:"}, kMaxMateVertexEntities};
    return std::nullopt;
}

bool entity_family_full(std::span<const MateEntityGeometry> listed, std::string_view key) {
    const auto family = entity_key_family(key);
    if (!family) return false;
    const auto in_family = [&](const MateEntityGeometry& e) {
        return std::any_of(family->prefixes.begin(), family->prefixes.end(),
                           [&](std::string_view prefix) { return e.signature.starts_with(prefix); });
    };
    return static_cast<std::size_t>(std::count_if(listed.begin(), listed.end(), in_family)) >= family->limit;
}

std::string unlisted_entity_label(const MateEntityGeometry& entry, std::size_t index) {
    const std::size_t n = index + 1;
    if (entry.signature.starts_with("point:")) return fmt::format("Unlisted vertex {}", n);
    if (entry.signature.size() >= 13 && entry.signature.starts_with("circle-plane:"))
        return fmt::format("Unlisted edge {} (circle)", n);
    return fmt::format("Unlisted edge {} (line)", n);
}

bool is_unlisted_key(std::span<const MateEntityGeometry> listed, std::string_view key) {
    if (!entity_family_full(listed, key)) return false;
    return std::none_of(listed.begin(), listed.end(), [&](const MateEntityGeometry& e) { return e.signature == key; });
}

void mate_entity_keys(const TopologyDescription& topology, std::vector<MateEntityGeometry>& listed,
                      std::span<const std::string> referenced) {
    std::vector<std::string> wanted;
    for (const std::string& key : referenced)
        if (is_unlisted_key(listed, key)) wanted.push_back(key);
    if (wanted.empty()) return;
    std::vector<std::string> added;
    const auto offer = [&](std::optional<MateEntityGeometry> entity, std::size_t index) {
        if (!entity || std::find(wanted.begin(), wanted.end(), entity->signature) == wanted.end()) return;
        if (std::find(added.begin(), added.end(), entity->signature) != added.end()) return;
        const bool already = std::any_of(listed.begin(), listed.end(),
                                         [&](const MateEntityGeometry& e) { return e.signature == entity->signature; });
        if (already) return;
        entity->label = unlisted_entity_label(*entity, index);
        added.push_back(entity->signature);
        listed.push_back(std::move(*entity));
    };
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        offer(line_entity_key(topology, i), i);
        offer(circle_plane_entity_key(topology, i), i);
    }
    for (std::uint32_t i = 0; i < topology.vertices.size(); ++i) offer(point_entity_key(topology, i), i);
}

// ---- clicks ----------------------------------------------------------------------------------------

namespace {

// What a pick did, in the status line where the user reads it (the editor's earlier prompt
// would otherwise stay there after both sides are filled) and as the view's hint.
void say_mate_pick(AssemblyContext state, std::string text) {
    state.status_text = text;
    state.viewport_hint = std::move(text);
}

}  // namespace

void pick_mate_entity(AssemblyContext state, const PickTarget& picked) {
    MateEditorState& editor = state.session.assembly_mode->mate_editor;
    if (!editor.open || !takes_picked_entities(editor.kind) || picked.kind == PickTargetKind::None) return;
    const auto hint = [&](std::string text) { say_mate_pick(state, std::move(text)); };

    // The component whose drawn body carries the pick's key.
    std::optional<ComponentId> owner;
    const ComponentMesh* drawn = nullptr;
    for (const auto& [component, meshes] : state.session.assembly_mode->component_meshes) {
        for (const ComponentMesh& mesh : meshes) {
            if (mesh.pick_id.bytes() == picked.key) {
                owner = component;
                drawn = &mesh;
            }
        }
    }
    if (!owner) {
        // A pattern instance draws its seed's bodies under keys of its own.
        return hint(is_pattern_instance_key(state.session, picked.key)
                        ? "Pattern instances can't be mated — pick the same face on the seed component"
                        : "Choose a model face, edge or vertex for the mate");
    }
    const UuidBytes body = drawn->body;
    const ComponentInstance* component = find_component(state.session.assembly, *owner);
    if (!component) return hint("That component no longer exists");
    const ComponentModel* model = loaded_model(state.session, *component);
    if (!model) return hint("That component has not loaded yet");
    std::string component_name = component->name;

    std::shared_ptr<const TopologyDescription> topology;
    for (const ComponentBodyTopology& t : component_body_topologies(state, *component))
        if (t.body == body) topology = t.topology;
    const std::vector<MateEntityGeometry> listed =
        topology ? list_mate_entities(*topology) : std::vector<MateEntityGeometry>{};

    ComponentPick pick;
    std::string element_label;
    if (picked.kind == PickTargetKind::Face) {
        std::vector<MateEntityGeometry> candidates;
        if (model->is_assembly) {
            // A flexible sub-assembly hands the face to its own component that owns the body.
            std::optional<SubassemblyFaceOffer> offer =
                subassembly_face_offer(state.session, *component, *drawn, picked.index);
            if (!offer) return hint("Pattern instances can't be mated — pick the same face on the seed component");
            owner = offer->component;
            component_name = std::move(offer->component_name);
            candidates = std::move(offer->entities);
        } else if (topology) {
            for (MateEntityGeometry& e : face_mate_entities(*topology, picked.index)) {
                for (const MateEntityGeometry& l : listed)
                    if (l.kind == e.kind && l.signature == e.signature) e.label = l.label;
                candidates.push_back(std::move(e));
            }
        }
        const auto plane = first_of(candidates, E::Plane);
        const auto cylinder = first_of(candidates, E::Cylinder);
        element_label = plane                 ? plane->label
                        : cylinder            ? cylinder->label
                        : !candidates.empty() ? candidates.front().label
                                              : std::string("That face");
        if (element_label.empty()) element_label = "That face";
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
                vertex ? subassembly_vertex_offer(state.session, *component, *drawn, picked.index)
                       : subassembly_edge_offer(state.session, *component, *drawn, picked.index);
            if (!offer) return hint("Edges and vertices of a subassembly can't be mated yet — pick a face");
            if (!vertex) {
                const auto edge = std::ranges::find(drawn->mesh->edges, picked.index, &EdgePolyline::edge_id);
                if (edge == drawn->mesh->edges.end()) return hint("That edge no longer exists");
                if (edge->edge_class != EdgeClass::Sharp)
                    return hint("That edge is hidden and can't be mated — pick a visible edge");
            }
            if (offer->entities.empty())
                return hint(
                    vertex ? "That point is not a corner of the part — pick a corner vertex, an edge or a face"
                           : "That edge isn't among the component's mate references — pick a face or another edge");
            owner = offer->component;
            component_name = std::move(offer->component_name);
            pick.edge_or_vertex = true;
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
                const bool corner =
                    picked.index < topology->vertices.size() &&
                    std::any_of(topology->edges.begin(), topology->edges.end(), [&](const EdgeInfo& edge) {
                        return !edge_hidden(edge) && std::find(edge.vertices.begin(), edge.vertices.end(),
                                                               picked.index) != edge.vertices.end();
                    });
                if (!corner)
                    return hint("That point is not a corner of the part — pick a corner vertex, an edge or a face");
                auto point = point_entity_key(*topology, picked.index);
                if (point) point = labelled(listed, *point, picked.index);
                if (!point)
                    return hint("That point is not a corner of the part — pick a corner vertex, an edge or a face");
                element_label = vertex_label(&*point);
                pick.pick_class = MatePickClass::Point;
                pick.element_entities.push_back(std::move(*point));
            } else {
                if (picked.index >= topology->edges.size()) return hint("That edge no longer exists");
                if (edge_hidden(topology->edges[picked.index]))
                    return hint("That edge is hidden and can't be mated — pick a visible edge");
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
                        pick.element_entities.push_back(std::move(*entry));
                        // The circle's own axis lets the axis kinds take the edge too.
                        if (auto axis = circle_edge_entity(*topology, picked.index)) {
                            for (const MateEntityGeometry& l : listed)
                                if (l.kind == axis->kind && l.signature == axis->signature) axis->label = l.label;
                            pick.element_entities.push_back(std::move(*axis));
                        }
                    }
                }
                if (pick.element_entities.empty())
                    return hint("That edge isn't among the component's mate references — pick a face or another edge");
            }
        }
    }
    pick.label = fmt::format("{} · {}", component_name, element_label);

    // A side whose entity no longer resolves (a part edit moved its face) takes a pick on its own
    // component in its place and keeps the other side: starting over would also drop the side
    // that still holds, whose face the edit may have buried out of reach.
    for (const int slot : unavailable_mate_picks(state.session.assembly_mode->mate_candidates, editor)) {
        if (slot != kSlotA && slot != kSlotB) continue;
        const bool side_a = slot == kSlotA;
        if ((side_a ? editor.component_a : editor.component_b) != owner) continue;
        const std::optional<EntityRef>& other = side_a ? editor.entity_b : editor.entity_a;
        const auto entity = default_mate_entity(editor.kind, pick);
        if (!entity || (other && !(side_a ? admitted_pair(editor.kind, entity->kind, other->kind)
                                          : admitted_pair(editor.kind, other->kind, entity->kind))))
            return hint(mate_pick_hint(editor.kind, pick));
        commit_pending_component_move(state);
        (side_a ? editor.entity_a : editor.entity_b) = EntityRef{entity->kind, entity->signature};
        (side_a ? editor.label_a : editor.label_b) = pick.label;
        (side_a ? editor.pick_a : editor.pick_b) = record_of(pick);
        return hint(fmt::format("{} replaced: {}; click Apply", side_a ? "Mate A" : "Mate B", pick.label));
    }

    const bool a_set = editor.component_a && editor.entity_a;
    const bool b_set = editor.component_b && editor.entity_b;
    if (!a_set || b_set) {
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
            const bool replaced = a_set;
            editor.kind = with_draft_values(kind, editor);
            editor.component_a = *owner;
            editor.entity_a = EntityRef{entity->kind, entity->signature};
            editor.label_a = pick.label;
            editor.pick_a = record_of(pick);
            editor.component_b.reset();
            editor.entity_b.reset();
            editor.label_b.reset();
            editor.pick_b.reset();
            // A move typed before the pick is committed first, so that the hint is what the
            // status line shows.
            commit_pending_component_move(state);
            hint(fmt::format("{}: {}; choose an entity on another component", replaced ? "Mate A replaced" : "Mate A",
                             pick.label));
            return;
        }
        return hint(mate_pick_hint(editor.kind, pick));
    }

    if (*editor.component_a == *owner) return hint("Mate entity B must belong to another component");
    const ComponentPick pick_a = editor.pick_a
                                     ? pick_of(*editor.pick_a)
                                     : ComponentPick{editor.label_a.value_or(""), {}, {}, false, MatePickClass::Curve};
    std::vector<MateKind> kinds;
    if (!editor.kind_chosen) {
        if (auto inferred = inferred_kind(pick_a.pick_class, pick.pick_class)) kinds.push_back(*inferred);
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
        if (!entity_a || !entity_b || !admitted_pair(kind, entity_a->kind, entity_b->kind)) continue;
        const bool same_kind = kind.index() == editor.kind.index();
        editor.kind = with_draft_values(kind, editor);
        editor.entity_a = EntityRef{entity_a->kind, entity_a->signature};
        editor.component_b = *owner;
        editor.entity_b = EntityRef{entity_b->kind, entity_b->signature};
        editor.label_b = pick.label;
        editor.pick_b = record_of(pick);
        commit_pending_component_move(state);
        hint(same_kind
                 ? fmt::format("Mate B: {}; click Apply", pick.label)
                 : fmt::format("Mate B: {}; {} inferred — click Apply", pick.label, mate_display_label(editor.kind)));
        return;
    }
    hint(mate_pick_mismatch(editor.kind, pick_a.label, pick_a.pick_class, pick.label, pick.pick_class));
}

void mark_mate_picks(ConstAssemblyContext state, std::span<SceneInstance> instances) {
    const MateEditorState& editor = state.session.assembly_mode->mate_editor;
    if (!editor.open) return;
    // Selected ids first, then the one hovered id (none here).
    const auto select = [](std::vector<std::uint32_t>& ids, std::uint32_t id) {
        if (ids.empty()) ids.push_back(kNoHighlight);
        ids.insert(ids.end() - 1, id);
    };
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
        const std::optional<FlexibleInnerComponent> inner =
            flexible_inner_component(state.session, state.session.assembly, id);
        if (!inner) return;
        const auto meshes = state.session.assembly_mode->component_meshes.find(inner->subassembly->id);
        if (meshes == state.session.assembly_mode->component_meshes.end()) return;
        for (const ComponentMesh& mesh : meshes->second) {
            if (!mesh.mesh) continue;
            for (const EdgePolyline& edge : mesh.mesh->edges) {
                const std::optional<SubassemblyElementOffer> offer =
                    subassembly_edge_offer(state.session, *inner->subassembly, mesh, edge.edge_id);
                if (!offer || offer->component != id) break;  // another component's body
                const bool named = std::any_of(offer->entities.begin(), offer->entities.end(), [&](const auto& e) {
                    return e.kind == entity.kind && e.signature == entity.signature;
                });
                if (!named) continue;
                for (SceneInstance& instance : instances)
                    if (instance.key == mesh.pick_id.bytes()) select(instance.edge_highlight, edge.edge_id);
                return;
            }
        }
    };
    const auto mark = [&](const std::optional<ComponentId>& component_id, const std::optional<EntityRef>& entity) {
        if (!component_id || !entity) return;
        const ComponentInstance* component = find_component(state.session.assembly, *component_id);
        if (!component) return mark_inside(*component_id, *entity);
        const auto meshes = state.session.assembly_mode->component_meshes.find(*component_id);
        if (meshes == state.session.assembly_mode->component_meshes.end()) return;
        for (const ComponentBodyTopology& body : component_body_topologies(state, *component)) {
            if (!body.topology) continue;
            const TopologyDescription& topology = *body.topology;
            // A face's entity is tinted by the scene, by the mate kind's rule
            // (mate_highlight_faces); only an entity no face offers is marked on its edge.
            bool on_a_face = false;
            for (std::uint32_t f = 0; f < topology.faces.size() && !on_a_face; ++f)
                for (const MateEntityGeometry& e : face_mate_entities(topology, f))
                    if (e.kind == entity->kind && e.signature == entity->signature) on_a_face = true;
            if (on_a_face) return;
            const std::optional<std::uint32_t> edge = edge_with_key(topology, *entity);
            if (!edge) continue;
            for (const ComponentMesh& mesh : meshes->second) {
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

void mate_pick_click(AssemblyContext state, std::span<const SceneInstance> instances, double x, double y, double width,
                     double height) {
    const PickTarget picked = pick_at_cursor(instances, state.session.camera, state.pick_filter, x, y, width, height);
    if (picked.kind == PickTargetKind::None) {
        // A click through a hole or beside the model says so rather than doing nothing.
        say_mate_pick(state, state.pick_filter == PickFilter::All
                                 ? std::string("Choose a model face, edge or vertex for the mate")
                                 : fmt::format("Nothing to pick here with the pick filter set to {}",
                                               pick_filter_name(state.pick_filter)));
        return;
    }
    pick_mate_entity(state, picked);
}

std::map<UuidBytes, std::shared_ptr<const std::vector<Vec3f>>> component_corner_points(
    ConstAssemblyContext state, const ComponentInstance& component) {
    std::map<UuidBytes, std::shared_ptr<const std::vector<Vec3f>>> out;
    const auto meshes = state.session.assembly_mode->component_meshes.find(component.id);
    if (meshes == state.session.assembly_mode->component_meshes.end()) return out;
    const std::vector<ComponentBodyTopology> topologies = component_body_topologies(state, component);
    for (const ComponentMesh& mesh : meshes->second) {
        std::vector<Vec3f> corners;
        for (const ComponentBodyTopology& t : topologies)
            if (t.body == mesh.body && t.topology) corners = corner_vertex_points(*t.topology);
        if (topologies.empty()) {
            if (std::optional<std::vector<Vec3f>> inside = subassembly_corner_points(state.session, component, mesh))
                corners = std::move(*inside);
        }
        out.emplace(mesh.pick_id.bytes(), std::make_shared<const std::vector<Vec3f>>(std::move(corners)));
    }
    return out;
}

}  // namespace cad::ui
