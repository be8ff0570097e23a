#pragma once
// Whether the references of an open Plane or Axis page build a plane or an axis in the document
// as it was last rebuilt, and the message the page shows when they do not. The pages call these
// for their preview and before they hand a definition to the frame. The check evaluates the
// feature on the null kernel, so it reads only the document and the rebuilt results and never
// starts a kernel operation. UI thread.

#include <expected>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/profile.h"
#include "ui/part/pm_reference.h"

namespace cad::ui {

// "The {what} cannot be built: {reason}" where the reason is the error's display text without a
// leading "reference plane: " or, failing that, "reference axis: ". A feature error is shown by
// its message alone: the feature being checked does not exist yet, so its id names nothing.
std::string reference_build_message(std::string_view what, const CadError& error);

// The plane the page's references define, or the page's own prompt or the build message.
std::expected<Plane, std::string> check_reference_plane(const PlaneCommandState& state, const Document& document,
                                                        const FeatureOutcomes& results);
// The axis the page's picks define, or the page's own prompt or the build message.
std::expected<ReferenceAxisValue, std::string> check_reference_axis(const AxisCommandState& state,
                                                                    const Document& document,
                                                                    const FeatureOutcomes& results);

}  // namespace cad::ui
