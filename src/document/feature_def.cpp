#include "document/feature_def.h"

#include <cmath>

namespace cad {

// A vector of definitions (and the histories and snapshots that hold them) moves its elements
// when it grows only while the move cannot throw, as std::variant's own would.
static_assert(std::is_nothrow_move_constructible_v<FeatureDef::Variant>);
static_assert(std::is_nothrow_move_assignable_v<FeatureDef::Variant>);

// The copy constructor and the comparison are in feature_def_copy.cpp and feature_def_compare.cpp:
// each is a 53-way instantiation of its own, and together with these they would make one slow unit.
FeatureDef::FeatureDef() = default;
FeatureDef::FeatureDef(FeatureDef&&) noexcept = default;
FeatureDef::~FeatureDef() = default;
FeatureDef& FeatureDef::operator=(FeatureDef&&) noexcept = default;

// A copy and a move rather than std::variant's copy assignment, which would instantiate every
// kind's copy assignment as well: the value is the same, and a throwing copy leaves the target as
// it was.
FeatureDef& FeatureDef::operator=(const FeatureDef& other) { return *this = FeatureDef(other); }

std::string_view feature_def_label(const FeatureDef& def) {
    if (const auto* revolve = std::get_if<Revolve>(&def); revolve != nullptr && revolve->cut) return "Revolved Cut";
    if (const auto* body = std::get_if<DeleteKeepBody>(&def); body != nullptr && body->keep) return "Keep Body";
    return kFeatureKindTexts[def.index()].label;
}

bool weldment_profile_is_valid(const WeldmentProfile& profile) {
    const double w = profile.width_mm;
    const double h = profile.height_mm;
    const double t = profile.thickness_mm;
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(t)) return false;
    if (!(t > 0) || !(w > 2 * t) || !(h > 2 * t)) return false;
    double area = 0;
    switch (profile.kind) {
        case WeldmentProfileKind::SquareTube: area = w * h - (h - 2 * t) * (w - 2 * t); break;
        case WeldmentProfileKind::Angle: area = h * t + w * t - t * t; break;
        case WeldmentProfileKind::Channel: area = (h - 2 * t) * t + 2 * w * t; break;
    }
    return area > 0;
}

}  // namespace cad
