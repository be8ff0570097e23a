// The development of a Base Flange part, first half: the bend-record count, the admission of the
// part, the base panel, the flange-on-flange chains, the sides of hems and jogs and the cut pass.
// flat_pattern_bends.cpp continues with the bends and finishes the pattern. The document is only
// read; the first refusal ends the development.

#include "sheet_metal/flat_pattern_develop.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "cad_core/vec_checks.h"
#include "document/edge_refs.h"
#include "document/open_flange.h"
#include "document/rebuild_planes.h"
#include "document/sheet_params.h"
#include "geometry/contour.h"
#include "sheet_metal/bend_records.h"
#include "sheet_metal/flat_pattern_bends.h"
#include "sheet_metal/flat_pattern_cuts.h"
#include "sheet_metal/flat_pattern_develop_internal.h"
#include "sheet_metal/flat_pattern_geometry.h"
#include "sheet_metal/flat_pattern_hem_jog_cuts.h"
#include "sheet_metal/flat_pattern_open.h"
#include "sheet_metal/flat_pattern_wall_cuts.h"
#include "sheet_metal/sheet_sampling.h"
#include "sketch/profile_extract.h"

namespace cad {
namespace flat_develop {
namespace {

CadError refusal(std::string text) { return CadError::other(std::move(text)); }

// The kinds a Base Flange part may hold and still be developed from its history.
bool developable_kind(const FeatureDef& def) {
    // This is an allow list. A feature kind that is not named here makes admit refuse the whole
    // part, so a new kind stays refused until its effect on the flat pattern is handled and it is
    // added.
    return std::holds_alternative<BaseFlange>(def) || std::holds_alternative<EdgeFlange>(def) ||
           std::holds_alternative<MiterFlange>(def) || std::holds_alternative<Hem>(def) ||
           std::holds_alternative<Jog>(def) || std::holds_alternative<SketchedJog>(def) ||
           std::holds_alternative<SketchedBend>(def) || std::holds_alternative<ExtrudeCut>(def) ||
           std::holds_alternative<Hole>(def) || std::holds_alternative<ReferenceAxis>(def) ||
           std::holds_alternative<ReferencePlane>(def);
}

// SketchedJog is included on purpose: admit uses this test for features after the first sketched
// jog, so a second sketched jog is refused just like a flange or hem placed there.
bool bends_sheet(const FeatureDef& def) {
    return std::holds_alternative<EdgeFlange>(def) || std::holds_alternative<MiterFlange>(def) ||
           std::holds_alternative<Hem>(def) || std::holds_alternative<Jog>(def) ||
           std::holds_alternative<SketchedJog>(def) || std::holds_alternative<SketchedBend>(def);
}

// cut_kind and cut_sketch_id rely on this test. They try ExtrudeCut first and then call
// std::get<Hole>, which throws for any other kind, so widening the test means extending both of
// them.
bool is_cut(const FeatureDef& def) {
    return std::holds_alternative<ExtrudeCut>(def) || std::holds_alternative<Hole>(def);
}

// The bends of these kinds are exempt from the outline edge match in find_chains.
bool sketched_fold(const FeatureDef& def) {
    return std::holds_alternative<SketchedJog>(def) || std::holds_alternative<SketchedBend>(def);
}

// How many bend records the last rebuild writes for the feature.
std::size_t expected_bend_records(const Document& document, const FeatureDef& def) {
    // A base with a closed profile bends nothing. For an open profile the section is worked out
    // again and its bends are counted; if that fails the expected count is 0, so any records
    // stored for the base then show up as a mismatch.
    if (const auto* base = std::get_if<BaseFlange>(&def)) {
        if (!base->open_profile) return 0;
        const auto section = open_flange_for_flat(document, base->sketch, base->open_profile->reverse_thickness);
        return section ? section->bends.size() : 0;
    }
    if (std::holds_alternative<EdgeFlange>(def) || std::holds_alternative<Hem>(def) ||
        std::holds_alternative<SketchedBend>(def))
        return 1;
    // An edge listed twice in a miter flange counts once, because the list is deduplicated before
    // it is measured.
    if (const auto* miter = std::get_if<MiterFlange>(&def)) return dedup_edge_records(miter->edges).size();
    if (std::holds_alternative<Jog>(def) || std::holds_alternative<SketchedJog>(def)) return 2;
    return 0;
}

// Tallies the stored records by feature and compares each feature's tally with the count its
// definition calls for. It runs before any other step, so later code can take it that no listed
// feature lacks a record or has one too many.
std::expected<void, CadError> check_bend_counts(const Document& document) {
    std::unordered_map<FeatureId, std::size_t> found;
    for (const BendRecord& bend : document.bends) ++found[bend.feature];
    for (const FeatureNode& node : document.features) {
        const std::size_t expected = expected_bend_records(document, node.def);
        const auto it = found.find(node.id);
        // A feature without records is absent from the map and counts as 0. A jog with a single
        // record, for example, is refused with "(1/2)" in the message, while a hole passes with 0
        // against 0.
        const std::size_t count = it == found.end() ? 0 : it->second;
        if (count != expected)
            return std::unexpected(refusal(
                fmt::format("flat pattern bend graph for '{}' is incomplete or duplicated ({}/{}); rebuild the part",
                            node.name, count, expected)));
    }
    return {};
}

// The accepted ranges are an angle above 0 and up to a full turn, a k-factor from 0 to 1, and an
// override and allowance of 0 or more. The isfinite tests come with each range because infinity
// would pass a one-sided comparison.
bool bend_record_valid(const BendRecord& bend, const FeatureNode* feature, double allowance) {
    constexpr double kFullTurn = 2 * std::numbers::pi;
    // A radius of exactly 0 passes only when the feature is known and zero_radius_allowed accepts
    // it, so a record with a null feature needs a positive radius. NaN does not equal 0, so it
    // reaches the isfinite test and fails there.
    const bool radius_ok = bend.radius == 0 ? feature != nullptr && zero_radius_allowed(feature->def)
                                            : std::isfinite(bend.radius) && bend.radius > 0;
    const bool angle_ok = std::isfinite(bend.angle) && bend.angle > 0 && bend.angle <= kFullTurn;
    const bool k_ok = std::isfinite(bend.k_factor) && bend.k_factor >= 0 && bend.k_factor <= 1;
    const bool override_ok =
        !bend.allowance_override_mm || (std::isfinite(*bend.allowance_override_mm) && *bend.allowance_override_mm >= 0);
    return radius_ok && angle_ok && k_ok && override_ok && std::isfinite(allowance) && allowance >= 0;
}

// Everything about the part that is settled before any geometry is looked at. Gives the base node.
std::expected<const FeatureNode*, CadError> admit(const Document& document,
                                                  const std::unordered_map<FeatureId, std::size_t>& index) {
    // The checks run from the most general to the most detailed, and the first failure decides the
    // message. A part with an unsupported feature is therefore reported as such even if its sheet
    // parameters are missing too.
    const FeatureNode* jog = nullptr;
    const FeatureNode* base = nullptr;
    std::size_t base_count = 0;
    for (const FeatureNode& node : document.features) {
        if (!developable_kind(node.def))
            return std::unexpected(refusal(fmt::format(
                "flat pattern not supported: feature '{}' changes geometry outside the bend graph", node.name)));
    }
    for (const FeatureNode& node : document.features) {
        // The test comes before the assignment below it, so the first sketched jog does not refuse
        // itself. With the order edge flange, sketched jog, hem, the flange passes and the hem is
        // refused with the jog's name.
        if (jog != nullptr && bends_sheet(node.def))
            return std::unexpected(
                refusal(fmt::format("flat pattern not supported yet: '{}' bends the sheet after jog "
                                    "'{}'; only bends made before the jog unfold with it",
                                    node.name, jog->name)));
        if (jog == nullptr && std::holds_alternative<SketchedJog>(node.def)) jog = &node;
    }
    for (const FeatureNode& node : document.features) {
        if (!std::holds_alternative<BaseFlange>(node.def)) continue;
        // The first base flange is kept and the rest are only counted, so the loop can tell none,
        // one and several apart.
        if (base == nullptr) base = &node;
        ++base_count;
    }
    if (base_count > 1) return std::unexpected(refusal("flat pattern requires a single active base flange"));
    if (base == nullptr) return std::unexpected(refusal("flat pattern requires a base flange"));
    // The sheet body is looked up under the same id bytes as the base flange feature, so the two
    // ids have to stay in step.
    if (!document.sheet_bodies.contains(BodyId(base->id.bytes())))
        return std::unexpected(refusal("flat pattern requires an active sheet body"));
    // develop_sheet_metal dereferences sheet_params without a further test, so this check must
    // stay ahead of the building of the state.
    if (!document.sheet_params) return std::unexpected(refusal("flat pattern requires sheet params"));
    const SheetParams& sheet = *document.sheet_params;
    const double t = sheet.thickness_mm;
    // The isfinite test is needed besides the comparison: NaN <= 0 is false, so a NaN thickness
    // would otherwise get through.
    if (!std::isfinite(t) || t <= 0)
        return std::unexpected(refusal("flat pattern sheet thickness must be finite and positive"));
    if (!std::isfinite(sheet.relief_width_mm) || sheet.relief_width_mm < 0 || !std::isfinite(sheet.relief_depth_mm) ||
        sheet.relief_depth_mm < 0)
        return std::unexpected(refusal("flat pattern relief dimensions must be finite and nonnegative"));
    for (const BendRecord& bend : document.bends) {
        // The allowance is resolved for each record here so that bad bend data ends the
        // development before any loop is mapped. An error of the lookup itself is passed on
        // unchanged, ahead of the range checks.
        const auto allowance = resolve_bend_allowance(document, t, bend);
        if (!allowance) return std::unexpected(allowance.error());
        const auto it = index.find(bend.feature);
        const FeatureNode* feature = it == index.end() ? nullptr : &document.features[it->second];
        if (!bend_record_valid(bend, feature, *allowance))
            return std::unexpected(refusal("flat pattern bend data or calculated allowance is invalid"));
    }
    // The pointer refers into document.features and is valid only as long as that list is neither
    // changed nor destroyed.
    return base;
}

// The frame of a sketch: its plane resolved, its placement options applied, then checked.
std::expected<PlaneFrame, CadError> sketch_frame(const PlaneResolver& resolver, const SketchNode& sketch) {
    // The options are applied before finite_frame looks at the result, so a placement that spoils
    // a good plane is caught as well.
    auto plane = resolver(sketch.plane);
    if (!plane) return std::unexpected(plane.error());
    return finite_frame(apply_plane_options(*plane, sketch.plane, sketch.sketch));
}

// Gives the lowest and highest height of the sheet, measured from the sketch plane along the base
// normal. For a thickness of 2 the bands are 0 to 2 for Up, -2 to 0 for Down and -1 to 1 for Mid;
// the last return serves a value outside the enumeration.
std::pair<double, double> sheet_band(FlangeDirection direction, double t) {
    switch (direction) {
        case FlangeDirection::Up: return {0, t};
        case FlangeDirection::Down: return {-t, 0};
        case FlangeDirection::Mid: return {-t / 2, t / 2};
    }
    return {0, t};
}

// Whether the record's edge lies on the base panel's outer loop, at a height within the sheet.
bool on_base_panel(const DevelopState& state, const BendRecord& stored, const BendRecord& projected) {
    // Two versions of the same record are needed: the stored one still has its point in model
    // space, from which the height is taken, and the projected one has the flat position that is
    // matched with the outline.
    const TopoHint& hint = stored.edge_ref.hint;
    if (!finite(hint.point)) return false;
    const double h = state.height(hint.point);
    // Written as a negated range so that a NaN height is refused too. With an Up base of thickness
    // 2, heights from -0.000001 to 2.000001 are accepted.
    if (!(h >= state.bottom - 1e-6 && h <= state.top + 1e-6)) return false;
    if (hint.direction && !vector_in_plane(state.frame, *hint.direction)) return false;
    const TopoHint& flat = projected.edge_ref.hint;
    return find_outline_edge(state.outer_loop.points, {flat.point[0], flat.point[1]}, flat.measure, flat.direction)
        .has_value();
}

// Sorts each bend record into one of three outcomes: on the base panel, chained on another flange,
// or refused. It relies on projected_bends having the same order as document.bends, since one
// index is used for both, and on the outer loop and the sheet band being set already.
std::expected<void, CadError> find_chains(DevelopState& state) {
    const Document& document = state.document;
    for (std::size_t i = 0; i < state.projected_bends.size(); ++i) {
        const BendRecord& stored = document.bends[i];
        const FeatureNode* feature = state.find_feature(stored.feature);
        // A sketched fold is not matched against an outline edge, so its record is left out of the
        // chain search.
        if (feature != nullptr && sketched_fold(feature->def)) continue;
        const auto owner = state.feature_index.find(stored.edge_ref.owning_feature);
        const auto self = state.feature_index.find(stored.feature);
        // Positions in the feature list stand for history order: an edge can only be bent by a
        // feature that comes after the one that owns it. If either feature is not in the index the
        // record is refused below.
        const bool owned_earlier =
            owner != state.feature_index.end() && self != state.feature_index.end() && owner->second < self->second;
        if (owned_earlier && on_base_panel(state, stored, state.projected_bends[i])) continue;
        // Only an edge flange may continue a chain; a hem, jog or miter flange on an edge away
        // from the base panel falls through to the refusal. The feature pointer is used without a
        // null test because owned_earlier already requires the feature to be in the index.
        if (owned_earlier && finite(stored.edge_ref.hint.point) && std::holds_alternative<EdgeFlange>(feature->def)) {
            state.chained_bends.insert(i);
            continue;
        }
        return std::unexpected(
            refusal("flat pattern not supported: flange-on-flange bend chain or edge outside the base panel"));
    }
    // The two restrictions that follow apply only when a chain was found, so a part whose flanges
    // all sit on the base panel keeps its cuts and may use a mid-plane base.
    if (state.chained_bends.empty()) return {};
    if (state.base.direction == FlangeDirection::Mid)
        return std::unexpected(
            refusal("flat pattern not supported: flange-on-flange chains on a mid-plane base flange"));
    // One cut anywhere in the part is enough to refuse it, whether or not it lies near the chain.
    for (const FeatureNode& node : document.features) {
        if (is_cut(node.def))
            return std::unexpected(refusal(fmt::format(
                "flat pattern not supported: cut '{}' with a flange-on-flange chain requires bend-aware cut mapping",
                node.name)));
    }
    return {};
}

// Which side of its edge each hem's and jog's panel lies on, where the resolver can tell.
void find_hem_jog_sides(DevelopState& state) {
    for (std::size_t i = 0; i < state.projected_bends.size(); ++i) {
        const BendRecord& stored = state.document.bends[i];
        const FeatureNode* feature = state.find_feature(stored.feature);
        // A jog has two records and both are tried in turn until one yields a side. Once the side
        // is stored, later records of the same feature are skipped, so the first proven answer
        // stands.
        if (feature == nullptr || state.hem_jog_sides.contains(feature->id)) continue;
        if (!std::holds_alternative<Hem>(feature->def) && !std::holds_alternative<Jog>(feature->def)) continue;
        const TopoHint& flat = state.projected_bends[i].edge_ref.hint;
        const auto edge =
            find_outline_edge(state.outer_loop.points, {flat.point[0], flat.point[1]}, flat.measure, flat.direction);
        // An edge that cannot be matched with the outline leaves the feature without an entry
        // instead of ending the development.
        if (!edge) continue;
        const auto [start, end] = edge_span(edge->start, edge->end, flat);
        const double h = state.height(stored.edge_ref.hint.point);
        double side = 0;
        // The side tells which face of the sheet the edge belongs to: 1 for the top and -1 for the
        // bottom. An edge between the two faces gives no direction for the panel's offset, so it
        // is skipped.
        if (std::abs(h - state.top) <= 1e-6) side = 1;
        else if (std::abs(h - state.bottom) <= 1e-6) side = -1;
        else continue;
        const HemJogSideProbe probe{.edge_start = start,
                                    .edge_end = end,
                                    .base = state.frame,
                                    .outer_area = state.outer_area,
                                    .face_side = side,
                                    .edge_height = h};
        if (const auto sign = hem_jog_side(state.document, *feature, probe, state.resolver))
            state.hem_jog_sides.emplace(feature->id, static_cast<double>(*sign));
    }
}

// ---- cuts --------------------------------------------------------------------------------------

// What the cut pass needs to know of one cut feature once its kind passed.
struct CutKind {
    // At most one of hole, slot and extrude is set, and the branches in develop_base_panel_cut
    // depend on that. The two pointers refer into the feature's definition, so a CutKind must not
    // outlive the node it was made from.
    bool hole = false;  // a round through hole
    double radius = 0;
    const hole_kind::Slot* slot = nullptr;
    const ExtrudeCut* extrude = nullptr;
};

CadError not_simple(const FeatureNode& node) {
    return refusal(
        fmt::format("flat pattern not supported: '{}' requires a simple through cut or through hole", node.name));
}

std::expected<CutKind, CadError> cut_kind(const FeatureNode& node) {
    if (const auto* cut = std::get_if<ExtrudeCut>(&node.def)) {
        // Blind and mid-plane ends are let through here because their depth is looked at later:
        // develop_cut asks cut_depth_interval whether the depth is limited and decides by the
        // panel the sketch lies on.
        const bool end_ok = std::holds_alternative<extrude_end::Blind>(cut->end) ||
                            std::holds_alternative<extrude_end::MidPlane>(cut->end) ||
                            std::holds_alternative<extrude_end::ThroughAllOneWay>(cut->end) ||
                            std::holds_alternative<extrude_end::ThroughAll>(cut->end);
        if (!end_ok || !std::holds_alternative<extrude_start::SketchPlane>(cut->start) || cut->direction_2)
            return std::unexpected(not_simple(node));
        return CutKind{.extrude = cut};
    }
    const auto& hole = std::get<Hole>(node.def);
    if (const auto* through = std::get_if<hole_kind::Through>(&hole.kind))
        return CutKind{.hole = true, .radius = through->diameter / 2};
    // A slot qualifies only when depth_or_through is empty; a slot with a value there ends in the
    // refusal below.
    if (const auto* slot = std::get_if<hole_kind::Slot>(&hole.kind); slot != nullptr && !slot->depth_or_through)
        return CutKind{.slot = slot};
    return std::unexpected(not_simple(node));
}

SketchId cut_sketch_id(const FeatureNode& node) {
    if (const auto* cut = std::get_if<ExtrudeCut>(&node.def)) return cut->sketch;
    return std::get<Hole>(node.def).sketch;
}

// Holes and slots have no contour selection, so they give nullopt, the same as an extruded cut
// that has none set.
std::optional<std::vector<ContourFingerprint>> cut_selection(const CutKind& kind) {
    return kind.extrude != nullptr ? kind.extrude->selected_contours : std::nullopt;
}

// The Hem or Jog whose face the cut sketch lies on, if any.
const FeatureNode* folded_panel_of(const DevelopState& state, const SketchNode& sketch) {
    // Only a sketch placed directly on a face can belong to a folded panel. A sketch on any other
    // plane gives null even if it coincides with the panel, and then takes the ordinary routes of
    // develop_cut.
    const auto* face = std::get_if<plane_ref::Face>(&sketch.plane);
    if (face == nullptr) return nullptr;
    const FeatureNode* owner = state.find_feature(face->value.owning_feature);
    if (owner == nullptr) return nullptr;
    return std::holds_alternative<Hem>(owner->def) || std::holds_alternative<Jog>(owner->def) ? owner : nullptr;
}

// A cut sketched parallel to the base panel: its profile mapped into flat coordinates, with the
// holes, slots or cut group it forms.
std::expected<void, CadError> develop_base_panel_cut(DevelopState& state, const FeatureNode& node, const CutKind& kind,
                                                     const SketchNode& sketch, const PlaneFrame& cut_frame) {
    // Only the sketch plane's height is tested, with 1e-7 to spare on either side. The negated
    // form also refuses a NaN height.
    const double plane_height = state.height(cut_frame.origin);
    if (!(plane_height >= state.bottom - 1e-7 && plane_height <= state.top + 1e-7))
        return std::unexpected(refusal(
            "flat pattern cut support is outside the base sheet thickness; flange-wall mapping is not supported"));
    if (auto through =
            check_through_all_direction(node, cut_frame, state.normal, plane_height, state.bottom, state.top);
        !through)
        return std::unexpected(through.error());

    FlatPattern& out = state.result;
    // The loops of this cut are appended at the very end, so their indices are worked out ahead as
    // k0 + j. With 3 loops present, a cut with two contours gets 3 and 4. Nothing may be added to
    // out.loops in between, or the slots, holes and groups would point at the wrong loops.
    const std::size_t k0 = out.loops.size();
    const auto flat_image = [&](const Vec2& p) { return state.flat_point(cut_frame.to_3d(p)); };
    std::vector<FlatLoop> loops;
    if (kind.slot != nullptr) {
        auto slots = develop_slot(sketch.sketch, kind.slot->width, kind.slot->length, kind.slot->angle);
        if (!slots) return std::unexpected(slots.error());
        // The slot's angle is measured in its own sketch, whose axes may be turned or mirrored
        // against the base. The axis is therefore mapped as a vector and the angle read back: with
        // equal x axes and opposite y axes, 30 degrees becomes -30 degrees.
        const Vec3 axis = cut_frame.x_axis * std::cos(kind.slot->angle) + cut_frame.y_axis * std::sin(kind.slot->angle);
        const Vec2 flat_axis = state.flat_vector(axis);
        const double angle = std::atan2(flat_axis[1], flat_axis[0]);
        for (std::size_t j = 0; j < slots->size(); ++j) {
            const std::vector<Vec2>& points = (*slots)[j].points;
            Vec2 sum{0, 0};
            for (const Vec2& p : points) sum = sum + p;
            // The centre is the mean of the outline points, taken while they are still in sketch
            // coordinates and then mapped once. An outline without points keeps the zero sum,
            // which avoids a division by zero.
            const Vec2 mean = points.empty() ? sum : sum * (1.0 / static_cast<double>(points.size()));
            out.slots.push_back(FlatSlot{.center = flat_image(mean),
                                         .loop_index = k0 + j,
                                         .width_mm = kind.slot->width,
                                         .length_mm = kind.slot->length,
                                         .angle = angle});
        }
        loops = std::move(*slots);
    } else if (kind.hole) {
        auto holes = develop_hole_outline(sketch.sketch, kind.radius);
        if (!holes) return std::unexpected(holes.error());
        std::vector<std::vector<Vec2>> outlines;
        outlines.reserve(holes->size());
        // The points are copied, not moved, because the loops themselves are still needed for the
        // pattern further down.
        for (const FlatLoop& hole : *holes) outlines.push_back(hole.points);
        auto centres = sheet::cutout_centres(outlines, kind.radius);
        if (!centres) return std::unexpected(centres.error());
        for (std::size_t j = 0; j < centres->size(); ++j) {
            // The j-th centre is stored with loop index k0 + j, so the centres have to come back
            // in the order of the outlines handed in.
            const auto& [mid, radius] = (*centres)[j];
            out.holes.push_back(FlatHole{.center = flat_image(mid), .loop_index = k0 + j, .radius_mm = radius});
        }
        loops = std::move(*holes);
    } else {
        auto profile = sketch::sketch_profile(sketch.sketch, cut_frame);
        if (!profile) return std::unexpected(profile.error());
        auto selected = resolve_selected_contours(std::move(*profile), kind.extrude->selected_contours);
        if (!selected) return std::unexpected(selected.error());
        auto contours = loops_from_contours(selected->contours);
        if (!contours) return std::unexpected(contours.error());
        if (contours->empty()) return std::unexpected(refusal("flat pattern cut sketch has no closed contour"));
        // All contours of one cut go into a single group, so an outer contour and the contours
        // inside it stay together as one cutout.
        std::vector<std::size_t> group;
        for (std::size_t j = 0; j < contours->size(); ++j) group.push_back(k0 + j);
        out.cut_groups.push_back(std::move(group));
        loops = std::move(*contours);
    }

    // Every branch leaves its loops in sketch coordinates and they are mapped here, once. The
    // centres above were mapped separately from unmapped points; moving this step ahead of them
    // would map them twice.
    for (FlatLoop& loop : loops) {
        for (Vec2& p : loop.points) p = flat_image(p);
    }
    for (std::size_t j = 0; j < loops.size(); ++j) out.cutout_loops.push_back(k0 + j);
    const std::span<const FlatLoop> mapped(loops);
    // Slots, holes, groups and cutout indices are already recorded when this check can refuse.
    // That does no harm because the error ends the development and the partly filled result is
    // never returned.
    if (auto clear = check_cut_clear_of_bends(state.document, node, state.projected_bends, state.outer_loop.points,
                                              mapped, state.hem_jog_sides);
        !clear)
        return std::unexpected(clear.error());
    // The loops are moved out only now because the check above reads them through a span. Their
    // order must stay as it is, since it makes the indices counted from k0 come true.
    for (FlatLoop& loop : loops) out.loops.push_back(std::move(loop));
    return {};
}

// Sends a cut down one of three routes by where its sketch lies: on the face of a hem or jog, on a
// plane not parallel to the base, or parallel to the base. The kind is checked first, so an
// unsupported cut is refused before its sketch or plane is looked up.
std::expected<void, CadError> develop_cut(DevelopState& state, const FeatureNode& node) {
    const auto kind = cut_kind(node);
    if (!kind) return std::unexpected(kind.error());
    const auto sketch_it = state.document.sketches.find(cut_sketch_id(node));
    if (sketch_it == state.document.sketches.end()) return std::unexpected(refusal(std::string(kFlatCutSketchMissing)));
    const SketchNode& sketch = sketch_it->second;
    const auto cut_frame = sketch_frame(state.resolver, sketch);
    if (!cut_frame) return std::unexpected(cut_frame.error());
    const bool limited = cut_depth_interval(node.def).has_value();
    FlatPattern& out = state.result;

    // This has to come before the comparison of normals. The panel of a hem or jog can be parallel
    // to the base, and its cuts would otherwise be handled as cuts in the base panel.
    if (const FeatureNode* folded = folded_panel_of(state, sketch)) {
        if (kind->slot != nullptr || limited) return std::unexpected(not_simple(node));
        // A missing entry is passed on as nullopt, so the cut mapping is told that the side is
        // unknown instead of being given a guessed one.
        const auto side = state.hem_jog_sides.find(folded->id);
        auto cut = develop_hem_jog_cut(HemJogCutRequest{
            .hole_mode = kind->hole,
            .hole_size_mm = kind->radius,
            .document = state.document,
            .cut = node,
            .sketch = sketch,
            .outline = state.outer_loop.points,
            .bends = state.projected_bends,
            .cut_frame = *cut_frame,
            .base_frame = state.frame,
            .outline_area = state.outer_area,
            .selected_contours = cut_selection(*kind),
            .base_direction = state.base.direction,
            .side = side == state.hem_jog_sides.end() ? std::nullopt : std::optional<double>(side->second),
            .hem_or_jog = *folded,
            .band_top = state.top,
            .band_bottom = state.bottom});
        if (!cut) return std::unexpected(cut.error());
        return append_cut_profile(out.loops, out.cutout_loops, out.cut_groups, out.holes, std::move(*cut));
    }

    // The absolute value makes a sketch that faces the other way count as parallel. The limit
    // corresponds to a tilt of about 0.026 degrees; anything steeper is treated as lying on a
    // flange wall.
    if (std::abs(dot(cut_frame->normal(), state.normal)) < 0.9999999) {
        if (kind->slot != nullptr) return std::unexpected(not_simple(node));
        auto cut = develop_flange_wall_cut(FlangeWallCutRequest{.hole_mode = kind->hole,
                                                                .hole_size_mm = kind->radius,
                                                                .document = state.document,
                                                                .cut = node,
                                                                .sketch = sketch,
                                                                .outline = state.outer_loop.points,
                                                                .bends = state.projected_bends,
                                                                .cut_frame = *cut_frame,
                                                                .base_frame = state.frame,
                                                                .outline_area = state.outer_area,
                                                                .selected_contours = cut_selection(*kind),
                                                                .base_direction = state.base.direction});
        if (!cut) return std::unexpected(cut.error());
        return append_cut_profile(out.loops, out.cutout_loops, out.cut_groups, out.holes, std::move(*cut));
    }

    // A cut of limited depth may not go through the sheet, so on the base panel it is refused
    // before its contours are mapped.
    if (limited) return std::unexpected(not_simple(node));
    return develop_base_panel_cut(state, node, *kind, sketch, *cut_frame);
}

}  // namespace

// Only hems can have a zero radius: a closed one always, an open one when half its gap is 0, and a
// teardrop or rolled one when its own radius is 0. bend_record_valid depends on this to tell a
// meant zero from bad data.
bool zero_radius_allowed(const FeatureDef& def) {
    const auto* hem = std::get_if<Hem>(&def);
    if (hem == nullptr) return false;
    if (std::holds_alternative<hem_type::Closed>(hem->hem_type)) return true;
    if (std::holds_alternative<hem_type::Open>(hem->hem_type)) return hem->gap_mm / 2 == 0;
    if (const auto* tear = std::get_if<hem_type::TearDrop>(&hem->hem_type)) return tear->radius_mm == 0;
    if (const auto* rolled = std::get_if<hem_type::Rolled>(&hem->hem_type)) return rolled->radius_mm == 0;
    return false;
}

// Wraps the single record in a span of length one so that it goes through the same conversion as
// the full list in develop_sheet_metal. The state's frame must be set before this is called.
BendRecord project_bend(const DevelopState& state, const BendRecord& record) {
    return bend_records_into_frame(std::span(&record, 1), base_hint_frame(state)).front();
}

HintFrame base_hint_frame(const DevelopState& state) {
    return HintFrame{.origin = state.frame.origin, .x_axis = state.frame.x_axis, .y_axis = state.frame.y_axis};
}

}  // namespace flat_develop

// Runs the stages in a fixed order: counts, admission, base panel, chains, hem and jog sides,
// cuts, then the bends. Each stage reads what earlier ones left in the state, and the first error
// is returned as it is.
std::expected<FlatPattern, CadError> develop_sheet_metal(const Document& document, const PlaneResolver& resolver) {
    using namespace flat_develop;
    if (auto counts = check_bend_counts(document); !counts) return std::unexpected(counts.error());
    std::unordered_map<FeatureId, std::size_t> index;
    index.reserve(document.features.size());
    // The stored value is the feature's position in the history, which find_chains compares to see
    // which of two features came first. For a repeated id emplace keeps the first position.
    for (std::size_t i = 0; i < document.features.size(); ++i) index.emplace(document.features[i].id, i);
    const auto admitted = admit(document, index);
    if (!admitted) return std::unexpected(admitted.error());
    const FeatureNode& base_node = **admitted;
    const BaseFlange& base = std::get<BaseFlange>(base_node.def);

    const auto sketch_it = document.sketches.find(base.sketch);
    if (sketch_it == document.sketches.end()) return std::unexpected(refusal(std::string(kFlatBaseSketchMissing)));
    const SketchNode& sketch = sketch_it->second;
    if (base.open_profile) {
        // Only when the sketch really yields an open chain is the part developed as an open
        // profile. If the chain is missing or cannot be read, the code goes on and treats the
        // sketch as a closed outline.
        const auto chain = open_flange_profile(sketch.sketch);
        if (chain && chain->has_value())
            return develop_base_flange(document, base_node, base.direction, *base.open_profile);
    }

    const auto frame = sketch_frame(resolver, sketch);
    if (!frame) return std::unexpected(frame.error());
    // The index is moved into the state here, so the local map must not be used after this point;
    // later lookups go through the state.
    DevelopState state{.document = document,
                       .resolver = resolver,
                       .sheet = *document.sheet_params,
                       .base_node = base_node,
                       .base = base,
                       .feature_index = std::move(index),
                       .frame = *frame,
                       .normal = frame->normal()};
    state.projected_bends = bend_records_into_frame(document.bends, base_hint_frame(state));

    auto base_loops = flat_profile_from_sketch(sketch.sketch, *frame);
    if (!base_loops) return std::unexpected(base_loops.error());
    // This check guards the largest_area_loop lookup below, whose result is dereferenced directly
    // and needs at least one loop.
    if (base_loops->empty()) return std::unexpected(refusal("flat pattern base sketch has no closed outline"));
    state.result.loops = std::move(*base_loops);
    // The base sketch's own loops come first in the result, and this count marks where they end.
    // It has to be taken before the cut pass, which appends further loops to the same list.
    state.result.outline_loop_count = state.result.loops.size();
    state.outer_loop = largest_area_loop(state.result.loops)->second;
    // The sign is kept, not just the size: hem_jog_side uses it to tell which way the outline runs
    // and so which side of an edge is outside.
    state.outer_area = polygon_signed_area(state.outer_loop.points);
    std::tie(state.bottom, state.top) = sheet_band(base.direction, state.sheet.thickness_mm);

    if (auto chains = find_chains(state); !chains) return std::unexpected(chains.error());
    const bool has_cuts = std::any_of(document.features.begin(), document.features.end(),
                                      [](const FeatureNode& node) { return is_cut(node.def); });
    // The sides serve only the cut pass, so the probing is skipped for a part without cuts. It is
    // skipped for a mid-plane base as well, which leaves every hem and jog there without an entry.
    if (has_cuts && base.direction != FlangeDirection::Mid) find_hem_jog_sides(state);
    // Cuts are developed in history order, which also fixes the order of their loops and indices
    // in the pattern.
    for (const FeatureNode& node : document.features) {
        if (!is_cut(node.def)) continue;
        if (auto cut = develop_cut(state, node); !cut) return std::unexpected(cut.error());
    }
    return develop_bends_and_finish(state);
}

// Works out where the centre of the folded panel's face would be if it lay outward of the edge and
// if it lay inward, and asks the resolver for a face at each point. The side counts as proven only
// when exactly one of the two is found.
std::optional<int> hem_jog_side(const Document& document, const FeatureNode& node, const HemJogSideProbe& probe,
                                const PlaneResolver& resolver) {
    if (!document.sheet_params) return std::nullopt;
    const double t = document.sheet_params->thickness_mm;
    const double r = document.sheet_params->bend_radius_mm;
    double a = 0;
    double c = 0;
    double d = 0;
    if (const auto* hem = std::get_if<Hem>(&node.def)) {
        const bool closed = std::holds_alternative<hem_type::Closed>(hem->hem_type);
        const bool open = std::holds_alternative<hem_type::Open>(hem->hem_type);
        if (!(closed || open) || hem->position != HemPosition::BendOutside) return std::nullopt;
        // Here a is the panel face's offset from the edge's face, c the panel's length and d the
        // distance from the edge to its centre. With a thickness of 2, a gap of 1 and a length of
        // 10, an open hem gives a = 3 and d = 5; a closed one gives a = 2.
        a = t + (open ? hem->gap_mm : 0);
        c = hem->length_mm;
        d = c / 2;
    } else if (const auto* jog = std::get_if<Jog>(&node.def)) {
        a = jog->offset_mm;
        c = jog->length_mm;
        // A jog's flat panel begins only after its two bends, so their run is added to half the
        // length. With a length of 20, a thickness of 2 and a radius of 1, d is 10 + 2 + 2 = 14.
        d = c / 2 + t + 2 * r;
    } else {
        return std::nullopt;
    }
    const Vec2 edge = probe.edge_end - probe.edge_start;
    const double m = norm(edge);
    // The comparisons are negated so that NaN fails them. The edge length must exceed 1e-7 because
    // the edge vector is divided by it below.
    if (!(c > 0) || !std::isfinite(a) || !std::isfinite(d) || !std::isfinite(m) || !(m > 1e-7)) return std::nullopt;

    const PlaneFrame& base = probe.base;
    const Vec3 n = base.normal();
    const Vec2 u = edge * (1.0 / m);
    // Turns the edge direction a quarter turn towards the outside. On a counterclockwise outline
    // the area is positive and an edge along (1, 0) has the panel above it, so the result is (0,
    // -1). This requires the edge to run in the outline's own direction.
    const Vec2 k = probe.outer_area >= 0 ? Vec2{u[1], -u[0]} : Vec2{-u[1], u[0]};
    const Vec3 k3 = base.x_axis * k[0] + base.y_axis * k[1];
    const Vec2 mid = (probe.edge_start + probe.edge_end) * 0.5;
    const Vec3 p = base.origin + base.x_axis * mid[0] + base.y_axis * mid[1] + n * probe.edge_height;
    // The panel is offset away from the sheet on the side its edge belongs to: along the normal
    // for an edge on the top face, against it for one on the bottom.
    const Vec3 lift = n * (probe.face_side * a);
    // The tolerance grows with the size of the panel. With c = 10, m = 50 and a = 3 it is 64 *
    // 1e-6 = 0.000064.
    const double reach = (c + m + 1 + std::abs(a)) * 1e-6;
    const auto hits = [&](const Vec3& at) {
        // The reference is made up for the probe: it names the feature as owner, the expected
        // centre as the point and length times edge length as the area. The largest index stands
        // in because no real creation index is known.
        const PlaneRef face = plane_ref::Face{
            GeometryRef{.owning_feature = node.id,
                        .kind = TopoKind::Face,
                        .hint = TopoHint{.point = at,
                                         .direction = std::nullopt,
                                         .measure = c * m,
                                         .index_at_creation = std::numeric_limits<std::uint32_t>::max()}}};
        const auto frame = resolver(face);
        if (!frame) return false;
        // An answer from the resolver is not enough by itself, since it may be another face of the
        // feature. Its origin has to lie at the probed point and its normal has to be parallel to
        // the base normal, facing either way.
        return norm(frame->origin - at) <= reach && std::abs(dot(frame->normal(), n)) >= 0.9999999;
    };
    const bool outward = hits(p + k3 * d + lift);
    const bool inward = hits(p - k3 * d + lift);
    // Equal answers mean that neither place has a matching face or that both do. Neither case
    // proves a side, so the caller stores nothing.
    if (outward == inward) return std::nullopt;
    return outward ? 1 : -1;
}

}  // namespace cad
