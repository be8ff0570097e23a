/*
 * Turns a pointer drag into a signed offset distance for a chain of sketch entities and previews
 * the result. offset_drag_frame is called per frame: the first opens a session holding the
 * entities, later ones measure the pointer, snap the distance and rebuild the preview, and the
 * release commits through apply_offset. The distance travels in the mode state's offset_distance,
 * which both preview and commit read, so it has to be stored before either runs. Previews and
 * trials work on copies, leaving the part's sketch alone until the release.
 */
#include "ui/sketch/sketch_modify_offset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "sketch/chains.h"
#include "ui/kit/page_text.h"
#include "ui/kit/unit_field.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_modify.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/camera.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

// The unsigned distance chooses the nearest entity and the signed one gives the side. For a line
// they can differ in size: from (0,0) to (10,0), the point (13,4) is 5 from the segment's end but
// 4 from the line's extension.
struct Measure {
    double unsigned_distance = 0.0;
    double signed_distance = 0.0;
};

// Positive to the left of start to end for a line, inside for an arc, outside for a circle.
std::optional<Measure> entity_measure(const sketch::EntityGeo& geo, Vec2 p) {
    if (const auto* l = std::get_if<sketch::Line>(&geo)) {
        const Vec2 d = l->end - l->start;
        // The floor keeps a line of zero length from dividing by zero; its normal is then zero,
        // and so is its signed distance.
        const double len2 = std::max(dot(d, d), 1e-18);
        const double t = std::clamp(dot(p - l->start, d) / len2, 0.0, 1.0);
        const Vec2 c = l->start + d * t;
        const Vec2 normal = Vec2{-d[1], d[0]} * (1.0 / std::sqrt(len2));
        return Measure{norm(p - c), dot(normal, p - c)};
    }
    if (const auto* a = std::get_if<sketch::Arc>(&geo)) {
        const double r = norm(a->start - a->center);
        const double signed_distance = r - norm(p - a->center);
        return Measure{std::abs(signed_distance), signed_distance};
    }
    if (const auto* c = std::get_if<sketch::Circle>(&geo)) {
        // The sign is opposite to an arc's: with radius 5, a point 3 from the centre measures -2
        // here but +2 on an arc.
        const double signed_distance = norm(p - c->center) - c->radius;
        return Measure{std::abs(signed_distance), signed_distance};
    }
    return std::nullopt;
}

// Which entities the chain travels end to start. The offset's positive side is the left of
// travel, so the sign of such an item's own measure is turned round. A selection that is not one
// chain keeps every entity's own direction (the offset refuses it anyway).
std::map<SketchEntityId, bool> travelled_in_reverse(const sketch::Sketch& sketch,
                                                    const std::vector<SketchEntityId>& entities) {
    std::map<SketchEntityId, bool> reversed;
    // If the entities form no chain the map stays empty, and an id missing from it counts as not
    // reversed.
    if (auto items = sketch::offset_chain_travel(sketch, entities))
        for (const sketch::ChainItem& item : *items) reversed[item.segment] = item.reversed;
    return reversed;
}

}  // namespace

std::optional<double> offset_pointer_distance(const sketch::Sketch& sketch, const std::vector<SketchEntityId>& entities,
                                              Vec2 p) {
    const std::map<SketchEntityId, bool> reversed = travelled_in_reverse(sketch, entities);
    std::optional<Measure> best;
    for (const SketchEntityId& id : entities) {
        const auto it = sketch.entities.find(id);
        if (it == sketch.entities.end()) continue;
        std::optional<Measure> m = entity_measure(it->second.geo, p);
        if (!m) continue;
        // A line drawn from (10,0) to (0,0) measures -2 for the point (5,2); travelled in reverse,
        // that point lies on the left, so it becomes +2.
        if (const auto r = reversed.find(id); r != reversed.end() && r->second)
            m->signed_distance = -m->signed_distance;
        // On a tie the entity that comes first in the list wins.
        if (!best || m->unsigned_distance < best->unsigned_distance) best = m;
    }
    if (!best) return std::nullopt;
    return best->signed_distance;
}

