// The flat region of each panel of a classified sheet: a frame on the panel's plane whose normal
// points into the material, the face outline in it, the bend edges moved in by their setback and
// the ripped edges moved out by their clearance, and the corner reliefs notched in where two
// flanges of the panel meet. The unfold lays these regions out and adds the bend zones between.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "cad_core/format.h"
#include "document/profile_transforms.h"
#include "sheet_metal/convert_sheet_internal.h"
#include "sheet_metal/convert_sheet_messages_internal.h"

namespace cad::convert_sheet_detail {

namespace text = convert_sheet_text;

namespace {

struct CornerRelief {
    Vec2 to_prev{};
    Vec2 to_next{};
    std::size_t vertex = 0;
    double extent_prev = 0;
    double extent_next = 0;
};

Vec2 unit(const Vec2& v) {
    double n = norm(v);
    return n > 0 ? v * (1.0 / n) : v;
}

PlaneFrame panel_frame(const Classification& work, std::size_t panel, const Vec3& material) {
    const PanelFace& face = work.faces[panel];
    if (!work.parent_bend[panel]) return fixed_face_frame(material, face.outline[0]);
    const ConvertedBend& bend = work.bends[*work.parent_bend[panel]];
    return plane_frame(material, bend.start, normalized(bend.end - bend.start));
}

// The reliefs at the ripped corners between two flanges that grow from this panel.
std::expected<std::vector<CornerRelief>, CadError> corner_reliefs(const Classification& work, std::size_t panel,
                                                                  const std::vector<std::size_t>& rips,
                                                                  const PlaneFrame& frame,
                                                                  const std::vector<Vec2>& outline,
                                                                  const std::vector<Vec2>& moved) {
    std::vector<CornerRelief> reliefs;
    const ConvertSheetSpec& request = work.request;
    const std::size_t n = outline.size();
    for (std::size_t index : rips) {
        const ConvertedRip& rip = work.rips[index];
        const ConvertedBend& bend = work.bends[rip.first_bend];
        const Vec2 corner = frame_coordinates(frame, rip.corner);
        auto at = std::ranges::find_if(outline, [&](const Vec2& p) { return norm(p - corner) <= 1e-6; });
        if (at == outline.end()) continue;
        const std::size_t k = static_cast<std::size_t>(at - outline.begin());

        const Vec2 cur = moved[k];
        const Vec2 towards_next = moved[(k + 1) % n] - cur;
        const Vec2 towards_prev = moved[(k + n - 1) % n] - cur;
        CornerRelief relief{.to_prev = unit(towards_prev), .to_next = unit(towards_next), .vertex = k};

        const Vec2 bend_start = frame_coordinates(frame, bend.start);
        const Vec2 along = unit(frame_coordinates(frame, bend.start + normalized(bend.end - bend.start)) - bend_start);
        // The relief is as wide as given along the bend and as deep as given across it.
        if (std::abs(dot(along, relief.to_next)) > 0.5) {
            relief.extent_next = request.relief_width_mm;
            relief.extent_prev = request.relief_depth_mm;
        } else {
            relief.extent_next = request.relief_depth_mm;
            relief.extent_prev = request.relief_width_mm;
        }
        if (!(relief.extent_next < norm(towards_next) - 1e-6 && relief.extent_prev < norm(towards_prev) - 1e-6)) {
            return std::unexpected(refusal(text::kReliefDoesNotFit, num(request.relief_width_mm),
                                           num(request.relief_depth_mm), face_number(work.panel_faces[panel])));
        }
        reliefs.push_back(relief);
    }
    return reliefs;
}

// Bends by edge id, and the rips whose flanges grow from each panel (in rip order), so each
// panel looks only at its own.
struct PanelLinks {
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> bends_by_edge;
    std::unordered_map<std::size_t, std::vector<std::size_t>> rips_from;
};

std::expected<ConvertedPanel, CadError> converted_panel(const Classification& work, std::size_t panel,
                                                        const PanelLinks& links) {
    const PanelFace& face = work.faces[panel];
    const std::uint32_t face_id = work.panel_faces[panel];
    const Vec3 material = work.request.reverse_thickness ? face.normal : -face.normal;
    const PlaneFrame frame = panel_frame(work, panel, material);

    // The outline runs counter-clockwise about the material direction.
    std::vector<Vec3> points = face.outline;
    std::vector<std::uint32_t> edges = face.outline_edges;
    const std::size_t n = points.size();
    if (dot(face.normal, material) < 0) {
        // The edge ids ride as the loop's tags, so each stays with its edge; their bits pass
        // through the signed tags unchanged.
        EdgeLoop loop{.points = std::move(points), .tags = {}};
        loop.tags.reserve(edges.size());
        for (const std::uint32_t edge : edges) loop.tags.push_back(static_cast<std::int32_t>(edge));
        EdgeLoop reversed = reverse_edge_loop(loop);
        points = std::move(reversed.points);
        for (std::size_t k = 0; k < reversed.tags.size(); ++k) edges[k] = static_cast<std::uint32_t>(reversed.tags[k]);
    }

    const std::vector<Vec2> outline = project_to_plane_frame(points, frame);

    std::vector<double> offsets(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        if (auto rip = work.rip_clearance.find(panel_edge_key(panel, edges[k])); rip != work.rip_clearance.end()) {
            offsets[k] = -rip->second;
            continue;
        }
        auto bends = links.bends_by_edge.find(edges[k]);
        if (bends == links.bends_by_edge.end()) continue;
        for (std::size_t b : bends->second) {
            const ConvertedBend& bend = work.bends[b];
            if (bend.parent == panel || bend.child == panel) {
                offsets[k] = bend.setback;
                break;
            }
        }
    }

    auto moved = check_bend_setback(outline, offsets);
    if (!moved) return std::unexpected(refusal(text::kTooSmallForBends, face_number(face_id), moved.error()));

    std::vector<Vec2> flat = std::move(*moved);
    auto rips = links.rips_from.find(panel);
    if (work.request.relief && rips != links.rips_from.end()) {
        auto reliefs = corner_reliefs(work, panel, rips->second, frame, outline, flat);
        if (!reliefs) return std::unexpected(reliefs.error());
        // Highest vertex first, so the indices of the corners still to notch stay valid.
        std::ranges::stable_sort(*reliefs, std::greater{}, &CornerRelief::vertex);
        const bool rounded = *work.request.relief == Relief::Obround;
        for (const CornerRelief& relief : *reliefs) {
            const Vec2 corner = flat[relief.vertex];
            auto notch = corner_relief_outline(corner, relief.to_prev, relief.to_next, relief.extent_prev,
                                               relief.extent_next, rounded);
            auto at = flat.erase(flat.begin() + static_cast<std::ptrdiff_t>(relief.vertex));
            flat.insert(at, notch.begin(), notch.end());
        }
    }
    if (!is_simple_outline(flat)) return std::unexpected(refusal(text::kTooSmallForReliefs, face_number(face_id)));

    return ConvertedPanel{.parent_bend = work.parent_bend[panel],
                          .outline = std::move(outline),
                          .flat_outline = std::move(flat),
                          .origin = frame.origin,
                          .x_axis = frame.x_axis,
                          .y_axis = frame.y_axis,
                          .face = face_id};
}

}  // namespace

std::expected<std::vector<ConvertedPanel>, CadError> converted_panels(const Classification& work) {
    PanelLinks links;
    for (std::size_t b = 0; b < work.bends.size(); ++b) links.bends_by_edge[work.bends[b].edge].push_back(b);
    for (std::size_t r = 0; r < work.rips.size(); ++r)
        links.rips_from[work.bends[work.rips[r].first_bend].parent].push_back(r);

    std::vector<ConvertedPanel> panels;
    panels.reserve(work.faces.size());
    for (std::size_t panel = 0; panel < work.faces.size(); ++panel) {
        auto converted = converted_panel(work, panel, links);
        if (!converted) return std::unexpected(converted.error());
        panels.push_back(std::move(*converted));
    }
    return panels;
}

}  // namespace cad::convert_sheet_detail
