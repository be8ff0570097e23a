/*
 * Renews the bend records of one sheet-metal feature from its definition and the sheet parameters.
 * The main routine saves the feature's allowance override, drops its old records, visits the
 * definition to collect new ones, and appends them. Features that bend at an existing edge pass
 * that edge reference on. Bends laid out by a sketch have no such edge, so they get a reference
 * owned by the feature itself, built from a geometric hint.
 */
#include "document/rebuild_bends.h"

#include <cmath>
#include <numbers>
#include <variant>

#include "cad_core/vec_checks.h"
#include "document/edge_refs.h"
#include "document/open_flange.h"
#include "document/rebuild_planes.h"

namespace cad {

namespace {

// The index is part of the hint because two edges of one feature can share the same point and
// direction, as the two bends of a sketched jog do.
GeometryRef generated_edge(const FeatureId& id, TopoHint hint, std::uint32_t index) {
    hint.index_at_creation = index;
    return GeometryRef{.owning_feature = id, .kind = TopoKind::Edge, .hint = hint};
}

std::optional<std::size_t> position_of(const Document& document, const FeatureId& id) {
    for (std::size_t i = 0; i < document.features.size(); ++i)
        if (document.features[i].id == id) return i;
    return std::nullopt;
}

}  // namespace

// With a plane at the origin along x and y, normal z, uv (2, 3) and offset 5 give the point (2, 3,
// 5). The normal is used as passed, so a caller must scale it to unit length for `offset` to be a
// true distance.
TopoHint profile_point_hint(const Plane& plane, Vec2 uv, const Vec3& normal, double offset, double measure) {
    const Vec3 point = plane.origin + plane.x_axis * uv[0] + plane.y_axis * uv[1] + normal * offset;
    return TopoHint{.point = point, .direction = normal, .measure = measure, .index_at_creation = 0};
}

// The order of the result matters: the caller stores each hint's position in the list as its
// creation index.
std::vector<BendHint> open_profile_bend_hints(const Document& document, const FeatureOutcomes& outcomes,
                                              const SketchId& sketch, FlangeDirection direction,
                                              const OpenProfileFlange& open_profile) {
    if (!document.sheet_params) return {};
    auto node = document.sketches.find(sketch);
    if (node == document.sketches.end()) return {};
    const SheetParams& params = *document.sheet_params;
    auto chain = open_flange_profile(node->second.sketch);
    // Two separate tests: the first catches a failed chain search, the second a search that
    // succeeded without giving an open chain.
    if (!chain || !*chain) return {};
    auto section =
        build_open_profile_flange(**chain, params.bend_radius_mm, params.thickness_mm, open_profile.reverse_thickness);
    if (!section) return {};
    const PlaneResolution context{.outcome = plane_outcome_lookup(outcomes), .constructed = {}};
    auto plane = resolve_plane_ref_depth(context, node->second.plane, 0);
    if (!plane) return {};
    // The basis option is applied first, so the origin option works on the plane with its final
    // axes.
    const Plane p =
        apply_plane_origin_option(apply_plane_basis_option(*plane, node->second.plane, node->second.sketch.plane_basis),
                                  node->second.plane, node->second.sketch.plane_origin);
    Vec3 n = cross(p.x_axis, p.y_axis);
    // Two successive scalings, so the normal matches the one the flange was extruded along.
    n = n * (1.0 / norm(n));
    n = n * (1.0 / norm(n));
    // The offset reaches the middle of the extruded depth. A depth of 40 gives +20 for Up and -20
    // for Down; the remaining case extrudes evenly about the sketch plane, so its middle lies on
    // the plane at 0.
    const double offset = direction == FlangeDirection::Up     ? open_profile.depth_mm / 2
                          : direction == FlangeDirection::Down ? -open_profile.depth_mm / 2
                                                               : 0.0;
    std::vector<BendHint> out;
    out.reserve(section->bends.size());
    for (const SectionBend& bend : section->bends) {
        // The measure is the full depth, since the bend line runs the whole length of the
        // extrusion, while the point sits at half of it.
        out.push_back(BendHint{.hint = profile_point_hint(p, bend.center, n, offset, open_profile.depth_mm),
                               .angle = bend.angle,
                               .radius = bend.inner_radius});
    }
    return out;
}

void record_sheet_metal_bends(Document& document, const FeatureBuilder& builder, const FeatureNode& node,
                              const FeatureOutcomes& outcomes) {
    if (!document.sheet_params) return;
    const FeatureId id = node.id;
    // The override must be read before the erase below destroys it. The first record decides even
    // if its override is empty: old records with 3.2 and none give 3.2 to all the new ones, while
    // none and 3.2 give none.
    std::optional<double> carried;
    for (const BendRecord& record : document.bends) {
        if (record.feature == id) {
            carried = record.allowance_override_mm;
            break;
        }
    }
    // This happens before the definition is looked at, so a feature that yields no bends this time
    // ends up with no records instead of stale ones.
    std::erase_if(document.bends, [&](const BendRecord& record) { return record.feature == id; });

    const double R = document.sheet_params->bend_radius_mm;
    const double K = document.sheet_params->k_factor;
    std::vector<BendRecord> added;
    auto add = [&](GeometryRef edge, double angle, double radius) {
        added.push_back(BendRecord{.feature = id,
                                   .edge_ref = std::move(edge),
                                   .angle = angle,
                                   .radius = radius,
                                   .k_factor = K,
                                   .allowance_override_mm = carried});
    };
    const PlaneResolution context{.outcome = plane_outcome_lookup(outcomes), .constructed = {}};

    std::visit(
        [&]<class Def>(const Def& def) {
            if constexpr (std::is_same_v<Def, BaseFlange>) {
                // A return inside the visitor leaves only the visitor; the append after it still
                // runs, here with an empty list.
                if (!def.open_profile) return;
                auto hints = open_profile_bend_hints(document, outcomes, def.sketch, def.direction, *def.open_profile);
                for (std::size_t i = 0; i < hints.size(); ++i)
                    add(generated_edge(id, hints[i].hint, static_cast<std::uint32_t>(i)), hints[i].angle,
                        hints[i].radius);
            } else if constexpr (std::is_same_v<Def, EdgeFlange>) {
                // Definitions hold degrees and records hold radians, so 90 becomes about 1.571.
                // The feature's own radius wins, and the sheet's radius fills in only when none is
                // set.
                add(def.edge, def.angle_deg * kDegToRad, def.options.radius_mm.value_or(R));
            } else if constexpr (std::is_same_v<Def, MiterFlange>) {
                for (const GeometryRef& edge : dedup_edge_records(def.edges))
                    add(edge, def.angle_deg * kDegToRad, def.radius_mm.value_or(R));
            } else if constexpr (std::is_same_v<Def, Hem>) {
                std::visit(
                    [&]<class Type>(const Type& type) {
                        // Both of these hems fold back by half a turn. Closed has no inner radius;
                        // for Open the gap is the diameter of the fold, so a 3 mm gap gives a
                        // radius of 1.5.
                        if constexpr (std::is_same_v<Type, hem_type::Closed>) add(def.edge, std::numbers::pi, 0.0);
                        else if constexpr (std::is_same_v<Type, hem_type::Open>)
                            add(def.edge, std::numbers::pi, def.gap_mm / 2);
                        else add(def.edge, type.angle_deg * kDegToRad, type.radius_mm);
                    },
                    def.hem_type);
            } else if constexpr (std::is_same_v<Def, Jog>) {
                // A jog bends twice by the same angle, so the two equal records are both needed;
                // merging them would lose one bend.
                add(def.edge, def.angle_deg * kDegToRad, R);
                add(def.edge, def.angle_deg * kDegToRad, R);
            } else if constexpr (std::is_same_v<Def, SketchedJog>) {
                // Without a bend line from the sketch no record is added, and nothing is reported
                // from here.
                if (auto hint =
                        sketch_bend_line(document, context, id, def.sketch, def.fixed_side == JogFixedSide::Right)) {
                    add(generated_edge(id, *hint, 0), def.angle_deg * kDegToRad, R);
                    add(generated_edge(id, *hint, 1), def.angle_deg * kDegToRad, R);
                }
            } else if constexpr (std::is_same_v<Def, SketchedBend>) {
                if (auto hint = sketch_bend_line(document, context, id, def.sketch,
                                                 def.options.fixed_side == JogFixedSide::Right))
                    add(generated_edge(id, *hint, 0), def.angle_deg * kDegToRad, def.options.radius_mm.value_or(R));
            } else if constexpr (std::is_same_v<Def, ConvertToSheetMetal> || std::is_same_v<Def, InsertBends>) {
                // The override the user set on a conversion's bend is carried like any other, not dropped.
                auto position = position_of(document, id);
                // The builder needs the feature's place in the history; a node that is not in it
                // keeps no records.
                if (!position) return;
                // These records come complete from the builder and bypass `add`, so the K-factor
                // and radius read above are not applied to them here.
                auto records = builder.converted_sheet_bends(document, outcomes, *position, node, carried);
                added.insert(added.end(), std::make_move_iterator(records.begin()),
                             std::make_move_iterator(records.end()));
            } else {
                // A feature kind that may bend but has no branch above stops the build at compile
                // time instead of silently going without records.
                static_assert(makes_no_bends<Def>, "decide what this walk does for the new feature kind");
            }
        },
        node.def);
    // New records go to the end, so the order of `document.bends` follows the latest builds and
    // not the history.
    document.bends.insert(document.bends.end(), std::make_move_iterator(added.begin()),
                          std::make_move_iterator(added.end()));
}

}  // namespace cad
