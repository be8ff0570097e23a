#pragma once
// The assembly document: components placing part and sub-assembly files, the mates between
// them, component patterns, the exploded view, named views, display states and configurations.
// The user interface holds one per open document tab beside the part document and edits it on
// its own thread, each edit inside the undo record wrapper; the records are plain values, so a
// copy is an independent deep copy.
//
// Members are declared in file order. Ordered maps and sets keyed by an identifier iterate in
// the identifier's byte order (its text order), maps keyed by text byte-wise. Lengths are
// millimetres and the document's angles degrees (distance and angle mates, mate limits).
//
// The file and value forms are described once in assembly_doc_json.h; the entry points below
// are the only way whole documents are written, turned into values and read.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/rotation.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/members.h"
#include "document/names.h"
#include "json/error.h"
#include "json/value_fwd.h"

namespace cad {

// The placement of a component's own frame in the assembly frame. The rotation is stored as
// given (x, y, z, w, four numbers in the file); every consumer normalises it before use.
struct Transform {
    Quat rotation = kIdentityRotation;
    Vec3 translation{};
    friend bool operator==(const Transform&, const Transform&) = default;
};

// A part or sub-assembly file as the assembly stores it: relative to the assembly file's
// folder, or absolute when no relative form exists. Written as the path text.
struct RelativePath {
    std::filesystem::path path;
    friend bool operator==(const RelativePath&, const RelativePath&) = default;
};

enum class ComponentDisplayMode : std::uint8_t { Shaded, ShadedWithEdges, Wireframe };

template <>
struct TypeNames<ComponentDisplayMode> {
    static constexpr std::string_view type_name = "ComponentDisplayMode";
    static constexpr std::array<std::string_view, 3> names{"shaded", "shaded_with_edges", "wireframe"};
};

// One placed component.
struct ComponentInstance {
    ComponentId id;  // drawn when the component is made; never reused
    std::string name;
    RelativePath part_path;
    Transform transform;
    bool fixed = false;  // grounded: the mate solver leaves it where it is
    std::map<std::string, std::string> custom_properties;
    bool visible = true;                   // when no display state says otherwise
    bool suppressed = false;               // follows the active configuration
    std::optional<Appearance> appearance;  // none: the default appearance
    std::optional<ComponentDisplayMode> display_mode;
    bool transparent = false;
    std::optional<std::string> configuration;  // the part configuration it uses
    bool flexible = false;                     // a sub-assembly whose own components the solver may move
    // The solved poses of a flexible sub-assembly's components; emptied when it turns rigid.
    std::map<ComponentId, Transform> flexible_poses;
    friend bool operator==(const ComponentInstance&, const ComponentInstance&) = default;
};

enum class MateEntityKind : std::uint8_t { Plane, Axis, Cylinder, Point };

template <>
struct TypeNames<MateEntityKind> {
    static constexpr std::string_view type_name = "MateEntityKind";
    static constexpr std::array<std::string_view, 4> names{"plane", "axis", "cylinder", "point"};
};

// An entity on a component, found again by its key text byte for byte.
struct EntityRef {
    MateEntityKind kind = MateEntityKind::Plane;
    std::string signature;
    friend bool operator==(const EntityRef&, const EntityRef&) = default;
};

// One side of a mate: the component (or ASSEMBLY_ORIGIN_ID) and the entity on it.
using MateSide = std::pair<ComponentId, EntityRef>;

enum class MateAlignment : std::uint8_t { Closest, Aligned, AntiAligned };

template <>
struct TypeNames<MateAlignment> {
    static constexpr std::string_view type_name = "MateAlignment";
    static constexpr std::array<std::string_view, 3> names{"closest", "aligned", "anti_aligned"};
};

namespace slot_mode {
struct Free {
    friend bool operator==(const Free&, const Free&) = default;
};
struct Center {
    friend bool operator==(const Center&, const Center&) = default;
};
struct AlongDistance {
    double value = 0;  // mm along the slot
    friend bool operator==(const AlongDistance&, const AlongDistance&) = default;
};
struct Percent {
    double value = 0;
    friend bool operator==(const Percent&, const Percent&) = default;
};
}  // namespace slot_mode

using SlotMode = std::variant<slot_mode::Free, slot_mode::Center, slot_mode::AlongDistance, slot_mode::Percent>;

template <>
struct TypeNames<SlotMode> {
    static constexpr std::string_view type_name = "SlotMode";
    static constexpr std::array<std::string_view, 4> names{"free", "center", "along_distance", "percent"};
};
static_assert(names_match_alternatives<SlotMode>());

namespace mate_kind {
struct Coincident {
    friend bool operator==(const Coincident&, const Coincident&) = default;
};
struct Concentric {
    friend bool operator==(const Concentric&, const Concentric&) = default;
};
struct Distance {
    double value = 0;  // mm
    friend bool operator==(const Distance&, const Distance&) = default;
};
struct Angle {
    double value = 0;  // degrees
    friend bool operator==(const Angle&, const Angle&) = default;
};
struct Parallel {
    friend bool operator==(const Parallel&, const Parallel&) = default;
};
struct Perpendicular {
    friend bool operator==(const Perpendicular&, const Perpendicular&) = default;
};
struct Width {
    friend bool operator==(const Width&, const Width&) = default;
};
struct Symmetric {
    friend bool operator==(const Symmetric&, const Symmetric&) = default;
};
struct Tangent {
    friend bool operator==(const Tangent&, const Tangent&) = default;
};
struct Lock {
    friend bool operator==(const Lock&, const Lock&) = default;
};
struct Gear {
    double ratio = 1;      // B:A
    bool reverse = false;  // opposite spin sense
    friend bool operator==(const Gear&, const Gear&) = default;
};
struct RackPinion {
    double pitch_radius = 0;  // mm
    bool reverse = false;     // opposite rack travel
    friend bool operator==(const RackPinion&, const RackPinion&) = default;
};
struct Screw {
    double pitch = 0;  // mm per revolution
    bool left_hand = false;
    friend bool operator==(const Screw&, const Screw&) = default;
};
struct Hinge {
    friend bool operator==(const Hinge&, const Hinge&) = default;
};
struct Slot {
    SlotMode mode;
    friend bool operator==(const Slot&, const Slot&) = default;
};
}  // namespace mate_kind

// The variant index is the mate kind's number; other code relies on the order.
using MateKind = std::variant<mate_kind::Coincident, mate_kind::Concentric, mate_kind::Distance, mate_kind::Angle,
                              mate_kind::Parallel, mate_kind::Perpendicular, mate_kind::Width, mate_kind::Symmetric,
                              mate_kind::Tangent, mate_kind::Lock, mate_kind::Gear, mate_kind::RackPinion,
                              mate_kind::Screw, mate_kind::Hinge, mate_kind::Slot>;

template <>
struct TypeNames<MateKind> {
    static constexpr std::string_view type_name = "MateKind";
    static constexpr std::array<std::string_view, 15> names{
        "coincident", "concentric", "distance", "angle",       "parallel", "perpendicular", "width", "symmetric",
        "tangent",    "lock",       "gear",     "rack_pinion", "screw",    "hinge",         "slot"};
};
static_assert(names_match_alternatives<MateKind>());
static_assert(std::variant_size_v<MateKind> == 15);
static_assert(std::is_same_v<std::variant_alternative_t<2, MateKind>, mate_kind::Distance>);
static_assert(std::is_same_v<std::variant_alternative_t<10, MateKind>, mate_kind::Gear>);
static_assert(std::is_same_v<std::variant_alternative_t<14, MateKind>, mate_kind::Slot>);

// The relative rotation held by a lock mate.
struct RotationLock {
    Quat relative_rotation = kIdentityRotation;
    friend bool operator==(const RotationLock&, const RotationLock&) = default;
};

// The states that gear, rack-and-pinion, screw and hinge mates measure their motion from.
struct GearReference {
    Quat rotation_a = kIdentityRotation;
    Quat rotation_b = kIdentityRotation;
    double phase = 0;
    friend bool operator==(const GearReference&, const GearReference&) = default;
};

struct RackPinionReference {
    Quat rotation_pinion = kIdentityRotation;
    Vec3 rack_origin{};
    double phase = 0;
    friend bool operator==(const RackPinionReference&, const RackPinionReference&) = default;
};

struct ScrewReference {
    Quat rotation_b = kIdentityRotation;
    Vec3 axis_origin_b{};
    double phase = 0;
    friend bool operator==(const ScrewReference&, const ScrewReference&) = default;
};

struct HingeReference {
    Quat relative_rotation = kIdentityRotation;
    friend bool operator==(const HingeReference&, const HingeReference&) = default;
};

// The slot of a slot mate.
struct SlotDef {
    Vec3 origin{};
    Vec3 dir{};
    double length = 0;  // mm
    Vec3 normal{};
    friend bool operator==(const SlotDef&, const SlotDef&) = default;
};

// One mate. It references a component when `a`, `b` or a present `mirror_plane` names it.
struct MateDef {
    MateId id;
    std::string name;
    MateKind kind;
    MateSide a;
    MateSide b;
    bool suppressed = false;    // follows the active configuration
    std::optional<double> min;  // limits: mm for distances, degrees for angles and hinges
    std::optional<double> max;
    std::optional<EntityRef> a2;  // a second entity on a's component (width mates)
    std::optional<EntityRef> b2;
    std::optional<MateSide> mirror_plane;     // the plane of a symmetric mate
    std::optional<Transform> lock_transform;  // the relative placement a lock mate holds
    MateAlignment alignment = MateAlignment::Closest;
    std::optional<RotationLock> lock_rotation;
    std::optional<GearReference> gear_reference;
    std::optional<RackPinionReference> rack_pinion_reference;
    std::optional<ScrewReference> screw_reference;
    std::optional<HingeReference> hinge_reference;
    std::optional<SlotDef> slot;
    friend bool operator==(const MateDef&, const MateDef&) = default;
};

// ---- component patterns: one component repeated without adding components ----

struct LinearPatternDef {
    Vec3 direction{};         // any length
    double spacing = 0;       // mm between neighbours
    std::uint32_t count = 0;  // occurrences, the seed included
    friend bool operator==(const LinearPatternDef&, const LinearPatternDef&) = default;
};

struct CircularPatternDef {
    Vec3 axis_origin{};
    Vec3 axis_dir{};  // any length
    double total_angle_deg = 0;
    std::uint32_t count = 0;  // occurrences, the seed included
    friend bool operator==(const CircularPatternDef&, const CircularPatternDef&) = default;
};

struct MirrorPatternDef {
    Vec3 plane_point{};
    Vec3 plane_normal{};  // any length
    friend bool operator==(const MirrorPatternDef&, const MirrorPatternDef&) = default;
};

using ComponentPatternKind = std::variant<LinearPatternDef, CircularPatternDef, MirrorPatternDef>;

template <>
struct TypeNames<ComponentPatternKind> {
    static constexpr std::string_view type_name = "ComponentPatternKind";
    static constexpr std::array<std::string_view, 3> names{"Linear", "Circular", "Mirror"};
};
static_assert(names_match_alternatives<ComponentPatternKind>());

struct ComponentPattern {
    PatternId id;
    std::string name;
    ComponentId seed;  // the component repeated
    ComponentPatternKind kind;
    friend bool operator==(const ComponentPattern&, const ComponentPattern&) = default;
};

// ---- exploded view: display offsets, placements and mates untouched ----

struct ExplodedStep {
    std::string name;
    std::vector<ComponentId> components;  // in the order given; an id may repeat
    Vec3 direction{};                     // any length
    double distance = 0;                  // mm, may be negative
    friend bool operator==(const ExplodedStep&, const ExplodedStep&) = default;
};

struct ExplodedView {
    std::vector<ExplodedStep> steps;  // in the order the user sees them
    bool exploded = false;            // false: collapsed, every offset zero
    friend bool operator==(const ExplodedView&, const ExplodedView&) = default;
};

// ---- configurations and display states ----

struct AssemblyConfiguration {
    std::set<ComponentId> suppressed_components;
    std::set<MateId> suppressed_mates;
    friend bool operator==(const AssemblyConfiguration&, const AssemblyConfiguration&) = default;
};

// Overrides of what components show; a component without an entry shows its own setting.
struct AssemblyDisplayState {
    std::string name;  // equal to its key in display_states
    std::map<ComponentId, bool> visibility;
    std::map<ComponentId, Vec3f> color_overrides;
    std::map<ComponentId, ComponentDisplayMode> display_modes;
    std::map<ComponentId, bool> transparency;
    friend bool operator==(const AssemblyDisplayState&, const AssemblyDisplayState&) = default;
};

// Kept by every edit: an active configuration or display state names a stored one; while a
// configuration is active, each component's and mate's `suppressed` equals membership in its
// sets; a display state's name equals its key; ids are unique within their lists.
struct AssemblyDoc {
    // Out of line for the same reason as Document's (assembly_doc.cpp).
    AssemblyDoc();
    ~AssemblyDoc();
    AssemblyDoc(const AssemblyDoc&);
    AssemblyDoc(AssemblyDoc&&) noexcept;
    AssemblyDoc& operator=(const AssemblyDoc&);
    AssemblyDoc& operator=(AssemblyDoc&&) noexcept;

