// The classification of a converted solid: the input checks, the thickness, and the search from
// the fixed face for the panels and the bends that join them (listed bend edges for Convert to
// Sheet Metal, every sharp edge between walls for Insert Bends). The bend geometry, the rips and
// the panel outlines follow in convert_sheet_bends.cpp and convert_sheet_outlines.cpp.

#include "sheet_metal/convert_sheet.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>

#include "cad_core/format.h"
#include "sheet_metal/convert_sheet_internal.h"
#include "sheet_metal/convert_sheet_messages_internal.h"

namespace cad {

namespace text = convert_sheet_text;
using namespace convert_sheet_detail;

namespace {

constexpr double kMinRipGap = 0.001;

bool positive(double v) { return std::isfinite(v) && v > 0; }

std::expected<void, CadError> check_inputs(const ConvertSheetSpec& request) {
    if (!positive(request.bend_radius_mm)) return std::unexpected(refusal(text::kBendRadius));
    if (request.thickness_mm && !positive(*request.thickness_mm)) return std::unexpected(refusal(text::kThickness));
    if (request.bend_edges) {
        auto gap_ok = [](double gap) { return std::isfinite(gap) && gap >= kMinRipGap; };
        bool ok = gap_ok(request.rip_gap_mm) &&
                  std::ranges::all_of(request.rip_edges, [&](const RipEdgeGap& rip) { return gap_ok(rip.gap_mm); });
        if (!ok) return std::unexpected(refusal(text::kRipGap, num(kMinRipGap)));
    }
    return {};
}

std::uint64_t face_pair_key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// The face across `edge` from `face`: the first of its faces that is not `face`.
std::uint32_t other_face(const EdgeInfo& edge, std::uint32_t face) {
    return edge.faces[0] != face ? edge.faces[0] : edge.faces[1];
}

void add_panel(Classification& work, std::uint32_t face, BendCandidate candidate, std::deque<std::size_t>& queue) {
    std::size_t index = work.panel_faces.size();
    candidate.child = index;
    work.panel_faces.push_back(face);
    work.panel_of.emplace(face, index);
    work.parent_bend.push_back(work.candidates.size());
    work.candidates.push_back(candidate);
    queue.push_back(index);
}

// Convert to Sheet Metal: the panels are reached from the fixed face through the listed edges,
// level by level, and within one panel in the order the edges are listed.
std::expected<void, CadError> find_listed_bends(Classification& work, const std::vector<std::uint32_t>& listed) {
    const auto& edges = work.topology.edges;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        if (listed[k] >= edges.size()) return std::unexpected(refusal(text::kBendEdgeMissing, k + 1));
        const EdgeInfo& edge = edges[listed[k]];
        if (edge.curve != CurveKind::Line) return std::unexpected(refusal(text::kBendEdgeCurved, k + 1));
        if (edge.faces.size() != 2) return std::unexpected(refusal(text::kBendEdgeNotBetween, k + 1));
    }

    // Listed edges by face, so each panel looks only at its own; each list keeps list order.
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> listed_at;
    for (std::size_t k = 0; k < listed.size(); ++k)
        for (std::uint32_t face : edges[listed[k]].faces) listed_at[face].push_back(k);

