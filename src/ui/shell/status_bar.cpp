/*
 * Turns the application state into the texts, colours and widths of the status bar; apart from
 * stopping a job, nothing here changes that state. A snapshot of problems and the last save is
 * taken first, and the message, hover and mode lines are then worded from it. The texts about a
 * running job and the call that stops it go through one choice of job, so they follow the same
 * priority. Time comes in as `now`, so the delays can be worked out without reading a clock.
 */
#include "ui/shell/status_bar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "document/history.h"
#include "document/rebuild_texts.h"
#include "document/sketch_facts.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/core/conversion_job.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_selection_rows.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/drawing/model_drawing.h"
#include "ui/shell/core/solve_status.h"
#include "ui/sketch/sketch_prompts.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"

namespace cad::ui {

namespace {

// Alpha defaults to opaque. The few colours with a fourth value are translucent: 216 is about 85
// percent, 160 about 63.
constexpr Color32 c(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) { return {r, g, b, a}; }

// Colours are found by position through `palette_entry`, so both palettes must list the same 23
// entries in the same order. A colour inserted in one alone would shift all that follow it.
constexpr StatusBarPalette kLightPalette{
    c(212, 219, 227), c(226, 230, 235), c(255, 255, 255),      c(240, 243, 246),      c(115, 123, 137),
    c(53, 60, 71),    c(17, 20, 25),    c(85, 94, 107),        c(91, 31, 209),        c(255, 255, 255),
    c(235, 234, 245), c(142, 106, 224), c(219, 211, 241),      c(200, 185, 236),      c(163, 38, 27),
    c(122, 80, 0),    c(36, 102, 58),   c(213, 214, 216, 216), c(100, 105, 113, 160), c(70, 78, 92),
    c(88, 124, 168),  c(205, 145, 50),  c(60, 140, 80)};

constexpr StatusBarPalette kDarkPalette{
    c(4, 6, 11),         c(14, 17, 22),    c(32, 39, 51),    c(22, 27, 35),    c(107, 114, 126), c(147, 156, 171),
    c(230, 233, 238),    c(147, 156, 171), c(169, 139, 255), c(14, 17, 22),    c(42, 42, 62),    c(192, 169, 255),
    c(46, 31, 102),      c(75, 47, 163),   c(244, 160, 151), c(230, 194, 122), c(134, 201, 154), c(32, 37, 46, 216),
    c(75, 87, 100, 160), c(190, 200, 215), c(124, 160, 204), c(240, 170, 80),  c(96, 190, 120)};

bool has_error_status(const FeatureNode& node) { return std::holds_alternative<feature_status::Error>(node.status); }

// The assembly's last mate solve; never solved reads as idle.
DocumentStatusValue tab_assembly_solve_status(const DocumentSession& session) {
    // The report is tested before its outcome is read, since a tab whose mates were never solved
    // has none.
    if (!assembly_tab_state(session).mate_solve_report) return {DocumentStatus::SolverIdle};
    return assembly_solve_status(assembly_tab_state(session).mate_solve_report->outcome);
}

}  // namespace

// Returns a reference to a constant that lives as long as the program, so callers may keep it.
const StatusBarPalette& status_bar_palette(bool dark) { return dark ? kDarkPalette : kLightPalette; }

// The first match wins. A running rebuild hides a pending one, and both hide errors, because those
// errors belong to a model that is about to be replaced. Only when none of these applies does the
// editor mode decide.
DocumentStatusValue document_status(const DocumentSession& session) {
    using S = DocumentStatus;
    if (session.rebuild_generations.outstanding()) return {S::Rebuilding};
    if (session.rebuild_pending || assembly_tab_state(session).assembly_changed) return {S::RebuildPending};
    // Any one of three sources is enough: errors of the rebuild, its messages, or a feature that
    // carries an error status.
    const bool failed = !session.rebuild_errors.empty() || !session.rebuild_messages.empty() ||
                        std::ranges::any_of(session.part.features, has_error_status);
    if (failed) return {S::RebuildError};
    // There is no default case, so compilers that check enum switches can point out a mode added
    // later. The 2D sketch leaves the switch because its answer needs the lookup below.
    switch (session.editor_mode) {
        case EditorMode::Part:
        case EditorMode::Drawing: return {S::Ready};
        case EditorMode::Sketch3d: return {S::SolverIdle};
        case EditorMode::Assembly: return tab_assembly_solve_status(session);
        case EditorMode::Sketch: break;
    }
    // No active sketch and an active sketch that no longer exists both end up as end(), so a
    // single test covers the two.
    const auto it =
        session.active_sketch ? session.part.sketches.find(*session.active_sketch) : session.part.sketches.end();
    if (it == session.part.sketches.end()) return {S::SolverIdle};
    return sketch_solve_status(it->second.sketch);
}

// Gathers problems and save news of the active session at one moment, so the lines worded from it
// agree with each other.
StatusBarSnapshot status_bar_snapshot(const AppState& app, SteadyTime now) {
    StatusBarSnapshot s;
    for (const FeatureNode& node : app.active_session().part.features) {
        if (!has_error_status(node)) continue;
        // Keeps the first failed feature in part order; later ones only raise the count.
        if (!s.first_problem) s.first_problem = node.name;
        ++s.problem_count;
    }
    // Messages name the first problem only when no feature has failed. They have no feature to
    // point at, so a general word stands in, chosen by whether the rebuild job itself failed.
    if (!s.first_problem && !app.active_session().rebuild_messages.empty())
        s.first_problem = app.active_session().rebuild_job_failed ? "Rebuild" : "Equations";
    // Added to the failed features: two of those and one message make three problems.
    s.problem_count += static_cast<std::uint32_t>(app.active_session().rebuild_messages.size());
    s.warning_count = static_cast<std::uint32_t>(app.active_session().rebuild_warnings.size());
    s.last_save = app.last_save;
    s.save_failure = app.save_failure;
    if (app.last_save) {
        const auto elapsed = now - app.last_save->at;
        // The label shows only for a limited time after the save; from then on both label fields
        // stay empty.
        if (elapsed < kSavedLabelDuration) {
            const auto name = app.last_save->path.filename();
            // A path that ends in a separator has an empty file name, and then the whole path is
            // shown.
            s.saved_label = "Saved " + (name.empty() ? app.last_save->path : name).string();
            // Rounded up, so 0.4 ms left counts as 1 ms and the remaining time is never zero while
            // the label still shows.
            s.saved_label_left = std::chrono::ceil<std::chrono::milliseconds>(kSavedLabelDuration - elapsed);
        }
    }
    return s;
}

namespace {

// The job in flight that the line speaks of: what it does, since when, how far it is.
enum class FlightKind : std::uint8_t { Rebuild, Preview, Projection, ModelDrawing, Conversion };
// Holds the start time and progress as values, not a pointer to the job, so a caller can go on
// reading them whatever becomes of it.
struct FlightJob {
    FlightKind kind = FlightKind::Rebuild;
    SteadyTime asked;
    JobControl::Progress progress;
};

// A conversion first: it belongs to no tab and shows on every one. Then a drawing's own work: the
// user asked for it last, and a rebuild keeps its own Cancel.
std::optional<FlightJob> job_in_flight(const DocumentSession& session) {
    // The order of these tests is the priority: conversion, projection, model drawing, rebuild,
    // preview. Just one job is reported, even when several are running.
    if (const PendingConversion* conversion = pending_conversion())
        return FlightJob{FlightKind::Conversion, conversion->started, conversion->job.progress()};
    if (const PendingDrawingProjection* projection = pending_drawing_projection(session.id))
        return FlightJob{FlightKind::Projection, projection->started, projection->job.progress()};
    if (const PendingModelDrawing* drawing = pending_model_drawing(session.id))
        return FlightJob{FlightKind::ModelDrawing, drawing->started, drawing->job.progress()};
    // An outstanding rebuild may have no job yet. It is passed over here, as there is no progress
    // to read, though document_status already calls it Rebuilding.
    if (session.rebuild_generations.outstanding() && session.rebuild_generations.job)
        return FlightJob{FlightKind::Rebuild, session.rebuild_generations.asked,
                         session.rebuild_generations.job->progress()};
    if (session.preview_generations.outstanding() && session.preview_generations.job)
        return FlightJob{FlightKind::Preview, session.preview_generations.asked,
                         session.preview_generations.job->progress()};
    return std::nullopt;
}

// "Updating the views of Sheet1…" stays as the projection words it; the ellipsis is added where
// it has none.
std::string with_ellipsis(std::string text) {
    // Tested first, so a text that already ends in an ellipsis does not get a second one.
    if (!text.ends_with("\u2026")) text += "\u2026";
    return text;
}

}  // namespace

// Words the line for the job that job_in_flight picks, or returns nothing while there is none to
// speak of.
std::optional<RunningJobLine> running_job_line(ConstPartContext context, SteadyTime now) {
    const std::optional<FlightJob> flight = job_in_flight(context.session);
    // A job that ends within the delay is never mentioned, so short rebuilds do not make the row
    // flicker.
    if (!flight || now - flight->asked < kRunningJobDelay) return std::nullopt;
    const JobControl::Progress& progress = flight->progress;
    RunningJobLine line;
    // Rounded down, so 0.999 reads 99% and 100% appears only once the fraction reaches 1. A job
    // that cannot tell its fraction leaves the field empty.
    if (progress.fraction) line.progress = fmt::format("{}%", static_cast<int>(std::floor(*progress.fraction * 100.0)));
    line.offers_cancel = true;
    switch (flight->kind) {
        case FlightKind::Projection:
            // job_in_flight found this projection a moment ago in the same call, which is why the
            // pointer is used without another test. The conversion below relies on the same.
            line.text = with_ellipsis(pending_drawing_projection(context.session.id)->running);
            break;
        case FlightKind::ModelDrawing: line.text = "Making the standard drawing\u2026"; break;
        case FlightKind::Conversion:
            line.text = fmt::format("Importing {}\u2026", pending_conversion()->source.filename().string());
            break;
        case FlightKind::Rebuild:
        case FlightKind::Preview: {
            const bool rebuild = flight->kind == FlightKind::Rebuild;
            const char* verb = rebuild ? "Rebuilding" : "Previewing";
            // A rebuild reports its step through its own progress, while the preview's step is
            // looked up from the context.
            const std::string step = rebuild ? progress.step : running_preview_step(context);
            // With a step named Fillet1 this reads "Rebuilding Fillet1…", without one just
            // "Rebuilding…".
            line.text = step.empty() ? fmt::format("{}\u2026", verb) : fmt::format("{} {}\u2026", verb, step);
            break;
        }
    }
    return line;
}

// How long until running_job_line will have something to show; nothing when no job runs or when
// the line is already due. The two functions meet exactly: at an age equal to the delay the line
// appears and this returns nothing.
std::optional<std::chrono::milliseconds> running_job_line_due(const DocumentSession& session, SteadyTime now) {
    const std::optional<FlightJob> flight = job_in_flight(session);
    if (!flight) return std::nullopt;
    const auto left = kRunningJobDelay - (now - flight->asked);
    if (left <= SteadyTime::duration::zero()) return std::nullopt;
    // Rounded up, because a wait cut short would end before the line is due.
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

std::string running_job_cancel_hover(const DocumentSession& session) {
    const std::optional<FlightJob> flight = job_in_flight(session);
    if (flight && flight->kind == FlightKind::Projection) return "Stop the projection; the drawing stays as it is";
    if (flight && flight->kind == FlightKind::ModelDrawing)
        return "Stop making the standard drawing; the model stays as it is";
    if (flight && flight->kind == FlightKind::Preview) return "Stop the preview; the page keeps its values";
    if (flight && flight->kind == FlightKind::Conversion) return "Stop the import; nothing it wrote stays";
    // Serves a rebuild, and also a call made when no job is in flight.
    return "Stop the rebuild; the view keeps the model as last rebuilt";
}

// Looks the job up again when called and stops the one of highest priority. Returns false when
// there is none, otherwise what the matching stop function reports.
bool stop_running_job(AppState& app) {
    const std::optional<FlightJob> flight = job_in_flight(app.active_session());
    if (!flight) return false;
    switch (flight->kind) {
        case FlightKind::Projection: return drop_drawing_projection(DrawingContext{app});
        case FlightKind::ModelDrawing: return drop_model_drawing(DrawingContext{app});
        case FlightKind::Rebuild: return stop_running_rebuild(app);
        case FlightKind::Preview: return stop_running_preview(PartContext{app});
        case FlightKind::Conversion: return stop_conversion(app);
    }
    // Reached only by a kind outside the enumerators, since each case above returns.
    return false;
}

std::optional<StatusStateLine> status_state_line(const DocumentSession& session) {
    const DocumentStatusValue value = document_status(session);
    // Errors get no state line from here; the snapshot carries their count and the first name.
    if (value.status == DocumentStatus::RebuildError) return std::nullopt;
    const std::size_t waiting = features_waiting_for_rebuild(session.part);
    // Waiting features replace only the Ready text, so a solver state or a rebuild under way is
    // not hidden by them.
    if (value.status == DocumentStatus::Ready && waiting > 0) {
        // The number is a status kind like the cast below, which status_state_colour turns back
        // into a DocumentStatus. It depends on the order of that enum.
        return StatusStateLine{feature_count_phrase(waiting) + " to rebuild", 1};
    }
    return StatusStateLine{model_status_text(value), static_cast<std::uint8_t>(value.status)};
}

// Three groups share palette entries: states that want attention, errors, and neutral ones in the
// primary text colour. `kind` must be the number of a DocumentStatus.
Color32 status_state_colour(std::uint8_t kind, bool dark) {
    const StatusBarPalette& p = status_bar_palette(dark);
    switch (static_cast<DocumentStatus>(kind)) {
        case DocumentStatus::Rebuilding:
        case DocumentStatus::RebuildPending:
        case DocumentStatus::UnderConstrained:
        case DocumentStatus::EmptySketch: return p[palette_entry::kWarning];
        case DocumentStatus::RebuildError:
        case DocumentStatus::OverConstrained:
        case DocumentStatus::Inconsistent: return p[palette_entry::kError];
        // The one colour not taken from the palette; it is chosen here for each style.
        case DocumentStatus::FullyConstrained: return dark ? c(110, 205, 130) : c(35, 125, 65);
        case DocumentStatus::SolverIdle:
        case DocumentStatus::Ready: break;
    }
    return p[palette_entry::kPrimaryText];
}

std::string status_state_hover(ConstPartContext context, const StatusBarSnapshot& snapshot, SteadyTime now) {
    // The kernel service may be absent, so it is tested before its name is asked for.
    std::string hover = fmt::format("Kernel: {}", context.services.kernel ? context.kernel().kernel_name() : "none");
    if (auto split = split_rebuild_status(context.status_text)) hover += "\nLast rebuild: " + split->detail;
    if (snapshot.last_save) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - snapshot.last_save->at).count();
        // A `now` taken before the save gives a negative age, which would turn into a huge number
        // when made unsigned; it is held at 0.
        hover += "\n" + saved_ago_text(static_cast<std::uint64_t>(std::max<std::int64_t>(seconds, 0)));
    }
    return hover;
}

