// Every kind of view made from a real part on the kernel (the four standard views, a model view
// with a projected, an auxiliary, a section, a detail view, a broken view and a flat pattern),
// saved and opened again: deleting one view takes off the sheet exactly what making it put there
// (and, for a detail view's parent, the callout drawn on it), and deleting them all leaves the
// view layers empty and no page record naming a view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/section_caps.h"
#include "drawing/standard_views.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_edit.h"
#include "drawing/view_flat_pattern.h"
#include "drawing/view_labels.h"
#include "drawing/view_projected.h"
#include "drawing/view_refresh.h"
#include "drawing/view_section.h"
#include "drawing/view_section_place.h"
#include "file_io/drawing_file.h"
#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "plate_views.h"
#include "support/drawing_save.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;
using Entities = std::map<std::string, std::vector<DrawingEntity>>;

// The entities of each layer; "VIEW_LABELS" is left out: the composer lays that layer out afresh
// from the views every time it draws the sheet.
Entities by_layer(const DrawingSheet& sheet) {
    Entities out;
    for (const Layer& layer : sheet.layers)
        if (layer.name != "VIEW_LABELS")
            for (const DrawingEntity& e : layer.entities) out[layer.name].push_back(e);
    return out;
}

// What `after` holds beyond `before`, layer by layer (each entity of `before` cancels one equal).
Entities added(const Entities& before, const Entities& after) {
    Entities out;
    for (const auto& [name, entities] : after) {
        std::vector<DrawingEntity> rest = entities;
        if (const auto it = before.find(name); it != before.end())
            for (const DrawingEntity& e : it->second)
                if (const auto hit = std::ranges::find(rest, e); hit != rest.end()) rest.erase(hit);
        if (!rest.empty()) out[name] = std::move(rest);
    }
    return out;
}

Entities without(Entities all, const Entities& removed) {
    for (const auto& [name, entities] : removed)
        for (const DrawingEntity& e : entities) {
            auto& list = all[name];
            if (const auto hit = std::ranges::find(list, e); hit != list.end()) list.erase(hit);
        }
    std::erase_if(all, [](const auto& entry) { return entry.second.empty(); });
    return all;
}

std::vector<ViewEdge> placed_edges(std::span<const HlrPolyline> projected, Point2 offset) {
    std::vector<ViewEdge> edges;
    for (const HlrPolyline& line : projected) {
        ViewEdge edge{{}, !line.hidden, std::nullopt, std::nullopt};
        for (const Vec2& p : line.points) edge.points.push_back({p[0] + offset.x, p[1] + offset.y});
        edges.push_back(std::move(edge));
    }
    return edges;
}

ViewId next_id(const std::vector<DrawingView>& views) {
    ViewId id = 0;
    for (const DrawingView& v : views) id = std::max(id, v.id + 1);
    return id;
}

FlatPattern plate_pattern() {
    FlatPattern p;
    p.loops = {FlatLoop{{{0, 0}, {60, 0}, {60, 30}, {0, 30}}, true}};
    p.outline_loop_count = 1;
    p.bend_lines = {BendLine{{30, 0}, {30, 30}, 90, 1, false}};
    return p;
}

struct Built {
    DrawingSheetPage page;
    std::map<ViewId, Entities> own;           // what making each view put on the sheet
    std::map<ViewId, RegeneratedView> again;  // each view's projection, as a refresh takes it
    ViewId model = 0;
    ViewId detail = 0;
};

