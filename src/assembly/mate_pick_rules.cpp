/*
 * Answers what a mate kind takes from a pick by reading one constant table, whose rows are reached
 * through the index of the MateKind variant. A pick goes through the row's face or edge order to
 * one entity, while pairs of entities are judged either by the row's bit masks, which respect the
 * sides, or by a separate switch that ignores them. The hint and mismatch texts join the row's
 * wording to phrases chosen by pick class. The last functions recover referenced keys that a full
 * entity list left out, by building the keys again from the topology. No state is kept between
 * calls, and only mate_entity_keys changes an argument.
 */
#include "assembly/mate_pick_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

namespace cad {

namespace {

using namespace mate_kind;
using E = MateEntityKind;
using F = EntityFilter;

// Gives each entity kind its own bit, so a set of kinds fits in one byte: Plane is 1, Axis 2,
// Cylinder 4 and Point 8. The enum's numeric values therefore matter, both here and as indexes
// into the pair arrays.
constexpr std::uint8_t bit(E kind) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind)); }
// Joins kinds into one mask: {Plane, Axis, Point} gives 1 + 2 + 8 = 11.
constexpr std::uint8_t bits(std::initializer_list<E> kinds) {
    std::uint8_t out = 0;
    for (E k : kinds) out |= bit(k);
    return out;
}
// Fills the slots from the front and counts them, so readers must stop at count: unused slots
// still hold a valid-looking kind. EntityOrder has room for three, and a fourth kind in a table
// row would fail to compile.
constexpr EntityOrder order(std::initializer_list<E> kinds) {
    EntityOrder out;
    for (E k : kinds) out.kinds[out.count++] = k;
    return out;
}
constexpr MateSideRowRule entity_row(F a, F b) { return {"Entity A", "Entity B", a, b}; }

// These phrases complete "{mate} needs ..." in mate_pick_hint, so they start in lower case and
// carry no final stop.
constexpr std::string_view kNeedsPoint = "a face, an edge or a vertex";
constexpr std::string_view kNeedsAxis = "an axis (a cylindrical face, a circular edge or a straight edge)";
constexpr std::string_view kNeedsDirection = "a direction (a flat face or an edge)";
constexpr std::string_view kNeedsTouch = "a cylindrical or planar face";
constexpr std::string_view kNeedsForm = "its own references from the form";

// Side A's kind to the side B kinds it joins, by MateEntityKind (plane, axis, cylinder, point).
constexpr std::array<std::uint8_t, 4> kNoPairs{};
// Only the slot of side A = Axis is filled, and it admits only an axis on side B.
constexpr std::array<std::uint8_t, 4> kAxisPairs{0, bit(E::Axis), 0, 0};
// A plane or an axis on side A takes either one on side B; cylinders and points on side A take
// nothing.
constexpr std::array<std::uint8_t, 4> kDirectionPairs{bits({E::Plane, E::Axis}), bits({E::Plane, E::Axis}), 0, 0};

