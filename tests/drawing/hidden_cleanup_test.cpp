// The clean-up of the hidden layer of a composed sheet: section views lose their hidden edges,
// hidden lines on visible ones go, and of hidden lines drawn over each other the longest stays.

#include "drawing/hidden_cleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;
using drawing_entity::Circle;
using drawing_entity::Line;
using drawing_entity::Polyline;
using drawing_entity::Text;

Polyline poly(std::vector<Point2> points, bool closed = false) { return Polyline{std::move(points), closed, {}, {}}; }

DrawingSheet sheet_of(std::vector<DrawingEntity> visible, std::vector<DrawingEntity> hidden) {
    return DrawingSheet{{Layer{"VISIBLE", std::move(visible)}, Layer{"HIDDEN", std::move(hidden)}}};
}

TEST(HiddenCleanup, PointSegmentDistance) {
    struct Case {
        Point2 p, a, b;
        double expected;
    };
    const Case cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3},     // beside the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5},    // before the start: to the start
        {{13, 4}, {0, 0}, {10, 0}, 5},    // past the end: to the end
        {{3, 4}, {0, 0}, {1e-13, 0}, 5},  // a point-like segment is measured from its start
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(point_segment_distance(c.p, c.a, c.b), c.expected);
}

TEST(HiddenCleanup, SectionViewsLoseTheirHiddenEdgesOnly) {
    DrawingView section;
    section.id = 1;
    section.section = SectionViewSpec{};
    // The second member of a view edge says whether it is visible.
    section.edges = {ViewEdge{{{0, 0}, {10, 0}}, true}, ViewEdge{{{0, 5}, {10, 5}}, false},
                     ViewEdge{{{kNaN, 1}, {10, 1}}, false}};
    DrawingView plain;
    plain.id = 2;
    plain.edges = {ViewEdge{{{0, 9}, {10, 9}}, false}};

    const std::vector<DrawingEntity> hidden{
        poly({{0, 5}, {10, 5}}),           // the section's hidden edge: goes
        poly({{0, 5}, {10, 5}, {10, 6}}),  // one point more: stays
        poly({{0, 0}, {10, 0}}),           // equals a visible edge of the section: stays
        poly({{0, 9}, {10, 9}}),           // a hidden edge of a view without a section: stays
        poly({{kNaN, 1}, {10, 1}}),        // NaN never matches
        Line{{0, 5}, {10, 5}},             // only polylines are compared
    };
    DrawingSheet sheet = sheet_of({poly({{0, 5}, {10, 5}})}, hidden);
    sheet.layers.push_back(Layer{"HIDDEN2", {poly({{0, 5}, {10, 5}})}});
    drop_section_hidden_lines(sheet, {section, plain});

    std::vector<DrawingEntity> expected(hidden.begin() + 1, hidden.end());
    EXPECT_EQ(sheet.layers[1].entities.size(), expected.size());
    for (std::size_t i = 0; i < expected.size() && i < sheet.layers[1].entities.size(); ++i) {
        if (i == 3) continue;  // holds a NaN
        EXPECT_EQ(sheet.layers[1].entities[i], expected[i]) << i;
    }
    EXPECT_EQ(sheet.layers[0].entities.size(), 1u);  // other layers keep every line
    EXPECT_EQ(sheet.layers[2].entities.size(), 1u);

    DrawingSheet untouched = sheet_of({}, {poly({{0, 9}, {10, 9}})});
    drop_section_hidden_lines(untouched, {plain});
    EXPECT_EQ(untouched.layers[1].entities.size(), 1u);
}

