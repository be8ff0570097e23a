// The searches of the working copy:
// - a note is found at exactly 4 mm from the click and not at 4.0001 mm; the first note in list
//   order within reach wins over a nearer later one; balloons never count; a NaN position
//   never qualifies;
// - the notes layer is named exactly "NOTES": case and a trailing space matter, and of two the
//   first is found;
// - a row band holds a node whose span overlaps it, not one that only touches an end; nodes
//   without bounds are skipped and the first in list order wins;
// - the keys of a path-keyed map: those naming a path component by component (several per path,
//   in map order), and those outside a set of paths, where a path reached another way (through
//   "..") still names the same document and an empty set lets every key through.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>

#include "drawing/drawing_lookups.h"
#include "support/temp_dir.h"
#include "ui/qa/native_qa_access.h"
#include "ui/state/keyed_searches.h"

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

UiQaNode node(std::string name, std::optional<UiQaBounds> bounds) {
    UiQaNode n;
    n.role = "Button";
    n.name = std::move(name);
    n.bounds = bounds;
    return n;
}

TEST(DrawingLookupsTest, FirstNodeInARowBand) {
    const std::vector<UiQaNode> nodes = {
        node("no bounds", std::nullopt),
        node("above", UiQaBounds{0, 0, 50, 10}),  // ends where the band starts
        node("inside", UiQaBounds{0, 12, 50, 4}),
        node("straddles", UiQaBounds{0, 5, 50, 30}),  // later in the list
        node("below", UiQaBounds{0, 30, 50, 10}),     // starts where the band ends
    };
    const auto first = [&](double a, double b) {
        const auto found = first_node_in_band<UiQaNode>(nodes, a, b);
        return found ? found->name.value_or("") : std::string("none");
    };
    EXPECT_EQ(first(10, 20), "inside");
    EXPECT_EQ(first(0, 10), "above");
    EXPECT_EQ(first(9.99, 0.02), "above");
    EXPECT_EQ(first(30, 5), "straddles");
    EXPECT_EQ(first(35, 5), "below");
    EXPECT_EQ(first(40, 5), "none");
    EXPECT_EQ(first(-10, 10), "none") << "a band ending where a node starts misses it";
}

// A document path record as the model maps key their documents: a path, a tag byte and an
// optional second path.
struct DocumentKey {
    std::filesystem::path path;
    std::uint8_t tag = 0;
    std::optional<std::filesystem::path> second;
    friend bool operator==(const DocumentKey&, const DocumentKey&) = default;
};
struct DocumentKeyLess {
    bool operator()(const DocumentKey& a, const DocumentKey& b) const {
        if (const int c = a.path.compare(b.path); c != 0) return c < 0;
        return a.tag < b.tag;
    }
};

TEST(DrawingLookupsTest, DocumentsByPath) {
    cad::test::TempDir dir;
    std::filesystem::create_directories(dir / "parts");
    const auto bracket = dir.write("parts/bracket.json", "{}");
    const auto plate = dir.write("parts/plate.json", "{}");
    std::map<DocumentKey, int, DocumentKeyLess> documents = {
        {{bracket, 1, std::nullopt}, 0},
        {{bracket, 0, dir / "asm.json"}, 1},
        {{plate, 0, std::nullopt}, 2},
    };

    const auto with_bracket = documents_with_path(documents, dir.path() / "parts//bracket.json");
    ASSERT_EQ(with_bracket.size(), 2u) << "repeated separators do not make another path";
    EXPECT_EQ(with_bracket[0], (DocumentKey{bracket, 0, dir / "asm.json"}));
    EXPECT_EQ(with_bracket[1], (DocumentKey{bracket, 1, std::nullopt}));
    EXPECT_TRUE(documents_with_path(documents, dir / "parts" / "missing.json").empty());

    const std::vector<std::filesystem::path> open = {dir.path() / "parts" / ".." / "parts" / "plate.json"};
    const auto not_open = documents_not_in_set(documents, open);
    ASSERT_EQ(not_open.size(), 2u) << "the plate is open under another spelling of its path";
    EXPECT_EQ(not_open[0].path, bracket);
    EXPECT_EQ(not_open[1].path, bracket);
    EXPECT_EQ(documents_not_in_set(documents, {}).size(), 3u);
}

}  // namespace
}  // namespace cad::ui