// Decides what the last message looks like in the row. An empty line means nothing to show, and
// the tests run from the special messages to the general one.
StatusLine status_message_line(ConstPartContext context, const StatusBarSnapshot& snapshot) {
    const std::string& message = context.status_text;
    if (message == "Ready") return {};
    // A save message is recognised by its exact text with the full path, so the wording must match
    // what the save writes. "Saved parts/plate" is shown as "Saved plate" with the path on hover,
    // and as nothing once the label's time is over.
    if (snapshot.last_save && message == "Saved " + snapshot.last_save->path.string()) {
        if (!snapshot.saved_label) return {};
        return {*snapshot.saved_label, snapshot.last_save->path.string(), 1};
    }
    // The failure already travels in the snapshot, so it is not repeated as a message.
    if (snapshot.save_failure && message == *snapshot.save_failure) return {};
    if (auto split = split_rebuild_status(message)) {
        // A rebuild message shows only its shortened headline; the full message and the detail go
        // into the hover text.
        return {shorten_status_text(split->headline).display, message + "\nLast rebuild: " + split->detail, 0};
    }
    // The whole message, which the row cuts at a word only where its room ends, with all of it on
    // hover: a fixed cut to 60 characters took the middle out of sentences the row had room for.
    return {message, std::nullopt, 0};
}

