/*
 * Decides whether a drawing can take new cuts, views or updates from its source model, and
 * reconnects a reopened snapshot drawing to its saved model. The checks only read the session and
 * answer with the first refusal that holds, where no text means go ahead; the view check builds on
 * the section check. The load command compares the sheet's source record with the file on disk,
 * then either moves the drawing into a tab that already shows the model or opens the model beneath
 * the drawing. Both routes finish by setting source_mode, which the checks read to tell a live
 * drawing from a snapshot.
 */
#include "ui/drawing/drawing_source_checks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "document/history.h"
#include "document/undo.h"
#include "file_io/drawing_sources.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_move.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_refresh_block.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/file_services.h"
#include "ui/state/mode_facts.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

constexpr std::string_view kOpenDrawingFirst = "Open a drawing first.";
constexpr std::string_view kStaleSheet =
    "The source model changed after this sheet was made, so a new cut would not match it. Refresh from the saved "
    "source (Properties) first.";
constexpr std::string_view kNoRecordedSource =
    "This drawing has no recorded source model. Create a new drawing from the saved part or assembly to add cuts.";
constexpr std::string_view kSnapshotSource =
    "This reopened drawing is a snapshot with no live source model. Click Load source model to load its saved "
    "source.";
constexpr std::string_view kOtherPartLoaded =
    "This sheet's source part is not the loaded model. Refresh from the saved source (Properties) or create a new "
    "drawing from it.";
constexpr std::string_view kOtherAssemblyLoaded =
    "This sheet's source assembly is not the loaded model. Refresh from the saved source (Properties) or create a new "
    "drawing from it.";
constexpr std::string_view kSourceNotReady =
    "The source model is still rebuilding or has rebuild errors; a new cut needs a clean rebuilt body.";

// Closing sentence shared by the load refusals where the model no longer matches the sheet, so
// that each one also tells the user what to do next.
constexpr std::string_view kSnapshotStays =
    "The drawing stays a snapshot; use Refresh from saved source (Properties) to update it from the saved file.";

bool is_assembly(const DrawingSource& source) { return std::holds_alternative<drawing_source::Assembly>(source); }

std::string_view kind_word(const DrawingSource& source) { return is_assembly(source) ? "assembly" : "part"; }

// A live assembly is judged by its visible parts; any other source falls through to the part's
// readiness, so callers must have ruled out a drawing without a live source first.
bool live_source_ready(ConstDrawingContext context) {
    return live_assembly_source(drawing_mode_state(context.session)) ? assembly_has_visible_parts(context.session)
                                                                     : model_ready_for_drawing(context);
}

// The sheet's recorded source is the model this tab has loaded.
bool sheet_source_is_loaded_model(ConstDrawingContext context) {
    // With no record, or a model that has no file yet, there is nothing to compare and the answer
    // is yes. A no therefore implies that working.source holds a value, which the section check
    // relies on when it picks its text.
    const DrawingModeState& mode = drawing_mode_state(context.session);
    if (!mode.working.source || !context.session.file_path) return true;
    return source_is_model_file(*mode.working.source, mode.drawing_file_path, *context.session.file_path);
}

// ---- Load source model --------------------------------------------------------------------------

bool shows_part_model(EditorMode mode) {
    // A part tab stays a part tab while one of its sketches is open, so the sketch modes count
    // too.
    return mode == EditorMode::Part || mode == EditorMode::Sketch || mode == EditorMode::Sketch3d;
}

// Any kind other than kAssemblySourceMode reads the part history. The result is stored in the live
// link, so it must come from the session that holds the model.
std::uint64_t model_revision(const DocumentSession& session, std::uint8_t kind) {
    return kind == kAssemblySourceMode ? session.assembly_history().current_revision
                                       : session.part_history().current_revision;
}

// The source record of a model as that tab has it, made for the model's file at `path`. Only the
// assembly's own fingerprint is compared, so its component files are not looked up.
std::expected<DrawingSource, CadError> model_source_record(const DocumentSession& session, bool assembly,
                                                           const std::filesystem::path& path) {
    if (assembly) return make_assembly_drawing_source(session.assembly(), path, no_component_lookup());
    return make_drawing_source(session.part, path);
}

// A record that could not be made counts as a mismatch, so the callers report it as a changed
// model and not as a separate error.
bool record_matches(const std::expected<DrawingSource, CadError>& fresh, const DrawingSource& recorded) {
    return fresh && source_record_fingerprint(*fresh) == source_record_fingerprint(recorded);
}

