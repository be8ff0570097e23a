#pragma once
// What each mate kind takes of the entities a pick offers, as one row of traits per kind
// (`mate_kind_traits`): its name, whether it picks in the view at all, which entity a face or an
// edge pick gives it, which pairs of entities it joins and the rows of the editor's form. Around
// the table: the entity a pick gives a kind, the kind two picks suggest, the kinds two entities
// can take, the hint and mismatch texts of a pick that does not suit, the short labels of picked
// elements, the corners of a part, and the "Unlisted" entries past the length limit of a
// component's entity lists. Pure functions over plain values; any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/mate_entities.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

enum class MatePickClass : std::uint8_t {
    FlatFace = 0,
    CylindricalFace = 1,
    StraightLine = 2,
    Circle = 3,
    Point = 4,
    Curve = 5,  // a curve with no mate reference
};

// One click on a component while mate geometry is picked.
struct ComponentPick {
    std::string label;
    std::vector<MateEntityGeometry> element_entities;   // what the picked element offers
    std::vector<MateEntityGeometry> fallback_entities;  // used when an edge or vertex offers none
    bool edge_or_vertex = false;
    MatePickClass pick_class = MatePickClass::Curve;
};

// Which entity kinds an entity row of the mate editor lists.
struct EntityFilter {
    enum class Mode : std::uint8_t { Any, Only, Either, Except };
    Mode mode = Mode::Any;
    MateEntityKind first = MateEntityKind::Plane;
    MateEntityKind second = MateEntityKind::Plane;

    static constexpr EntityFilter any() { return {}; }
    static constexpr EntityFilter only(MateEntityKind kind) { return {Mode::Only, kind, kind}; }
    static constexpr EntityFilter either(MateEntityKind a, MateEntityKind b) { return {Mode::Either, a, b}; }
    static constexpr EntityFilter except(MateEntityKind kind) { return {Mode::Except, kind, kind}; }
    bool accepts(MateEntityKind kind) const;
    friend bool operator==(const EntityFilter&, const EntityFilter&) = default;
};

// Entity kinds in the order a kind prefers them: the first one a pick offers is taken.
struct EntityOrder {
    std::uint8_t count = 0;
    std::array<MateEntityKind, 3> kinds{};
};

// One entity row of each side of the editor's form: its label and what it lists. A row whose
// label is empty is not shown on that side.
struct MateSideRowRule {
    std::string_view label_a;
    std::string_view label_b;
    EntityFilter filter_a;
    EntityFilter filter_b;
};

// The traits of one mate kind.
struct MateKindTraits {
    std::string_view name;   // "Rack and Pinion"
    bool takes_picks;        // false: its references come from the editor's form
    EntityOrder face;        // what a face pick gives it
    EntityOrder edge;        // what an edge or vertex pick gives it (a face's order when it offers none)
    std::string_view needs;  // what the pick hint says it needs
    // For each entity kind of side A (by MateEntityKind), the kinds of side B it joins, as bits.
    std::array<std::uint8_t, 4> pairs;
    std::uint8_t row_count;  // rows of the editor's form, per side
    std::array<MateSideRowRule, 2> rows;
};

// The row of the kind.
const MateKindTraits& mate_kind_traits(const MateKind& kind);

// "Coincident", "Rack and Pinion", …
std::string_view mate_kind_name(const MateKind& kind);
// The kind's label with its value: "Distance (4 mm)", "Angle (30°)", "Gear (2:1)",
// "Rack and Pinion (r=5)", "Screw (pitch=2 mm)"; the name alone for the others.
std::string mate_display_label(const MateKind& kind);
// "{kind name}{n}" with the smallest n from 1 that no mate of the list is named.
std::string unique_mate_name(std::span<const MateDef> mates, const MateKind& kind);

