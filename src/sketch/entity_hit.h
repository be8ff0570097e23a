#pragma once
// What lies near a point of a sketch, in sketch units: the distance from the point to each kind of
// entity, a cheap bound that rules most entities out before they are measured, a few
// characteristic points of an entity (a box selection asks whether all of them are inside), its
// outline, its one size number, and the nearest curve within a tolerance. The hover pick, Trim, Extend, dimension
// placement and dragging share these measures. Pure functions over the sketch, any thread.

#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad {

// The distance from (x, y) to the entity in sketch units; +inf when it gives nothing to measure
// (a spline of fewer than two control points, a text without strokes).
double sketch_entity_distance(const sketch::EntityGeo& geo, double x, double y);
// False only when the entity surely lies `reach` or farther from p: a cheap bound that lets a
// pick skip the measure of most entities of a large sketch.
bool entity_within_reach(const sketch::EntityGeo& geo, Vec2 p, double reach);
// Characteristic points: a line's ends, a circle's four quadrant points, an arc's ends and middle,
// 16-segment flattenings of the curves, the stroke ends of a text.
std::vector<Vec2> entity_sample_points(const sketch::EntityGeo& geo);
// Points along an entity that a view frames it by, appended to `out`: end points of lines, 32
// around a circle, a polyline along arcs, ellipses and conics, control points of splines, a text's
// anchor.
void sketch_entity_samples(const sketch::EntityGeo& geo, std::vector<Vec2>& out);
// A circle as 32 points, an arc as 33 from its start to its end; other kinds their sample points.
std::vector<Vec2> entity_outline_points(const sketch::EntityGeo& geo);
// Length of a line, radius of a circle or arc, and so on; none for a point. The relation tools
// compare it before and after to tell geometry that collapsed.
std::optional<double> entity_size(const sketch::EntityGeo& geo);

// The nearest entity other than a Point strictly within the tolerance; the first in id order on
// equal distances.
std::optional<SketchEntityId> nearest_sketch_curve(const sketch::Sketch& sketch, Vec2 p, double tolerance);

}  // namespace cad