// The tab other than the live one whose document is the file at `path`: a drawing tab by its
// drawing's file, any other by its model's.
std::optional<std::size_t> other_tab_showing(const AppState& app, const std::filesystem::path& path) {
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        if (i == app.active_tab) continue;
        const DocumentSession* session = session_of_tab(app, i);
        if (!session) continue;
        // A tab without a primary path cannot match. The first match wins when several tabs show
        // the same file.
        if (auto primary = tab_primary_path(*session); primary && same_component_path(*primary, path)) return i;
    }
    return std::nullopt;
}

// Moves the active drawing into tab `index`, which already shows its model. All refusals about the
// model come before the first tab switch, so they leave both tabs as they were. The model is
// compared as that tab holds it in memory, because its unsaved edits would not show in the
// caller's check of the file.
std::expected<std::string, std::string> move_into_model_tab(AppState& app, std::size_t index,
                                                            const DrawingSource& source,
                                                            const std::filesystem::path& path) {
    const DocumentSession& model_tab = *session_of_tab(app, index);
    const std::string_view kind = kind_word(source);
    if (model_tab.editor_mode == EditorMode::Drawing || drawing_tab_state(model_tab).stashed ||
        assembly_tab_state(model_tab).in_context_edit) {
        return std::unexpected(
            fmt::format("Source {} {} is open in another tab that already has a drawing of its own; not loaded.", kind,
                        path.string()));
    }
    const bool assembly = is_assembly(source);
    const bool right_kind =
        assembly ? model_tab.editor_mode == EditorMode::Assembly : shows_part_model(model_tab.editor_mode);
    if (!right_kind || !record_matches(model_source_record(model_tab, assembly, path), source)) {
        return std::unexpected(
            fmt::format("Source {} {} is open in another tab with changes since this sheet was made; not loaded. {}",
                        kind, path.string(), kSnapshotStays));
    }
    // Noted before the switch, which changes active_tab; it is needed both for the move and for
    // the way back.
    const std::size_t drawing_tab = app.active_tab;
    if (!switch_to_tab(app, index)) {
        return std::unexpected(std::string("Load source model failed: the drawing could not move to its model's tab"));
    }
    // Runs with the model's tab active. If the drawing cannot be brought over, the user is
    // returned to the drawing's own tab and no live link is set.
    if (!activate_document_tab(app, drawing_tab)) {
        switch_to_tab(app, drawing_tab);
        return std::unexpected(std::string("Load source model failed: the drawing could not move to its model's tab"));
    }
    // The link is made only after the move, when the active session is the one holding both the
    // drawing and the model; taken earlier, the id and revision would be those of the wrong
    // session.
    const std::uint8_t live = assembly ? kAssemblySourceMode : kPartSourceMode;
    drawing_mode_state(app.active_session()).source_mode = live;
    drawing_mode_state(app.active_session()).live_source_link =
        LiveSourceLink{app.active_session().id, model_revision(app.active_session(), live)};
    return fmt::format(
        "Moved this drawing to the tab of its source {} {}; Section View and Projected View are available", kind,
        path.string());
}