TEST(HiddenCleanup, HiddenUnderVisible) {
    const std::vector<DrawingEntity> visible{poly({{0, 0}, {10, 0}, {10, 10}}), Line{{20, 0}, {30, 0}},
                                             poly({{40, 0}, {50, 0}, {50, 10}}, true)};
    struct Case {
        const char* name;
        DrawingEntity hidden;
        bool removed;
    };
    const Case cases[] = {
        {"line within 0.0005 of a visible polyline", Line{{1, 0.0005}, {9, 0.0005}}, true},
        {"line 0.002 beside it", Line{{1, 0.002}, {9, 0.002}}, false},
        {"half covered", Line{{25, 0}, {35, 0}}, false},
        {"polyline around a corner", poly({{5, 0}, {10, 0}, {10, 5}}), true},
        {"on the closing segment of a closed polyline", Line{{42, 2}, {48, 8}}, true},
        {"spanning two visible entities", Line{{5, 0}, {25, 0}}, false},
        {"closing segment leaves the visible lines", poly({{0, 0}, {10, 0}, {10, 10}}, true), false},
        {"circle on visible lines", Circle{{5, 0}, 0}, false},
        {"text on visible lines", Text{{5, 0}, "A", 2.5, 0, TextRole::Auto}, false},
        {"single-point polyline", poly({{5, 0}}), false},
        {"NaN point", Line{{1, 0}, {kNaN, 0}}, false},
    };
    for (const Case& c : cases) {
        DrawingSheet sheet = sheet_of(visible, {Text{{0, 0}, "keep", 1, 0, TextRole::Auto}, c.hidden});
        drop_hidden_under_visible(sheet);
        EXPECT_EQ(sheet.layers[1].entities.size(), c.removed ? 1u : 2u) << c.name;
        EXPECT_EQ(sheet.layers[0].entities, visible) << c.name;
    }
    // Without visible lines nothing is measured and nothing goes, a layer named otherwise neither.
    DrawingSheet no_visible{{Layer{"VISIBLE ", visible}, Layer{"HIDDEN", {Line{{1, 0}, {9, 0}}}}}};
    drop_hidden_under_visible(no_visible);
    EXPECT_EQ(no_visible.layers[1].entities.size(), 1u);
}

TEST(HiddenCleanup, CoveredHiddenLinesKeepTheLongest) {
    const Line whole{{0, 0}, {10, 0}};
    const Line left{{0, 0}, {5, 0}};
    const Line right{{5, 0}, {10, 0}};
    const Line inner{{2, 0}, {5, 0}};
    const Line apart{{0, 3}, {10, 3}};
    const Text label{{0, 0}, "x", 1, 0, TextRole::Auto};
    struct Case {
        const char* name;
        std::vector<DrawingEntity> in;
        std::vector<DrawingEntity> out;
    };
    const std::vector<Case> cases{
        {"a short line on a long one", {inner, whole}, {whole}},
        {"the long one with its two halves", {left, whole, right}, {whole}},
        {"halves alone cover each other nowhere", {left, right}, {left, right}},
        {"identical polylines: the first stays",
         {poly({{0, 0}, {4, 0}, {4, 4}}), label, poly({{0, 0}, {4, 0}, {4, 4}})},
         {poly({{0, 0}, {4, 0}, {4, 4}}), label}},
        {"within 0.001 counts", {whole, Line{{1, 0.0009}, {9, 0.0009}}}, {whole}},
        {"0.002 apart both stay", {whole, Line{{1, 0.002}, {9, 0.002}}}, {whole, Line{{1, 0.002}, {9, 0.002}}}},
        {"parallel lines far apart", {whole, apart}, {whole, apart}},
        {"a line across two kept ones",
         {Line{{0, 0}, {6, 0}}, Line{{6, 0}, {6, 6}}, Line{{3, 0}, {6, 0}}},
         {Line{{0, 0}, {6, 0}}, Line{{6, 0}, {6, 6}}}},
    };
    for (const Case& c : cases) {
        DrawingSheet sheet = sheet_of({}, c.in);
        drop_covered_hidden_lines(sheet);
        EXPECT_EQ(sheet.layers[1].entities, c.out) << c.name;
    }
}

