// New Drawing and Open Drawing Sheet: back to the drawing the user left, over to this model's
// drawing in another tab, or the model's standard drawing made afresh.

#include "ui/drawing/model_drawing.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "assembly/assembly_bom.h"
#include "cad_core/log.h"
#include "cad_core/unicode.h"
#include "document/bodies.h"
#include "document/bom.h"
#include "document/properties.h"
#include "document/undo.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/model_cylinders.h"
#include "drawing/new_model_drawing.h"
#include "file_io/drawing_component_sources.h"
#include "file_io/drawing_sources.h"
#include "file_io/pdf_export.h"
#include "geometry/owned_shape.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/drawing/core/standard_drawing_views.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_source_refresh.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/drawing/drawing_view_projection.h"
#include "ui/drawing/model_drawing_tabs.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// What every new model drawing starts from: the default title block bound to the model's
// properties, the model's source record when it has a file, the live link to this tab.
DrawingModeState new_model_drawing_state(ConstDrawingContext context, bool assembly) {
    DrawingModeState mode = default_drawing_mode_state();
    DrawingSheetPage& page = mode.working;
    page.title_block = default_model_title_block();
    page.source_properties =
        assembly ? assembly_title_properties(context.session) : part_properties(context.session.part);
    mode.source_mode = assembly ? kAssemblySourceMode : kPartSourceMode;
    mode.live_source_link =
        LiveSourceLink{context.session.id, assembly ? context.session.assembly_history().current_revision
                                                    : context.session.part_history().current_revision};
    mode.new_standard_drawing = true;
    if (!context.session.file_path) return mode;
    if (!assembly) {
        // A part that cannot be fingerprinted simply gets a drawing without a source.
        if (auto source = make_drawing_source(context.session.part, *context.session.file_path))
            page.source = std::move(*source);
        return mode;
    }
    auto source = make_assembly_drawing_source(
        context.session.assembly(), *context.session.file_path,
        loaded_component_source_lookup(assembly_tab_state(context.session).component_model_cache));
    if (!source) {
        mode.snapshot_drawing = true;
        return mode;
    }
    const auto* record = std::get_if<drawing_source::Assembly>(&*source);
    mode.snapshot_drawing = record != nullptr && !record->complete;
    page.source = std::move(*source);
    return mode;
}

void add_assembly_bom(ConstDrawingContext context, DrawingSheetPage& page) {
    const std::filesystem::path folder =
        context.session.file_path ? context.session.file_path->parent_path() : std::filesystem::path{};
    DrawingBom bom;
    bom.rows = bom_rows_with_options(context.session.assembly(), folder, default_bom_columns(),
                                     collect_assembly_part_properties(context.session));
    bom.component_items = bom_component_items(context.session.assembly(), folder, bom.rows);
    bom.source = BomSource::Assembly;
    page.bom = std::move(bom);
}

std::string ready_message(const DrawingModeState& mode, const std::optional<std::string>& setup) {
    std::string text =
        setup ? fmt::format("Drawing created; sheet setup needed: {}", *setup)
              : fmt::format("Drawing sheet ready at {}", format_scale_label(mode.working.pdf_options.scale));
    if (mode.snapshot_drawing) text += kUntrackedDependencies;
    return text;
}

// The new drawing takes the tab's drawing slot, with its baseline as generated so that Discard
// comes back to it, and the editor shows it.
void install_drawing(AppState& app, DrawingModeState mode, const std::optional<std::string>& setup) {
    // Numbered before it is shown, so that the other tabs' drawings are the ones counted.
    mode.untitled_name = next_document_name(app, "Drawing");
    mode.baseline = collect_drawing_sheets(mode);
    mode.baseline_link = mode.live_source_link;
    mode.baseline_opened_or_saved = false;
    std::string status = ready_message(mode, setup);
    drawing_mode_state(app.active_session()) = std::move(mode);
    app.active_session().editor_mode = EditorMode::Drawing;
    app.status_text = std::move(status);
}

// What a part's standard drawing is made from, taken from the tab on the interface thread: the
// visible bodies' handles stay the rebuild's, the rest are values.
struct PartDrawingInputs {
    PartDrawingShapes part;
    DrawingModeState mode;  // the new drawing's record, its sheet still empty
};

PartDrawingInputs part_drawing_inputs(ConstDrawingContext context) {
    PartDrawingInputs in;
    for (const BodyEntry& body : context.session.rebuild_result().bodies) {
        if (!is_body_visible(context.session.part, body.body)) continue;
        in.part.shapes.push_back(body.shape);
        in.part.bodies.emplace_back(body.body, body.shape);
    }
    in.part.threads = cosmetic_thread_marks(context.session);
    in.mode = new_model_drawing_state(context, false);
    return in;
}

