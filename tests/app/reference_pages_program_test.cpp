// The Plane and Axis pages end to end: the real program in test mode on the saved 120 x 80 x 40 block,
// driven only through the test mode's verbs and read back from its state reports and the files it
// saves:
// - Axis on one top edge of the block and OK: "Axis1" along that edge;
// - Plane, the Top Plane from the page's list, an offset of 20 and OK: "Plane1", stored as 20 above
//   the top plane;
// - a plane through three vertices of the block's top: "Plane2" through those corners;
// - saved and opened again, the features are there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

fs::path save_fixture(const fs::path& path) {
    Document part = new_part_document("Block");
    test::add_block(part, "Boss-Extrude1", false);
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

const FeatureNode* named(const Document& part, std::string_view name) {
    for (const FeatureNode& node : part.features)
        if (node.name == name) return &node;
    return nullptr;
}

class ReferencePagesProgram : public test::ProgramTest {
protected:
    std::optional<QaRun> qa;

    void SetUp() override {
        test::ProgramTest::SetUp();
        if (IsSkipped()) return;
        qa.emplace(dir, save_fixture(dir / "block.cadpart"));
        ASSERT_TRUE(test::came_up(*qa));
        ok(*qa, "resize", {{"width", 1280}, {"height", 800}});
        settled_state(*qa);
    }
};

TEST_F(ReferencePagesProgram, EdgeAxisAndOffsetPlaneSaveAndReopen) {
    // One top edge of the block, along x at y = -40.
    const Json axis_page = ok(*qa, "command", {{"name", "Axis"}});
    EXPECT_EQ(status_of(axis_page), "Axis: select a straight edge, two planes, two points or a cylindrical face")
        << axis_page.dump(2);
    const Json picked = ok(*qa, "pick_world", {{"x", 10.0}, {"y", -40.0}, {"z", 40.0}});
    EXPECT_EQ(status_of(picked).rfind("Axis: One Line/Edge Edge ", 0), 0u) << picked.dump(2);
    ok(*qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    Json state = settled_state(*qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Boss-Extrude1", "Axis1"})) << state.dump(2);

    // A click on empty space first: Plane would otherwise open on what is still selected.
    ok(*qa, "click_viewport", {{"x", 0.03}, {"y", 0.9}});
    const Json opened = ok(*qa, "command", {{"name", "Plane"}});
    EXPECT_EQ(status_of(opened), "Plane: select a plane or planar face to offset, or the references of the new plane")
        << opened.dump(2);
    ok(*qa, "click", {{"role", "Button"}, {"name", "Top Plane"}});
    ok(*qa, "set_value", {{"name", "Offset distance"}, {"value", "20"}});
    ok(*qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(*qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Boss-Extrude1", "Axis1", "Plane1"})) << state.dump(2);

    const std::string saved = ok(*qa, "save")["file_path"];
    ok(*qa, "save_as", {{"path", (qa->dir() / "copy.cadpart").string()}});
    ok(*qa, "open", {{"path", saved}, {"discard", true}});
    state = settled_state(*qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Boss-Extrude1", "Axis1", "Plane1"}));

    const Document part = saved_part(*qa);
    const FeatureNode* plane = named(part, "Plane1");
    ASSERT_TRUE(plane);
    const PlaneRef expected = plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 20};
    EXPECT_EQ(std::get<ReferencePlane>(plane->def).plane, expected);
    const FeatureNode* axis = named(part, "Axis1");
    ASSERT_TRUE(axis);
    const auto& edge = std::get<axis_source::Edge>(std::get<ReferenceAxis>(axis->def).source).value;
    EXPECT_NEAR(edge.hint.point[1], -40, 1e-6);
    EXPECT_NEAR(edge.hint.point[2], 40, 1e-6);
    ASSERT_TRUE(edge.hint.direction);
    EXPECT_NEAR((*edge.hint.direction)[0], 1, 1e-9) << "stored along +x";
    ok(*qa, "quit", {{"discard", true}});
}

TEST_F(ReferencePagesProgram, PlaneThroughThreeVerticesOfTheBlock) {
    ok(*qa, "command", {{"name", "Plane"}});
    const std::vector<Vec3> corners{{60, 40, 40}, {-60, 40, 40}, {-60, -40, 40}};
    for (const Vec3& c : corners) ok(*qa, "pick_world", {{"x", c[0]}, {"y", c[1]}, {"z", c[2]}});
    const Json accepted = ok(*qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    Json state = settled_state(*qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Boss-Extrude1", "Plane1"}))
        << accepted.dump(2) << state.dump(2);
    const Document part = saved_part(*qa);
    const auto& three = std::get<plane_ref::ThreePoint>(std::get<ReferencePlane>(named(part, "Plane1")->def).plane);
    const ModelPointRef* points[] = {&three.first, &three.second, &three.third};
    for (std::size_t i = 0; i < 3; ++i) {
        const Vec3& at = std::get<point_ref::Vertex>(*points[i]).value.hint.point;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], corners[i][k], 1e-6) << "point " << i;
    }
    ok(*qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