Built build_every_kind(OcctKernel& kernel) {
    // A 40 x 20 x 10 block with a through hole, so that views have hidden lines.
    const ShapeHandle body =
        ok(kernel.extrude(profile_of({rect_contour(0, 0, 40, 20), circle_contour(30, 10, 4)}), distance(10)));
    auto project = [&](Vec3 right, Vec3 sight) {
        return ok(kernel.hlr_project_many({body}, HlrView{{0, 0, 0}, right, sight}));
    };
    auto edges_of = [&](Vec3 right, Vec3 sight) {
        return RegeneratedView{regenerated_view::Edges{projected_polylines(project(right, sight))}};
    };

    Built b;
    DrawingSheetPage& page = b.page;
    std::vector<TypedView> typed;
    using O = StandardViewOrientation;
    const std::pair<const char*, O> orientations[] = {
        {"Front", O::Front}, {"Top", O::Top}, {"Right", O::Right}, {"Isometric", O::Isometric}};
    for (const auto& [name, o] : orientations) {
        const StandardViewBasis basis = standard_view_basis(ViewFrames::LegacyMirrored, o);
        TypedView view{name, {}, o};
        for (const HlrPolyline& line : project(basis.right, basis.sight)) {
            TypedViewEdge edge{{}, line.hidden};
            for (const Vec2& p : line.points) edge.points.push_back({p[0], p[1]});
            view.edges.push_back(std::move(edge));
        }
        typed.push_back(std::move(view));
    }
    auto standard = create_standard_views(typed, false, false, std::nullopt, 1.0);
    EXPECT_TRUE(standard) << standard.error().to_string();
    page.sheet = standard->sheet;
    page.views = standard->views;
    page.standard_views = standard->standard_views;
    for (const DrawingView& v : page.views)
        for (const ViewEdge& e : v.edges) b.own[v.id][e.visible ? "VISIBLE" : "HIDDEN"].push_back(edge_polyline(e));
    for (const auto& [o, id] : page.standard_views->views) {
        const StandardViewBasis basis = standard_view_basis(ViewFrames::LegacyMirrored, o);
        b.again[id] = edges_of(basis.right, basis.sight);
    }

    // Each further view is made in one step; what the step added is the view's own.
    auto step = [&](auto make) {
        const Entities before = by_layer(page.sheet);
        const ViewId id = make();
        b.own[id] = added(before, by_layer(page.sheet));
        EXPECT_FALSE(b.own[id].empty()) << id;
        return id;
    };
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    b.model = step([&] {
        DrawingView v{.id = next_id(page.views), .name = "Model"};
        v.edges = placed_edges(project(x, y), {600, 100});
        v.model_view = ModelViewSpec{model_view_orientation::Front{}, x, y, std::nullopt};
        add_edge_polylines(page.sheet, v.edges);
        page.view_origins[v.id] = {600, 100};
        page.views.push_back(v);
        b.again[v.id] = edges_of(x, y);
        return v.id;
    });
    step([&] {
        DrawingView v{.id = next_id(page.views), .name = "Projected"};
        v.edges = placed_edges(project(x, -1.0 * z), {0, 0});
        v.projected = ProjectedViewSpec{b.model, ProjectionSide::Up};
        add_edge_polylines(page.sheet, v.edges);
        page.views.push_back(v);
        EXPECT_TRUE(place_projected_view(page, v.id, 10));
        b.again[v.id] = edges_of(x, -1.0 * z);
        return v.id;
    });
    step([&] {
        // Seen across the block's right-hand end, placed below the model view.
        DrawingView v{.id = next_id(page.views), .name = "VIEW A"};
        v.edges = placed_edges(project(y, -1.0 * x), {600, -150});
        v.auxiliary = AuxiliaryViewSpec{b.model, 1, {0, 0, 1}};
        add_edge_polylines(page.sheet, v.edges);
        page.views.push_back(v);
        b.again[v.id] = edges_of(y, -1.0 * x);
        return v.id;
    });
    step([&] {
        const Plane plane{{0, 0, 5}, x, y};
        const auto frame = section_plane_frame(plane);
        EXPECT_TRUE(frame);
        const ShapeHandle kept = ok(kernel.stepped_section_cut(body, plane, {}, false));
        const TopologyDescription topology = ok(kernel.topology(kept));
        std::vector<std::vector<CapLoop>> caps;
        for (const FaceInfo& face : topology.faces) {
            if (face.surface != SurfaceKind::Plane || std::abs(face.centroid[2] - 5) > 1e-6) continue;
            auto loops = cap_face_loops(topology, face, section_cap_plane(plane, *frame));
            EXPECT_TRUE(loops);
            caps.push_back(*loops);
        }
        const auto projected =
            ok(kernel.hlr_project_many({kept}, HlrView{plane.origin, frame->right, frame->direction}));
        auto id =
            place_section_view(page.sheet, page.views, "SECTION B-B", projected, caps, 2, 0.785, {900, 100}, plane, {});
        EXPECT_TRUE(id) << id.error();
        b.again[*id] = regenerated_view::Section{projected, caps};
        return *id;
    });
    b.detail = step([&] {
        // Round the hole, as the model view shows it.
        auto id = create_detail_view(page.sheet, page.views, b.model, {630, 105}, 6, 2, U'C', {1000, -300});
        EXPECT_TRUE(id) << id.error();
        return *id;
    });
    step([&] {
        DrawingView v{.id = next_id(page.views), .name = "Broken"};
        v.edges = placed_edges(project(x, y), {1300, 100});
        v.model_view = ModelViewSpec{model_view_orientation::Front{}, x, y, std::nullopt};
        add_edge_polylines(page.sheet, v.edges);
        page.views.push_back(v);
        const auto broken =
            add_view_break(page.sheet, page.views, page.dimensions, v.id,
                           BrokenViewSpec{BreakAxis::Horizontal, {{1310, 1322}}, 3, BreakStyle::Straight});
        EXPECT_TRUE(broken) << broken.error();
        b.again[v.id] = edges_of(x, y);
        return v.id;
    });
    step([&] {
        auto id =
            place_flat_pattern_view(page.sheet.layers, page.views, "Flat Pattern", plate_pattern(), 1, {1600, 100});
        EXPECT_TRUE(id) << id.error();
        page.flat_pattern_view = FlatPatternViewSpec{*id, {1600, 100}, 1};
        b.again[*id] = regenerated_view::FlatPattern{plate_pattern()};
        return *id;
    });
    page.view_shading.push_back(ViewShading{3, true, {}, {}});
    return b;
}

