/*
 * Finds what the sides of a mate refer to and derives poses, labels, motion references, the
 * current sense and a refusal text from it. A lookup goes from a component id to an instance or an
 * inner component of a flexible sub-assembly, then from an EntityRef to a listed entity.
 * posed_mate_side joins both steps, and the sense and the distance refusal build on it. No state
 * is kept between calls, and a failed lookup shows in the result, so callers have to test for it.
 */
#include "assembly/mate_sides.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "assembly/assembly_patterns.h"
#include "assembly/mate_resolution.h"
#include "assembly/mate_texts.h"
#include "assembly/placement.h"
#include "assembly/subassembly_face_offers.h"

namespace cad {

namespace {

// Linear search on kind and signature together; of equal entries the first wins. The pointer leads
// into the caller's list and lasts no longer than that list.
const MateEntityGeometry* find_listed(std::span<const MateEntityGeometry> entities, const EntityRef& entity) {
    for (const MateEntityGeometry& e : entities)
        if (e.kind == entity.kind && e.signature == entity.signature) return &e;
    return nullptr;
}
// A list made for the call would be gone before the entity found in it is read.
const MateEntityGeometry* find_listed(std::vector<MateEntityGeometry>&& entities, const EntityRef& entity) = delete;

// What a side's component offers beyond its origin: its model's entities, or an inner
// component's. None when the id names neither.
struct SideComponent {
    const ComponentInstance* instance = nullptr;
    // Looked up only when no instance has the id, so at most one of the two is set.
    std::optional<FlexibleInnerComponent> inner;
    std::vector<MateEntityGeometry> entities;
};
// The assembly's own components take precedence over inner ones. Entities are copied into the
// result in both cases, so pointers found in them hold for as long as the caller keeps the
// SideComponent.
std::optional<SideComponent> side_component(const MateSideModels& models, const ComponentId& id) {
    SideComponent side;
    side.instance = find_component(models.loaded.assembly, id);
    if (side.instance) {
        side.entities = component_mate_entities(models, *side.instance);
        return side;
    }
    side.inner = flexible_inner_component(models.loaded, models.loaded.assembly, id);
    if (!side.inner) return std::nullopt;
    side.entities.assign(side.inner->entities.begin(), side.inner->entities.end());
    return side;
}

// A quaternion off unit length would carry its scale into the references and relative poses built
// from it.
Quat unit_rotation(const Transform& t) { return normalized_quaternion(t.rotation); }

}  // namespace

std::vector<MateEntityGeometry> component_mate_entities(const MateSideModels& models,
                                                        const ComponentInstance& component) {
    const ComponentModel* model = loaded_model(models.loaded, component);
    if (!model) return {};
    return component_model_entities(models.loaded.assembly, models.also_named, component.id, *model,
                                    model_mate_candidates(*model));
}

bool mate_side_resolves(const MateSideModels& models, const std::optional<ComponentId>& component,
                        const EntityRef& entity) {
    if (!component) return false;
    if (*component == ASSEMBLY_ORIGIN_ID) return find_listed(assembly_origin_entities(), entity) != nullptr;
    // The origin first: it answers without listing the model's entities.
    const bool present = find_component(models.loaded.assembly, *component) ||
                         flexible_inner_component(models.loaded, models.loaded.assembly, *component);
    // Needed before the origin check: component_origin_entities is one list for all ids, so
    // without this a side on a deleted component would still resolve when it names an origin plane
    // or axis.
    if (!present) return false;
    if (find_listed(component_origin_entities(), entity)) return true;
    const std::optional<SideComponent> side = side_component(models, *component);
    return side && find_listed(side->entities, entity);
}

// The assembly origin gets no special case here; posed_mate_side pairs it with an identity
// Transform on its own.
std::optional<Transform> mate_side_pose(const LoadedComponents& loaded, const ComponentId& id) {
    if (const ComponentInstance* c = find_component(loaded.assembly, id)) return c->transform;
    if (const std::optional<FlexibleInnerComponent> inner = flexible_inner_component(loaded, loaded.assembly, id))
        return inner->pose;
    return std::nullopt;
}

// Rotations are made unit before the poses are combined, and the product again afterwards against
// rounding. With A at (1, 0, 0) turned 90° about z and B at (1, 2, 0), the offset (0, 2, 0) turned
// back by A gives the translation (2, 0, 0).
Transform relative_pose(const Transform& a, const Transform& b) {
    const Transform ra{unit_rotation(a), a.translation};
    const Transform rb{unit_rotation(b), b.translation};
    Transform rel = compose_transforms(invert_transform(ra), rb);
    rel.rotation = normalized_quaternion(rel.rotation);
    return rel;
}

std::optional<Vec3> mate_side_entity_origin(const MateSideModels& models, const MateSide& side) {
    const std::optional<SideComponent> component = side_component(models, side.first);
    if (!component) return std::nullopt;
    const MateEntityGeometry* e = find_listed(component_origin_entities(), side.second);
    if (!e) e = find_listed(component->entities, side.second);
    if (!e) return std::nullopt;
    // A plane is preferred to an axis; an entity with neither has no point to give.
    if (e->plane) return e->plane->origin;
    if (e->axis) return e->axis->origin;
    return std::nullopt;
}

// Writes the reference that belongs to the mate's kind and leaves the others as they are. A
// captured reference wins, since taking the poses again during an edit would restart the motion
// from where the parts stand now. When a needed pose or entity is not found, the field stays
// untouched.
void capture_motion_reference(const MateSideModels& models, MateDef& mate, const CapturedMotion& captured) {
    const std::optional<Transform> a = mate_side_pose(models.loaded, mate.a.first);
    const std::optional<Transform> b = mate_side_pose(models.loaded, mate.b.first);
    // Gives a point only if both B's pose and its entity are found, which is why the screw branch
    // can read *b without testing it.
    const auto b_reference_in_world = [&]() -> std::optional<Vec3> {
        const std::optional<Vec3> origin = mate_side_entity_origin(models, mate.b);
        if (!b || !origin) return std::nullopt;
        return transform_point(*b, *origin);
    };
    using namespace mate_kind;
    if (std::holds_alternative<Gear>(mate.kind)) {
        if (captured.gear) mate.gear_reference = captured.gear;
        else if (a && b) mate.gear_reference = GearReference{unit_rotation(*a), unit_rotation(*b), 0};
    } else if (std::holds_alternative<Hinge>(mate.kind)) {
        if (captured.hinge) mate.hinge_reference = captured.hinge;
        else if (a && b) mate.hinge_reference = HingeReference{relative_pose(*a, *b).rotation};
    } else if (std::holds_alternative<RackPinion>(mate.kind)) {
        if (captured.rack_pinion) mate.rack_pinion_reference = captured.rack_pinion;
        else if (const auto rack = b_reference_in_world(); a && rack)
            mate.rack_pinion_reference = RackPinionReference{unit_rotation(*a), *rack, 0};
    } else if (std::holds_alternative<Screw>(mate.kind)) {
        if (captured.screw) mate.screw_reference = captured.screw;
        else if (const auto axis = b_reference_in_world())
            mate.screw_reference = ScrewReference{unit_rotation(*b), *axis, 0};
    }
}

std::string mate_entity_label(const MateSideModels& models, const ComponentId& component, const EntityRef& entity) {
    if (component == ASSEMBLY_ORIGIN_ID) {
        const auto origin = origin_entity_label(entity);
        return "Assembly Origin · " + (origin ? *origin : entity.signature);
    }
    const ComponentInstance* instance = find_component(models.loaded.assembly, component);
    const std::optional<FlexibleInnerComponent> inner =
        instance ? std::nullopt : flexible_inner_component(models.loaded, models.loaded.assembly, component);
    const std::string name = instance ? instance->name
                             : inner  ? flexible_inner_name(*inner)
                                      : std::string("(component)");
    // Origin names are settled before the model's entities are listed, which spares that work.
    if (const auto origin = origin_entity_label(entity)) return name + " · " + *origin;
    if (instance) {
        // Held in a local because the pointer found leads into it; the deleted find_listed
        // overload rejects a list made in the call itself.
        const std::vector<MateEntityGeometry> listed = component_mate_entities(models, *instance);
        if (const MateEntityGeometry* e = find_listed(listed, entity)) return name + " · " + e->label;
    } else if (inner) {
        if (const MateEntityGeometry* e = find_listed(inner->entities, entity)) return name + " · " + e->label;
    }
    return name + " · " + entity.signature;
}

std::optional<std::pair<MateEntityGeometry, Transform>> posed_mate_side(const MateSideModels& models,
                                                                        const MateCandidates& listed,
                                                                        const MateSide& side) {
    // The listed candidates first: the editor asks every frame, and listing a body's entities
    // afresh walks its whole topology. They hold the pattern instances too, which stand in the
    // assembly's frame.
    if (auto found = resolve_mate_entity_ref(models.loaded.assembly, listed, side.first, side.second))
        return std::pair{std::move(found->entity), found->placement};
    if (side.first == ASSEMBLY_ORIGIN_ID) {
        if (const MateEntityGeometry* e = find_listed(assembly_origin_entities(), side.second))
            return std::pair{*e, Transform{}};
        return std::nullopt;
    }
    const std::optional<Transform> pose = mate_side_pose(models.loaded, side.first);
    if (!pose) return std::nullopt;
    if (const MateEntityGeometry* e = find_listed(component_origin_entities(), side.second))
        return std::pair{*e, *pose};
    // Tried last because it builds the entity list afresh. The entity is copied into the returned
    // pair, since the list ends with this call.
    const std::optional<SideComponent> component = side_component(models, side.first);
    if (!component) return std::nullopt;
    if (const MateEntityGeometry* e = find_listed(component->entities, side.second)) return std::pair{*e, *pose};
    return std::nullopt;
}

MateSense mate_sides_sense(const MateSideModels& models, const MateCandidates& listed, const MateKind& kind,
                           const MateSide& a, const MateSide& b) {
    const auto ra = posed_mate_side(models, listed, a);
    const auto rb = posed_mate_side(models, listed, b);
    if (!ra || !rb) return MateSense::Undetermined;
    if (std::holds_alternative<mate_kind::Tangent>(kind)) {
        // A tangent pair has no directions to compare: the side of the contact they are in now.
        const auto contact = tangent_contact_sense(ra->first, ra->second, rb->first, rb->second);
        if (!contact) return MateSense::Undetermined;
        return *contact == MateAlignment::Aligned ? MateSense::Aligned : MateSense::AntiAligned;
    }
    const auto da = entity_world_direction(ra->first, ra->second);
    const auto db = entity_world_direction(rb->first, rb->second);
    if (!da || !db) return MateSense::Undetermined;
    // Perpendicular directions, with a dot product of exactly 0, count as Aligned.
    return dot(*da, *db) >= 0 ? MateSense::Aligned : MateSense::AntiAligned;
}

bool mate_side_holds_still(const AssemblyDoc& assembly, const ComponentId& id) {
    if (id == ASSEMBLY_ORIGIN_ID) return true;
    const ComponentInstance* component = find_component(assembly, id);
    // An id not found among the assembly's components counts as movable.
    return component && component->fixed;
}

std::optional<std::string> unparallel_distance_refusal(const MateSideModels& models, const MateCandidates& listed,
                                                       const std::string& name, const MateSide& a, const MateSide& b) {
    // The kinds are read from the references themselves, so other pairs are turned away before any
    // lookup.
    if (a.second.kind != MateEntityKind::Plane || b.second.kind != MateEntityKind::Plane) return std::nullopt;
    const auto pa = posed_mate_side(models, listed, a);
    const auto pb = posed_mate_side(models, listed, b);
    if (!pa || !pb) return std::nullopt;
    const auto da = entity_world_direction(pa->first, pa->second);
    const auto db = entity_world_direction(pb->first, pb->second);
    // For unit directions the cross product's length is the sine of their angle, so opposite
    // normals pass as parallel too.
    if (!da || !db || norm(cross(*da, *db)) <= 1e-6) return std::nullopt;
    // The absolute value folds the angle into 0–90°: normals 120° apart have a dot product of -0.5
    // and are reported as 60°. The clamp keeps a value rounded just above 1 from making acos
    // return NaN.
    const double degrees = std::acos(std::clamp(std::abs(dot(*da, *db)), 0.0, 1.0)) * 180.0 / std::numbers::pi;
    return fmt::format(
        "{} ({} ↔ {}) cannot hold: its faces stand at {}° to each other, and a distance is measured between "
        "parallel faces; choose Aligned or Anti-aligned to turn them parallel",
        name, mate_entity_label(models, a.first, a.second), mate_entity_label(models, b.first, b.second),
        format_mate_number(degrees));
}

}  // namespace cad
