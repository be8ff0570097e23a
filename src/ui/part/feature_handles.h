#pragma once
// The drag handles of a feature's dimensions in the 3D view: where each arrow sits and which way
// it points, computed from the definition and the latest rebuild's topology; the value a drag
// writes back into a copy of the definition, clamped; and the screen hit test of the view's
// overlay items. Also the session side: which definition the view shows handles for (cached by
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
#include "features/sheet_edges.h"  // rotate_about_axis
#include "ui/kit/geometry.h"
#include "ui/part/feature_handles_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct SelectionItem;

// Every handle value stays within these bounds; the first extrude depth may also go negative
// (a reversed extrusion) down to -kHandleMax.
inline constexpr double kHandleMin = 0.001;
inline constexpr double kHandleMax = 1'000'000.0;

// A copy of the definition with dimension `parameter` set to `value` millimetres: 0 and 1 the
// two extrude depths (the sign of 0 is the reversed flag), 2 a flange length, 3 a hole's
// depth, 4 a hole's counterbore depth, 5 a fillet radius (every radius of a variable fillet), 6 a chamfer
// distance, 7 a shell thickness. Values are clamped to kHandleMin..kHandleMax, a value that is
// not finite becomes kHandleMin. None when the dimension does not belong to the kind.
std::optional<FeatureDef> apply_handle_value(const FeatureDef& definition, std::uint8_t parameter, double value);

// A point of the model with a unit direction there.
struct HandleAnchor {
    Vec3 point{};
    Vec3 direction{0, 0, 1};
    friend bool operator==(const HandleAnchor&, const HandleAnchor&) = default;
};

// Where an edge or face reference sits: resolved in the topology of the reference's owning
// feature, where it was picked (a fillet's edge or a shell's face is gone from the feature's own
// result), else in that of `feature` when given; the result's first edge or face when the
// reference resolves in neither. An edge gives its midpoint and the normal of its first face, a
// face its sample point and normal. None without such a topology or with a degenerate direction.
std::optional<HandleAnchor> edge_anchor(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                        const GeometryRef* edge);
std::optional<HandleAnchor> face_anchor(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                        const GeometryRef* face);

// Where a hole's handle sits: the first selected face, edge or vertex of the hole's latest
// result, or point of its position sketch. None when nothing selected belongs to the hole.
std::optional<Vec3> hole_placement(const DocumentSession& state, const FeatureId& hole, const SketchId& positions,
                                   std::span<const SelectionItem> selection);

// The handles of a definition (of the history's `feature`, or a new feature's without one) as
// the last applied rebuild places them. A hole needs its placement. Empty for kinds without
// handles and whenever what a handle needs does not resolve.
std::vector<FeatureHandle> feature_drag_handles(const DocumentSession& state, const std::optional<FeatureId>& feature,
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
std::optional<HandleSubject> handle_subject(ConstPartContext state);
// The cache key of a subject: what the handles depend on besides the rebuild.
std::string handle_key(ConstPartContext state, const HandleSubject& subject);

// The handles the view shows this frame, recomputed only when the rebuild or the subject changed.
const std::vector<FeatureHandle>& feature_handles(PartContext state);

// A handle's value as its value box shows it: in the part's display unit, a reversed extrusion's
// depth without its sign.
std::string handle_value_text(std::uint8_t dimension, double value_mm, UnitSystem units);
// An open value box the user has not typed into follows its dimension's value as the page or a
// drag changes it, so that the box and the page's field never show two values.
void follow_handle_values(PartContext state, std::span<const FeatureHandle> handles);
// An open value box whose handle the view no longer shows: its feature is not the handles'
// subject any more (the selection moved on, another page opened) or a command waits for a pick.
bool value_box_orphaned(ConstPartContext state);

// Opens the value box of a handle's dimension at (x, y) screen points with the value in the
// part's display unit: on the open new feature's definition, else on the first selected item
// when it is a feature (nothing happens otherwise). Replaces any open box.
void open_handle_value_entry(PartContext state, std::uint8_t dimension, double value_mm, float x, float y);

}  // namespace cad::ui