// Opens the model at `path` into this tab beneath the drawing, which is kept aside meanwhile and
// shown again afterwards whatever the open did.
std::expected<std::string, std::string> load_in_place(AppState& app, const DrawingSource& source,
                                                      const std::filesystem::path& path) {
    const bool assembly = is_assembly(source);
    const std::string_view kind = kind_word(source);
    // The drawing state is moved out and a default one put in its place, so the open works on a
    // tab without this drawing. No return may come between here and the line that moves `kept`
    // back, or the drawing would be lost.
    DrawingModeState kept = std::exchange(drawing_mode_state(app.active_session()), default_drawing_mode_state());
    // Opening a model marks the whole tab saved; the drawing's restored-from-backup mark is the
    // drawing's own and must survive it.
    std::optional<RestoredFromBackup> drawing_restored;
    if (app.active_session().restored_from_backup &&
        app.active_session().restored_from_backup->kind == DocumentKind::Drawing)
        drawing_restored = app.active_session().restored_from_backup;

    file_services().open_document_file(app, path, false);
    // The open's result is not returned here, so its status text is taken as the explanation for a
    // failure. Taking it also clears it, so the open's own message does not linger beside this
    // command's answer.
    std::string message = std::exchange(app.status_text, std::string());
    const EditorMode wanted = assembly ? EditorMode::Assembly : EditorMode::Part;
    // Success is read from the session itself: the expected mode, a file path, and that path being
    // the requested one must all hold.
    const bool opened = app.active_session().editor_mode == wanted && app.active_session().file_path &&
                        same_component_path(*app.active_session().file_path, path);
    // Compared again after the open because the file may have changed since the caller checked it.
    // A failed open skips the comparison.
    const bool matches = opened && record_matches(model_source_record(app.active_session(), assembly, path), source);

    // Put back before either failure is reported, so the drawing is shown again on every path out.
    drawing_mode_state(app.active_session()) = std::move(kept);
    app.active_session().editor_mode = EditorMode::Drawing;
    // Restored only if the open cleared the mark; one that is present after the open is left
    // alone.
    if (drawing_restored && !app.active_session().restored_from_backup)
        app.active_session().restored_from_backup = std::move(drawing_restored);

    if (!opened) return std::unexpected(fmt::format("Load source model failed: {}", message));
    // The opened model stays in the tab in this case, but source_mode remains unset as it was in
    // `kept`, so the drawing is still treated as a snapshot.
    if (!matches) {
        return std::unexpected(
            fmt::format("Source {} changed while loading; not used for new views. {}", kind, kSnapshotStays));
    }
    // Must follow the restoring of `kept`, which would otherwise overwrite these two fields.
    const std::uint8_t live = assembly ? kAssemblySourceMode : kPartSourceMode;
    drawing_mode_state(app.active_session()).source_mode = live;
    drawing_mode_state(app.active_session()).live_source_link =
        LiveSourceLink{app.active_session().id, model_revision(app.active_session(), live)};
    return fmt::format("Loaded source {} {}; Section View and Projected View are available once it has rebuilt", kind,
                       path.string());
}

// Looks at both histories whatever the kind of the drawing's source, so unsaved edits to either
// model count: a part at revision 7 last saved at 5 is enough.
bool model_has_unsaved_changes(ConstDrawingContext context) {
    return context.session.part_history().current_revision != context.session.part_saved_revision ||
           context.session.assembly_history().current_revision != context.session.assembly_saved_revision;
}

}  // namespace

// ---- the checks ---------------------------------------------------------------------------------

std::optional<std::string_view> drawing_section_source_refusal_text(ConstDrawingContext context) {
    // The order sets which reason the user sees when several hold: wrong mode, stale sheet, no
    // live source, another model loaded, and last a model that is not ready. A stale sheet is
    // refused even when its live model is ready.
    if (context.session.editor_mode != EditorMode::Drawing) return kOpenDrawingFirst;
    const DrawingModeState& mode = drawing_mode_state(context.session);
    if (mode.working.source_stale) return kStaleSheet;
    // Without a live source the text depends on the record: with one the model can still be
    // loaded, without one only a new drawing helps.
    if (!mode.source_mode) return mode.working.source ? kSnapshotSource : kNoRecordedSource;
    const bool ready = live_source_ready(context);
    // The wrong model is reported ahead of an unready one, since waiting for a rebuild would not
    // help there.
    if (!sheet_source_is_loaded_model(context))
        return is_assembly(*mode.working.source) ? kOtherAssemblyLoaded : kOtherPartLoaded;
    if (!ready) return kSourceNotReady;
    return std::nullopt;
}

std::optional<std::string> check_drawing_section_source(ConstDrawingContext context) {
    if (auto refusal = drawing_section_source_refusal_text(context)) return std::string(*refusal);
    return std::nullopt;
}

// A sheet without standard views has no older frames to clash with, so it counts as current.
bool drawing_views_current_projection(const DocumentSession& session) {
    const std::optional<StandardViews>& standard = drawing_mode_state(session).working.standard_views;
    return !standard || standard->frames == ViewFrames::Eye;
}

// Adds the projection test to the section check. A sheet whose standard views use frames other
// than Eye can thus pass for a cut and still be refused here.
std::optional<std::string> check_drawing_view_source(ConstDrawingContext context) {
    if (auto refusal = check_drawing_section_source(context)) return refusal;
    if (!drawing_views_current_projection(context.session)) return std::string(kOlderProjectionRefusal);
    return std::nullopt;
}

