#pragma once
// The drag handles of a feature's dimensions in the 3D view, as the session shows them (where
// they sit and the values they write are features/feature_handles.h): the screen hit test of the
// view's overlay items, and the session side: which definition the view shows handles for (cached by
// rebuild and definition, since the profile and topology lookups are too slow for every frame)
// and the value box a double click on a handle opens.
//
// UI thread only. Nothing here edits the document.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/feature_def.h"
#include "document/rebuild_outcome.h"
#include "features/feature_handles.h"
#include "ui/kit/geometry.h"
#include "ui/part/core/feature_handles_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct SelectionItem;

// The handles of a definition (of the history's `feature`, or a new feature's without one) as
// the last applied rebuild places them, for the dimensions its kind's page drags.
std::vector<FeatureHandle> feature_drag_handles(const DocumentSession& session, const std::optional<FeatureId>& feature,
                                                const FeatureDef& definition, const std::optional<Vec3>& hole);

// One item of the view's overlay as the pointer sees it: a circle (its outline) or a segment,
// in screen points. Smaller priorities win over larger ones.
struct OverlayItem {
    enum class Shape : std::uint8_t { Circle, Segment };
    Shape shape = Shape::Segment;
    Pos2 a{};  // the circle's centre, or the segment's first end
    Pos2 b{};  // the segment's second end
    float radius = 0.0f;
    float pick_radius = 0.0f;
    int priority = 0;
    std::size_t id = 0;
};
// The id of the item under the pointer: the smallest priority among those within their pick
// radius, then the nearest, then the earliest.
std::optional<std::size_t> overlay_hit_test(std::span<const OverlayItem> items, Pos2 pointer);

// The definition the view shows handles for and what it belongs to.
struct HandleSubject {
    FeatureDef definition;
    bool existing = false;
    FeatureId feature;  // when `existing`
};
// None with the flat pattern shown; the drag's working copy while an existing feature's handle
// is dragged; the open new feature's definition; none while an existing feature's edit page or
// any other page is open; else the first selected item when it is a feature of the history.
std::optional<HandleSubject> handle_subject(ConstPartContext context);
// The cache key of a subject: what the handles depend on besides the rebuild.
std::string handle_key(ConstPartContext context, const HandleSubject& subject);

// The handles the view shows this frame, recomputed only when the rebuild or the subject changed.
const std::vector<FeatureHandle>& feature_handles(PartContext context);

// A handle's value as its value box shows it: in the part's display unit, a reversed extrusion's
// depth without its sign.
std::string handle_value_text(std::uint8_t dimension, double value_mm, UnitSystem units);
// An open value box the user has not typed into follows its dimension's value as the page or a
// drag changes it, so that the box and the page's field never show two values.
void follow_handle_values(PartContext context, std::span<const FeatureHandle> handles);
// An open value box whose handle the view no longer shows: its feature is not the handles'
// subject any more (the selection moved on, another page opened) or a command waits for a pick.
bool value_box_orphaned(ConstPartContext context);

// Opens the value box of a handle's dimension at (x, y) screen points with the value in the
// part's display unit: on the open new feature's definition, else on the first selected item
// when it is a feature (nothing happens otherwise). Replaces any open box.
void open_handle_value_entry(PartContext context, std::uint8_t dimension, double value_mm, float x, float y);

}  // namespace cad::ui
