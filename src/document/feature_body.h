#pragma once
// The feature kinds that bring whole bodies into a part or work on whole bodies, the surface
// kinds and the reference-geometry kinds. Member default values are the values a file without
// the member reads as; members without a stated default are required in files. Lengths are
// millimetres, `angle_deg` degrees, `angle` radians.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/variant.h"
#include "cad_core/vec.h"
#include "document/feature_reads.h"
#include "document/feature_refs.h"
#include "document/names.h"
#include "document/shared_text.h"
#include "geometry/profile.h"
#include "geometry/reference.h"

namespace cad {

enum class CombineOp : std::uint8_t { Add, Subtract, Intersect };

template <>
struct TypeNames<CombineOp> {
    static constexpr std::string_view type_name = "CombineOp";
    static constexpr std::array<std::string_view, 3> names{"Add", "Subtract", "Intersect"};
};

namespace axis_point {
struct SketchPoint {
    SketchId sketch;
    SketchEntityId entity;
    friend bool operator==(const SketchPoint&, const SketchPoint&) = default;
};
struct Vertex {
    GeometryRef value;
    friend bool operator==(const Vertex&, const Vertex&) = default;
};
}  // namespace axis_point

using AxisPoint = std::variant<axis_point::SketchPoint, axis_point::Vertex>;

template <>
struct TypeNames<AxisPoint> {
    static constexpr std::string_view type_name = "AxisPoint";
    static constexpr std::array<std::string_view, 2> names{"SketchPoint", "Vertex"};
};

namespace axis_source {
struct TwoPoints {
    AxisPoint a;
    AxisPoint b;
    friend bool operator==(const TwoPoints&, const TwoPoints&) = default;
};
struct Edge {
    GeometryRef value;  // a straight edge
    friend bool operator==(const Edge&, const Edge&) = default;
};
struct CylindricalFace {
    GeometryRef value;
    friend bool operator==(const CylindricalFace&, const CylindricalFace&) = default;
};
// Where the two planes meet.
struct TwoPlanes {
    PlaneRef first;
    PlaneRef second;
    friend bool operator==(const TwoPlanes&, const TwoPlanes&) = default;
};
}  // namespace axis_source

using AxisSource =
    std::variant<axis_source::TwoPoints, axis_source::Edge, axis_source::CylindricalFace, axis_source::TwoPlanes>;

template <>
struct TypeNames<AxisSource> {
    static constexpr std::string_view type_name = "AxisSource";
    static constexpr std::array<std::string_view, 4> names{"TwoPoints", "Edge", "CylindricalFace", "TwoPlanes"};
};

namespace curve_position {
// Along the curve from its start, mm.
struct Distance {
    double value = 0;
    friend bool operator==(const Distance&, const Distance&) = default;
};
// A fraction of the curve's length: 0 at the start, 1 at the end.
struct Percent {
    double value = 0;
    friend bool operator==(const Percent&, const Percent&) = default;
};
}  // namespace curve_position

using CurvePosition = std::variant<curve_position::Distance, curve_position::Percent>;

template <>
struct TypeNames<CurvePosition> {
    static constexpr std::string_view type_name = "CurvePosition";
    static constexpr std::array<std::string_view, 2> names{"Distance", "Percent"};
};

namespace reference_point_source {
struct ArcCenter {
    GeometryRef value;  // a circular edge
    friend bool operator==(const ArcCenter&, const ArcCenter&) = default;
};
struct FaceCenter {
    GeometryRef value;
    friend bool operator==(const FaceCenter&, const FaceCenter&) = default;
};
struct Intersection {
    LineRef first;
    LineRef second;
    friend bool operator==(const Intersection&, const Intersection&) = default;
};
struct Projection {
    ModelPointRef point;
    PlaneRef plane;
    friend bool operator==(const Projection&, const Projection&) = default;
};
struct AlongCurve {
    GeometryRef curve;
    CurvePosition position;
    friend bool operator==(const AlongCurve&, const AlongCurve&) = default;
};
struct Offset {
    ModelPointRef point;
    Vec3 offset{};  // mm
    friend bool operator==(const Offset&, const Offset&) = default;
};
}  // namespace reference_point_source

using ReferencePointSource = std::variant<reference_point_source::ArcCenter, reference_point_source::FaceCenter,
                                          reference_point_source::Intersection, reference_point_source::Projection,
                                          reference_point_source::AlongCurve, reference_point_source::Offset>;

template <>
struct TypeNames<ReferencePointSource> {
    static constexpr std::string_view type_name = "ReferencePointSource";
    static constexpr std::array<std::string_view, 6> names{"ArcCenter",  "FaceCenter", "Intersection",
                                                           "Projection", "AlongCurve", "Offset"};
};

static_assert(names_match_alternatives<AxisPoint>());
static_assert(names_match_alternatives<AxisSource>());
static_assert(names_match_alternatives<CurvePosition>());
static_assert(names_match_alternatives<ReferencePointSource>());

struct CoordinateSystemDef {
    ModelPointRef origin;
    LineRef x_axis;
    LineRef y_direction;
    friend bool operator==(const CoordinateSystemDef&, const CoordinateSystemDef&) = default;
};

// A body read from a STEP file on disk.
struct ImportedBody {
    std::filesystem::path path;
    std::string label;
    // Reads no other feature, sketch or body.
    void visit_reads(FeatureReads&) const {}
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::newest(); }
    friend bool operator==(const ImportedBody&, const ImportedBody&) = default;
};

