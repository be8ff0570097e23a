/*
 * Flattens the geometry of an entity into a run of doubles and writes such a run back. The three
 * functions switch over the same kinds and must agree: entity_parameters appends exactly
 * parameter_count values, and set_entity_parameters reads them by their place in that run. A
 * change to the count or order of a kind in one function has to be made in the others too.
 */
#include "sketch/entities.h"

#include <algorithm>

#include "cad_core/fatal.h"
#include "cad_core/variant.h"

namespace cad::sketch {

std::size_t parameter_count(const EntityGeo& geo) {
    return std::visit(Overloaded{
                          [](const Text&) -> std::size_t { return 3; },
                          [](const Spline& s) -> std::size_t { return 2 * s.control.size(); },
                          [](const Point&) -> std::size_t { return 2; },
                          [](const Line&) -> std::size_t { return 4; },
                          [](const Circle&) -> std::size_t { return 3; },
                          [](const Arc&) -> std::size_t { return 6; },
                          [](const Ellipse&) -> std::size_t { return 5; },
                          [](const Conic&) -> std::size_t { return 7; },
                      },
                      geo);
}

void entity_parameters(const EntityGeo& geo, std::vector<double>& out) {
    auto put = [&](const Vec2& p) {
        out.push_back(p[0]);
        out.push_back(p[1]);
    };
    std::visit(Overloaded{
                   [&](const Text& t) { put(t.position), out.push_back(t.height); },
                   [&](const Spline& s) {
                       for (const Vec2& p : s.control) put(p);
                   },
                   [&](const Point& p) { put(p.pos); },
                   [&](const Line& l) { put(l.start), put(l.end); },
                   [&](const Circle& c) { put(c.center), out.push_back(c.radius); },
                   [&](const Arc& a) { put(a.center), put(a.start), put(a.end); },
                   [&](const Ellipse& e) { put(e.center), put(e.major_axis), out.push_back(e.minor_radius); },
                   [&](const Conic& c) { put(c.start), put(c.control), put(c.end), out.push_back(c.weight); },
               },
               geo);
}

void set_entity_parameters(EntityGeo& geo, std::span<const double> v) {
    // Splines leave before the length check, so a short slice moves only the leading points. Five
    // values give 5 / 2 = 2 points: the fifth value is dropped and later control points keep their
    // place.
    if (Spline* s = std::get_if<Spline>(&geo)) {
        const std::size_t points = std::min(v.size() / 2, s->control.size());
        for (std::size_t i = 0; i < points; ++i) s->control[i] = {v[2 * i], v[2 * i + 1]};
        return;
    }
    if (v.size() < parameter_count(geo)) fatal("parameter slice shorter than the entity needs");
    // The index counts values, not points: an arc's end is its third point and starts at value 4.
    auto at = [&](std::size_t i) { return Vec2{v[i], v[i + 1]}; };
    // The empty Spline case is never reached after the return above, but the visit needs an
    // overload for it to compile.
    std::visit(Overloaded{
                   [&](Text& t) { t.position = at(0), t.height = v[2]; },
                   [&](Spline&) {},
                   [&](Point& p) { p.pos = at(0); },
                   [&](Line& l) { l.start = at(0), l.end = at(2); },
                   [&](Circle& c) { c.center = at(0), c.radius = v[2]; },
                   [&](Arc& a) { a.center = at(0), a.start = at(2), a.end = at(4); },
                   [&](Ellipse& e) { e.center = at(0), e.major_axis = at(2), e.minor_radius = v[4]; },
                   [&](Conic& c) { c.start = at(0), c.control = at(2), c.end = at(4), c.weight = v[6]; },
               },
               geo);
}

}  // namespace cad::sketch
