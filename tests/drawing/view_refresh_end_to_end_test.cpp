// A drawing of a real part kept current: a 130 x 40 x 10 plate with 20 through holes is rebuilt
// through the feature evaluator, drawn as a top view, a section and a detail with dimensions; then
// the plate comes back 150 long with its last hole deleted, the views are re-projected by the
// kernel and refreshed. The dimensions stay on their edges, the one on the lost hole carries the
// lost-edge reason, and the refreshed drawing saved and reopened is equal.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "document/history.h"
#include "drawing/drawing_sheets.h"
#include "drawing/edge_reassociation.h"
#include "drawing/view_detail.h"
#include "drawing/view_labels.h"
#include "drawing/view_refresh.h"
#include "drawing/view_section.h"
#include "drawing/view_section_place.h"
#include "file_io/drawing_file.h"
#include "geometry/occt/occt_kernel.h"
#include "plate_views.h"
#include "rebuilt_part.h"
#include "support/block_feature.h"
#include "support/drawing_save.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;

constexpr Point2 kTopOrigin{20, 150};
const HlrView kTop{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
// Cut along y = 30, clear of the holes, looking at the cut face.
const Plane kCut{{0, 30, 5}, {1, 0, 0}, {0, 0, 1}};

struct Model {
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    Rebuilt built;
    ShapeHandle body() const { return built.state.body_shapes.at(0); }
};

// Nineteen holes of radius 2 on a grid of pitch 6 from (10, 10), and the twentieth alone at
// (100, 25) in its own cut, unless it was deleted.
void build(Model& m, double length, bool last_hole) {
    Document part = new_part_document("Plate");
    add_block(part, {0, 0}, {length, 40}, 10);
    add_hole_grid(part, 19, {10, 10}, 10, "Holes");
    const FeatureId last = add_hole_grid(part, 1, {100, 25}, 1, "Hole20");
    if (!last_hole) delete_feature(part, last);
    m.built = rebuild(part, *m.kernel);
    ASSERT_EQ(m.built.state.body_shapes.size(), 1u);
}

std::vector<ProjectedPolyline> top_projection(Model& m) {
    auto lines = m.kernel->hlr_project_many({m.body()}, kTop);
    EXPECT_TRUE(lines) << lines.error().to_string();
    return lines ? projected_polylines(*lines) : std::vector<ProjectedPolyline>{};
}

regenerated_view::Section section_projection(Model& m) {
    return test::section_projection(*m.kernel, m.body(), kCut, 30);
}

// The visible straight edge of a view lying on y = `y` and starting or ending at x = `x`.
std::uint64_t line_edge(const DrawingView& view, double x, double y) {
    for (std::uint64_t e = 0; e < view.edges.size(); ++e) {
        const auto& p = view.edges[e].points;
        if (!view.edges[e].visible || p.size() < 2) continue;
        const bool on_line = std::abs(p.front().y - y) < 1e-6 && std::abs(p.back().y - y) < 1e-6;
        if (on_line && (std::abs(p.front().x - x) < 1e-6 || std::abs(p.back().x - x) < 1e-6)) return e;
    }
    ADD_FAILURE() << "no line on y = " << y << " from x = " << x;
    return 0;
}

double span_x(const DrawingView& view, std::uint64_t e) {
    const auto& p = view.edges.at(e).points;
    return std::abs(p.back().x - p.front().x);
}

TEST(ViewRefreshEndToEnd, HoleDeletedAndPlateLengthened) {
    Model before;
    build(before, 130, true);
    DrawingSheetPage page;
    page.views.push_back(DrawingView{.id = 1, .name = "Top", .scale = 1});
    page.views[0].model_view = ModelViewSpec{model_view_orientation::Top{}, {1, 0, 0}, {0, 0, -1}, std::nullopt};
    page.view_origins[1] = kTopOrigin;
    page.views.push_back(DrawingView{.id = 2, .name = "SECTION A-A", .scale = 1, .section = SectionViewSpec{}});
    // The first projection goes through the refresh too, onto an empty page.
    {
        const regenerated_view::Section cut = section_projection(before);
        DrawingSheet scratch;
        std::vector<DrawingView> placed;
        ASSERT_TRUE(place_section_view(scratch, placed, "SECTION A-A", cut.projected, cut.cap_groups, 2, 0.785,
                                       {20, 40}, kCut, {}));
        page.views[1].section = placed[0].section;
        const auto first =
            refresh_drawing_views(page, {{1, regenerated_view::Edges{top_projection(before)}}, {2, cut}});
        ASSERT_TRUE(first) << first.error().to_string();
        page = first->page;
    }
    const auto detail =
        create_detail_view(page.sheet, page.views, 1, {kTopOrigin.x + 16, kTopOrigin.y + 10}, 5, 2, U'A', {200, 200});
    ASSERT_TRUE(detail) << detail.error();

    const DrawingView& top = page.views[0];
    const DrawingView& section = page.views[1];
    const DrawingView& magnified = page.views[2];
    const std::uint64_t bottom = line_edge(top, kTopOrigin.x, kTopOrigin.y);
    ASSERT_NEAR(span_x(top, bottom), 130, 1e-6);
    const std::uint64_t section_bottom = line_edge(section, 30, 50);
    ASSERT_NEAR(span_x(section, section_bottom), 130, 1e-6);
    const std::uint64_t last_pt = top.edges[bottom].points.size() - 1;
    page.dimensions = {
        Dimension{.kind = dimension_kind::Linear{{1, bottom, 0}, {1, bottom, last_pt}}, .offset = -10},
        Dimension{.kind = dimension_kind::Diameter{{1, circle_edge(top, {kTopOrigin.x + 10, kTopOrigin.y + 10}), 0}}},
        Dimension{.kind = dimension_kind::Diameter{{1, circle_edge(top, {kTopOrigin.x + 100, kTopOrigin.y + 25}), 0}}},
        Dimension{.kind = dimension_kind::Linear{{2, section_bottom, 0},
                                                 {2, section_bottom, section.edges[section_bottom].points.size() - 1}}},
        Dimension{.kind = dimension_kind::Radial{{*detail, circle_edge(magnified, magnified.detail->placement), 0}}},
    };

    Model after;
    build(after, 150, false);
    const auto r = refresh_drawing_views(
        page, {{1, regenerated_view::Edges{top_projection(after)}}, {2, section_projection(after)}});
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_TRUE(r->untouched.empty());
    EXPECT_EQ(r->unresolved, 1u);
    const DrawingSheetPage& next = r->page;
    const auto& dims = next.dimensions;
    for (const std::size_t k : {0u, 1u, 3u, 4u}) EXPECT_FALSE(dims[k].unresolved) << k << ": " << *dims[k].unresolved;
    EXPECT_EQ(dims[2].unresolved, std::string(reattach_failure_text(ReattachReason::EdgeNotFound)));
    EXPECT_EQ(dims[2].unresolved_endpoints, (std::vector<std::uint64_t>{0}));

    // The plate's length and the section's bottom follow the longer plate; the hole is the same.
    const auto& length = std::get<dimension_kind::Linear>(dims[0].kind);
    ASSERT_EQ(length.a.edge, length.b.edge);
    const auto& new_bottom = next.views[0].edges.at(length.a.edge).points;
    EXPECT_NEAR(std::abs(new_bottom.at(length.b.point).x - new_bottom.at(length.a.point).x), 150, 1e-6);
    const auto& cut = std::get<dimension_kind::Linear>(dims[3].kind);
    const auto& cut_bottom = next.views[1].edges.at(cut.a.edge).points;
    EXPECT_NEAR(std::abs(cut_bottom.at(cut.b.point).x - cut_bottom.at(cut.a.point).x), 150, 1e-6);
    const auto& hole = std::get<dimension_kind::Diameter>(dims[1].kind);
    EXPECT_EQ(hole.edge.edge, circle_edge(next.views[0], {kTopOrigin.x + 10, kTopOrigin.y + 10}));
    const auto& radial = std::get<dimension_kind::Radial>(dims[4].kind);
    EXPECT_EQ(radial.edge.edge, circle_edge(next.views[2], next.views[2].detail->placement));

    // Saved and reopened, the refreshed drawing is the same.
    TempDir dir;
    DrawingDocument drawing = new_drawing_document();
    drawing.sheets[0] = next;
    const auto path = dir / "plate.caddraw";
    ASSERT_TRUE(save_drawing_file(drawing, path));
    const auto reopened = load_drawing_file(path);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    EXPECT_EQ(*reopened, drawing);
}

}  // namespace
}  // namespace cad
