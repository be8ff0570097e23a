// resolve_geometry_ref keeps only the two best candidates in one pass. These tests hold it to
// the plain rule it replaces: score every candidate, stable-sort by the IEEE total order with
// every NaN after the numbers, and decide between the first two.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "geometry/reference_resolve.h"
#include "support/special_values.h"

namespace cad {
namespace {

// Maps each double to a signed integer whose order is the wanted one. For a negative number the
// XOR flips every bit but the sign, so larger magnitudes get smaller keys: -0.0 becomes -1 and
// sorts just before +0.0, whose key is 0. NaNs of either sign share the largest key, above that of
// +inf, so a stable sort leaves them in index order. A plain < would not do, because NaN breaks
// the strict weak ordering that std::stable_sort requires.
bool total_less(double a, double b) {
    auto key = [](double x) {
        if (std::isnan(x)) return INT64_MAX;
        std::int64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits < 0 ? bits ^ INT64_MAX : bits;
    };
    return key(a) < key(b);
}

// The slow model answer. The order of the checks is part of the rule: an unusable hint yields
// nothing even when there is a single candidate, and a single candidate is taken before any score
// is compared.
std::optional<std::uint32_t> sorted_choice(const GeometryRef& ref, const TopologyDescription& t) {
    struct Scored {
        std::uint32_t index;
        double score;
    };
    std::vector<Scored> scored;
    auto add = [&](const Vec3& point, const std::optional<Vec3>& direction, double measure) {
        const auto index = static_cast<std::uint32_t>(scored.size());
        scored.push_back({index, reference_score(ref.hint, point, direction, measure)});
    };
    switch (ref.kind) {
        case TopoKind::Face:
            for (const FaceInfo& f : t.faces) add(f.centroid, f.normal, f.area);
            break;
        case TopoKind::Edge:
            for (const EdgeInfo& e : t.edges) add(e.midpoint, std::nullopt, e.length);
            break;
        case TopoKind::Vertex:
            for (const Vec3& v : t.vertices) add(v, std::nullopt, 0.0);
            break;
    }
    if (scored.empty()) return std::nullopt;
    // A hint that scores every candidate alike designates nothing.
    const Vec3& p = ref.hint.point;
    // Only +inf is refused as a measure here; a NaN or negative measure goes on to the scoring.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) ||
        ref.hint.measure == std::numeric_limits<double>::infinity()) {
        return std::nullopt;
    }
    // Nor does a face hint without a usable direction.
    if (ref.kind == TopoKind::Face && ref.hint.direction) {
        const Vec3& d = *ref.hint.direction;
        // dot(d, d) > 0 turns away the zero vector. A face hint with no direction at all never
        // gets here and is still resolved.
        const bool usable = std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]) && dot(d, d) > 0;
        if (!usable) return std::nullopt;
    }
    // The lone candidate wins whatever its score, NaN included. This must also come before
    // scored[1] is read.
    if (scored.size() == 1) return 0u;
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return total_less(a.score, b.score); });
    const Scored& best = scored[0];
    const Scored& second = scored[1];
    // With a NaN score, or two infinite ones, the difference is NaN and the comparison false, so
    // such a pair is no tie and the first in order wins.
    if (std::abs(second.score - best.score) < 1e-4) {
        // Inside the margin the remembered index decides, but just between these two: a third
        // candidate equally close is not looked at, even if it is the one the hint remembers.
        if (best.index == ref.hint.index_at_creation) return best.index;
        if (second.index == ref.hint.index_at_creation) return second.index;
        return std::nullopt;
    }
    return best.index;
}

using cad::test::kInf;
using cad::test::kNaN;

