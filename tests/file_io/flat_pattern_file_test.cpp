// Flat patterns of saved sheet-metal parts on the real kernel: a part is built and rebuilt,
// saved, reopened and rebuilt again, and then unfolded both from the document alone and with its
// rebuild results. An open-profile strip develops to its straights plus its allowances with bend
// lines mid-zone; a plus-shaped plate with six edge flanges and a grid of holes unfolds to one
// outline with a tab per flange, one bend line per flange and every circle of its cut in place, and its
// material and triangles add up to the plate plus the tabs less the holes. A shelled open box
// made sheet metal by Insert Bends is refused without rips at its corners and, with them, unfolds
// only with its rebuild results: four bend lines and one outline open at the four corners. A
// cut through a hem's leg and the base beneath it opens both in the flat: on the leg's tab where
// the measured leg develops and on the base where it was cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_records.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/polygon.h"
#include "sheet_metal/flat_pattern_entry.h"
#include "sheet_metal/flat_pattern_geometry.h"
#include "sheet_metal/flat_pattern_outputs.h"
#include "support/flat_loop_checks.h"
#include "support/sheet_part.h"
#include "support/special_values.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using test::inside;

using cad::test::kPi;
// A 90-degree bend of radius 1 in 2 mm sheet at K-factor 0.44.
constexpr double kAllowance = kPi / 2 * (1 + 0.44 * 2);

std::string error_list(const test::Rebuilt& built) {
    std::string out;
    for (const auto& error : built.report.errors) out += "\n  " + error.message;
    return out;
}

// Saved to `path` and read back.
Document reopen(const Document& part, const std::filesystem::path& path) {
    EXPECT_TRUE(save_part_file(part, path));
    auto reopened = load_part_file(path);
    EXPECT_TRUE(reopened) << reopened.error().to_string();
    return reopened ? std::move(*reopened) : Document{};
}

std::expected<FlatPattern, CadError> flatten(const Document& part, const test::Rebuilt& built) {
    const PlaneResolution planes{.outcome = plane_outcome_lookup(built.state.outcomes), .constructed = {}};
    return flatten_single_body(part, built.state.outcomes, planes);
}

double material_area(const FlatPattern& flat) {
    auto region = flat_pattern_material(flat);
    EXPECT_TRUE(region) << region.error().to_string();
    if (!region) return 0;
    auto area = polygon_set_area(*region);
    EXPECT_TRUE(area);
    return area.value_or(0);
}

double triangles_area(const FlatPattern& flat) {
    auto triangles = flat_pattern_triangles(flat);
    EXPECT_TRUE(triangles) << triangles.error().to_string();
    double sum = 0;
    if (!triangles) return sum;
    for (const FlatTriangle& t : *triangles) {
        const Vec2 a = t[0], b = t[1], c = t[2];
        sum += ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
    }
    return sum;
}

TEST(FlatPatternFile, OpenStripReopensToItsStraightsAndAllowances) {
    test::TempDir dir;
    auto kernel = new_occt_kernel();
    Document part = new_part_document("Strip");
    test::add_open_strip(part);
    const test::Rebuilt built = test::rebuild(part, *kernel);
    ASSERT_TRUE(built.report.errors.empty()) << error_list(built);
    ASSERT_EQ(part.bends.size(), 2u);
    // The allowances the user typed into the bend table travel in the file.
    part.bends[0].allowance_override_mm = 5;
    part.bends[1].allowance_override_mm = 7;

    Document reopened = reopen(part, dir / "strip.cadpart");
    EXPECT_EQ(reopened.bends, part.bends);
    const auto flat = flat_pattern(reopened);
    ASSERT_TRUE(flat) << flat.error().to_string();
    ASSERT_EQ(flat->loops.size(), 1u);
    EXPECT_EQ(flat->loops[0].points, (std::vector<Vec2>{{0, 0}, {102, 0}, {102, 10}, {0, 10}}));
    ASSERT_EQ(flat->bend_lines.size(), 2u);
    EXPECT_NEAR(flat->bend_lines[0].start[0], 22.5, 1e-9);
    EXPECT_NEAR(flat->bend_lines[1].start[0], 58.5, 1e-9);
    EXPECT_NEAR(material_area(*flat), 1020, 1e-6);

    // Rebuilt, the reopened part unfolds the same way with its rebuild results, from whatever
    // allowances the rebuild left on its records.
    const test::Rebuilt again = test::rebuild(reopened, *kernel);
    ASSERT_TRUE(again.report.errors.empty()) << error_list(again);
    ASSERT_EQ(reopened.bends.size(), 2u);
    const double a0 = reopened.bends[0].allowance_override_mm.value_or(kAllowance);
    const double a1 = reopened.bends[1].allowance_override_mm.value_or(kAllowance);
    const auto rebuilt = flatten(reopened, again);
    ASSERT_TRUE(rebuilt) << rebuilt.error().to_string();
    EXPECT_EQ(rebuilt, flat_pattern(reopened));
    EXPECT_NEAR(rebuilt->loops[0].points[1][0], 90 + a0 + a1, 1e-9);
    EXPECT_NEAR(rebuilt->bend_lines[1].start[0], 20 + a0 + 30 + a1 / 2, 1e-9);
}