// One row per alternative of MateKind, in its order.
constexpr MateKindTraits kTraits[] = {
    {"Coincident",
     true,
     order({E::Plane}),
     order({E::Point, E::Plane, E::Axis}),
     kNeedsPoint,
     {bits({E::Plane, E::Axis, E::Point}), bits({E::Plane, E::Axis}), 0, bits({E::Plane, E::Point})},
     1,
     {entity_row(F::except(E::Cylinder), F::except(E::Cylinder))}},
    {"Concentric",
     true,
     order({E::Axis}),
     order({E::Axis}),
     kNeedsAxis,
     kAxisPairs,
     1,
     {entity_row(F::only(E::Axis), F::only(E::Axis))}},
    {"Distance",
     true,
     order({E::Plane}),
     order({E::Point, E::Plane, E::Axis}),
     kNeedsPoint,
     {bits({E::Plane, E::Point}), bit(E::Axis), 0, bit(E::Plane)},
     1,
     {entity_row(F::except(E::Cylinder), F::except(E::Cylinder))}},
    {"Angle",
     true,
     order({E::Plane, E::Axis}),
     order({E::Plane, E::Axis}),
     kNeedsDirection,
     kDirectionPairs,
     1,
     {entity_row(F::either(E::Plane, E::Axis), F::either(E::Plane, E::Axis))}},
    {"Parallel",
     true,
     order({E::Plane, E::Axis}),
     order({E::Plane, E::Axis}),
     kNeedsDirection,
     kDirectionPairs,
     1,
     {entity_row(F::either(E::Plane, E::Axis), F::either(E::Plane, E::Axis))}},
    {"Perpendicular",
     true,
     order({E::Plane, E::Axis}),
     order({E::Plane, E::Axis}),
     kNeedsDirection,
     kDirectionPairs,
     1,
     {entity_row(F::either(E::Plane, E::Axis), F::either(E::Plane, E::Axis))}},
    {"Width",
     false,
     {},
     {},
     kNeedsForm,
     kNoPairs,
     2,
     {MateSideRowRule{"Face A1", "Face B1", F::only(E::Plane), F::only(E::Plane)},
      MateSideRowRule{"Face A2", "Face B2", F::only(E::Plane), F::only(E::Plane)}}},
    {"Symmetric", false, {}, {}, kNeedsForm, kNoPairs, 1, {entity_row(F::only(E::Plane), F::only(E::Plane))}},
    {"Tangent",
     true,
     order({E::Plane, E::Cylinder}),
     {},
     kNeedsTouch,
     {bits({E::Plane, E::Cylinder}), 0, bits({E::Plane, E::Cylinder}), 0},
     1,
     {entity_row(F::either(E::Plane, E::Cylinder), F::either(E::Plane, E::Cylinder))}},
    {"Lock", false, {}, {}, kNeedsForm, kNoPairs, 0, {}},
    {"Gear",
     true,
     order({E::Axis}),
     order({E::Axis}),
     kNeedsAxis,
     kAxisPairs,
     1,
     {entity_row(F::only(E::Axis), F::only(E::Axis))}},
    {"Rack and Pinion",
     true,
     order({E::Axis}),
     order({E::Axis}),
     kNeedsAxis,
     {0, bits({E::Plane, E::Axis}), 0, 0},
     1,
     {entity_row(F::only(E::Axis), F::either(E::Plane, E::Axis))}},
    {"Screw",
     true,
     order({E::Axis}),
     order({E::Axis}),
     kNeedsAxis,
     kAxisPairs,
     1,
     {entity_row(F::only(E::Axis), F::only(E::Axis))}},
    // Hinge picks in the view, but a pick gives it nothing of its own: its form names its pin.
    {"Hinge",
     true,
     {},
     {},
     kNeedsForm,
     kNoPairs,
     2,
     {MateSideRowRule{"Hinge Axis A", "Hinge Axis B", F::only(E::Axis), F::only(E::Axis)},
      MateSideRowRule{"Hinge Face A", "Hinge Face B", F::only(E::Plane), F::only(E::Plane)}}},
    // Side B of a slot is the typed centerline.
    {"Slot", false, {}, {}, kNeedsForm, kNoPairs, 1, {MateSideRowRule{"Entity A", "", F::only(E::Axis), F::any()}}},
};
// Rows are found by variant index alone, so a new alternative without a row would make lookups run
// past the table or land on a neighbour. The count is checked here and three positions are pinned
// below; the remaining rows must be kept in MateKind's order by hand.
static_assert(std::size(kTraits) == std::variant_size_v<MateKind>, "give the new mate kind its row of traits");
static_assert(std::is_same_v<std::variant_alternative_t<14, MateKind>, Slot> &&
                  std::is_same_v<std::variant_alternative_t<11, MateKind>, RackPinion> &&
                  std::is_same_v<std::variant_alternative_t<6, MateKind>, Width>,
              "the rows follow MateKind's order");

