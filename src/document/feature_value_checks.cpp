// The value tests of the feature kinds, the rules of every kind but the sheet-metal ones, and the
// placeholder and wizard-size services.

#include "document/feature_value_checks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "document/feature_deps.h"
#include "document/history.h"

namespace cad {
namespace {

constexpr double kFullTurn = 6.283185307179586;

bool positive(double v) { return std::isfinite(v) && v > 0; }

// Finite, greater than zero and below pi: the open half turn of countersinks.
bool open_half_turn(double angle) { return std::isfinite(angle) && angle > 0 && angle < std::numbers::pi; }

// The start offset, first distance and second distance of an extrusion or cut. `blind_needs`
// tells whether a Blind end looks at its distance (a cut through all does not).
CheckMessage extrude_value_rules(const std::optional<std::vector<ContourFingerprint>>& contours,
                                 const ExtrudeStart& start, const ExtrudeEnd& end, double distance, bool direction_2,
                                 const ExtrudeEnd& end_2, double distance_2, bool blind_needs,
                                 std::string_view start_label, std::string_view distance_label,
                                 std::string_view distance_2_label) {
    if (contours && contours->empty()) return "Select at least one extrusion contour";
    if (const auto* offset = std::get_if<extrude_start::Offset>(&start)) {
        if (auto m = check_value_finite(start_label, offset->value)) return m;
    }
    const auto needs_distance = [&](const ExtrudeEnd& e) {
        return std::holds_alternative<extrude_end::MidPlane>(e) ||
               (blind_needs && std::holds_alternative<extrude_end::Blind>(e));
    };
    if (needs_distance(end)) {
        if (auto m = check_positive(distance_label, distance)) return m;
    }
    if (direction_2 && needs_distance(end_2)) {
        if (auto m = check_positive(distance_2_label, distance_2)) return m;
    }
    return std::nullopt;
}

CheckMessage slot_recess_rules(double width, const HoleRecess& recess) {
    if (const auto* cb = std::get_if<hole_recess::Counterbore>(&recess)) {
        if (auto m = check_positive("Slot counterbore width", cb->diameter)) return m;
        if (width >= cb->diameter) return "Slot counterbore width must exceed slot width";
        return check_positive("Slot counterbore depth", cb->depth);
    }
    if (const auto* cs = std::get_if<hole_recess::Countersink>(&recess)) {
        if (auto m = check_positive("Slot countersink width", cs->diameter)) return m;
        if (width >= cs->diameter) return "Slot countersink width must exceed slot width";
        if (!open_half_turn(cs->angle)) return "Slot countersink angle must be between 0 and 180 degrees";
    }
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

CheckMessage kind_value_rules(const ExtrudeBoss& e) {
    return extrude_value_rules(e.selected_contours, e.start, e.end, e.distance, e.direction_2, e.end_2, e.distance_2,
                               true, "Extrude start offset", "Extrude distance", "Extrude distance 2");
}

CheckMessage kind_value_rules(const ExtrudeCut& e) {
    return extrude_value_rules(e.selected_contours, e.start, e.end, e.distance, e.direction_2, e.end_2, e.distance_2,
                               !e.through_all, "Cut start offset", "Cut distance", "Cut distance 2");
}

CheckMessage kind_value_rules(const Revolve& r) {
    if (!within_full_turn(r.angle)) return "Revolve angle must be finite and between 0 and 360 degrees";
    if (const auto* two = std::get_if<revolve_direction::TwoDirections>(&r.direction)) {
        if (!within_full_turn(two->angle_2)) return "Revolve angle 2 must be finite and between 0 and 360 degrees";
        // A hair of slack so that two halves typed as 180 and 180 are a full turn.
        if (r.angle + two->angle_2 > 6.283185308179586) return "Revolve angles together must not exceed 360 degrees";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const Sweep& s) {
    if (s.path_sketch.has_value() == s.helix_path.has_value()) return "Sweep needs exactly one path source";
    return std::nullopt;
}

CheckMessage kind_value_rules(const Loft& l) {
    if (l.sketches.size() < 2) return "Loft needs at least two profile sketches";
    return std::nullopt;
}

CheckMessage check_hole_kind(const HoleKind& kind) {
    return std::visit(
        [](const auto& h) -> CheckMessage {
            using T = std::decay_t<decltype(h)>;
            if constexpr (std::is_same_v<T, hole_kind::UpToNext>) {
                return check_hole_kind(normalize_hole_kind(h));
            } else if constexpr (std::is_same_v<T, hole_kind::Through>) {
                return check_positive("Hole diameter", h.diameter);
            } else if constexpr (std::is_same_v<T, hole_kind::Blind>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                return check_positive("Hole depth", h.depth);
            } else if constexpr (std::is_same_v<T, hole_kind::Counterbore>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                if (h.depth_or_through) {
                    if (auto m = check_positive("Hole depth", *h.depth_or_through)) return m;
                }
                if (auto m = check_positive("Counterbore diameter", h.cb_diameter)) return m;
                if (h.cb_diameter <= h.diameter) return "Counterbore diameter must exceed hole diameter";
                if (auto m = check_positive("Counterbore depth", h.cb_depth)) return m;
                if (h.depth_or_through && *h.depth_or_through < h.cb_depth) {
                    return "Counterbore depth must not exceed blind hole depth";
                }
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, hole_kind::Countersink>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                if (h.depth_or_through) {
                    if (auto m = check_positive("Hole depth", *h.depth_or_through)) return m;
                }
                if (auto m = check_positive("Countersink diameter", h.cs_diameter)) return m;
                if (h.cs_diameter <= h.diameter) return "Countersink diameter must exceed hole diameter";
                if (!open_half_turn(h.cs_angle))
                    return "Countersink angle must be finite and between 0 and 180 degrees";
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, hole_kind::Tapped>) {
                if (auto m = check_positive("Tap drill diameter", h.tap_drill)) return m;
                if (auto m = check_positive("Thread major diameter", h.thread.major_diameter)) return m;
                if (auto m = check_positive("Thread pitch", h.thread.pitch)) return m;
                if (h.thread_depth) {
                    if (auto m = check_positive("Thread depth", *h.thread_depth)) return m;
                }
                if (h.drill_depth) {
                    if (auto m = check_positive("Drill depth", *h.drill_depth)) return m;
                }
                if (h.thread_depth && h.drill_depth && *h.thread_depth > *h.drill_depth) {
                    return "Thread depth must not exceed drill depth";
                }
                return std::nullopt;
            } else {
                static_assert(std::is_same_v<T, hole_kind::Slot>, "every hole form has a chain");
                if (auto m = check_positive("Slot width", h.width)) return m;
                if (auto m = check_positive("Slot length", h.length)) return m;
                if (!std::isfinite(h.angle)) return "Slot angle must be finite";
                if (h.depth_or_through) {
                    if (auto m = check_positive("Slot depth", *h.depth_or_through)) return m;
                }
                return slot_recess_rules(h.width, h.recess);
            }
        },
        kind);
}

CheckMessage kind_value_rules(const Hole& hole) { return check_hole_kind(hole.kind); }

CheckMessage kind_value_rules(const Fillet& f) {
    if (f.edges.empty()) return "Select at least one edge or face to fillet";
    if (f.per_edge_radii) {
        for (std::size_t i = 0; i < f.per_edge_radii->size(); ++i) {
            if (auto m = check_positive(fmt::format("Fillet edge {} radius", i), (*f.per_edge_radii)[i])) return m;
        }
    } else if (auto m = check_positive("Fillet radius", f.radius)) {
        return m;
    }
    if (f.end_radius) return check_positive("Fillet end radius", *f.end_radius);
    return std::nullopt;
}

CheckMessage kind_value_rules(const FaceFillet& f) {
    if (f.face_set1.empty()) return "Face fillet needs at least one face in set 1";
    if (f.face_set2.empty()) return "Face fillet needs at least one face in set 2";
    return check_positive("Face fillet radius", f.radius);
}

CheckMessage kind_value_rules(const FullRoundFillet& f) {
    if (geometry_refs_same(f.side_face1, f.center_face) || geometry_refs_same(f.side_face1, f.side_face2) ||
        geometry_refs_same(f.center_face, f.side_face2)) {
        return "Full round fillet needs three distinct faces";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const Chamfer& c) {
    if (c.edges.empty()) return "Select at least one edge or face to chamfer";
    if (auto m = check_positive("Chamfer distance", c.distance)) return m;
    if (c.angle) {
        const double deg = *c.angle * kRadToDeg;
        if (!(std::isfinite(deg) && deg > 0 && deg < 90))
            return "Chamfer angle must be finite and between 0 and 90 degrees";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const MoveFace& m) {
    if (!(std::isfinite(m.offset) && std::abs(m.offset) >= 1e-9))
        return "Move Face offset must be a finite non-zero distance";
    return std::nullopt;
}

CheckMessage kind_value_rules(const Draft& d) {
    if (!(std::isfinite(d.angle) && std::abs(d.angle * kRadToDeg) < 90)) {
        return "Draft angle must be finite and between -90 and 90 degrees";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const Shell& s) {
    if (s.faces.empty()) return "Select at least one face to remove";
    return check_positive("Shell thickness", s.thickness);
}

CheckMessage kind_value_rules(const LinearPattern& p) {
    if (p.count < 2) return "Linear pattern needs at least two instances";
    if (!is_nonzero_vector(p.direction)) return "Linear pattern direction must be finite and non-zero";
    if (auto m = check_positive("Linear pattern spacing", p.spacing)) return m;
    if (auto m = check_pattern_skips("Linear", p.count, p.skipped)) return m;
    if (auto m = check_pattern_features(p.feature, p.extra_features)) return m;
    if (p.direction_2) {
        const PatternDirection2& d2 = *p.direction_2;
        if (d2.count < 2) return "Linear pattern direction 2 needs at least two instances";
        if (!is_nonzero_vector(d2.direction)) return "Linear pattern direction 2 must be finite and non-zero";
        return check_positive("Linear pattern spacing 2", d2.spacing);
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const CircularPattern& p) {
    if (auto m = check_pattern_features(p.feature, p.extra_features)) return m;
    if (p.count < 2) return "Circular pattern needs at least two instances";
    if (!finite(p.axis_origin)) return "Circular pattern axis point must be finite";
    if (!is_nonzero_vector(p.axis_dir)) return "Circular pattern axis direction must be finite and non-zero";
    if (!within_full_turn(p.total_angle)) {
        return "Circular pattern angle must be finite and between 0 and 360 degrees";
    }
    return check_pattern_skips("Circular", p.count, p.skipped);
}

CheckMessage kind_value_rules(const Mirror& m) {
    if (m.features.empty()) return "Mirror needs at least one feature to mirror";
    if (has_repeated_feature(m.features)) return "Mirror lists the same feature twice";
    return std::nullopt;
}

CheckMessage kind_value_rules(const ReferencePlane& p) {
    const PlaneRef* at = &p.plane;
    double sum = 0;
    while (true) {
        if (const auto* offset = std::get_if<plane_ref::Offset>(at)) {
            sum += offset->distance;
            if (!std::isfinite(offset->distance) || !std::isfinite(sum)) {
                return "Reference plane offset must be finite";
            }
            at = &*offset->base;
            continue;
        }
        if (const auto* angled = std::get_if<plane_ref::AtAngle>(at)) {
            if (!std::isfinite(angled->angle_deg)) return "Reference plane angle must be finite";
        }
        return std::nullopt;
    }
}

CheckMessage kind_value_rules(const Helix& h) {
    if (auto m = check_positive("Helix radius", h.radius)) return m;
    if (auto m = check_positive("Helix pitch", h.pitch)) return m;
    return check_positive("Helix revolutions", h.revolutions);
}

CheckMessage kind_value_rules(const OffsetSurface& s) {
    if (!(std::isfinite(s.distance) && std::abs(s.distance) > 1e-9)) {
        return "Offset surface distance must be finite and non-zero";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const TrimSurface& t) {
    // Only the plane's own level: deeper offsets are the plane resolution's business.
    if (const auto* offset = std::get_if<plane_ref::Offset>(&t.plane)) {
        if (!std::isfinite(offset->distance)) return "Trim plane offset must be finite";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const Rib& r) {
    if (auto m = check_positive("Rib thickness", r.thickness_mm)) return m;
    return check_positive("Rib height", r.height_mm);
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

}  // namespace cad
