#pragma once
// Why the kernel refused a draft, told in the words of the Draft page: the face it stopped at is
// named as Faces to Draft lists it ("Face 13 of Hole1"), and the text says what the user can
// change that would let the draft build. The kernel only knows its own face numbers and guesses
// at a cause ("already inclined … change the previous draft's angle" where no draft was made);
// here the face is looked at: lying across the pull, leaning off it, tapered by an earlier Draft,
// meeting a rounded face along a tangent edge, or of a kind no draft tapers. Called by the Draft
// evaluation on the worker thread, only when the kernel failed.

#include <optional>
#include <string>

#include "document/document.h"
#include "document/feature_face.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"

namespace cad {

struct DraftNeutralPlane;

// The text of the draft's failure, or none to keep the kernel's own. `body` is the shape the
// draft was given; a probe at a tenth of the angle (released again) tells whether a smaller
// Angle would build, and only then does the text call the taper infeasible.
std::optional<std::string> draft_failure_text(const FeatureBuildContext& context, const FeatureNode& node,
                                              const Draft& draft, ShapeHandle body, const DraftNeutralPlane& neutral,
                                              const KernelError& error);

}  // namespace cad