// A body whose STEP text is stored in the part itself.
struct EmbeddedStep {
    std::string label;
    // Shared read-only between copies of the part (undo snapshots, rebuild copies).
    SharedText step_text;
    // Reads no other feature, sketch or body.
    void visit_reads(FeatureReads&) const {}
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::newest(); }
    friend bool operator==(const EmbeddedStep&, const EmbeddedStep&) = default;
};

// The body of another part file.
struct DerivedBody {
    std::filesystem::path path;
    std::optional<RefPlane> mirror{};
    std::string label{};
    // Reads no other feature, sketch or body.
    void visit_reads(FeatureReads&) const {}
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::newest(); }
    friend bool operator==(const DerivedBody&, const DerivedBody&) = default;
};

struct Combine {
    CombineOp op = CombineOp::Add;
    BodyId target_body;
    std::vector<BodyId> tool_bodies;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.body(target_body, Listing::Each);
        reads.bodies(tool_bodies, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::by_id(target_body); }
    friend bool operator==(const Combine&, const Combine&) = default;
};

struct SplitBody {
    BodyId body;
    PlaneRef plane;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.body(body, Listing::Each);
        reads.plane(plane, Listing::Unnamed);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::by_id(body); }
    friend bool operator==(const SplitBody&, const SplitBody&) = default;
};

struct SurfaceExtrude {
    SketchId sketch;
    double distance = 0;
    bool reverse = false;
    bool symmetric = false;
    std::optional<std::vector<ContourFingerprint>> selected_contours;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.sketch(sketch, Listing::Each); }
    friend bool operator==(const SurfaceExtrude&, const SurfaceExtrude&) = default;
};

struct SurfaceRevolve {
    SketchId sketch;
    Vec2 axis_origin{};
    Vec2 axis_dir{};
    double angle = 0;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.sketch(sketch, Listing::Each); }
    friend bool operator==(const SurfaceRevolve&, const SurfaceRevolve&) = default;
};

struct OffsetSurface {
    GeometryRef face;  // planar
    double distance = 0;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owner(face, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_face(face); }
    friend bool operator==(const OffsetSurface&, const OffsetSurface&) = default;
};

struct TrimSurface {
    BodyId body;
    PlaneRef plane;
    bool keep_positive = false;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.body(body, Listing::Each);
        reads.plane(plane, Listing::Unnamed);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::by_id(body); }
    friend bool operator==(const TrimSurface&, const TrimSurface&) = default;
};

