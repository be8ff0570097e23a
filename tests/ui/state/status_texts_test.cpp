// The interface's status texts: item labels and the selection summary; the "Saved … ago" line.
#include "ui/state/status_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "document/history.h"

namespace cad::ui {
namespace {

// ---- labels and summary

TEST(SelectionSummary, LabelsCountsAndPlurals) {
    // The items below refer to this document by id. A feature's id bytes serve as the owner key of
    // its faces, edges and vertices, which is how a vertex label arrives at "Boss-Extrude1". The
    // body list stays empty, and a lone body item is still expected to read "Body1".
    Document part = new_part_document("Part1");
    const FeatureId boss = insert_feature_node(part, "Boss-Extrude1", ExtrudeBoss{});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(sketch, SketchNode{.name = "Sketch1", .sketch = sketch::new_sketch()});
    const InstanceKey owner = boss.bytes();
    const std::vector<BodyEntry> bodies;

    using I = SelectionItem;
    const I face = I::face(owner, 2);
    const I edge = I::edge(owner, 0);
    const I stranger{SelectionKind::None};
    struct Case {
        std::vector<SelectionItem> items;
        std::string summary;
    };
    // Indices count from 0 and labels from 1, so vertex 4 reads "Vertex 5". An id the document
    // does not hold falls back to the bare kind, such as "Feature". Several items of one kind are
    // counted without merging repeats, so the same face twice gives "2 faces", while mixed kinds
    // become "items".
    const Case cases[] = {
        {{}, "Selection: none"},
        {{I::vertex(owner, 4)}, "Selected: Vertex 5 of Boss-Extrude1"},
        {{I::face(SketchId::new_id().bytes(), 0)}, "Selected: Face 1 of Feature"},
        {{face, face}, "Selected: 2 faces"},
        {{face, edge}, "Selected: 2 items"},
        {{stranger, stranger}, "Selected: 2 bodies"},
        {{I::sketch(sketch)}, "Selected: Sketch Sketch1"},
        {{I::sketch(SketchId::new_id())}, "Selected: Sketch"},
        {{I::sketch_entity(sketch, SketchEntityId::new_id())}, "Selected: Sketch entity (Sketch1)"},
        {{I::feature(boss)}, "Selected: Feature Boss-Extrude1"},
        {{I::feature(FeatureId::new_id())}, "Selected: Feature"},
        {{I::reference_plane(1)}, "Selected: Reference plane YZ"},
        {{I::reference_plane(0), I::reference_plane(2), I::reference_plane(1)}, "Selected: 3 reference planes"},
        {{I::body(BodyId::new_id())}, "Selected: Body1"},
        {{I::vertex(owner, 0), I::vertex(owner, 1)}, "Selected: 2 vertices"},
    };
    for (const Case& c : cases) EXPECT_EQ(selection_summary_text(part, bodies, c.items), c.summary) << c.summary;
}

TEST(SavedAgoText, MinutesAndHoursAreTruncated) {
    // The values sit on both sides of each step: 3599 / 60 gives 59 whole minutes, and 3600 is the
    // first value shown in hours.
    const std::pair<std::uint64_t, std::string_view> cases[] = {
        {0, "Saved just now"},      {59, "Saved just now"},  {60, "Saved 1 min ago"},
        {3599, "Saved 59 min ago"}, {3600, "Saved 1 h ago"}, {7200, "Saved 2 h ago"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(saved_ago_text(seconds), text) << seconds;
}

}  // namespace
}  // namespace cad::ui
