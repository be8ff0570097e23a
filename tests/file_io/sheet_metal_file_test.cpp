// Sheet-metal part files end to end on the real kernel: a part folded by every kind rebuilds
// without errors, each feature adding the volume its pieces add up to by hand; saved, reopened
// and rebuilt it gives the same body, the same bend records and sheet bodies, and the reopened
// document saves to the same bytes. An open-chain Base Flange part does the same.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "document/document.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "support/sheet_part.h"
#include "support/special_values.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using cad::test::kPi;

// What a rebuild of the part leaves, for comparing two rebuilds.
struct Body {
    std::vector<std::string> errors;
    std::size_t bodies = 0;
    double volume = 0;
    std::size_t faces = 0;
    std::size_t edges = 0;
    std::size_t solids = 0;
};

Body rebuild_body(Document& part) {
    auto kernel = new_occt_kernel();
    auto built = test::rebuild(part, *kernel);
    Body out;
    for (const auto& error : built.report.errors) out.errors.push_back(error.message);
    out.bodies = built.state.body_shapes.size();
    out.volume = test::total_volume(*kernel, built.state);
    for (const ShapeHandle& shape : built.state.body_shapes) {
        auto topology = kernel->topology(shape);
        EXPECT_TRUE(topology.has_value());
        if (!topology) continue;
        out.faces += topology->faces.size();
        out.edges += topology->edges.size();
        out.solids += kernel->solid_count(shape).value_or(0);
    }
    return out;
}

std::string error_list(const Body& body) {
    std::string out;
    for (const std::string& e : body.errors) out += "\n  " + e;
    return out;
}

// Pieces of a fold per mm of its edge (thickness 2): an annular sector between two radii, a flat
// run of sheet.
double sector(double sweep, double inner, double outer) { return sweep / 2 * (outer * outer - inner * inner); }
double run(double length) { return 2 * length; }

TEST(SheetMetalFile, EveryFoldAddsTheVolumeOfItsPieces) {
    constexpr std::size_t kHoles = 40;
    Document full = new_part_document("Folded");
    const test::FoldedPart ids = test::add_every_fold(full, kHoles);
    const double ba = test::kFoldedAllowance;
    const double middle = test::kFoldedMiddleLength;
    const double quarter = sector(kPi / 2, 1, 3);  // a 90-degree bend of inside radius 1
    struct Step {
        FeatureId feature;
        double added;       // volume the feature adds
        std::size_t bends;  // bend records it leaves
    };
    const Step steps[] = {
        {ids.base, 200 * 100 * 2, 0},
        // The projected run is kept: a strip 4 wide goes, two bends and a web of 10 - 4 come.
        {ids.sketched_jog, 100 * (-run(4) + 2 * quarter + run(6)), 2},
        // The allowance's strip goes, one bend comes.
        {ids.sketched_bend, 100 * (-run(ba) + quarter), 1},
        // Bend and 10 mm wall over the middle edge, less a 2 x 2 relief notch through the sheet
        // at each end.
        {ids.edge_flange, middle * (quarter + run(10)) - 2 * run(2 * 2), 1},
        {ids.miter_flange, middle * (quarter + run(10)), 1},
        // Open hem, gap 1: a half annulus of radii 0.5 and 2.5 and the 10 mm leg.
        {ids.hem, 100 * (sector(kPi, 0.5, 2.5) + run(10)), 1},
        // Two bends and the web left of the 10 mm offset, then the 20 mm leg.
        {ids.jog, 100 * (2 * quarter + run(6) + run(20)), 2},
        {ids.holes, -double(kHoles) * kPi * 2 * 2 * 2, 0},
    };
    ASSERT_EQ(std::size(steps), full.features.size());
    double before = 0;
    std::size_t faces_before = 0, edges_before = 0, bends_before = 0;
    for (std::size_t k = 0; k < full.features.size(); ++k) {
        const Step& step = steps[k];
        ASSERT_EQ(full.features[k].id, step.feature);
        SCOPED_TRACE(full.features[k].name);
        Document part = full;
        part.features.resize(k + 1);
        const Body body = rebuild_body(part);
        ASSERT_TRUE(body.errors.empty()) << error_list(body);
        ASSERT_EQ(body.bodies, 1u);
        EXPECT_EQ(body.solids, 1u);
        EXPECT_NEAR(body.volume - before, step.added, 1e-3);
        ASSERT_EQ(part.bends.size(), bends_before + step.bends);
        for (std::size_t b = bends_before; b < part.bends.size(); ++b) EXPECT_EQ(part.bends[b].feature, step.feature);
        if (step.feature == ids.holes) {
            // Each hole is one cylinder: two circles and a seam.
            EXPECT_EQ(body.faces - faces_before, kHoles);
            EXPECT_EQ(body.edges - edges_before, 3 * kHoles);
        }
        EXPECT_EQ(part.sheet_bodies, std::set<BodyId>{BodyId(ids.base.bytes())});
        before = body.volume;
        faces_before = body.faces;
        edges_before = body.edges;
        bends_before = part.bends.size();
    }
}