std::string status_selection_text(const DocumentSession& session) {
    // Outside assemblies the summary is worded from the part, its rebuilt bodies and the
    // selection.
    if (session.editor_mode != EditorMode::Assembly)
        return selection_summary_text(session.part, session.rebuild_result().bodies, session.selection);
    // The primary pick and the further picks are kept apart, so each component is listed once.
    const std::vector<ComponentId> ids = selected_component_ids(session);
    if (ids.empty()) return "Selection: none";
    // One component is named by its label, or plainly as "component" when no label can be found.
    // Two or more are only counted: "Selected: 2 components".
    if (ids.size() == 1)
        return "Selected: " +
               component_instance_label(session.assembly(), ids.front()).value_or(std::string("component"));
    return fmt::format("Selected: {} components", ids.size());
}

namespace {

// "3 hole centers placed — Apply in the Hole Wizard creates the holes" while the sketch being
// edited is the Hole Wizard's positions sketch and holds a point; nothing otherwise.
std::optional<std::string> hole_centers_placed_line(const AppState& app) {
    // Must come first: the lines below dereference the profile step, which is relied on only while
    // the hole positions are being edited.
    if (!hole_positions_mode(*app.active_session().part_mode)) return std::nullopt;
    const SketchId& positions = app.active_session().part_mode->panel_edit.profile_step->sketch;
    // Another sketch being open, or none at all, compares unequal and ends here.
    if (app.active_session().active_sketch != positions) return std::nullopt;
    const std::size_t count = count_sketch_points(app.active_session().part, positions);
    if (count == 0) return std::nullopt;
    // One point reads "1 hole center placed", three read "3 hole centers placed".
    return fmt::format("{} {} placed \u2014 Apply in the Hole Wizard creates the holes", count,
                       count == 1 ? "hole center" : "hole centers");
}

}  // namespace

