/*
 * Checks a section request against the source model and the entered values, hands the cut and
 * projection to run_drawing_projection, and puts the result on the sheet. Clicks arrive in
 * place_drawing_view, where section_line_snap decides between a step of the cutting line, a
 * section across a complete line and one from the tool's plane; edits of an existing section enter
 * through update_section_view. A work closure gets the kernel and returns a finish closure, which
 * gets the drawing context again and changes the drawing. The finish may run in a later frame, so
 * closures capture by value and must not refer to locals.
 */
#include "ui/drawing/drawing_section_commands.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <variant>
#include <vector>

#include "assembly/assembly_edits.h"
#include "cad_core/unicode.h"
#include "document/bodies.h"
#include "drawing/new_view_placement.h"
#include "drawing/page_view_projection.h"
#include "drawing/section_source_rules.h"
#include "drawing/view_cutting_line.h"
#include "drawing/view_section.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/component_state.h"
#include "ui/drawing/core/drawing_section_line.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_view_edits.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/drawing/drawing_view_edit_sections.h"
#include "ui/drawing/section_view_projection.h"
#include "ui/state/app_state.h"
#include "ui/state/body_owners.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

constexpr std::string_view kUnsafeNewSection =
    "Section drawings of sweep-based bodies or untracked geometry are not yet supported safely. The drawing is "
    "unchanged.";
constexpr std::string_view kUnsafeEditedSection = "Section drawings of sweep-based bodies are not yet supported safely";

// A cutting-line section is hatched at 45 degrees, like one from a plane.
constexpr double kCuttingLineHatchAngle = std::numbers::pi / 4;

// Copies the text, so that the constants above can become the std::string error of whichever
// expected type the caller returns.
std::unexpected<std::string> refuse(std::string_view text) { return std::unexpected(std::string(text)); }

// Infinity would pass the comparison alone, hence the separate finiteness test; NaN, zero and
// negative spacings are turned down too.
bool positive_spacing(double spacing) { return std::isfinite(spacing) && spacing > 0; }

// Whether a view of the working copy other than `except` bears exactly `name`.
bool name_taken(const DrawingModeState& dm, std::string_view name, std::optional<ViewId> except = std::nullopt) {
    // The comparison is exact, so names differing in case count as different. An edited section
    // passes its own id as `except`; without that, keeping its label unchanged would be refused as
    // a duplicate.
    return std::ranges::any_of(dm.working.views,
                               [&](const DrawingView& v) { return v.name == name && (!except || v.id != *except); });
}

// Keeps the jogs in their stored order without sorting them; new_section_blocker refuses a list
// that is out of order instead of rearranging it.
std::vector<SectionStep> tool_steps(const DrawingModeState& dm) {
    std::vector<SectionStep> steps;
    steps.reserve(dm.section_jogs.size());
    for (const Point2& jog : dm.section_jogs) steps.push_back(SectionStep{jog.x, jog.y});
    return steps;
}

// Answers true at the first drawn component that fails a test. Components that are not drawn are
// skipped, so a hidden swept part does not block a section.
bool assembly_source_unsafe(ConstDrawingContext context) {
    for (const ComponentInstance& component : context.session.assembly().components) {
        if (!component_is_drawn(context.session, component)) continue;
        const auto model = assembly_tab_state(context.session)
                               .component_model_cache.find(component_model_key(context.session.file_path, component));
        // A model absent from the cache cannot be examined for sweeps, so it counts as unsafe
        // rather than being passed over.
        if (model == assembly_tab_state(context.session).component_model_cache.end()) return true;
        // A sub-assembly keeps no history of its own: only whether everything below it was placed
        // exactly tells that its geometry is tracked.
        if (model->second.is_assembly) {
            if (!model->second.flat_bodies) return true;
            continue;
        }
        if (history_has_active_sweep(model->second.document)) return true;
    }
    // Reached when every drawn component passed, and also when no component is drawn.
    return false;
}

// The shapes a section is cut from: the assembly's placed components or the part's bodies.
std::expected<std::vector<PlacedShape>, std::string> section_shapes(ConstDrawingContext context) {
    return drawing_source_shape_list(context);
}

// Declared ahead because the finish closure in section_across_line calls it.
std::expected<std::string, std::string> place_section_across_line(DrawingContext context,
                                                                  const SectionViewSpec& section, ViewId line_view,
                                                                  const std::string& name, PlacementTarget target,
                                                                  regenerated_view::Section cut);

