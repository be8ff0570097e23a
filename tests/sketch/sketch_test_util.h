#pragma once
// Small builders for sketch tests: entities, point references and a sketch that records the ids
// it hands out.

#include <algorithm>
#include <expected>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad_core/error.h"
#include "sketch/edit.h"
#include "sketch/sketch.h"
#include "support/seeded_ids.h"

namespace cad::sketch::test {

inline Entity line(Vec2 a, Vec2 b, bool fixed = false) { return Entity{Line{a, b}, false, fixed}; }
inline Entity point(Vec2 p, bool fixed = false) { return Entity{Point{p}, false, fixed}; }
inline Entity circle(Vec2 c, double r, bool fixed = false) { return Entity{Circle{c, r}, false, fixed}; }
inline Entity arc(Vec2 c, Vec2 s, Vec2 e, bool fixed = false) { return Entity{Arc{c, s, e}, false, fixed}; }
inline Entity ellipse(Vec2 c, Vec2 major, double minor, bool fixed = false) {
    return Entity{Ellipse{c, major, minor}, false, fixed};
}
inline Entity conic(Vec2 s, Vec2 k, Vec2 e, double w, bool fixed = false) {
    return Entity{Conic{s, k, e, w}, false, fixed};
}
inline Entity text(Vec2 p, double h, std::string t = "A") { return Entity{Text{p, h, std::move(t)}, false, false}; }
inline Entity spline(std::vector<Vec2> pts) { return Entity{Spline{std::move(pts)}, false, false}; }

inline PointRef start(SketchEntityId e) { return {e, PointRoleKind::Start}; }
inline PointRef end(SketchEntityId e) { return {e, PointRoleKind::End}; }
inline PointRef pos(SketchEntityId e) { return {e, PointRoleKind::Position}; }
inline PointRef center(SketchEntityId e) { return {e, PointRoleKind::Center}; }

// An empty sketch (no origin) with deterministic ids.
struct SketchFixture : ::testing::Test {
    cad::test::SeededIds ids{7};
    Sketch s;
    SketchEntityId add(Entity e) { return add_entity(s, std::move(e)); }
    ConstraintId rel(Constraint c) { return add_constraint(s, std::move(c)); }
    const Entity& at(SketchEntityId id) const { return s.entities.at(id); }
    template <class G>
    const G& geo(SketchEntityId id) const {
        return std::get<G>(s.entities.at(id).geo);
    }
    // The relations that name the entity, in id order.
    std::vector<Constraint> relations_naming(SketchEntityId id) const {
        std::vector<Constraint> out;
        for (const auto& [cid, c] : s.constraints) {
            const std::vector<SketchEntityId> named = constraint_entity_ids(c);
            if (std::find(named.begin(), named.end(), id) != named.end()) out.push_back(c);
        }
        return out;
    }
};

inline void expect_near(Vec2 a, Vec2 b, double tol = 1e-6) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
}

// The display text of a tool's error, or "<ok>".
template <class T>
std::string error_of(const std::expected<T, CadError>& r) {
    return r ? std::string("<ok>") : r.error().to_string();
}

// The relations of the sketch that are not in `before`, in id order.
inline std::vector<Constraint> added_since(const Sketch& s, const Sketch& before) {
    std::vector<Constraint> out;
    for (const auto& [id, c] : s.constraints)
        if (!before.constraints.contains(id)) out.push_back(c);
    return out;
}

}  // namespace cad::sketch::test
