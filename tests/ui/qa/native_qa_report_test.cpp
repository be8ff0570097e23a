// The test mode's state report:
// - a block rebuilt by the real kernel: features with their status, the body and its volume, the
//   part's bounds, a face and a plane selection, every top-level member present, null assembly
//   and drawing, a body whose volume the kernel cannot give making the total unknown;
// - a fresh part: empty lists, null volume, body and bounds; the dialog flag read from the
//   file-dialog answers;
// - the selection: 60 items give 50 texts and 60 records, a deleted feature's face keeps its
//   id, the three reference planes.
// Prompts, windows, meshes, assembly mode and the status names are in
// native_qa_report_prompts_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app_fixture.h"
#include "document/assembly_doc.h"
#include "document/history.h"
#include "json/value.h"
#include "support/fixed_ids.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/qa/native_qa_report.h"
#include "ui/state/session_results.h"
namespace cad::ui {
namespace {

using cad::test::fixed_id;
using cad::test::TempDir;
using json::JsonValue;
// Collects the member names in the order items() yields them. The vectors are compared element by
// element, so a missing, extra or reordered member fails; the expected lists in this file are
// alphabetical.
std::vector<std::string> keys_of(const JsonValue& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(QaStateReport, ARebuiltBlock) {
    TempDir dir;
    Document part = new_part_document("Part1");
    // The block is 20 by 10 and 5 deep with a corner at the origin, so the checks below expect a
    // volume of 20 * 10 * 5 = 1000 and bounds from (0, 0, 0) to (20, 10, 5).
    const FeatureId block = cad::test::add_block(part, {0, 0}, {20, 10}, 5);
    // The part is moved into the rebuilt state, so later checks go through state and not part. dir
    // is declared first and therefore destroyed last, after the state that was given a path inside
    // it.
    auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    ASSERT_TRUE(rebuilt);
    AppState& state = *rebuilt;
    // The order matters: the face is item 0 in both selection lists checked below, and the plane
    // is item 1.
    state.active_session().selection = {SelectionItem::face(block.bytes(), 2), SelectionItem::reference_plane(1)};

    // The last argument is the viewport rectangle; it comes back under viewport.rect, as x 10, y
    // 20, width 800 and height 600.
    const JsonValue report = qa_state_snapshot(state, {}, UiQaBounds{10, 20, 800, 600});

    // The whole key list is compared, so adding a top-level member to the report means adding it
    // here too, at its alphabetical place.
    EXPECT_EQ(keys_of(report),
              (std::vector<std::string>{"assembly", "bodies", "body_count", "dialogs", "drawing", "feature_kinds",
                                        "features", "modal_flags", "named_views", "open_dialogs", "part",
                                        "pending_unsaved_action", "real_file_dialogs", "recovery_offer",
                                        "recovery_offers", "render", "selection", "viewport", "volume"}));
    // In a part session these two members are null but still present, as the key list above
    // requires.
    EXPECT_TRUE(report["assembly"].is_null());
    EXPECT_TRUE(report["drawing"].is_null());

    ASSERT_EQ(report["features"].size(), 1u);
    EXPECT_EQ(report["features"][0],
              JsonValue({{"error", nullptr}, {"kind", "Extrude"}, {"name", "Boss-Extrude1"}, {"state", "ok"}}));
    EXPECT_EQ(report["feature_kinds"], JsonValue({"Extrude"}));

    EXPECT_EQ(report["body_count"], 1u);
    ASSERT_EQ(report["bodies"].size(), 1u);
    // The body points back to its feature through the id's debug text, the same form the selection
    // records use for feature_id.
    EXPECT_EQ(report["bodies"][0]["source_feature"], block.debug());
    EXPECT_NEAR(report["bodies"][0]["volume"].get<double>(), 1000.0, 1e-6);
    EXPECT_NEAR(report["volume"].get<double>(), 1000.0, 1e-6);

    const JsonValue& body = report["part"]["body"];
    EXPECT_NEAR(body["volume"].get<double>(), 1000.0, 1e-6);
    // Conservative bounds may be a little larger than the block itself.
    const JsonValue& bounds = report["part"]["bounds_mm"];
    // The bounds appear twice, under the part and under its body, and both copies must agree
    // exactly, without a tolerance.
    EXPECT_EQ(bounds, body["bounds"]);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(bounds["min"][i].get<double>(), 0.0, 1e-3);
        EXPECT_NEAR(bounds["max"][i].get<double>(), (Vec3{20, 10, 5})[i], 1e-3);
        // The size is compared with the reported max minus min, not with 20, 10 and 5, so this
        // stays a tight check even where the bounds are slightly larger than the block.
        EXPECT_DOUBLE_EQ(bounds["size"][i].get<double>(),
                         bounds["max"][i].get<double>() - bounds["min"][i].get<double>());
    }
    EXPECT_EQ(keys_of(report["part"]),
              (std::vector<std::string>{"bends", "body", "bounds_mm", "feature_draft", "flat_pattern_mesh", "revision",
                                        "rollback_index", "selection", "sheet_bodies", "show_flat_pattern"}));
    // This member is a count, not a list, so a part without sheet bodies gives 0 and not an empty
    // array.
    EXPECT_EQ(report["part"]["sheet_bodies"], 0u);

    const std::string face = "Face { feature: " + block.debug() + ", face: 2 }";
    // The items are debug texts in selection order, and plane index 1 reads YZ. The count is a
    // separate member because the list of texts can be shorter than the selection.
    EXPECT_EQ(report["selection"], JsonValue({{"count", 2u}, {"items", {face, "ReferencePlane { plane: YZ }"}}}));
    // The part's own selection holds records instead of texts. The feature's name is looked up
    // from its id, and index repeats the face number 2 given to the selection.
    EXPECT_EQ(report["part"]["selection"][0], JsonValue({{"debug", face},
                                                         {"feature", "Boss-Extrude1"},
                                                         {"feature_id", block.debug()},
                                                         {"index", 2u},
                                                         {"kind", "Face"}}));

    // The entry and triangle counts are lower bounds, since the exact mesh depends on the kernel.
    // Six rectangular faces need two triangles each, which gives the 12 below.
    EXPECT_GE(report["render"]["mesh_cache_entries"].get<std::uint64_t>(), 1u);
    EXPECT_GE(report["render"]["mesh_cache_triangles"].get<std::uint64_t>(), 12u) << "a box has 12 triangles at least";
    EXPECT_EQ(report["viewport"]["rect"], JsonValue({{"height", 600.0}, {"width", 800.0}, {"x", 10.0}, {"y", 20.0}}));

    // A second body whose shape the kernel does not know: its volume and the total are unknown.
    state.active_session().rebuild_result().bodies.push_back(
        {UuidBytes{}, BodyId(fixed_id<FeatureId>(0x42).bytes()), ShapeHandle(987654)});
    // This second snapshot passes no viewport bounds, so its rect must be null, while the bodies
    // are read again from the changed rebuild result.
    const JsonValue two = qa_state_snapshot(state, {}, std::nullopt);
    EXPECT_EQ(two["body_count"], 2u);
    EXPECT_NEAR(two["bodies"][0]["volume"].get<double>(), 1000.0, 1e-6);
    EXPECT_TRUE(two["bodies"][1]["volume"].is_null());
    // One unknown volume makes the sum null. Reporting 1000 here would pass off a partial sum as
    // the whole part's volume.
    EXPECT_TRUE(two["volume"].is_null());
    EXPECT_TRUE(two["viewport"]["rect"].is_null());
}

TEST(QaStateReport, AFreshPart) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    JsonValue report = qa_state_snapshot(state, {}, std::nullopt);
    EXPECT_EQ(report["features"], JsonValue::array());
    EXPECT_EQ(report["feature_kinds"], JsonValue::array());
    EXPECT_EQ(report["bodies"], JsonValue::array());
    EXPECT_EQ(report["body_count"], 0u);
    // Without bodies the total is null and not 0, although body_count is a plain 0.
    EXPECT_TRUE(report["volume"].is_null());
    EXPECT_TRUE(report["part"]["body"].is_null());
    EXPECT_TRUE(report["part"]["bounds_mm"].is_null());
    EXPECT_EQ(report["part"]["bends"], JsonValue::array());
    EXPECT_TRUE(report["part"]["rollback_index"].is_null());
    EXPECT_TRUE(report["part"]["revision"].is_null());
    EXPECT_EQ(report["modal_flags"], JsonValue::array());
    EXPECT_TRUE(report["recovery_offer"].is_null());
    EXPECT_FALSE(report["real_file_dialogs"].get<bool>()) << "the fixture refuses unprepared dialogs";
    // The render object is compared as a whole: the counters start at 0, while the time of the
    // first shown model is null because there is none yet.
    EXPECT_EQ(report["render"], JsonValue({{"mesh_cache_entries", 0u},
                                           {"mesh_cache_triangles", 0u},
                                           {"mesh_cache_vertices", 0u},
                                           {"model_shown_ns", nullptr},
                                           {"worker_shapes", 0u}}));

