// A fillet the modelling library faults on fails that feature alone, end to end: the real program
// in test mode on a saved 120 x 80 x 8 plate with Fillet2 R3 on its bottom front edge (suppressed
// in the file) and Fillet1 R12 on its four vertical edges. Unsuppressing Fillet2 rebuilds Fillet1 on
// the rounded plate, the pair the library's fillet builder faults on: the program lives on, Fillet1
// fails with a reason, the plate keeps Fillet2's round, and Suppress gives Fillet1 back.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

using KernelFaultProgram = test::ProgramTest;

constexpr double kPi = std::numbers::pi;

using Rows = std::vector<std::pair<std::string, std::string>>;

void tree_menu(test::QaRun& qa, const std::string& feature, const std::string& item) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", item}});
}

TEST_F(KernelFaultProgram, AFilletTheLibraryFaultsOnFailsThatFeatureAndTheProgramGoesOn) {
    Document part = new_part_document("Plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-60, -40}, {60, 40});
    const SketchId base = add_sketch(
        part, SketchNode{.name = "Sketch1", .sketch = std::move(outline), .plane = plane_ref::Reference{RefPlane::XY}});
    const FeatureId plate = insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = base, .distance = 8});
    const FeatureId low =
        insert_feature_node(part, "Fillet2", Fillet{.edges = {test::edge_hint(plate, {0, -40, 0}, 120)}, .radius = 3});
    insert_feature_node(
        part, "Fillet1",
        Fillet{.edges = {test::edge_hint(plate, {-60, -40, 4}, 8), test::edge_hint(plate, {60, -40, 4}, 8),
                         test::edge_hint(plate, {60, 40, 4}, 8), test::edge_hint(plate, {-60, 40, 4}, 8)},
               .radius = 12});
    for (FeatureNode& node : part.features)
        if (node.id == low) node.suppressed = true;
    ASSERT_TRUE(save_part_file(part, dir / "plate.cadpart"));
    START_PROGRAM(qa, dir, dir / "plate.cadpart");
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    const double slab = 120.0 * 80 * 8;
    const double corners = 4 * (144 - 36 * kPi) * 8;   // R12 on four 8 mm edges
    const double low_round = (9 - 9 * kPi / 4) * 120;  // R3 along the 120 mm edge
    Json state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), (Rows{{"Extrude1", "ok"}, {"Fillet2", "suppressed"}, {"Fillet1", "ok"}}))
        << state.dump(2);
    EXPECT_NEAR(volume(state), slab - corners, 1e-3);

    tree_menu(qa, "Fillet2", "Unsuppress");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state),
              (Rows{{"Extrude1", "ok"},
                    {"Fillet2", "ok"},
                    {"Fillet1",
                     "operation failed: fillet failed: radius infeasible for the selected edges. Fillet1's Radius of "
                     "12 mm is too large for the selected edges: enter a smaller Radius."}}))
        << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 1);
    EXPECT_NEAR(volume(state), slab - low_round, 1e-3);

    tree_menu(qa, "Fillet2", "Suppress");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), (Rows{{"Extrude1", "ok"}, {"Fillet2", "suppressed"}, {"Fillet1", "ok"}}))
        << state.dump(2);
    EXPECT_NEAR(volume(state), slab - corners, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
