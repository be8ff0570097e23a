// The searches of the working copy:
// - a note is found at exactly 4 mm from the click and not at 4.0001 mm; the first note in list
//   order within reach wins over a nearer later one; balloons never count; a NaN position
//   never qualifies;
// - the notes layer is named exactly "NOTES": case and a trailing space matter, and of two the
//   first is found.
#include <gtest/gtest.h>

#include <limits>

#include "ui/drawing_lookups.h"

namespace cad::ui {
namespace {

drawing_annotation::Note note_at(double x, double y) {
    drawing_annotation::Note note;
    note.position = {x, y};
    note.text = "NOTE";
    return note;
}

TEST(DrawingLookupsTest, NoteNearAClick) {
    drawing_annotation::Balloon balloon;
    balloon.position = {100, 100};
    const std::vector<DrawingAnnotation> annotations = {
        balloon,                                                 // 0: right under the click
        note_at(std::numeric_limits<double>::quiet_NaN(), 100),  // 1: nowhere
        note_at(103, 100),                                       // 2: 3 mm away
        note_at(100.5, 100),                                     // 3: nearer, but later
    };
    EXPECT_EQ(find_note_near(annotations, {100, 100}), 2u);

    const struct {
        Point2 note;
        Point2 click;
        bool found;
    } reach[] = {
        {{100, 0}, {104, 0}, true},        // exactly 4 mm
        {{100, 0}, {104.0001, 0}, false},  // just past
        {{0, 0}, {0, -4}, true},
        {{0, 0}, {2.4, 3.2}, true},  // 4 mm on a slant
        {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, false},
    };
    for (const auto& c : reach) {
        const std::vector<DrawingAnnotation> one = {note_at(c.note.x, c.note.y)};
        EXPECT_EQ(find_note_near(one, c.click).has_value(), c.found) << c.click.x << ", " << c.click.y;
    }
    EXPECT_EQ(find_note_near({balloon}, {100, 100}), std::nullopt);
}

TEST(DrawingLookupsTest, NotesLayerByItsExactName) {
    std::vector<Layer> layers = {{"notes", {}}, {"NOTES ", {}}, {"NOTES", {}}, {"NOTES", {}}};
    EXPECT_EQ(find_notes_layer(layers), &layers[2]);
    std::vector<Layer> none = {{"Notes", {}}, {"VISIBLE", {}}};
    EXPECT_EQ(find_notes_layer(none), nullptr);
}

}  // namespace
}  // namespace cad::ui
