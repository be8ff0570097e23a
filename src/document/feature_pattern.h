#pragma once
// The feature kinds that repeat earlier features: linear, circular, sketch, curve, fill and
// table patterns and the mirror. Instance 0 is the seed itself. Member default values are the
// values a file without the member reads as; members without a stated default are required.
// Lengths are millimetres, angles radians.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/feature_reads.h"
#include "document/feature_refs.h"
#include "document/names.h"
#include "geometry/reference.h"

namespace cad {

// When an axis_ref is present the direction or axis comes from that reference axis at each
// rebuild and the stored vectors are not used.
struct PatternDirection2 {
    Vec3 direction{};
    std::uint32_t count = 0;
    double spacing = 0;
    std::optional<FeatureId> axis_ref{};
    friend bool operator==(const PatternDirection2&, const PatternDirection2&) = default;
};

// The displacement of one instance from the seed.
struct TablePatternRow {
    Vec3 offset{};
    friend bool operator==(const TablePatternRow&, const TablePatternRow&) = default;
};

enum class FillPatternLayout : std::uint8_t { Square, Hex, Circular };

template <>
struct TypeNames<FillPatternLayout> {
    static constexpr std::string_view type_name = "FillPatternLayout";
    static constexpr std::array<std::string_view, 3> names{"Square", "Hex", "Circular"};
};

struct LinearPattern {
    FeatureId feature;
    Vec3 direction{};
    std::optional<FeatureId> axis_ref{};
    std::optional<BodyId> target_body{};
    std::uint32_t count = 0;
    double spacing = 0;
    std::vector<std::uint32_t> skipped{};  // instance numbers left out
    std::vector<FeatureId> extra_features{};
    std::optional<PatternDirection2> direction_2{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.seed(feature);
        for (const auto& extra : extra_features) reads.seed(extra);
        if (axis_ref) reads.id(*axis_ref, Listing::Each);
        if (direction_2 && direction_2->axis_ref) reads.id(*direction_2->axis_ref, Listing::Each);
        if (target_body) reads.body(*target_body, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return target_body ? WorkedBody::by_id(*target_body) : WorkedBody::made_by(feature);
    }
    friend bool operator==(const LinearPattern&, const LinearPattern&) = default;
};

struct CircularPattern {
    FeatureId feature;
    Vec3 axis_origin{};
    Vec3 axis_dir{};
    std::uint32_t count = 0;
    // From the seed to the last instance; a full turn is divided into `count` equal steps.
    double total_angle = 0;
    std::optional<FeatureId> axis_ref;
    std::optional<BodyId> target_body;
    std::vector<std::uint32_t> skipped;
    std::vector<FeatureId> extra_features;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.seed(feature);
        for (const auto& extra : extra_features) reads.seed(extra);
        if (axis_ref) reads.id(*axis_ref, Listing::Each);
        if (target_body) reads.body(*target_body, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return target_body ? WorkedBody::by_id(*target_body) : WorkedBody::made_by(feature);
    }
    friend bool operator==(const CircularPattern&, const CircularPattern&) = default;
};

// The mirror plane is plane_face when present, else the reference plane plane_ref when present,
// else the standard plane.
struct Mirror {
    std::vector<FeatureId> features;
    RefPlane plane = RefPlane::XY;
    std::optional<FeatureId> plane_ref;
    std::optional<BodyId> target_body;
    std::optional<GeometryRef> plane_face;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        for (const auto& f : features) reads.seed(f);
        if (plane_ref) reads.id(*plane_ref, Listing::Each);
        if (target_body) reads.body(*target_body, Listing::Each);
        if (plane_face) reads.owner(*plane_face, Listing::Once);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        // The plan counts a mirror of no features as falling back, whichever body it names.
        WorkedBody worked = target_body        ? WorkedBody::by_id(*target_body)
                            : features.empty() ? WorkedBody::newest()
                                               : WorkedBody::made_by(features.front());
        worked.falls_back = features.empty();
        return worked;
    }
    friend bool operator==(const Mirror&, const Mirror&) = default;
};

struct SketchPattern {
    FeatureId feature;
    SketchId sketch;  // its points place the instances
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.sketch(sketch, Listing::Each);
        reads.seed(feature);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::made_by(feature); }
    friend bool operator==(const SketchPattern&, const SketchPattern&) = default;
};

struct CurvePattern {
    FeatureId feature;
    Vec3 curve_start{};
    Vec3 curve_end{};
    std::uint32_t count = 0;
    double spacing = 0;
    bool equal_spacing = false;
    bool align_tangent = false;
    std::optional<BodyId> target_body;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.seed(feature);
        if (target_body) reads.body(*target_body, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return target_body ? WorkedBody::by_id(*target_body) : WorkedBody::made_by(feature);
    }
    friend bool operator==(const CurvePattern&, const CurvePattern&) = default;
};

struct FillPattern {
    FeatureId feature;
    Vec3 origin{};  // a corner of the region
    Vec3 x_axis{};
    Vec3 y_axis{};
    double width = 0;
    double height = 0;
    double spacing = 0;
    // Border kept free inside every edge of the region.
    double margin = 0;
    FillPatternLayout layout = FillPatternLayout::Square;
    double stagger_angle = 0;
    std::optional<BodyId> target_body;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.seed(feature);
        if (target_body) reads.body(*target_body, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return target_body ? WorkedBody::by_id(*target_body) : WorkedBody::made_by(feature);
    }
    friend bool operator==(const FillPattern&, const FillPattern&) = default;
};

struct TablePattern {
    FeatureId feature;
    std::vector<TablePatternRow> offsets;
    // Comma-separated offsets, used only while `offsets` is empty.
    std::optional<std::string> csv;
    std::optional<BodyId> target_body;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.seed(feature);
        if (target_body) reads.body(*target_body, Listing::Each);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return target_body ? WorkedBody::by_id(*target_body) : WorkedBody::made_by(feature);
    }
    friend bool operator==(const TablePattern&, const TablePattern&) = default;
};

}  // namespace cad
