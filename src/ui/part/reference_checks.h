#pragma once
// Whether the references of an open Plane or Axis page build a plane or an axis in the document
// as it was last rebuilt, and the message the page shows when they do not. The pages call these
// for their preview and before they hand a definition to the frame (the axis's check and the
// message are features/axis_picks.h). The check evaluates the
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

// The plane the page's references define, or the page's own prompt or the build message.
std::expected<Plane, std::string> check_reference_plane(const PlaneCommandState& state, const Document& document,
                                                        const FeatureOutcomes& results);
}  // namespace cad::ui
