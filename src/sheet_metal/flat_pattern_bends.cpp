// The development of a Base Flange part, second half: bend lines and leg panels record by record,
// flanges on flanges through their parent's wall, sketched bends on their line, then the reliefs,
// the sketched jog's stretch, the tab check and the result.

#include "sheet_metal/flat_pattern_bends.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/fatal.h"
#include "document/configurations.h"
#include "document/edge_refs.h"
#include "document/sheet_params.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/flat_pattern_corners.h"
#include "sheet_metal/flat_pattern_develop_internal.h"
#include "sheet_metal/flat_pattern_flanges.h"
#include "sheet_metal/flat_pattern_frames.h"
#include "sheet_metal/flat_pattern_geometry.h"
#include "sheet_metal/flat_pattern_jogs.h"
#include "sheet_metal/flat_pattern_outline.h"
#include "sheet_metal/hem_jog_rules.h"

namespace cad::flat_develop {
namespace {

// Multiplied by to turn record angles into the degrees a bend line stores, divided by to turn a
// flange's typed degrees into radians.
constexpr double kDegreesPerRadian = 57.29577951308232;

CadError refusal(std::string text) { return CadError::other(std::move(text)); }

// A zero vector comes back unchanged instead of being divided by zero.
Vec2 unit(const Vec2& v) {
    const double n = norm(v);
    return n > 0 ? v * (1.0 / n) : v;
}

// Where a Jog's first bend left its edge, for placing its second bend line.
struct JogSite {
    Vec2 edge_start{};
    Vec2 edge_end{};
    Vec2 outward{};
    // Distance from the edge to where the second bend zone begins; half the second allowance is
    // still to be added to reach its line.
    double second_offset = 0;
    bool down = false;
};

// Everything the bend loop adds beside the pattern's own lists.
struct BendWork {
    // Kept apart from the pattern until the end, because a sketched jog's lines are inserted at an
    // earlier position after all records are done.
    std::vector<BendLine> bend_lines;
    // Walls a later flange may stand on. A parent's frame has to be here before its child's record
    // is developed.
    std::vector<WallFrame> wall_frames;
    std::vector<std::size_t> tab_loops;
    // An entry also marks that the Jog's first bend has been developed, which is how its second
    // record is recognised.
    std::map<FeatureId, JogSite> jog_sites;
    // Held back until the other bends and the reliefs are laid out, since its stretch has to move
    // them too.
    std::optional<SketchedJogFlat> pending_jog;
};

bool bend_kind(const FeatureDef& def) {
    return std::holds_alternative<EdgeFlange>(def) || std::holds_alternative<MiterFlange>(def) ||
           std::holds_alternative<Hem>(def) || std::holds_alternative<Jog>(def) ||
           std::holds_alternative<SketchedJog>(def) || std::holds_alternative<SketchedBend>(def);
}

// The admission checked these already; this guard keeps its own texts so a record that slips
// past it still cannot produce a pattern.
std::expected<void, CadError> check_record(const BendRecord& b, const FeatureDef& def) {
    if (!std::isfinite(b.angle) || !(b.angle > 0) || b.angle > 2 * std::numbers::pi)
        return std::unexpected(refusal("flat pattern bend angle is invalid"));
    // A radius of exactly zero is left to the feature kind to allow or refuse; any other value
    // must be finite and positive.
    const bool radius_ok = b.radius == 0 ? zero_radius_allowed(def) : std::isfinite(b.radius) && b.radius > 0;
    if (!radius_ok) return std::unexpected(refusal("flat pattern bend radius must be finite and positive"));
    if (!std::isfinite(b.k_factor) || b.k_factor < 0 || b.k_factor > 1)
        return std::unexpected(refusal("flat pattern bend K-factor is invalid"));
    if (b.allowance_override_mm && (!std::isfinite(*b.allowance_override_mm) || *b.allowance_override_mm < 0))
        return std::unexpected(refusal("flat pattern bend allowance override is invalid"));
    return {};
}

// A flange's edge hints in flat coordinates, repeats dropped, for the miter chain helpers.
std::vector<TopoHint> flat_chain(const DevelopState& state, const MiterFlange& miter) {
    std::vector<TopoHint> hints;
    for (const GeometryRef& edge : dedup_edge_records(miter.edges)) {
        // The temporary record carries nothing but the edge reference, which is enough for the
        // projection to give a hint in flat coordinates.
        BendRecord record;
        record.edge_ref = edge;
        hints.push_back(project_bend(state, record).edge_ref.hint);
    }
    return hints;
}

std::optional<FlatSegment> base_edge(const DevelopState& state, const BendRecord& b) {
    const TopoHint& hint = b.edge_ref.hint;
    return find_outline_edge(state.outer_loop.points, {hint.point[0], hint.point[1]}, hint.measure, hint.direction);
}

struct Leg {
    double length = 0;        // L
    bool second_jog = false;  // the record is a Jog's second bend: only its line is added
    bool skip = false;        // nothing at all is developed for the record
};

// Works out the straight length beyond the bend and decides whether the record gets a panel at
// all. It also has an effect on the shared work: a sketched jog leaves its development in
// pending_jog.
std::expected<Leg, CadError> leg_length(DevelopState& state, BendWork& work, std::size_t i, const FeatureNode& node,
                                        const FeatureDef& def) {
    const SheetParams& sheet = state.sheet;
    const double t = sheet.thickness_mm;
    const double r = sheet.bend_radius_mm;
    if (std::holds_alternative<EdgeFlange>(def) || std::holds_alternative<MiterFlange>(def)) {
        auto length = flange_flat_length(node, def, sheet);
        if (!length) return std::unexpected(length.error());
        return Leg{.length = *length};
    }
    if (const auto* hem = std::get_if<Hem>(&def)) {
        auto length = hem_length(hem->hem_type, hem->length_mm);
        if (!length) return std::unexpected(flat_pattern_hem_error(node.name, length.error()));
        return Leg{.length = *length};
    }
    if (const auto* jog = std::get_if<Jog>(&def)) {
        if (!std::isfinite(r) || !(r > 0))
            return std::unexpected(
                refusal(fmt::format("flat pattern jog '{}' bend radius must be finite and positive", node.name)));
        if (!std::isfinite(jog->angle_deg) || std::abs(jog->angle_deg - 90) > 1e-6)
            return std::unexpected(
                refusal(fmt::format("flat pattern jog '{}' supports only 90-degree jogs", node.name)));
        auto offset = check_flat_length(node, jog->offset_mm);
        if (!offset) return std::unexpected(offset.error());
        // The part of the offset used up by two 90-degree bends. With radius 1 and thickness 1 it
        // is 3, so an offset of 10 leaves a straight riser of 7.
        const double least = 2 * r + t;
        if (!(*offset > least + 1e-7))
            return std::unexpected(refusal(fmt::format(
                "flat pattern jog '{}' offset must be greater than {:.3f} mm for the current bend radius and thickness",
                node.name, least)));
        // The site is stored once the first record is finished, so finding one here means this is
        // the second. Its panel already exists as part of the first record's.
        if (work.jog_sites.contains(node.id)) return Leg{.second_jog = true};
        auto leg = check_flat_length(node, jog->length_mm);
        if (!leg) return std::unexpected(leg.error());
        const auto& bends = state.document.bends;
        const auto first =
            std::find_if(bends.begin(), bends.end(), [&](const BendRecord& b) { return b.feature == node.id; });
        const auto second =
            std::find_if(std::next(first), bends.end(), [&](const BendRecord& b) { return b.feature == node.id; });
        if (first == bends.end() || second == bends.end()) fatal("a jog's second bend record is missing");
        auto second_allowance = resolve_bend_allowance(state.document, t, *second);
        if (!second_allowance) return std::unexpected(second_allowance.error());
        // One panel covers the riser, the second bend and the final leg: offset 10, least 3, leg 5
        // and second allowance 2 give 7 + 5 + 2 = 14. The caller adds the first bend's allowance.
        return Leg{.length = (*offset - least) + *leg + *second_allowance};
    }
    if (const auto* jog = std::get_if<SketchedJog>(&def)) {
        const BendRecord& b = state.projected_bends[i];
        // Only the record with index 0 drives the development; the jog's other records add nothing
        // of their own.
        if (b.edge_ref.hint.index_at_creation != 0) return Leg{.skip = true};
        // The number of lines gathered so far is saved as the place where the jog's own lines go
        // later, which keeps development order.
        auto flat = develop_jog(JogDevelopment{.document = state.document,
                                               .node = node,
                                               .jog = *jog,
                                               .driven = b,
                                               .stored = state.document.bends[i],
                                               .base_frame = state.frame,
                                               .band_bottom = state.bottom,
                                               .band_top = state.top,
                                               .bend_line_index = work.bend_lines.size(),
                                               .resolver = state.resolver});
        if (!flat) return std::unexpected(flat.error());
        work.pending_jog = std::move(*flat);
        return Leg{.skip = true};
    }
    return Leg{};  // a sketched bend has no leg
}

// The shift of a sketched bend's zone from its line, by where the line sits on the bend.
double sketched_bend_shift(const SketchedBendOptions& options, double angle, double radius, double t, double ba) {
    // The result is where the bend zone starts relative to the sketched line, negative meaning
    // before it. At 90 degrees the tangent is 1, so thickness 1 and radius 2 give -3 for
    // MaterialInside and -2 for MaterialOutside. BendCenterline gives -ba / 2, which puts the
    // middle of the zone on the line.
    const double tangent = std::tan(angle / 2);
    switch (options.position) {
        case JogPosition::BendCenterline: return -ba / 2;
        case JogPosition::MaterialInside: return -(t + radius) * tangent;
        case JogPosition::MaterialOutside: return -radius * tangent;
        case JogPosition::BendOutside: return 0;
    }
    return 0;
}

void append_cutouts(FlatPattern& out, std::vector<FlatLoop> loops) {
    for (FlatLoop& loop : loops) {
        // The index is taken before the push, so it names the loop about to be added.
        out.cutout_loops.push_back(out.loops.size());
        out.loops.push_back(std::move(loop));
    }
}

// Develops one bend record: resolves its feature and leg length, then takes one of four ways,
// namely a Jog's second line, a flange on another flange, a sketched bend, or a panel on a base
// edge. Records must come in index order, because later ones read the jog sites and wall frames
// left by earlier ones.
std::expected<void, CadError> develop_record(DevelopState& state, BendWork& work, std::size_t i) {
    FlatPattern& out = state.result;
    const Document& document = state.document;
    const double t = state.sheet.thickness_mm;
    // The projected record holds the edge in flat coordinates and the stored one holds it in the
    // part's; flat layout uses the first, face and wall placement the second.
    const BendRecord& b = state.projected_bends[i];
    const BendRecord& stored = document.bends[i];

    const FeatureNode* node = state.find_feature(b.feature);
    if (node == nullptr) return std::unexpected(refusal(std::string(kFlatBendFeatureMissing)));
    // A copy, so that the configuration's overrides apply to this development and leave the
    // document as it is.
    FeatureDef def = node->def;
    apply_config_param_overrides(document, node->id, def);
    if (!bend_kind(def)) return std::unexpected(refusal("flat pattern bend graph contains a non-flange feature"));

    const auto leg = leg_length(state, work, i, *node, def);
    if (!leg) return std::unexpected(leg.error());
    if (leg->skip) return {};
    if (leg->second_jog) {
        const JogSite& site = work.jog_sites.at(node->id);
        auto second = resolve_bend_allowance(document, t, b);
        if (!second) return std::unexpected(second.error());
        // Continuing the example of offset 10 and least 3, with both allowances 2: the second zone
        // starts at 7 + 2 = 9 and its line lies at 10 from the edge. This bend turns back against
        // the first, hence the negated direction below.
        const Vec2 shift = site.outward * (site.second_offset + *second / 2);
        work.bend_lines.push_back(BendLine{.start = site.edge_start + shift,
                                           .end = site.edge_end + shift,
                                           .angle_deg = b.angle * kDegreesPerRadian,
                                           .radius_mm = b.radius,
                                           .down = !site.down});
        return {};
    }
    if (auto checked = check_record(b, def); !checked) return std::unexpected(checked.error());

    auto allowance = resolve_bend_allowance(document, t, b);
    if (!allowance) return std::unexpected(allowance.error());
    const double ba = *allowance;
    const double setback = flange_setback(def, b.radius, t);
    // Flat distance from the edge to the tip. A leg of 10, an allowance of 2 and a setback of 3
    // give 9; the setback pulls the bend zone back over the edge, so the panel reaches less far.
    const double depth = leg->length + ba - setback;
    if (!std::isfinite(setback) || setback < 0 || !(depth > 1e-7))
        return std::unexpected(
            refusal(fmt::format("flat pattern: flange '{}' develops shorter than its Material "
                                "Inside / Outside setback; lengthen it or use Bend Outside",
                                node->name)));
    const double angle_deg = b.angle * kDegreesPerRadian;
    const std::size_t history_index = state.feature_index.at(node->id);

    // These flanges stand on another flange's tip rather than on a base outline edge, so their
    // place comes from the wall frames gathered so far.
    if (state.chained_bends.contains(i)) {
        auto wall = develop_edge_flange(EdgeFlangeDevelopment{.document = document,
                                                              .node = *node,
                                                              .def = def,
                                                              .record = stored,
                                                              .frames = work.wall_frames,
                                                              .history_index = history_index,
                                                              .thickness_mm = t,
                                                              .bend_allowance = ba});
        if (!wall) return std::unexpected(wall.error());
        const WallFrame& w = *wall;
        const Vec2 a = w.flat_origin + w.flat_along * w.span_start;
        const Vec2 e = w.flat_origin + w.flat_along * w.span_end;
        // Noted before the push, as the closing overlap check needs the index of this loop.
        work.tab_loops.push_back(out.loops.size());
        out.loops.push_back(FlatLoop{.points = {a, e, e + w.flat_out * depth, a + w.flat_out * depth}, .closed = true});
        // The bend zone runs from -setback to ba - setback across the edge, so this is its middle.
        const Vec2 line = w.flat_out * (ba / 2 - setback);
        work.bend_lines.push_back(BendLine{
            .start = a + line, .end = e + line, .angle_deg = angle_deg, .radius_mm = b.radius, .down = w.down});
        // Must stay last: w refers to the same object, which is moved from here. The stored frame
        // lets a further flange stand on this one.
        work.wall_frames.push_back(std::move(*wall));
        return {};
    }

    if (const auto* bend = std::get_if<SketchedBend>(&def)) {
        const auto ends = bend_line_endpoints(b.edge_ref.hint);
        if (!ends) return std::unexpected(ends.error());
        // q is the start of the bend zone measured from the sketched line, so adding ba / 2
        // reaches the middle of the zone. No panel is added, since the material on both sides is
        // already in the outline.
        const double q = sketched_bend_shift(bend->options, b.angle, b.radius, t, ba);
        const Vec2 line = ends->normal * (ba / 2 + q);
        // When the flip cannot be worked out from the sketch, the feature's own reverse option
        // decides.
        const auto flips = sketched_bend_flips(def, document.sketches, state.frame, state.resolver);
        work.bend_lines.push_back(BendLine{.start = ends->start + line,
                                           .end = ends->end + line,
                                           .angle_deg = angle_deg,
                                           .radius_mm = b.radius,
                                           .down = flips.value_or(bend->options.reverse_direction)});
        const double w = state.sheet.relief_width_mm;
        const double d = state.sheet.relief_depth_mm;
        if (bend->relief == FlangeRelief::FromSheet && w > 0 && d > 0) {
            // Reliefs start at the edge of the bend zone, not at the bend line.
            const Vec2 e0 = ends->start + ends->normal * q;
            const Vec2 e1 = ends->end + ends->normal * q;
            // Both reliefs cut inward from their ends, so the line must be longer than two widths:
            // a length of 6 with width 3 is refused.
            if (norm(e1 - e0) <= 2 * w) return std::unexpected(refusal(std::string(kFlatReliefTooWide)));
            const Vec2 u = unit(e1 - e0);
            auto first = relief_outline(e0, u, ends->normal, w, d, state.sheet.relief);
            if (!first) return std::unexpected(first.error());
            // The direction is reversed so that this relief also runs from its end toward the
            // middle.
            auto second = relief_outline(e1, u * -1.0, ends->normal, w, d, state.sheet.relief);
            if (!second) return std::unexpected(second.error());
            append_cutouts(out, std::move(*first));
            append_cutouts(out, std::move(*second));
        }
        return {};
    }

    // A flange, hem or jog on an edge of the base panel.
    const auto edge = base_edge(state, b);
    // The record's hint must match an edge of the outer loop; without one there is nothing to
    // attach the panel to.
    if (!edge) return std::unexpected(refusal(std::string(kFlatBendEdgeMismatch)));
    const auto [p0, p1] = edge_span(edge->start, edge->end, b.edge_ref.hint);
    const Vec2 u = unit(p1 - p0);
    const Vec2 n = state.outward_normal(u);
    FlatLoop panel;
    BendLine bend_line{.angle_deg = angle_deg, .radius_mm = b.radius};
    if (const auto* miter = std::get_if<MiterFlange>(&def)) {
        std::size_t k = 0;
        // Counts the feature's earlier records to find which segment of the miter this is. For
        // records owned by A, B, A, A the last one has k = 2. The records must therefore stand in
        // the same order as the edges in the chain.
        for (std::size_t j = 0; j < i; ++j) k += document.bends[j].feature == node->id ? 1 : 0;
        const std::vector<TopoHint> chain = flat_chain(state, *miter);
        const auto info = miter_segment_info(state.outer_loop.points, chain, k);
        if (!info) return std::unexpected(info.error());
        const auto normals = panel_edge_end_normals(state.outer_loop, chain, k);
        if (!normals) return std::unexpected(normals.error());
        // An end with no neighbour gets a zero normal, so its point only moves back from the edge
        // by the setback; a joined end moves along its end normal by the same amount as well.
        const Vec2 start_normal = normals->start_joined ? normals->start_normal : Vec2{0, 0};
        const Vec2 end_normal = normals->end_joined ? normals->end_normal : Vec2{0, 0};
        const Vec2 c1 = p1 + (end_normal - n) * setback;
        const Vec2 c0 = p0 + (start_normal - n) * setback;
        // The total length leaves the setback in, unlike depth, because the traces start from
        // points already moved back by it.
        const CornerTraceBend trace{.arc_length = ba, .angle = b.angle, .total_length = leg->length + ba, .gap = 0.1};
        panel.points = corner_trace(trace, c1, n, u, info->end_corner);
        // This side is traced outward like the other and then appended in reverse, so the loop
        // goes out at one end and returns at the other without crossing itself at the tip.
        const std::vector<Vec2> back = corner_trace(trace, c0, n, u * -1.0, info->start_corner);
        panel.points.insert(panel.points.end(), back.rbegin(), back.rend());
        // ba / 2 from the moved-back point is the same line as ba / 2 - setback from the edge,
        // which the plain panel below uses.
        bend_line.start = corner_trace_point(trace, c0, n, u * -1.0, info->start_corner, ba / 2);
        bend_line.end = corner_trace_point(trace, c1, n, u, info->end_corner, ba / 2);
    } else {
        panel.points = {p0, p1, p1 + n * depth, p0 + n * depth};
        bend_line.start = p0 + n * (ba / 2 - setback);
        bend_line.end = p1 + n * (ba / 2 - setback);
    }
    // A panel whose trace doubles back on a corner must not carry a zero-length edge into the
    // polygon operations.
    drop_repeated_points(panel.points);
    // Not entered in tab_loops, which holds only the walls of flanges standing on other flanges.
    out.loops.push_back(std::move(panel));

    // Which way the leg folds: toward the face the edge lies on, or the other way when the flange
    // is reversed (its edge then moves to the opposite face). An edge on a side face of the sheet
    // has no face to fold from.
    Vec3 p = stored.edge_ref.hint.point;
    // The height comes from the stored point in the part's coordinates, as the projected one no
    // longer tells the two sheet faces apart.
    const double h = state.height(p);
    const auto* flange = std::get_if<EdgeFlange>(&def);
    const bool reversed = flange != nullptr && flange->options.reverse_direction;
    std::optional<Vec3> face;
    if (std::abs(h - state.top) <= 1e-6) face = state.normal;
    else if (std::abs(h - state.bottom) <= 1e-6) face = state.normal * -1.0;
    // Stands only when the edge lies on neither face; otherwise the face's direction replaces it.
    bool down = reversed;
    if (face) {
        if (reversed) {
            // For an edge on the top face of a sheet 1 thick, a reversed flange moves the point
            // down by 1 to the bottom face and turns the normal over, which makes the bend go
            // down.
            p = p - *face * t;
            face = *face * -1.0;
        }
        down = dot(*face, state.normal) < 0;
    }
    bend_line.down = down;

    if (const auto* jog = std::get_if<Jog>(&def)) {
        const double least = 2 * state.sheet.bend_radius_mm + t;
        // Storing the site is what turns the feature's next record into a second bend, so it is
        // done only after the first panel is in place.
        work.jog_sites[node->id] = JogSite{
            .edge_start = p0, .edge_end = p1, .outward = n, .second_offset = jog->offset_mm - least + ba, .down = down};
    }
    // Only an edge flange whose edge lies on a sheet face leaves a frame, so hems, jogs and miter
    // flanges leave nothing here for a later flange to find.
    if (flange != nullptr && face) {
        const Vec2 hint{b.edge_ref.hint.point[0], b.edge_ref.hint.point[1]};
        // The hint's foot on the edge line becomes the frame's origin and the spans are measured
        // from it: an edge from 0 to 10 with the hint at 4 gets spans -4 and 6.
        const Vec2 foot = p0 + u * dot(hint - p0, u);
        const double radians = flange->angle_deg / kDegreesPerRadian;
        // The sine and cosine come from the flange's own angle, not the record's, so can_carry
        // requires the two to agree within 1e-6. It also requires an angle strictly between flat
        // and folded back, and a straight wall longer than the thickness.
        WallFrame wall{.flat_origin = foot,
                       .flat_along = u,
                       .flat_out = n,
                       .span_start = dot(p0 - foot, u),
                       .span_end = dot(p1 - foot, u),
                       .owner_index = history_index,
                       .origin = p,
                       .edge_dir = state.model_vector(u),
                       .out_dir = state.model_vector(n),
                       .normal = *face,
                       .up = state.normal,
                       .bend_allowance = ba,
                       .sin_angle = std::sin(radians),
                       .cos_angle = std::cos(radians),
                       .radius_mm = b.radius,
                       .wall_length = leg->length,
                       .setback = setback,
                       .can_carry = std::isfinite(flange->angle_deg) && flange->angle_deg > 1e-6 &&
                                    flange->angle_deg < 179.999999 && std::isfinite(leg->length) &&
                                    std::abs(b.angle - radians) <= 1e-6 && leg->length > t + 1e-6,
                       .down = down};
        work.wall_frames.push_back(wall);
    }
    work.bend_lines.push_back(bend_line);
    return {};
}

// Round reliefs where the walls of a miter flange meet at a corner of the base panel.
std::expected<void, CadError> cut_corner_reliefs(DevelopState& state) {
    FlatPattern& out = state.result;
    const double t = state.sheet.thickness_mm;
    // The hole is as wide as the sheet's relief but at least twice the thickness: width 1 on a
    // sheet 1 thick gives radius 1, width 3 gives 1.5.
    const double radius = std::max(state.sheet.relief_width_mm, 2 * t) / 2;
    std::vector<Vec2> centres;
    for (const FeatureNode& node : state.document.features) {
        const auto* stored = std::get_if<MiterFlange>(&node.def);
        if (stored == nullptr || stored->relief != FlangeRelief::FromSheet) continue;
        FeatureDef def = node.def;
        apply_config_param_overrides(state.document, node.id, def);
        const std::vector<TopoHint> chain = flat_chain(state, std::get<MiterFlange>(def));
        const double bend_radius = feature_bend_radius(def, state.sheet.bend_radius_mm);
        const double setback = flange_setback(def, bend_radius, t);
        const auto points = panel_corner_insets(state.outer_loop, chain, setback);
        if (!points) return std::unexpected(points.error());
        for (const Vec2& point : *points) {
            // Centres are compared across all miter flanges, so a corner that two of them reach
            // gets a single hole.
            const bool cut =
                std::any_of(centres.begin(), centres.end(), [&](const Vec2& c) { return norm(c - point) <= 1e-7; });
            if (cut) continue;
            // The cut-out entry, the hole and the loop all rely on the loop count before the push,
            // so the loop has to be added last.
            out.cutout_loops.push_back(out.loops.size());
            out.holes.push_back(FlatHole{.center = point, .loop_index = out.loops.size(), .radius_mm = radius});
            out.loops.push_back(circle_polygon(point, radius));
            centres.push_back(point);
        }
    }
    return {};
}

// Rectangular (or the sheet's shape of) reliefs at both ends of every relieved flange bend; an
// end two flanges share is cut once.
std::expected<void, CadError> cut_bend_end_reliefs(DevelopState& state) {
    const double w = state.sheet.relief_width_mm;
    const double d = state.sheet.relief_depth_mm;
    // A width or depth of zero turns these reliefs off for the whole part.
    if (w == 0 || d == 0 || state.projected_bends.empty()) return {};
    FlatPattern& out = state.result;
    std::vector<Vec2> relieved;
    for (std::size_t i = 0; i < state.projected_bends.size(); ++i) {
        // A flange on another flange's tip has no edge on the base outline to relieve.
        if (state.chained_bends.contains(i)) continue;
        const BendRecord& b = state.projected_bends[i];
        const FeatureNode* node = state.find_feature(b.feature);
        if (node == nullptr) return std::unexpected(refusal(std::string(kFlatBendFeatureMissing)));
        const auto* flange = std::get_if<EdgeFlange>(&node->def);
        const auto* miter = std::get_if<MiterFlange>(&node->def);
        const bool relieved_kind = (flange != nullptr && flange->relief == FlangeRelief::FromSheet) ||
                                   (miter != nullptr && miter->relief == FlangeRelief::FromSheet);
        if (!relieved_kind) continue;
        auto edge = base_edge(state, b);
        if (!edge) return std::unexpected(refusal(std::string(kFlatBendEdgeMismatch)));
        if (miter != nullptr) *edge = edge_span(edge->start, edge->end, b.edge_ref.hint);
        const Vec2 p0 = edge->start;
        const Vec2 p1 = edge->end;
        const double m = norm(p1 - p0);
        const Vec2 u = (p1 - p0) * (1.0 / m);
        // The outward normal reversed, pointing from the edge into the panel, which is the way a
        // relief is cut.
        const Vec2 v = state.outward_normal(u) * -1.0;
        const std::vector<Vec2> ends{p0, p1};
        // Counts the ends not yet relieved by an earlier flange, as only those take new width from
        // this edge.
        const std::size_t count = count_unmatched_vertices(ends, relieved);
        double extent = 0;
        // The farthest any outline point lies inward from this edge, which a relief's depth has to
        // stay below.
        for (const Vec2& q : state.outer_loop.points) extent = std::max(extent, dot(q - p0, v));
        // On an edge of 10, two new reliefs of width 5 are refused, but one is accepted when the
        // other end was cut before.
        if (static_cast<double>(count) * w >= m) return std::unexpected(refusal(std::string(kFlatReliefTooWide)));
        if (count > 0 && d >= extent)
            return std::unexpected(refusal("relief depth must be less than inward panel extent"));
        // An edge flange's own relief shape comes before the sheet's; a miter flange uses the
        // sheet's.
        const Relief shape =
            flange != nullptr && flange->options.relief_type ? *flange->options.relief_type : state.sheet.relief;
        for (const auto& [corner, along] : {std::pair{p0, u}, std::pair{p1, u * -1.0}}) {
            if (holds_point_exactly(relieved, corner)) continue;
            auto loops = relief_outline(corner, along, v, w, d, shape);
            if (!loops) return std::unexpected(loops.error());
            append_cutouts(out, std::move(*loops));
            // Recorded only after the cut, so the next flange that shares this corner skips it.
            relieved.push_back(corner);
        }
    }
    return {};
}

// The sketched jog's two bend lines, after the part beyond it moved out by what its bends add.
std::expected<void, CadError> place_sketched_jog(DevelopState& state, BendWork& work) {
    if (!work.pending_jog) return {};
    const SketchedJogFlat& jog = *work.pending_jog;
    FlatPattern& out = state.result;
    if (jog.stretch) {
        const OutlineStretch& s = *jog.stretch;
        // Every loop is stretched, panels and relief cut-outs included, which is why this step
        // runs after the reliefs. Holes and slots move by their centres alone and keep their
        // recorded sizes.
        for (FlatLoop& loop : out.loops) loop = stretch_polyline_across_bend(s, loop);
        for (BendLine& line : work.bend_lines) {
            line.start = stretch_point_across_bend(s, line.start);
            line.end = stretch_point_across_bend(s, line.end);
        }
        for (FlatHole& hole : out.holes) hole.center = stretch_point_across_bend(s, hole.center);
        for (FlatSlot& slot : out.slots) slot.center = stretch_point_across_bend(s, slot.center);
    }
    // Reached with or without a stretch, so the jog's lines are added even when nothing had to
    // move.
    auto lines = jog_bend_lines(jog, state.outer_loop.points);
    if (!lines) return std::unexpected(lines.error());
    // The saved index puts the jog's lines among the others in development order; the minimum
    // keeps it within the list.
    const std::size_t at = std::min(jog.bend_line_index, work.bend_lines.size());
    work.bend_lines.insert(work.bend_lines.begin() + static_cast<std::ptrdiff_t>(at), lines->begin(), lines->end());
    return {};
}

}  // namespace

// Lays out each bend record, then cuts the reliefs, then applies the sketched jog, then tests the
// tabs. The first refusal ends the work and no pattern is returned.
std::expected<FlatPattern, CadError> develop_bends_and_finish(DevelopState& state) {
    BendWork work;
    work.bend_lines.reserve(state.projected_bends.size());
    for (std::size_t i = 0; i < state.projected_bends.size(); ++i) {
        if (auto developed = develop_record(state, work, i); !developed) return std::unexpected(developed.error());
    }
    if (auto corners = cut_corner_reliefs(state); !corners) return std::unexpected(corners.error());
    if (auto ends = cut_bend_end_reliefs(state); !ends) return std::unexpected(ends.error());
    if (auto jog = place_sketched_jog(state, work); !jog) return std::unexpected(jog.error());
    FlatPattern& out = state.result;
    // Runs after the reliefs and the stretch so that it judges the loops in their final places,
    // and is skipped when no flange stands on another.
    if (!work.tab_loops.empty()) {
        if (auto overlap = check_tab_overlap(out.loops, out.outline_loop_count, out.cutout_loops, work.tab_loops);
            !overlap)
            return std::unexpected(overlap.error());
    }
    out.bend_lines = std::move(work.bend_lines);
    // Moves the pattern out of the state, so the state cannot be developed a second time.
    return std::move(out);
}

}  // namespace cad::flat_develop
