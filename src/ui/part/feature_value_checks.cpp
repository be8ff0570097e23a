// The value rule chains of the feature kinds, and the placeholder and wizard-size services.

#include "ui/part/feature_value_checks.h"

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

// A turn in (0, 2 pi], as revolves and circular patterns allow.
bool within_full_turn(double angle) { return std::isfinite(angle) && angle > 0 && angle <= kFullTurn; }

template <class Id>
bool has_repeat(std::span<const Id> ids) {
    for (std::size_t i = 1; i < ids.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (ids[i] == ids[j]) return true;
        }
    }
    return false;
}

// The seed and the extra features of a pattern all different.
bool pattern_lists_twice(const FeatureId& seed, const std::vector<FeatureId>& extra) {
    for (const FeatureId& id : extra) {
        if (id == seed) return true;
    }
    return has_repeat<FeatureId>(extra);
}

CheckMessage plane_walk_rules(const PlaneRef& plane) {
    const PlaneRef* at = &plane;
    double sum = 0;
    while (true) {
        if (const auto* offset = std::get_if<plane_ref::Offset>(at)) {
            sum += offset->distance;
            if (!std::isfinite(offset->distance) || !std::isfinite(sum)) return "Reference plane offset must be finite";
            at = &*offset->base;
            continue;
        }
        if (const auto* angled = std::get_if<plane_ref::AtAngle>(at)) {
            if (!std::isfinite(angled->angle_deg)) return "Reference plane angle must be finite";
        }
        return std::nullopt;
    }
}

// ---- one overload per kind with rules

CheckMessage rules(const Loft& l) {
    if (l.sketches.size() < 2) return "Loft needs at least two profile sketches";
    return std::nullopt;
}

CheckMessage rules(const Revolve& r) {
    if (!within_full_turn(r.angle)) return "Revolve angle must be finite and between 0 and 360 degrees";
    if (const auto* two = std::get_if<revolve_direction::TwoDirections>(&r.direction)) {
        if (!within_full_turn(two->angle_2)) return "Revolve angle 2 must be finite and between 0 and 360 degrees";
        // A hair of slack so that two halves typed as 180 and 180 are a full turn.
        if (r.angle + two->angle_2 > 6.283185308179586) return "Revolve angles together must not exceed 360 degrees";
    }
    return std::nullopt;
}

CheckMessage rules(const Sweep& s) {
    if (s.path_sketch.has_value() == s.helix_path.has_value()) return "Sweep needs exactly one path source";
    return std::nullopt;
}

CheckMessage rules(const Helix& h) {
    if (auto m = check_positive("Helix radius", h.radius)) return m;
    if (auto m = check_positive("Helix pitch", h.pitch)) return m;
    return check_positive("Helix revolutions", h.revolutions);
}

CheckMessage rules(const LinearPattern& p) {
    if (p.count < 2) return "Linear pattern needs at least two instances";
    if (!is_nonzero_vector(p.direction)) return "Linear pattern direction must be finite and non-zero";
    if (auto m = check_positive("Linear pattern spacing", p.spacing)) return m;
    if (auto m = check_pattern_skips("Linear", p.count, p.skipped)) return m;
    if (pattern_lists_twice(p.feature, p.extra_features)) return "The pattern lists the same feature twice";
    if (p.direction_2) {
        const PatternDirection2& d2 = *p.direction_2;
        if (d2.count < 2) return "Linear pattern direction 2 needs at least two instances";
        if (!is_nonzero_vector(d2.direction)) return "Linear pattern direction 2 must be finite and non-zero";
        return check_positive("Linear pattern spacing 2", d2.spacing);
    }
    return std::nullopt;
}

CheckMessage rules(const CircularPattern& p) {
    if (pattern_lists_twice(p.feature, p.extra_features)) return "The pattern lists the same feature twice";
    if (p.count < 2) return "Circular pattern needs at least two instances";
    if (!(std::isfinite(p.axis_origin[0]) && std::isfinite(p.axis_origin[1]) && std::isfinite(p.axis_origin[2]))) {
        return "Circular pattern axis point must be finite";
    }
    if (!is_nonzero_vector(p.axis_dir)) return "Circular pattern axis direction must be finite and non-zero";
    if (!within_full_turn(p.total_angle)) return "Circular pattern angle must be finite and between 0 and 360 degrees";
    return check_pattern_skips("Circular", p.count, p.skipped);
}

CheckMessage rules(const Mirror& m) {
    if (m.features.empty()) return "Mirror needs at least one feature to mirror";
    if (has_repeat<FeatureId>(m.features)) return "Mirror lists the same feature twice";
    return std::nullopt;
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

CheckMessage rules(const ReferencePlane& p) { return plane_walk_rules(p.plane); }

// The kinds whose values need no rule.
template <class T>
concept AlwaysPasses = std::is_same_v<T, Weldment> || std::is_same_v<T, Dome> || std::is_same_v<T, WrapFeature> ||
    std::is_same_v<T, SketchPattern> || std::is_same_v<T, CurvePattern> || std::is_same_v<T, FillPattern> ||
    std::is_same_v<T, TablePattern> || std::is_same_v<T, ImportedBody> || std::is_same_v<T, EmbeddedStep> ||
    std::is_same_v<T, DerivedBody> || std::is_same_v<T, Combine> || std::is_same_v<T, SplitBody> ||
    std::is_same_v<T, SurfaceExtrude> || std::is_same_v<T, SurfaceRevolve> || std::is_same_v<T, Knit> ||
    std::is_same_v<T, Thicken> || std::is_same_v<T, MoveCopyBody> || std::is_same_v<T, DeleteKeepBody> ||
    std::is_same_v<T, ReferenceAxis> || std::is_same_v<T, ReferencePoint> || std::is_same_v<T, CoordinateSystem>;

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