// Where a section across a drawn line goes: a point beside the line, which also tells the side
// it is seen from, or only the x of its left edge with the side given apart.
struct LinePlacement {
    // With left_edge_x set, this point still settles the side of the line but no longer where the
    // view goes.
    Point2 side;
    std::optional<double> left_edge_x;
};

// Steps 2 to 13 of a section placed beside a complete cutting line: the status, or the refusal.
std::expected<std::string, std::string> section_across_line(DrawingContext context,
                                                            const section_line_answer::Complete& line,
                                                            LinePlacement where) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    // The checks on source and values come before the shapes are gathered, so a bad label or
    // spacing costs no geometry work.
    if (auto reason = check_drawing_section_source(context))
        return std::unexpected(fmt::format("A new section needs a live source model. {}", *reason));
    if (!drawing_views_current_projection(context.session)) return refuse(kOlderProjectionRefusal);
    if (section_source_unsafe(context)) return refuse(kUnsafeNewSection);
    const std::string name(trim_unicode_whitespace(dm.section_label));
    if (!usable_section_name(name) || !positive_spacing(dm.hatch_spacing))
        return refuse("Section name and positive hatch spacing must be valid");
    if (name_taken(dm, name)) return refuse("Choose a unique section name");
    // The side the section is seen from follows the sheet's projection unless the tool flips it.
    const Point2 click = section_side_point(dm, where.side, line.start, line.end);
    // The first member tells how to read the rest: 0 places at both coordinates, 1 uses x alone as
    // the left edge. A left edge of 200 gives {1, 200, 0}, while a click gives {0, click.x,
    // click.y} with the point section_side_point returned, not the raw one.
    const PlacementTarget target =
        where.left_edge_x ? PlacementTarget{1, *where.left_edge_x, 0} : PlacementTarget{0, click.x, click.y};

    // `page` refers into this collected copy, so the copy has to outlive the cutting-line call
    // below.
    DrawingDocument before = collect_drawing_sheets(dm);
    const DrawingSheetPage& page = before.sheets.at(before.active_sheet);
    // From the drawn line and the side point come the cutting plane and `right`; the latter is
    // stored in section.line with the id of the view the line crosses.
    auto cut = cutting_line_tool(page, line.view, line.start, line.end, click);
    if (!cut) return std::unexpected(std::move(cut.error()));
    auto shapes = section_shapes(context);
    if (!shapes) return std::unexpected(std::move(shapes.error()));

    SectionViewSpec section;
    section.plane = cut->plane;
    section.hatch_spacing = dm.hatch_spacing;
    section.hatch_angle = kCuttingLineHatchAngle;
    section.line = SectionLineSpec{line.view, cut->right};
    // The shapes are moved into the closure and the other values copied, because this function may
    // have returned by the time the projection finishes.
    auto work = [shapes = std::move(*shapes), section, view = line.view, name,
                 target](const std::shared_ptr<GeometryKernel>& kernel) -> DrawingProjectionFinish {
        OwnedShapes created(*kernel);
        auto projected = transform_and_reproject_section(*kernel, shapes, created, section);
        // Cleared before the result is tested, so that failure and success both go through the
        // release of the intermediate shapes.
        created.clear();
        if (!projected) return projection_failure(cutting_line_error_text(projected.error()));
        // Held by shared pointer, so copies of the finish closure share one section instead of
        // duplicating its geometry. The finish moves the contents out, which makes it good for a
        // single run.
        auto made = std::make_shared<regenerated_view::Section>(std::move(*projected));
        return [made, section, view, name, target](DrawingContext app) {
            return place_section_across_line(app, section, view, name, target, std::move(*made));
        };
    };
    return run_drawing_projection(context, fmt::format("Projecting {}\u2026", name), work);
}