// Whether the new drawing exports as it stands, by its page's own style.
bool exports_at_its_scale(const DrawingDocument& drawing) {
    return sheet_exports_at_its_scale(drawing.sheets.at(drawing.active_sheet).format_style, drawing);
}

// The new drawing's record with the sheet `make` puts on it, or make's failure.
template <class Make>
MadeModelDrawing made_model_drawing(DrawingModeState mode, Make make) {
    MadeModelDrawing made;
    DrawingDocument drawing = collect_drawing_sheets(mode);
    auto setup = make(drawing);
    if (!setup) {
        made.failure = std::move(setup.error());
        return made;
    }
    load_drawing_sheets(made.mode.emplace(std::move(mode)), std::move(drawing));
    made.setup = std::move(*setup);
    return made;
}

// The kernel's work and the sheet made from it. Reads nothing of the application, so it runs on
// any thread; a body released meanwhile makes its kernel call fail like any other failure.
MadeModelDrawing make_part_drawing(GeometryKernel& kernel, PartDrawingInputs in) {
    return made_model_drawing(std::move(in.mode), [&](DrawingDocument& drawing) {
        return make_part_drawing_sheet(kernel, in.part, drawing, exports_at_its_scale);
    });
}

constexpr std::string_view kMakingDrawing = "Making the standard drawing";

// The views of a model take several frames' time to project: with a window to wake, `make`
// (given the kernel; it reads nothing of the application) runs on a thread of its own, in the
// scope of the drawing's job, and finish_model_drawing installs the drawing in the frame after.
template <class Make>
void start_pending_drawing(DrawingContext context, bool assembly, Make make) {
    PendingModelDrawing& pending = emplace_pending_model_drawing(context.session.id);
    pending.assembly = assembly;
    pending.part_revision = assembly ? context.session.assembly_history().current_revision
                                     : context.session.part_history().current_revision;
    pending.rebuild_requested = context.session.rebuild_generations.requested;
    pending.started = std::chrono::steady_clock::now();
    pending.job = BackgroundJob<MadeModelDrawing>::start(
        "model-drawing", [kernel = context.services.kernel, make = std::move(make)]() mutable { return make(*kernel); },
        [](const std::string& what) {
            return MadeModelDrawing{{}, {}, "Drawing failed: " + what};
        },
        context.repaint_context);
    context.status_text = std::string(kMakingDrawing);
}

void start_part_drawing(DrawingContext context) {
    start_pending_drawing(context, false, [in = part_drawing_inputs(context)](GeometryKernel& kernel) mutable {
        return make_part_drawing(kernel, std::move(in));
    });
}

// The drawing still fits the tab as it is now: the same part and rebuild, still shown as the part,
// nothing set aside or opened since that a new drawing would not be made over.
bool drawing_still_wanted(ConstDrawingContext context, const PendingModelDrawing& pending) {
    if (drawing_tab_state(context.session).stashed || !cmd_prepare_drawing(context)) return false;
    if (pending.assembly)
        return context.session.editor_mode == EditorMode::Assembly &&
               context.session.assembly_history().current_revision == pending.part_revision;
    return context.session.editor_mode == EditorMode::Part &&
           context.session.part_history().current_revision == pending.part_revision &&
           context.session.rebuild_generations.requested == pending.rebuild_requested;
}

// What an assembly's standard drawing is made from, taken from the tab on the interface thread:
// the placed shapes of its drawn components (the handles stay the component models'), the same
// per component for the edges' owners, and the new drawing's record with its bill of materials.
struct AssemblyDrawingInputs {
    AssemblyDrawingShapes assembly;
    DrawingModeState mode;
};

std::expected<AssemblyDrawingInputs, std::string> assembly_drawing_inputs(ConstDrawingContext context) {
    auto placed = collect_drawing_source_shapes(context);
    if (!placed) return std::unexpected(std::move(placed.error()));
    AssemblyDrawingInputs in;
    in.assembly.placed = std::move(*placed);
    auto components = drawing_component_shapes(context);
    // Without them the views keep edges that name no component, as a failed assignment leaves them.
    if (components) in.assembly.components = std::move(*components);
    else log_target("ui::app_state")->warn("assembly view edges left without components: {}", components.error());
    in.assembly.exploded = any_component_exploded(context.session);
    in.mode = new_model_drawing_state(context, true);
    add_assembly_bom(context, in.mode.working);
    return in;
}

