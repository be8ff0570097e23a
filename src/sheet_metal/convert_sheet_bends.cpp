// The bends and rips of a classified sheet: where each bend's axis lies, how far its tangent lines
// sit from the sharp edge and which way it turns; which edges between panels are ripped and
// whether each ripped corner is one that can be developed; the clearances of the bends that end at
// a rip; and the refusal of bends that meet without a rip between them.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "sheet_metal/convert_sheet_internal.h"
#include "sheet_metal/convert_sheet_messages_internal.h"

namespace cad::convert_sheet_detail {

namespace text = convert_sheet_text;

namespace {

// Corner picking, clearances and the sweep over bend ends share this one distance, so they agree
// on which ends count as the same corner.
constexpr double kPointTolerance = 1e-6;

// Compares the straight-line distance, not each coordinate, which is what lets meeting_bends rule
// out points by their x difference alone.
bool near(const Vec3& a, const Vec3& b) { return norm(a - b) <= kPointTolerance; }

// Gives the index of the edge among the face's outline sides, the index edge_inward_direction and
// outline_corner_angle take. Empty when the edge is not on this face's outline.
std::optional<std::size_t> position_of(const PanelFace& face, std::uint32_t edge) {
    auto it = std::ranges::find(face.outline_edges, edge);
    if (it == face.outline_edges.end()) return std::nullopt;
    return static_cast<std::size_t>(it - face.outline_edges.begin());
}

// Material lies behind the selected faces, against their normals, unless the request reverses it.
Vec3 material_direction(const PanelFace& face, bool reverse_thickness) {
    return reverse_thickness ? face.normal : -face.normal;
}

// Builds the bend from its sharp edge: reads the two ends, finds the direction into each face,
// derives the angle, places the axis on the bisector between the faces and measures the turn about
// start to end. Each refusal comes before the arithmetic that depends on it, so a candidate that
// fails yields no bend. The clearances stay 0 here; add_clearances raises them once the rips are
// known.
std::expected<ConvertedBend, CadError> make_bend(const Classification& work, const BendCandidate& candidate) {
    const std::string label = bend_label(work, candidate);
    const PanelFace& parent = work.faces[candidate.parent];
    const PanelFace& child = work.faces[candidate.child];
    auto i = position_of(parent, candidate.edge);
    auto j = position_of(child, candidate.edge);
    if (!i || !j) return std::unexpected(refusal(text::kBendNotOnBoundary, label));

    const EdgeInfo& edge = work.topology.edges[candidate.edge];
    const auto& vertices = work.topology.vertices;
    // Checked before the lookups below, since a closed edge may not have two vertices and an index
    // past the list would read outside it.
    if (edge.vertices.size() != 2 || edge.vertices[0] >= vertices.size() || edge.vertices[1] >= vertices.size())
        return std::unexpected(refusal(text::kBendNoEnds, label));
    const Vec3 start = vertices[edge.vertices[0]];
    const Vec3 end = vertices[edge.vertices[1]];

    const double length = norm(end - start);
    // The finite test is needed because a NaN length compares false with the limit and would slip
    // through to the division.
    if (!std::isfinite(length) || length <= 1e-6) return std::unexpected(refusal(text::kBendNoLength, label));
    const Vec3 u = (end - start) * (1.0 / length);

    const Vec3 ip = edge_inward_direction(parent, *i);
    const Vec3 ic = edge_inward_direction(child, *j);

    // Rounding can put the dot product of two unit normals slightly past 1, where acos returns
    // NaN, hence the clamp. The angle is 0 for coplanar faces and pi for a face folded back on
    // itself; the two refusals below keep the tangent and the sine further down finite and away
    // from zero.
    const double angle = std::acos(std::clamp(dot(parent.normal, child.normal), -1.0, 1.0));
    if (angle < 1e-6) return std::unexpected(refusal(text::kBendFlat, label));
    if (angle > std::numbers::pi - 1e-4) return std::unexpected(refusal(text::kBendFoldsBack, label));

    const bool reverse = work.request.reverse_thickness;
    // When the child runs from the edge towards the parent's material, the selected faces wrap the
    // outside of the bend: a top face with its material below and a side face going down gives
    // true. The same test from the child's side must agree, or the two faces do not describe one
    // consistent side of the sheet.
    const bool s1 = dot(ic, material_direction(parent, reverse)) > 0;
    const bool s2 = dot(ip, material_direction(child, reverse)) > 0;
    if (s1 != s2) return std::unexpected(refusal(text::kBendChangesSides, label));
    const bool outside = s1;

    // The selected faces are the outer surface of the bend when outside, else its inner one.
    const double r = work.request.bend_radius_mm;
    // With an inside radius of 1 and a thickness of 2, an outside bend uses 3. At 90 degrees the
    // setback is tan(45) * 3 = 3 and the axis lies 3 / sin(45) = 4.243 along the bisector. For a
    // parent running along x and a child along y from the origin, that puts the axis at (3, 3) and
    // the tangent points at (3, 0) and (0, 3).
    const double radius = outside ? r + work.thickness : r;
    const double setback = std::tan(angle / 2) * radius;
    const double to_axis = radius / std::sin((std::numbers::pi - angle) / 2);
    const Vec3 bisector = normalized(ip + ic);
    const Vec3 axis_point = start + bisector * to_axis;
    const Vec3 parent_tangent = start + ip * setback;
    const Vec3 child_tangent = start + ic * setback;
    const Vec3 parent_radial = normalized(parent_tangent - axis_point);
    const Vec3 child_radial = normalized(child_tangent - axis_point);

    // For unit radials square to the edge this is the sine of the turn from parent to child about
    // start to end. In the example above the radials are (0, -1) and (-1, 0), so with the edge
    // along +z the value is -1 and the signed angle is -90 degrees.
    const double sense = dot(u, cross(parent_radial, child_radial));
    if (std::abs(sense) < 1e-9) return std::unexpected(refusal(text::kBendNoDirection, label));

    // A face that widens past the bend's ends would need material the bend zone cannot give.
    auto widens = [](const PanelFace& face, std::size_t k) {
        // Side k ends at outline corners k and k + 1, the last side wrapping to corner 0. The
        // extra 0.001 degree lets a square corner through despite rounding.
        return outline_corner_angle(face, k) > 90.001 ||
               outline_corner_angle(face, (k + 1) % face.outline.size()) > 90.001;
    };
    if (widens(parent, *i))
        return std::unexpected(refusal(text::kBendWidens, face_number(work.panel_faces[candidate.parent]), label));
    if (widens(child, *j))
        return std::unexpected(refusal(text::kBendWidens, face_number(work.panel_faces[candidate.child]), label));

    return ConvertedBend{.parent = candidate.parent,
                         .child = candidate.child,
                         .start = start,
                         .end = end,
                         .angle = angle,
                         .setback = setback,
                         .parent_inward = ip,
                         .child_inward = ic,
                         .axis_point = axis_point,
                         .parent_radial = parent_radial,
                         .signed_angle = sense > 0 ? angle : -angle,
                         .edge = candidate.edge,
                         .outside = outside};
}

// Two panel faces to separate, by face id with a below b. Both builders keep that order, and
// make_rip passes it on as first and second bend.
struct RipPair {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    double gap = 0;
};

// Order matters: (1, 2) and (2, 1) give different keys, so callers put the smaller value first.
// The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
std::uint64_t face_pair_key(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// Insert Bends: the listed rip edges, each mapped onto the panels (an edge picked on the inside
// of a wall stands for the panel in front of it); the first gap of a pair stays.
std::expected<std::vector<RipPair>, CadError> listed_rip_pairs(Classification& work) {
    const auto& edges = work.topology.edges;
    std::vector<RipPair> pairs;
    std::unordered_set<std::uint64_t> seen;
    for (std::size_t k = 0; k < work.request.rip_edges.size(); ++k) {
        const RipEdgeGap& rip = work.request.rip_edges[k];
        if (rip.edge >= edges.size()) return std::unexpected(refusal(text::kRipEdgeMissing, k + 1));
        const EdgeInfo& edge = edges[rip.edge];
        if (edge.faces.size() != 2) return std::unexpected(refusal(text::kRipEdgeNotBetween, k + 1));
        // A face that is neither a panel nor backed by one comes back unchanged, so the check
        // below refuses it.
        auto onto_panel = [&](std::uint32_t face) {
            if (work.panel_index(face)) return face;
            auto wall = wall_behind(work.cache, face);
            return wall && work.panel_index(wall->face) ? wall->face : face;
        };
        std::uint32_t a = onto_panel(edge.faces[0]);
        std::uint32_t b = onto_panel(edge.faces[1]);
        // Equal faces mean both sides of the edge stand for the same panel, which leaves nothing
        // to separate.
        if (!work.panel_index(a) || !work.panel_index(b) || a == b)
            return std::unexpected(refusal(text::kRipEdgeNotWalls, k + 1));
        // Ordering the pair first makes the inner and the outer edge of one corner count as the
        // same rip: faces 7 and 3, then 3 and 7, both become (3, 7), and the second is dropped.
        if (a > b) std::swap(a, b);
        if (seen.insert(face_pair_key(a, b)).second) pairs.push_back({a, b, rip.gap_mm});
    }
    return pairs;
}

// Convert to Sheet Metal: every edge between two panels that is not a bend is ripped, once.
std::vector<RipPair> unlisted_rip_pairs(const Classification& work,
                                        const std::unordered_set<std::uint32_t>& bend_edges) {
    std::vector<RipPair> pairs;
    for (std::size_t p = 0; p < work.faces.size(); ++p) {
        const std::uint32_t face = work.panel_faces[p];
        for (std::uint32_t e : work.faces[p].outline_edges) {
            const EdgeInfo& edge = work.topology.edges[e];
            if (bend_edges.contains(e) || edge.faces.size() != 2) continue;
            std::uint32_t other = edge.faces[0] != face ? edge.faces[0] : edge.faces[1];
            // The edge turns up in the outlines of both panels, and the lower face id claims it:
            // between faces 2 and 5 it is taken while walking 2 and passed over while walking 5.
            // An edge with the same face on both sides fails the comparison too.
            if (other > face && work.panel_index(other)) pairs.push_back({face, other, work.request.rip_gap_mm});
        }
    }
    return pairs;
}

// Accepts only a corner where two flanges of one parent panel meet: the panels must share an edge,
// hang from bends on the same parent, and have that edge leave the point where the bends meet.
// Both faces must already be panels, because the lookups are dereferenced without a test.
std::expected<ConvertedRip, CadError> make_rip(const Classification& work, const RipPair& pair) {
    const std::string label = fmt::format(text::kRipLabel, face_number(pair.a), face_number(pair.b));
    const std::size_t pa = *work.panel_index(pair.a);
    const std::size_t pb = *work.panel_index(pair.b);
    const PanelFace& a = work.faces[pa];
    const PanelFace& b = work.faces[pb];

    // The shared edge is searched for again because the pair holds faces only; a listed edge may
    // have been the one on the inside of the wall. The first match along a's outline is used.
    std::optional<std::size_t> ka;
    std::optional<std::size_t> kb;
    for (std::size_t k = 0; k < a.outline_edges.size() && !ka; ++k) {
        if (auto in_b = position_of(b, a.outline_edges[k])) {
            ka = k;
            kb = in_b;
        }
    }
    if (!ka) return std::unexpected(refusal(text::kRipNoSharedEdge, label));
    const std::uint32_t ripped = a.outline_edges[*ka];

    // The fixed face has no parent bend, so a rip along it stops here, before the indices are
    // dereferenced.
    if (!work.parent_bend[pa] || !work.parent_bend[pb]) return std::unexpected(refusal(text::kRipAlongFixed, label));
    const std::size_t x = *work.parent_bend[pa];
    const std::size_t y = *work.parent_bend[pb];
    const ConvertedBend& bx = work.bends[x];
    const ConvertedBend& by = work.bends[y];
    if (bx.parent != by.parent) return std::unexpected(refusal(text::kRipDifferentFaces, label));

    Vec3 corner;
    // Each edge lists its ends in its own order, so all four pairings are tried.
    if (near(bx.start, by.start) || near(bx.start, by.end)) {
        corner = bx.start;
    } else if (near(bx.end, by.start) || near(bx.end, by.end)) {
        corner = bx.end;
    } else {
        return std::unexpected(refusal(text::kRipNotAtCorner, label));
    }

    const auto& vertices = work.topology.vertices;
    const EdgeInfo& edge = work.topology.edges[ripped];
    bool from_corner = std::ranges::any_of(
        edge.vertices, [&](std::uint32_t v) { return v < vertices.size() && near(vertices[v], corner); });
    if (!from_corner) return std::unexpected(refusal(text::kRipNotFromCorner, label));

    // Both flanges must be convex. The small margin admits an outline point lying on a straight
    // side, whose corner angle is 180 degrees.
    for (auto [face, panel] : {std::pair{pair.a, &a}, std::pair{pair.b, &b}}) {
        for (std::size_t k = 0; k < panel->outline.size(); ++k)
            if (outline_corner_angle(*panel, k) > 180.000001)
                return std::unexpected(refusal(text::kRipNotConvex, face_number(face)));
    }

    // The difference of the two inward directions is square to the plane that halves the corner,
    // and points from b's side to a's. Inward directions (1, 0, 0) and (0, 1, 0) give (1, -1, 0)
    // before scaling. It vanishes when both flanges leave the edge the same way, so that is
    // refused before normalizing.
    const Vec3 d = edge_inward_direction(a, *ka) - edge_inward_direction(b, *kb);
    if (dot(d, d) < 1e-12) return std::unexpected(refusal(text::kRipFoldsOnto, label));

    return ConvertedRip{.first_bend = x,
                        .second_bend = y,
                        .corner = corner,
                        .direction = normalized(d),
                        .gap_mm = pair.gap,
                        .edge = ripped};
}

// The ripped corner pushes the bend zone and the flange's ripped edge past the corner far enough
// for the rip plane to cut them cleanly.
void add_clearances(Classification& work) {
    const double t = work.thickness;
    const double r = work.request.bend_radius_mm;
    for (const ConvertedRip& rip : work.rips) {
        // A thickness of 1, a radius of 2 and a gap of 0.5 give 2 + 2 + 0.5 + 1 = 5.5 mm.
        const double c = 2 * t + r + rip.gap_mm + 1;
        for (std::size_t index : {rip.first_bend, rip.second_bend}) {
            ConvertedBend& bend = work.bends[index];
            // make_rip took the corner from ends that coincide, so a bend whose start is not there
            // has its end there. The maximum keeps the larger need when several rips meet one bend
            // end.
            if (norm(bend.start - rip.corner) > kPointTolerance) {
                bend.end_clearance = std::max(bend.end_clearance, c);
            } else {
                bend.start_clearance = std::max(bend.start_clearance, c);
            }
            // The rip's bends are the parent bends of the two ripped panels, so the child is the
            // panel that owns this edge.
            work.rip_clearance[panel_edge_key(bend.child, rip.edge)] = c;
        }
    }
}

// Pairs (i < j) of bends with an end of i within the tolerance of an end of j, in ascending
// order. Ends are swept in x order so only ends close in x are compared.
std::vector<std::pair<std::size_t, std::size_t>> meeting_bends(const std::vector<ConvertedBend>& bends) {
    struct End {
        double x;
        std::size_t bend;
        Vec3 point;
    };
    std::vector<End> ends;
    ends.reserve(2 * bends.size());
    for (std::size_t i = 0; i < bends.size(); ++i) {
        ends.push_back({bends[i].start[0], i, bends[i].start});
        ends.push_back({bends[i].end[0], i, bends[i].end});
    }
    std::ranges::sort(ends, {}, &End::x);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t p = 0; p < ends.size(); ++p) {
        // Points within the tolerance cannot differ in x by more than it, so the inner loop can
        // stop at the first wider gap.
        for (std::size_t q = p + 1; q < ends.size() && ends[q].x - ends[p].x <= kPointTolerance; ++q) {
            if (ends[p].bend == ends[q].bend || !near(ends[p].point, ends[q].point)) continue;
            pairs.emplace_back(std::min(ends[p].bend, ends[q].bend), std::max(ends[p].bend, ends[q].bend));
        }
    }
    // Bends that meet at both ends are found twice, and unique removes only neighbouring repeats,
    // so the sort must come first.
    std::ranges::sort(pairs);
    auto repeats = std::ranges::unique(pairs);
    pairs.erase(repeats.begin(), repeats.end());
    return pairs;
}

}  // namespace

// Fills work.bends, then work.rips, then the clearances, and last looks for corners left unripped.
// The order is fixed: make_rip reads the bends through each panel's parent bend, and the
// clearances need both lists. Bend k comes from candidate k, which the last refusal uses for its
// labels. The faces, candidates and parent bends must be in place beforehand.
std::expected<void, CadError> classify_bends_and_rips(Classification& work) {
    work.bends.reserve(work.candidates.size());
    for (const BendCandidate& candidate : work.candidates) {
        auto bend = make_bend(work, candidate);
        if (!bend) return std::unexpected(bend.error());
        work.bends.push_back(*bend);
    }

    std::unordered_set<std::uint32_t> bend_edges;
    for (const ConvertedBend& bend : work.bends) bend_edges.insert(bend.edge);

    std::vector<RipPair> pairs;
    // The presence of the list decides, not its content: an empty bend list still rips each edge
    // between two panels.
    if (work.request.bend_edges) {
        pairs = unlisted_rip_pairs(work, bend_edges);
    } else {
        auto listed = listed_rip_pairs(work);
        if (!listed) return std::unexpected(listed.error());
        pairs = std::move(*listed);
    }
    // Sorting by face ids makes the rips, and which refusal comes first, independent of the order
    // in which different pairs were found.
    std::ranges::stable_sort(pairs, [](const RipPair& l, const RipPair& r) {
        return std::pair{l.a, l.b} < std::pair{r.a, r.b};
    });

    for (const RipPair& pair : pairs) {
        auto rip = make_rip(work, pair);
        if (!rip) return std::unexpected(rip.error());
        work.rips.push_back(*rip);
    }
    add_clearances(work);

    // These keys hold bend indices, not face ids, smaller first to match the pairs from
    // meeting_bends.
    std::unordered_set<std::uint64_t> ripped_bends;
    for (const ConvertedRip& rip : work.rips) {
        ripped_bends.insert(face_pair_key(static_cast<std::uint32_t>(std::min(rip.first_bend, rip.second_bend)),
                                          static_cast<std::uint32_t>(std::max(rip.first_bend, rip.second_bend))));
    }
    for (auto [i, j] : meeting_bends(work.bends)) {
        if (ripped_bends.contains(face_pair_key(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j))))
            continue;
        return std::unexpected(refusal(text::kBendsMeetUnripped, bend_label(work, work.candidates[i]),
                                       bend_label(work, work.candidates[j])));
    }
    return {};
}

}  // namespace cad::convert_sheet_detail
