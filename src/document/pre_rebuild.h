#pragma once
// The pass that runs before every rebuild of a part: evaluate the globals (with the active
// configuration's replacement texts), push each dimension equation's value into its sketch
// dimension, re-solve that sketch and mark the features that use it for rebuild, and write each
// feature equation's value into its feature. Errors never stop the pass: a dimension or a value
// whose equation fails keeps its previous value.

#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/document.h"
#include "document/equations.h"
#include "document/problem_rows.h"
#include "sketch/solver.h"

namespace cad {

// Sets one dimension of a sketch and re-solves the sketch; refuses (leaving the sketch as it
// was) a missing, non-dimensional or driven relation or a value it cannot take.
using SetDimensionValueFn =
    std::function<std::expected<sketch::SolveReport, CadError>(sketch::Sketch&, ConstraintId, double)>;

// The sketch model's own setter; the pass uses it unless told otherwise.
std::expected<sketch::SolveReport, CadError> set_sketch_dimension_value(sketch::Sketch& sketch, ConstraintId relation,
                                                                        double value);

// `globals` with the active configuration's replacement texts stored over it (a replacement
// for a name that `globals` lacks adds the name). A missing or stale active configuration
// replaces nothing.
EquationSet effective_global_texts(const Document& document);

// Returns the error texts in the order they were found: for the globals, one per cell of the
// active configuration's design table that does not read ("design table cell {global} of
// configuration {name}: parse error: …"), else at most one; then at most one per dimension
// equation. A dimension whose value already equals its equation's
// value exactly is left alone (no solve, no invalidation), so a second pass over an unchanged
// document solves nothing.
std::vector<std::string> evaluate_equations_and_sketches(Document& document);

// Writes each feature equation's value, evaluated against `values`, into its feature's value
// (feature_value_field) where it differs, marking that feature and those after it for rebuild.
// The errors, in the order of the equations: "{feature name} {value}: {message}", and
// "{value}: no such feature" for one whose feature is gone, the value named as its page labels it
// ("Fillet1 Radius: undefined variable 'W'"). A value already equal is left alone,
// so a second pass over an unchanged part marks nothing. The rebuild's own pass runs it; the
// interface runs it on its own part before it asks for a rebuild, so that the part it shows and
// saves holds the values the rebuild builds.
std::vector<std::string> apply_feature_equations(Document& document, const EquationValues& values);

// The feature values whose equation does not evaluate against the document's globals as they are
// now (a global deleted, one that fails), each with why, the value named as its page labels it:
// {Fillet1, "Radius: undefined variable 'W'"}, in the order of the equations. Such a feature keeps
// the value it had and builds with it; the tree marks it with this warning.
std::vector<FeatureMessage> failing_feature_equations(const Document& document);
std::vector<std::string> evaluate_equations_and_sketches(Document& document, const SetDimensionValueFn& set_value);

}  // namespace cad
