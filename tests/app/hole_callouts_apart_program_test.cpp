// Hole Callouts on the holed plate's standard drawing (its source model loaded), in the real
// program under test mode: each of the twenty callouts' texts stands clear of every other
// callout's text and leader, and neither a text nor a leader crosses another view of the sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "block_drawing.h"
#include "block_part.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/hole_callout_placement.h"
#include "file_io/drawing_file.h"
#include "plate_drawing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using HoleCalloutsApart = test::ProgramTest;

// The program places and saves the callouts, then quits; the checks run on the saved drawing read
// back from disk, so they judge the stored positions and not the screen.
TEST_F(HoleCalloutsApart, NoCalloutCoversAnotherAndNoLeaderCrossesAView) {
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    // The program starts on a block part in a folder of its own, apart from the plate's files, and
    // only then opens the drawing.
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ok(qa, "open", {{"path", plate.drawing.string()}});
    ok(qa, "command", {{"name", "Load source model"}});
    test::settled_state(qa);
    const Json placed = ok(qa, "command", {{"name", "Hole Callouts"}});
    EXPECT_EQ(status_of(placed), "Generated 20 hole callouts");
    const fs::path saved = dir / "called.caddraw";
    // The path is armed before Save As, so that the dialog is answered when the command asks for
    // it.
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", saved.string()}});
    ok(qa, "command", {{"name", "Save As"}});
    test::settled_state(qa);
    ok(qa, "quit", {{"discard", true}});

    auto file = load_drawing_file(saved);
    ASSERT_TRUE(file) << file.error().to_string();
    const DrawingSheetPage& page = file->sheets.at(0);
    const double s = page.pdf_options.scale;
    struct Placed {
        SheetBox text;
        Point2 anchor;
        Point2 position;
    };
    std::vector<Placed> callouts;
    // Runs parallel to callouts: views_of[i] is the view that callouts[i] belongs to.
    std::vector<ViewId> views_of;
    for (const DrawingAnnotation& a : page.annotations.annotations)
        if (const auto* c = std::get_if<drawing_annotation::HoleCallout>(&a)) {
            // The view the hole is on: the one whose box holds the leader's anchor.
            for (const DrawingView& v : page.views)
                if (auto box = view_extents(v); box && c->anchor.x >= box->min.x - 1 && c->anchor.x <= box->max.x + 1 &&
                                                c->anchor.y >= box->min.y - 1 && c->anchor.y <= box->max.y + 1) {
                    views_of.push_back(v.id);
                    break;
                }
            // Positions are in the views' units, so the 2.5 text height is divided by the scale:
            // at 0.5 it spans 5. The box runs right and up from the callout's position.
            const double w = estimate_text_width(s, c->callout_text, 2.5);
            callouts.push_back({{{c->position.x, c->position.y}, {c->position.x + w, c->position.y + 2.5 / s}},
                                {c->anchor.x, c->anchor.y},
                                {c->position.x, c->position.y}});
        }
    ASSERT_EQ(views_of.size(), callouts.size());
    for (std::size_t i = 0; i < callouts.size(); ++i)
        for (const DrawingView& v : page.views) {
            // A leader starts at its own view, within the 1 unit margin, so that view is left out.
            if (v.id == views_of[i]) continue;
            const auto box = view_extents(v);
            ASSERT_TRUE(box);
            EXPECT_FALSE(segment_meets_box(callouts[i].anchor, callouts[i].position, *box))
                << "leader " << i << " across " << v.name;
            EXPECT_FALSE(boxes_overlap(callouts[i].text, *box)) << "text " << i << " over " << v.name;
        }
    // With no callouts the loops would pass without checking anything; the count rules that out.
    ASSERT_EQ(callouts.size(), 20u);
    for (std::size_t i = 0; i < callouts.size(); ++i)
        for (std::size_t j = 0; j < callouts.size(); ++j) {
            // A leader ends at the corner of its own text, so a callout is not tested against
            // itself. Both orders of a pair are needed, since leader j over text i says nothing of
            // leader i over text j.
            if (i == j) continue;
            EXPECT_FALSE(boxes_overlap(callouts[i].text, callouts[j].text)) << i << " over " << j;
            EXPECT_FALSE(segment_meets_box(callouts[j].anchor, callouts[j].position, callouts[i].text))
                << "leader " << j << " across text " << i;
        }
}

}  // namespace
}  // namespace cad
