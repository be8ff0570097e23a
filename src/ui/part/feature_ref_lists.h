#pragma once
// The pick checks of the pages' face and edge reference lists: which selected element becomes
// the next reference of a list (or one sentence saying why none can), where a reference lies in
// the last rebuild, and the first selected planar face as a reference for a sketch plane. Plain
// queries over the application state on the UI thread; they change nothing.

#include <expected>
#include <optional>
#include <span>
#include <string>

#include "cad_core/vec.h"
#include "geometry/reference.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The next reference a list of `kind` (Face or Edge) takes from the viewport selection, or why
// none: the list's body is that of its first rebuilt reference, or of the first usable pick when
// the list has none yet; picks on another body, picks already listed and picks of another kind
// are passed over, and so is a pick a later feature removed: on a new feature's page one not on the
// model as the last rebuild left it, on the page of the feature `editing` one not on the model that
// feature receives.
std::expected<GeometryRef, std::string> pm_pick_validation(const DocumentSession& session,
                                                           std::span<const GeometryRef> list, TopoKind kind,
                                                           const std::optional<FeatureId>& editing = std::nullopt);

// Where a reference lies in the last rebuild.
struct ReferenceLocation {
    Vec3 point{};
    double size = 0;  // area, length; 0 for a vertex
};
std::optional<ReferenceLocation> reference_location(const DocumentSession& session, const GeometryRef& ref);

// The first selected face, when it is planar, as a face reference with its point, normal, area
// and index.
std::optional<GeometryRef> selected_planar_face_ref(const DocumentSession& session);

}  // namespace cad::ui
