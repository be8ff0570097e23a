#include "ui/drawing/model_drawing_tabs.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <variant>

#include "file_io/drawing_component_sources.h"
#include "file_io/drawing_sources.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_move.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_source_refresh.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "viewport/view_math.h"

namespace cad::ui {

namespace {

namespace fs = std::filesystem;

// Whether the tab shows a drawing whose source is the model file `model` (a relative source path
// is taken on the folder of the drawing's own file).
bool tab_drawing_uses_model(const DocumentSession& session, const fs::path& model) {
    if (session.editor_mode != EditorMode::Drawing || !drawing_mode_state(session).working.source) return false;
    const auto absolute = absolute_path_lexically(
        source_path_on_disk(source_record_path(*drawing_mode_state(session).working.source), drawing_path_of(session)));
    return absolute && same_component_path(*absolute, model);
}

// Whether the tab's drawing was made in this program from the model as it is now: its recorded
// editor mode matches the source kind, and the fingerprints agree.
bool tab_drawing_source_matches(const DocumentSession& session, const DrawingSource& live) {
    const DrawingModeState& mode = drawing_mode_state(session);
    if (!mode.source_mode || !mode.working.source) return false;
    const bool assembly_source = std::holds_alternative<drawing_source::Assembly>(*mode.working.source);
    if (assembly_source != live_assembly_source(mode)) return false;
    if (assembly_source != std::holds_alternative<drawing_source::Assembly>(live)) return false;
    return source_record_fingerprint(*mode.working.source) == source_record_fingerprint(live);
}

std::optional<DrawingSource> live_model_source(ConstDrawingContext context) {
    if (context.session.editor_mode == EditorMode::Assembly) {
        auto source = make_assembly_drawing_source(
            context.session.assembly(), *context.session.file_path,
            loaded_component_source_lookup(assembly_tab_state(context.session).component_model_cache));
        if (source) return std::move(*source);
        return std::nullopt;
    }
    auto source = make_drawing_source(context.session.part, *context.session.file_path);
    if (source) return std::move(*source);
    return std::nullopt;
}

}  // namespace

bool open_drawing_of_model_in_other_tab(AppState& app) {
    if (!app.active_session().file_path) return false;
    const auto model = absolute_path_lexically(*app.active_session().file_path);
    if (!model) return false;
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        if (i == app.active_tab || !app.tabs[i]) continue;
        const DocumentSession& session = *app.tabs[i];
        if (!tab_drawing_uses_model(session, *model)) continue;
        if (drawing_mode_state(session).source_mode) {
            const std::optional<DrawingSource> live = live_model_source(ConstDrawingContext{app});
            if (live && tab_drawing_source_matches(session, *live)) {
                const std::string name = model_display_name(*app.active_session().file_path);
                switch_to_tab(app, i);
                app.status_text = fmt::format("Switched to the drawing of {}", name);
                return true;
            }
        }
        // A tab that cannot give its drawing up leaves New Drawing to make a new one.
        if (!activate_document_tab(app, i)) return false;
        enter_drawing_mode(app, "Opened this model's drawing");
        return true;
    }
    return false;
}

}  // namespace cad::ui