// The section cut across the line put beside it on the active sheet, one undo step.
std::expected<std::string, std::string> place_section_across_line(DrawingContext context,
                                                                  const SectionViewSpec& section, ViewId line_view,
                                                                  const std::string& name, PlacementTarget target,
                                                                  regenerated_view::Section cut) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    // Collected anew rather than carried over from section_across_line, since the sheets may have
    // changed while the projection ran off the frame.
    DrawingDocument before = collect_drawing_sheets(dm);
    const DrawingSheetPage& page = before.sheets.at(before.active_sheet);
    regenerated_view::Section* projected = &cut;
    // Measured before the projected edges are moved into the placement request below. A section
    // without any extent has nothing to place and is refused.
    const auto box = projection_extent(projected->projected);
    if (!box) return refuse("Section placement failed: the section has no geometry");
    // The target is only a wish: the returned offset is the origin actually used, and
    // clear.cleared goes into the status text so that the user learns of a shift.
    const ClearSectionPlacement clear = section_view_offset_clear(page, name, section, box->min, box->max, target);
    const Point2 origin = clear.offset;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y))
        return refuse("Section placement failed: the placement is not finite");

    SectionPlacementRequest placement;
    placement.hatch_spacing = section.hatch_spacing;
    placement.hatch_angle = section.hatch_angle;
    placement.name = name;
    placement.projected_edges = std::move(projected->projected);
    placement.cut_regions = std::move(projected->cap_groups);
    placement.plane = section.plane;
    placement.line = section.line;
    PageViewProjectors projectors;
    // This builds a new document from `before`, and the working copy is not replaced until
    // load_drawing_sheets below, so a failure here leaves the drawing as it was.
    auto drawn = project_placed_view_layers(dm.working.format_style, before, origin.x, origin.y, placement, projectors);
    if (!drawn) return std::unexpected(std::move(drawn.error()));

    // The name serves the status text alone, so a parent view no longer on the page yields an
    // empty name instead of a refusal.
    const auto parent = std::ranges::find(page.views, line_view, &DrawingView::id);
    const std::string parent_name = parent == page.views.end() ? std::string() : parent->name;
    // The text has to be built first: `page` refers into `before`, and the fit message reads
    // drawn->document, and the two calls that follow move both away.
    std::string status = placement_fit_message(
        drawn->document, drawn->fits_paper,
        moved_clear_status(fmt::format("Placed {} across the line on {}", name, parent_name), page, clear.cleared));
    load_drawing_sheets(dm, std::move(drawn->document));
    record_sheets_undo(dm, std::move(before));
    return status;
}

// The box of the shapes a section would cut, each where the drawing places it; none when a shape
// has no box.
std::optional<std::pair<Vec3, Vec3>> section_source_box(DrawingContext context) {
    // The reason for a failed listing is dropped here, because section_across_line asks for the
    // same shapes when the section is placed and reports it then.
    auto shapes = section_shapes(context);
    if (!shapes) return std::nullopt;
    return placed_shapes_box(context.kernel(), *shapes);
}

// The section across a complete line, placed; a refusal that does not ask for another click
// beside the line drops the line.
std::string place_across_line(DrawingContext context, const section_line_answer::Complete& line, LinePlacement where) {
    auto placed = section_across_line(context, line, where);
    if (placed) return std::move(*placed);
    // The wording of the refusal decides. A text containing "click beside" keeps the line, so that
    // another click can still place the section; rewording such a message without that phrase
    // would make the line vanish.
    if (placed.error().find("click beside") == std::string::npos)
        drawing_mode_state(context.session).section_line_state = section_line::None{};
    return std::move(placed.error());
}

}  // namespace

bool section_source_unsafe(ConstDrawingContext context) {
    // The two kinds of source are judged differently: an assembly by its components' cached
    // models, a part by the bodies of its last rebuild.
    if (live_assembly_source(drawing_mode_state(context.session))) return assembly_source_unsafe(context);
    // Hidden bodies are passed over, and one visible swept body is enough to refuse.
    for (const BodyEntry& body : context.session.rebuild_result().bodies)
        if (is_body_visible(context.session.part, body.body) && body_built_by_sweep(context.session, body)) return true;
    return false;
}