    std::vector<bool> used(listed.size(), false);
    std::deque<std::size_t> queue{0};
    while (!queue.empty()) {
        std::size_t current = queue.front();
        queue.pop_front();
        std::uint32_t cur = work.panel_faces[current];
        auto at = listed_at.find(cur);
        if (at == listed_at.end()) continue;
        for (std::size_t k : at->second) {
            if (used[k]) continue;
            used[k] = true;
            std::uint32_t next = other_face(edges[listed[k]], cur);
            if (work.panel_index(next)) return std::unexpected(refusal(text::kBendEdgeClosesLoop, k + 1));
            auto panel = panel_face(work.cache, next);
            if (!panel) {
                std::string face = fmt::format(text::kFace, face_number(next), panel_face_defect_text(panel.error()));
                return std::unexpected(refusal(text::kBendEdgeLeadsTo, k + 1, face));
            }
            add_panel(work, next, BendCandidate{.listed_position = k + 1, .parent = current, .edge = listed[k]}, queue);
        }
    }
    auto unused = std::ranges::find(used, false);
    if (unused != used.end()) return std::unexpected(refusal(text::kBendEdgeUnreached, (unused - used.begin()) + 1));
    return {};
}

// Insert Bends: every sharp straight edge between two walls of the sheet's thickness bends,
// except the ripped ones. Edges that would close a loop of bends are collected and refused
// together, so the user can rip them all at once.
std::expected<void, CadError> find_wall_bends(Classification& work) {
    const auto& edges = work.topology.edges;
    const double t = work.thickness;

    // An edge picked on either side of a wall rips both sides.
    std::unordered_set<std::uint64_t> ripped;
    for (const RipEdgeGap& rip : work.request.rip_edges) {
        if (rip.edge >= edges.size() || edges[rip.edge].faces.size() != 2) continue;
        std::uint32_t a = edges[rip.edge].faces[0];
        std::uint32_t b = edges[rip.edge].faces[1];
        ripped.insert(face_pair_key(a, b));
        auto wall_a = wall_behind(work.cache, a);
        auto wall_b = wall_behind(work.cache, b);
        if (wall_a && wall_b) ripped.insert(face_pair_key(wall_a->face, wall_b->face));
    }

    std::unordered_set<std::uint32_t> candidate_edges;
    std::unordered_set<std::uint32_t> loop_edge_set;
    std::vector<std::uint32_t> loop_edges;
    const double tol = std::max(t, 1.0) * 1e-5;

    std::deque<std::size_t> queue{0};
    while (!queue.empty()) {
        std::size_t current = queue.front();
        queue.pop_front();
        std::uint32_t cur = work.panel_faces[current];
        // Every panel was accepted by panel_face before it joined the queue.
        const PanelFace& cur_face = panel_face(work.cache, cur).value().get();
        for (std::uint32_t e : cur_face.outline_edges) {
            const EdgeInfo& edge = edges[e];
            if (edge.faces.size() != 2) continue;
            if (ripped.contains(face_pair_key(edge.faces[0], edge.faces[1]))) continue;
            if (edge.curve != CurveKind::Line) continue;
            std::uint32_t n = other_face(edge, cur);
            if (n == cur) continue;
            auto n_face = panel_face(work.cache, n);
            if (!n_face) continue;
            auto n_wall = wall_behind(work.cache, n);
            if (!n_wall) continue;  // not a wall: a narrow edge face of the sheet, for one
            double d = n_wall->distance_mm;
            double normals = dot(cur_face.normal, n_face->get().normal);
            if (std::abs(d - t) <= tol) {
                if (normals > 0.999999999)
                    return std::unexpected(refusal(text::kSplitWall, face_number(cur), face_number(n)));
                if (work.panel_index(n)) {
                    if (!candidate_edges.contains(e) && loop_edge_set.insert(e).second) loop_edges.push_back(e);
                    continue;
                }
                candidate_edges.insert(e);
                add_panel(work, n, BendCandidate{.listed_position = std::nullopt, .parent = current, .edge = e}, queue);
            } else if (std::abs(normals) < 0.999999999) {
                return std::unexpected(refusal(text::kUnevenWalls, face_number(n), num(d), num(t)));
            }
        }
    }
    if (!loop_edges.empty()) {
        std::size_t m = loop_edges.size();
        return std::unexpected(refusal(text::kClosedLoop, m, m == 1 ? "edge" : "edges", m == 1 ? "it" : "them"));
    }
    return {};
}

}  // namespace

namespace convert_sheet_detail {

std::string bend_label(const Classification& work, const BendCandidate& candidate) {
    if (candidate.listed_position) return fmt::format(text::kListedBend, *candidate.listed_position);
    return fmt::format(text::kFoundBend, face_number(work.panel_faces[candidate.parent]),
                       face_number(work.panel_faces[candidate.child]));
}

}  // namespace convert_sheet_detail

std::expected<ConvertedSheet, CadError> find_bend_and_rip_edges(const TopologyDescription& topology,
                                                                const ConvertSheetSpec& request) {
    if (auto ok = check_inputs(request); !ok) return std::unexpected(ok.error());

    Classification work(topology, request);
    if (auto fixed = panel_face(work.cache, request.fixed_face); !fixed)
        return std::unexpected(refusal(text::kFixedFace, panel_face_defect_text(fixed.error())));

    if (request.thickness_mm) {
        work.thickness = *request.thickness_mm;
    } else {
        auto wall = wall_behind(work.cache, request.fixed_face);
        if (!wall) return std::unexpected(refusal(text::kNotThinWalled));
        work.thickness = wall->distance_mm;
    }

    work.panel_faces = {request.fixed_face};
    work.panel_of = {{request.fixed_face, 0}};
    work.parent_bend = {std::nullopt};
    auto found = request.bend_edges ? find_listed_bends(work, *request.bend_edges) : find_wall_bends(work);
    if (!found) return std::unexpected(found.error());

    work.faces.reserve(work.panel_faces.size());
    for (std::uint32_t face : work.panel_faces) {
        auto owned = owned_panel_face(work.cache, face);
        if (!owned) return std::unexpected(CadError::other(owned.error()));
        work.faces.push_back(std::move(*owned));
    }

    if (auto ok = classify_bends_and_rips(work); !ok) return std::unexpected(ok.error());
    auto panels = converted_panels(work);
    if (!panels) return std::unexpected(panels.error());

    return ConvertedSheet{.panels = std::move(*panels),
                          .bends = std::move(work.bends),
                          .rips = std::move(work.rips),
                          .thickness_mm = work.thickness,
                          .bend_radius_mm = request.bend_radius_mm};
}

}  // namespace cad
