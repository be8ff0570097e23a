/*
 * Gives the plain sketch values of sketch.h their run-time behaviour: telling dimensions from
 * relations, reading and writing a dimension's value, building an origin-only sketch, testing for
 * emptiness and turning a point role into coordinates. Nearly all of it dispatches on a variant,
 * so the order of alternatives in Constraint and PointRoleVariant is a contract this code relies
 * on. The functions keep no state between calls; they work on what the caller passes, and a
 * request that does not fit the kind is answered with an empty optional or false.
 */
#include "sketch/sketch.h"

#include <cmath>
#include <utility>
#include <variant>

#include "cad_core/variant.h"

namespace cad::sketch {

namespace {

// is_dimension names the dimensions by index: every kind from 14 on carries a value, none before.
template <std::size_t... I>
constexpr bool dimensions_from_14(std::index_sequence<I...>) {
    // Compares "has a member named value" with "index is 14 or more" for each alternative:
    // Symmetric (13) gives false == false and LineDistance (14) true == true. A relation inserted
    // before LineDistance would move it to 15 and break the build instead of silently
    // misclassifying.
    return ((requires(std::variant_alternative_t<I, Constraint> v) { v.value; } == (I >= 14)) && ...);
}
static_assert(dimensions_from_14(std::make_index_sequence<std::variant_size_v<Constraint>>{}),
              "the relations come before the dimensions, which start at index 14");

}  // namespace

bool is_dimension(const Constraint& c) { return c.index() >= 14; }

std::optional<double> dimension_value(const Constraint& c) {
    return std::visit(
        [](const auto& v) -> std::optional<double> {
            // The test is made at compile time per alternative, so v.value is never compiled for a
            // relation that lacks it.
            if constexpr (requires { v.value; }) return v.value;
            else return std::nullopt;
        },
        c);
}

bool set_dimension_value_of(Constraint& c, double value) {
    // Writes through the reference into the alternative already held, so the kind and its subjects
    // stay as they were. The number is stored unchecked; range rules are up to the caller.
    return std::visit(
        [value](auto& v) {
            if constexpr (requires { v.value; }) {
                v.value = value;
                return true;
            } else {
                return false;
            }
        },
        c);
}

namespace {

// Each case must return the alternative at the enumerator's own position, because
// PointRole::kind() casts the variant index straight back to PointRoleKind.
PointRoleVariant role_of_kind(PointRoleKind k) {
    switch (k) {
        case PointRoleKind::Position: return role::Position{};
        case PointRoleKind::Start: return role::Start{};
        case PointRoleKind::End: return role::End{};
        case PointRoleKind::Center: return role::Center{};
        case PointRoleKind::MajorAxisStart: return role::MajorAxisStart{};
        case PointRoleKind::MajorAxisEnd: return role::MajorAxisEnd{};
        case PointRoleKind::MinorAxisStart: return role::MinorAxisStart{};
        case PointRoleKind::MinorAxisEnd: return role::MinorAxisEnd{};
        case PointRoleKind::Control: return role::Control{};
        case PointRoleKind::TextTop: return role::TextTop{};
    }
    // Reached only by a value outside the enumerators, such as one from a cast.
    return role::Position{};
}

}  // namespace

PointRole::PointRole(PointRoleKind k) : PointRoleVariant(role_of_kind(k)) {}

Sketch::Sketch() = default;
Sketch::Sketch(const Sketch&) = default;
Sketch::Sketch(Sketch&&) noexcept = default;
Sketch::~Sketch() = default;
Sketch& Sketch::operator=(const Sketch&) = default;
Sketch& Sketch::operator=(Sketch&&) noexcept = default;
// Memberwise, so solve_state counts too: equal geometry with different solve outcomes compares
// unequal.
bool operator==(const Sketch&, const Sketch&) = default;

Sketch new_sketch() {
    Sketch s;
    SketchEntityId origin = SketchEntityId::new_id();
    // The flags are construction, then fixed. The id is both the map key and Sketch::origin, which
    // is how sketch_is_empty recognises this point.
    s.entities.emplace(origin, Entity{Point{{0.0, 0.0}}, true, true});
    s.origin = origin;
    return s;
}

bool sketch_is_empty(const Sketch& sketch) {
    // Only entities are looked at, and the first id other than the origin settles the answer; a
    // sketch with no entities at all also counts as empty.
    for (const auto& [id, entity] : sketch.entities)
        if (id != sketch.origin) return false;
    return true;
}

std::optional<Vec2> entity_point_by_role(const EntityGeo& geo, const PointRole& role) {
    using K = PointRoleKind;
    const K k = role.kind();
    // This is 0 for roles other than Control too, so the branches below test the kind before
    // trusting the index.
    const std::size_t index = role.control_index();
    return std::visit(Overloaded{
                          [&](const Text& t) -> std::optional<Vec2> {
                              if (k == K::Position) return t.position;
                              // Straight up in sketch y: position (2, 3) with height 5 gives (2,
                              // 8).
                              if (k == K::TextTop) return Vec2{t.position[0], t.position[1] + t.height};
                              return std::nullopt;
                          },
                          [&](const Spline& s) -> std::optional<Vec2> {
                              // Must come first, since front() and back() are undefined on an
                              // empty vector.
                              if (s.control.empty()) return std::nullopt;
                              if (k == K::Start) return s.control.front();
                              if (k == K::End) return s.control.back();
                              // The index can be any number a file held, hence the bound check.
                              if (k == K::Control && index < s.control.size()) return s.control[index];
                              return std::nullopt;
                          },
                          [&](const Point& p) -> std::optional<Vec2> {
                              if (k == K::Position) return p.pos;
                              return std::nullopt;
                          },
                          [&](const Line& l) -> std::optional<Vec2> {
                              if (k == K::Start) return l.start;
                              if (k == K::End) return l.end;
                              return std::nullopt;
                          },
                          [&](const Circle& c) -> std::optional<Vec2> {
                              if (k == K::Center) return c.center;
                              return std::nullopt;
                          },
                          [&](const Arc& a) -> std::optional<Vec2> {
                              if (k == K::Center) return a.center;
                              if (k == K::Start) return a.start;
                              if (k == K::End) return a.end;
                              return std::nullopt;
                          },
                          [&](const Ellipse& e) -> std::optional<Vec2> {
                              switch (k) {
                                  case K::Center: return e.center;
                                  case K::MajorAxisStart: return e.center - e.major_axis;
                                  case K::MajorAxisEnd: return e.center + e.major_axis;
                                  case K::MinorAxisStart:
                                  case K::MinorAxisEnd: {
                                      const Vec2& a = e.major_axis;
                                      // A zero-length major axis makes this infinite; the test
                                      // below then leaves n at zero, and both minor axis points
                                      // fall on the centre.
                                      const double inv = 1.0 / norm(a);
                                      Vec2 n{0.0, 0.0};
                                      // The major axis turned a quarter counter-clockwise and
                                      // scaled to unit length. For major axis (3, 4) and minor
                                      // radius 2, n is (-0.8, 0.6) and MinorAxisEnd lies at centre
                                      // + (-1.6, 1.2).
                                      if (std::isfinite(inv) && inv > 0.0) n = Vec2{-a[1] * inv, a[0] * inv};
                                      const Vec2 off = n * e.minor_radius;
                                      return k == K::MinorAxisStart ? e.center - off : e.center + off;
                                  }
                                  default: return std::nullopt;
                              }
                          },
                          [&](const Conic& c) -> std::optional<Vec2> {
                              if (k == K::Start) return c.start;
                              if (k == K::End) return c.end;
                              // A conic has a single control point, so only index 0 names one.
                              if (k == K::Control && index == 0) return c.control;
                              return std::nullopt;
                          },
                      },
                      geo);
}

}  // namespace cad::sketch