TEST(FlatPatternFile, FlangedPlateWithHolesUnfoldsToOneOutline) {
    constexpr std::size_t kHoles = 40;
    test::TempDir dir;
    auto kernel = new_occt_kernel();
    Document part = new_part_document("Plate");
    test::add_flanged_plate(part, 6, kHoles);
    const test::Rebuilt built = test::rebuild(part, *kernel);
    ASSERT_TRUE(built.report.errors.empty()) << error_list(built);
    ASSERT_EQ(part.bends.size(), 6u);

    Document reopened = reopen(part, dir / "plate.cadpart");
    const test::Rebuilt again = test::rebuild(reopened, *kernel);
    ASSERT_TRUE(again.report.errors.empty()) << error_list(again);
    EXPECT_EQ(reopened.bends, part.bends);

    const auto flat = flatten(reopened, again);
    ASSERT_TRUE(flat) << flat.error().to_string();
    EXPECT_EQ(flat, flat_pattern(reopened));
    EXPECT_EQ(flat->outline_loop_count, 1u);
    ASSERT_EQ(flat->bend_lines.size(), 6u);
    for (const BendLine& line : flat->bend_lines) {
        EXPECT_NEAR(line.angle_deg, 90, 1e-9);
        EXPECT_EQ(line.radius_mm, 1);
    }
    // Each circle of the cut is a cut-out loop where it was drawn, of radius 2.
    ASSERT_EQ(flat->cutout_loops.size(), kHoles);
    std::vector<Vec2> centres;
    for (const std::size_t index : flat->cutout_loops) {
        const FlatLoop& loop = flat->loops.at(index);
        Vec2 c{0, 0};
        for (const Vec2& p : loop.points) c = c + p;
        c = {c[0] / static_cast<double>(loop.points.size()), c[1] / static_cast<double>(loop.points.size())};
        for (const Vec2& p : loop.points) EXPECT_NEAR(std::hypot(p[0] - c[0], p[1] - c[1]), 2, 1e-6);
        centres.push_back(c);
    }
    for (std::size_t i = 0; i < kHoles; ++i) {
        const Vec2 drawn{56 + 6.0 * static_cast<double>(i % 15), 56 + 6.0 * static_cast<double>(i / 15)};
        EXPECT_TRUE(std::ranges::any_of(
            centres, [&](const Vec2& c) { return std::hypot(c[0] - drawn[0], c[1] - drawn[1]) < 1e-6; }))
            << "hole " << i;
    }
    // The plus is 30000 mm^2; each tab is its edge (400 mm in all) by the allowance and the
    // 10 mm wall; the holes are 64-gons of radius 2.
    const double hole = 64.0 / 2 * 4 * std::sin(2 * kPi / 64);
    const double expected = 30000 + 400 * (kAllowance + 10) - kHoles * hole;
    EXPECT_NEAR(material_area(*flat), expected, 1e-3);
    EXPECT_NEAR(triangles_area(*flat), expected, 1e-3);
}