double snap_offset_distance(double raw_mm, UnitSystem units, double mm_per_pixel) {
    const double f = mm_per_unit(units);
    const double d = raw_mm / f;
    // The step must cover at least four pixels. At 0.1 mm per pixel in millimetres q is 0.4 and p
    // is 0.1; 0.1 and 0.2 are too small, so the step is 0.5 and a raw 3.3 snaps to 3.5.
    const double q = mm_per_pixel / f * 4.0;
    if (!std::isfinite(d) || !std::isfinite(q) || !(q > 0.0)) return raw_mm;
    const double p = std::pow(10.0, std::floor(std::log10(q)));
    // Stands when even 5 * p is too small, as for q = 0.7, where the step becomes 1.
    double step = 10.0 * p;
    for (const double k : {1.0, 2.0, 5.0}) {
        if (k * p >= q) {
            step = k * p;
            break;
        }
    }
    double s = std::round(d / step) * step;
    // A value that rounded to zero is pushed out to one full step on the pointer's side: with step
    // 0.5, -0.1 gives -0.5.
    if (std::abs(s) < step / 2.0) s = std::copysign(step, d);
    // Removes binary noise such as 0.30000000000000004, while the value is still in the display
    // unit.
    s = std::round(s * 1e9) / 1e9;
    return s * f;
}

std::string offset_drag_status(double distance_mm, UnitSystem units) {
    // The sign only tells the side, so the text shows the magnitude.
    return "Offset " + format_length_in_unit(std::abs(distance_mm), units) + std::string(unit_suffix(units)) +
           ": release to create";
}

void update_offset_preview(SketchContext context, const SketchId& id, const std::vector<SketchEntityId>& entities) {
    const sketch::Sketch* live = find_part_sketch(context, id);
    if (!live) return;
    sketch::Sketch copy = *live;
    std::vector<sketch::Entity> preview;
    if (auto outcome = sketch::offset_chain_checked(copy, entities, sketch_mode(context).offset_distance))
        for (const SketchEntityId& created : outcome->new_entities) preview.push_back(copy.entities.at(created));
    // Stored even when empty, so a refused distance wipes the preview of the frame before.
    if (auto& session = sketch_tab_state(context.session).modify.offset_session) session->preview = std::move(preview);
}

// Returns true for each frame the offset drag takes for itself, including the one that starts it
// and the one that ends it.
bool offset_drag_frame(SketchContext context, const Rect& view, const ViewportResponse& response,
                       std::optional<Pos2> pointer, bool primary_down, const SketchId& id) {
    SketchModeState& m = sketch_mode(context);
    std::optional<OffsetSession>& session = sketch_tab_state(context.session).modify.offset_session;
    if (!session) {
        if (!response.drag_started || !primary_down) return false;
        const sketch::Sketch* live = find_part_sketch(context, id);
        if (!live) return false;
        std::vector<SketchEntityId> entities = offset_entity_list(*live, m.sketch_selection);
        if (entities.empty()) return false;
        // The session keeps its own list, so the chain stays the same for the whole drag.
        session = OffsetSession{std::move(entities), {}};
        update_offset_preview(context, id, session->entities);
        return true;
    }
    const bool released = response.drag_stopped && !primary_down;
    const std::optional<Plane> frame = sketch_plane_frame(context.session, id);
    // The release frame is measured too, so the last movement counts. Without a pointer or plane
    // frame the previous distance stands.
    const std::optional<Vec2> p =
        (response.dragged && primary_down) || released
            ? (pointer && frame ? pointer_to_sketch_ray(context, view, *frame, *pointer) : std::nullopt)
            : std::nullopt;
    if (p) {
        const sketch::Sketch* live = find_part_sketch(context, id);
        const double raw = live ? offset_pointer_distance(*live, session->entities, *p).value_or(m.offset_distance)
                                : m.offset_distance;
        double distance = raw;
        if (live) {
            // The view's full height is twice the camera's half height: a half height of 50 over
            // 1000 pixels gives 0.1 per pixel.
            const double mm_per_pixel =
                2.0 * camera_half_height(context.session.camera) / std::max(static_cast<double>(view.height()), 1.0);
            const double snapped = snap_offset_distance(raw, context.session.part.units, mm_per_pixel);
            sketch::Sketch trial = *live;
            // Snapping may land on a distance the chain refuses; the raw distance is then kept.
            if (sketch::offset_chain_checked(trial, session->entities, snapped)) distance = snapped;
        }
        m.offset_distance = distance;
        update_offset_preview(context, id, session->entities);
        context.status_text = offset_drag_status(m.offset_distance, context.session.part.units);
    }
    if (released) {
        // The list is moved out before the reset destroys the session. Resetting before the commit
        // ends the drag even if the offset is refused.
        const std::vector<SketchEntityId> entities = std::move(session->entities);
        session.reset();
        apply_offset(context, id, entities);
    }
    return true;
}

}  // namespace cad::ui