struct Knit {
    std::vector<BodyId> bodies;
    double tolerance_mm = 0.001;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.bodies(bodies, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return bodies.empty() ? WorkedBody::newest() : WorkedBody::by_id(bodies.front());
    }
    friend bool operator==(const Knit&, const Knit&) = default;
};

struct Thicken {
    BodyId body;
    double thickness_mm = 0;
    bool symmetric = false;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.body(body, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::by_id(body); }
    friend bool operator==(const Thicken&, const Thicken&) = default;
};

struct MoveCopyBody {
    std::vector<BodyId> bodies;
    Vec3 translation{};
    Vec3 rotation_origin{};
    Vec3 rotation_axis{};
    double angle_deg = 0;
    // Each copy repeats the whole transform once more.
    std::uint32_t copies = 0;
    std::vector<BodyId> copy_body_ids;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.bodies(bodies, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return bodies.empty() ? WorkedBody::none() : WorkedBody::by_id(bodies.front());
    }
    friend bool operator==(const MoveCopyBody&, const MoveCopyBody&) = default;
};

struct DeleteKeepBody {
    std::vector<BodyId> bodies;
    // True keeps the named bodies and deletes the rest.
    bool keep = false;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.bodies(bodies, Listing::Each); }
    friend bool operator==(const DeleteKeepBody&, const DeleteKeepBody&) = default;
};

struct ReferenceAxis {
    AxisSource source;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        std::visit(
            Overloaded{[&](const axis_source::Edge& e) { reads.owner(e.value, Listing::Each); },
                       [&](const axis_source::CylindricalFace& f) { reads.owner(f.value, Listing::Each); },
                       [&](const axis_source::TwoPoints& two) {
                           for (const auto* p : {&two.a, &two.b}) {
                               std::visit(
                                   Overloaded{
                                       [&](const axis_point::SketchPoint& s) { reads.sketch(s.sketch, Listing::Once); },
                                       [&](const axis_point::Vertex& v) { reads.owner(v.value, Listing::Once); }},
                                   *p);
                           }
                       },
                       [&](const axis_source::TwoPlanes& two) {
                           reads.plane(two.first, Listing::Once);
                           reads.plane(two.second, Listing::Once);
                       }},
            source);
    }
    friend bool operator==(const ReferenceAxis&, const ReferenceAxis&) = default;
};

struct ReferencePlane {
    PlaneRef plane;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.plane(plane, Listing::Once); }
    friend bool operator==(const ReferencePlane&, const ReferencePlane&) = default;
};

struct ReferencePoint {
    ReferencePointSource source;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        std::visit(Overloaded{[&](const reference_point_source::ArcCenter& a) { reads.owner(a.value, Listing::Each); },
                              [&](const reference_point_source::FaceCenter& f) { reads.owner(f.value, Listing::Each); },
                              [&](const reference_point_source::AlongCurve& a) { reads.owner(a.curve, Listing::Each); },
                              [&](const reference_point_source::Intersection& i) {
                                  reads.line(i.first, Listing::Each);
                                  reads.line(i.second, Listing::Once);
                              },
                              [&](const reference_point_source::Projection& p) {
                                  reads.point(p.point, Listing::Each);
                                  reads.plane(p.plane, Listing::Once);
                              },
                              [&](const reference_point_source::Offset& o) { reads.point(o.point, Listing::Each); }},
                   source);
    }
    friend bool operator==(const ReferencePoint&, const ReferencePoint&) = default;
};

struct CoordinateSystem {
    CoordinateSystemDef system;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.point(system.origin, Listing::Each);
        reads.line(system.x_axis, Listing::Once);
        reads.line(system.y_direction, Listing::Once);
    }
    friend bool operator==(const CoordinateSystem&, const CoordinateSystem&) = default;
};

}  // namespace cad
