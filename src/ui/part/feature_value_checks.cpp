// The value rule chains of the feature kinds, and the placeholder and wizard-size services.

#include "ui/part/feature_value_checks.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/page_openers.h"

namespace cad::ui {
namespace {

constexpr double kFullTurn = 6.283185307179586;

bool positive(double v) { return std::isfinite(v) && v > 0; }

// ---- one overload per kind with rules

CheckMessage rules(const Helix& h) {
    if (auto m = check_positive("Helix radius", h.radius)) return m;
    if (auto m = check_positive("Helix pitch", h.pitch)) return m;
    return check_positive("Helix revolutions", h.revolutions);
}

CheckMessage rules(const OffsetSurface& s) {
    if (!(std::isfinite(s.distance) && std::abs(s.distance) > 1e-9)) {
        return "Offset surface distance must be finite and non-zero";
    }
    return std::nullopt;
}

CheckMessage rules(const TrimSurface& t) {
    // Only the plane's own level: deeper offsets are the plane resolution's business.
    if (const auto* offset = std::get_if<plane_ref::Offset>(&t.plane)) {
        if (!std::isfinite(offset->distance)) return "Trim plane offset must be finite";
    }
    return std::nullopt;
}

CheckMessage rules(const Rib& r) {
    if (auto m = check_positive("Rib thickness", r.thickness_mm)) return m;
    return check_positive("Rib height", r.height_mm);
}

// The kinds whose values need no rule.
template <class T>
concept AlwaysPasses = std::is_same_v<T, Weldment> || std::is_same_v<T, Dome> || std::is_same_v<T, WrapFeature> ||
    std::is_same_v<T, CurvePattern> || std::is_same_v<T, FillPattern> || std::is_same_v<T, TablePattern> ||
    std::is_same_v<T, ImportedBody> || std::is_same_v<T, EmbeddedStep> || std::is_same_v<T, DerivedBody> ||
    std::is_same_v<T, Combine> || std::is_same_v<T, SplitBody> || std::is_same_v<T, SurfaceExtrude> ||
    std::is_same_v<T, SurfaceRevolve> || std::is_same_v<T, Knit> || std::is_same_v<T, Thicken> ||
    std::is_same_v<T, MoveCopyBody> || std::is_same_v<T, DeleteKeepBody> || std::is_same_v<T, ReferencePoint> ||
    std::is_same_v<T, CoordinateSystem>;

template <AlwaysPasses T>
CheckMessage rules(const T&) {
    return std::nullopt;
}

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

CheckMessage validate_feature_def(const FeatureDef& def) {
    if (const FeatureKindPage* page = feature_kind_page(def)) return page->value_rules(def);
    return std::visit(
        [](const auto& kind) -> CheckMessage {
            if constexpr (has_kind_page<std::decay_t<decltype(kind)>>) return std::nullopt;  // asked above
            else return rules(kind);
        },
        def);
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
    if (const FeatureNode* node = find_feature(document, feature)) return node->name;
    return std::string(missing_item_placeholder(placeholder));
}

bool hole_left_wizard_size(const HoleKind& edited, const HoleWizardSpec& wizard, const HoleKindBuilder& builder) {
    if (!builder) return true;
    const std::optional<HoleKind> produced = builder(edited, wizard);
    return !produced || !(*produced == edited);
}

}  // namespace cad::ui