// The copies, projections and sheet of an assembly's drawing. Reads nothing of the application.
MadeModelDrawing make_assembly_drawing(GeometryKernel& kernel, AssemblyDrawingInputs in) {
    return made_model_drawing(std::move(in.mode), [&](DrawingDocument& drawing) {
        return make_assembly_drawing_sheet(kernel, in.assembly, drawing, exports_at_its_scale);
    });
}

void install_model_drawing(AppState& app, MadeModelDrawing made) {
    if (!made.mode) {
        app.status_text = std::move(made.failure);
        return;
    }
    install_drawing(app, std::move(*made.mode), made.setup);
}

void make_assembly_drawing_now(AppState& app) {
    auto in = assembly_drawing_inputs(ConstDrawingContext{app});
    if (!in) {
        app.status_text = std::move(in.error());
        return;
    }
    install_model_drawing(app, make_assembly_drawing(app.kernel(), std::move(*in)));
}

// An assembly's drawing projects every component into every view: off the frame, as a part's.
void start_assembly_drawing(DrawingContext context) {
    auto in = assembly_drawing_inputs(context);
    if (!in) {
        context.status_text = std::move(in.error());
        return;
    }
    start_pending_drawing(context, true, [in = std::move(*in)](GeometryKernel& kernel) mutable {
        return make_assembly_drawing(kernel, std::move(in));
    });
}

}  // namespace

// The title properties of an assembly: its own, with "Title" the file's stem (trimmed) when no
// "Title" has text.
std::map<std::string, std::string> assembly_title_properties(const DocumentSession& session) {
    std::map<std::string, std::string> properties = session.assembly().custom_properties;
    const auto title = properties.find("Title");
    const bool has_title = title != properties.end() && !trim_unicode_whitespace(title->second).empty();
    if (!has_title && session.file_path)
        properties["Title"] = std::string(trim_unicode_whitespace(session.file_path->stem().string()));
    return properties;
}

void open_model_drawing(AppState& app) {
    if (!cmd_prepare_drawing(ConstDrawingContext{app})) {
        app.status_text = drawing_readiness_refusal(app.active_session());
        return;
    }
    if (drawing_tab_state(app.active_session()).stashed) {
        drawing_mode_state(app.active_session()) = std::move(*drawing_tab_state(app.active_session()).stashed);
        drawing_tab_state(app.active_session()).stashed.reset();
        enter_drawing_mode(app, "Returned to this model's drawing");
        return;
    }
    if (open_drawing_of_model_in_other_tab(app)) return;
    if (app.active_session().editor_mode == EditorMode::Assembly) make_assembly_drawing_now(app);
    else install_model_drawing(app, make_part_drawing(app.kernel(), part_drawing_inputs(ConstDrawingContext{app})));
}

void start_model_drawing(AppState& app) {
    if (pending_model_drawing(app.active_session().id)) {
        app.status_text = fmt::format("{}; wait for it to finish", kMakingDrawing);
        return;
    }
    // A standard drawing made afresh waits on the kernel long enough to leave the frame, and only
    // a window woken by the thread takes it in later.
    const bool model = app.active_session().editor_mode == EditorMode::Part ||
                       app.active_session().editor_mode == EditorMode::Assembly;
    if (!app.repaint_context || !cmd_prepare_drawing(ConstDrawingContext{app}) ||
        drawing_tab_state(app.active_session()).stashed || !model) {
        open_model_drawing(app);
        return;
    }
    if (open_drawing_of_model_in_other_tab(app)) return;
    if (app.active_session().editor_mode == EditorMode::Assembly) start_assembly_drawing(DrawingContext{app});
    else start_part_drawing(DrawingContext{app});
}

bool finish_model_drawing(AppState& app, bool wait) {
    PendingModelDrawing* under_way = pending_model_drawing(app.active_session().id);
    if (!under_way) return false;
    std::optional<MadeModelDrawing> made = under_way->job.take(wait);
    if (!made) return false;
    std::optional<PendingModelDrawing> pending = take_pending_model_drawing(app.active_session().id);
    const bool wanted = drawing_still_wanted(ConstDrawingContext{app}, *pending);
    const bool assembly = pending->assembly;
    pending.reset();
    if (wanted) {
        install_model_drawing(app, std::move(*made));
        return true;
    }
    const std::string_view model = assembly ? "assembly" : "part";
    log_target("ui::app_state")->info("new drawing dropped: the {} changed while it was made", model);
    // A newer message on the status line stays.
    if (app.status_text.starts_with(kMakingDrawing))
        app.status_text = fmt::format("Standard drawing dropped: the {} changed while it was made", model);
    return true;
}

bool drop_model_drawing(DrawingContext context) {
    if (!take_pending_model_drawing(context.session.id)) return false;
    context.status_text = "Standard drawing stopped";
    return true;
}

}  // namespace cad::ui
