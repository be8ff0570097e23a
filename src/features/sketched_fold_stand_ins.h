#pragma once
// STAND-IN: check_jog, JogGeometry (rules), check_sketched_bend (rules), setback_for_position
// (rules), resolve_bend_allowance (tables), relief_profile (edge). The smallest private copies the
// sketched jog and bend need until the shared rules are on this branch; each answers as the shared
// one will, with the same texts.

#include <algorithm>
#include <cmath>
#include <expected>
#include <numbers>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "features/eval_utils.h"
#include "geometry/profile.h"

namespace cad::fold_stand_in {

struct JogSpec {
    double angle_deg = 0;
    double offset_mm = 0;
    JogPosition position = JogPosition::BendCenterline;
    JogOffsetMeasure offset_measure = JogOffsetMeasure::Outside;
    bool fix_projected_length = false;
};

struct JogGeometry {
    double angle = 0;
    double bend_radius_mm = 0;
    double thickness_mm = 0;
    double bend_allowance = 0;
    double position_offset = 0;
    double riser = 0;
    double outside_offset = 0;
    double projected_run = 0;
    double flat_run = 0;
    double span = 0;
    bool fix_projected_length = false;
};

inline std::expected<JogGeometry, std::string> check_jog(const JogSpec& spec, double R, double T, double BA) {
    if (!(std::isfinite(T) && T > 0)) return std::unexpected("Sheet thickness must be finite and greater than zero");
    if (!(std::isfinite(R) && R > 0)) return std::unexpected("Bend radius must be finite and greater than zero");
    if (!(std::isfinite(spec.angle_deg) && spec.angle_deg > 0 && spec.angle_deg <= 90))
        return std::unexpected("Jog angle must be greater than 0 and at most 90 degrees");
    if (!(std::isfinite(spec.offset_mm) && spec.offset_mm > 0))
        return std::unexpected("Jog offset must be finite and greater than zero");
    if (!(std::isfinite(BA) && BA >= 0)) return std::unexpected("Jog bend allowance must be finite and non-negative");
    double f = spec.offset_mm;
    double shift = 0;
    const char* measure = "Outside offset";
    if (spec.offset_measure == JogOffsetMeasure::Inside) f += T, shift = -T, measure = "Inside offset";
    if (spec.offset_measure == JogOffsetMeasure::Overall) f -= T, shift = T, measure = "Overall dimension";
    const double a = spec.angle_deg * std::numbers::pi / 180;
    const double l = 2 * R + T;
    const double rise = (1 - std::cos(a)) * l;
    double riser = (f - rise) / std::sin(a);
    if (!std::isfinite(riser) || riser < -1e-9)
        return std::unexpected(fmt::format(
            "Jog offset must be at least {:.3f} mm ({}) for this angle, bend radius and thickness", rise + shift, measure));
    riser = std::max(riser, 0.0);
    double position = 0;
    switch (spec.position) {
        case JogPosition::BendCenterline: position = -BA / 2; break;
        case JogPosition::MaterialInside: position = -(R + T) * std::tan(a / 2); break;
        case JogPosition::MaterialOutside: position = -R * std::tan(a / 2); break;
        case JogPosition::BendOutside: position = 0; break;
    }
    const double projected = riser * std::cos(a) + l * std::sin(a);
    const double flat = riser + 2 * BA;
    return JogGeometry{.angle = a, .bend_radius_mm = R, .thickness_mm = T, .bend_allowance = BA,
                       .position_offset = position, .riser = riser, .outside_offset = f, .projected_run = projected,
                       .flat_run = flat, .span = spec.fix_projected_length ? projected : flat,
                       .fix_projected_length = spec.fix_projected_length};
}

inline std::optional<std::string> check_sketched_bend(const SketchedBendOptions& options, double angle_deg) {
    if (options.radius_mm && !(std::isfinite(*options.radius_mm) && *options.radius_mm > 0))
        return "Bend radius must be finite and greater than zero";
    if (angle_deg >= 179.999999 &&
        (options.position == JogPosition::MaterialInside || options.position == JogPosition::MaterialOutside))
        return "Sketched Bend Material Inside / Material Outside needs an angle below 180 degrees; use Bend "
               "Centerline or Bend Outside";
    return std::nullopt;
}

inline double setback_for_position(const SketchedBendOptions& options, double angle, double R, double T, double BA) {
    switch (options.position) {
        case JogPosition::BendCenterline: return -BA / 2;
        case JogPosition::MaterialInside: return -(R + T) * std::tan(angle / 2);
        case JogPosition::MaterialOutside: return -R * std::tan(angle / 2);
        case JogPosition::BendOutside: return 0;
    }
    return 0;
}

// The override, else the K-factor formula; the table rows are not read.
inline std::expected<double, CadError> resolve_bend_allowance(const Document&, double T, const BendRecord& bend) {
    if (bend.allowance_override_mm) return *bend.allowance_override_mm;
    return bend.angle * (bend.radius + bend.k_factor * T);
}

struct ReliefTool {
    Profile profile;
    Plane plane;
};

inline std::expected<ReliefTool, CadError> relief_profile(const Plane& frame, const Vec3& corner, const Vec2& along,
                                                         const Vec2& inward, double w, double e, Relief) {
    if (!(std::isfinite(w) && w > 0 && std::isfinite(e) && e > 0))
        return std::unexpected(CadError::other("relief width and depth must be finite and positive"));
    const Plane local{.origin = corner,
                      .x_axis = normalized(frame.x_axis * along[0] + frame.y_axis * along[1]),
                      .y_axis = normalized(frame.x_axis * inward[0] + frame.y_axis * inward[1])};
    return ReliefTool{.profile = rectangle_profile(local, 0, w, 0, e), .plane = local};
}

}  // namespace cad::fold_stand_in