    // The report is a snapshot, so the changes made here show only after qa_state_snapshot is
    // called again below.
    state.dialog_answers->dialogs_must_be_armed = false;
    // Index 0 is a real rollback position. It must be reported as 0 and not be mistaken for the
    // unset value, which gave null above.
    state.active_session().part.rollback_index = 0;
    // Two rows are needed to tell the first from the last: the report must give "B", the last
    // row's revision.
    state.active_session().part.revision_table.resize(2);
    state.active_session().part.revision_table[0].rev = "A";
    state.active_session().part.revision_table[1].rev = "B";
    state.active_session().part.named_views = {{"zeta", {}}, {"Alpha", {}}};
    report = qa_state_snapshot(state, {}, std::nullopt);
    EXPECT_TRUE(report["real_file_dialogs"].get<bool>());
    EXPECT_EQ(report["part"]["rollback_index"], 0u);
    EXPECT_EQ(report["part"]["revision"], "B");
    EXPECT_EQ(report["named_views"], JsonValue({"Alpha", "zeta"}));
    // Both documents now hold views, so the editor mode alone decides which names are listed. The
    // mode is set back afterwards because the draft check below is about the part.
    state.active_session().assembly().named_views = {{"Exploded", {}}};
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_EQ(qa_state_snapshot(state, {}, std::nullopt)["named_views"], JsonValue({"Exploded"}))
        << "assembly mode lists the assembly's own views";
    state.active_session().editor_mode = EditorMode::Part;
    // This still reads the report taken before the mode change, when no page held a draft.
    EXPECT_TRUE(report["part"]["feature_draft"].is_null());

