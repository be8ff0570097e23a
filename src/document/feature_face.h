#pragma once
// The feature kinds that change faces and edges of an existing body: fillets, chamfer, move
// face, dome, draft, shell, wrap and split line. Member default values are the values a file
// without the member reads as; members without a stated default are required in files. Lengths
// are millimetres, angles radians.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/variant.h"
#include "cad_core/vec.h"
#include "document/feature_reads.h"
#include "document/feature_refs.h"
#include "document/names.h"
#include "geometry/reference.h"

namespace cad {

enum class WrapMode : std::uint8_t { Emboss, Deboss, Scribe };

template <>
struct TypeNames<WrapMode> {
    static constexpr std::string_view type_name = "WrapMode";
    static constexpr std::array<std::string_view, 3> names{"Emboss", "Deboss", "Scribe"};
};

// The whole payload of a Wrap feature.
struct WrapFeature {
    SketchId sketch;
    GeometryRef face;
    WrapMode mode = WrapMode::Emboss;
    double depth = 0;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.sketch(sketch, Listing::Each);
        reads.owner(face, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_face(face); }
    friend bool operator==(const WrapFeature&, const WrapFeature&) = default;
};

namespace split_line_mode {
// A closed profile of the sketch projected along the direction onto the faces.
struct Projection {
    SketchId sketch;
    Vec3 direction{};
    friend bool operator==(const Projection&, const Projection&) = default;
};
// The section of the body with the plane.
struct Intersection {
    PlaneRef plane;
    friend bool operator==(const Intersection&, const Intersection&) = default;
};
// The body's silhouette seen along the direction.
struct Silhouette {
    Vec3 direction{};
    friend bool operator==(const Silhouette&, const Silhouette&) = default;
};
}  // namespace split_line_mode

using SplitLineMode =
    std::variant<split_line_mode::Projection, split_line_mode::Intersection, split_line_mode::Silhouette>;

template <>
struct TypeNames<SplitLineMode> {
    static constexpr std::string_view type_name = "SplitLineMode";
    static constexpr std::array<std::string_view, 3> names{"Projection", "Intersection", "Silhouette"};
};
static_assert(names_match_alternatives<SplitLineMode>());

struct Fillet {
    std::vector<GeometryRef> edges{};
    double radius = 0;
    // One radius per entry of `edges`, in place of `radius`.
    std::optional<std::vector<double>> per_edge_radii{};
    // The radius at the end of each edge, for a radius varying from `radius` to this one.
    std::optional<double> end_radius{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owners(edges, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_first(edges); }
    friend bool operator==(const Fillet&, const Fillet&) = default;
};

struct FaceFillet {
    std::vector<GeometryRef> face_set1{};
    std::vector<GeometryRef> face_set2{};
    double radius = 0;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.owners(face_set1, Listing::Each);
        reads.owners(face_set2, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        // The first face of either set; the plan counts it as falling back while either set is empty.
        WorkedBody worked = WorkedBody::on_first(face_set1.empty() ? face_set2 : face_set1);
        worked.falls_back = face_set1.empty() || face_set2.empty();
        return worked;
    }
    friend bool operator==(const FaceFillet&, const FaceFillet&) = default;
};

struct FullRoundFillet {
    GeometryRef side_face1;
    GeometryRef center_face;
    GeometryRef side_face2;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        for (const auto* f : {&side_face1, &center_face, &side_face2}) reads.owner(*f, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_face(side_face1); }
    friend bool operator==(const FullRoundFillet&, const FullRoundFillet&) = default;
};

struct Chamfer {
    std::vector<GeometryRef> edges{};
    double distance = 0;
    // Present: a distance-angle chamfer; absent: equal distances.
    std::optional<double> angle{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owners(edges, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_first(edges); }
    friend bool operator==(const Chamfer&, const Chamfer&) = default;
};

struct MoveFace {
    GeometryRef face;
    double offset = 0;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owner(face, Listing::Unnamed); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_face(face); }
    friend bool operator==(const MoveFace&, const MoveFace&) = default;
};

struct Dome {
    GeometryRef face;
    double height = 0;
    bool reverse = false;
    bool elliptical = false;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owner(face, Listing::Unnamed); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_face(face); }
    friend bool operator==(const Dome&, const Dome&) = default;
};

struct Draft {
    std::vector<GeometryRef> faces;
    Vec3 pull_direction{};
    double angle = 0;
    Vec3 neutral_plane_origin{};
    Vec3 neutral_plane_normal{};
    // When present the neutral plane is resolved from it at each rebuild instead of the stored
    // origin and normal.
    std::optional<PlaneRef> neutral_plane;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.owners(faces, Listing::Each);
        if (neutral_plane) reads.plane(*neutral_plane, Listing::Once);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_first(faces); }
    friend bool operator==(const Draft&, const Draft&) = default;
};

struct Shell {
    std::vector<GeometryRef> faces{};  // removed to open the shell
    double thickness = 0;
    bool outward = false;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owners(faces, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_first(faces); }
    friend bool operator==(const Shell&, const Shell&) = default;
};

struct SplitLine {
    BodyId body;
    std::vector<GeometryRef> faces;
    SplitLineMode mode;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.body(body, Listing::Ascending);
        reads.owners(faces, Listing::Ascending);
        std::visit(Overloaded{[&](const split_line_mode::Projection& p) { reads.sketch(p.sketch, Listing::Each); },
                              [&](const split_line_mode::Intersection& i) { reads.plane(i.plane, Listing::Unnamed); },
                              [](const split_line_mode::Silhouette&) {}},
                   mode);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::by_id(body); }
    friend bool operator==(const SplitLine&, const SplitLine&) = default;
};

}  // namespace cad
