/*
 * Reports differences between two topology descriptions as GoogleTest failures.
 * expect_same_topology walks both by index, with exact equality for adjacency and kinds and
 * near_figure for measured values. The list sizes are asserted first, so each later index is valid
 * in both.
 */
#pragma once
// Two topology descriptions compared entry by entry: the same faces, edges and vertices in the
// same numbering, with the same adjacency and, within a relative 1e-7, the same figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/kernel_values.h"

namespace cad::test {

// The tolerance is absolute below 1 and scales with the first argument above it: 1e-7 for 0.5,
// 1e-4 for 1000. A NaN on either side compares as different.
inline bool near_figure(double a, double b) { return std::abs(a - b) <= 1e-7 * std::max(1.0, std::abs(a)); }
inline bool near_figure(const Vec3& a, const Vec3& b) {
    return near_figure(a[0], b[0]) && near_figure(a[1], b[1]) && near_figure(a[2], b[2]);
}

// Entries are matched by position, so the same shape numbered differently fails. A failed ASSERT
// returns from this function only; the calling test goes on unless it checks for a fatal failure.
// The function must return void for ASSERT to compile.
inline void expect_same_topology(const TopologyDescription& a, const TopologyDescription& b) {
    ASSERT_EQ(a.faces.size(), b.faces.size());
    ASSERT_EQ(a.edges.size(), b.edges.size());
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (std::size_t i = 0; i < a.faces.size(); ++i) {
        const FaceInfo& f = a.faces[i];
        const FaceInfo& g = b.faces[i];
        EXPECT_EQ(f.edges, g.edges) << "face " << i;
        EXPECT_EQ(f.surface, g.surface) << "face " << i;
        EXPECT_TRUE(near_figure(f.area, g.area) && near_figure(f.centroid, g.centroid) &&
                    near_figure(f.normal, g.normal))
            << "face " << i;
    }
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        const EdgeInfo& e = a.edges[i];
        const EdgeInfo& h = b.edges[i];
        EXPECT_EQ(e.vertices, h.vertices) << "edge " << i;
        EXPECT_EQ(e.faces, h.faces) << "edge " << i;
        EXPECT_EQ(e.curve, h.curve) << "edge " << i;
        EXPECT_EQ(e.edge_class, h.edge_class) << "edge " << i;
        EXPECT_TRUE(near_figure(e.midpoint, h.midpoint) && near_figure(e.length, h.length)) << "edge " << i;
        // Fatal, because the comparison below dereferences both circles after testing only the
        // first.
        ASSERT_EQ(e.circle.has_value(), h.circle.has_value()) << "edge " << i;
        if (e.circle) {
            EXPECT_TRUE(near_figure(e.circle->center, h.circle->center) &&
                        near_figure(e.circle->radius, h.circle->radius) &&
                        near_figure(e.circle->axis, h.circle->axis) && e.circle->full == h.circle->full)
                << "edge " << i;
        }
        // Stops here for the same reason as the circle: only one of the two optionals is tested
        // before both are read.
        ASSERT_EQ(e.end_tangents.has_value(), h.end_tangents.has_value()) << "edge " << i;
        if (e.end_tangents) {
            // The two tangents are compared in order, so swapped ends do not count as equal.
            EXPECT_TRUE(near_figure((*e.end_tangents)[0], (*h.end_tangents)[0]) &&
                        near_figure((*e.end_tangents)[1], (*h.end_tangents)[1]))
                << "edge " << i;
        }
    }
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        EXPECT_TRUE(near_figure(a.vertices[i], b.vertices[i])) << "vertex " << i;
    }
}

}  // namespace cad::test