// Deleting every view leaves the view layers empty and no page record naming a view.
void expect_deleting_all_leaves_nothing(const DrawingSheetPage& page) {
    DrawingSheetPage copy = page;
    for (const DrawingView& view : page.views) ASSERT_TRUE(delete_drawing_view(copy, view.id)) << view.name;
    EXPECT_EQ(by_layer(copy.sheet), Entities{});
    EXPECT_TRUE(copy.views.empty());
    EXPECT_FALSE(copy.standard_views);
    EXPECT_FALSE(copy.flat_pattern_view);
    EXPECT_TRUE(copy.view_origins.empty());
    EXPECT_TRUE(copy.view_shading.empty());
}

TEST(ViewEditLifecycle, DeletingEachKindTakesOffWhatMakingItPutThere) {
    OcctKernel kernel;
    const Built built = build_every_kind(kernel);
    ASSERT_EQ(built.page.views.size(), 11u);

    TempDir dir;
    DrawingDocument doc;
    doc.sheets = {built.page};
    ASSERT_TRUE(save_drawing_file(doc, dir / "every.caddraw"));
    const auto opened = load_drawing_file(dir / "every.caddraw");
    ASSERT_TRUE(opened) << opened.error().to_string();
    ASSERT_EQ(opened->sheets.size(), 1u);
    const DrawingSheetPage& page = opened->sheets[0];
    ASSERT_EQ(page, built.page) << "the file keeps the page exactly";

    const Entities all = by_layer(page.sheet);
    for (const DrawingView& view : page.views) {
        SCOPED_TRACE(view.name);
        Entities expected_gone = built.own.at(view.id);
        if (view.id == built.model) {
            // The detail view's callout lies on its parent and goes with the parent.
            const auto callout = detail_decorations(*find_view(page.views, built.detail)->detail);
            expected_gone["DETAIL_CALLOUT"] = std::vector<DrawingEntity>{callout[0], callout[1]};
        }
        DrawingSheetPage copy = page;
        const auto deleted = delete_drawing_view(copy, view.id);
        ASSERT_TRUE(deleted) << deleted.error().to_string();
        EXPECT_EQ(deleted->name, view.name);
        EXPECT_EQ(by_layer(copy.sheet), without(all, expected_gone));
        EXPECT_EQ(copy.views.size(), page.views.size() - 1);
    }

    expect_deleting_all_leaves_nothing(page);
}

// A refresh of every view with its own projection regenerates what the views own in place of the
// old, so that deleting them all afterwards still leaves the view layers empty.
TEST(ViewEditLifecycle, RefreshedViewsStillTakeEverythingWithThem) {
    OcctKernel kernel;
    const Built built = build_every_kind(kernel);
    ASSERT_EQ(built.again.size(), 10u) << "every view but the detail, which follows its parent";

    TempDir dir;
    DrawingDocument doc;
    doc.sheets = {built.page};
    ASSERT_TRUE(save_drawing_file(doc, dir / "every.caddraw"));
    const auto opened = load_drawing_file(dir / "every.caddraw");
    ASSERT_TRUE(opened) << opened.error().to_string();
    const auto refreshed = refresh_drawing_views(opened->sheets[0], built.again);
    ASSERT_TRUE(refreshed) << refreshed.error().to_string();
    EXPECT_TRUE(refreshed->untouched.empty());
    const DrawingSheetPage& page = refreshed->page;
    ASSERT_EQ(page.views.size(), 11u);

    expect_deleting_all_leaves_nothing(page);
}

}  // namespace
}  // namespace cad