// Values drawn from small sets so that equal scores, scores just inside and just outside the
// 1e-4 tie margin, and NaN scores of both signs come up often. A computed NaN (0 x inf from a
// zero normal, inf - inf) has its sign bit set on this hardware, a literal quiet NaN does not;
// both sort after every number.
struct Draw {
    // One generator feeds every draw, so adding, removing or reordering a draw changes all the
    // topologies that follow.
    std::mt19937_64 rng;
    // Repeating a value in the list raises its weight: 0.0 stands twice among the ten usual
    // coordinates and so comes up in a fifth of them. The list must not be empty, or size() - 1
    // wraps round.
    template <class T>
    T pick(std::initializer_list<T> values) {
        std::uniform_int_distribution<std::size_t> d(0, values.size() - 1);
        return *(values.begin() + d(rng));
    }
    double coordinate() {
        if (rng() % 40 == 0) return pick({kNaN, -kNaN, kInf, -kInf});
        return pick({-1.0, 0.0, 0.0, 1.0, 2.0, 5e-5, 1e-4, 1.5e-4, 1 + 9.9e-5, 1 + 1.01e-4});
    }
    // Braces evaluate their elements left to right, which keeps the order of the draws fixed. The
    // z value bypasses coordinate() and is therefore finite in every point.
    Vec3 point() { return {coordinate(), coordinate(), pick({0.0, 0.0, 1.0})}; }
    double measure() {
        if (rng() % 40 == 0) return pick({kNaN, kInf, -1.0});
        return pick({0.0, 1e-4, 2e-4, 1.0, 1.0, 2.0, 4.0, 1.00001});
    }
    Vec3 normal() {
        if (rng() % 30 == 0) return pick({Vec3{0, 0, 0}, Vec3{kNaN, 0, 1}});
        return pick({Vec3{0, 0, 1}, Vec3{0, 0, 2}, Vec3{0, 0, -1}, Vec3{1, 0, 0}, Vec3{0, 1, 1}});
    }
    // Nine times in ten this gives 0 to 8 candidates, so that empty and single lists are frequent;
    // otherwise up to 399.
    std::size_t count() { return rng() % 10 == 0 ? rng() % 400 : rng() % 9; }
};

TopologyDescription random_topology(Draw& draw) {
    TopologyDescription t;
    const std::size_t faces = draw.count(), edges = draw.count(), vertices = draw.count();
    for (std::size_t i = 0; i < faces; ++i) {
        FaceInfo f;
        f.centroid = draw.point();
        f.normal = draw.normal();
        f.area = draw.measure();
        t.faces.push_back(f);
    }
    for (std::size_t i = 0; i < edges; ++i) {
        EdgeInfo e;
        e.midpoint = draw.point();
        e.length = draw.measure();
        t.edges.push_back(e);
    }
    for (std::size_t i = 0; i < vertices; ++i) t.vertices.push_back(draw.point());
    return t;
}

TopoHint random_hint(Draw& draw, std::size_t largest_count) {
    TopoHint h;
    h.point = draw.point();
    if (draw.rng() % 3 != 0) h.direction = draw.normal();
    h.measure = draw.measure();
    // Valid indices end at largest_count - 1, so the remainder can also name an index that no
    // candidate has. The + 2 keeps the divisor above zero when all three lists are empty.
    h.index_at_creation = static_cast<std::uint32_t>(draw.rng() % (largest_count + 2));
    return h;
}

