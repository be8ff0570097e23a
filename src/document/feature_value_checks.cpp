// The value tests of the feature kinds' rule chains, and the placeholder and wizard-size services.

#include "document/feature_value_checks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "document/rebuild_texts.h"

namespace cad {
namespace {

// 2 pi as a double, the same value as 2 * std::numbers::pi, so a full turn computed that way
// passes the inclusive bound in within_full_turn.
constexpr double kFullTurn = 6.283185307179586;

// The finite test is needed beside the comparison, since positive infinity is also greater than
// zero.
bool positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

CheckMessage check_positive(std::string_view label, double value) {
    if (!positive(value)) return fmt::format("{} must be finite and greater than zero", label);
    return std::nullopt;
}

CheckMessage check_value_finite(std::string_view label, double value) {
    if (!std::isfinite(value)) return fmt::format("{} must be finite", label);
    return std::nullopt;
}

bool within_full_turn(double angle) { return std::isfinite(angle) && angle > 0 && angle <= kFullTurn; }

bool topo_hint_eq(const TopoHint& a, const TopoHint& b) { return a == b; }

// A NaN inside the hint makes a reference differ even from itself.
bool geometry_refs_same(const GeometryRef& a, const GeometryRef& b) {
    return a.owning_feature == b.owning_feature && a.kind == b.kind && topo_hint_eq(a.hint, b.hint);
}

// The views refer to string literals, so they stay valid for the whole run.
std::string_view missing_item_placeholder(MissingItem item) {
    switch (item) {
        case MissingItem::Sketch: return "(missing sketch)";
        case MissingItem::Helix: return "(missing helix)";
        case MissingItem::Feature: return "(missing feature)";
        case MissingItem::DeletedFeature: return "(deleted feature)";
    }
    // Reached only by a value outside the four enumerators, such as one cast from a number.
    return "(missing feature)";
}

std::string sketch_name_or_placeholder(const Document& document, const SketchId& sketch) {
    if (auto it = document.sketches.find(sketch); it != document.sketches.end()) return it->second.name;
    return std::string(missing_item_placeholder(MissingItem::Sketch));
}

std::string feature_name_or_placeholder(const Document& document, const FeatureId& feature, MissingItem placeholder) {
    return feature_name_or(document, feature, missing_item_placeholder(placeholder));
}

bool hole_left_wizard_size(const HoleKind& edited, const HoleWizardSpec& wizard, const HoleKindBuilder& builder) {
    // Calling an empty std::function throws, so a missing builder is answered first and counts as
    // having left the size.
    if (!builder) return true;
    const std::optional<HoleKind> produced = builder(edited, wizard);
    // The test for no result comes first, as the dereference needs a value.
    return !produced || !(*produced == edited);
}

}  // namespace cad
