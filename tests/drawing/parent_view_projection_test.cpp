// The names of the views put beside their parent: a projected view's "{parent}-{Side}" with the
// side word in the parent's case, judged by Unicode; an auxiliary view's first free "VIEW A" to
// "VIEW Z" without I and O, compared exactly, then "VIEW {n}".
#include "drawing/parent_view_projection.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/box_view.h"

namespace cad {
namespace {

DrawingView named_view(ViewId id, std::string name) {
    DrawingView v = cad::test::box_view(id, {0, 0});
    v.name = std::move(name);
    return v;
}

std::vector<DrawingView> views_named(std::initializer_list<const char*> names) {
    std::vector<DrawingView> out;
    ViewId id = 1;
    for (const char* n : names) out.push_back(named_view(id++, n));
    return out;
}

TEST(ProjectedViewLabel, TheSideWordFollowsTheParentsCase) {
    struct Case {
        const char* parent;
        ProjectionSide side;
        const char* label;
    };
    const Case cases[] = {
        {"FRONT", ProjectionSide::Left, "FRONT-LEFT"},
        {"front", ProjectionSide::Left, "front-left"},
        {"Front", ProjectionSide::Left, "Front-Left"},
        {"12", ProjectionSide::Left, "12-Left"},
        {"VIEW A", ProjectionSide::Diagonal, "VIEW A-DIAGONAL"},
        {"ÄNSICHT 2", ProjectionSide::Up, "ÄNSICHT 2-UP"},  // letters judged by their Unicode case
        {"ébauche", ProjectionSide::Down, "ébauche-down"},
        {"", ProjectionSide::Right, "-Right"},
    };
    for (const Case& c : cases) EXPECT_EQ(projected_view_label(c.parent, c.side), c.label) << c.parent;
}

TEST(NextAuxiliaryViewLabel, TheFirstFreeLetterThenTheCount) {
    EXPECT_EQ(next_auxiliary_view_label({}), "VIEW A");
    EXPECT_EQ(next_auxiliary_view_label(
                  views_named({"VIEW A", "VIEW B", "VIEW C", "VIEW D", "VIEW E", "VIEW F", "VIEW G", "VIEW H"})),
              "VIEW J")
        << "I is left out";
    EXPECT_EQ(next_auxiliary_view_label(views_named({"VIEW A", "View B"})), "VIEW B") << "names compare exactly";
    EXPECT_EQ(next_auxiliary_view_label(views_named({"VIEW A", "VIEW  B", "VIEW B "})), "VIEW B");
    EXPECT_EQ(next_auxiliary_view_label(views_named({"SECTION A-A", "DETAIL B", "Section C"})), "VIEW C")
        << "a section's and a detail's letters are taken too";

    std::vector<DrawingView> all;
    ViewId id = 1;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (c != 'I' && c != 'O') all.push_back(named_view(id++, std::string("VIEW ") + c));
    all.push_back(named_view(id++, "Front"));
    EXPECT_EQ(next_auxiliary_view_label(all), "VIEW 26") << "24 letters taken, 25 views";
}

}  // namespace
}  // namespace cad
