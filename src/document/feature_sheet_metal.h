#pragma once
// The sheet-metal feature kinds. They build on the part's one set of sheet parameters; a
// feature holds only what it adds or overrides. Member default values are the values a file
// without the member reads as; members without a stated default are required in files.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_reads.h"
#include "document/members.h"
#include "document/names.h"
#include "geometry/reference.h"

namespace cad {

enum class FlangeDirection : std::uint8_t { Up, Down, Mid };
enum class EdgeFlangePosition : std::uint8_t {
    MaterialInside,
    MaterialOutside,
    BendOutside,
    BendFromVirtualSharp,
    TangentToBend
};
enum class FlangeLengthReference : std::uint8_t { OuterVirtualSharp, InnerVirtualSharp, TangentBend, StraightWall };
enum class FlangeRelief : std::uint8_t { None, FromSheet };
enum class HemPosition : std::uint8_t { MaterialInside, BendOutside };
enum class JogFixedSide : std::uint8_t { Left, Right };
enum class JogOffsetMeasure : std::uint8_t { Outside, Inside, Overall };
enum class JogPosition : std::uint8_t { BendCenterline, MaterialInside, MaterialOutside, BendOutside };

template <>
struct TypeNames<FlangeDirection> {
    static constexpr std::string_view type_name = "FlangeDirection";
    static constexpr std::array<std::string_view, 3> names{"Up", "Down", "Mid"};
};
template <>
struct TypeNames<EdgeFlangePosition> {
    static constexpr std::string_view type_name = "EdgeFlangePosition";
    static constexpr std::array<std::string_view, 5> names{"MaterialInside", "MaterialOutside", "BendOutside",
                                                           "BendFromVirtualSharp", "TangentToBend"};
};
template <>
struct TypeNames<FlangeLengthReference> {
    static constexpr std::string_view type_name = "FlangeLengthReference";
    static constexpr std::array<std::string_view, 4> names{"OuterVirtualSharp", "InnerVirtualSharp", "TangentBend",
                                                           "StraightWall"};
};
template <>
struct TypeNames<FlangeRelief> {
    static constexpr std::string_view type_name = "FlangeRelief";
    static constexpr std::array<std::string_view, 2> names{"None", "FromSheet"};
};
template <>
struct TypeNames<HemPosition> {
    static constexpr std::string_view type_name = "HemPosition";
    static constexpr std::array<std::string_view, 2> names{"MaterialInside", "BendOutside"};
};
template <>
struct TypeNames<JogFixedSide> {
    static constexpr std::string_view type_name = "JogFixedSide";
    static constexpr std::array<std::string_view, 2> names{"Left", "Right"};
};
template <>
struct TypeNames<JogOffsetMeasure> {
    static constexpr std::string_view type_name = "JogOffsetMeasure";
    static constexpr std::array<std::string_view, 3> names{"Outside", "Inside", "Overall"};
};
template <>
struct TypeNames<JogPosition> {
    static constexpr std::string_view type_name = "JogPosition";
    static constexpr std::array<std::string_view, 4> names{"BendCenterline", "MaterialInside", "MaterialOutside",
                                                           "BendOutside"};
};

namespace hem_type {
struct Closed {
    friend bool operator==(const Closed&, const Closed&) = default;
};
struct Open {
    friend bool operator==(const Open&, const Open&) = default;
};
struct TearDrop {
    double angle_deg = 0;
    double radius_mm = 0;
    friend bool operator==(const TearDrop&, const TearDrop&) = default;
};
struct Rolled {
    double angle_deg = 0;
    double radius_mm = 0;
    friend bool operator==(const Rolled&, const Rolled&) = default;
};
}  // namespace hem_type

using HemType = std::variant<hem_type::Closed, hem_type::Open, hem_type::TearDrop, hem_type::Rolled>;

template <>
struct TypeNames<HemType> {
    static constexpr std::string_view type_name = "HemType";
    static constexpr std::array<std::string_view, 4> names{"Closed", "Open", "TearDrop", "Rolled"};
};
static_assert(names_match_alternatives<HemType>());

// A base flange whose sketch is an open chain: the chain's lines are one face of the sheet.
struct OpenProfileFlange {
    double depth_mm = 0;
    bool reverse_thickness = false;
    friend bool operator==(const OpenProfileFlange&, const OpenProfileFlange&) = default;
};

// Per-flange overrides of an edge flange; each unset member takes the sheet's value.
struct FlangeOptions {
    std::optional<double> radius_mm;
    bool reverse_direction = false;
    std::optional<Relief> relief_type;
    friend bool operator==(const FlangeOptions&, const FlangeOptions&) = default;
};

struct SketchedBendOptions {
    JogFixedSide fixed_side = JogFixedSide::Right;
    JogPosition position = JogPosition::BendOutside;
    bool reverse_direction = false;
    std::optional<double> radius_mm;
    friend bool operator==(const SketchedBendOptions&, const SketchedBendOptions&) = default;
};

// Files leave an options member out while it holds these values.
inline bool is_default(const FlangeOptions& options) { return options == FlangeOptions{}; }
inline bool is_default(const SketchedBendOptions& options) { return options == SketchedBendOptions{}; }

struct BaseFlange {
    SketchId sketch;
    FlangeDirection direction = FlangeDirection::Up;
    std::optional<OpenProfileFlange> open_profile{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.sketch(sketch, Listing::Each); }
    friend bool operator==(const BaseFlange&, const BaseFlange&) = default;
};

struct EdgeFlange {
    GeometryRef edge{};
    double angle_deg = 90;
    double length_mm = 0;
    EdgeFlangePosition position = EdgeFlangePosition::MaterialInside;
    FlangeRelief relief = FlangeRelief::FromSheet;
    FlangeLengthReference length_reference = FlangeLengthReference::StraightWall;
    FlangeOptions options{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owner(edge, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::made_by(edge.owning_feature); }
    friend bool operator==(const EdgeFlange&, const EdgeFlange&) = default;
};

struct MiterFlange {
    std::vector<GeometryRef> edges;  // in chain order
    double angle_deg = 90;
    double length_mm = 0;
    FlangeRelief relief = FlangeRelief::FromSheet;
    FlangeLengthReference length_reference = FlangeLengthReference::StraightWall;
    EdgeFlangePosition position = EdgeFlangePosition::BendOutside;
    std::optional<double> radius_mm{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owners(edges, Listing::NotRepeated); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const {
        return edges.empty() ? WorkedBody::newest() : WorkedBody::made_by(edges.front().owning_feature);
    }
    friend bool operator==(const MiterFlange&, const MiterFlange&) = default;
};

struct Hem {
    GeometryRef edge{};
    double length_mm = 0;
    double gap_mm = 0.5;
    HemType hem_type = hem_type::Open{};
    HemPosition position = HemPosition::BendOutside;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owner(edge, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::made_by(edge.owning_feature); }
    friend bool operator==(const Hem&, const Hem&) = default;
};

struct Jog {
    GeometryRef edge{};
    double angle_deg = 90;
    double offset_mm = 0;
    double length_mm = 0;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owner(edge, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::made_by(edge.owning_feature); }
    friend bool operator==(const Jog&, const Jog&) = default;
};

struct SketchedJog {
    SketchId sketch;
    JogFixedSide fixed_side = JogFixedSide::Right;
    double offset_mm = 0;
    JogOffsetMeasure offset_measure = JogOffsetMeasure::Outside;
    JogPosition position = JogPosition::BendCenterline;
    double angle_deg = 90;
    bool reverse_direction = false;
    // True keeps the jogged panel's far end in place and lets the flat blank grow; false keeps
    // the flat length.
    bool fix_projected_length = true;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.sketch(sketch, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_plane_of(sketch); }
    friend bool operator==(const SketchedJog&, const SketchedJog&) = default;
};

struct SketchedBend {
    SketchId sketch;
    double angle_deg = 90;
    FlangeRelief relief = FlangeRelief::None;
    SketchedBendOptions options;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.sketch(sketch, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_plane_of(sketch); }
    friend bool operator==(const SketchedBend&, const SketchedBend&) = default;
};

struct ConvertToSheetMetal {
    GeometryRef fixed_face;
    std::vector<GeometryRef> bend_edges;
    bool reverse_thickness = false;
    double rip_gap_mm = 0.1;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.owner(fixed_face, Listing::Each);
        reads.owners(bend_edges, Listing::Once);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_face(fixed_face); }
    friend bool operator==(const ConvertToSheetMetal&, const ConvertToSheetMetal&) = default;
};

struct InsertBends {
    GeometryRef fixed_face;
    std::vector<GeometryRef> rip_edges{};
    double rip_gap_mm = 0.1;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const {
        reads.owner(fixed_face, Listing::Each);
        reads.owners(rip_edges, Listing::Once);
    }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_face(fixed_face); }
    friend bool operator==(const InsertBends&, const InsertBends&) = default;
};

struct Rip {
    std::vector<GeometryRef> edges;
    double gap_mm = 0.1;
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.owners(edges, Listing::Once); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_first(edges); }
    friend bool operator==(const Rip&, const Rip&) = default;
};

}  // namespace cad
