/*
 * Chooses the one-line instruction that tells the user what the next click or drag does in the
 * active sketch tool. A running transform session speaks first; otherwise the active tool picks a
 * branch, and the branch reads how far the tool has got: a first point set, the number of points
 * placed, the selection, or a hover or drag in progress. The functions only read state, so the
 * text follows whatever the tools stored last. Tools with more than a simple progression have a
 * helper of their own.
 */
#include "ui/sketch/sketch_prompts.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sketch/chains.h"
#include "sketch/modify_selection.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_transform.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// None means that no transform is running, which lets the caller go on to the active tool's text.
std::optional<std::string> transform_prompt(ConstSketchContext context) {
    const auto& session = sketch_tab_state(context.session).modify.transform_session;
    if (!session) return std::nullopt;
    return transform_session_prompt(*session);
}
bool offset_session_running(ConstSketchContext context) {
    return sketch_tab_state(context.session).modify.offset_session.has_value();
}
bool extend_hover_present(ConstSketchContext context) {
    return sketch_tab_state(context.session).modify.extend_hover.has_value();
}

// The texts of a tool before and after its first click.
std::string_view by_first_point(ConstSketchContext context, std::string_view none, std::string_view set) {
    return sketch_mode(context.session).first_point ? set : none;
}

// The text for the number of points a multi-click tool has placed (the last one for more).
template <std::size_t N>
std::string_view by_count(std::size_t placed, const std::array<std::string_view, N>& texts) {
    // The clamp keeps the index inside the array: with three texts, 0, 1 and 2 placed points pick
    // their own, and 3 would still pick the last. N must be at least 1, or N - 1 wraps around. The
    // view returned refers to the text itself and not to the array, so a temporary array will do.
    return texts[std::min(placed, N - 1)];
}

std::string line_prompt(ConstSketchContext context, std::string_view tool) {
    // The running chain is tested before the first point because its text also explains how to end
    // or close the chain; tested later, the plainer end-point text could hide it. The tool name
    // passed in is used by these two texts, while the start-point texts are chosen by the active
    // tool.
    if (sketch_mode(context).line_chain.on)
        return fmt::format(
            "{}: click the next point; double-click, Esc or right-click ends the chain; click the start point to "
            "close it",
            tool);
    if (sketch_mode(context.session).first_point)
        return fmt::format("{}: click the end point; the next line starts there", tool);
    if (sketch_mode(context.session).active_tool == SketchTool::Centerline)
        return "Centerline: click the start point (construction geometry)";
    return "Line: click the start point";
}

std::string arc_prompt(const SketchModeState& mode) {
    // Points are collected in the order start, end, point on the arc. The chain flag matters only
    // with one point placed, where the next click ends a tangent arc instead of setting the end of
    // a three-point one.
    switch (mode.arc_points.size()) {
        case 0: return "Arc: click the start point";
        case 1:
            return mode.arc_chain ? "Arc: click the end of a tangent arc from here; double-click, Esc or right-click "
                                    "ends the chain"
                                  : "Arc: click the end point";
        default: return "Arc: click a point on the arc to finish it";
    }
}

std::string offset_prompt(ConstSketchContext context) {
    // While the drag runs, the release hint replaces the selection count. Without a drag the count
    // decides: 0 asks for entities, 1 reads "drag 1 selected entity", 4 reads "drag 4 selected
    // entities".
    if (offset_session_running(context)) return "Offset: release to create the previewed chain";
    const std::size_t n = sketch_mode(context).sketch_selection.size();
    if (n == 0) return "Offset: click chain entities, then drag to set distance";
    return fmt::format("Offset: drag {} selected entit{} to set distance", n, n == 1 ? "y" : "ies");
}

std::string corner_prompt(ConstSketchContext context) {
    const bool fillet = sketch_mode(context.session).active_tool == SketchTool::Fillet;
    const std::string_view op = fillet ? "Fillet" : "Chamfer";
    const auto& selection = sketch_mode(context).sketch_selection;
    if (selection.empty()) return fmt::format("{}: click a corner, or two lines that meet there", op);
    // Stays empty when no sketch is active or its id is not in the part, and the prompt then falls
    // through to the text for setting the size, as it does for a usable corner.
    std::optional<std::string> problem;
    if (context.session.active_sketch) {
        if (const auto it = context.session.part.sketches.find(*context.session.active_sketch);
            it != context.session.part.sketches.end()) {
            // The check works on entity ids, so each selection item is first reduced to its
            // entity; the list keeps the order of the selection and one entry per item.
            std::vector<SketchEntityId> entities;
            entities.reserve(selection.size());
            for (const SketchSelectionItem& item : selection) entities.push_back(selection_item_entity(item));
            problem = corner_selection_problem(it->second.sketch, entities);
        }
    }
    // A problem found in the selection takes the place of the next instruction, behind the name of
    // the operation, so the user learns why the corner will not do before being sent to the apply
    // button.
    if (problem) return fmt::format("{}: {}", op, *problem);
    return fmt::format("{}: set the {}, then click {}", op, fillet ? "radius" : "distance",
                       fillet ? "Apply Fillet" : "Apply Chamfer");
}