// Builds the lines in display order: the selection in part and assembly modes, then the message if
// there is one, then what the mode itself has to say.
std::vector<ModeStatusLine> mode_status_lines(const AppState& app, const StatusBarSnapshot& snapshot) {
    std::vector<ModeStatusLine> lines;
    const bool part_mode = app.active_session().editor_mode == EditorMode::Part;
    if (part_mode || app.active_session().editor_mode == EditorMode::Assembly)
        lines.push_back({status_selection_text(app.active_session())});
    StatusLine status = status_message_line(ConstPartContext{app}, snapshot);
    if (!status.text.empty()) {
        lines.push_back({std::move(status.text), std::move(status.hover_text), ModeLineRole::Status, status.tone});
    }
    if (app.active_session().editor_mode == EditorMode::Sketch3d) {
        lines.push_back({"Point/Line: click to place; switch plane in the viewport toolbar"});
    } else if (app.active_session().editor_mode == EditorMode::Sketch) {
        // What the active sketch tool wants next.
        lines.push_back({sketch_tool_prompt(ConstSketchContext{app})});
        // Follows the tool's prompt and does not replace it, marked as a note.
        if (const auto placed = hole_centers_placed_line(app)) lines.push_back({*placed, {}, ModeLineRole::Note});
    } else if (auto hover = part_mode ? hover_status_text(app.active_session()) : std::nullopt) {
        // Only part mode asks what is under the pointer; in assembly and drawing modes the
        // condition is empty and no line is added.
        lines.push_back({std::move(*hover)});
    }
    return lines;
}