    DocumentMeta meta;
    std::map<std::string, std::string> custom_properties;
    std::vector<ComponentInstance> components;  // insertion order; every scan runs in it
    std::vector<MateDef> mates;                 // creation order
    ExplodedView exploded_view;
    std::vector<ComponentPattern> patterns;  // creation order
    std::map<std::string, NamedView> named_views;
    std::map<std::string, AssemblyDisplayState> display_states;
    std::optional<std::string> active_display_state;  // none: components show their own settings
    std::map<std::string, AssemblyConfiguration> configurations;
    std::optional<std::string> active_configuration;
    friend bool operator==(const AssemblyDoc&, const AssemblyDoc&) = default;
};

// The component id that names the assembly origin in a mate side (its standard planes and
// axes). No component carries it.
inline constexpr ComponentId ASSEMBLY_ORIGIN_ID{
    UuidBytes{0x8e, 0x7c, 0x4a, 0x5f, 0x0a, 0x5e, 0x4b, 0x00, 0x80, 0x00, 0xa5, 0xe0, 0x00, 0x00, 0x00, 0x01}};

// The appearance a component shows when it stores none.
inline constexpr Appearance kDefaultComponentAppearance{{0.62f, 0.64f, 0.68f}, 0.45f};

// A new assembly named `name`: empty description, nothing placed, collapsed, nothing active.
AssemblyDoc new_assembly_document(std::string_view name);

// Appends a component with a fresh id at the identity placement, free, visible, unsuppressed,
// opaque, rigid, with no properties, poses, appearance, display mode or configuration. The
// name is used as given. Returns the new id.
ComponentId new_component_instance(AssemblyDoc& document, std::string_view name, RelativePath part_path);

// Linear scans in list order; the first equal id wins. Null when none matches.
const ComponentInstance* find_component(const AssemblyDoc& document, const ComponentId& id);
ComponentInstance* find_component(AssemblyDoc& document, const ComponentId& id);
const MateDef* find_mate(const AssemblyDoc& document, const MateId& id);
MateDef* find_mate(AssemblyDoc& document, const MateId& id);
const ComponentPattern* find_component_pattern(const AssemblyDoc& document, const PatternId& id);
ComponentPattern* find_component_pattern(AssemblyDoc& document, const PatternId& id);

// After reading a file: a stored appearance equal to the default one (compared as f32) is
// cleared, so the component follows the default.
void normalize_component_appearance(AssemblyDoc& document);

// One part document as loaded for an assembly: the resolved file and the configuration it is
// rebuilt in. Equal keys share one loaded document; the same file in two configurations (or in
// one and in none) is two documents.
struct ComponentPartKey {
    std::filesystem::path path;
    std::optional<std::string> configuration;
    friend bool operator==(const ComponentPartKey&, const ComponentPartKey&) = default;
};

struct ComponentPartKeyHash {
    std::size_t operator()(const ComponentPartKey& key) const noexcept;
};

using ComponentPartKeys = std::unordered_set<ComponentPartKey, ComponentPartKeyHash>;

// Adds the key of every component to `keys`: its part path resolved against the folder of
// `assembly_path` (relative paths stay relative for an assembly never saved) and its
// configuration. What the keys do not hold is no longer used and may be unloaded.
void component_part_keys(const std::vector<ComponentInstance>& components,
                         const std::optional<std::filesystem::path>& assembly_path, ComponentPartKeys& keys);

// clone_assembly_document, the deep copy of every undo step, is declared with the part's in
// document/undo.h.

// ---- whole documents in JSON ----

// The value tree of the same record (objects ordered by key, non-finite numbers as null): what
// assembly comparisons and fingerprints use. Fails as the file text does.
std::expected<json::JsonValue, json::JsonWriteError> assembly_to_value(const AssemblyDoc& document);

// ---- value trees of the records, the forms the file holds ----

using JsonConversion = std::expected<json::JsonValue, json::JsonWriteError>;

JsonConversion mate_entity_kind_to_json(MateEntityKind kind);
JsonConversion entity_ref_to_json(const EntityRef& ref);
JsonConversion mate_kind_to_json(const MateKind& kind);
JsonConversion slot_mode_to_json(const SlotMode& mode);
JsonConversion slot_def_to_json(const SlotDef& slot);
JsonConversion mate_alignment_to_json(MateAlignment alignment);
JsonConversion mate_record_to_json(const MateDef& mate);
JsonConversion gear_reference_to_json(const GearReference& reference);
JsonConversion rack_pinion_reference_to_json(const RackPinionReference& reference);
JsonConversion screw_reference_to_json(const ScrewReference& reference);
JsonConversion hinge_reference_to_json(const HingeReference& reference);
JsonConversion hinge_reference_to_json(const RotationLock& lock);
JsonConversion transform_to_json(const Transform& transform);
JsonConversion component_pattern_to_json(const ComponentPattern& pattern);
JsonConversion component_instance_to_json(const ComponentInstance& component);
JsonConversion exploded_view_to_json(const ExplodedView& view);
JsonConversion assembly_display_state_to_json(const AssemblyDisplayState& state);
JsonConversion assembly_configuration_to_json(const AssemblyConfiguration& configuration);

}  // namespace cad