std::string dimension_prompt(const SketchModeState& mode) {
    // Needed on both sides of the target check: without a target it asks for the second line, with
    // one it offers pairing with another line.
    const bool entity_first = std::holds_alternative<SketchEntityId>(mode.dimension_first_pick);
    if (!mode.dimension_target) {
        if (entity_first) return "Dimension: click the second line";
        if (std::holds_alternative<PointRef>(mode.dimension_first_pick)) return "Dimension: click the second point";
        return "Dimension: select two points, a circle/arc, or two lines";
    }
    // Tested before the kind of target, so a dimension begun on an entity gets this text whatever
    // its target is, and the visit below serves the remaining first picks.
    if (entity_first)
        return "Dimension: move label to choose alignment; Shift = horizontal, Ctrl = vertical, Alt = aligned; pick "
               "another line to pair";
    return std::visit(
        [](const auto& target) -> std::string {
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, dimension_target::ParallelLines>) {
                return "Dimension: place perpendicular line spacing";
            } else if constexpr (std::is_same_v<T, dimension_target::Circular>) {
                return "Dimension: place circle diameter or arc radius; Alt = radius";
            } else if constexpr (std::is_same_v<T, dimension_target::LineAngle>) {
                return "Dimension: move the angle label, then click to place";
            } else if constexpr (std::is_same_v<T, dimension_target::Points>) {
                return "Dimension: move label to choose alignment; Shift = horizontal, Ctrl = vertical, Alt = aligned";
            } else {
                // The condition depends on T, so it fails only when this branch is instantiated
                // for a kind. A new alternative in the target variant therefore stops the build
                // here until it is given a prompt.
                static_assert(sizeof(T) == 0, "every dimension target has its prompt");
            }
        },
        *mode.dimension_target);
}

}  // namespace

std::string sketch_tool_prompt(ConstSketchContext context) {
    // Asked before the tool switch, so the prompt of a running transform hides that of whichever
    // tool is active.
    if (auto transform = transform_prompt(context)) return *transform;
    const SketchModeState& mode = sketch_mode(context);
    using T = SketchTool;
    switch (sketch_mode(context.session).active_tool) {
        case T::Select: return "Select: click geometry; drag to move; Ctrl-click adds to selection";
        case T::Line: return line_prompt(context, "Line");
        case T::Centerline: return line_prompt(context, "Centerline");
        case T::MidpointLine:
            return std::string(by_first_point(context, "Midpoint line: click the midpoint",
                                              "Midpoint line: click an end point; the line extends equally both ways"));
        case T::Rectangle:
            return std::string(
                by_first_point(context, "Rectangle: click the first corner", "Rectangle: click the opposite corner"));
        case T::CenterRectangle:
            return std::string(
                by_first_point(context, "Center rectangle: click the center", "Center rectangle: click a corner"));
        case T::ThreePointRectangle:
            // The count of placed corners is the index of the next step: none asks for the first
            // corner, one for the second, two for the width.
            return std::string(
                by_count(mode.three_point_rect_points.size(),
                         std::array<std::string_view, 3>{"3-point rectangle: click the first corner",
                                                         "3-point rectangle: click the second corner (first edge)",
                                                         "3-point rectangle: click a point to set the width"}));
        case T::Circle:
            return std::string(
                by_first_point(context, "Circle: click the center", "Circle: click a point on the circumference"));
        case T::Point: return "Point: click to place a point";
        case T::Arc: return arc_prompt(mode);
        case T::Polyline:
            return mode.polyline_last_point
                       ? "Polyline: click the next vertex; double-click or Esc finishes, keeping every segment"
                       : "Polyline: click the start point";
        case T::Spline:
            // The empty case has its own general text; after that the number shown is the point
            // about to be placed, so three placed points read "click control point 4".
            if (mode.spline_points.empty()) return "Spline: click control points; double-click or Esc finishes";
            return fmt::format("Spline: click control point {} (double-click or Esc finishes)",
                               mode.spline_points.size() + 1);
        case T::Dimension: return dimension_prompt(mode);
        case T::Slot:
            return std::string(
                by_first_point(context, "Slot: click the first arc center", "Slot: click the second arc center"));
        case T::Polygon:
            return std::string(
                by_first_point(context, "Polygon: click the center", "Polygon: click a vertex to set the radius"));
        case T::Trim: return "Trim: click the span to remove";
        case T::Extend:
            // Follows the stored hover preview, so the invitation to click appears only while
            // there is an extension to grow.
            return extend_hover_present(context) ? "Extend: click to grow the previewed end"
                                                 : "Extend: hover the end of a line or arc to preview the extension";
        case T::Offset: return offset_prompt(context);
        case T::Mirror:
            return mode.sketch_selection.empty() ? "Mirror: select entities and one construction axis"
                                                 : "Mirror: select an axis, then click Mirror";
        case T::Fillet:
        // One helper serves both tools and reads the active tool again to choose between radius
        // and distance.
        case T::Chamfer: return corner_prompt(context);
        case T::Ellipse:
            return std::string(by_count(
                mode.ellipse_points.size(),
                std::array<std::string_view, 3>{"Ellipse: click the center", "Ellipse: click the major-axis endpoint",
                                                "Ellipse: click a point to set the minor radius"}));
        case T::Conic:
            return std::string(by_count(
                mode.conic_points.size(),
                std::array<std::string_view, 3>{"Conic: click the start point", "Conic: click the control point",
                                                "Conic: click the end point"}));
    }
    // Reached only by a tool value without a case above, which gives an empty prompt. The switch
    // has no default, so a compiler that warns about unhandled enumerators can point out a new
    // tool.
    return {};
}

}  // namespace cad::ui
