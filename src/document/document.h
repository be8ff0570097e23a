#pragma once
// The part document: the whole in-memory record of one part. Everything in it is saved except
// the set of features to rebuild and each feature's status. Every ordered map and set iterates
// in key order: id keys by their 16 bytes (the order of their text form), text keys byte-wise
// on their UTF-8 form. No saved member is a hash map, so two saves of an unchanged document give
// the same text. A copy of a Document is an independent deep copy, run-time members included.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/feature_def.h"
#include "document/feature_refs.h"
#include "document/members.h"
#include "document/names.h"
#include "sketch/sketch.h"

namespace cad {

struct DocumentMeta {
    std::string name;
    std::string description;
    friend bool operator==(const DocumentMeta&, const DocumentMeta&) = default;
};

// The run-time state of one history entry; never saved.
namespace feature_status {
// Not yet built or needing a rebuild: every node made, read or restored starts here.
struct Dirty {
    friend bool operator==(const Dirty&, const Dirty&) = default;
};
struct Ok {
    friend bool operator==(const Ok&, const Ok&) = default;
};
struct Error {
    std::string message;
    friend bool operator==(const Error&, const Error&) = default;
};
// Set only by the rebuild engine.
struct Suppressed {
    friend bool operator==(const Suppressed&, const Suppressed&) = default;
};
}  // namespace feature_status

using FeatureStatus =
    std::variant<feature_status::Dirty, feature_status::Ok, feature_status::Error, feature_status::Suppressed>;

template <>
struct TypeNames<FeatureStatus> {
    static constexpr std::string_view type_name = "FeatureStatus";
    static constexpr std::array<std::string_view, 4> names{"Dirty", "Ok", "Error", "Suppressed"};
};
static_assert(names_match_alternatives<FeatureStatus>());

// One entry of the feature history.
struct FeatureNode {
    FeatureId id;      // unique within the history
    std::string name;  // shown in the feature tree; need not be unique
    FeatureDef def;
    // A suppressed feature stays in the history but is not built.
    bool suppressed = false;
    FeatureStatus status;  // run-time only
    // Compared out of line (document.cpp): comparing the 53 kinds is a large instantiation that
    // every includer would otherwise compile again.
    friend bool operator==(const FeatureNode&, const FeatureNode&);
};

struct SketchNode {
    std::string name;
    sketch::Sketch sketch{};
    PlaneRef plane{};  // the plane the sketch lies on
    bool visible = false;
    friend bool operator==(const SketchNode&, const SketchNode&) = default;
};

struct Sketch3dNode {
    std::string name;
    sketch::Sketch3d sketch{};
    bool visible = false;
    friend bool operator==(const Sketch3dNode&, const Sketch3dNode&) = default;
};

// An imported reference mesh; a path that is not valid UTF-8 cannot be saved.
struct MeshRef {
    std::string name;
    std::filesystem::path path;
    bool visible = false;
    friend bool operator==(const MeshRef&, const MeshRef&) = default;
};

// Free-form texts; no date format is imposed.
struct RevisionRow {
    std::string rev;
    std::string description;
    std::string date;
    std::string approved;
    friend bool operator==(const RevisionRow&, const RevisionRow&) = default;
};

// Which standard planes are shown; files leave the member out while all three are false.
struct StandardPlaneVisibility {
    bool xy = false;
    bool yz = false;
    bool xz = false;
    friend bool operator==(const StandardPlaneVisibility&, const StandardPlaneVisibility&) = default;
};

enum class NamedViewProjection : std::uint8_t { Perspective, Orthographic };

template <>
struct TypeNames<NamedViewProjection> {
    static constexpr std::string_view type_name = "NamedViewProjection";
    static constexpr std::array<std::string_view, 2> names{"Perspective", "Orthographic"};
};

// A saved camera view.
struct NamedView {
    Vec3 target{};
    Vec3 eye{};
    Vec3 up{};
    NamedViewProjection projection = NamedViewProjection::Perspective;
    double fov_y = std::numbers::pi / 4;  // radians
    friend bool operator==(const NamedView&, const NamedView&) = default;
};

// Members in file order. A body id is the FeatureId of the feature that made the body.
// The names of the features deleted from a part since it was opened, so that a text about a
// reference left to one of them can still name it. Run-time only (never saved) and no part of the
// document's value: any two compare equal.
struct DeletedFeatureNames {
    std::unordered_map<FeatureId, std::string> names;
    friend bool operator==(const DeletedFeatureNames&, const DeletedFeatureNames&) { return true; }
};

struct Document {
    DocumentMeta meta;
    UnitSystem units = UnitSystem::Millimeters;
    std::map<std::string, std::string> custom_properties;
    std::vector<RevisionRow> revision_table;  // oldest first
    Material material;                        // Steel (the first alternative)
    std::vector<CustomMaterial> custom_materials;
    std::optional<std::string> assigned_custom_material;
    std::map<ParameterId, Parameter> parameters;
    std::map<SketchId, SketchNode> sketches;
    std::map<SketchId, Sketch3dNode> sketches_3d;
    std::map<MeshRefId, MeshRef> reference_meshes;
    std::vector<FeatureNode> features;  // in build order
    std::map<BodyId, std::string> body_names;
    std::map<BodyId, bool> body_visibility;      // no entry: shown
    std::map<FeatureId, bool> datum_visibility;  // no entry: shown
    StandardPlaneVisibility standard_plane_visibility;
    std::map<BodyId, Appearance> body_appearances;
    std::map<BodyId, Material> body_materials;
    std::set<BodyId> body_appearance_overrides;
    std::set<BodyId> sheet_bodies;
    std::set<BodyId> surface_bodies;
    std::set<BodyId> curve_bodies;
    std::optional<SheetParams> sheet_params;
    std::vector<GaugeRow> gauge_table;
    std::vector<BendAllowanceRow> bend_allowance_table;
    std::vector<BendDeductionRow> bend_deduction_table;
    std::vector<BendRecord> bends;
    std::map<std::string, Configuration> configurations;
    std::optional<std::string> active_config;
    // The rollback bar: features at positions below it are active, the others rolled back.
    std::optional<std::size_t> rollback_index;
    std::map<std::string, NamedView> named_views;
    std::map<std::string, std::string> globals;  // name -> expression text
    std::map<SketchId, std::map<ConstraintId, std::string>> dimension_equations;
    // The feature values equations drive, as dimension_equations drives dimensions: feature id ->
    // (the value, named as a configuration's replacement names it: "Distance", "FilletRadius",
    // ... -> expression text, stored without the leading "="). Left out of files while empty.
    std::map<FeatureId, std::map<std::string, std::string>> feature_equations;

    // Run-time only: features whose cached build results must not be reused. Only membership
    // is used.
    std::unordered_set<FeatureId> features_to_rebuild;
    // Run-time only: filled by delete_feature.
    DeletedFeatureNames deleted_feature_names;

    friend bool operator==(const Document&, const Document&);  // out of line, as FeatureNode's
};

// A new, empty part named `name`: millimetres, steel, no standard plane shown, nothing else.
Document new_part_document(std::string_view name);

// Refuses a document holding a plane reference nested deeper than a part file holds
// (kPlaneRefFileLevel; a sketch plane or a plane inside a feature definition), naming the sketch
// or feature: such a plane would save and then fail to load.
std::expected<void, CadError> document_nesting_check(const Document& document);

}  // namespace cad