// The preference order is the outer loop, so it outweighs the position in the list: for a list of
// axis then plane, the order {Plane, Axis} gives the plane. Among entities of one kind the
// earliest wins. An empty order gives none, which is how a row says that it takes nothing from
// such a pick.
std::optional<MateEntityGeometry> first_in_order(std::span<const MateEntityGeometry> list, const EntityOrder& order) {
    for (std::uint8_t i = 0; i < order.count; ++i)
        if (auto e = first_entity_of(list, order.kinds[i])) return e;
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

// The mate kinds suggested at the end of mate_pick_hint. They are fixed text for a single pick and
// are not derived from the traits table, so a change to the table does not reach them.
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

// The entity kind a pick class stands for in the table of compatible kinds.
std::optional<E> class_entity_kind(MatePickClass c) {
    // A circle and a straight line both count as an axis here, even though a circular edge can
    // also offer a plane. Curve has no kind, which makes mate_pick_mismatch fall back to its
    // general advice.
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

}  // namespace

// `second` is read only in Either mode; only() and except() merely repeat the first kind there.
bool EntityFilter::accepts(MateEntityKind kind) const {
    switch (mode) {
        case Mode::Any: return true;
        case Mode::Only: return kind == first;
        case Mode::Either: return kind == first || kind == second;
        case Mode::Except: return kind != first;
    }
    return true;
}

// Returns a copy, so the result does not depend on the list staying alive.
std::optional<MateEntityGeometry> first_entity_of(std::span<const MateEntityGeometry> list, MateEntityKind kind) {
    for (const MateEntityGeometry& e : list)
        if (e.kind == kind) return e;
    return std::nullopt;
}

// The index is not checked, so the variant must hold a value. The reference is to the constant
// table and stays valid for the whole program.
const MateKindTraits& mate_kind_traits(const MateKind& kind) { return kTraits[kind.index()]; }

std::string_view mate_kind_name(const MateKind& kind) { return mate_kind_traits(kind).name; }

// Values go through mate_key_number, which drops trailing zeros and never uses an exponent: a
// distance of 4.0 reads "Distance (4 mm)" and one of 2.50 reads "Distance (2.5 mm)".
std::string mate_display_label(const MateKind& kind) {
    if (const auto* d = std::get_if<Distance>(&kind)) return fmt::format("Distance ({} mm)", mate_key_number(d->value));
    if (const auto* a = std::get_if<Angle>(&kind)) return fmt::format("Angle ({}°)", mate_key_number(a->value));
    if (const auto* g = std::get_if<Gear>(&kind)) return fmt::format("Gear ({}:1)", mate_key_number(g->ratio));
    if (const auto* r = std::get_if<RackPinion>(&kind))
        return fmt::format("Rack and Pinion (r={})", mate_key_number(r->pitch_radius));
    if (const auto* s = std::get_if<Screw>(&kind)) return fmt::format("Screw (pitch={} mm)", mate_key_number(s->pitch));
    return std::string(mate_kind_name(kind));
}

// Fills gaps first: with Distance1 and Distance3 present the result is "Distance2". Names are
// compared exactly, whatever the kind of the mate that bears them. The loop ends because a finite
// list cannot hold every number.
std::string unique_mate_name(std::span<const MateDef> mates, const MateKind& kind) {
    for (std::size_t n = 1;; ++n) {
        std::string name = fmt::format("{}{}", mate_kind_name(kind), n);
        const bool taken = std::any_of(mates.begin(), mates.end(), [&](const MateDef& m) { return m.name == name; });
        if (!taken) return name;
    }
}

std::vector<MateKind> compatible_mate_kinds(MateEntityKind a, MateEntityKind b, double value) {
    if (a > b) std::swap(a, b);  // the table is symmetric; look up the ordered pair
    // Packs the ordered pair into one number, four kinds to a row: plane with point is 0 * 4 + 3 =
    // 3, and point with plane is swapped to the same 3. Since the smaller kind comes first, axis
    // with point is 7, which has no case and gives an empty list. This switch and the pair masks
    // in kTraits are not derived from each other, so a new combination has to be entered in both.
    const auto pair = [](E x, E y) { return static_cast<int>(x) * 4 + static_cast<int>(y); };
    switch (pair(a, b)) {
        case 0:  // plane, plane
            return {Coincident{}, Parallel{}, Perpendicular{}, Distance{value}, Angle{value}};
        case 1:  // plane, axis
            return {Parallel{}, Perpendicular{}, Angle{value}, Coincident{}};
        case 2:  // plane, cylinder
            return {Tangent{}};
        case 3:  // plane, point
            return {Coincident{}, Distance{value}};
        case 5:  // axis, axis
            return {Concentric{}, Parallel{}, Perpendicular{}, Distance{value}, Angle{value}};
        case 10:  // cylinder, cylinder
            return {Tangent{}};
        case 15:  // point, point
            return {Coincident{}};
        default: return {};
    }
}

std::vector<MateKind> compatible_mate_kinds(MateEntityKind a, MateEntityKind b, double value, const MateKind& drafted) {
    std::vector<MateKind> kinds = compatible_mate_kinds(a, b, value);
    // Kinds are matched by variant index and replaced whole, in place, so the order of suggestions
    // stays. With planes, value 10 and a drafted Distance of 7, the list has Distance 7 and Angle
    // 10. A drafted kind that the pair does not allow is not added.
    for (MateKind& kind : kinds)
        if (kind.index() == drafted.index()) kind = drafted;
    return kinds;
}

bool admitted_mate_pair(const MateKind& kind, MateEntityKind a, MateEntityKind b) {
    // Side A picks the mask and side B is tested against it. Distance with a plane on side A has
    // mask 1 + 8 = 9, so a point (8) passes and an axis (2) does not. Sides can matter: Rack and
    // Pinion joins an axis to a plane, but not a plane to an axis.
    return (mate_kind_traits(kind).pairs[static_cast<std::size_t>(a)] & bit(b)) != 0;
}

std::optional<MateKind> inferred_mate_kind(MatePickClass a, MatePickClass b) {
    using C = MatePickClass;
    // Each mixed pair is entered under both classes, so the order of the picks makes no
    // difference; a new pair needs both entries. Some pairs that can be mated suggest nothing,
    // such as two flat faces or two cylindrical faces.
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

std::optional<MateEntityGeometry> default_mate_entity(const MateKind& kind, const ComponentPick& pick) {
    const MateKindTraits& traits = mate_kind_traits(kind);
    // A face pick uses only its own entities, with the face order; the fallback list is not
    // consulted.
    if (!pick.edge_or_vertex) return first_in_order(pick.element_entities, traits.face);
    // The fallback applies only when the edge or vertex offers nothing at all, and is then read by
    // the face order. An element that offers entities of unsuitable kinds gives none: Tangent has
    // an empty edge order, so an edge with its own axis yields nothing, while an edge without
    // entities can still yield a plane or cylinder from the fallback.
    if (pick.element_entities.empty()) return first_in_order(pick.fallback_entities, traits.face);
    return first_in_order(pick.element_entities, traits.edge);
}

std::optional<MateEntityGeometry> face_entity_for_kind(const MateKind& kind, std::span<const MateEntityGeometry> list) {
    return first_in_order(list, mate_kind_traits(kind).face);
}

std::optional<MateEntityGeometry> preferred_face_entity(std::span<const MateEntityGeometry> list) {
    // Points are left out, so a list holding only points gives none.
    return first_in_order(list, order({E::Plane, E::Axis, E::Cylinder}));
}

std::string mate_pick_hint(const MateKind& kind, const ComponentPick& pick) {
    // For a circle labelled "Edge 3" and a Tangent mate this reads "Edge 3 is a circle; Tangent
    // needs a cylindrical or planar face — pick a face or change the mate to
    // Coincident/Concentric".
    return fmt::format("{} is {}; {} needs {} — {} or change the mate to {}", pick.label, class_what(pick.pick_class),
                       mate_display_label(kind), mate_kind_traits(kind).needs,
                       pick.edge_or_vertex ? "pick a face" : "pick another face", class_kinds(pick.pick_class));
}

std::string mate_pick_mismatch(const MateKind& kind, std::string_view label_a, MatePickClass class_a,
                               std::string_view label_b, MatePickClass class_b) {
    std::vector<std::string> names;
    const auto ka = class_entity_kind(class_a);
    const auto kb = class_entity_kind(class_b);
    if (ka && kb) {
        // The 10.0 only fills the value argument and never reaches the text: Distance and Angle,
        // the only kinds in these lists that carry a value, are named bare below. Classes that
        // stand for an axis and a point have no kinds in common, so names stays empty and the
        // advice is just to pick a different entity.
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
    // Cuts before the space, so "Top Plane (XY)" becomes "Top Plane". A label that begins with "
    // (" becomes empty.
    const std::size_t cut = label.find(" (");
    return std::string(cut == std::string_view::npos ? label : label.substr(0, cut));
}

std::string vertex_label(const MateEntityGeometry* vertex) {
    // Unlike an edge label, a vertex label is kept whole, including any part in brackets.
    return vertex && !vertex->label.empty() ? vertex->label : std::string("That vertex");
}

std::string edge_label(const MateEntityGeometry* edge) {
    std::string label = edge ? describe_mate_geometry(edge->label) : std::string();
    // Emptiness is tested after the cut, so a label with nothing before its bracket also falls
    // back.
    return label.empty() ? std::string("That edge") : label;
}

bool is_corner_vertex(const TopologyDescription& topology, std::uint32_t vertex) {
    std::size_t count = 0;
    for (const EdgeInfo& edge : topology.edges) {
        if (edge.edge_class != EdgeClass::Sharp) continue;
        // Each edge counts at most once, so a closed edge that lists the same vertex at both ends
        // does not make it a corner by itself. An index that no edge names counts zero and is not
        // a corner.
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
        // Every vertex keeps its slot, so position i in the result is still vertex i of the
        // topology; leaving non-corners out would shift the indexes after them. Comparisons with
        // not-a-number are false, so a distance test cannot select such a point.
        points.push_back(is_corner_vertex(topology, i)
                             ? Vec3f{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}
                             : Vec3f{nan, nan, nan});
    }
    return points;
}

std::optional<EntityKeyFamily> entity_key_family(std::string_view key) {
    // A bare prefix with nothing after it already belongs to the family. Both edge prefixes share
    // one limit, and keys with other prefixes, such as "axis:", have no family.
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
    // The whole family is counted, not just the key's own prefix: 900 "line:" entries and 600
    // "circle-plane:" entries reach 1500 and make it full for either sort of key.
    return static_cast<std::size_t>(std::count_if(listed.begin(), listed.end(), in_family)) >= family->limit;
}

std::string unlisted_entity_label(const MateEntityGeometry& entry, std::size_t index) {
    // The index is the position in the topology, counted from 0, so edge 1600 becomes "Unlisted
    // edge 1601 (line)" however many entries were appended before it.
    const std::size_t n = index + 1;
    if (entry.signature.starts_with("point:")) return fmt::format("Unlisted vertex {}", n);
    if (entry.signature.size() >= 13 && entry.signature.starts_with("circle-plane:"))
        return fmt::format("Unlisted edge {} (circle)", n);
    return fmt::format("Unlisted edge {} (line)", n);
}

bool is_unlisted_key(std::span<const MateEntityGeometry> listed, std::string_view key) {
    // Below the limit nothing was cut off the list, so a missing key there means that the body no
    // longer has the entity, not that it went unlisted.
    if (!entity_family_full(listed, key)) return false;
    return std::none_of(listed.begin(), listed.end(), [&](const MateEntityGeometry& e) { return e.signature == key; });
}

void mate_entity_keys(const TopologyDescription& topology, std::vector<MateEntityGeometry>& listed,
                      std::span<const std::string> referenced) {
    std::vector<std::string> wanted;
    for (const std::string& key : referenced)
        if (is_unlisted_key(listed, key)) wanted.push_back(key);
    // Stops before any keys are built, since the loops below rebuild one for every edge and vertex
    // of the body.
    if (wanted.empty()) return;
    std::vector<std::string> added;
    // Takes an entity only if its key is wanted and not yet present. When several edges share a
    // key, the first in topology order gives the entry its number. A wanted key that nothing
    // produces adds no entry, so its mate side stays unresolved.
    const auto offer = [&](std::optional<MateEntityGeometry> entity, std::size_t index) {
        if (!entity || std::find(wanted.begin(), wanted.end(), entity->signature) == wanted.end()) return;
        if (std::find(added.begin(), added.end(), entity->signature) != added.end()) return;
        const bool already = std::any_of(listed.begin(), listed.end(),
                                         [&](const MateEntityGeometry& e) { return e.signature == entity->signature; });
        if (already) return;
        entity->label = unlisted_entity_label(*entity, index);
        // The signature must be copied before the next line moves the entity away.
        added.push_back(entity->signature);
        // Appending keeps the positions of existing entries, which find_entity_index reports, but
        // growth of the vector can invalidate pointers and references into it.
        listed.push_back(std::move(*entity));
    };
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        // Both builders are tried on each edge; one that cannot describe the edge returns none,
        // which offer ignores.
        offer(line_entity_key(topology, i), i);
        offer(circle_plane_entity_key(topology, i), i);
    }
    for (std::uint32_t i = 0; i < topology.vertices.size(); ++i) offer(point_entity_key(topology, i), i);
}

}  // namespace cad