    // A page holding the draft of a new feature names it and its kind.
    part_live_tab(state.active_session().wings)
        .set_draft(FeatureDraft{.name = "Extrude1", .definition = ExtrudeBoss{.distance = 10}});
    // The draft's name is reported as given, while its kind comes from the definition: ExtrudeBoss
    // reads as "Extrude", like the finished feature in the first test.
    report = qa_state_snapshot(state, {}, std::nullopt);
    EXPECT_EQ(report["part"]["feature_draft"], JsonValue({{"kind", "Extrude"}, {"name", "Extrude1"}}));
}

TEST(QaStateReport, LongSelectionsAndItemsWithoutAFeature) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    // No feature with this id is added to the part, so the faces below refer to a feature that
    // cannot be found.
    const FeatureId gone = fixed_id<FeatureId>(0xab, 1);
    for (std::uint32_t i = 0; i < 60; ++i)
        state.active_session().selection.push_back(SelectionItem::face(gone.bytes(), i));
    JsonValue report = qa_state_snapshot(state, {}, std::nullopt);
    // The count covers the whole selection, while the texts stop at 50. The records under part
    // have no such cut and must give all 60.
    EXPECT_EQ(report["selection"]["count"], 60u);
    EXPECT_EQ(report["selection"]["items"].size(), 50u);
    // Item 49 is face 49, which shows that the first fifty items are kept, in order.
    EXPECT_EQ(report["selection"]["items"][49], "Face { feature: FeatureId(ab000000), face: 49 }");
    ASSERT_EQ(report["part"]["selection"].size(), 60u);
    EXPECT_TRUE(report["part"]["selection"][59]["feature"].is_null()) << "the feature was deleted";
    EXPECT_EQ(report["part"]["selection"][59]["feature_id"], "FeatureId(ab000000)");