TEST(ResolveGeometryRefOnePass, AgreesWithTheSortedChoiceOnRandomTopologies) {
    Draw draw{std::mt19937_64{20240611}};
    // How often each way of deciding came up, so that the draws are seen to reach them all.
    int none = 0, ties_kept = 0, ties_refused = 0, nan_seen = 0, plain = 0;
    // Each round asks all three kinds with the same hint, which makes 90000 comparisons. The first
    // mismatch ends the test, and its message names the round and kind.
    for (int round = 0; round < 30000; ++round) {
        const TopologyDescription t = random_topology(draw);
        const std::size_t largest = std::max({t.faces.size(), t.edges.size(), t.vertices.size()});
        const TopoHint hint = random_hint(draw, largest);
        for (TopoKind kind : {TopoKind::Face, TopoKind::Edge, TopoKind::Vertex}) {
            const GeometryRef ref{FeatureId{}, kind, hint};
            const auto expected = sorted_choice(ref, t);
            ASSERT_EQ(resolve_geometry_ref(ref, t), expected)
                << "round " << round << ", kind " << static_cast<int>(kind) << ", " << t.faces.size() << " faces, "
                << t.edges.size() << " edges, " << t.vertices.size() << " vertices";

            // Classify the case by its two best scores.
            std::vector<double> scores;
            if (kind == TopoKind::Face) {
                for (const FaceInfo& f : t.faces) scores.push_back(reference_score(hint, f.centroid, f.normal, f.area));
            } else if (kind == TopoKind::Edge) {
                for (const EdgeInfo& e : t.edges) scores.push_back(reference_score(hint, e.midpoint, {}, e.length));
            } else {
                for (const Vec3& v : t.vertices) scores.push_back(reference_score(hint, v, {}, 0));
            }
            // Too few scores to classify; what counts here is an empty list or a lone candidate
            // whose hint was refused. With two or more candidates a refused hint is filed by its
            // scores like any other.
            if (scores.size() < 2) {
                none += !expected;
                continue;
            }
            std::stable_sort(scores.begin(), scores.end(), total_less);
            // NaNs sort last, so the last score alone tells whether there is one. This class takes
            // precedence over a tie between the first two.
            if (std::isnan(scores.back())) {
                ++nan_seen;
            } else if (std::abs(scores[1] - scores[0]) < 1e-4) {
                ++(expected ? ties_kept : ties_refused);
            } else {
                ++plain;
            }
        }
    }
    EXPECT_GT(none, 100);
    EXPECT_GT(ties_kept, 100);
    EXPECT_GT(ties_refused, 100);
    EXPECT_GT(nan_seen, 100);
    EXPECT_GT(plain, 100);
}

// Hand-made cases for the rules a random draw reaches only by luck.
TEST(ResolveGeometryRefOnePass, OnlyTheTwoBestTakePartAndEqualScoresKeepIndexOrder) {
    // All edges have the same length, so x alone can set their scores apart.
    auto edges_at = [](std::initializer_list<double> xs) {
        TopologyDescription t;
        for (double x : xs) {
            EdgeInfo e;
            e.midpoint = {x, 0, 0};
            e.length = 1;
            t.edges.push_back(e);
        }
        return t;
    };
    // Copying an initializer_list does not copy its elements. They live as long as the cases array
    // that was initialised from them, so a Case must not outlive it.
    struct Case {
        std::initializer_list<double> xs;
        std::uint32_t index_at_creation;
        std::optional<std::uint32_t> expected;
        const char* what;
    };
    // In the fifth row, for instance, the nearest edge is index 2 at 1 - 4e-5 and the next is
    // index 1 at 1. They differ by 4e-5, a tie, and index 1 is the remembered one, so it wins
    // although it is second.
    const Case cases[] = {
        {{3, 1, 1}, 9, std::nullopt, "a tie between the first two equal scores in index order"},
        {{3, 1, 1, 1}, 3, std::nullopt, "a third equal candidate is not considered"},
        {{3, 1, 1, 1}, 2, 2u, "the second of the tie wins when it was the one referenced"},
        {{1, 3, 1 + 5e-5, 1 + 9e-5}, 3, std::nullopt, "within the margin of the best, but third"},
        {{1 + 5e-5, 1, 1 - 4e-5}, 1, 1u, "the tie is between the two smallest scores"},
        {{1, 1 + 1.5e-4}, 1, 0u, "outside the margin: the best, whatever the index"},
        {{kNaN, 2, 4}, 9, 1u, "a quiet NaN distance sorts after every number"},
        {{5, 5, 5, 2, 5, 2}, 5, 5u, "the runner-up is the later of two equal best"},
    };
    for (const Case& c : cases) {
        const TopologyDescription t = edges_at(c.xs);
        const GeometryRef ref{FeatureId{}, TopoKind::Edge, TopoHint{{0, 0, 0}, std::nullopt, 1, c.index_at_creation}};
        EXPECT_EQ(resolve_geometry_ref(ref, t), c.expected) << c.what;
        // The model is held to the same table, so a mistake shared by both implementations would
        // show here though the random test cannot see it.
        EXPECT_EQ(sorted_choice(ref, t), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace cad