TEST(FlatPatternFile, CutThroughAHemLegOpensTheTabAndTheBaseBeneath) {
    // A 100 x 50 plate, 2 thick, hemmed on its top edge x = 100 with a 10 mm leg back over it, and
    // a 4 x 10 window cut through the leg and the base, 3 to 7 in from the edge.
    struct Form {
        const char* name;
        HemType type;
        double gap;
        double radius;  // of the hem's bend
    };
    const Form forms[] = {{"closed", hem_type::Closed{}, 0, 0}, {"open", hem_type::Open{}, 1, 0.5}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        test::TempDir dir;
        auto kernel = new_occt_kernel();
        Document part = new_part_document("Hemmed");
        const FeatureId base = test::add_base_flange(part, {0, 0}, {100, 50});
        const FeatureId hem = insert_feature_node(part, "Hem1",
                                                  Hem{.edge = test::edge_hint(base, {100, 25, 2}, 50),
                                                      .length_mm = 10,
                                                      .gap_mm = form.gap,
                                                      .hem_type = form.type,
                                                      .position = HemPosition::BendOutside});
        const test::Rebuilt folded = test::rebuild(part, *kernel);
        ASSERT_TRUE(folded.report.errors.empty()) << error_list(folded);
        const double folded_volume = test::total_volume(*kernel, folded.state);

        // The leg as the kernel built it: its far face, parallel to the plate.
        const TopologyDescription& topology = *folded.state.outcomes.at(hem).topology;
        const double far = 2 + form.gap + 2;
        const auto leg_face = std::ranges::find_if(topology.faces, [&](const FaceInfo& f) {
            return f.surface == SurfaceKind::Plane && f.normal[2] > 0.999999 && std::abs(f.centroid[2] - far) < 1e-6;
        });
        ASSERT_NE(leg_face, topology.faces.end());
        const double leg = leg_face->area / 50;
        EXPECT_NEAR(leg, 10, 1e-6);
        EXPECT_NEAR(leg_face->centroid[0], 100 - leg / 2, 1e-6);

        // The window drawn on that face, placed through the face's own sketch frame.
        const PlaneRef on_leg = plane_ref::Face{GeometryRef{
            .owning_feature = hem,
            .kind = TopoKind::Face,
            .hint = TopoHint{.point = leg_face->centroid, .direction = leg_face->normal, .measure = leg_face->area}}};
        SketchNode sketch{.name = "Window", .sketch = sketch::new_sketch(), .plane = on_leg, .visible = false};
        const PlaneResolution planes{.outcome = plane_outcome_lookup(folded.state.outcomes), .constructed = {}};
        const auto frame = resolve_sketch_plane_spec(planes, sketch);
        ASSERT_TRUE(frame) << frame.error().to_string();
        std::vector<Vec2> window;
        for (const Vec2 corner : {Vec2{93, 20}, Vec2{97, 20}, Vec2{97, 30}, Vec2{93, 30}, Vec2{93, 20}}) {
            const Vec3 d = Vec3{corner[0], corner[1], far} - frame->origin;
            window.push_back({dot(d, frame->x_axis), dot(d, frame->y_axis)});
        }
        sketch::entities_from_segments(sketch.sketch, window);
        const SketchId sketch_id = SketchId::new_id();
        part.sketches.emplace(sketch_id, std::move(sketch));
        ExtrudeCut cut;
        cut.sketch = sketch_id;
        cut.end = extrude_end::ThroughAll{};
        insert_feature_node(part, "Cut-Extrude1", std::move(cut));

        Document reopened = reopen(part, dir / "hemmed.cadpart");
        const test::Rebuilt built = test::rebuild(reopened, *kernel);
        ASSERT_TRUE(built.report.errors.empty()) << error_list(built);
        // The cut took the window out of the leg and out of the base beneath it.
        EXPECT_NEAR(folded_volume - test::total_volume(*kernel, built.state), 2 * 40 * 2, 1e-6);

        const auto flat = flatten(reopened, built);
        ASSERT_TRUE(flat) << flat.error().to_string();
        ASSERT_EQ(flat->cutout_loops.size(), 2u);
        std::vector<std::vector<Vec2>> openings;
        for (const std::size_t index : flat->cutout_loops) {
            const std::vector<Vec2>& points = flat->loops.at(index).points;
            EXPECT_NEAR(std::abs(polygon_signed_area(points)), 40, 1e-9);
            openings.push_back(points);
        }
        // The hem's tab runs from the edge over the bend's allowance and then the leg; a leg point
        // q in from the edge develops q beyond the allowance.
        const double allowance = std::numbers::pi * (form.radius + 0.44 * 2);
        double tab_end = -std::numeric_limits<double>::infinity();
        for (std::size_t i = flat->outline_loop_count; i < flat->loops.size(); ++i) {
            if (std::ranges::find(flat->cutout_loops, i) != flat->cutout_loops.end()) continue;
            for (const Vec2& p : flat->loops[i].points) tab_end = std::max(tab_end, p[0]);
        }
        EXPECT_NEAR(tab_end, 100 + allowance + leg, 1e-6);
        const double leg_start = tab_end - leg;
        const auto box = [](const std::vector<Vec2>& points) {
            std::array<double, 4> out{points[0][0], points[0][0], points[0][1], points[0][1]};
            for (const Vec2& p : points) {
                out = {std::min(out[0], p[0]), std::max(out[1], p[0]), std::min(out[2], p[1]), std::max(out[3], p[1])};
            }
            return out;
        };
        std::ranges::sort(openings, {}, [&](const std::vector<Vec2>& points) { return box(points)[0]; });
        const auto on_base = box(openings[0]);
        const auto on_tab = box(openings[1]);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(on_base[k], (std::array<double, 4>{93, 97, 20, 30})[k], 1e-9) << k;
            EXPECT_NEAR(on_tab[k], (std::array<double, 4>{leg_start + 3, leg_start + 7, 20, 30})[k], 1e-9) << k;
        }
        // The plate and the tab (its allowance and leg across the 50 mm edge) less the two windows.
        EXPECT_NEAR(material_area(*flat), 5000 + 50 * (allowance + leg) - 2 * 40, 1e-6);
    }
}

