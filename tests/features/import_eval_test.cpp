// Imported and embedded STEP bodies on the real kernel: files the kernel wrote itself, found
// relative to the part's folder, fused in list order and with the body already there; the store
// as it was after every refusal; and a source file that changes, goes or turns to junk between
// two rebuilds of one state: read again and said so, or failed with the last body kept.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "derived_parts.h"
#include "features/eval_utils.h"
#include "features/import_eval.h"
#include "part_harness.h"

namespace cad {
namespace {

using namespace cad::test;
using ::testing::HasSubstr;
using ::testing::Not;

class ImportEvalTest : public DerivedPartsTest {
protected:
    // A box (x0, y0, 0)-(x1, y1, h) straight from the kernel.
    ShapeHandle box(double x0, double y0, double x1, double y1, double h) {
        Profile profile = rectangle_profile(Plane{}, x0, x1, y0, y1);
        ExtrudeParams params;
        params.distance = h;
        auto shape = kernel->extrude(profile, params);
        EXPECT_TRUE(shape.has_value());
        return shape.value_or(ShapeHandle{});
    }
    std::filesystem::path export_boxes(const std::string& name, const std::vector<ShapeHandle>& shapes) {
        const auto path = dir / name;
        auto written = kernel->export_step(shapes, path);
        EXPECT_TRUE(written.has_value());
        for (ShapeHandle shape : shapes) kernel->release_shape(shape);
        return path;
    }
    double volume(ShapeHandle shape) { return kernel->mass_properties(shape).value().volume; }
};

TEST_F(ImportEvalTest, StepFileRelativeToThePartFolder) {
    export_boxes("box.step", {box(0, 0, 10, 10, 10)});
    Document part = new_part_document("Part1");
    insert_feature_node(part, "Import1", ImportedBody{.path = "box.step", .label = "Box"});
    RebuiltPart rebuilt = rebuild(std::move(part));
    ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.first_error();
    EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), 1000, 1e-6);
    rebuilt.release(*kernel);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(ImportEvalTest, EmbeddedStepUnitesWithTheBodyAlreadyThere) {
    export_boxes("two.step", {box(20, 0, 30, 10, 10), box(40, 0, 50, 10, 10)});
    Document part = new_part_document("Part1");
    add_block(part, {0, 0}, {10, 10}, 10);
    insert_feature_node(part, "Embedded1", EmbeddedStep{.label = "Two", .step_text = read_all(dir / "two.step")});
    RebuiltPart rebuilt = rebuild(std::move(part));
    ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.first_error();
    EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), 3000, 1e-6);
    rebuilt.release(*kernel);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

