// choose_edge_candidate keeps only the best two scores in one pass. These tests hold it to the
// plain rule it replaces: a stable ascending sort of every score, then the best must be at most
// 1.0 and a runner-up at least 0.001 worse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <random>
#include <vector>

#include "document/rebuild_bookkeeping.h"
#include "support/special_values.h"

namespace cad {
namespace {

using Chosen = std::expected<std::size_t, EdgeMatchProblem>;

using cad::test::kInf;
using cad::test::kNaN;

// A NaN ranks after every number, and a NaN best is not "at most 1.0". Without NaNs the
// comparison is the plain `<` and the check the plain `> 1.0`.
Chosen sorted_choice(std::vector<EdgeScore> scores) {
    if (scores.empty()) return std::unexpected(EdgeMatchProblem::NoCandidate);
    std::stable_sort(scores.begin(), scores.end(), [](const EdgeScore& a, const EdgeScore& b) {
        return a.score < b.score || (std::isnan(b.score) && !std::isnan(a.score));
    });
    const EdgeScore& best = scores.front();
    if (!(best.score <= 1.0)) return std::unexpected(EdgeMatchProblem::NotSafe);
    if (scores.size() > 1 && scores[1].score - best.score < 0.001) return std::unexpected(EdgeMatchProblem::NotSafe);
    return best.index;
}

struct Draw {
    std::mt19937_64 rng;
    template <class T>
    T pick(std::initializer_list<T> values) {
        std::uniform_int_distribution<std::size_t> d(0, values.size() - 1);
        return *(values.begin() + d(rng));
    }
    // Equal scores, scores either side of the 0.001 margin and of the 1.0 limit, zeros of both
    // signs, infinities and (when asked) NaNs of both signs.
    double score(bool with_nan) {
        if (with_nan && rng() % 8 == 0) return pick({kNaN, -kNaN});
        if (rng() % 30 == 0) return pick({kInf, -kInf});
        return pick({0.0, -0.0, 0.2, 0.2, 0.2005, 0.2009, 0.201, 0.2011, 0.9995, 1.0, 1.0005, 1.01, 3.0});
    }
    std::size_t count() { return rng() % 10 == 0 ? rng() % 500 : rng() % 7; }
};

TEST(ChooseEdgeCandidateOnePass, AgreesWithTheSortedChoiceOnRandomScores) {
    Draw draw{std::mt19937_64{7321}};
    int no_candidate = 0, too_far = 0, too_close = 0, chosen = 0;
    for (int round = 0; round < 40000; ++round) {
        const bool with_nan = round % 2 == 1;
        std::vector<EdgeScore> scores;
        const std::size_t n = draw.count();
        // Indices as score_edge_candidates leaves them: rising, with gaps.
        std::size_t index = draw.rng() % 3;
        for (std::size_t i = 0; i < n; ++i, index += 1 + draw.rng() % 3)
            scores.push_back({index, draw.score(with_nan)});

        const Chosen expected = sorted_choice(scores);
        ASSERT_EQ(choose_edge_candidate(scores), expected) << "round " << round << ", " << n << " scores";
        if (!with_nan) {
            // The sort this replaces, as it was: without NaNs it is well defined.
            std::vector<EdgeScore> sorted = scores;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const EdgeScore& a, const EdgeScore& b) { return a.score < b.score; });
            Chosen before = sorted.empty()          ? Chosen(std::unexpected(EdgeMatchProblem::NoCandidate))
                            : sorted[0].score > 1.0 ? Chosen(std::unexpected(EdgeMatchProblem::NotSafe))
                            : sorted.size() > 1 && sorted[1].score - sorted[0].score < 0.001
                                ? Chosen(std::unexpected(EdgeMatchProblem::NotSafe))
                                : Chosen(sorted[0].index);
            ASSERT_EQ(expected, before) << "round " << round;
            if (scores.empty()) {
                ++no_candidate;
            } else if (sorted[0].score > 1.0) {
                ++too_far;
            } else {
                ++(before ? chosen : too_close);
            }
        }
    }
    EXPECT_GT(no_candidate, 100);
    EXPECT_GT(too_far, 100);
    EXPECT_GT(too_close, 100);
    EXPECT_GT(chosen, 100);
}

// Scores as the sketch refresh makes them: symmetric edge layouts give equal scores.
TEST(ChooseEdgeCandidateOnePass, AgreesWithTheSortedChoiceOnScoredEdges) {
    Draw draw{std::mt19937_64{99}};
    int chosen = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<EdgeCandidate> edges(draw.count());
        for (EdgeCandidate& e : edges) {
            e.kind = static_cast<std::uint8_t>(draw.rng() % 2);
            e.point = {draw.pick({-1.0, 0.0, 1.0, 0.001, 0.01}), draw.pick({0.0, 1.0}), 0};
            e.measure = draw.pick({1.0, 1.001, 2.0, 10.0, 1e-5});
        }
        GeometryRef ref;
        ref.kind = TopoKind::Edge;
        ref.hint.point = {0, 0, 0};
        ref.hint.measure = draw.pick({1.0, 10.0});
        const auto scores = score_edge_candidates(edges, static_cast<std::uint8_t>(round % 2), ref);
        const Chosen expected = sorted_choice(scores);
        ASSERT_EQ(choose_edge_candidate(scores), expected) << "round " << round;
        ++(expected ? chosen : refused);
    }
    EXPECT_GT(chosen, 100);
    EXPECT_GT(refused, 100);
}

TEST(ChooseEdgeCandidateOnePass, ANanScoreIsNeverChosen) {
    using Scores = std::vector<EdgeScore>;
    const Chosen not_safe = std::unexpected(EdgeMatchProblem::NotSafe);
    EXPECT_EQ(choose_edge_candidate(Scores{{0, kNaN}, {1, 0.5}}), Chosen(1u)) << "ranks after a number";
    EXPECT_EQ(choose_edge_candidate(Scores{{0, 0.5}, {1, -kNaN}}), Chosen(0u)) << "a NaN runner-up is no rival";
    EXPECT_EQ(choose_edge_candidate(Scores{{0, kNaN}}), not_safe);
    EXPECT_EQ(choose_edge_candidate(Scores{{0, -kNaN}, {1, kNaN}}), not_safe);
    EXPECT_EQ(choose_edge_candidate(Scores{{3, kNaN}, {4, 0.3}, {5, 0.3005}}), not_safe);
}

}  // namespace
}  // namespace cad