TEST(SheetMetalFile, OpenChainBaseFlangeIsItsStraightsAndBends) {
    Document part = new_part_document("Channel");
    test::add_open_channel(part);
    const Body body = rebuild_body(part);
    ASSERT_TRUE(body.errors.empty()) << error_list(body);
    // The chain is the outer face: each leg loses the outer radius 3 at its bend, the web both.
    const double straights = (30 - 3) + (60 - 6) + (30 - 3);
    EXPECT_NEAR(body.volume, 40 * (run(straights) + 2 * sector(kPi / 2, 1, 3)), 1e-6);
    EXPECT_EQ(part.bends.size(), 2u);
}

TEST(SheetMetalFile, SavedPartsReopenAndRebuildToTheSameBodies) {
    struct Case {
        const char* name;
        void (*build)(Document&);
    };
    const Case cases[] = {
        {"every fold", [](Document& part) { test::add_every_fold(part); }},
        {"open chain", [](Document& part) { test::add_open_channel(part); }},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document part = new_part_document(c.name);
        c.build(part);
        const Body built = rebuild_body(part);
        ASSERT_TRUE(built.errors.empty()) << error_list(built);

        // Saved after its rebuild, as the program saves it: bend records and all.
        const std::filesystem::path path = dir / (std::string(c.name) + ".cadpart");
        ASSERT_TRUE(save_part_file(part, path));
        auto reopened = load_part_file(path);
        ASSERT_TRUE(reopened) << reopened.error().to_string();
        EXPECT_EQ(reopened->bends, part.bends);
        EXPECT_EQ(reopened->sheet_bodies, part.sheet_bodies);
        EXPECT_EQ(reopened->sheet_params, part.sheet_params);
        ASSERT_EQ(reopened->features.size(), part.features.size());
        for (std::size_t k = 0; k < part.features.size(); ++k)
            EXPECT_EQ(reopened->features[k].def, part.features[k].def) << part.features[k].name;

        const Body again = rebuild_body(*reopened);
        ASSERT_TRUE(again.errors.empty()) << error_list(again);
        EXPECT_EQ(again.bodies, built.bodies);
        EXPECT_NEAR(again.volume, built.volume, 1e-9 * built.volume);
        EXPECT_EQ(again.faces, built.faces);
        EXPECT_EQ(again.edges, built.edges);
        EXPECT_EQ(again.solids, built.solids);
        EXPECT_EQ(reopened->bends, part.bends);
        EXPECT_EQ(reopened->sheet_bodies, part.sheet_bodies);

        // The reopened and rebuilt document writes the file it came from, byte for byte.
        auto first = serialize_part_file(part);
        auto second = serialize_part_file(*reopened);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(*second, *first);
        const std::filesystem::path resaved = dir / (std::string(c.name) + "-again.cadpart");
        ASSERT_TRUE(save_part_file(*reopened, resaved));
        auto bytes = [](const std::filesystem::path& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(bytes(resaved), bytes(path));
    }
}

}  // namespace
}  // namespace cad