// Returns the first reason found, so the order of the tests fixes which message appears when
// several values are wrong. Both create_section_view and section_unavailable_reason ask here,
// which keeps the reason shown beforehand the same as the refusal.
std::optional<std::string> new_section_blocker(ConstDrawingContext context) {
    const DrawingModeState& dm = drawing_mode_state(context.session);
    if (auto reason = check_drawing_section_source(context))
        return fmt::format("A new section needs a live source model. {}", *reason);
    if (section_source_unsafe(context)) return std::string(kUnsafeNewSection);
    const std::string name(trim_unicode_whitespace(dm.section_label));
    if (!std::isfinite(dm.section_offset) || !positive_spacing(dm.hatch_spacing) || !usable_section_name(name))
        return std::string("Section name, offset, placement and positive hatch spacing must be valid");
    const std::vector<SectionStep> steps = tool_steps(dm);
    // Finiteness is tested before order, because comparisons with NaN are false and would tell
    // nothing about how the jogs lie.
    if (!std::ranges::all_of(steps,
                             [](const SectionStep& s) { return std::isfinite(s.at) && std::isfinite(s.offset); }))
        return std::string("Stepped section jog positions and offsets must be finite");
    if (section_steps_out_of_order(steps))
        return std::string("Stepped section jogs must be ordered strictly along the cutting line");
    if (name_taken(dm, name)) return std::string("Choose a unique section name");
    // Built from the same three state values as in create_section_view, so a plane that yields no
    // frame is caught before any cutting; the frame itself is not kept.
    const Plane plane =
        section_plane_from_fields(static_cast<std::uint8_t>(dm.section_plane), dm.section_offset, dm.section_reverse);
    if (auto frame = section_plane_frame(plane); !frame) return std::move(frame.error());
    return std::nullopt;
}

std::expected<std::string, std::string> create_section_view(DrawingContext context, PlacementTarget target) {
    // Asked again at the moment of creation, since the values or the source may have changed since
    // the reason was last shown.
    if (auto blocker = new_section_blocker(context)) return std::unexpected(std::move(*blocker));
    const DrawingModeState& dm = drawing_mode_state(context.session);
    auto shapes = section_shapes(context);
    if (!shapes) return std::unexpected(std::move(shapes.error()));
    NewSectionRequest request;
    request.shapes = *shapes;
    request.name = std::string(trim_unicode_whitespace(dm.section_label));
    request.plane =
        section_plane_from_fields(static_cast<std::uint8_t>(dm.section_plane), dm.section_offset, dm.section_reverse);
    request.steps = tool_steps(dm);
    request.hatch_spacing = dm.hatch_spacing;
    request.target = target;
    auto work = [shapes = std::move(*shapes), request](const std::shared_ptr<GeometryKernel>& kernel) mutable {
        // Set again from the list the closure owns, because the local list that first filled the
        // request was moved from when the closure was made. This assignment is why the closure is
        // mutable.
        request.shapes = shapes;
        auto cut = cut_new_section(*kernel, request);
        if (!cut) return projection_failure(std::move(cut.error()));
        auto made = std::make_shared<regenerated_view::Section>(std::move(*cut));
        // Emptied before the request is copied into the finish closure, which places the finished
        // section and should not carry the source shapes along.
        request.shapes = {};
        return DrawingProjectionFinish([made, request](DrawingContext app) {
            auto placed = place_section_view(app.session, request, std::move(*made));
            // Reset on success alone: after a refused placement the tool keeps its values, and the
            // user can correct them and try again.
            if (placed) reset_drawing_tool_state(drawing_mode_state(app.session));
            return placed;
        });
    };
    return run_drawing_projection(context, fmt::format("Projecting {}\u2026", request.name), work);
}