// Clean means no rebuild waiting or outstanding, no error on an active feature, no collected
// errors or messages, and no command, draft or record edit open in the part.
bool part_rebuilt_cleanly(ConstDrawingContext context) {
    if (context.session.rebuild_pending || context.session.rebuild_generations.outstanding()) return false;
    const Document& part = context.session.part;
    for (std::size_t i = 0; i < part.features.size(); ++i) {
        const FeatureNode& node = part.features[i];
        // Features that take no part in the current build cannot fail it. With rollback_index 3,
        // features 0 to 2 are examined and 3 onwards are skipped.
        if (node.suppressed || (part.rollback_index && i >= *part.rollback_index)) continue;
        if (std::holds_alternative<feature_status::Error>(node.status)) return false;
    }
    if (!context.session.rebuild_errors.empty() || !context.session.rebuild_messages.empty()) return false;
    return !part_live_tab(context.session.wings).command() && !part_live_tab(context.session.wings).draft() &&
           !part_live_tab(context.session.wings).record_edit();
}

// Needs a live part source with sheet bodies and at least one rebuilt shape. The clean-rebuild
// test comes last because it walks the features.
bool flat_pattern_view_ready(ConstDrawingContext context) {
    return context.session.editor_mode == EditorMode::Drawing &&
           live_part_source(drawing_mode_state(context.session)) && !context.session.part.sheet_bodies.empty() &&
           !context.session.rebuild_result().shapes.empty() && part_rebuilt_cleanly(context);
}

// Gives the first reason why the sheet cannot be refreshed in place, or none. One exploded view,
// an assembly BOM or a single balloon blocks the whole sheet.
std::optional<std::string> sheet_refresh_blocker(const DocumentSession& session) {
    if (auto reason = drawing_refresh_unavailable_reason(session)) return reason;
    const DrawingSheetPage& page = drawing_mode_state(session).working;
    if (std::ranges::any_of(page.views, &DrawingView::exploded))
        return std::string("An exploded view cannot be refreshed from a part; refresh the part to a new sheet.");
    // A BOM from another source does not block by itself, whereas a balloon blocks with or without
    // a BOM.
    const bool assembly_bom = page.bom && page.bom->source == BomSource::Assembly;
    const bool balloons = std::ranges::any_of(page.annotations.annotations, [](const DrawingAnnotation& annotation) {
        return std::holds_alternative<drawing_annotation::Balloon>(annotation);
    });
    if (assembly_bom || balloons)
        return std::string(
            "Same-sheet refresh cannot preserve BOM or balloon references; refresh the part to a new sheet.");
    return std::nullopt;
}

// The same test opens part_rebuilt_cleanly; keep the two alike, or the explanation below could
// disagree with the refusal.
bool live_part_rebuilding(const DocumentSession& session) {
    return session.rebuild_pending || session.rebuild_generations.outstanding();
}

// Explains why a part is not ready, and expects the caller to have found that it is not. The
// causes are tried from the most temporary to the last one left.
std::string live_part_not_ready_text(ConstDrawingContext context) {
    const DocumentSession& s = context.session;
    // One cause, the one that holds: a part that rebuilt cleanly is not said to be rebuilding.
    if (live_part_rebuilding(s)) return "The part is still rebuilding; update its views once it rebuilds cleanly.";
    const Document& part = s.part;
    std::optional<std::string> failing;
    for (std::size_t i = 0; i < part.features.size() && !failing; ++i) {
        const FeatureNode& node = part.features[i];
        // Skips the same features as part_rebuilt_cleanly, so a suppressed or rolled-back feature
        // is not named as the cause.
        if (node.suppressed || (part.rollback_index && i >= *part.rollback_index)) continue;
        if (std::holds_alternative<feature_status::Error>(node.status)) failing = node.name;
    }
    // Collected errors are consulted only when no feature carries one itself. Their feature may be
    // gone from the part by now, hence the fallback name.
    if (!failing && !s.rebuild_errors.empty()) {
        const FeatureNode* node = find_feature(part, s.rebuild_errors.front().feature);
        failing = node ? node->name : std::string("a deleted feature");
    }
    // Messages have no feature to name, so the text reads "The part has rebuild errors
    // (Equations); ...".
    if (!failing && !s.rebuild_messages.empty()) failing = "Equations";
    if (failing)
        return fmt::format("The part has rebuild errors ({}); update its views once it rebuilds cleanly.", *failing);
    if (part_live_tab(context.session.wings).command() || part_live_tab(context.session.wings).draft() ||
        part_live_tab(context.session.wings).record_edit())
        return "The part has a feature page open; accept or cancel it, then update its views.";
    // Reached by elimination: nothing is rebuilding, failing or open. For a part that is in fact
    // ready this text would be wrong.
    return "The part shows no body to draw; show one in the part, then update its views.";
}

