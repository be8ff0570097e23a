#pragma once
// The residual rows of the solver, one function per kind of row: the rows of each relation (the
// one place a new relation kind gets its equations), the arc consistency row, the hold rows and
// the drag pull, and the signed measures of the orientation-carrying dimensions. They read the
// geometry of the row's subjects only; the evaluator (sketch/solver_evaluator.h) hands them in.
// Internal to the solver.

#include <cstddef>
#include <optional>

#include "sketch/solver_system.h"

namespace cad::sketch::detail {

// A missing entity or a role the entity lacks reads as the point (0, 0).
Vec2 point_or_zero(const EntityGeo* g, const PointRole& role);

// HorizontalDistance, VerticalDistance and Angle: the dimensions whose side of zero is kept.
bool is_guarded(const Constraint& c);

// The rows of one relation. g[k] is the geometry of the k-th subject's entity (null: missing);
// `contact` is the tangent contact of a line-arc Tangent.
void relation_rows(const Constraint& c, const EntityGeo* const* g, bool signed_form,
                   const std::optional<PointRole>& contact, double* out);

// Rows per hold row, and their values; g[k] as for relations.
std::size_t hold_row_count(const HoldRow& h);
void hold_rows(const HoldRow& h, const EntityGeo* const* g, double* out);

// Both ends of an arc at the same distance from its centre.
double arc_row(const Arc& a);

// The weak pull of a dragged point towards its target.
void drag_rows(const DragTarget& drag, const EntityGeo* g, double* out);

SignedMeasure signed_measure(const Constraint& c, const EntityGeo* const* g);
double orientation_sign(const SignedMeasure& m);

}  // namespace cad::sketch::detail