std::expected<std::string, std::string> update_section_view(DrawingContext context, SectionEditFields& fields) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    // The fields must belong to the view now targeted. Values loaded for a previously chosen
    // section would otherwise be written to another one.
    if (!dm.section_edit_target || fields.view != *dm.section_edit_target)
        return refuse("Choose a section view to edit");
    const ViewId id = *dm.section_edit_target;
    if (check_drawing_section_source(context))
        return refuse("Section editing needs this drawing's unchanged, rebuilt source model");
    const auto view = std::ranges::find(dm.working.views, id, &DrawingView::id);
    if (view == dm.working.views.end() || !view->section) return refuse("The selected section view is not editable");
    const std::string name(trim_unicode_whitespace(fields.label));
    if (!usable_section_name(name)) return refuse("Section name must be non-empty and contain no control characters");
    // Passing `id` exempts the edited view itself, so changing only the offset or spacing under
    // the same label is accepted.
    if (name_taken(dm, name, id)) return refuse("Choose a unique section name");
    if (!std::isfinite(fields.offset) || !positive_spacing(fields.hatch_spacing))
        return refuse("Section offset and positive hatch spacing must be finite");
    if (section_source_unsafe(context)) return refuse(kUnsafeEditedSection);
    // Plane, offset and flip come from `fields`; the section tool's own values in the state play
    // no part in an edit.
    const Plane plane = section_plane_from_fields(fields.plane, fields.offset, fields.flip);
    if (auto frame = section_plane_frame(plane); !frame) return std::unexpected(std::move(frame.error()));
    auto shapes = section_shapes(context);
    if (!shapes) return std::unexpected(std::move(shapes.error()));

    // The new spec is derived from the working copy's view before the work starts, so the closure
    // carries a finished copy and reads no drawing state while cutting.
    auto edited = edited_section_spec(dm.working, EditedSectionRequest{{}, id, name, plane, fields.hatch_spacing});
    if (!edited) return std::unexpected(std::move(edited.error()));

    auto work = [shapes = std::move(*shapes), edited = *edited, id,
                 name](const std::shared_ptr<GeometryKernel>& kernel) -> DrawingProjectionFinish {
        auto cut = cut_edited_section(*kernel, shapes, edited);
        if (!cut) return projection_failure(std::move(cut.error()));
        auto made = std::make_shared<regenerated_view::Section>(std::move(*cut));
        return [made, edited, id, name](DrawingContext app) -> ProjectionAnswer {
            auto recut = place_edited_section(app.session, id, name, edited, std::move(*made));
            if (!recut) return std::unexpected(std::move(recut.error()));
            return fmt::format("Updated {} section view", name);
        };
    };
    auto answer = run_drawing_projection(context, fmt::format("Updating {} section view\u2026", name), work);
    // Cut at once, the fields take the view as it now is; cut off the frame, the panel reloads them
    // from the view once it changes.
    if (answer && !pending_drawing_projection(context.session.id)) {
        // Looked up again by id, because placing the section may have changed the view list and
        // left the earlier iterator dangling.
        const auto updated = std::ranges::find(dm.working.views, id, &DrawingView::id);
        if (updated != dm.working.views.end()) fields = section_edit_from_view(id, updated->name, updated->section);
    }
    return answer;
}

std::string place_drawing_view(DrawingContext context, double x, double y) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    // One of three answers comes back: no view under the click, a message for a step of the line,
    // or a complete line with the click beside it.
    const SectionLineAnswer answer = section_line_snap(dm, x, y);
    if (std::holds_alternative<section_line_answer::NoView>(answer)) {
        auto made = create_section_view(context, PlacementTarget{0, x, y});
        return made ? std::move(*made) : std::move(made.error());
    }
    if (const auto* message = std::get_if<section_line_answer::Message>(&answer)) {
        // Once the line is complete its state lacks the model's box, so the box is measured here
        // and kept for later clicks. If none can be had, the next message tries again.
        if (auto* complete = std::get_if<section_line::Complete>(&dm.section_line_state);
            complete && !complete->model_box)
            complete->model_box = section_source_box(context);
        return message->text;
    }
    // The click serves both as the side of the line and as the position, so left_edge_x stays
    // empty.
    return place_across_line(context, std::get<section_line_answer::Complete>(answer), LinePlacement{{x, y}, {}});
}

std::string place_section_right_of_content(DrawingContext context, double x) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    // Builds the answer straight from the stored line without section_line_snap, since there is no
    // click to interpret. right_side_of_line supplies the side and `x` the left edge.
    if (const auto* line = std::get_if<section_line::Complete>(&dm.section_line_state))
        return place_across_line(context, section_line_answer::Complete{line->view, line->start, line->end},
                                 LinePlacement{right_side_of_line(line->start, line->end), x});
    auto made = create_section_view(context, PlacementTarget{1, x, 0});
    return made ? std::move(*made) : std::move(made.error());
}

// ---- the live view commands of this group ----

std::string LiveDrawingViewCommands::place_drawing_view(DrawingContext app, double x, double y) {
    // The qualification is needed: inside the member the bare name would find the member itself
    // and recurse without end.
    return cad::ui::place_drawing_view(app, x, y);
}

std::string LiveDrawingViewCommands::create_section_view(DrawingContext app, double x) {
    // Despite its name this goes through place_section_right_of_content, so a complete cutting
    // line takes precedence over the tool's plane.
    return place_section_right_of_content(app, x);
}

std::optional<std::string> LiveDrawingViewCommands::section_unavailable_reason(ConstDrawingContext app) {
    return new_section_blocker(app);
}

// Success and refusal both come back as plain text, so the caller cannot tell them apart by type.
std::string LiveDrawingViewCommands::refresh_section_views(DrawingContext app, SectionEditFields& fields) {
    auto updated = update_section_view(app, fields);
    return updated ? std::move(*updated) : std::move(updated.error());
}

}  // namespace cad::ui
