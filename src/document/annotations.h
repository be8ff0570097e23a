#pragma once
// Drawing annotation records: notes, balloons, centre marks and lines, hole callouts, GD&T
// frames, datum features, surface-finish and weld symbols, with the point, edge and leader
// records they use. Lengths on the sheet are millimetres. Member default values are the values a
// file without the member reads as; members without a stated default are required.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/names.h"

namespace cad {

struct DrawingPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const DrawingPoint&, const DrawingPoint&) = default;
};

// An edge of a drawing view: the view's numeric identifier and the edge's index within the view.
struct DrawingEdgeRef {
    std::uint64_t view = 0;
    std::uint64_t edge = 0;
    friend bool operator==(const DrawingEdgeRef&, const DrawingEdgeRef&) = default;
};

// Where a note's leader ends: a point index on an edge of a view.
struct DrawingNoteLeader {
    DrawingEdgeRef anchor;
    std::uint64_t point = 0;
    friend bool operator==(const DrawingNoteLeader&, const DrawingNoteLeader&) = default;
};

enum class SurfaceFinishSymbol : std::uint8_t { Basic, MaterialRemovalRequired, MaterialRemovalProhibited };
enum class WeldSymbolType : std::uint8_t { Fillet, Groove, Plug, Slot, Spot, Seam };

template <>
struct TypeNames<SurfaceFinishSymbol> {
    static constexpr std::string_view type_name = "SurfaceFinishSymbol";
    static constexpr std::array<std::string_view, 3> names{"Basic", "MaterialRemovalRequired",
                                                           "MaterialRemovalProhibited"};
};
template <>
struct TypeNames<WeldSymbolType> {
    static constexpr std::string_view type_name = "WeldSymbolType";
    static constexpr std::array<std::string_view, 6> names{"Fillet", "Groove", "Plug", "Slot", "Spot", "Seam"};
};

struct SurfaceFinishRequirement {
    SurfaceFinishSymbol symbol = SurfaceFinishSymbol::Basic;
    std::optional<double> roughness;
    std::optional<std::string> machining;
    std::optional<std::string> lay;
    friend bool operator==(const SurfaceFinishRequirement&, const SurfaceFinishRequirement&) = default;
};

struct WeldSymbolData {
    WeldSymbolType symbol = WeldSymbolType::Fillet;
    std::optional<double> size;
    std::optional<double> length;
    std::optional<double> pitch;
    std::optional<std::string> tail;
    bool all_around = false;
    bool field_weld = false;
    friend bool operator==(const WeldSymbolData&, const WeldSymbolData&) = default;
};

// `unresolved` and `leader_unresolved` describe a reference of the annotation that the drawing
// views could not resolve; files leave them out while absent. For the symbol variants
// `position` is where the annotation sits and `anchor` the point it refers to.
namespace drawing_annotation {
struct Note {
    DrawingPoint position{};
    std::string text;
    double height = 0;
    double rotation = 0;
    std::optional<DrawingNoteLeader> leader{};
    std::optional<std::string> leader_unresolved{};
    friend bool operator==(const Note&, const Note&) = default;
};
struct Balloon {
    DrawingPoint position;
    ComponentId component;
    std::optional<DrawingPoint> bubble;
    std::optional<std::uint64_t> view;  // the view's numeric identifier
    friend bool operator==(const Balloon&, const Balloon&) = default;
};
struct CenterMark {
    DrawingEdgeRef edge;
    double size = 0;
    bool suppressed = false;
    std::optional<std::string> unresolved;
    friend bool operator==(const CenterMark&, const CenterMark&) = default;
};
struct Centerline {
    DrawingEdgeRef first;
    DrawingEdgeRef second;
    bool suppressed = false;
    std::optional<std::string> unresolved;
    friend bool operator==(const Centerline&, const Centerline&) = default;
};
struct HoleCallout {
    DrawingPoint position;
    DrawingPoint anchor;
    FeatureId feature;         // the hole feature
    std::string callout_text;  // the hole callout as shown
    friend bool operator==(const HoleCallout&, const HoleCallout&) = default;
};
struct FeatureControlFrame {
    DrawingPoint position;
    DrawingPoint anchor;
    std::vector<std::string> segments;  // the frame's compartments in order
    friend bool operator==(const FeatureControlFrame&, const FeatureControlFrame&) = default;
};
struct DatumFeature {
    DrawingPoint position;
    DrawingPoint anchor;
    std::string datum;
    friend bool operator==(const DatumFeature&, const DatumFeature&) = default;
};
struct SurfaceFinish {
    DrawingPoint position;
    DrawingPoint anchor;
    SurfaceFinishRequirement requirement;
    friend bool operator==(const SurfaceFinish&, const SurfaceFinish&) = default;
};
struct WeldSymbol {
    DrawingPoint position;
    DrawingPoint anchor;
    WeldSymbolData data;
    friend bool operator==(const WeldSymbol&, const WeldSymbol&) = default;
};
}  // namespace drawing_annotation

using DrawingAnnotation =
    std::variant<drawing_annotation::Note, drawing_annotation::Balloon, drawing_annotation::CenterMark,
                 drawing_annotation::Centerline, drawing_annotation::HoleCallout,
                 drawing_annotation::FeatureControlFrame, drawing_annotation::DatumFeature,
                 drawing_annotation::SurfaceFinish, drawing_annotation::WeldSymbol>;

template <>
struct TypeNames<DrawingAnnotation> {
    static constexpr std::string_view type_name = "DrawingAnnotation";
    static constexpr std::array<std::string_view, 9> names{"Note",         "Balloon",       "CenterMark",
                                                           "Centerline",   "HoleCallout",   "FeatureControlFrame",
                                                           "DatumFeature", "SurfaceFinish", "WeldSymbol"};
};
static_assert(names_match_alternatives<DrawingAnnotation>());

// In placement order.
struct DrawingAnnotations {
    std::vector<DrawingAnnotation> annotations;
    friend bool operator==(const DrawingAnnotations&, const DrawingAnnotations&) = default;
};

}  // namespace cad
