#pragma once
// The feature kinds that make solid material from sketches: extrusions, loft, revolve, sweep,
// helix, weldment and rib. Member default values are the values a file without the member reads
// as; members without a stated default are required in files. Lengths are millimetres, `angle`
// and `angle_2` radians, `_deg` members degrees.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/feature_reads.h"
#include "document/feature_refs.h"
#include "document/names.h"
#include "geometry/profile.h"
#include "geometry/reference.h"

namespace cad {

namespace extrude_start {
struct SketchPlane {
    friend bool operator==(const SketchPlane&, const SketchPlane&) = default;
};
// The start plane lies this far (mm) from the sketch plane.
struct Offset {
    double value = 0;
    friend bool operator==(const Offset&, const Offset&) = default;
};
}  // namespace extrude_start

using ExtrudeStart = std::variant<extrude_start::SketchPlane, extrude_start::Offset>;

template <>
struct TypeNames<ExtrudeStart> {
    static constexpr std::string_view type_name = "ExtrudeStart";
    static constexpr std::array<std::string_view, 2> names{"SketchPlane", "Offset"};
};

namespace extrude_end {
// The depth is the extrusion's distance.
struct Blind {
    friend bool operator==(const Blind&, const Blind&) = default;
};
struct MidPlane {
    friend bool operator==(const MidPlane&, const MidPlane&) = default;
};
struct ThroughAllOneWay {
    friend bool operator==(const ThroughAllOneWay&, const ThroughAllOneWay&) = default;
};
struct ThroughAll {
    friend bool operator==(const ThroughAll&, const ThroughAll&) = default;
};
struct UpToNext {
    friend bool operator==(const UpToNext&, const UpToNext&) = default;
};
struct UpToFace {
    GeometryRef value;
    friend bool operator==(const UpToFace&, const UpToFace&) = default;
};
struct UpToVertex {
    GeometryRef value;
    friend bool operator==(const UpToVertex&, const UpToVertex&) = default;
};
struct OffsetFromSurface {
    GeometryRef face;
    double offset = 0;
    friend bool operator==(const OffsetFromSurface&, const OffsetFromSurface&) = default;
};
}  // namespace extrude_end

using ExtrudeEnd =
    std::variant<extrude_end::Blind, extrude_end::MidPlane, extrude_end::ThroughAllOneWay, extrude_end::ThroughAll,
                 extrude_end::UpToNext, extrude_end::UpToFace, extrude_end::UpToVertex, extrude_end::OffsetFromSurface>;

template <>
struct TypeNames<ExtrudeEnd> {
    static constexpr std::string_view type_name = "ExtrudeEnd";
    static constexpr std::array<std::string_view, 8> names{"Blind",      "MidPlane",         "ThroughAllOneWay",
                                                           "ThroughAll", "UpToNext",         "UpToFace",
                                                           "UpToVertex", "OffsetFromSurface"};
};

namespace revolve_direction {
struct OneDirection {
    friend bool operator==(const OneDirection&, const OneDirection&) = default;
};
struct MidPlane {
    friend bool operator==(const MidPlane&, const MidPlane&) = default;
};
struct TwoDirections {
    double angle_2 = 0;  // radians
    friend bool operator==(const TwoDirections&, const TwoDirections&) = default;
};
}  // namespace revolve_direction

using RevolveDirection =
    std::variant<revolve_direction::OneDirection, revolve_direction::MidPlane, revolve_direction::TwoDirections>;

template <>
struct TypeNames<RevolveDirection> {
    static constexpr std::string_view type_name = "RevolveDirection";
    static constexpr std::array<std::string_view, 3> names{"OneDirection", "MidPlane", "TwoDirections"};
};

enum class Handedness : std::uint8_t { Right, Left };
enum class WeldmentProfileKind : std::uint8_t { SquareTube, Angle, Channel };

template <>
struct TypeNames<Handedness> {
    static constexpr std::string_view type_name = "Handedness";
    static constexpr std::array<std::string_view, 2> names{"Right", "Left"};
};
template <>
struct TypeNames<WeldmentProfileKind> {
    static constexpr std::string_view type_name = "WeldmentProfileKind";
    static constexpr std::array<std::string_view, 3> names{"SquareTube", "Angle", "Channel"};
};

static_assert(names_match_alternatives<ExtrudeStart>());
static_assert(names_match_alternatives<ExtrudeEnd>());
static_assert(names_match_alternatives<RevolveDirection>());

struct WeldmentProfile {
    WeldmentProfileKind kind = WeldmentProfileKind::SquareTube;
    double width_mm = 0;
    double height_mm = 0;
    double thickness_mm = 0;
    friend bool operator==(const WeldmentProfile&, const WeldmentProfile&) = default;
};

// Usable when the dimensions are finite, the wall is positive and thinner than half of the
// width and of the height, and the cross-section has a positive area.
bool weldment_profile_is_valid(const WeldmentProfile& profile);

// An end condition up to a face or vertex reads the feature that owns it.
inline void read_extrude_end(const ExtrudeEnd& end, FeatureReads& reads) {
    if (const auto* e = std::get_if<extrude_end::UpToFace>(&end)) reads.owner(e->value, Listing::Each);
    if (const auto* e = std::get_if<extrude_end::UpToVertex>(&end)) reads.owner(e->value, Listing::Each);
    if (const auto* e = std::get_if<extrude_end::OffsetFromSurface>(&end)) reads.owner(e->face, Listing::Each);
}

struct ExtrudeBoss {
    SketchId sketch{};
    double distance = 0;
    bool reverse = false;
    bool symmetric = false;
    std::optional<std::vector<ContourFingerprint>> selected_contours{};
    bool merge_result = true;
    ExtrudeStart start{};  // SketchPlane (the first alternative)
    ExtrudeEnd end{};      // Blind (the first alternative)
    bool direction_2 = false;
    double distance_2 = 10;
    ExtrudeEnd end_2 = extrude_end::Blind{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.sketch(sketch, Listing::Each);
        read_extrude_end(end, reads);
        if (direction_2) read_extrude_end(end_2, reads);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return merge_result ? WorkedBody::on_plane_of(sketch) : WorkedBody::none();
    }
    friend bool operator==(const ExtrudeBoss&, const ExtrudeBoss&) = default;
};

struct ExtrudeCut {
    SketchId sketch{};
    double distance = 0;
    bool reverse = false;
    bool through_all = false;
    std::optional<std::vector<ContourFingerprint>> selected_contours{};
    ExtrudeStart start{};  // SketchPlane (the first alternative)
    ExtrudeEnd end{};      // Blind (the first alternative)
    bool direction_2 = false;
    double distance_2 = 10;
    ExtrudeEnd end_2 = extrude_end::Blind{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.sketch(sketch, Listing::Each);
        read_extrude_end(end, reads);
        if (direction_2) read_extrude_end(end_2, reads);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_plane_of(sketch); }
    friend bool operator==(const ExtrudeCut&, const ExtrudeCut&) = default;
};

struct Loft {
    std::vector<SketchId> sketches;  // in loft order
    bool ruled = false;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        for (const auto& s : sketches) reads.sketch(s, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::newest(); }
    friend bool operator==(const Loft&, const Loft&) = default;
};

struct Revolve {
    SketchId sketch;
    Vec2 axis_origin{};  // sketch-plane coordinates
    Vec2 axis_dir{};
    double angle = 0;
    bool merge_result = true;
    bool cut = false;
    RevolveDirection direction;  // OneDirection (the first alternative)
    std::optional<FeatureId> axis_ref;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.sketch(sketch, Listing::Each);
        if (axis_ref) reads.id(*axis_ref, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        if (cut) return WorkedBody::on_plane_of(sketch);
        return merge_result ? WorkedBody::newest() : WorkedBody::none();
    }
    friend bool operator==(const Revolve&, const Revolve&) = default;
};

struct Sweep {
    SketchId profile_sketch;
    std::optional<SketchId> path_sketch;
    std::optional<FeatureId> helix_path{};
    bool merge_result = true;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        if (path_sketch) reads.sketch(*path_sketch, Listing::Each);
        reads.sketch(profile_sketch, Listing::Each);
        if (helix_path) reads.id(*helix_path, Listing::Unnamed);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return merge_result ? WorkedBody::newest() : WorkedBody::none(); }
    friend bool operator==(const Sweep&, const Sweep&) = default;
};

struct Helix {
    RefPlane plane = RefPlane::XY;
    double radius = 0;
    double pitch = 0;
    double revolutions = 0;
    Handedness handedness = Handedness::Right;
    // Reads no other feature, sketch or body.
    void visit_reads(FeatureReads&) const {}
    friend bool operator==(const Helix&, const Helix&) = default;
};

struct Weldment {
    SketchId path_sketch;
    WeldmentProfile profile;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.sketch(path_sketch, Listing::Each); }
    friend bool operator==(const Weldment&, const Weldment&) = default;
};

struct Rib {
    SketchId sketch;
    double thickness_mm = 0;
    double height_mm = 0;
    bool flip = false;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.sketch(sketch, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_plane_of(sketch); }
    friend bool operator==(const Rib&, const Rib&) = default;
};

}  // namespace cad
