#pragma once
// The drawing edits of sketch mode, each one undo step: a tool gathers its points and inferred
// relations, then calls one of these, which records the document and changes the sketch inside
// it. Each looks the sketch up by id; a sketch that disappeared between the click and the edit
// changes no sketch (some edits still mark the features that use the sketch, as their comments
// say), and the step is recorded in any case.
//
// Relation templates are the snap relations of the new geometry (sketch/snap_relations.h).
// "Mark" below means: the first feature that uses the sketch and every later one need a rebuild.
//
// UI thread only, with the document and its history.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/undo.h"
#include "sketch/fillet_chamfer.h"
#include "sketch/mirror.h"
#include "sketch/snap.h"
#include "sketch/snap_relations.h"
#include "sketch/transform.h"

namespace cad {

using SnapTemplate = std::vector<sketch::SnapRelation>;

// A point of the geometry just drawn that the tool goes on from (the next click of a chain).
struct DrawnPoint {
    bool found = false;
    SketchEntityId entity;
    Vec2 point{};
    friend bool operator==(const DrawnPoint&, const DrawnPoint&) = default;
};

// What a corner or mirror edit hands back: none when the sketch was gone, else the tool's
// result or the display text of its error.
template <class T>
using SketchToolSlot = std::optional<std::expected<T, std::string>>;

// An arc from the three points with the template; with `tangent_to`, also Coincident(tangent_to,
// (arc, tangent_role)) then Tangent(tangent_to's entity, arc). Solves, reports the arc's point of
// `report_role` after the solve, marks.
DrawnPoint undo_add_arc(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 center, Vec2 start,
                        Vec2 end, const SnapTemplate& relations, const std::optional<sketch::PointRef>& tangent_to,
                        sketch::PointRole tangent_role, sketch::PointRole report_role);
// Solve; no marking.
void undo_add_conic(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 start, Vec2 end,
                    Vec2 control, double weight, const SnapTemplate& relations);
// Solve and mark; marks also when the sketch is gone.
void undo_add_spline(PartUndoStack& stack, Document& document, const SketchId& sketch, std::vector<Vec2> control);
// Solve; no marking.
void undo_add_ellipse(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 center, Vec2 major_axis,
                      double minor_radius);
void undo_add_point(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 position,
                    const SnapTemplate& relations);

// Lines through the points with one inference record per clicked point (record 0: the start
// point), each segment taking the relations of its record that its neighbours do not already hold.
// A polyline that is not closed but ends on its start is joined at its turns only, never shut.
// Nothing changes and nothing is marked when the points make no line.
void undo_add_polyline(PartUndoStack& stack, Document& document, const SketchId& sketch,
                       const std::vector<Vec2>& points, const std::vector<sketch::SnapResult>& records, bool closed);

// The two-point shapes of "add sketch geometry".
enum class TwoPointShape : std::uint8_t { MidpointLine = 0, Rectangle = 1, CenterRectangle = 2, Circle = 3 };
// Midpoint line (first point the midpoint, second an end), corner rectangle, centre rectangle
// (first point the centre) or circle (centre, a point on it; radius at least 0.01). A midpoint or
// centre within `snap_tolerance` of an existing point is tied to it. A level or upright midpoint
// line whose start the template aligns with the origin gets the same alignment for its end.
// Solves; no marking.
void undo_add_sketch_geometry(PartUndoStack& stack, Document& document, const SketchId& sketch, TwoPointShape shape,
                              Vec2 first, Vec2 second, double snap_tolerance, const SnapTemplate& relations);
// A three-point rectangle (two corners and a side point). Solves; no marking.
void undo_add_sketch_geometry_2(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 corner_a,
                                Vec2 corner_b, Vec2 side);
// A line (construction for a centerline) with the template, held at the snapped start and end
// points; reports its end after the solve. No marking.
DrawnPoint undo_add_sketch_geometry_3(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 start,
                                      Vec2 end, bool centerline, const SnapTemplate& relations,
                                      const std::optional<sketch::PointRef>& start_at,
                                      const std::optional<sketch::PointRef>& end_at);

enum class SlotOrientation : std::uint8_t { Horizontal = 0, Vertical = 1, Free = 2 };
struct PolygonShape {
    std::uint32_t sides = 6;
};
struct SlotShape {
    double width = 0;
    SlotOrientation orientation = SlotOrientation::Free;
};
// "add polygon" / "add slot": the caller has tried the shape on a scratch copy, so a refusal here
// is an internal error. Clicked references hold the shape's anchor points; a slot without a
// second-click reference keeps its orientation. Solves and marks; marks also when the sketch is gone.
void undo_add_polygon_or_slot(PartUndoStack& stack, Document& document, const SketchId& sketch,
                              std::variant<PolygonShape, SlotShape> shape, Vec2 center, Vec2 second,
                              const std::optional<sketch::PointRef>& first_at,
                              const std::optional<sketch::PointRef>& second_at);

// Each runs the tool; on success solves. Marks in every case, also when the sketch is gone.
SketchToolSlot<sketch::CornerEditResult> undo_fillet_corner(PartUndoStack& stack, Document& document,
                                                            const SketchId& sketch, const SketchEntityId& first,
                                                            const SketchEntityId& second, double radius);
SketchToolSlot<sketch::CornerEditResult> undo_chamfer_corner(PartUndoStack& stack, Document& document,
                                                             const SketchId& sketch, const SketchEntityId& first,
                                                             const SketchEntityId& second, double distance);
SketchToolSlot<sketch::MirrorResult> undo_mirror_entities(PartUndoStack& stack, Document& document,
                                                          const SketchId& sketch,
                                                          const std::vector<SketchEntityId>& entities,
                                                          const SketchEntityId& axis);

// Adds each entity under a fresh id, linked to the model edge it was projected from, in order;
// solves, marks; marks also when the sketch is gone.
void undo_project_geometry(PartUndoStack& stack, Document& document, const SketchId& sketch,
                           std::vector<std::pair<sketch::Entity, GeometryRef>> entities);
// Sets the entity (inserted when absent) and replaces its projected source when it has one;
// solves, marks; marks also when the sketch is gone.
void undo_reselect_projected_entity_edge(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                         const SketchEntityId& entity, sketch::Entity geometry, GeometryRef source);
// The caller has validated the transform on a draft, so a refusal or a vanished sketch here is an
// internal error. Solves and marks.
void undo_transform_sketch_entities(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                    const std::vector<SketchEntityId>& entities,
                                    const sketch::SketchTransform& transform, bool copy);

}  // namespace cad
