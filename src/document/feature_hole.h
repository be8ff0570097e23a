#pragma once
// The hole feature: its form and sizes, the thread of a tapped hole and the hole-wizard choices
// it was made from. Lengths are millimetres, angles radians. Member default values are the
// values a file without the member reads as; members without a stated default are required.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cad_core/ids.h"
#include "document/feature_reads.h"
#include "document/names.h"

namespace cad {

enum class HoleStandard : std::uint8_t { IsoMetric, AnsiInch, AnsiNpt };
enum class ThreadForm : std::uint8_t { Straight, TaperedNpt };
enum class ClearanceFit : std::uint8_t { Close, Normal, Loose };
enum class ThreadSeries : std::uint8_t { Coarse, Fine };

template <>
struct TypeNames<HoleStandard> {
    static constexpr std::string_view type_name = "HoleStandard";
    static constexpr std::array<std::string_view, 3> names{"IsoMetric", "AnsiInch", "AnsiNpt"};
};
template <>
struct TypeNames<ThreadForm> {
    static constexpr std::string_view type_name = "ThreadForm";
    static constexpr std::array<std::string_view, 2> names{"Straight", "TaperedNpt"};
};
template <>
struct TypeNames<ClearanceFit> {
    static constexpr std::string_view type_name = "ClearanceFit";
    static constexpr std::array<std::string_view, 3> names{"Close", "Normal", "Loose"};
};
template <>
struct TypeNames<ThreadSeries> {
    static constexpr std::string_view type_name = "ThreadSeries";
    static constexpr std::array<std::string_view, 2> names{"Coarse", "Fine"};
};

namespace hole_recess {
struct None {
    friend bool operator==(const None&, const None&) = default;
};
struct Counterbore {
    double diameter = 0;
    double depth = 0;
    friend bool operator==(const Counterbore&, const Counterbore&) = default;
};
struct Countersink {
    double diameter = 0;
    double angle = 0;
    friend bool operator==(const Countersink&, const Countersink&) = default;
};
}  // namespace hole_recess

using HoleRecess = std::variant<hole_recess::None, hole_recess::Counterbore, hole_recess::Countersink>;

template <>
struct TypeNames<HoleRecess> {
    static constexpr std::string_view type_name = "HoleRecess";
    static constexpr std::array<std::string_view, 3> names{"None", "Counterbore", "Countersink"};
};

struct ThreadSpec {
    HoleStandard standard = HoleStandard::IsoMetric;
    ThreadForm form = ThreadForm::Straight;
    std::string designation;  // as the standard writes it
    double major_diameter = 0;
    double pitch = 0;
    friend bool operator==(const ThreadSpec&, const ThreadSpec&) = default;
};

// An absent depth means the hole (or thread) goes through all.
namespace hole_kind {
// Runs to the next face of the body.
struct UpToNext {
    double diameter = 0;
    HoleRecess recess;
    friend bool operator==(const UpToNext&, const UpToNext&) = default;
};
struct Through {
    double diameter = 0;
    friend bool operator==(const Through&, const Through&) = default;
};
struct Blind {
    double diameter = 0;
    double depth = 0;
    friend bool operator==(const Blind&, const Blind&) = default;
};
struct Counterbore {
    double diameter = 0;
    std::optional<double> depth_or_through;
    double cb_diameter = 0;
    double cb_depth = 0;
    friend bool operator==(const Counterbore&, const Counterbore&) = default;
};
struct Countersink {
    double diameter = 0;
    std::optional<double> depth_or_through;
    double cs_diameter = 0;
    double cs_angle = 0;
    friend bool operator==(const Countersink&, const Countersink&) = default;
};
struct Tapped {
    double tap_drill = 0;
    ThreadSpec thread;
    std::optional<double> thread_depth;
    std::optional<double> drill_depth;
    bool cosmetic = false;
    friend bool operator==(const Tapped&, const Tapped&) = default;
};
// A slot of width by length turned by angle in the sketch plane.
struct Slot {
    double width = 0;
    double length = 0;
    double angle = 0;
    std::optional<double> depth_or_through;
    HoleRecess recess;
    friend bool operator==(const Slot&, const Slot&) = default;
};
}  // namespace hole_kind

using HoleKind = std::variant<hole_kind::UpToNext, hole_kind::Through, hole_kind::Blind, hole_kind::Counterbore,
                              hole_kind::Countersink, hole_kind::Tapped, hole_kind::Slot>;

template <>
struct TypeNames<HoleKind> {
    static constexpr std::string_view type_name = "HoleKind";
    static constexpr std::array<std::string_view, 7> names{"UpToNext",    "Through", "Blind", "Counterbore",
                                                           "Countersink", "Tapped",  "Slot"};
};

static_assert(names_match_alternatives<HoleRecess>());
static_assert(names_match_alternatives<HoleKind>());

struct HoleWizardSpec {
    HoleStandard standard = HoleStandard::IsoMetric;
    std::string size;
    std::optional<ClearanceFit> fit;
    std::optional<ThreadSeries> thread_series;
    friend bool operator==(const HoleWizardSpec&, const HoleWizardSpec&) = default;
};

struct Hole {
    SketchId sketch{};  // places the holes
    HoleKind kind;
    std::optional<HoleWizardSpec> wizard{};
    // What the feature reads, in its fixed order (document/feature_reads.h).
    void visit_reads(FeatureReads& reads) const { reads.sketch(sketch, Listing::Each); }
    // The body it works on (document/feature_reads.h).
    [[nodiscard]] WorkedBody works_on() const { return WorkedBody::on_plane_of(sketch); }
    friend bool operator==(const Hole&, const Hole&) = default;
};

}  // namespace cad
