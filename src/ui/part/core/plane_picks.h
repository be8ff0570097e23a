#pragma once
// The references of the Plane command as plain values: the boxes they fill and which combinations
// of planes, lines and points define a plane, a new reference added, toggled or refused, the
// constraint chosen and the references it keeps, the plane reference they define or the prompt
// for what is missing, whether the document still holds what they name, and the check that the
// plane builds on the last rebuild. Runs on the thread that owns the document.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "document/feature_refs.h"
#include "document/rebuild_outcome.h"
#include "geometry/profile.h"

namespace cad {

struct Document;

// A reference the Plane page holds in one of its boxes, with the label the box shows.
struct PickedReference {
    std::variant<PlaneRef, LineRef, ModelPointRef> ref;  // Plane, Line, Point
    std::string label;
    friend bool operator==(const PickedReference&, const PickedReference&) = default;
};

enum class PlaneConstraint : std::uint8_t { OffsetDistance = 0, Parallel = 1, AtAngle = 2, MidPlane = 3 };

inline constexpr std::array<std::string_view, 4> kPlaneConstraintLabels{"Offset Distance", "Parallel", "At Angle",
                                                                        "Mid Plane"};
inline constexpr std::array<std::string_view, 3> kPlaneBoxTitles{"First Reference", "Second Reference",
                                                                 "Third Reference"};

struct PlaneCommandState {
    std::array<std::optional<PickedReference>, 3> references;
    double offset_mm = 20.0;
    double angle_deg = 45.0;
    std::size_t active_box = 0;
    bool flip_offset = false;
    bool flip_angle = false;
    PlaneConstraint constraint = PlaneConstraint::OffsetDistance;
};

// Filled boxes first in their order; three boxes only for two or three points alone; the first
// empty shown box (else the last shown) active. True when two boxes are shown.
bool normalise_plane_references(PlaneCommandState& state);
// The number of boxes the page shows (2 or 3).
std::size_t plane_boxes_shown(const PlaneCommandState& state);
// Takes a reference into the active box: one already held goes again; one that does not combine
// with the rest is refused; planes with a line, a point or a second plane choose At Angle,
// Parallel or Mid Plane. The status text of what happened.
std::string add_plane_reference(PlaneCommandState& state, PickedReference picked);
// Empties the references the new constraint does not use, then normalises.
void set_plane_constraint(PlaneCommandState& state, PlaneConstraint constraint);
// The plane the references define, or what is still missing or wrong.
std::expected<PlaneRef, std::string> build_plane_ref(const PlaneCommandState& state);
std::string reference_plane_hint(const PlaneCommandState& state);
// Drops the references that name a feature, sketch or sketch point the document no longer holds.
void prune_plane_references(PlaneCommandState& state, const Document& document);
// The plane the references define, or the command's own prompt or the build message. Evaluated
// on the null kernel, so it reads only the document and the rebuilt results.
std::expected<Plane, std::string> check_reference_plane(const PlaneCommandState& state, const Document& document,
                                                        const FeatureOutcomes& results);

}  // namespace cad