// Random sheets against the plain quadratic rules: the spatial index must neither miss a
// covering line nor find one the rules would not.
std::vector<Point2> sample_points(const DrawingEntity& e) {
    std::vector<Point2> out;
    const auto add = [&](Point2 a, Point2 b) {
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    };
    if (const auto* l = std::get_if<Line>(&e)) add(l->start, l->end);
    if (const auto* p = std::get_if<Polyline>(&e))
        for (std::size_t i = 1; i < p->points.size(); ++i) add(p->points[i - 1], p->points[i]);
    return out;
}

bool covered_by(const std::vector<Point2>& samples, const std::vector<DrawingEntity>& lines) {
    for (Point2 s : samples) {
        bool hit = false;
        for (const DrawingEntity& e : lines) {
            const auto* l = std::get_if<Line>(&e);
            if (l && point_segment_distance(s, l->start, l->end) <= 0.001) hit = true;
        }
        if (!hit) return false;
    }
    return !samples.empty();
}

TEST(HiddenCleanup, IndexedResultsMatchTheDirectRules) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, 40);
    const auto random_line = [&] {
        const bool horizontal = rng() % 2 == 0;
        const double c = coord(rng), a = coord(rng), b = a + 1 + coord(rng) % 10;
        return horizontal ? Line{{a, c}, {b, c}} : Line{{c, a}, {c, b}};
    };
    std::vector<DrawingEntity> visible, hidden;
    for (int i = 0; i < 400; ++i) visible.emplace_back(random_line());
    for (int i = 0; i < 400; ++i) hidden.emplace_back(random_line());
    // Diagonals span too many cells of the index to be filed cell by cell; pieces of them must
    // still find them.
    visible.emplace_back(Line{{0, 50}, {50, 0}});
    hidden.emplace_back(Line{{10, 40}, {20, 30}});
    hidden.emplace_back(Line{{10, 10}, {20, 20}});
    hidden.emplace_back(Line{{0, 0}, {50, 50}});
    hidden.emplace_back(Line{{kNaN, 0}, {3, 0}});
    hidden.emplace_back(Line{{-1e300, 0}, {1e300, 0}});

    DrawingSheet sheet = sheet_of(visible, hidden);
    drop_hidden_under_visible(sheet);
    std::vector<DrawingEntity> expected;
    for (const DrawingEntity& e : hidden)
        if (!covered_by(sample_points(e), visible)) expected.push_back(e);
    ASSERT_EQ(sheet.layers[1].entities.size(), expected.size());
    for (std::size_t i = 0; i + 2 < expected.size(); ++i) EXPECT_EQ(sheet.layers[1].entities[i], expected[i]);
    const std::size_t removed = hidden.size() - expected.size();
    EXPECT_GT(removed, 10u);  // the fixture does exercise removal
    EXPECT_EQ(std::ranges::count(sheet.layers[1].entities, DrawingEntity{Line{{10, 40}, {20, 30}}}), 0);

    // Coverage among hidden lines, longest first, ties in layer order.
    std::vector<std::size_t> order(hidden.size() - 2);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto length = [&](std::size_t i) {
        const Line& l = std::get<Line>(hidden[i]);
        return std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
    };
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return length(a) > length(b); });
    std::vector<DrawingEntity> kept;
    std::vector<bool> gone(hidden.size(), false);
    for (std::size_t i : order) {
        if (covered_by(sample_points(hidden[i]), kept)) gone[i] = true;
        else kept.push_back(hidden[i]);
    }
    DrawingSheet lines = sheet_of({}, std::vector<DrawingEntity>(hidden.begin(), hidden.end() - 2));
    drop_covered_hidden_lines(lines);
    std::vector<DrawingEntity> survivors;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (!gone[i]) survivors.push_back(hidden[i]);
    EXPECT_EQ(lines.layers[1].entities, survivors);
    EXPECT_LT(survivors.size(), order.size());
    EXPECT_TRUE(gone[hidden.size() - 4]);  // the piece of the long diagonal
}

}  // namespace
}  // namespace cad
