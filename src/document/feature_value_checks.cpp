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

constexpr double kFullTurn = 6.283185307179586;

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

bool has_repeated_feature(std::span<const FeatureId> features) {
    for (std::size_t i = 1; i < features.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (features[i] == features[j]) return true;
        }
    }
    return false;
}

CheckMessage check_pattern_features(const FeatureId& seed, const std::vector<FeatureId>& extra) {
    const bool twice = std::ranges::find(extra, seed) != extra.end() || has_repeated_feature(extra);
    if (twice) return "The pattern lists the same feature twice";
    return std::nullopt;
}

bool is_nonzero_vector(const Vec3& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) &&
           v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-18;
}

CheckMessage check_pattern_skips(std::string_view word, std::uint32_t count, std::span<const std::uint32_t> skipped) {
    for (std::uint32_t k : skipped) {
        if (k == 0) return fmt::format("{} pattern cannot skip instance 0: it is the seed feature", word);
    }
    for (std::uint32_t k : skipped) {
        if (k >= count) {
            return fmt::format("{} pattern skip index {} is out of range: instances are numbered 1 to {}", word, k,
                               count - 1);
        }
    }
    for (std::size_t i = 1; i < skipped.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (skipped[i] == skipped[j]) {
                return fmt::format("{} pattern skips instance {} more than once", word, skipped[i]);
            }
        }
    }
    return std::nullopt;
}

bool topo_hint_eq(const TopoHint& a, const TopoHint& b) { return a == b; }

bool geometry_refs_same(const GeometryRef& a, const GeometryRef& b) {
    return a.owning_feature == b.owning_feature && a.kind == b.kind && topo_hint_eq(a.hint, b.hint);
}

std::string_view missing_item_placeholder(MissingItem item) {
    switch (item) {
        case MissingItem::Sketch: return "(missing sketch)";
        case MissingItem::Helix: return "(missing helix)";
        case MissingItem::Feature: return "(missing feature)";
        case MissingItem::DeletedFeature: return "(deleted feature)";
    }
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
    if (!builder) return true;
    const std::optional<HoleKind> produced = builder(edited, wizard);
    return !produced || !(*produced == edited);
}

}  // namespace cad