// A file holding faces and no solid gives no body: the feature fails and the store is as it was.
TEST_F(ImportEvalTest, AFileWithoutASolidIsRefused) {
    auto face = kernel->extrude_surface(rectangle_profile(Plane{}, 0, 10, 0, 10), ExtrudeParams{.distance = 5});
    ASSERT_TRUE(face) << face.error().to_string();
    export_boxes("faces.step", {*face});
    Document part = new_part_document("Part1");
    insert_feature_node(part, "Import1", ImportedBody{.path = "faces.step", .label = "Faces"});
    RebuiltPart rebuilt = rebuild(std::move(part));
    EXPECT_THAT(rebuilt.first_error(), HasSubstr("failed: STEP import produced no solid"));
    rebuilt.release(*kernel);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(ImportEvalTest, ThreeShapesAreFusedByTwoUnionsInListOrder) {
    // Overlapping boxes: 10 x 10 x 10 each, each overlapping the next by half.
    const std::vector<ShapeHandle> shapes = {box(0, 0, 10, 10, 10), box(5, 0, 15, 10, 10), box(10, 0, 20, 10, 10)};
    PartHarness h;
    h.kernel = kernel;
    const FeatureNode& node = h.node(h.add("Import1", ImportedBody{}));
    const std::size_t unions = kernel->calls("boolean");
    auto body = import_step_body(h.context(), node, shapes);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(kernel->calls("boolean") - unions, 2u);
    EXPECT_NEAR(volume(*body), 2000, 1e-6);
    kernel->release_shape(*body);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(ImportEvalTest, FailuresLeaveTheStoreAsItWas) {
    PartHarness h;
    h.kernel = kernel;
    const FeatureNode& node = h.node(h.add("Import1", ImportedBody{}));

    auto none = import_step_body(h.context(), node, {});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().text(), "STEP import produced no shapes");

    // The second union fails: the first union's result and the third shape go back.
    kernel->fail_after("boolean", 1, KernelError::operation_failed("union refused"));
    auto refused = import_step_body(h.context(), node, {box(0, 0, 1, 1, 1), box(2, 0, 3, 1, 1), box(4, 0, 5, 1, 1)});
    kernel->clear_failures();
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error().text(), HasSubstr("union refused"));
    EXPECT_EQ(kernel->live_shapes(), 0u);

    // The union with the target body fails: the target stays, the import goes back.
    h.body = box(0, 0, 1, 1, 1);
    kernel->fail_next("boolean", KernelError::operation_failed("union refused"));
    EXPECT_FALSE(import_step_body(h.context(), node, {box(2, 0, 3, 1, 1)}));
    EXPECT_EQ(kernel->live_shapes(), 1u);
    kernel->release_shape(*h.body);

    ASSERT_EQ(::mkfifo((dir / "pipe.step").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string holds;
    };
    // A file that is not STEP is told in words, not by the reader's status name.
    std::ofstream(dir / "junk.step") << "not a STEP file\n";
    for (const Case& c : {Case{"pipe.step", "pipe.step is not a regular file"},
                          Case{"missing.step", "STEP file missing.step was not found"},
                          Case{"junk.step", "junk.step\": it is not STEP data that can be read"}}) {
        Document part = new_part_document("Part1");
        insert_feature_node(part, "Import1", ImportedBody{.path = c.path});
        RebuiltPart rebuilt = rebuild(std::move(part));
        ASSERT_EQ(rebuilt.report.errors.size(), 1u) << c.path;
        EXPECT_THAT(rebuilt.first_error(), HasSubstr(c.holds));
        EXPECT_THAT(rebuilt.first_error(), Not(HasSubstr("IFSelect")));
        rebuilt.release(*kernel);
    }
    Document part = new_part_document("Part1");
    insert_feature_node(part, "Embedded1", EmbeddedStep{.label = "Junk", .step_text = "not a STEP file"});
    RebuiltPart junk = rebuild(std::move(part));
    EXPECT_EQ(junk.report.errors.size(), 1u);
    junk.release(*kernel);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

// One rebuild state kept from one rebuild to the next, as the program keeps it, over a block
// with a STEP box united into it and a second part deriving from a saved block.
TEST_F(ImportEvalTest, AChangedSourceFileIsReadAgainAndAGoneOneKeepsItsLastBody) {
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        const double block = 10 * 10 * 10;
        export_boxes("box.step", {box(20, 0, 30, 10, 10)});
        const auto block_file = save("source.cadpart", block_part({0, 0}, {10, 10}, 10));
        Document part = new_part_document("Part1");
        add_block(part, {0, 0}, {10, 10}, 10);
        insert_feature_node(part, "Import1", ImportedBody{.path = "box.step", .label = "Box"});
        insert_feature_node(part, "Derived1", DerivedBody{.path = block_file, .mirror = {}, .label = "Block"});
        RebuiltPart rebuilt = rebuild(std::move(part), parallel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.first_error();
        EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), block + 1000, 1e-6);
        EXPECT_TRUE(rebuilt.report.sources_read_again.empty()) << "the first read is no read again";
        const FeatureId import = rebuilt.doc.features[1].id;
        const FeatureId derived = rebuilt.doc.features[2].id;

        const auto again = [&] {
            rebuilt.report = parallel
                                 ? rebuild_part(rebuilt.doc, *kernel, feature_evaluator(), rebuilt.state)
                                 : rebuild_part_sequential(rebuilt.doc, *kernel, feature_evaluator(), rebuilt.state);
            std::vector<FeatureId> read;
            for (const SourceReadAgain& r : rebuilt.report.sources_read_again) read.push_back(r.feature);
            return read;
        };
        EXPECT_EQ(again(), std::vector<FeatureId>{});
        EXPECT_EQ(rebuilt.report.executed, 0u) << "nothing changed: everything reused";

        // Written over with a box twice as long: read again, named with the path as written.
        export_boxes("box.step", {box(20, 0, 40, 10, 10)});
        EXPECT_EQ(again(), std::vector<FeatureId>{import});
        EXPECT_EQ(rebuilt.report.sources_read_again.front().path, "box.step");
        EXPECT_TRUE(rebuilt.report.errors.empty()) << rebuilt.first_error();
        EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), block + 2000, 1e-6);

        // The derived source saved again, taller: its feature is read again as well.
        save("source.cadpart", block_part({0, 0}, {10, 10}, 30));
        EXPECT_EQ(again(), std::vector<FeatureId>{derived});
        EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), 3 * block + 2000, 1e-6);

        // Gone, then junk: the feature fails each time and the body it gave last stays.
        std::filesystem::remove(dir / "box.step");
        EXPECT_EQ(again(), std::vector<FeatureId>{import});
        ASSERT_EQ(rebuilt.report.errors.size(), 1u);
        EXPECT_EQ(rebuilt.report.errors.front().feature, import);
        EXPECT_THAT(rebuilt.first_error(), HasSubstr("STEP file box.step was not found"));
        EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), 3 * block + 2000, 1e-6);
        std::ofstream(dir / "box.step") << "ISO-10303-21;\nnot a STEP file at all\n";
        EXPECT_EQ(again(), std::vector<FeatureId>{import});
        ASSERT_EQ(rebuilt.report.errors.size(), 1u);
        EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), 3 * block + 2000, 1e-6);

        // Back as a box again: the part is whole and nothing fails.
        export_boxes("box.step", {box(20, 0, 30, 10, 10)});
        EXPECT_EQ(again(), std::vector<FeatureId>{import});
        EXPECT_TRUE(rebuilt.report.errors.empty()) << rebuilt.first_error();
        EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), 3 * block + 1000, 1e-6);
        rebuilt.release(*kernel);
        EXPECT_EQ(kernel->live_shapes(), 0u);
    }
}

}  // namespace
}  // namespace cad
