/*
 * Computes a section view in two stages: cutting solids and collecting their cut faces as hatch
 * loops, then projecting the remaining pieces together. A stored section goes the same way after
 * its frame is derived from its specification. The first kernel or hatching failure ends the work
 * with a text and no partial section. The other functions are small rules and wordings around
 * section views, and one of them relies on the text used for a stored section that misses.
 */
#include "drawing/section_projection.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "drawing/section_caps.h"
#include "drawing/view_section_place.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

HlrView hlr_view_of(const ProjectionFrame& frame) { return HlrView{frame.eye, frame.right, frame.direction}; }

}  // namespace

std::expected<regenerated_view::Section, std::string> cut_and_project_section(
    GeometryKernel& kernel, std::span<const ShapeHandle> placed, const Plane& plane, std::span<const SectionStep> steps,
    const ProjectionFrame& frame, std::string_view misses) {
    // The kernel calls and the face lookup share this one copy, so the steps that cut a solid are
    // the same ones used to find its cut faces.
    const std::vector<SectionStep> step_list(steps.begin(), steps.end());
    OwnedShapes pieces(kernel);
    std::vector<ShapeHandle> projected_pieces;
    regenerated_view::Section out;
    for (const ShapeHandle shape : placed) {
        // No steps means a plain cut with a single plane; otherwise the cut follows the stepped
        // path.
        auto cut = step_list.empty() ? kernel.section_cut_raw(shape, plane, false)
                                     : kernel.stepped_section_cut_raw(shape, plane, step_list, false);
        if (!cut) return std::unexpected("Section cut failed: " + cut.error().to_string());
        if (!*cut) continue;  // nothing of this solid lies on the kept side
        const ShapeHandle piece = **cut;
        // The piece is handed over for release before anything else can fail, so the early returns
        // below do not leak it.
        pieces.add(piece);
        auto topology = kernel.topology(piece);
        if (!topology) return std::unexpected("Section topology failed: " + topology.error().to_string());
        // A piece without faces has nothing to hatch or draw; it is left out of the projection but
        // still released with the others.
        if (topology->faces.empty()) continue;
        for (const std::uint32_t index : faces_in_plane_or_steps(*topology, plane, step_list)) {
            const FaceInfo& face = topology->faces[index];
            // Loops read in the view's own axes, from the plane of the step the face lies on.
            const Plane cap_plane = section_cap_plane(cap_face_section_plane(plane, step_list, face), frame);
            auto loops = cap_face_loops(*topology, face, cap_plane);
            // One cut face that cannot be turned into loops fails the whole section, so no view
            // appears with part of its hatching absent.
            if (!loops) return std::unexpected("Section cap cannot be hatched: " + loops.error());
            out.cap_groups.push_back(std::move(*loops));
        }
        // A piece is projected even when it has no face in the plane, so solids behind the cut
        // still appear in the view.
        projected_pieces.push_back(piece);
    }
    // Pieces alone are not enough: without a single cut face the plane has crossed nothing, and
    // the caller's own wording is returned.
    if (out.cap_groups.empty() || projected_pieces.empty()) return std::unexpected(std::string(misses));
    // The pieces go in together so that hidden-line removal can let one hide the edges of another.
    auto projected = kernel.hlr_project_many(projected_pieces, hlr_view_of(frame));
    if (!projected) return std::unexpected("Section projection failed: " + projected.error().to_string());
    out.projected = std::move(*projected);
    return out;
}

std::expected<regenerated_view::Section, std::string> reproject_section_view(GeometryKernel& kernel,
                                                                             std::span<const ShapeHandle> placed,
                                                                             const SectionViewSpec& section) {
    const auto frame = section_view_frame(section);
    if (!frame) return std::unexpected(frame.error());
    return cut_and_project_section(kernel, placed, section.plane, section.segments, *frame, kStoredSectionMissesSolid);
}

std::optional<ProjectionExtent> projection_extent(std::span<const HlrPolyline> lines) {
    std::optional<ProjectionExtent> box;
    for (const HlrPolyline& line : lines)
        for (const Vec2& p : line.points) {
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
            // The first finite point sets both corners, so no artificial starting box can leak
            // into the result. Points (2, 5) and (-1, 7) give min (-1, 5) and max (2, 7).
            if (!box) {
                box = ProjectionExtent{{p[0], p[1]}, {p[0], p[1]}};
                continue;
            }
            box->min = {std::min(box->min.x, p[0]), std::min(box->min.y, p[1])};
            box->max = {std::max(box->max.x, p[0]), std::max(box->max.y, p[1])};
        }
    return box;
}

std::string section_update_failure(std::string_view view_name, std::string_view reason) {
    return fmt::format("{} cannot be updated: {}", view_name, reason);
}

bool section_steps_out_of_order(std::span<const SectionStep> steps) {
    for (std::size_t i = 1; i < steps.size(); ++i)
        if (!(steps[i - 1].at < steps[i].at)) return true;
    return false;
}

std::string moved_clear_status(std::string status, const DrawingSheetPage& page, std::span<const ViewId> cleared) {
    std::vector<std::string_view> names;
    for (const ViewId id : cleared) {
        const auto view = std::ranges::find(page.views, id, &DrawingView::id);
        // An id the page does not have is skipped. The names are borrowed from the page, which
        // outlives the list.
        if (view != page.views.end()) names.push_back(view->name);
    }
    if (names.empty()) return status;
    return fmt::format("{}, moved along its projection line clear of {}", status, fmt::join(names, ", "));
}

std::string cutting_line_error_text(std::string_view text) {
    // This fragment comes from kStoredSectionMissesSolid; rewording that constant without changing
    // it here would let the raw reason through instead of the hint.
    if (text.find("no longer crosses") != std::string_view::npos)
        return "The cutting line does not cross a visible solid. Draw it across the part.";
    return std::string(text);
}

}  // namespace cad
