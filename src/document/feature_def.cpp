#include "document/feature_def.h"

#include <cmath>

namespace cad {

namespace {

constexpr std::array<std::string_view, kFeatureKindCount> kLabels{
    "Base Flange",     "Edge Flange",    "Miter Flange",  "Hem",
    "Jog",             "Jog",            "Sketched Bend", "Convert to Sheet Metal",
    "Insert Bends",    "Rip",            "Extrude",       "Cut",
    "Loft",            "Revolve",        "Sweep",         "Helix/Spiral",
    "Weldment",        "Fillet",         "Face Fillet",   "Full Round Fillet",
    "Chamfer",         "Move Face",      "Dome",          "Draft",
    "Shell",           "Hole",           "Wrap",          "LinearPattern",
    "CircularPattern", "Mirror",         "SketchPattern", "CurvePattern",
    "FillPattern",     "TablePattern",   "Import STEP",   "Embedded STEP",
    "Derived Body",    "Combine",        "Split",         "Split Line",
    "Surface Extrude", "Surface Revolve", "Offset Surface", "Trim Surface",
    "Knit",            "Thicken",        "Move/Copy Body", "Delete Body",
    "Rib",             "Reference Axis", "Reference Plane", "Reference Point",
    "Coordinate System"};

}  // namespace

std::string_view feature_def_label(const FeatureDef& def) {
    if (const auto* revolve = std::get_if<Revolve>(&def); revolve != nullptr && revolve->cut) return "Revolved Cut";
    if (const auto* body = std::get_if<DeleteKeepBody>(&def); body != nullptr && body->keep) return "Keep Body";
    return kLabels[def.index()];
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