// The kinds that can join an entity of kind a to one of kind b, most likely first; the kinds
// that carry a value get `value`.
std::vector<MateKind> compatible_mate_kinds(MateEntityKind a, MateEntityKind b, double value);
// The same, with a drafted kind: the suggestion of that kind takes its numbers, the others carry
// `value`. A value is a length under a Distance and an angle under an Angle: 7 mm drafted is
// offered as a Distance of 7, never as an Angle of 7°.
std::vector<MateKind> compatible_mate_kinds(MateEntityKind a, MateEntityKind b, double value, const MateKind& drafted);

// Whether a mate of the kind joins an entity of kind a (side A) to one of kind b (side B).
bool admitted_mate_pair(const MateKind& kind, MateEntityKind a, MateEntityKind b);
// The kind inferred from the classes of two picks, when the pair suggests one.
std::optional<MateKind> inferred_mate_kind(MatePickClass a, MatePickClass b);

// The first entity of the kind in the list; none when it has none.
std::optional<MateEntityGeometry> first_entity_of(std::span<const MateEntityGeometry> list, MateEntityKind kind);

// The entity a face that offers `list` gives a mate of the kind, by its row's face order; none
// when the kind takes nothing from a face.
std::optional<MateEntityGeometry> face_entity_for_kind(const MateKind& kind, std::span<const MateEntityGeometry> list);
// What a face stands for when no mate kind decides: its first plane, else axis, else cylinder.
std::optional<MateEntityGeometry> preferred_face_entity(std::span<const MateEntityGeometry> list);

// The entity of the pick a mate of this kind takes by default; none when it takes none.
std::optional<MateEntityGeometry> default_mate_entity(const MateKind& kind, const ComponentPick& pick);

// "{label} is {what}; {mate} needs {needs} — {suggestion} or change the mate to {kinds}".
std::string mate_pick_hint(const MateKind& kind, const ComponentPick& pick);
// "{B} can't be mated to {A} with {mate} — {advice}".
std::string mate_pick_mismatch(const MateKind& kind, std::string_view label_a, MatePickClass class_a,
                               std::string_view label_b, MatePickClass class_b);
// The label up to its first " (".
std::string describe_mate_geometry(std::string_view label);
// The element labels of the pick texts: a picked vertex by its name, or "That vertex" when it has
// none; a picked edge by the short label of its entity, or "That edge" when no entity was picked
// or it has no name.
std::string vertex_label(const MateEntityGeometry* vertex);
std::string edge_label(const MateEntityGeometry* edge);

// A vertex is a corner when at least two ordinary (sharp) edges end in it.
bool is_corner_vertex(const TopologyDescription& topology, std::uint32_t vertex);
// One point per vertex; not-a-number for every vertex that is not a corner, so that only
// corners can be picked as vertices of assembly components.
std::vector<Vec3f> corner_vertex_points(const TopologyDescription& topology);

// ---- entities beyond the listed ones -----------------------------------------------------------

struct EntityKeyFamily {
    std::vector<std::string_view> prefixes;
    std::size_t limit = 0;
};
// "line:" and "circle-plane:" form the edge family, "point:" the vertex family.
std::optional<EntityKeyFamily> entity_key_family(std::string_view key);
// At least the family's limit of listed entries carry a key of the key's family.
bool entity_family_full(std::span<const MateEntityGeometry> listed, std::string_view key);
// "Unlisted vertex {n}", "Unlisted edge {n} (circle)" or "Unlisted edge {n} (line)", n = index + 1.
std::string unlisted_entity_label(const MateEntityGeometry& entry, std::size_t index);
// A key of a full family that no listed entry carries.
bool is_unlisted_key(std::span<const MateEntityGeometry> listed, std::string_view key);

// Appends to `listed` an "Unlisted" entry for each key the mates reference that lies beyond a
// full family: the edges' line and circle-plane keys in edge order, then the vertices' point keys,
// each key once.
void mate_entity_keys(const TopologyDescription& topology, std::vector<MateEntityGeometry>& listed,
                      std::span<const std::string> referenced);

}  // namespace cad
