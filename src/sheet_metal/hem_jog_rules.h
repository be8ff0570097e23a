#pragma once
// The rules of hems and jogs, applied alike by the property pages while the user types, by the
// feature builds and by the flat pattern: the tear-drop and rolled hem forms, a hem leg's flat
// length, and a jog's checks with the dimensions of its two bends.

#include <expected>
#include <optional>
#include <string>

#include "document/feature_def.h"

namespace cad {

// What a jog is asked to be: its bend angle (degrees) and offset, where its first bend sits
// against the jog line, how the offset is measured, and whether the part keeps the jog's
// length as seen in the base plane.
struct JogParams {
    double angle_deg = 90;
    double offset_mm = 0;
    JogPosition position = JogPosition::BendCenterline;
    JogOffsetMeasure offset_measure = JogOffsetMeasure::Outside;
    bool fix_projected_length = true;
    friend bool operator==(const JogParams&, const JogParams&) = default;
};

JogParams jog_params(const SketchedJog& jog);

// The dimensions of a jog that passed its checks (millimetres, the angle in radians).
struct JogGeometry {
    double angle = 0;
    double bend_radius_mm = 0;
    double thickness_mm = 0;
    double bend_allowance = 0;   // of one of the two bends
    double position_offset = 0;  // where the first bend zone starts from the jog line (negative: before it)
    double riser = 0;            // straight wall between the two bends
    double outside_offset = 0;   // the offset measured outside to outside
    double projected_run = 0;    // the jog's length seen in the base plane
    double flat_run = 0;         // riser + 2 bend allowances
    double span = 0;             // projected_run when the projected length is kept, else flat_run
    bool fix_projected_length = false;
    friend bool operator==(const JogGeometry&, const JogGeometry&) = default;
};

// Closed and Open pass; Tear Drop needs an angle in (180, 270] and a positive radius, Rolled an
// angle in (0, 360) and a positive radius.
std::optional<std::string> check_rolled_hem_angle(const HemType& hem_type);

// The flat length of a hem's return leg: the entered length for Closed and Open (refused unless
// positive), the leg a tear drop leaves after its bulb (the entered length is not used), 0 for a
// rolled hem. Messages are lower case so callers can put them after a label.
std::expected<double, std::string> hem_length(const HemType& hem_type, double length_mm);

// The jog's checks in order (thickness, radius, angle, offset, allowance, room for the two
// bends) and its geometry.
std::expected<JogGeometry, std::string> check_jog(const JogParams& params, double bend_radius_mm, double thickness_mm,
                                                  double bend_allowance_mm);

}  // namespace cad
