/*
 * Drives the drawing tools without a window: a test picks a tool with use(), feeds it sketch
 * points through click() and compares the text, counts or copies read back from the sketch. The
 * points of a shape in progress live in the session's sketch mode state, not in the fixture. A
 * click takes its anchor from there before the commit runs, so the result depends on the order of
 * the clicks.
 */
#pragma once
// An application state editing one sketch on the XY plane, with the clicks of the drawing tools
// as the pointer input makes them (the pick with inference from the tool's anchor, then the
// tool's commit) and readable views of the entities and relations that resulted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app_fixture.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch/sketch.h"
#include "support/temp_dir.h"
#include "ui/sketch/sketch_tool_input.h"
#include "ui/sketch/sketch_tools.h"

namespace cad::ui::test {

using cad::operator+;
using cad::operator-;
using cad::operator*;

// One line of text per entity, rounded to a micrometre, so that tables can list shapes.
inline std::string describe_geo(const sketch::EntityGeo& geo) {
    auto p = [](Vec2 v) {
        // Rounding noise such as -1e-9 would print as "-0.000" and fail a text comparison with
        // "0.000", so it becomes plain zero first.
        auto r = [](double x) { return std::abs(x) < 5e-7 ? 0.0 : x; };
        return fmt::format("({:.3f},{:.3f})", r(v[0]), r(v[1]));
    };
    return std::visit(
        [&](const auto& g) -> std::string {
            using G = std::decay_t<decltype(g)>;
            // A spline gives only its number of control points, so two different splines of four
            // points read the same. A kind not named in this chain comes out as "Text".
            if constexpr (std::is_same_v<G, sketch::Point>) return "Point " + p(g.pos);
            else if constexpr (std::is_same_v<G, sketch::Line>) return "Line " + p(g.start) + p(g.end);
            else if constexpr (std::is_same_v<G, sketch::Circle>)
                return fmt::format("Circle {} r{:.3f}", p(g.center), g.radius);
            else if constexpr (std::is_same_v<G, sketch::Arc>) return "Arc " + p(g.center) + p(g.start) + p(g.end);
            else if constexpr (std::is_same_v<G, sketch::Ellipse>)
                return fmt::format("Ellipse {}{} b{:.3f}", p(g.center), p(g.major_axis), g.minor_radius);
            else if constexpr (std::is_same_v<G, sketch::Conic>)
                return fmt::format("Conic {}{}{} w{:.3f}", p(g.start), p(g.control), p(g.end), g.weight);
            else if constexpr (std::is_same_v<G, sketch::Spline>) return fmt::format("Spline {}", g.control.size());
            else return "Text";
        },
        geo);
}

struct SketchToolTest : ::testing::Test {
    // Declared before the state, which is built from it and is destroyed first.
    cad::test::TempDir dir;
    AppState state = test_app_state(dir);
    SketchId id = SketchId::new_id();
    double tolerance = 0.5;

    SketchToolTest() {
        state.active_session().part.sketches[id] = SketchNode{"Sketch1", sketch::new_sketch(), {}, true};
        state.active_session().active_sketch = id;
        state.active_session().editor_mode = EditorMode::Sketch;
    }

    sketch::Sketch& sk() { return state.active_session().part.sketches.at(id).sketch; }
    void use(SketchTool tool) { sketch_mode(state.active_session()).active_tool = tool; }

    // The previous point of the tool in progress, as the pointer input passes it to the picker.
    std::optional<SketchPoint> anchor() const {
        // The first source that holds a point wins, and before a tool's first click there is none.
        const auto& m = sketch_mode(state.active_session());
        if (sketch_mode(state.active_session()).first_point) return sketch_mode(state.active_session()).first_point;
        if (m.polyline_last_point) return m.polyline_last_point;
        if (!m.spline_points.empty()) return m.spline_points.back();
        if (!m.three_point_rect_points.empty()) return m.three_point_rect_points.back();
        // The ellipse measures from its first point, the other lists from their newest: after
        // clicks A and B a spline gives B, an ellipse A.
        if (!m.ellipse_points.empty()) return m.ellipse_points.front();
        if (!m.conic_points.empty()) return m.conic_points.back();
        return std::nullopt;
    }
    // Takes the state as const, so a test can look at a pick without committing it.
    PointPick pick(SketchPoint p, bool ctrl = false) {
        return pick_point_with_inference(ConstSketchContext{state}, id, p, anchor(), tolerance, ctrl);
    }
    void click(SketchPoint p, bool ctrl = false) {
        sketch_tool_commit(SketchContext{state}, id, pick(p, ctrl), tolerance);
    }
    void clicks(std::initializer_list<SketchPoint> points, bool ctrl = false) {
        for (SketchPoint p : points) click(p, ctrl);
    }

    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    // The placeholder keeps back() from being called on an empty history.
    std::string last_label() const {
        return steps() ? state.active_session().part_history().undo_entries.back().label : std::string("(none)");
    }
    // Every entity but the origin, described and sorted.
    std::vector<std::string> shapes() {
        // Sorting makes the result independent of the map's order. Expected lists must be in text
        // order too, where "Line (10.000" comes before "Line (2.000". Construction geometry ends
        // in " c".
        std::vector<std::string> out;
        for (const auto& [eid, e] : sk().entities)
            if (eid != sk().origin) out.push_back(describe_geo(e.geo) + (e.construction ? " c" : ""));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The kind is the position of the alternative in the Constraint variant, so reordering that
    // variant changes what a number passed here counts.
    std::size_t relations(std::size_t kind) {
        std::size_t n = 0;
        for (const auto& [cid, c] : sk().constraints) n += c.index() == kind;
        return n;
    }
    // Compares the constraint's value only; the id it is stored under plays no part.
    bool has(const sketch::Constraint& c) {
        return std::any_of(sk().constraints.begin(), sk().constraints.end(),
                           [&](const auto& kv) { return kv.second == c; });
    }
    template <class G>
    std::vector<std::pair<SketchEntityId, G>> all() {
        // Holds copies, which stay valid through later clicks; changing one does not change the
        // sketch.
        std::vector<std::pair<SketchEntityId, G>> out;
        for (const auto& [eid, e] : sk().entities)
            if (auto* g = std::get_if<G>(&e.geo); g && eid != sk().origin) out.emplace_back(eid, *g);
        return out;
    }
};

}  // namespace cad::ui::test