std::optional<DrawingStatusCounts> drawing_status_counts(const DocumentSession& session) {
    if (session.editor_mode != EditorMode::Drawing) return std::nullopt;
    // Read only after the mode test. The counts come from the working page, so they follow the
    // sheet as it is being edited.
    const DrawingSheetPage& page = drawing_mode_state(session).working;
    return DrawingStatusCounts{count_phrase(page.dimensions.size(), "dimension", "dimensions"),
                               count_phrase(page.annotations.annotations.size(), "annotation", "annotations")};
}

// Works out the space left to the right of the middle text. With a row of 800, a selection of 100
// and a middle text of 200, the text may start at 500 at most, which leaves a gap of 100. With a
// selection of 300 it starts at 600 and the gap is 0.
float status_row_gap(float row_width, float selection_width, float middle_width) {
    const float w = row_width;
    // The selection is given room first and the middle text gets what remains. Negative widths
    // count as 0, and neither can exceed the row.
    const float s = std::min(w, std::max(selection_width, 0.0f));
    const float r = std::min(std::max(w - s, 0.0f), std::max(middle_width, 0.0f));
    // The leftmost start: the text ends at the centre of the row, or starts where the selection
    // ends if that lies further right.
    const float lo = std::max(w / 2 - r, s);
    // The rightmost start: the selection's width past the centre, but never so far that the text
    // leaves the row. Held at `lo` or above, so the range cannot turn inside out in a narrow row.
    const float hi = std::max(std::min(w / 2 + s, w - r), lo);
    const float x = std::min(hi, std::max(lo, std::max(w - r, s)));
    const float gap = std::max(w - x - r, 0.0f);
    // Rounded to steps of 1/32, so 10.02 becomes 10.03125 and smaller differences between frames
    // mostly vanish.
    return std::round(gap * 32.0f) / 32.0f;
}

}  // namespace cad::ui
