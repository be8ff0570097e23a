#pragma once
// The kernel's views of a part as the drawing tests feed them to the refresh: hidden-line
// polylines as projected edges, a section cut with its cap loops, and the lookup of a circular
// edge. Header only; failures are reported through gtest and give empty results.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawing/edge_reassociation.h"
#include "drawing/section_caps.h"
#include "drawing/view_refresh.h"
#include "drawing/view_section.h"
#include "geometry/kernel.h"

namespace cad::test {

inline std::vector<ProjectedPolyline> projected_polylines(const std::vector<HlrPolyline>& lines) {
    std::vector<ProjectedPolyline> out;
    for (const HlrPolyline& l : lines) {
        ProjectedPolyline p{{}, l.hidden};
        for (const Vec2& v : l.points) p.points.push_back({v[0], v[1]});
        out.push_back(std::move(p));
    }
    return out;
}

// The body cut by `cut` (keeping the side its normal looks at), projected onto the cut plane,
// with the cap loops of the faces that lie in the plane at `cut_y` along the model's y axis.
inline regenerated_view::Section section_projection(GeometryKernel& kernel, ShapeHandle body, const Plane& cut,
                                                    double cut_y) {
    regenerated_view::Section out;
    const auto frame = section_plane_frame(cut);
    EXPECT_TRUE(frame);
    const auto kept = kernel.stepped_section_cut(body, cut, {}, false);
    EXPECT_TRUE(kept) << kept.error().to_string();
    if (!frame || !kept) return out;
    const auto topology = kernel.topology(*kept);
    const auto projected = kernel.hlr_project_many({*kept}, HlrView{cut.origin, frame->right, frame->direction});
    EXPECT_TRUE(topology && projected);
    if (!topology || !projected) return out;
    out.projected = *projected;
    for (const FaceInfo& face : topology->faces) {
        if (face.surface != SurfaceKind::Plane || std::abs(face.centroid[1] - cut_y) > 1e-6) continue;
        auto loops = cap_face_loops(*topology, face, section_cap_plane(cut, *frame));
        EXPECT_TRUE(loops) << loops.error();
        if (loops) out.cap_groups.push_back(std::move(*loops));
    }
    EXPECT_EQ(out.cap_groups.size(), 1u);
    return out;
}

// The visible edge of a view that is a circle about `centre`.
inline std::uint64_t circle_edge(const DrawingView& view, Point2 centre) {
    for (std::uint64_t e = 0; e < view.edges.size(); ++e) {
        if (!view.edges[e].visible) continue;
        const EdgeShape shape = fit_circle_to_points(view.edges[e]);
        if (const auto* c = std::get_if<edge_shape::Circle>(&shape))
            if (std::hypot(c->centre.x - centre.x, c->centre.y - centre.y) < 0.01) return e;
    }
    ADD_FAILURE() << "no circle at " << centre.x << ", " << centre.y;
    return 0;
}

}  // namespace cad::test