// Answers whether the sheet's views can be updated, by kind of source: a live assembly, then any
// other live source, then a snapshot with its record. A drawing without views is answered like no
// drawing at all.
std::optional<std::string> drawing_source_not_ready_message(ConstDrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing ||
        !drawing_sheet_has_views(drawing_mode_state(context.session)))
        return std::string(kOpenDrawingFirst);
    const DrawingModeState& mode = drawing_mode_state(context.session);
    if (live_assembly_source(mode)) {
        if (assembly_has_visible_parts(context.session)) return std::nullopt;
        return std::string(
            "The assembly is still rebuilding or has errors; update its views once it rebuilds cleanly.");
    }
    if (mode.source_mode) {
        if (model_ready_for_drawing(context)) return std::nullopt;
        return live_part_not_ready_text(context);
    }
    if (!mode.working.source) return std::string("This drawing has no recorded source model to update from.");
    // A snapshot of an assembly is refused here outright; one of a part goes on to the same-sheet
    // refresh test, whose empty answer means the update can run from the saved file.
    if (is_assembly(*mode.working.source)) {
        return std::string(
            "Open the assembly and its drawing from it, or refresh the assembly to a new sheet (Properties).");
    }
    return sheet_refresh_blocker(context.session);
}

// ---- Load source model ----------------------------------------------------------------------------

std::expected<std::string, std::string> cmd_drawing_load_source_model(AppState& app) {
    // The cheap tests on the drawing's own state come first, then the file on disk, then the open
    // tabs. Nothing is changed until one of the two load routes is chosen at the end.
    if (app.active_session().editor_mode != EditorMode::Drawing) return std::unexpected(std::string(kOpenDrawingFirst));
    const DrawingModeState& mode = drawing_mode_state(app.active_session());
    if (mode.source_mode) return std::unexpected(std::string("This drawing already uses its live source model."));
    if (!mode.working.source) return std::unexpected(std::string(kNoRecordedSheetSource));
    // The drawing's own path is needed below, both to find the source file and to check its
    // record.
    if (!mode.drawing_file_path)
        return std::unexpected(std::string("Save the drawing before loading its source model."));

    // The record is copied: the steps below replace the drawing state it lives in.
    const DrawingSource source = *mode.working.source;
    const std::filesystem::path drawing_path(*mode.drawing_file_path);
    const std::filesystem::path path = source_path_on_disk(source_record_path(source), drawing_path);
    const std::string_view kind = kind_word(source);

    if (mode.working.source_stale) {
        return std::unexpected(
            fmt::format("Source {} changed after this sheet was made; not loaded. {}", kind, kSnapshotStays));
    }
    std::error_code ec;
    // The error_code form reports a failed lookup without throwing, and any such error is treated
    // as a missing file.
    if (!std::filesystem::is_regular_file(path, ec) || ec) {
        return std::unexpected(fmt::format(
            "Source {} not found: {}. The drawing stays a snapshot; restore the file or create a new drawing from the "
            "model.",
            kind, path.string()));
    }
    // Three outcomes: an error means the source could not be read, false that it differs from the
    // record, and true that loading can go on.
    const std::expected<bool, CadError> current = check_sheet_source(source, drawing_path);
    if (!current) {
        return std::unexpected(fmt::format("Cannot read source {} {}: {}. The drawing stays a snapshot.", kind,
                                           path.string(), current.error().to_string()));
    }
    if (!*current) {
        return std::unexpected(fmt::format("Source {} {} changed since this sheet was made; not loaded. {}", kind,
                                           path.string(), kSnapshotStays));
    }
    // Tried before the unsaved-changes test because this route opens nothing over the model in the
    // drawing's tab.
    if (auto index = other_tab_showing(app, path)) return move_into_model_tab(app, *index, source, path);
    // Only the in-place route needs this: opening the source would replace the model this tab
    // holds, along with its unsaved edits.
    if (model_has_unsaved_changes(ConstDrawingContext{app})) {
        return std::unexpected(std::string(
            "The model session has unsaved changes; save or discard them before loading this drawing's source."));
    }
    return load_in_place(app, source, path);
}

std::optional<std::string> LiveDrawingViewCommands::drawing_source_not_ready_message(ConstDrawingContext app) {
    // The qualified name is required; unqualified, the call would find this member and recurse
    // without end.
    return cad::ui::drawing_source_not_ready_message(app);
}

}  // namespace cad::ui