TEST(FlatPatternFile, ShelledBoxConvertsWithRipsAndRefusesWithout) {
    test::TempDir dir;
    auto kernel = new_occt_kernel();
    {
        // Without rips the four walls close a loop of bends around the box.
        Document part = new_part_document("Box");
        test::add_shelled_box(part, test::BoxRips::None);
        const test::Rebuilt built = test::rebuild(part, *kernel);
        ASSERT_EQ(built.report.errors.size(), 1u) << error_list(built);
        EXPECT_NE(built.report.errors[0].message.find(
                      "4 edges between walls would have to bend in a closed loop, which cannot unfold; select them "
                      "under Edges to Rip (or add a Rip first)"),
                  std::string::npos)
            << built.report.errors[0].message;
    }
    // Ripped by the Insert Bends itself, or by a Rip before it.
    for (const test::BoxRips rips : {test::BoxRips::EdgesToRip, test::BoxRips::RipFeature}) {
        SCOPED_TRACE(static_cast<int>(rips));
        Document part = new_part_document("Box");
        test::add_shelled_box(part, rips);
        const test::Rebuilt built = test::rebuild(part, *kernel);
        ASSERT_TRUE(built.report.errors.empty()) << error_list(built);
        ASSERT_EQ(part.bends.size(), 4u);

        Document reopened = reopen(part, dir / (std::to_string(static_cast<int>(rips)) + ".cadpart"));
        const test::Rebuilt again = test::rebuild(reopened, *kernel);
        ASSERT_TRUE(again.report.errors.empty()) << error_list(again);
        EXPECT_EQ(reopened.bends, part.bends);

        const auto document_only = flat_pattern(reopened);
        ASSERT_FALSE(document_only);
        EXPECT_EQ(document_only.error().text(), "flat pattern of 'Insert-Bends1' needs the part's rebuild results");

        const auto flat = flatten(reopened, again);
        ASSERT_TRUE(flat) << flat.error().to_string();
        ASSERT_EQ(flat->outline_loop_count, 1u);
        ASSERT_EQ(flat->bend_lines.size(), 4u);
        // One outline, open at the four ripped corners: the corners of its bounding box lie
        // outside it and its middle, the bottom of the box, inside.
        auto region = flat_pattern_material(*flat);
        ASSERT_TRUE(region) << region.error().to_string();
        ASSERT_EQ(region->size(), 1u);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Vec2& p : flat->loops[0].points) {
            x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
        }
        for (const Vec2 corner :
             {Vec2{x0 + 1, y0 + 1}, Vec2{x1 - 1, y0 + 1}, Vec2{x1 - 1, y1 - 1}, Vec2{x0 + 1, y1 - 1}})
            EXPECT_FALSE(inside(flat->loops[0], corner)) << corner[0] << ", " << corner[1];
        EXPECT_TRUE(inside(flat->loops[0], {(x0 + x1) / 2, (y0 + y1) / 2}));
        const double area = material_area(*flat);
        EXPECT_NEAR(triangles_area(*flat), area, 1e-6 * area);
        EXPECT_GT(area, 100 * 60);
        EXPECT_LT(area, 100 * 60 + 2 * (100 + 60) * 40);
    }
}

}  // namespace
}  // namespace cad
