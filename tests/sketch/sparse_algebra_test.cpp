// The sparse algebra of the solver against its dense reference, on seeded random sketches: the
// plain solve (with and without a drag pull) reaches the same geometry within 1e-9, the same
// state, pass count and residual, and the same marked, redundant and free lists. The sketches mix
// small separate pieces (dense blocks) with long coupled chains (sparse QR blocks), a repeated
// relation, conflicting lengths, arcs and fixed geometry. Sketches whose numbers overflow or are
// not numbers at all leave the sparse iteration's fixed pattern and still solve as the dense one.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "sketch/entities.h"
#include "sketch/solver.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

// A chain of `links` lines end to start pinned at one end, with random relations on its lines,
// and a few loose pieces.
Sketch random_sketch(std::uint32_t seed, int links) {
    cad::test::SeededIds ids(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(-20.0, 20.0), jitter(-0.4, 0.4), len(3.0, 9.0);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Sketch s;
    std::vector<SketchEntityId> lines;
    Vec2 at{coord(rng), coord(rng)};
    for (int i = 0; i < links; ++i) {
        const Vec2 next = at + Vec2{len(rng) * (i % 2 ? 0.3 : 1.0), len(rng) * (i % 2 ? 1.0 : 0.3)};
        lines.push_back(add_entity(s, line(at, next + Vec2{jitter(rng), jitter(rng)})));
        if (i > 0) add_constraint(s, Coincident{end(lines[static_cast<std::size_t>(i - 1)]), start(lines.back())});
        at = next;
    }
    const SketchEntityId anchor = add_entity(s, point(Vec2{coord(rng), coord(rng)}, true));
    add_constraint(s, Coincident{pos(anchor), start(lines[0])});
    // Loose pieces: separate blocks of the Jacobian.
    const SketchEntityId c = add_entity(s, circle({coord(rng), coord(rng)}, len(rng)));
    const SketchEntityId a = add_entity(s, arc({coord(rng), coord(rng)}, {3, 0}, {0, 3}));
    std::get<Arc>(s.entities.at(a).geo).start = std::get<Arc>(s.entities.at(a).geo).center + Vec2{4, 0};
    std::get<Arc>(s.entities.at(a).geo).end = std::get<Arc>(s.entities.at(a).geo).center + Vec2{0, 4.2};
    const SketchEntityId loose = add_entity(s, line({coord(rng), coord(rng)}, {coord(rng), coord(rng)}));
    add_constraint(s, Radius{c, len(rng)});
    add_constraint(s, Horizontal{start(loose), end(loose)});

    // One relation on each of some lines, so that the relations stay independent unless a seed
    // repeats one (a dependence of one relation pair) or gives a line two lengths (a conflict).
    std::vector<SketchEntityId> order = lines;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<Constraint> made;
    for (std::size_t k = 0; k < order.size() / 2; ++k) {
        const SketchEntityId l = order[k];
        switch (pick(4)) {
            case 0: made.push_back(Horizontal{start(l), end(l)}); break;
            case 1: made.push_back(Vertical{start(l), end(l)}); break;
            case 2: made.push_back(Distance{start(l), end(l), len(rng)}); break;
            default: made.push_back(HorizontalDistance{start(l), end(l), len(rng)}); break;
        }
    }
    if (pick(2) == 0) made.push_back(Tangent{loose, c});
    if (pick(2) == 0) made.push_back(Concentric{a, c});
    else made.push_back(Distance{center(a), end(loose), len(rng)});
    for (const Constraint& con : made) add_constraint(s, con);
    switch (seed % 4) {
        case 1: add_constraint(s, made[static_cast<std::size_t>(pick(static_cast<int>(made.size())))]); break;
        case 2: {
            const SketchEntityId l = order.back();
            add_constraint(s, Distance{start(l), end(l), 4.0});
            add_constraint(s, Distance{start(l), end(l), 5.0});
            break;
        }
        default: break;
    }
    return s;
}

// Rectangles side by side sharing their sides, every width and height dimensioned and the first
// corner pinned: a determined sketch, its corners jittered off the solution.
Sketch rectangle_row(std::uint32_t seed, int count) {
    cad::test::SeededIds ids(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    Sketch s;
    const SketchEntityId origin = add_entity(s, point({0, 0}, true));
    std::optional<SketchEntityId> prev;
    for (int r = 0; r < count; ++r) {
        const double x0 = 10.0 * r;
        auto j = [&](Vec2 p) { return p + Vec2{jitter(rng), jitter(rng)}; };
        const Vec2 a = j({x0, 0}), b = j({x0 + 10, 0}), c = j({x0 + 10, 6}), d = j({x0, 6});
        const SketchEntityId bottom = add_entity(s, line(a, b)), right = add_entity(s, line(b, c));
        const SketchEntityId top = add_entity(s, line(c, d)), left = add_entity(s, line(d, a));
        add_constraint(s, Coincident{end(bottom), start(right)});
        add_constraint(s, Coincident{end(right), start(top)});
        add_constraint(s, Coincident{end(top), start(left)});
        add_constraint(s, Coincident{end(left), start(bottom)});
        add_constraint(s, Horizontal{start(bottom), end(bottom)});
        add_constraint(s, Vertical{start(right), end(right)});
        add_constraint(s, Distance{start(bottom), end(bottom), 10});
        add_constraint(s, Distance{start(right), end(right), 6});
        if (prev) {
            add_constraint(s, Coincident{start(*prev), end(left)});
            add_constraint(s, Coincident{end(*prev), start(left)});
        } else {
            add_constraint(s, Horizontal{start(top), end(top)});
            add_constraint(s, Vertical{start(left), end(left)});
            add_constraint(s, Coincident{pos(origin), start(bottom)});
        }
        prev = right;
    }
    return s;
}

void expect_same(const SolveOutcome& sparse, const SolveOutcome& dense, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(sparse.report.state, dense.report.state);
    EXPECT_EQ(sparse.report.iterations, dense.report.iterations);
    EXPECT_NEAR(sparse.report.residual_norm, dense.report.residual_norm, 1e-9);
    EXPECT_EQ(sparse.report.marked_relations, dense.report.marked_relations);
    EXPECT_EQ(sparse.report.redundant_relations, dense.report.redundant_relations);
    EXPECT_EQ(sparse.report.free_entities, dense.report.free_entities);
    // Where freedom remains (under-constrained, or over-constrained with free directions left), the
    // last damped steps are solved with the damping as the only hold
    // on the free directions (a condition near 1e8), so two factorisations agree to about 1e-8
    // there; a determined sketch agrees to 1e-9.
    // The geometry of a conflict is the point where 120 passes stopped, never written back.
    if (std::holds_alternative<Inconsistent>(dense.report.state)) return;
    const double tol = std::holds_alternative<FullyConstrained>(dense.report.state) ? 1e-9 : 1e-6;
    ASSERT_EQ(sparse.entities.size(), dense.entities.size());
    for (const auto& [id, e] : dense.entities) {
        std::vector<double> p, q;
        entity_parameters(e.geo, p);
        entity_parameters(sparse.entities.at(id).geo, q);
        ASSERT_EQ(p.size(), q.size());
        for (std::size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(q[i], p[i], tol);
    }
}

TEST(SparseAlgebra, SolvesAsTheDenseReferenceOnRandomSketches) {
    std::size_t states[4] = {0, 0, 0, 0};
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // Short chains stay dense blocks; long ones take the sparse factorisation.
        const int links = seed % 2 ? 6 : 24;
        const Sketch s = seed % 4 == 3 ? rectangle_row(seed, seed % 8 == 3 ? 2 : 20) : random_sketch(seed, links);
        SolverSystem sparse = build_solver_system(s.entities, s.constraints);
        SolverSystem dense = sparse;
        dense.algebra = SolverAlgebra::Dense;
        const SolveOutcome a = solve_system(sparse), b = solve_system(dense);
        expect_same(a, b, "seed " + std::to_string(seed));
        ++states[b.report.state.index()];

        // A drag of the chain's last point, from the solved geometry.
        if (std::holds_alternative<Inconsistent>(b.report.state)) continue;
        const SolverSystem solved = build_solver_system(b.entities, s.constraints);
        SolverSystem pull = solved;
        for (const auto& [id, e] : b.entities)
            if (std::holds_alternative<Line>(e.geo)) pull.drag = DragTarget{end(id), Vec2{30.0, 30.0}};
        SolverSystem pull_dense = pull;
        pull_dense.algebra = SolverAlgebra::Dense;
        expect_same(solve_system(pull), solve_system(pull_dense), "drag, seed " + std::to_string(seed));
    }
    // The seeds reach every state the analysis gives, and conflicts.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_GT(states[k], 0u) << "state " << k;
}

// Equal, or both not a number.
void expect_same_number(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) EXPECT_TRUE(std::isnan(a) && std::isnan(b)) << a << " vs " << b;
    else EXPECT_NEAR(a, b, 1e-9);
}

TEST(SparseAlgebra, NonFiniteNumbersSolveAsTheDenseReference) {
    struct Case {
        const char* what;
        Vec2 far;  // a free point tied to the origin, next to a line held horizontal
    };
    const Case cases[] = {
        // Its difference step runs past the largest double: an infinite Jacobian entry.
        {"step overflows", {std::numeric_limits<double>::max() / (1.0 + 5e-8), 0.0}},
        // Its residual rows are not numbers from the start.
        {"not a number", {std::nan(""), 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cad::test::SeededIds ids(3);
        Sketch s;
        const SketchEntityId origin = add_entity(s, point({0, 0}, true));
        const SketchEntityId far = add_entity(s, point(c.far));
        const SketchEntityId l = add_entity(s, line({1, 1}, {5, 2}));
        add_constraint(s, Coincident{pos(origin), pos(far)});
        add_constraint(s, Horizontal{start(l), end(l)});
        add_constraint(s, Distance{start(l), end(l), 3.0});
        const SolverSystem sparse = build_solver_system(s.entities, s.constraints);
        SolverSystem dense = sparse;
        dense.algebra = SolverAlgebra::Dense;
        const IterationResult a = levenberg_marquardt_solve(sparse, std::nullopt);
        const IterationResult b = levenberg_marquardt_solve(dense, std::nullopt);
        EXPECT_EQ(a.iterations, b.iterations);
        ASSERT_EQ(a.solution.size(), b.solution.size());
        for (Eigen::Index i = 0; i < a.solution.size(); ++i) expect_same_number(a.solution[i], b.solution[i]);
        ASSERT_EQ(a.residual.size(), b.residual.size());
        for (Eigen::Index i = 0; i < a.residual.size(); ++i) expect_same_number(a.residual[i], b.residual[i]);
    }
}

// A polygon of `sides` lines, each corner rounded by a tangent arc held by its radius: one
// cluster of 10 parameters and 2 freedoms a side. `extra` ties some of it down.
enum class Held {
    Nothing,
    OnePinnedSide,
    HalfThePolygon,
    FixedLine,
    RepeatedLength,
    BesideADeterminedRow,
    EveryLength,
    EveryLengthOnePinnedSide,
    // Every arc Equal to the first instead of a Radius of its own: the first arc is read by a row
    // of every other, with and without every line's length.
    EqualRadii,
    EqualRadiiEveryLength
};

Sketch rounded_polygon(std::uint32_t seed, int sides, Held extra) {
    // The row draws its identifiers first, from a scope of its own.
    Sketch s = extra == Held::BesideADeterminedRow ? rectangle_row(seed + 100, 4) : Sketch{};
    cad::test::SeededIds ids(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> radius(1.0, 2.0), jitter(-0.01, 0.01);
    const double pi = std::numbers::pi, circumradius = 5.0 / std::sin(pi / sides);
    auto vertex = [&](int i) {
        const double a = 2 * pi * i / sides;
        return Vec2{circumradius * std::cos(a) + 200, circumradius * std::sin(a)};
    };
    auto unit = [](Vec2 v) { return v * (1.0 / std::hypot(v[0], v[1])); };
    std::vector<double> r(static_cast<std::size_t>(sides));
    for (double& ri : r) ri = radius(rng);
    const bool equal_radii = extra == Held::EqualRadii || extra == Held::EqualRadiiEveryLength;
    if (equal_radii) std::fill(r.begin(), r.end(), r.front());
    // Each corner's fillet is tangent_length from the corner along both sides.
    const double half_turn = std::tan((pi - 2 * pi / sides) / 2);
    auto cut = [&](int corner) { return r[static_cast<std::size_t>(corner % sides)] / half_turn; };
    std::vector<SketchEntityId> lines, arcs;
    for (int i = 0; i < sides; ++i) {
        const Vec2 a = vertex(i), b = vertex(i + 1), u = unit(b - a);
        lines.push_back(add_entity(s, line(a + u * cut(i), b - u * cut(i + 1), extra == Held::FixedLine && i == 0)));
    }
    for (int i = 0; i < sides; ++i) {
        const Vec2 v = vertex(i + 1), u = unit(v - vertex(i)), n{-u[1], u[0]};
        const double ri = r[static_cast<std::size_t>((i + 1) % sides)];
        const Vec2 from = v - u * cut(i + 1), to = v + unit(vertex(i + 2) - v) * cut(i + 1);
        arcs.push_back(add_entity(s, arc(from + n * ri + Vec2{jitter(rng), jitter(rng)}, from, to)));
    }
    for (int i = 0; i < sides; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const SketchEntityId next = lines[(k + 1) % lines.size()];
        add_constraint(s, Coincident{end(lines[k]), start(arcs[k])});
        add_constraint(s, Coincident{end(arcs[k]), start(next)});
        add_constraint(s, Tangent{lines[k], arcs[k]});
        add_constraint(s, Tangent{next, arcs[k]});
        if (equal_radii && k > 0) add_constraint(s, Equal{arcs.front(), arcs[k]});
        else add_constraint(s, Radius{arcs[k], r[(k + 1) % r.size()]});
    }
    if (extra == Held::EveryLength || extra == Held::EveryLengthOnePinnedSide || extra == Held::EqualRadiiEveryLength) {
        // Every line's length as well: no corner moves without the whole polygon, so a
        // neighbourhood of a few entities has no freedom of its own. A pinned side takes none.
        for (const SketchEntityId l : lines) {
            if (extra == Held::EveryLengthOnePinnedSide && l == lines[3]) continue;
            const auto& g = std::get<Line>(s.entities.at(l).geo);
            add_constraint(s, Distance{start(l), end(l), std::hypot(g.end[0] - g.start[0], g.end[1] - g.start[1])});
        }
    }
    switch (extra) {
        case Held::EveryLengthOnePinnedSide:
        case Held::OnePinnedSide: {
            // Both ends of one line on fixed points: that line and nothing else is held.
            const auto& l = std::get<Line>(s.entities.at(lines[3]).geo);
            const SketchEntityId p = add_entity(s, point(l.start, true)), q = add_entity(s, point(l.end, true));
            add_constraint(s, Coincident{pos(p), start(lines[3])});
            add_constraint(s, Coincident{pos(q), end(lines[3])});
            break;
        }
        case Held::HalfThePolygon:
            // The first half's lines each lie on a fixed line of their own: their arcs are held
            // too, the other half stays free.
            for (int i = 0; i < sides / 2; ++i) {
                const auto& l = std::get<Line>(s.entities.at(lines[static_cast<std::size_t>(i)]).geo);
                const Vec2 d = unit(l.end - l.start);
                const SketchEntityId guide = add_entity(s, line(l.start - d * 20.0, l.end + d * 20.0, true));
                add_constraint(s, PointOnLine{start(lines[static_cast<std::size_t>(i)]), guide});
                add_constraint(s, Parallel{lines[static_cast<std::size_t>(i)], guide});
            }
            break;
        case Held::FixedLine:
            // A fixed line and a length: the cluster no longer turns or slides as a whole.
            add_constraint(s, Distance{start(lines[5]), end(lines[5]), 4.0});
            break;
        case Held::RepeatedLength:
            // A length given twice: one redundant pair in a cluster that stays mostly free.
            add_constraint(s, Distance{start(lines[5]), end(lines[5]), 4.0});
            add_constraint(s, Distance{start(lines[5]), end(lines[5]), 4.0});
            break;
        default: break;
    }
    return s;
}

// The analysis of a large cluster's null space decides which entities are free from bounds on
// their weights and only near the limit from the weights; on every kind of cluster it names the
// same freedoms, relations and free entities as the dense decomposition of the whole matrix.
TEST(SparseAlgebra, AnalysisOfLargeFreeClustersMatchesTheDenseReference) {
    const Held kinds[] = {
        Held::Nothing,        Held::OnePinnedSide,        Held::HalfThePolygon, Held::FixedLine,
        Held::RepeatedLength, Held::BesideADeterminedRow, Held::EveryLength,    Held::EveryLengthOnePinnedSide,
        Held::EqualRadii,     Held::EqualRadiiEveryLength};
    for (std::uint32_t seed = 1; seed <= 2; ++seed)
        for (const Held kind : kinds) {
            // Enough sides that even half the polygon held leaves a null space too large for
            // its basis to be made outright.
            const int sides = 30 + 6 * static_cast<int>(seed);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", kind " + std::to_string(static_cast<int>(kind)));
            const Sketch s = rounded_polygon(seed, sides, kind);
            const SolveOutcome solved = solve_system(build_solver_system(s.entities, s.constraints));
            ASSERT_FALSE(std::holds_alternative<Inconsistent>(solved.report.state));
            const SolverSystem sparse = build_solver_system(solved.entities, s.constraints);
            SolverSystem reference = sparse;
            reference.algebra = SolverAlgebra::Dense;
            const Eigen::VectorXd x = initial_variables(sparse);
            const SparseJacobian J = three_point_jacobian(sparse, x, std::nullopt);
            const SolutionAnalysis a = analyse_solution(sparse, x, J), b = analyse_solution(reference, x, J);
            EXPECT_EQ(a.diagnosis.state, b.diagnosis.state);
            EXPECT_EQ(a.diagnosis.redundant_relations, b.diagnosis.redundant_relations);
            EXPECT_EQ(a.diagnosis.marked_relations, b.diagnosis.marked_relations);
            EXPECT_EQ(a.free_entities, b.free_entities);
            if (kind == Held::RepeatedLength) {
                EXPECT_EQ(a.diagnosis.redundant_relations.size(), 2u);
                continue;
            }
            // The kinds hold some entities and leave others free.
            if (kind != Held::Nothing && kind != Held::EveryLength && kind != Held::EqualRadii &&
                kind != Held::EqualRadiiEveryLength) {
                EXPECT_LT(a.free_entities.size(), s.entities.size());
            }
            EXPECT_GT(a.free_entities.size(), static_cast<std::size_t>(sides));
        }
}

}  // namespace
}  // namespace cad::sketch