    const SketchId sketch = fixed_id<SketchId>(0x12);
    const SketchEntityId entity = fixed_id<SketchEntityId>(0x34);
    struct Case {
        SelectionItem item;
        const char* debug;
        const char* kind;
    };
    // These items belong to no feature, so only debug and kind differ between the rows. Plane
    // indices 0, 1 and 2 read XY, YZ and XZ, in that order.
    const Case cases[] = {
        {SelectionItem::reference_plane(0), "ReferencePlane { plane: XY }", "ReferencePlane"},
        {SelectionItem::reference_plane(1), "ReferencePlane { plane: YZ }", "ReferencePlane"},
        {SelectionItem::reference_plane(2), "ReferencePlane { plane: XZ }", "ReferencePlane"},
        {SelectionItem::sketch(sketch), "Sketch { sketch: SketchId(12000000) }", "Sketch"},
        {SelectionItem::sketch_entity(sketch, entity),
         "SketchEntity { sketch: SketchId(12000000), entity: SketchEntityId(34000000) }", "SketchEntity"},
    };
    // The whole record is compared, so feature, feature_id and index must be present as null and
    // not left out.
    for (const Case& c : cases) {
        EXPECT_EQ(qa_selection_item_json(state.active_session().part, c.item), JsonValue({{"debug", c.debug},
                                                                                          {"feature", nullptr},
                                                                                          {"feature_id", nullptr},
                                                                                          {"index", nullptr},
                                                                                          {"kind", c.kind}}))
            << c.debug;
    }

    // This feature exists in the part, so the records below can give its name "Fillet1" as well as
    // its id.
    const FeatureId here = insert_feature_node(state.active_session().part, "Fillet1", Fillet{});
    // The id is known only at run time, so the texts are built as std::string. The index is a
    // JsonValue so that a row can expect null as well as a number.
    const struct {
        SelectionItem item;
        std::string debug;
        JsonValue index;
    } named[] = {
        {SelectionItem::body(BodyId(here.bytes())), "Body { feature: " + here.debug() + " }", nullptr},
        {SelectionItem::feature(here), "Feature { feature: " + here.debug() + " }", nullptr},
        {SelectionItem::edge(here.bytes(), 7), "Edge { feature: " + here.debug() + ", edge: 7 }", 7u},
        {SelectionItem::vertex(here.bytes(), 0), "Vertex { feature: " + here.debug() + ", vertex: 0 }", 0u},
    };
    for (const auto& c : named) {
        const JsonValue record = qa_selection_item_json(state.active_session().part, c.item);
        EXPECT_EQ(record["debug"], c.debug);
        EXPECT_EQ(record["feature"], "Fillet1") << c.debug;
        EXPECT_EQ(record["feature_id"], here.debug()) << c.debug;
        // Bodies and whole features have no index and give null, whereas vertex 0 must give the
        // number 0.
        EXPECT_EQ(record["index"], c.index) << c.debug;
    }
}

}  // namespace
}  // namespace cad::ui
