#pragma once
// What sketch mode remembers between frames for one tab: the tool input under way, the tool
// options, the hover result, the sketch selection and the live edits that must be put back when
// they are cancelled. The sketch itself stays in the part document; every change to it goes
// through an undo step, and the copies kept here exist only to cancel. It lives in the sketch
// wing's slot of the tab (`SketchTabState::mode`, ui/sketch/sketch_tab_state.h), parked and
// dropped with its tab; this wing and those above it reach it through `sketch_mode`. The view
// below asks what it needs of it through the sketch's viewport mode (ui/sketch/sketch_viewport.h).
// UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/dimension_placement.h"
#include "sketch/drag_moves.h"
#include "sketch/relation_commands.h"
#include "sketch/sketch.h"
#include "sketch/snap.h"
#include "ui/kit/geometry.h"
#include "ui/state/app_command.h"

namespace cad::ui {

struct DocumentSession;
struct SketchContext;
struct ConstSketchContext;

using sketch::PointRef;
using sketch::SnapResult;

// A point in the sketch plane, in millimetres.
using SketchPoint = Vec2;

// What lies under the pointer: an entity or a point of one, with its distance in sketch units.
struct SketchHoverHit {
    SketchSelectionItem item;
    double distance = 0.0;
};

struct ArcChain {
    SketchPoint start{};
    SketchEntityId last_arc;
};

struct LineChain {
    bool on = false;
    std::optional<SketchEntityId> first_line;
    std::optional<SketchEntityId> last_line;
};

struct ProjectGeometrySession {
    SketchId sketch;
    std::uint8_t mode = 0;  // 0 project model edges, 1 reselect one projected edge
    std::optional<SketchEntityId> projected;
    std::optional<std::string> message{};  // why the last Apply was refused, for the page
};

struct SketchModeState {
    // ---- the tool and its input under way
    SketchTool active_tool = SketchTool::Select;
    std::optional<SketchPoint> first_point;  // a two-click tool's first click
    std::optional<SketchId> pending_sketch;  // the sketch the points below were clicked in
    std::optional<SketchPoint> polyline_last_point;
    std::vector<SketchPoint> polyline_points;
    std::vector<SnapResult> polyline_picks;  // the snap of each polyline click
    std::vector<SketchPoint> spline_points;
    std::vector<SketchPoint> arc_points;
    std::optional<ArcChain> arc_chain;
    std::vector<SketchPoint> ellipse_points;
    std::vector<SketchPoint> three_point_rect_points;
    std::vector<SketchPoint> conic_points;
    LineChain line_chain;
    std::optional<SketchPoint> last_click;
    double last_click_time = 0.0;            // seconds
    std::vector<SketchPoint> anchor_points;  // inference anchors of the cursor snapping

    // ---- tool options, kept for the session
    double conic_weight = 1.0;
    double offset_distance = 5.0;  // mm
    bool offset_add_dimensions = true;
    double fillet_radius = 5.0;     // mm
    double chamfer_distance = 3.0;  // mm
    double slot_width = 10.0;       // mm
    std::int32_t polygon_sides = 6;
    // Why the option field of Slot or Polygon refuses its text, while it does: the tool's clicks
    // build nothing from the value the field held before.
    std::optional<std::string> option_refusal;
    bool show_relations = true;

    // ---- hover, recomputed every frame
    std::optional<SketchHoverHit> hover;

    // ---- selection
    std::vector<SketchSelectionItem> sketch_selection;
    std::optional<ConstraintId> selected_dimension;
    std::optional<ConstraintId> selected_relation;
    DimensionPick dimension_first_pick;
    std::optional<DimensionTarget> dimension_target;

    // ---- sessions and live edits
    std::optional<ProjectGeometrySession> project_geometry;
    std::optional<std::pair<SketchId, sketch::Sketch>> sketch_snapshot;  // the sketch before a live drag
    std::optional<SketchDrag> drag_entities;
    std::uint32_t box_select_active = 0;
    std::optional<Pos2> box_select_start;  // screen position
    bool drag_moved = false;
    // The drag in progress can move nothing (fixed or fully defined geometry): the status line
    // keeps saying why instead of the pointer activity's "Sketching".
    bool drag_held_still = false;
};

// The tab's sketch mode state: made with its defaults the first time it is changed; read before
// that, the defaults.
SketchModeState& sketch_mode(DocumentSession& session);
const SketchModeState& sketch_mode(const DocumentSession& session);
SketchModeState& sketch_mode(SketchContext context);
const SketchModeState& sketch_mode(ConstSketchContext context);

// One segment per four screen points of curve length, 16 to 512; 16 for a radius that is not
// finite and positive or a sweep that is not finite. A whole circle is the sweep of two pi.
unsigned arc_segment_count(double screen_radius, double sweep);

}  // namespace cad::ui
